#include "frontend/statement_split.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "core/util.h"
#include "frontend/frontend_texts.h"

namespace PARSE {

namespace {

// Stands in for a ';' that must not cut while the text is split.
constexpr char kHeldSemicolon = '\x02';

bool is_blank_only(std::string_view piece) {
    for (char c : piece)
        if (!is_blank(c)) return false;
    return true;
}

// Number of backslashes directly before position i.
std::size_t backslash_run(const std::string& s, std::size_t i) {
    std::size_t n = 0;
    while (i > n && s[i - 1 - n] == '\\') ++n;
    return n;
}

// A quote of kind `own` while the other kind of literal is closed: opens or
// closes its literal, changing the bracket depth. An escaped quote (an odd
// run of backslashes before it) leaves an open literal open.
void track_quote(const std::string& s, std::size_t i, bool& own_open, bool other_open, int& depth) {
    if (other_open) return;
    if (!own_open) {
        own_open = true;
        ++depth;
        return;
    }
    if (backslash_run(s, i) % 2 == 0) {
        own_open = false;
        --depth;
    }
}

bool unescaped_quote_at(const std::string& s, std::size_t i) {
    return i < s.size() && s[i] == '"' && (i == 0 || s[i - 1] != '\\');
}

// Length of the glue after a closing quote at i that makes it adjacent to
// the next literal: 1 for '"', 2 for ' "', 0 when the literals do not touch.
std::size_t adjacent_glue(const std::string& s, std::size_t i) {
    if (i + 1 < s.size() && s[i + 1] == '"') return 1;
    if (i + 2 < s.size() && s[i + 1] == ' ' && s[i + 2] == '"') return 2;
    return 0;
}

bool needs_literal_join(const std::string& s) {
    std::size_t quotes = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!unescaped_quote_at(s, i)) continue;
        ++quotes;
        if (quotes % 2 == 0 && adjacent_glue(s, i) != 0) return true;
    }
    return false;
}

// Removes every closing quote that touches the next literal, with the glue
// and the next literal's opening quote, so adjacent literals become one.
std::string join_adjacent_literals(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    std::size_t quotes = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (unescaped_quote_at(s, i)) {
            ++quotes;
            if (quotes % 2 == 0) {
                const std::size_t glue = adjacent_glue(s, i);
                if (glue != 0) {
                    i += glue;  // skip the glue; the skipped quote opens the next literal
                    ++quotes;
                    continue;
                }
            }
        }
        out += s[i];
    }
    return out;
}

bool starts_with_ignoring_case(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i]) return false;
    }
    return true;
}

constexpr std::array<std::string_view, 10> kReturnExemptOpeners = {
    "SWITCH(", "SWITCH (", "IF(", "IF (", "DO{", "DO {", "FOR(", "FOR (", "WHILE(", "WHILE (",
};

std::string normalise_return(const std::string& s) {
    for (std::string_view opener : kReturnExemptOpeners)
        if (s.size() > opener.size() && starts_with_ignoring_case(s, opener)) return s;
    if (starts_with_ignoring_case(s, "RETURN")) return s;
    if (s.find('=') != std::string::npos) return s;
    return "return " + s;
}

}  // namespace

std::string strip_comments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool line_comment = false;
    bool block_comment = false;
    char previous = '\0';
    bool has_previous = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (ch == '\n') {
            if (!line_comment && !block_comment) out += ch;
            line_comment = false;
        } else if (ch == '/') {
            if (line_comment || block_comment) {
                if (block_comment && has_previous && previous == '*') block_comment = false;
            } else if (next == '/') {
                line_comment = true;
            } else if (next == '*') {
                block_comment = true;
            } else {
                out += ch;
            }
        } else if (!line_comment && !block_comment) {
            out += ch;
        }
        previous = ch;
        has_previous = true;
    }
    return out;
}

std::string clean_statement(std::string_view statement) {
    std::size_t end = statement.size();
    while (end > 0 && is_blank(statement[end - 1])) --end;
    if (end == 0) return {};
    std::string out;
    out.reserve(end);
    bool in_literal = false;
    char previous = ' ';
    for (std::size_t i = 0; i < end; ++i) {
        const char ch = statement[i];
        if (is_blank(ch)) {
            if (in_literal || previous != ' ') out += ' ';
            previous = ' ';
            continue;
        }
        if (ch == '"') {
            if (!in_literal)
                in_literal = true;
            else if (previous != '\\')
                in_literal = false;
        }
        out += ch;
        previous = ch;
    }
    return out;
}

std::vector<std::string> split_statements(const std::string& text, bool auto_return) {
    std::string stripped = strip_comments(text);
    std::string marked;
    marked.reserve(stripped.size());
    int depth = 0;
    bool in_double = false;
    bool in_single = false;
    for (std::size_t i = 0; i < stripped.size(); ++i) {
        const char ch = stripped[i];
        switch (ch) {
            case '\n':
                marked += ' ';
                continue;
            case '"':
                track_quote(stripped, i, in_double, in_single, depth);
                break;
            case '\'':
                track_quote(stripped, i, in_single, in_double, depth);
                break;
            case '(':
            case '[':
            case '{':
                if (!in_double && !in_single) ++depth;
                break;
            case ')':
            case ']':
            case '}':
                if (!in_double && !in_single) --depth;
                break;
            case ';':
                marked += depth == 0 ? ';' : kHeldSemicolon;
                continue;
            default:
                break;
        }
        marked += ch;
    }

    std::string().swap(stripped);

    // Each piece between cutting ';' is cleaned straight from the marked
    // text: no list of raw pieces, so the text is held twice at most.
    std::vector<std::string> statements;
    const std::string_view all(marked);
    // Sized once from the cutting ';': growing by doubling would hold the
    // list up to three times over while it moves.
    statements.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), ';')) + 1);
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find(';', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view piece = all.substr(start, end - start);
        start = end + 1;
        if (piece.empty() || is_blank_only(piece)) continue;
        std::string statement = clean_statement(piece);
        for (char& c : statement) {
            if (c == kHeldSemicolon) c = ';';
        }
        statements.push_back(std::move(statement));
    }
    for (std::string& statement : statements) {
        if (statement.find('"') == std::string::npos || !needs_literal_join(statement)) continue;
        UTIL::print_line(UTIL::concat(TEXT::merging_literals, statement, "'"));
        statement = join_adjacent_literals(statement);
    }
    if (auto_return && statements.size() == 1) statements[0] = normalise_return(statements[0]);
    return statements;
}

}  // namespace PARSE
