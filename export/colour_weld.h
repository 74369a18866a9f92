// Welding of per-vertex RGBA colours into a table of distinct colours plus one
// colour number per vertex. Colours are compared by their six-significant-digit
// text, so colours that print alike are one colour.
#pragma once

#include <cstdint>
#include <vector>

namespace EXPORT {

// Items are groups of four values (list length / 4; remaining values ignored).
// Fills `distinct` with 4 values per distinct key (the first item's exact values,
// in order of first appearance) and `numbers` with one int32 per item.
// Returns the distinct count; an empty list gives 0 and empty outputs.
std::int32_t weld_by_text_key(const std::vector<double>& colours, std::vector<double>& distinct,
                              std::vector<std::int32_t>& numbers);

// As weld_by_text_key, but fills exactly one number list, the narrowest that
// holds every number: `narrow` (fewer than 256 distinct colours), `medium`
// (fewer than 65536) or `wide`; the other two are left as they are.
std::int32_t weld_with_attributes(const std::vector<double>& colours, std::vector<double>& distinct,
                                  std::vector<std::int32_t>& wide, std::vector<std::int16_t>& medium,
                                  std::vector<std::uint8_t>& narrow);

}  // namespace EXPORT
