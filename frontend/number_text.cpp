#include "frontend/number_text.h"

#include <charconv>
#include <system_error>

namespace PARSE::NUMBER {

namespace {

// from_chars accepts '-' but not '+': drop a leading '+' unless another sign follows it.
std::string_view without_plus(std::string_view text) {
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

template <typename T>
std::optional<T> to_integer(std::string_view text) {
    text = without_plus(text);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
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
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc()) return std::nullopt;
    (void)end;
    return value;
}

}  // namespace PARSE::NUMBER
