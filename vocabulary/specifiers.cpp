/*
 * Decodes the axis or angle at the end of an operation word by looking up its last characters in a
 * list of names. Both parsers normalise the word, work out how many trailing bytes may belong to
 * an ending, and pass that limit to one shared search, which turns the matching position into a
 * code. They read the global name and code lists, so those must be built before either parser
 * runs.
 */
#include "vocabulary/specifiers.h"

#include <algorithm>
#include <cstddef>

#include "vocabulary/keyword_ids.h"

namespace {

constexpr KeywordId maximum_id = KW::ID_MAXIMUM;
constexpr KeywordId convex_hull_id = KW::ID_CONVEX_HULL;
constexpr KeywordId gouraud_hull_id = KW::ID_GOURAUD_CONVEX_HULL;
constexpr KeywordId negative_zero_id = KW::ID_NZERO;
// The two butterfly ids bound a range test, so the ids between them get the same treatment and
// must stay contiguous.
constexpr KeywordId first_butterfly_id = KW::ID_AUTO_BUTTERFLY;
constexpr KeywordId last_butterfly_id = KW::ID_VECTOR_BUTTERFLY;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Code of the longest listed ending of `word` of 1 to `longest` bytes, with
// `longest` already limited by the caller; 0 when none is listed.
std::int32_t longest_listed_ending(std::string_view word, std::ptrdiff_t longest, const std::vector<std::string>& names,
                                   const std::vector<std::int32_t>& codes) {
    std::int32_t result = 0;
    // Runs upward without stopping at a miss, so a longer match overwrites a shorter one: for
    // "RXN90" the endings "90", "N90" and "XN90" give 2, 5 and finally 18. A limit of zero or less
    // skips the loop.
    for (std::ptrdiff_t k = 1; k <= longest; ++k) {
        const std::string_view ending = word.substr(word.size() - static_cast<std::size_t>(k));
        const std::int32_t position = UTIL::index_of_string(ending, names);
        if (position >= 0 && static_cast<std::size_t>(position) < codes.size()) {
            result = codes[static_cast<std::size_t>(position)];
        }
    }
    return result;
}

}  // namespace

namespace KW {

std::vector<std::int32_t> make_axis_specifier_codes() {
    std::vector<std::int32_t> codes(16);
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::int32_t>(i);
    return codes;
}

std::vector<std::string> make_axis_specifier_names() {
    // The empty name occupies position 0, which keeps code 0 free to mean no match; the search
    // starts at one byte and never compares it.
    return {"", "X", "Y", "Z", "XY", "XZ", "YX", "YZ", "ZX", "ZY", "XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
}

std::vector<std::int32_t> make_angle_specifier_codes() {
    std::vector<std::int32_t> codes(21);
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::int32_t>(i);
    return codes;
}

std::vector<std::string> make_angle_specifier_names() {
    return {"",    "PI",   "90",   "180",  "270",  "N90",  "XPI",  "YPI",  "ZPI",  "X90", "Y90",
            "Z90", "X180", "Y180", "Z180", "X270", "Y270", "Z270", "XN90", "YN90", "ZN90"};
}

std::int32_t parse_axis_suffix(KeywordId id, std::string_view word) {
    std::string w = normalise_keyword(word);

    // Words whose own last letters look like an axis (MAX ends in X, CONVEX in X).
    if (id == maximum_id && !contains(w, "MAXIMUM")) {
        // "MAX" becomes "MAXIMUM" and gives 0 instead of the 1 for X, while "MAXX" becomes
        // "MAXIMUMX" and still gives 1.
        if (contains(w, "BBMAX")) {
            w = UTIL::replace_first(w, "BBMAX", "MAXIMUM");
        } else if (contains(w, "MAX")) {
            w = UTIL::replace_first(w, "MAX", "MAXIMUM");
        }
    }
    if ((id == convex_hull_id || id == gouraud_hull_id) && !contains(w, "HULL") && !contains(w, "CH")) {
        // "CONVEXXY" becomes "CHXY", whose longest listed ending "XY" gives 4.
        if (contains(w, "CONVEX")) {
            w = UTIL::replace_first(w, "CONVEX", "CH");
        } else if (contains(w, "CNVX")) {
            w = UTIL::replace_first(w, "CNVX", "CH");
        }
    }

    // The first letter of a word, and the Z of NZ, never belong to the ending.
    const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(w.size());
    std::ptrdiff_t longest = (id >= first_butterfly_id && id <= last_butterfly_id) ? 1 : 3;
    // Signed arithmetic gives an empty word a negative limit instead of a huge one. With the
    // negative-zero id, "NZX" has a limit of 1 and gives 1 for X; a limit of 2 would read "ZX" as
    // 8.
    longest = std::min(longest, id == negative_zero_id ? length - 2 : length - 1);
    return longest_listed_ending(w, longest, axis_specifier_names, axis_specifier_codes);
}

std::int32_t angle_specifier_code(std::string_view word) {
    const std::string w = normalise_keyword(word);
    // Four is the length of the longest angle names, such as "X180", so a longer name would need a
    // higher limit. "90" alone has a limit of 1 and gives 0.
    const std::ptrdiff_t longest = std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(w.size()) - 1);
    return longest_listed_ending(w, longest, angle_specifier_names, angle_specifier_codes);
}

}  // namespace KW

namespace UTIL {

std::int32_t index_of_string(std::string_view text, const std::vector<std::string>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text) return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::string replace_first(std::string_view text, std::string_view search, std::string_view replacement) {
    const std::size_t at = text.find(search);
    if (at == std::string_view::npos) return std::string(text);
    std::string out;
    // The subtraction cannot wrap, since a match was found and is no longer than the text.
    out.reserve(text.size() - search.size() + replacement.size());
    out.append(text.substr(0, at));
    out.append(replacement);
    out.append(text.substr(at + search.size()));
    return out;
}

}  // namespace UTIL
