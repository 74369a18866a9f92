#include "vocabulary/alias_builders.h"

#include <cstddef>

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
    for (const std::string& name : names) {
        std::string alias;
        alias.reserve(name.size() + 1 + suffix.size());
        alias += name;
        alias += '-';
        alias += suffix;
        out.push_back(std::move(alias));
    }
    return out;
}

AliasList cross_join(const AliasList& first, const AliasList& second) {
    AliasList out;
    out.reserve(first.size() * second.size());
    for (const std::string& a : first) {
        for (const std::string& b : second) {
            std::string alias;
            alias.reserve(a.size() + (b.empty() ? 0 : 1 + b.size()));
            alias += a;
            if (!b.empty()) {
                alias += '-';
                alias += b;
            }
            out.push_back(std::move(alias));
        }
    }
    return out;
}

AliasList cross_join_suffix(const AliasList& first, const AliasList& second, std::string_view suffix) {
    AliasList out;
    out.reserve(first.size() * second.size());
    for (const std::string& a : first) {
        for (const std::string& b : second) {
            std::string alias;
            alias.reserve(a.size() + 1 + b.size() + 1 + suffix.size());
            alias += a;
            alias += '-';
            alias += b;
            alias += '-';
            alias += suffix;
            out.push_back(std::move(alias));
        }
    }
    return out;
}

AliasList cross_join_affixed(const AliasList& prefixes, const AliasList& names, const AliasList& suffixes) {
    AliasList out;
    out.reserve(prefixes.size() * names.size() * suffixes.size());
    for (const std::string& p : prefixes) {
        for (const std::string& n : names) {
            for (const std::string& s : suffixes) {
                std::string alias;
                alias.reserve((p.empty() ? 0 : p.size() + 1) + n.size() + (s.empty() ? 0 : 1 + s.size()));
                if (!p.empty()) {
                    alias += p;
                    alias += '-';
                }
                alias += n;
                if (!s.empty()) {
                    alias += '-';
                    alias += s;
                }
                out.push_back(std::move(alias));
            }
        }
    }
    return out;
}

AliasList regular_polygon_keywords(std::string_view name, std::int32_t sides) {
    const std::string n = std::to_string(sides);
    return AliasList{std::string(name), "REG-" + n, "REGULAR-" + n, "REG-POLY-" + n, "REGULAR-POLYGON-" + n};
}

}  // namespace KW
