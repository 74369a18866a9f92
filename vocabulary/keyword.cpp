#include "vocabulary/keyword.h"

#include <algorithm>
#include <cstring>

namespace {

// True for the eight bytes that normalisation drops.
constexpr bool is_dropped(unsigned char c) {
    return c == 0x00 || c == 0x09 || c == 0x0A || c == 0x20 || c == '(' || c == ')' || c == '-' ||
           c == '_';
}

// Upper-cases a-z only, as UTIL::to_upper does; done in place here so that a
// lookup makes exactly one copy of the word.
constexpr char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Lead character of a key or word: its first byte, 0 for an empty text.
char lead_of(std::string_view text) { return text.empty() ? '\0' : text.front(); }

}  // namespace

namespace KW {

std::string normalise_keyword(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (const char c : word) {
        if (!is_dropped(static_cast<unsigned char>(c))) out.push_back(upper_ascii(c));
    }
    return out;
}

std::vector<std::string> normalise_keys(const std::vector<std::string>& aliases) {
    std::vector<std::string> keys;
    keys.reserve(aliases.size());
    for (const std::string& alias : aliases) keys.push_back(normalise_keyword(alias));
    return keys;
}

KeywordId lookup_keyword(std::string_view word, const KeywordTable& table) {
    const std::string normalised = normalise_keyword(word);
    const char lead = lead_of(normalised);
    const std::size_t length = normalised.size();
    for (const KeywordDescriptor& descriptor : table) {
        // Pre-filter: most descriptors are rejected here, before their key
        // vector is touched.
        if (std::find(descriptor.lead_chars.begin(), descriptor.lead_chars.end(), lead) ==
            descriptor.lead_chars.end()) {
            continue;
        }
        for (const std::string& key : descriptor.keys) {
            if (key.size() != length) continue;
            if (length == 0 || std::memcmp(key.data(), normalised.data(), length) == 0) {
                return descriptor.id;
            }
        }
    }
    return KEYWORD_NONE;
}

}  // namespace KW

void KeywordDescriptor::init_from_vector(KeywordId keyword_id, std::string_view display_name,
                                         const std::vector<std::string>& alias_vector) {
    lead_chars.fill(' ');
    id = keyword_id;
    name = std::string(display_name);
    keys = KW::normalise_keys(alias_vector);
    aliases = alias_vector;
    collect_lead_chars();
}

void KeywordDescriptor::init_from_list(KeywordId keyword_id, std::string_view display_name,
                                       std::initializer_list<std::string_view> alias_literals) {
    std::vector<std::string> alias_vector;
    alias_vector.reserve(alias_literals.size());
    for (const std::string_view alias : alias_literals) alias_vector.emplace_back(alias);
    init_from_vector(keyword_id, display_name, alias_vector);
}

void KeywordDescriptor::collect_lead_chars() {
    std::size_t filled = 0;
    for (const std::string& key : keys) {
        if (filled == lead_chars.size()) break;
        const char lead = lead_of(key);
        // All seven slots are compared, blanks included, so a stored byte is
        // never stored twice and the order is that of first appearance.
        if (std::find(lead_chars.begin(), lead_chars.end(), lead) == lead_chars.end()) {
            lead_chars[filled++] = lead;
        }
    }
}

void KeywordDescriptor::destroy() {
    aliases = {};
    keys = {};
    name = {};
}
