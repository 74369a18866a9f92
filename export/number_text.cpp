#include "export/number_text.h"

#include <charconv>
#include <string_view>

#include "vocabulary/globals.h"

namespace EXPORT {

std::string format_double(double value) {
    // The widest fixed text of a double: 309 integer digits, sign, point, 16 decimals.
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 16);
    std::string out(text, result.ptr);
    if (out.empty() || out.back() != '0') {
        return out;  // also "inf", "-inf" and "nan", which hold no point
    }
    std::size_t last = out.find_last_not_of('0');
    if (last == std::string::npos) {
        return out;
    }
    if (out[last] == '.') {
        out.resize(last + 2);  // keep one zero after the point
    } else {
        out.resize(last + 1);
    }
    return out;
}

namespace {

// The code of one group of three bytes, written at out[0..3] from a local copy
// of the alphabet (a plain array keeps the hot loop free of reloads through the global).
inline void encode_group(const char* alphabet, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, char* out) {
    out[0] = alphabet[b0 >> 2];
    out[1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out[2] = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
    out[3] = alphabet[b2 & 63];
}

struct Alphabet {
    char symbols[64];
    Alphabet() {
        const std::string_view text = base64_alphabet;
        for (std::size_t i = 0; i < 64; ++i) {
            symbols[i] = i < text.size() ? text[i] : '=';
        }
    }
};

}  // namespace

void base64_encode_triplet(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::string& target, std::size_t pos) {
    const Alphabet alphabet;
    encode_group(alphabet.symbols, b0, b1, b2, target.data() + pos);
}

std::size_t base64_encode_into(const std::uint8_t* bytes, std::size_t size, char* out) {
    const Alphabet table;
    const char* alphabet = table.symbols;
    const std::size_t groups = size / 3;
    const std::size_t rest = size % 3;
    for (std::size_t g = 0; g < groups; ++g) {
        encode_group(alphabet, bytes[3 * g], bytes[3 * g + 1], bytes[3 * g + 2], out + 4 * g);
    }
    char* last = out + 4 * groups;
    if (rest == 1) {
        const std::uint8_t b = bytes[3 * groups];
        last[0] = alphabet[b >> 2];
        last[1] = alphabet[(b & 3) << 4];
        last[2] = '=';
        last[3] = '=';
    } else if (rest == 2) {
        const std::uint8_t b = bytes[3 * groups];
        const std::uint8_t c = bytes[3 * groups + 1];
        last[0] = alphabet[b >> 2];
        last[1] = alphabet[((b & 3) << 4) | (c >> 4)];
        last[2] = alphabet[(c & 15) << 2];
        last[3] = '=';
    }
    return 4 * groups + (rest != 0 ? 4 : 0);
}

std::string base64_encode(const std::uint8_t* bytes, std::size_t size) {
    std::string text(4 * (size / 3) + (size % 3 != 0 ? 4 : 0), '=');
    base64_encode_into(bytes, size, text.data());
    return text;
}

std::string base64_encode(const std::vector<std::uint8_t>& bytes) { return base64_encode(bytes.data(), bytes.size()); }

}  // namespace EXPORT
