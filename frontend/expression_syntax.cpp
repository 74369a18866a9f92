/*
 * Decides from the characters alone whether a text has the form of a name or an array access, and
 * cuts expressions and member chains into pieces. Both splitters walk the text once from its start
 * and feed every character to a NestingDepth, which tells them whether an operator or a dot stands
 * outside brackets and quoted literals. The tokeniser then makes a second pass over its raw pieces
 * to join signs with their operands.
 */
#include "frontend/expression_syntax.h"

#include "core/util.h"
#include "frontend/number_text.h"
#include "frontend/statement_split.h"

namespace PARSE {

namespace {

bool is_identifier_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Comparison signs, '=' and '~' are not listed, so they stay inside the operand.
bool is_operator_char(char c) {
    switch (c) {
        case '!':
        case '%':
        case '&':
        case '*':
        case '+':
        case '-':
        case '/':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

// Bracket depth in which an open quoted literal counts one more level.
class NestingDepth {
public:
    // Updates the depth for the character at i; returns the depth in force
    // for deciding whether that character splits (the depth before it).
    int step(const std::string& s, std::size_t i) {
        const int before = depth_;
        const char c = s[i];
        const bool escaped = i > 0 && s[i - 1] == '\\';
        // Inside a literal of one kind the other quote is plain text: the apostrophe in "it's"
        // opens nothing.
        if (c == '"' && !in_single_) {
            if (!in_double_) {
                in_double_ = true;
                ++depth_;
            } else if (!escaped) {
                in_double_ = false;
                --depth_;
            }
        } else if (c == '\'' && !in_double_) {
            if (!in_single_) {
                in_single_ = true;
                ++depth_;
            } else if (!escaped) {
                in_single_ = false;
                --depth_;
            }
        } else if (!in_single_ && !in_double_) {
            // Brackets count outside literals only, so a quoted "(" does not need a partner.
            if (c == '(' || c == '[' || c == '{')
                ++depth_;
            else if (c == ')' || c == ']' || c == '}')
                --depth_;
        }
        return before;
    }

private:
    // State carries over from character to character: use a fresh object for each text and call
    // step for every index in order from 0.
    int depth_ = 0;
    bool in_single_ = false;
    bool in_double_ = false;
};

// Whether the sign at text[i] belongs to an exponent: the operand before it
// is a decimal number followed by 'e' or 'E', and a digit follows the sign
// («1.0e-1» is one number, not 1.0e minus 1).
bool is_exponent_sign(const std::string& text, std::size_t i, const std::string& operand) {
    if (i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9') return false;
    const std::string t = UTIL::trim(operand);
    if (t.size() < 2 || (t.back() != 'e' && t.back() != 'E')) return false;
    // The text before the e must be a number in full. In «size1e-1» it is «size1», so the minus
    // there is a subtraction.
    const std::string_view mantissa = std::string_view(t).substr(0, t.size() - 1);
    if (mantissa.front() == '+' || mantissa.front() == '-') return false;
    return NUMBER::decimal_number_length(mantissa) == mantissa.size();
}

}  // namespace

// Blanks go first, so «f ( )» passes as «f». The pairs are removed in a single pass: «(())» leaves
// «()» behind and fails, as does «f(x)».
bool is_symbolic_name(const std::string& text) {
    std::string packed;
    for (char c : text)
        if (!is_blank(c)) packed += c;
    std::string rest;
    for (std::size_t i = 0; i < packed.size(); ++i) {
        if (packed[i] == '(' && i + 1 < packed.size() && packed[i + 1] == ')') {
            ++i;
            continue;
        }
        rest += packed[i];
    }
    for (char c : rest)
        if (!is_identifier_char(c)) return false;
    return true;
}

bool is_array_access(const std::string& text) {
    const std::string t = UTIL::trim(text);
    const std::size_t n = t.size();
    if (n < 3 || t.back() != ']') return false;
    const std::size_t i = t.find('[');
    if (i == std::string::npos || i == 0) return false;
    // An operator or dot outside the brackets makes the text something larger: «a[0]+b[1]» also
    // ends in ']' but is a sum.
    int depth = 0;
    for (char c : t) {
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        else if (depth == 0) {
            switch (c) {
                case '%':
                case '&':
                case '*':
                case '+':
                case '-':
                case '.':
                case '/':
                case '^':
                case '~':
                    return false;
                default:
                    break;
            }
        }
    }
    if (!is_symbolic_name(UTIL::trim(std::string_view(t).substr(0, i)))) return false;
    const std::string index = UTIL::trim(std::string_view(t).substr(i));
    if (index.empty() || index.front() != '[' || index.back() != ']') return false;
    // Counts the groups at the outer level: «a[b[0]]» has one and «m[1][2]» has two. A group left
    // open makes the counts differ.
    long opened = 0, closed = 0;
    depth = 0;
    for (std::size_t k = 0; k < index.size(); ++k) {
        const char c = index[k];
        if (c == '[') {
            if (depth == 0) {
                ++opened;
                // An empty group («a[]») indexes nothing.
                std::size_t next = k + 1;
                while (next < index.size() && is_blank(index[next])) ++next;
                if (next < index.size() && index[next] == ']') return false;
            }
            ++depth;
        } else if (c == ']') {
            --depth;
            if (depth == 0) ++closed;
        }
    }
    return (opened == 1 && closed == 1) || (opened == closed && opened > 1);
}

std::string array_name_of(const std::string& text) {
    const std::size_t i = text.find('[');
    if (i == std::string::npos) return {};
    return UTIL::trim(std::string_view(text).substr(0, i));
}

std::string member_target_of(const std::string& text) {
    const std::string t = UTIL::trim(text);
    const std::size_t dot = t.find('.');
    // Without text on both sides of the first dot there is no target, so «.5» and «5.» give
    // nothing.
    if (dot == std::string::npos || dot == 0 || dot == t.size() - 1) return {};
    return UTIL::trim(std::string_view(t).substr(0, dot));
}

std::vector<std::string> tokenise_expression(const std::string& text) {
    // «-2*3» is read as «0-2*3», whose left-to-right fold is (0 - 2) * 3 = -6. The call does not
    // repeat, because the new text starts with 0.
    if (!text.empty() && text[0] == '-') return tokenise_expression("0" + text);
    std::vector<std::string> raw;
    std::string operand;
    NestingDepth depth;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int level = depth.step(text, i);
        // A surplus closing bracket takes the depth below 0, and the text after it still splits.
        if (is_operator_char(c) && level <= 0 && !((c == '+' || c == '-') && is_exponent_sign(text, i, operand))) {
            raw.push_back(UTIL::trim(operand));
            raw.emplace_back(1, c);
            operand.clear();
        } else {
            operand += c;
        }
    }
    raw.push_back(UTIL::trim(operand));

    // An empty operand stands before a sign: join the sign with its operand.
    std::vector<std::string> tokens;
    tokens.reserve(raw.size());
    // Operands stand at even places of raw, operators at odd ones. «2*-3» gives 2, *, empty, -, 3;
    // the empty entry is replaced by «-3», built from the two entries after it, and the result is
    // 2, *, -3.
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (!raw[k].empty()) {
            tokens.push_back(std::move(raw[k]));
        } else if (k + 2 < raw.size()) {
            tokens.push_back(raw[k + 1] + raw[k + 2]);
            k += 2;
        }
        // An empty operand with nothing after it (a trailing operator, an
        // empty text) is dropped; the raw list is never read past its end.
    }
    return tokens;
}

// «a.b(1.5).c» gives a, b(1.5) and c, as the dot of 1.5 lies at depth 1. An empty text gives one
// empty piece.
std::vector<std::string> split_member_chain(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    NestingDepth depth;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int level = depth.step(text, i);
        if (text[i] == '.' && level <= 0) {
            pieces.push_back(UTIL::trim(piece));
            piece.clear();
        } else {
            piece += text[i];
        }
    }
    pieces.push_back(UTIL::trim(piece));
    return pieces;
}

}  // namespace PARSE
