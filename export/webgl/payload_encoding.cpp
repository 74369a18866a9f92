/*
 * Turns index lists and coordinate values into text payloads for the page's decoders. The index
 * encoder picks a form from the table size and names the matching decoder; the two value encoders
 * return text alone, so their caller names the decoder. The flags are one shared global array that
 * only gathers marks until it is cleared, so clearing has to come before a page's first encoding.
 */
#include "export/webgl/payload_encoding.h"

#include <bit>
#include <cmath>
#include <limits>

#include "export/number_text.h"

namespace EXPORT {

std::array<std::uint8_t, DECODER_FLAG_COUNT> webgl_decoder_flags{};

void clear_decoder_flags() { webgl_decoder_flags.fill(0); }

std::string k90_map_statement() {
    std::string out = "const K90M={";
    for (std::size_t v = 0; v < k90_alphabet.size(); ++v) {
        if (v > 0) out += ',';
        out += '\'';
        // The map's keys stand in single quotes, so the apostrophe, digit 90, would end its own
        // key without the backslash.
        if (k90_alphabet[v] == '\'') out += '\\';
        out += k90_alphabet[v];
        out += "':";
        out += std::to_string(v);
    }
    out += "};";
    return out;
}

// Low digit first: 8100 = 89 * 91 + 1 gives digit 1, then digit 89. The second modulus keeps the
// lookup inside the alphabet, but values from 8281 up wrap and no longer read back as themselves.
void append_two_digits(std::string& out, std::uint32_t value) {
    out += k90_alphabet[value % 91];
    out += k90_alphabet[(value / 91) % 91];
}

namespace {

void put_le16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

IndexPayload encode_index_payload(const std::vector<std::int32_t>& indices, std::int32_t table_size) {
    IndexPayload payload;
    if (table_size <= 90) {
        payload.decoder = "K902UI8A";
        payload.text.reserve(indices.size());
        // An index below the table size is below 91; the modulus only keeps a
        // broken caller from reading past the alphabet.
        for (std::int32_t i : indices) payload.text += k90_alphabet[static_cast<std::uint32_t>(i) % 91];
        set_decoder_flag(FLAG_K902UI8A);
    } else if (table_size <= 256) {
        payload.decoder = "B642AB";
        std::vector<std::uint8_t> bytes;
        bytes.reserve(indices.size());
        for (std::int32_t i : indices) bytes.push_back(static_cast<std::uint8_t>(i & 0xFF));
        // No flag is raised for the base64 forms: B642AB has no entry in DecoderFlag.
        payload.text = base64_encode(bytes);
    } else if (table_size <= 8100) {
        payload.decoder = "K902UI16A";
        payload.text.reserve(2 * indices.size());
        for (std::int32_t i : indices) append_two_digits(payload.text, static_cast<std::uint32_t>(i) & 0xFFFF);
        set_decoder_flag(FLAG_K902UI16A);
    } else {
        payload.decoder = "B642AB";
        std::vector<std::uint8_t> bytes;
        bytes.reserve(2 * indices.size());
        // Low byte first, so index 300 (0x012C) becomes 2C 01.
        for (std::int32_t i : indices) put_le16(bytes, static_cast<std::uint32_t>(i) & 0xFFFF);
        payload.text = base64_encode(bytes);
    }
    return payload;
}

std::string encode_quantised_values(const std::vector<double>& values) {
    std::string out;
    out.reserve(2 * values.size());
    for (double v : values) {
        // Clamped so that no digit past the alphabet is written and no NaN is
        // converted to an integer.
        const double c = std::isnan(v) ? 0.0 : (v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v));
        // The cast drops the fraction: -1 gives 0, 0 gives 4050 (digits 46 and 44) and 1 gives
        // 8100, in steps of 1/4050.
        const auto q = static_cast<std::uint32_t>((c + 1.0) * 4050.0);
        append_two_digits(out, q);
    }
    return out;
}

float to_single(double value) {
    // Beyond the largest single a conversion is undefined in C++; IEEE rounding
    // to nearest gives the infinity of that sign there.
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest) return std::numeric_limits<float>::infinity();
    if (value < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string encode_float_values(const std::vector<double>& values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 * values.size());
    for (double v : values) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(to_single(v));
        // Shifting the bits out fixes the byte order whatever the host's is: 1.0 (0x3F800000) goes
        // out as 00 00 80 3F.
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>((bits >> (8 * k)) & 0xFF));
    }
    return base64_encode(bytes);
}

}  // namespace EXPORT
