// Operator codes of signed-distance modelling and their names, with the mapping
// from an upper-cased word and an argument count back to a code. Independent of
// the keyword descriptors: words are upper-cased but not otherwise normalised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using SdfOpcode = std::uint32_t;

namespace SDF {

// Number of operator codes (0 to 75).
inline constexpr SdfOpcode opcode_count = 76;
// The "null" code; also the answer when no word rule matches.
inline constexpr SdfOpcode null_opcode = 30;

// Name of the code ("cube", "T", "rcube[7]", "MM44"); "?" above 75.
std::string opcode_name(SdfOpcode code);

// Code denoted by `word` (compared after upper-casing, whole word) with
// `argument_count` arguments; 30 for an empty word or when no rule matches.
SdfOpcode opcode_of_word(std::string_view word, std::uint32_t argument_count);

}  // namespace SDF
