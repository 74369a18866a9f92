/*
 * Expands short lists of word parts into full hyphenated keyword aliases. The joining builders
 * loop over their inputs in nested order and hand each combination to one shared helper, which
 * sizes the string before filling it. They keep no state, so calls may be nested or made in any
 * order.
 */
#include "vocabulary/alias_builders.h"

#include <cstddef>

namespace {

// The parts joined by hyphens, in a string allocated once at its final size:
// it starts as all hyphens and each part is copied over its place.
std::string hyphenated(std::initializer_list<std::string_view> parts) {
    // Needs at least one part, since the unsigned subtraction would wrap on an empty list; callers
    // pass two or three. For B and BOX-2D this gives 1 + 1 + 6 = 8.
    std::size_t size = parts.size() - 1;
    for (const std::string_view part : parts) size += part.size();
    std::string joined(size, '-');
    std::size_t at = 0;
    for (const std::string_view part : parts) {
        part.copy(joined.data() + at, part.size());
        // The extra one steps over a hyphen already in place.
        at += part.size() + 1;
    }
    return joined;
}

}  // namespace

namespace KW {

AliasList alias_list(std::initializer_list<std::string_view> texts) {
    AliasList out;
    out.reserve(texts.size());
    for (const std::string_view text : texts) out.emplace_back(text);
    return out;
}

AliasList append_suffix(const AliasList& names, std::string_view suffix) {
    AliasList out;
    out.reserve(names.size());
    for (const std::string& name : names) out.push_back(hyphenated({name, suffix}));
    return out;
}

AliasList cross_join(const AliasList& first, const AliasList& second) {
    AliasList out;
    out.reserve(first.size() * second.size());
    for (const std::string& a : first) {
        // EXTRUDE with an empty ending stays EXTRUDE, without a trailing hyphen.
        for (const std::string& b : second) out.push_back(b.empty() ? a : hyphenated({a, b}));
    }
    return out;
}

AliasList cross_join_suffix(const AliasList& first, const AliasList& second, std::string_view suffix) {
    AliasList out;
    out.reserve(first.size() * second.size());
    for (const std::string& a : first) {
        for (const std::string& b : second) out.push_back(hyphenated({a, b, suffix}));
    }
    return out;
}

AliasList cross_join_affixed(const AliasList& prefixes, const AliasList& names, const AliasList& suffixes) {
    AliasList out;
    out.reserve(prefixes.size() * names.size() * suffixes.size());
    for (const std::string& p : prefixes) {
        for (const std::string& n : names) {
            for (const std::string& s : suffixes) {
                // Empty parts must be dropped here, because the helper would still leave their
                // hyphens.
                if (p.empty()) {
                    out.push_back(s.empty() ? n : hyphenated({n, s}));
                } else {
                    out.push_back(s.empty() ? hyphenated({p, n}) : hyphenated({p, n, s}));
                }
            }
        }
    }
    return out;
}

AliasList regular_polygon_keywords(std::string_view name, std::int32_t sides) {
    const std::string n = std::to_string(sides);
    // The name must stay first: the SEPTAGON row inserts HEPTAGON at index 1.
    return AliasList{std::string(name), "REG-" + n, "REGULAR-" + n, "REG-POLY-" + n, "REGULAR-POLYGON-" + n};
}

}  // namespace KW
