#include "vocabulary/keyword.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// True for the eight bytes that normalisation drops.
constexpr bool is_dropped(unsigned char c) {
    return c == 0x00 || c == 0x09 || c == 0x0A || c == 0x20 || c == '(' || c == ')' || c == '-' || c == '_';
}

// Upper-cases a-z only, as UTIL::to_upper does; done in place here so that a
// lookup makes exactly one copy of the word.
constexpr char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Each byte as normalisation writes it, 0 for the eight dropped bytes (NUL,
// the one byte that maps to 0 otherwise, is itself dropped). Normalisation runs
// for every key of the vocabulary at start-up and for every word looked up.
constexpr std::array<char, 256> make_normalised_bytes() {
    std::array<char, 256> table{};
    for (unsigned b = 0; b < table.size(); ++b) {
        const auto byte = static_cast<unsigned char>(b);
        table[b] = is_dropped(byte) ? '\0' : upper_ascii(static_cast<char>(byte));
    }
    return table;
}
constexpr std::array<char, 256> normalised_bytes = make_normalised_bytes();

// Lead character of a key or word: its first byte, 0 for an empty text.
char lead_of(std::string_view text) { return text.empty() ? '\0' : text.front(); }

// Length index of the lookup: one mask bit per length (longer keys share the
// last bit) and one byte per key (longer keys share the last code).
constexpr unsigned length_mask_bit(std::size_t length) { return length < 63 ? static_cast<unsigned>(length) : 63u; }
constexpr std::uint8_t clamped_length_code(std::size_t length) {
    return length < 255 ? static_cast<std::uint8_t>(length) : std::uint8_t{255};
}

}  // namespace

namespace KW {

std::string normalise_keyword(std::string_view word) {
    // Keys and script words are short: they are normalised into a local buffer
    // and the result is allocated once at its final size, so a key that fits
    // the string's inline storage allocates nothing even when its alias (with
    // its hyphens) would not. Every byte is written; only kept ones advance.
    constexpr std::size_t local_capacity = 128;
    if (word.size() <= local_capacity) {
        std::array<char, local_capacity> local;
        std::size_t kept = 0;
        // Unrolled: about a fifth fewer instructions over the vocabulary's keys.
#pragma GCC unroll 4
        for (const char c : word) {
            const char mapped = normalised_bytes[static_cast<unsigned char>(c)];
            local[kept] = mapped;
            kept += mapped != 0 ? 1 : 0;
        }
        return std::string(local.data(), kept);
    }
    std::string out;
    out.reserve(word.size());
    for (const char c : word) {
        const char mapped = normalised_bytes[static_cast<unsigned char>(c)];
        if (mapped != 0) out.push_back(mapped);
    }
    return out;
}

std::vector<std::string> normalise_keys(const std::vector<std::string>& aliases) {
    std::vector<std::string> keys;
    keys.reserve(aliases.size());
    for (const std::string& alias : aliases) keys.emplace_back(normalise_keyword(alias));
    return keys;
}

KeywordId lookup_keyword(std::string_view word, const KeywordTable& table) {
    const std::string normalised = normalise_keyword(word);
    const char lead = lead_of(normalised);
    const std::size_t length = normalised.size();
    const std::uint64_t length_bit = std::uint64_t{1} << length_mask_bit(length);
    const std::uint8_t length_code = clamped_length_code(length);
    for (const KeywordDescriptor& descriptor : table) {
        // Pre-filters: most descriptors are rejected by their lead characters
        // or key lengths before their key vector is touched.
        if (std::find(descriptor.lead_chars.begin(), descriptor.lead_chars.end(), lead) ==
            descriptor.lead_chars.end()) {
            continue;
        }
        if (descriptor.key_length_codes.size() != descriptor.keys.size()) {
            // Not indexed: compare every key by length, then by bytes.
            for (const std::string& key : descriptor.keys) {
                if (key.size() == length && (length == 0 || std::memcmp(key.data(), normalised.data(), length) == 0)) {
                    return descriptor.id;
                }
            }
            continue;
        }
        if ((descriptor.key_length_mask & length_bit) == 0) continue;
        // Keys of the word's length, found by a byte search over the length codes.
        const std::uint8_t* codes = descriptor.key_length_codes.data();
        const std::size_t count = descriptor.key_length_codes.size();
        std::size_t i = 0;
        while (i < count) {
            const void* hit = std::memchr(codes + i, length_code, count - i);
            if (hit == nullptr) break;
            i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - codes);
            const std::string& key = descriptor.keys[i];
            if (key.size() == length && (length == 0 || std::memcmp(key.data(), normalised.data(), length) == 0)) {
                return descriptor.id;
            }
            ++i;
        }
    }
    return KEYWORD_NONE;
}

}  // namespace KW

void KeywordDescriptor::init_from_vector(KeywordId keyword_id, std::string_view display_name,
                                         std::vector<std::string> alias_vector) {
    lead_chars.fill(' ');
    id = keyword_id;
    name.assign(display_name);
    keys = KW::normalise_keys(alias_vector);
    // The aliases as given: taken over, since the caller's vector (a builder's
    // output or the list below) is not used again.
    aliases = std::move(alias_vector);
    collect_lead_chars();
    index_key_lengths();
}

void KeywordDescriptor::init_from_list(KeywordId keyword_id, std::string_view display_name,
                                       std::initializer_list<std::string_view> alias_literals) {
    std::vector<std::string> alias_vector;
    alias_vector.reserve(alias_literals.size());
    for (const std::string_view alias : alias_literals) alias_vector.emplace_back(alias);
    init_from_vector(keyword_id, display_name, std::move(alias_vector));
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
    key_length_codes = {};
    key_length_mask = 0;
}

void KeywordDescriptor::index_key_lengths() {
    // Written through a local pointer and mask: a byte store may alias any
    // object, so members written in the loop would be reloaded every key.
    std::uint64_t mask = 0;
    key_length_codes.resize(keys.size());
    std::uint8_t* code = key_length_codes.data();
    for (const std::string& key : keys) {
        mask |= std::uint64_t{1} << length_mask_bit(key.size());
        *code++ = clamped_length_code(key.size());
    }
    key_length_mask = mask;
}
