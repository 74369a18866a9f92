/*
 * Cuts literal and accessor texts into trimmed pieces by scanning characters once or twice,
 * without building a syntax tree. The splitters follow bracket depth and, where literals matter,
 * open quotes, so a separator counts only at the outer level. The functions share no state and can
 * be called in any order. A text that does not have the expected shape gives an empty result, and
 * only the entity list splitter prints an error line for it. The predicates judge the shape of a
 * text and convert nothing.
 */
#include "frontend/literal_tokens.h"

#include "core/util.h"
#include "frontend/frontend_texts.h"

namespace PARSE {

namespace {

bool is_quote(char c) { return c == '\'' || c == '"'; }

}  // namespace

// Quotes and brackets both raise the depth, and a comma splits only at depth 0. With square
// brackets, «[1, f(2, 3), 'a,b']» gives three pieces: 1, f(2, 3) and 'a,b'.
std::vector<std::string> split_entity_list(const std::string& text, char open, char close) {
    const std::size_t first = text.find(open);
    const std::size_t last = text.rfind(close);
    // Also covers a closing bracket that stands before the opening one, and equal open and close
    // characters that occur just once.
    if (first == std::string::npos || last == std::string::npos || last <= first) return {};

    // Blanks next to the brackets are skipped first, so «[ ,1]» is refused like «[,1]». Both ends
    // are tested before returning, so a list with both faults prints two error lines.
    std::size_t lead = first + 1;
    while (lead < last && text[lead] == ' ') ++lead;
    std::size_t tail = last;
    while (tail > first + 1 && text[tail - 1] == ' ') --tail;
    const bool leading_comma = lead < last && text[lead] == ',';
    const bool trailing_comma = tail > first + 1 && text[tail - 1] == ',';
    if (leading_comma) UTIL::print_error(UTIL::concat(TEXT::preceding_comma, text, TEXT::returning_null));
    if (trailing_comma) UTIL::print_error(UTIL::concat(TEXT::trailing_list_comma, text, TEXT::returning_null));
    if (leading_comma || trailing_comma) return {};

    std::vector<std::string> pieces;
    std::string piece;
    int depth = 0;
    bool in_double = false;
    bool in_single = false;
    for (std::size_t i = first + 1; i < last; ++i) {
        const char c = text[i];
        int at = depth;  // depth at which this character stands
        if (c == '"' && !in_single) {
            if (!in_double) {
                in_double = true;
                ++depth;
            } else if (text[i - 1] != '\\') {
                in_double = false;
                --depth;
                at = depth;
            }
        } else if (c == '\'' && !in_double) {
            if (!in_single) {
                in_single = true;
                ++depth;
            } else if (text[i - 1] != '\\') {
                in_single = false;
                --depth;
                at = depth;
            }
        } else if (c == '(' || c == '[' || c == '{') {
            // Brackets inside a literal are plain characters; counting them would upset the depth
            // and hide later commas.
            if (!in_double && !in_single) ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (!in_double && !in_single) --depth;
            at = depth;
        }
        if (c == ',' && at == 0) {
            pieces.push_back(UTIL::trim(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no comma after it, so it is added here. A single empty piece means
    // nothing stood between the brackets and gives an empty list, while an inner gap is kept:
    // «[1,,2]» gives 1, an empty text and 2.
    pieces.push_back(UTIL::trim(piece));
    if (pieces.size() == 1 && pieces[0].empty()) return {};
    return pieces;
}

// The result has either no elements or exactly two, though each of the two may be an empty text:
// «:5» gives an empty key and 5. Just the first colon is considered; when it stands inside a
// literal, as in «'a:b': 1», the element is refused and no later colon is tried.
std::vector<std::string> parse_key_value_pairs(const std::string& element) {
    const std::string e = UTIL::trim(element);
    const std::size_t colon = e.find(':');
    if (colon == std::string::npos) return {};
    // These flags look at the text before the colon alone, so the value may hold quotes, brackets
    // or further colons without affecting the split.
    bool quote = false, bracket = false, backslash = false, bar = false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = e[i];
        if (is_quote(c))
            quote = true;
        else if (c == '(' || c == '<' || c == '[' || c == '{')
            bracket = true;
        else if (c == '\\')
            backslash = true;
        else if (c == '|')
            bar = true;
    }
    // Without quotes, the brackets opened before the colon must be closed again there; «f(a:b)»
    // has depth 1 at its colon and is no pair.
    if (!quote && bracket) {
        int depth = 0;
        for (std::size_t i = 0; i < colon; ++i) {
            const char c = e[i];
            if (c == '(' || c == '<' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == '>' || c == ']' || c == '}')
                --depth;
        }
        if (depth != 0) return {};
    } else if (quote) {
        // Once the key contains a quote, a backslash or a bar before the colon refuses the element
        // outright, so the quote scan below never meets an escaped quote.
        if (backslash || bar) return {};
        bool in_single = false, in_double = false;
        for (std::size_t i = 0; i < colon; ++i) {
            if (e[i] == '\'' && !in_double)
                in_single = !in_single;
            else if (e[i] == '"' && !in_single)
                in_double = !in_double;
        }
        if (in_single || in_double) return {};
    }
    return {UTIL::trim(std::string_view(e).substr(0, colon)), UTIL::trim(std::string_view(e).substr(colon + 1))};
}

// Tests the shape, not the range, so a digit string too large for 64 bits passes. «12L», «42» and
// «+5» pass; a lone «5» is too short, and «+L» fails because its sign has no digit after it.
bool is_long_literal(const std::string& text) {
    if (text.size() < 2) return false;
    std::string_view digits = text;
    if (digits.back() == 'l' || digits.back() == 'L') digits.remove_suffix(1);
    if (digits.empty()) return false;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c >= '0' && c <= '9') continue;
        if (i == 0 && (c == '+' || c == '-') && digits.size() >= 2) continue;
        return false;
    }
    return true;
}

bool is_boolean_literal(const std::string& text) {
    const std::string t = UTIL::trim(UTIL::to_upper(text));
    return t == "TRUE" || t == "FALSE";
}

// Compares exactly, without trimming or changing case, so «int» and « INT» are both refused.
bool is_type_letter(const std::string& text) {
    static constexpr std::string_view kLetters[] = {"I",   "D",   "L",   "B",   "C",   "S",
                                                    "INT", "DBL", "LNG", "BLN", "CHR", "STR"};
    for (std::string_view letter : kLetters)
        if (text == letter) return true;
    return false;
}

// Works in two passes: the first rewrites each outer '[' as '$' and drops the outer ']' and the
// text outside brackets, the second cuts at the marks. «a[i][b[0]]» becomes «$i$b[0]» and gives i
// and b[0].
std::vector<std::string> split_array_accessors(const std::string& text) {
    const std::string t = UTIL::trim(text);
    if (t.find('[') == std::string::npos) return {};
    std::string marked;
    int depth = 0;
    for (char c : t) {
        if (c == '[') {
            marked += depth <= 0 ? '$' : '[';
            ++depth;
        } else if (c == ']') {
            --depth;
            // The depth is already lowered here, so a value above 0 means an inner bracket, which
            // stays part of the index text.
            if (depth > 0) marked += c;
        } else if (depth > 0) {
            marked += c;
        }
    }
    std::vector<std::string> pieces;
    const std::size_t first_mark = marked.find('$');
    if (first_mark == std::string::npos) return {};
    std::size_t start = first_mark + 1;
    for (;;) {
        const std::size_t next = marked.find('$', start);
        if (next == std::string::npos) {
            pieces.push_back(UTIL::trim(std::string_view(marked).substr(start)));
            break;
        }
        pieces.push_back(UTIL::trim(std::string_view(marked).substr(start, next - start)));
        start = next + 1;
    }
    // «a[]» leaves one empty piece and counts as having no accessor; «a[][]» gives two empty
    // pieces.
    if (pieces.size() == 1 && pieces[0].empty()) return {};
    return pieces;
}

std::string text_before_bracket(const std::string& text) {
    const std::size_t at = text.find_first_of("[{");
    if (at == std::string::npos) return {};
    return UTIL::trim(std::string_view(text).substr(0, at));
}

std::string text_from_bracket(const std::string& text) {
    const std::size_t at = text.find_first_of("[{");
    if (at == std::string::npos) return text;
    return UTIL::trim(std::string_view(text).substr(at));
}

// «f(a(b))+(c)» gives a(b): the scan returns as soon as the first outer pair closes. «()» gives an
// empty text too, so a caller cannot tell it from missing parentheses.
std::string parenthesised_text(const std::string& text) {
    long depth = 0;
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            // The start is set only at depth 0. A stray ')' in front makes the depth negative, so
            // «)(a)» finds no start and gives an empty text.
            if (depth == 0 && start == std::string::npos) start = i;
            ++depth;
        } else if (text[i] == ')') {
            --depth;
            if (depth == 0) {
                if (start == std::string::npos || i <= start) return {};
                return UTIL::trim(std::string_view(text).substr(start + 1, i - start - 1));
            }
        }
    }
    return {};
}

// A text without enclosing quotes is not cut, but its escapes before quotes are still removed. A
// lone quote character gives an empty text.
std::string strip_quotes(const std::string& literal) {
    std::string_view body = literal;
    if (!body.empty() && is_quote(body.front()) && is_quote(body.back()))
        body = body.size() >= 2 ? body.substr(1, body.size() - 2) : std::string_view();
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Drops the backslash alone; the quote is copied in the next round. Other escapes, such as
        // a backslash before n, stay as two characters.
        if (body[i] == '\\' && i + 1 < body.size() && is_quote(body[i + 1])) continue;
        out += body[i];
    }
    return out;
}

}  // namespace PARSE
