// Keyword descriptors: one per built-in word of the script language, with its
// id, display name and the aliases under which a script may write it, and the
// loose matching of script words against them (case, blanks, hyphens,
// underscores and parentheses do not matter).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Ids 0 to 260 form one space across all keyword tables:
//   0-46 2-D constructors, 47-167 3-D constructors, 168-179 transforms, 180 DUO,
//   181-204 repeats, 205-209 colour, 210-215 booleans, 216-223 measures,
//   224-239 mesh operators, 240-244 PRINT .. ID, 245-256 mathematics,
//   257-260 comparisons.
using KeywordId = std::int32_t;

// Result of a lookup that finds nothing; no descriptor carries it.
inline constexpr KeywordId KEYWORD_NONE = 273;

// Number of lead characters a descriptor keeps as lookup pre-filter.
inline constexpr std::size_t keyword_lead_char_slots = 7;

struct KeywordDescriptor {
    // Distinct first bytes of the keys in order of first appearance (at most
    // seven); unused slots hold a blank, which no normalised word starts with.
    std::array<char, keyword_lead_char_slots> lead_chars{' ', ' ', ' ', ' ', ' ', ' ', ' '};
    KeywordId id = KEYWORD_NONE;
    // Display name for messages ("CUBE", "T : TRANSLATE"); never looked up.
    std::string name;
    // KW::normalise_keyword of every alias, in alias order: what lookup compares.
    std::vector<std::string> keys;
    // The aliases as written ("QUATERNION-ROTATE"); same count and order as keys.
    std::vector<std::string> aliases;

    // Lookup index derived from keys by the two constructors, so that a scan
    // skips descriptors and keys of the wrong length without touching the key
    // texts: bit min(length, 63) is set for every key length, and each key's
    // length is kept as min(length, 255). Lookup falls back to the key texts
    // when the index does not match the keys.
    std::uint64_t key_length_mask = 0;
    std::vector<std::uint8_t> key_length_codes;

    // Builds the descriptor from an alias vector (usually a builder's output,
    // which is moved in rather than copied; an lvalue is copied as before).
    void init_from_vector(KeywordId keyword_id, std::string_view display_name, std::vector<std::string> alias_vector);
    // Builds the descriptor from aliases written at the call site; same steps.
    void init_from_list(KeywordId keyword_id, std::string_view display_name,
                        std::initializer_list<std::string_view> alias_literals);
    // Fills lead_chars from keys (the first byte of an empty key is 0).
    void collect_lead_chars();
    // Releases aliases, then keys, then name (the member order makes the
    // implicit destructor release them in the same order), and the index.
    void destroy();
    // Rebuilds key_length_mask and key_length_codes from keys.
    void index_key_lengths();
};

using KeywordTable = std::vector<KeywordDescriptor>;

namespace KW {

// Drops exactly NUL, TAB, LF, blank, '(', ')', '-' and '_' and upper-cases a-z;
// every other byte (CR, VT, digits, '+', bytes 0x80-0xFF) stays.
std::string normalise_keyword(std::string_view word);

// normalise_keyword of each alias, same count and order.
std::vector<std::string> normalise_keys(const std::vector<std::string>& aliases);

// Id of the first descriptor of `table` that has a key equal to the normalised
// word, KEYWORD_NONE when there is none. Never fails; allocates only the one
// normalised copy of the word.
KeywordId lookup_keyword(std::string_view word, const KeywordTable& table);

}  // namespace KW
