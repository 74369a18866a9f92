/*
 * Checks a script's text and sorts its statements into sections for directives, parameters,
 * functions, operations and errors. validate_script splits the text, then tests every statement
 * for a known kind, balanced brackets, balanced quotes and a proper last character. An error at
 * that stage ends the run with the error section alone filled. Otherwise parameter definitions are
 * checked and the remaining statements are split into operations to choose their section. The
 * bracket test ignores quoted text by counting again on a copy without literals.
 */
#include "frontend/validation.h"

#include "core/util.h"
#include "frontend/frontend_texts.h"
#include "frontend/operation.h"
#include "frontend/parameter_definitions.h"
#include "frontend/statement_split.h"

namespace PARSE {

namespace {

// Equal totals are not enough: ")(" has one of each and ends at depth 0, so went_below records
// that a bracket closed before any was open.
struct BracketCount {
    long opens = 0;
    long closes = 0;
    long depth = 0;
    bool went_below = false;
    bool has_quote = false;

    bool balanced() const { return opens == closes && depth == 0 && !went_below; }
};

BracketCount count_brackets(char open, char close, const std::string& s) {
    BracketCount n;
    for (char c : s) {
        if (c == open) {
            ++n.opens;
            ++n.depth;
        } else if (c == close) {
            // Tested before the decrement, so a closer met at depth 0 counts as unmatched even if
            // an opener follows later.
            if (n.depth <= 0) n.went_below = true;
            ++n.closes;
            --n.depth;
        }
        if (c == '\'' || c == '"') n.has_quote = true;
    }
    return n;
}

std::string quoted(std::string_view head, const std::string& statement) {
    std::string text(head);
    text += statement;
    text += TEXT::statement_close;
    return text;
}

bool is_trailing_operator(char c) {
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

}  // namespace

// The plain count settles statements without brackets or without quotes; only the rest pay for a
// stripped copy. In f("(") the plain count finds two openers and one closer, but the stripped text
// f() balances.
bool is_bracket_balanced(char open, char close, const std::string& statement) {
    const BracketCount raw = count_brackets(open, close, statement);
    if (raw.opens == 0 && raw.closes == 0) return true;
    if (!raw.has_quote) return raw.balanced();
    return count_brackets(open, close, strip_quoted_literals(statement)).balanced();
}

// Keeps what stands outside literals and drops the quotes themselves. One kind of quote is
// ordinary content inside the other, so "it's (" + x leaves just the part after the closing double
// quote.
std::string strip_quoted_literals(const std::string& statement) {
    std::string out;
    out.reserve(statement.size());
    bool in_single = false;
    bool in_double = false;
    char previous = ' ';
    for (char c : statement) {
        if (c == '\'') {
            if (!in_single && !in_double)
                in_single = true;
            else if (in_single && previous != '\\')
                in_single = false;
        } else if (c == '"') {
            if (!in_single && !in_double)
                in_double = true;
            else if (in_double && previous != '\\')
                in_double = false;
        } else if (!in_single && !in_double) {
            out += c;
        }
        // Updated inside literals as well, since the test for an escaped closing quote looks at
        // the character before it.
        previous = c;
    }
    return out;
}

bool is_quotation_balanced(const std::string& statement) {
    if (statement.find_first_of("'\"") == std::string::npos) return true;
    bool in_single = false;
    bool in_double = false;
    for (std::size_t i = 0; i < statement.size(); ++i) {
        const char c = statement[i];
        if (c != '\'' && c != '"') continue;
        // A reference, so the code below opens or closes whichever literal kind this quote belongs
        // to.
        bool& own = c == '"' ? in_double : in_single;
        const bool other = c == '"' ? in_single : in_double;
        if (other) continue;
        if (!own) {
            own = true;
            continue;
        }
        // Backslashes pair up, so only an odd run escapes the quote: "a\\" is closed, while "a\"
        // is still open at the end and fails.
        std::size_t run = 0;
        while (i > run && statement[i - 1 - run] == '\\') ++run;
        if (run % 2 == 0) own = false;
    }
    return !in_single && !in_double;
}

ScriptSections validate_script(const std::string& text, bool allow_missing_return) {
    ScriptSections sections(SECTION_COUNT);
    std::vector<std::string>& errors = sections[SECTION_ERRORS];

    if (UTIL::trim(strip_comments(text)).empty()) errors.emplace_back(TEXT::empty_script);
    // A lone expression such as a + b comes back as "return a + b", which later satisfies the
    // check for a return.
    std::vector<std::string> statements = split_statements(text, true);

    // Each check has its own pass, so messages are grouped by check and then by source order, and
    // one statement can appear under several.
    for (const std::string& s : statements)
        if (classify_statement(s) == StatementKind::UNKNOWN) errors.push_back(quoted(TEXT::unrecognised_statement, s));
    for (const std::string& s : statements)
        if (!is_bracket_balanced('{', '}', s) || !is_bracket_balanced('[', ']', s) || !is_bracket_balanced('(', ')', s))
            errors.push_back(quoted(TEXT::unbalanced_scope, s));
    for (const std::string& s : statements)
        if (!is_quotation_balanced(s)) errors.push_back(quoted(TEXT::unbalanced_quotation, s));
    for (const std::string& s : statements) {
        if (s.empty()) continue;
        const char last = s.back();
        if (is_trailing_operator(last))
            errors.push_back(quoted(TEXT::trailing_operator, s));
        else if (last == ',')
            errors.push_back(quoted(TEXT::trailing_comma, s));
        else if (last == '.')
            errors.push_back(quoted(TEXT::trailing_dot, s));
    }
    // The steps below work on statements that passed all the checks above. Errors added after this
    // point no longer stop the run, so other sections may be filled beside them and a caller has
    // to look at the error section itself.
    if (!errors.empty()) return sections;

    for (const std::string& s : statements)
        if (!s.empty() && s[0] == '#') sections[SECTION_DIRECTIVES].push_back(s);
    for (const std::string& s : statements) {
        if (!is_parameter_definition(s)) continue;
        std::string fault = parameter_definition_fault(s);
        if (fault.empty()) {
            sections[SECTION_PARAMETERS].push_back(s);
        } else {
            std::string line(TEXT::malformed_parameter);
            line += s;
            line += TEXT::reason_arrow;
            line += fault;
            errors.push_back(std::move(line));
        }
    }
    // The statements that make operations, by bucket in source order (the
    // statement list is not needed any more: each is moved, not copied). A
    // text with literals is split once more, so the trace of joined literals
    // is printed for this pass too, as it always was.
    if (text.find('"') != std::string::npos) statements = split_statements(text, true);
    // The operation statements are compacted in place at the front of the
    // list, which then becomes the operations bucket.
    bool has_return = false;
    // Next free slot at the front, never ahead of the statement being read. With a parameter, an
    // operation, a function and an operation, the second statement moves to slot 0, the fourth to
    // slot 1, and the list is cut to two.
    std::size_t kept = 0;
    for (std::string& s : statements) {
        if (is_parameter_definition(s)) continue;
        const std::vector<Operation> ops = split_statement(s);
        if (ops.empty()) continue;
        // The first operation alone decides the section and whether the statement counts as a
        // return.
        const StatementKind kind = kind_of(ops.front());
        if (kind == StatementKind::RETURN) has_return = true;
        if (kind == StatementKind::FUNCTION_DEFINITION) {
            sections[SECTION_FUNCTIONS].push_back(std::move(s));
        } else {
            // Until a statement has been dropped, slot and statement are the same string, and
            // moving a string onto itself may lose its text.
            if (&statements[kept] != &s) statements[kept] = std::move(s);
            ++kept;
        }
    }
    statements.resize(kept);
    sections[SECTION_OPERATIONS] = std::move(statements);
    if (!has_return && !allow_missing_return) errors.emplace_back(TEXT::missing_return);
    return sections;
}

}  // namespace PARSE
