/*
 * Converts number texts with std::from_chars, which neither throws nor depends on the locale. The
 * prefix conversions drop a leading plus, read as far as the number goes and ignore the rest. The
 * whole-text conversion first measures the text against the decimal form and converts only if the
 * measure covers all of it.
 */
#include "frontend/number_text.h"

#include <charconv>
#include <system_error>

namespace PARSE::NUMBER {

namespace {

// from_chars accepts '-' but not '+': drop a leading '+' unless another sign follows it.
std::string_view without_plus(std::string_view text) {
    // «+-5» keeps its plus, so from_chars refuses it; without this test it would be read as -5.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

template <typename T>
std::optional<T> to_integer(std::string_view text) {
    text = without_plus(text);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Covers both a text with no leading number and a number too large for T. Trailing text is no
    // error: «12abc» gives 12.
    if (error != std::errc()) return std::nullopt;
    (void)end;
    return value;
}

}  // namespace

std::optional<std::int32_t> to_int32(std::string_view text) { return to_integer<std::int32_t>(text); }

std::optional<std::int64_t> to_int64(std::string_view text) { return to_integer<std::int64_t>(text); }

std::optional<double> to_double(std::string_view text) {
    text = without_plus(text);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc()) return std::nullopt;
    (void)end;
    return value;
}

// «-1.5e3x» gives 6 and «2e+» gives 1, because an exponent without digits is left out. «5.» and
// «.5» both count; «.» alone gives 0.
std::size_t decimal_number_length(std::string_view text) {
    const auto digits_from = [&](std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        return end;
    };
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t end = digits_from(at);
    std::size_t digits = end - at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction_end = digits_from(end + 1);
        digits += fraction_end - end - 1;
        end = fraction_end;
    }
    if (digits == 0) return 0;
    // An exponent counts only when digits follow its letter and sign.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponent_end = digits_from(exponent);
        if (exponent_end > exponent) end = exponent_end;
    }
    return end;
}

std::optional<double> to_double_whole(std::string_view text) {
    // The measure also keeps out «inf» and «nan», which from_chars would accept.
    if (text.empty() || decimal_number_length(text) != text.size()) return std::nullopt;
    text = without_plus(text);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace PARSE::NUMBER
