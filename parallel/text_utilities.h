// Text operations of the parallel driver beside the shared text helpers:
// splitting at a separator text and writing integers in decimal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace PAR {

// Pieces of `text` between the non-overlapping occurrences of `separator`
// (non-empty). The empty text and a text without the separator give one
// piece equal to the text; a text whose only occurrence stands at its start
// is kept whole, separator included. A leading separator adds no empty
// first piece; a trailing one leaves an empty last piece.
std::vector<std::string> split_at(std::string_view text, std::string_view separator);

// The integer in decimal, with a leading '-' when negative.
std::string int_to_text(std::int32_t value);

}  // namespace PAR
