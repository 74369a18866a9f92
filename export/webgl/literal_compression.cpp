#include "export/webgl/literal_compression.h"

#include <cstdint>
#include <vector>

#include "export/webgl/payload_encoding.h"

namespace UTIL {

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t found = from.empty() ? std::string_view::npos : s.find(from, at);
        if (found == std::string_view::npos) break;
        out.append(s, at, found - at);
        out.append(to);
        at = found + from.size();
    }
    out.append(s, at, std::string_view::npos);
    return out;
}

}  // namespace UTIL

namespace EXPORT {

namespace {

// A run of this many equal characters or more becomes a call of R.
constexpr std::size_t min_run = 16;
// An alternating stretch counts when a character repeats more than this often.
constexpr std::uint32_t min_alternation = 10;

std::string replace_runs(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t end = p + 1;
        while (end < text.size() && text[end] == text[p]) ++end;
        const std::size_t r = end - p;
        if (r >= min_run) {
            out += "\"+R(\"";
            out += text[p];
            out += "\",";
            out += std::to_string(r);
            out += ")+\"";
        } else {
            out.append(text, p, r);
        }
        p = end;
    }
    return out;
}

}  // namespace

namespace {

// Whether some character repeats at every second position more than ten
// times within the first m - 2 positions (a stretch the rewrite acts on);
// one pass without allocation, since most payloads hold none.
bool has_alternating_stretch(const std::string& s) {
    const std::size_t m = s.size();
    std::uint32_t equal_pairs[2] = {0, 0};
    for (std::size_t p = 2; p + 2 < m; ++p) {
        std::uint32_t& run = equal_pairs[p % 2];
        run = s[p] == s[p - 2] ? run + 1 : 0;
        if (run > min_alternation) return true;
    }
    return false;
}

}  // namespace

std::string compress_js_literal(const std::string& s) {
    const std::size_t m = s.size();
    if (m < 2 || !has_alternating_stretch(s)) return s;
    // alt[i]: how many of the positions i+2, i+4, ... below m-2 repeat s[i]
    // without a break. Computed back to front, so a uniform stretch costs one
    // step per position instead of one per pair.
    std::vector<std::uint32_t> alt(m, 0);
    bool any = false;
    for (std::size_t i = m; i-- > 0;) {
        if (i + 2 < m - 2 && s[i + 2] == s[i]) alt[i] = 1 + alt[i + 2];
        any = any || alt[i] > min_alternation;
    }
    if (!any) return s;

    // Position p is marked when an earlier position of its parity starts a
    // stretch of more than ten repeats that reaches p. Along one stretch
    // i + 2 * (alt[i] - 1) is the same for every member, so one reach per
    // parity suffices.
    std::vector<std::uint8_t> marked(m, 0);
    long long reach[2] = {-1, -1};
    for (std::size_t p = 0; p < m; ++p) {
        if (alt[p] > min_alternation) {
            const long long end = static_cast<long long>(p) + 2 * (static_cast<long long>(alt[p]) - 1);
            if (end > reach[p % 2]) reach[p % 2] = end;
        }
        marked[p] = static_cast<long long>(p) <= reach[p % 2] ? 1 : 0;
    }

    std::string seg = "\"+C([";
    if (!marked[0]) seg += '"';
    std::size_t p = 0;
    while (p < m) {
        if (marked[p]) {
            seg += "I(\"";
            seg += s[p];
            for (std::uint32_t k = 0; k < alt[p]; ++k) seg += s[p + 1 + 2 * k];
            seg += "\")";
            const std::size_t q = p + 2 * static_cast<std::size_t>(alt[p]);
            if (q < m) {
                seg += ',';
                if (!marked[q]) seg += '"';
            }
            // alt[p] is 0 only at a position no stretch starts from; stepping
            // on keeps the walk moving whatever the marks say.
            p = q > p ? q : p + 1;
        } else {
            seg += s[p];
            if (p + 1 < m && marked[p + 1]) seg += "\",";
            if (p == m - 1) seg += '"';
            ++p;
        }
    }
    seg += "])+\"";

    std::string out = replace_runs(seg);
    set_decoder_flag(FLAG_LITERALS);
    out = UTIL::replace_all(out, "0123456789", "\"+n0+\"");
    out = UTIL::replace_all(out, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", "\"+aZ+\"");
    out = UTIL::replace_all(out, "abcdefghijklmnopqrstuvwxyz", "\"+az+\"");
    out = UTIL::replace_all(out, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\"+AZ+\"");
    return out;
}

}  // namespace EXPORT
