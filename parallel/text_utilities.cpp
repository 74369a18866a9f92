/*
 * Splits text by first collecting the separator positions and then cutting between them, and
 * writes integers in decimal.
 */
#include "parallel/text_utilities.h"

namespace PAR {

std::vector<std::string> split_at(std::string_view text, std::string_view separator) {
    // An empty separator would match at the same position forever in the loop below.
    if (text.empty() || separator.empty()) return {std::string(text)};
    const std::size_t first = text.find(separator);
    if (first == std::string_view::npos) return {std::string(text)};

    std::vector<std::size_t> starts;  // every occurrence, searched on from the end of the last one
    for (std::size_t at = first; at != std::string_view::npos; at = text.find(separator, at + separator.size()))
        starts.push_back(at);
    if (first == 0 && starts.size() == 1) return {std::string(text)};

    std::vector<std::string> pieces;
    pieces.reserve(starts.size() + 1);
    if (first != 0) pieces.emplace_back(text.substr(0, first));
    // Adjacent separators keep an empty piece: "a,,b" at "," has starts 1 and 2, giving "a", ""
    // and "b".
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const std::size_t from = starts[i] + separator.size();
        pieces.emplace_back(text.substr(from, starts[i + 1] - from));
    }
    // The offset is at most text.size(), which substr accepts, so it cannot throw.
    pieces.emplace_back(text.substr(starts.back() + separator.size()));
    return pieces;
}

std::string int_to_text(std::int32_t value) { return std::to_string(value); }

}  // namespace PAR
