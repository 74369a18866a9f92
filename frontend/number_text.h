// Checked decimal conversions of number texts. They never throw: a text
// without a leading number, or whose number does not fit the type, gives
// no value. Like the C library's conversions they read the longest leading
// number (an optional sign, then digits) and ignore what follows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace PARSE::NUMBER {

std::optional<std::int32_t> to_int32(std::string_view text);
std::optional<std::int64_t> to_int64(std::string_view text);
// Decimal floating point, exponent forms allowed; out-of-range magnitudes give no value.
std::optional<double> to_double(std::string_view text);

}  // namespace PARSE::NUMBER
