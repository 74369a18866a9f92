// Axis and angle endings of operation words (T-X, S-XY, R-XYZ, R-90, R-X-PI,
// ROTATE-Z-N-90), decoded into numeric codes after the keyword itself has been
// found. Codes are positions in the name lists; 0 means no specifier.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/keyword.h"

// Built at start-up (KW::initialise_global_tables), read-only afterwards; names
// in normalised form (upper case, no hyphens), code k at position k.
//   axis:  "", X, Y, Z, XY, XZ, YX, YZ, ZX, ZY, XYZ, XZY, YXZ, YZX, ZXY, ZYX  (16)
//   angle: "", PI, 90, 180, 270, N90, XPI, YPI, ZPI, X90, Y90, Z90, X180, Y180,
//          Z180, X270, Y270, Z270, XN90, YN90, ZN90                           (21)
extern const std::vector<std::int32_t>& axis_specifier_codes;
extern const std::vector<std::string>& axis_specifier_names;
extern const std::vector<std::int32_t>& angle_specifier_codes;
extern const std::vector<std::string>& angle_specifier_names;

namespace KW {

// The axis list entries (codes 0 to 15 and their names), for the start-up initialiser.
std::vector<std::int32_t> make_axis_specifier_codes();
std::vector<std::string> make_axis_specifier_names();
// The angle list entries (codes 0 to 20 and their names).
std::vector<std::int32_t> make_angle_specifier_codes();
std::vector<std::string> make_angle_specifier_names();

// Axis code (0-15) of the word's ending, read from its last 1 to 3 bytes (1 for
// the butterfly repeats 201-204), never from its first byte nor, for 174, from
// the Z of NZ. MAX (217) and CONVEX/CNVX (224, 225) are rewritten first so their
// own last letters are not read as an axis. 0 when no ending is listed.
std::int32_t parse_axis_suffix(KeywordId id, std::string_view word);

// Angle code (0-20) of the word's ending, read from its last 1 to 4 bytes (never
// the whole word); the longest listed ending wins. 0 when none is listed.
std::int32_t angle_specifier_code(std::string_view word);

}  // namespace KW

namespace UTIL {

// Position of the first element equal to `text`, -1 when there is none.
std::int32_t index_of_string(std::string_view text, const std::vector<std::string>& list);

// Copy of `text` with the first occurrence of `search` replaced; unchanged copy when absent.
std::string replace_first(std::string_view text, std::string_view search, std::string_view replacement);

}  // namespace UTIL
