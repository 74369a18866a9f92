// Checked decimal conversions of number texts. They never throw: a text
// without a leading number, or whose number does not fit the type, gives
// no value. Like the C library's conversions they read the longest leading
// number (an optional sign, then digits) and ignore what follows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace PARSE::NUMBER {

std::optional<std::int32_t> to_int32(std::string_view text);
std::optional<std::int64_t> to_int64(std::string_view text);
// Decimal floating point, exponent forms allowed; out-of-range magnitudes give no value.
std::optional<double> to_double(std::string_view text);

// Length of the decimal number at the start of the text: an optional sign,
// digits with at most one point (at least one digit), then an optional
// exponent ('e' or 'E', an optional sign, digits). 0 when none starts there.
std::size_t decimal_number_length(std::string_view text);

// The whole text as one decimal number of that form, finite and within the
// range of a double; no value for any other text ("2.0.0", "2.0f", "1e999").
std::optional<double> to_double_whole(std::string_view text);

}  // namespace PARSE::NUMBER
