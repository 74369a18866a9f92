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

void base64_encode_triplet(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::string& target,
                           std::size_t pos) {
    const std::string_view alphabet = base64_alphabet;
    target[pos] = alphabet[b0 >> 2];
    target[pos + 1] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    target[pos + 2] = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
    target[pos + 3] = alphabet[b2 & 63];
}

std::string base64_encode(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view alphabet = base64_alphabet;
    const std::size_t groups = size / 3;
    const std::size_t rest = size % 3;
    std::string out(4 * groups + (rest != 0 ? 4 : 0), '=');
    for (std::size_t g = 0; g < groups; ++g) {
        base64_encode_triplet(bytes[3 * g], bytes[3 * g + 1], bytes[3 * g + 2], out, 4 * g);
    }
    const std::size_t pos = 4 * groups;
    if (rest == 1) {
        const std::uint8_t b = bytes[3 * groups];
        out[pos] = alphabet[b >> 2];
        out[pos + 1] = alphabet[(b & 3) << 4];
    } else if (rest == 2) {
        const std::uint8_t b = bytes[3 * groups];
        const std::uint8_t c = bytes[3 * groups + 1];
        out[pos] = alphabet[b >> 2];
        out[pos + 1] = alphabet[((b & 3) << 4) | (c >> 4)];
        out[pos + 2] = alphabet[(c & 15) << 2];
    }
    return out;
}

std::string base64_encode(const std::vector<std::uint8_t>& bytes) {
    return base64_encode(bytes.data(), bytes.size());
}

}  // namespace EXPORT
