// Builders of alias lists: keyword families whose written forms are made of
// parts (an operation word with axis endings, variant prefixes before a solid's
// name, a regular polygon named by its side count). Used while the vocabulary
// is built at start-up. Every builder returns a new vector and joins parts with
// '-'; the first input varies slowest, the last fastest; duplicates are kept;
// an empty input list gives an empty result.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace KW {

using AliasList = std::vector<std::string>;

// The literal texts, in order.
AliasList alias_list(std::initializer_list<std::string_view> texts);

// n + "-" + s for every name n (the hyphen always).
AliasList append_suffix(const AliasList& names, std::string_view suffix);

// a + "-" + b for every a, then b; a alone when b is empty (an empty a keeps the hyphen).
AliasList cross_join(const AliasList& first, const AliasList& second);

// a + "-" + b + "-" + s for every a, then b (every hyphen always, even around empty parts).
AliasList cross_join_suffix(const AliasList& first, const AliasList& second, std::string_view suffix);

// (p + "-" unless p is empty) + n + ("-" + s unless s is empty) for every p, then n, then s.
AliasList cross_join_affixed(const AliasList& prefixes, const AliasList& names, const AliasList& suffixes);

// name, "REG-n", "REGULAR-n", "REG-POLY-n", "REGULAR-POLYGON-n" (n in plain decimal).
AliasList regular_polygon_keywords(std::string_view name, std::int32_t sides);

}  // namespace KW
