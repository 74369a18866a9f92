/*
 * Evaluates an expression text to an entity by trying its possible forms in a fixed order:
 * literals, names, array and map forms, parentheses, then calls and operator sequences.
 * evaluate_expression limits the nesting and hands over to evaluate_unguarded, whose branches call
 * back for the smaller texts inside. An operator sequence evaluates its operands first, each with
 * its member chain, and then applies the operators from left to right. Null stands for failure and
 * travels upward to the caller. The nesting count is one plain global, so two threads must not
 * evaluate at the same time.
 */
#include "interpreter/expressions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/parameter.h"
#include "core/util.h"
#include "csg/placement.h"
#include "frontend/expression_syntax.h"
#include "frontend/literal_tokens.h"
#include "frontend/number_text.h"
#include "interpreter/array_access.h"
#include "interpreter/array_declarations.h"
#include "interpreter/entry_points.h"
#include "interpreter/interpreter_texts.h"
#include "interpreter/maps.h"
#include "interpreter/operators.h"
#include "interpreter/procedures.h"
#include "interpreter/profiling.h"
#include "interpreter/statements.h"
#include "interpreter/typesafe_instantiation.h"
#include "vocabulary/keyword_tables.h"

namespace CORE {

namespace T = INTERP_TEXT;

namespace {

// Nesting of evaluate_expression calls. Every nested evaluation works on a
// shorter text or a deeper call frame; the limit keeps a pathological script
// (thousands of nested parentheses, a function that calls itself) from
// exhausting the stack.
constexpr int max_evaluation_nesting = 1000;
// Number of evaluate_expression calls now on the stack; NestingGuard alone changes it, so it is
// back at zero once the outermost call returns.
int evaluation_nesting = 0;

// User-function frames deeper than this are not entered.
constexpr std::int32_t max_call_depth = 200;

// Ties the count to a scope, so it comes down again on each return path and when an exception
// passes through. Copying is deleted because a copy would decrement a second time for one
// increment.
struct NestingGuard {
    NestingGuard() { ++evaluation_nesting; }
    ~NestingGuard() { --evaluation_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Deepest nesting of brackets outside quoted literals.
std::size_t bracket_depth(const std::string& text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    char quote = '\0';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != '\0') {
            // Only the kind of quote that opened the literal closes it, and not after a backslash.
            // Reading text[i - 1] stays in range, because the opening quote was at an earlier
            // index.
            if (c == quote && text[i - 1] != '\\') quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            // Brackets of all three kinds share one count: "(a[1])+(b)" goes 1, 2, 1, 0, 1, 0 and
            // so gives 2.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            // Reached only with depth above zero, so a stray closing bracket cannot wrap the
            // unsigned count.
            --depth;
        }
    }
    return deepest;
}
bool is_blank(char c) { return c == '\0' || c == '\t' || c == '\n' || c == ' '; }

// Blanks inside quoted literals go as well, so the result serves for testing the shape of a text;
// the callers evaluate the original text.
std::string without_blanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (!is_blank(c)) out += c;
    }
    return out;
}

bool enclosed(const std::string& t, char open, char close) {
    return t.size() >= 2 && t.front() == open && t.back() == close;
}

// The name of a call or of a name written with parentheses: the first
// non-empty piece before a '(', trimmed.
std::string call_name(const std::string& text) {
    // "area (x)" gives "area". A text made only of opening brackets has no piece and gives an
    // empty name.
    const std::vector<std::string> pieces = UTIL::split_nonempty(text, '(');
    return pieces.empty() ? std::string() : UTIL::trim(pieces.front());
}

// Whether the text, without blanks, opens with '(' that only its last ')' closes.
bool is_parenthesised(const std::string& text) {
    const std::string t = without_blanks(text);
    // Fewer than three characters cannot hold anything between the brackets, so "()" does not
    // count as parenthesised.
    if (t.size() < 3 || t.front() != '(' || t.back() != ')') return false;
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '(') {
            ++depth;
        } else if (t[i] == ')') {
            --depth;
            // The first return to depth zero decides. In "(a)+(b)" it happens at the third
            // character, so the first and last brackets are not a pair and the text stays an
            // operator sequence.
            if (depth == 0) return i + 1 == t.size();
        }
    }
    return false;
}

// Blanks between two dots do not separate them: "a. .b" is found just like "a..b".
bool has_double_dot(const std::string& text) {
    bool after_dot = false;
    for (char c : text) {
        if (c == '.') {
            if (after_dot) return true;
            after_dot = true;
        } else if (!is_blank(c)) {
            after_dot = false;
        }
    }
    return false;
}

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

// Looks at the characters only, so an ill-formed text such as "2+*" passes;
// evaluate_inline_numeric decides whether it can be computed. Brackets and letters are not
// accepted, so exponents and long suffixes fail this test.
bool is_inline_numeric_text(const std::string& text) {
    if (text.size() < 2) return false;
    for (char c : text) {
        const bool ok = is_digit(c) || c == '\t' || c == '\n' || c == ' ' || c == '%' || c == '*' || c == '+' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    return true;
}

// Accepts one byte between quotes, or a backslash and one byte. Sizes count bytes, so a character
// that takes two bytes in UTF-8 does not match.
bool is_char_literal_text(const std::string& t) {
    if (t.size() == 3) return t[0] == '\'' && t[2] == '\'';
    if (t.size() == 4) return t[0] == '\'' && t[3] == '\'' && t[1] == '\\';
    return false;
}

// An inner quote without a backslash rejects the text. This keeps a concatenation such as "a" +
// "b", which also starts and ends with a quote, from being read as one literal.
bool is_string_literal_text(const std::string& t) {
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] == '"' && t[i - 1] != '\\') return false;
    }
    return true;
}

void print_error(std::string_view a, const std::string& text, std::string_view b) {
    UTIL::print_error(UTIL::concat(a, text, b));
}

// Times a call into the GEOM or CSG category when profiling is on.
template <typename Call>
Entity* timed(ProfileCategory category, Call call) {
    if (profiling_disabled != 0) return call();
    const std::int64_t start = PROFILE::now_ns();
    Entity* result = call();
    // Adds the full span, including whatever the call evaluates inside it.
    PROFILE::add(category, PROFILE::now_ns() - start);
    return result;
}

// Times a call by the outermost-call rule of its category when profiling is on.
template <typename Call>
Entity* timed_outermost(ProfileCategory category, Call call) {
    if (profiling_disabled != 0) return call();
    PROFILE::enter(category);
    Entity* result = call();
    PROFILE::leave(category);
    return result;
}

// Runs a zero-argument user function in a new frame below `frame`.
Entity* run_zero_argument_function(DTS* frame, const Function& function, const std::string& text) {
    // Once a recursion has been abandoned, further calls return null at once, so the open frames
    // unwind without entering new ones or repeating the report.
    if (CORE::recursion_abandoned()) return nullptr;
    if (DTS::depth(frame) >= max_call_depth) {
        ENTRY::report_unresolved(text);
        CORE::abandon_recursion();
        return nullptr;
    }
    const CORE::UserCall open;
    DTS call;
    call.parent = frame;
    call.watermark = entity_serial_counter;
    for (const Operation& operation : function.body) execute_operation(operation, &call);
    // The result pointer is taken before DTS::destroy releases the frame's state.
    Entity* value = call.result;
    DTS::destroy(&call);
    return value;
}

// The first match wins: parameter, variable, zero-argument function, constructor keyword, then the
// parent frame. A variable therefore hides a function or keyword of the same name, unless the name
// is written with "()"; then functions and constructors come first and the variable is tried last.
// Only the root frame prints the error for an unknown name.
Entity* evaluate_symbolic_name(DTS* frame, const std::string& text) {
    if (DTS::is_parameter_name(frame, text)) {
        DTS* root = DTS::root(frame);
        // Parameters exist only in the root's set, whichever frame asks. A parameter name ends the
        // search here even when no value is found.
        return root->parameters == nullptr ? nullptr : ParameterSet::find_value(*root->parameters, text);
    }
    const std::string compact = without_blanks(text);
    // More than two characters are required, so there is a name before the brackets: "f()"
    // qualifies and "()" does not.
    const bool with_parentheses = compact.size() > 2 && compact.ends_with("()");
    if (!with_parentheses) {
        // A variable that exists ends the search even when its value is null.
        if (Variable* v = DTS::find_variable(frame, text)) return v->value;
    }
    if (const Function* function = DTS::find_zero_argument_function(frame, text, true)) {
        return run_zero_argument_function(frame, *function, text);
    }
    if (KW::lookup_keyword(text, zero_argument_constructor_table) != KEYWORD_NONE) {
        return timed(ProfileCategory::GEOM, [&] { return ENTRY::invoke_zero_argument_constructor(frame, text); });
    }
    if (with_parentheses) {
        if (Variable* v = DTS::find_variable(frame, call_name(text))) return v->value;
    }
    // The retry goes through evaluate_expression, so each frame on the way up counts as one
    // nesting level.
    if (frame->parent != nullptr) return evaluate_expression(frame->parent, text);
    print_error(T::nullity_in_symbol_access, text, T::quote_close);
    return nullptr;
}

// The arguments are evaluated once, in the calling frame, before it is known what is being called.
// Script procedures are tried first and so take precedence over a constructor, a cast or a utility
// of the same name.
Entity* evaluate_call(DTS* frame, const std::string& text) {
    const std::string name = call_name(text);
    const std::vector<Entity*> arguments = evaluate_arguments(frame, PARSE::split_entity_list(text, '(', ')'));

    if (CORE::has_procedure(frame, name, arguments)) return CORE::invoke_procedure(frame, name, arguments);

    if (KW::lookup_keyword(name, parametric_constructor_table) != KEYWORD_NONE) {
        return timed(ProfileCategory::GEOM,
                     [&] { return ENTRY::instantiate_parametric_constructor(frame, name, arguments, text); });
    }

    // A one-letter name with one argument may be a cast. apply_cast sets `applies` only when it
    // handles this name and this type; otherwise its null is ignored and the search goes on to the
    // utilities.
    if (arguments.size() == 1 && name.size() == 1) {
        bool applies = false;
        Entity* cast = apply_cast(frame, name[0], arguments[0], applies);
        if (applies) return cast;
    }

    const KeywordId utility = KW::lookup_keyword(name, prefix_utility_table);
    if (utility != KEYWORD_NONE) {
        return timed_outermost(PROFILE::category_of_keyword(utility),
                               [&] { return ENTRY::invoke_prefix_utility(frame, name, arguments, text); });
    }

    print_error(T::unable_to_resolve_invocation, text, T::returning_null_suffix);
    return nullptr;
}

// The value of one operand token: a numeric literal, or a member chain.
Entity* evaluate_operand(DTS* frame, const std::string& token) {
    // Numbers are recognised before the text is split at dots, otherwise "2.5" would be taken for
    // a member of 2.
    if (is_numeric_literal_text(token)) return evaluate_numeric_literal(frame, token);
    const std::vector<std::string> chain = PARSE::split_member_chain(token);
    if (chain.empty()) return nullptr;
    // A member name never starts with a digit: «2.0f» or «2.5.5» is a
    // malformed number, not a call on the number 2.
    if (chain.size() > 1 && is_numeric_literal_text(chain[0]) && !chain[1].empty() && is_digit(chain[1][0])) {
        print_error(T::nullity_in_symbol_access, token, T::quote_close);
        return nullptr;
    }
    // A chain whose first element is empty starts from the integer 0.
    Entity* value = chain[0].empty() ? make_int_entity(frame, 0) : evaluate_expression(frame, chain[0]);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // Tested before each member, so a null base or a null from an earlier member stops the
        // chain with a message. A null from the last member is returned without one.
        if (value == nullptr) {
            print_error(T::nullity_in_postfix_chain, token, T::quote_close);
            return nullptr;
        }
        const std::string& element = chain[i];
        const std::string name = call_name(element);
        const std::vector<Entity*> arguments = evaluate_arguments(frame, PARSE::split_entity_list(element, '(', ')'));
        // Script-defined post-fix procedures come first, so they take precedence over map members
        // and built-in members alike.
        if (CORE::has_postfix_procedure(frame, value, name, arguments)) {
            value = CORE::invoke_postfix_procedure(frame, value, name, arguments);
        } else if (value->type == ET::MAP) {
            value = CORE::access_map_member(frame, value, name, arguments);
        } else {
            value = CORE::dispatch_postfix_builtin(frame, value, name, arguments);
        }
    }
    return value;
}

// `tokens` alternates between operands and operators: "a + b - c" arrives as a, +, b, -, c.
// Operand k is token 2k and the operator before it is token 2k-1, so k = 2 reads the minus at
// index 3 and c at index 4.
Entity* evaluate_operand_sequence(DTS* frame, const std::string& text, const std::vector<std::string>& tokens) {
    if (tokens.empty()) return nullptr;
    // This pass has to come first: the two dot checks call back() and front(), which need a
    // non-empty token.
    for (const std::string& token : tokens) {
        if (token.empty()) {
            print_error(T::empty_token, text, T::returning_null_suffix);
            return nullptr;
        }
    }
    for (const std::string& token : tokens) {
        if (token.back() == '.') {
            print_error(T::superfluous_trailing_dot, token, T::returning_null_suffix);
            return nullptr;
        }
    }
    for (const std::string& token : tokens) {
        if (token.front() == '.') {
            print_error(T::erroneous_preceding_dot, token, T::returning_null_suffix);
            return nullptr;
        }
    }

    std::vector<Entity*> values;
    values.reserve(tokens.size() / 2 + 1);
    // All operands are evaluated before the first operator is applied, so their messages and side
    // effects come before those of the operators.
    for (std::size_t i = 0; i < tokens.size(); i += 2) values.push_back(evaluate_operand(frame, tokens[i]));

    Entity* running = values[0];
    // The mesh that the previous boolean of this sequence made: a fresh entity
    // that only `running` refers to, so its lists can go as soon as the next
    // boolean has made its result from it (the record itself goes with the
    // statement's collection). A long chain then holds one partial result at
    // a time instead of all of them.
    Entity* partial = nullptr;
    // Consecutive mesh booleans run as one chain, which keeps the running
    // result in the engine's form from step to step; it is written as the
    // last step's mesh before anything else reads it. The chain's record is
    // made only for a sequence that has such a step.
    std::optional<CORE::MeshChain> chain;
    // Does nothing without an open chain, so it can be called before any ordinary step and once
    // more after the loop.
    const auto finish_chain = [&] {
        if (!chain || !chain->active) return;
        timed(ProfileCategory::CSG, [&] {
            CORE::finish_mesh_chain(*chain);
            // timed wants an Entity* from the call; the value is not used.
            return running;
        });
    };
    for (std::size_t k = 1; k < values.size(); ++k) {
        const std::string& op = tokens[2 * k - 1];
        Entity* value = values[k];
        // Asked again for each step, because `running` is a new value after each operator.
        const bool chained = CORE::is_mesh_chain_step(frame, running, op[0], value);
        if (!chained) finish_chain();
        if (running != nullptr && value != nullptr) {
            // A chain step whose result the next operator takes as the left
            // operand of another chain step (the result is a mesh, as is this
            // step's right operand).
            const bool feeds = chained && k + 1 < values.size() &&
                               CORE::is_mesh_chain_step(frame, value, tokens[2 * k + 1][0], values[k + 1]);
            auto apply = [&] {
                if (!chained) return CORE::apply_binary_operator(frame, running, op[0], value);
                if (!chain) chain.emplace();
                // Lives until the lambda returns, so the hint covers this one step.
                const CSG::FeedsNextStep feeding(feeds);
                return CORE::apply_mesh_chain_step(frame, *chain, running, op[0], value);
            };
            const bool meshes = running->type == ET::MSH && value->type == ET::MSH;
            Entity* previous = running;
            running = meshes ? timed(ProfileCategory::CSG, apply) : apply();
            // The comparisons with `running` and `value` cover an operator that returns one of its
            // operands, where releasing would empty the result. Comparing with `partial` limits
            // the release to meshes made in this sequence: in "a + b - c" the mesh of a + b goes
            // once the minus has its result, while the meshes of a, b and c are left alone.
            if (previous == partial && running != previous && running != value && previous->value != nullptr) {
                MSH::destroy(*static_cast<MSH*>(previous->value));
            }
            // Set only for a new mesh made from two meshes; any other step resets it to null, so
            // nothing is released after that step's successor.
            partial = meshes && running != nullptr && running != previous && running != value ? running : nullptr;
        } else if (running != nullptr && value == nullptr && running->type == ET::STR) {
            // A string on the left takes a null on the right as the null word, so a text output
            // survives a failed operand. With the null on the left the step fails instead.
            running = make_string_entity(frame, UTIL::concat(string_value(running)->value, T::null_word));
        } else {
            // Names the operand texts on either side of the operator, not the value reached so
            // far. Since the running value becomes null, each later step of the sequence also ends
            // here and prints a line of its own.
            UTIL::print_error(UTIL::concat(T::result_is_null_open, tokens[2 * k - 2], " ", op, " ", tokens[2 * k],
                                           T::result_is_null_close));
            running = nullptr;
        }
    }
    finish_chain();
    return running;
}

Entity* evaluate_unguarded(DTS* frame, const std::string& text) {
    if (text.empty()) return nullptr;
    if (is_numeric_literal_text(text)) return evaluate_numeric_literal(frame, text);
    if (is_inline_numeric_text(text)) {
        // When folding fails the text is not given up: it falls through to the tests below.
        if (Entity* folded = evaluate_inline_numeric(frame, text)) return folded;
    }
    if (is_char_literal_text(text)) return evaluate_literal(frame, text);
    // The length test saves an upper-case copy of other texts; TRUE and FALSE have four and five
    // characters.
    if (text.size() == 4 || text.size() == 5) {
        const std::string upper = UTIL::to_upper(text);
        if (upper == "TRUE" || upper == "FALSE") return evaluate_literal(frame, text);
    }
    if (is_string_literal_text(text)) return evaluate_literal(frame, text);
    if (PARSE::is_symbolic_name(text)) return evaluate_symbolic_name(frame, text);

    const std::string t = UTIL::trim(text);
    if (enclosed(t, '[', ']')) return CORE::declare_generic_array(frame, text);
    if (enclosed(t, '{', '}')) return CORE::evaluate_array_literal(frame, text);
    // A type letter before the bracket selects the typed forms. If what follows is enclosed in
    // neither pair, the text goes on to the array access test.
    if (PARSE::is_type_letter(PARSE::text_before_bracket(t))) {
        const std::string from = UTIL::trim(PARSE::text_from_bracket(t));
        if (enclosed(from, '[', ']')) return CORE::declare_typesafe_array(frame, text);
        if (enclosed(from, '{', '}')) return CORE::instantiate_typesafe_array(frame, text);
    }
    if (PARSE::is_array_access(text)) return CORE::access_indexed(frame, text);
    const std::string compact = without_blanks(text);
    if (compact == "map{}") {
        UTIL::print_line(UTIL::concat(T::map_declaration_detected, text, T::quote_close));
        return CORE::make_empty_map(frame);
    }
    // "map{}" has five characters and was handled above, so six means at least one character
    // between the braces.
    if (compact.size() >= 6 && compact.starts_with("map{") && compact.back() == '}') {
        UTIL::print_line(UTIL::concat(T::map_instantiation_detected, text, T::quote_close));
        return CORE::evaluate_map_literal(frame, text);
    }
    if (is_parenthesised(text)) {
        // is_parenthesised has shown that the first and last brackets are a pair, so cutting
        // between them is valid: " ( a + b ) " continues as "a + b", one nesting level deeper.
        const std::size_t first = text.find('(');
        const std::size_t last = text.rfind(')');
        return evaluate_expression(frame, UTIL::trim(std::string_view(text).substr(first + 1, last - first - 1)));
    }
    if (has_double_dot(text)) {
        print_error(T::invalid_double_dot, text, T::returning_null_suffix);
        return nullptr;
    }
    if (!t.empty() && is_operator_char(t.back())) {
        print_error(T::superfluous_trailing_operator, text, T::returning_null_suffix);
        return nullptr;
    }
    const std::vector<std::string> tokens = PARSE::tokenise_expression(text);
    // A single token with a single chain element is a plain call. Sent through evaluate_operand it
    // would come back to evaluate_expression as the same text and recurse until the nesting limit.
    if (tokens.size() == 1 && PARSE::split_member_chain(tokens[0]).size() == 1) return evaluate_call(frame, text);
    return evaluate_operand_sequence(frame, text, tokens);
}

template <typename Int>
bool read_integer(std::string_view digits, Int& out) {
    // std::from_chars takes a leading minus but no plus, so one plus is removed. Success needs the
    // whole text to be consumed and the value to fit: "12x" fails on the end position and
    // "2147483648" fails for a 32-bit integer.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

Entity* evaluate_expression(DTS* frame, const std::string& text) {
    if (frame == nullptr) return nullptr;
    // Every bracket level is at least one nested evaluation: a text nested
    // deeper than the levels left fails at once, as it would at the cap, but
    // without first copying the text once per level on the way down. (Only a
    // text longer than twice the levels left can be nested that deep.)
    const std::size_t levels_left =
        static_cast<std::size_t>(max_evaluation_nesting - std::min(evaluation_nesting, max_evaluation_nesting));
    // With 990 calls open, 10 levels are left. Eleven nested pairs need at least 22 characters, so
    // a text of up to 20 is let through without counting its brackets, and a longer one is refused
    // only if its depth exceeds 10.
    if (evaluation_nesting >= max_evaluation_nesting ||
        (text.size() > 2 * levels_left && bracket_depth(text) > levels_left)) {
        print_error(T::unable_to_resolve_invocation, text, T::returning_null_suffix);
        return nullptr;
    }
    // Made after the check, so a refused text never counts as a level.
    NestingGuard guard;
    return evaluate_unguarded(frame, text);
}

// A loose test of shape: "1.2.3" and "1e" pass, so they reach evaluate_numeric_literal as one
// number instead of being split at the dot as a member chain.
bool is_numeric_literal_text(const std::string& text) {
    if (text.empty()) return false;
    const std::size_t start = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // A digit or a dot must follow the optional sign, so "e5" stays a name. It also means that a
    // sign met in the loop always has a character before it to look at.
    if (start == text.size() || !(is_digit(text[start]) || text[start] == '.')) return false;
    bool seen_dot = false;
    bool seen_exponent = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) continue;
        if (c == '.') {
            seen_dot = true;
        } else if (c == 'e' || c == 'E') {
            seen_exponent = true;
        } else if ((c == '+' || c == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')) {
            // sign of an exponent
        } else if (i + 1 == text.size() && (c == 'l' || c == 'L') && !seen_dot && !seen_exponent && i > start) {
            // long suffix
        } else {
            return false;
        }
    }
    return true;
}

// Tries INT, then LNG, then double. The first form that the text fits is final: a run of digits
// too large for INT gives null here and is not retried as a wider type.
Entity* evaluate_numeric_literal(DTS* frame, const std::string& text) {
    if (text.empty()) return nullptr;
    const auto signed_run = [&](auto allowed) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (allowed(c)) continue;
            // A sign is accepted only in front, and only with something after it, so "+" alone is
            // not an integer.
            if (i == 0 && (c == '+' || c == '-') && text.size() >= 2) continue;
            return false;
        }
        return true;
    };
    if (signed_run([](char c) { return is_digit(c); })) {
        std::int32_t value = 0;
        // A literal beyond the 32-bit range is refused.
        return read_integer(text, value) ? make_int_entity(frame, value) : nullptr;
    }
    if (PARSE::is_long_literal(text)) {
        std::string_view digits(text);
        while (!digits.empty() && (digits.back() == 'l' || digits.back() == 'L')) digits.remove_suffix(1);
        std::int64_t value = 0;
        return read_integer(digits, value) ? make_long_entity(frame, value) : nullptr;
    }
    // The whole text must be one number (digits, one point, an exponent): a
    // text such as «2.0.0», or a value beyond the range of a double, is refused
    // with an error line rather than read in part.
    if (const std::optional<double> value = PARSE::NUMBER::to_double_whole(text)) {
        return make_double_entity(frame, *value);
    }
    print_error(T::nullity_in_symbol_access, text, T::quote_close);
    return nullptr;
}

// Tries int, long and double in this order, so the narrowest type that accepts the text sets the
// type of the result. Failure prints an ordinary line, not an error, because evaluate_unguarded
// goes on with other forms.
Entity* evaluate_inline_numeric(DTS* frame, const std::string& text) {
    if (PARSE::is_int_expression(text)) return make_int_entity(frame, PARSE::evaluate_int_expression(text));
    if (PARSE::is_long_expression(text)) return make_long_entity(frame, PARSE::evaluate_long_expression(text));
    if (PARSE::is_double_expression(text)) return make_double_entity(frame, PARSE::evaluate_double_expression(text));
    UTIL::print_line(UTIL::concat(T::inline_numeric_failure, text, T::quote_close));
    return nullptr;
}

Entity* evaluate_literal(DTS* frame, const std::string& text) {
    if (is_char_literal_text(text)) {
        const std::string stripped = PARSE::strip_quotes(text);
        const char c = stripped.empty() ? '\0' : stripped[0];
        // Passing through unsigned char keeps a byte above 127 from arriving as a negative number:
        // 0xE9 is handed on as 233.
        return make_char_entity(frame, static_cast<unsigned char>(c));
    }
    if (PARSE::is_boolean_literal(text)) {
        return make_bool_entity(frame, UTIL::to_upper(UTIL::trim(text)) == "TRUE" ? 1 : 0);
    }
    const std::string t = UTIL::trim(text);
    if (t.size() >= 2 && t.front() == '"') {
        if (t.back() != '"') return nullptr;
        return make_string_entity(frame, PARSE::strip_quotes(text));
    }
    return nullptr;
}

std::vector<Entity*> evaluate_arguments(DTS* frame, const std::vector<std::string>& texts) {
    std::vector<Entity*> out;
    // One empty text is treated as an empty list, so f() gets no arguments instead of a single
    // null. In other lists an argument that fails stays as a null entry, and the positions of the
    // rest do not shift.
    if (texts.empty() || (texts.size() == 1 && texts[0].empty())) return out;
    out.reserve(texts.size());
    for (const std::string& t : texts) out.push_back(evaluate_expression(frame, t));
    return out;
}

// Truncates toward zero and clamps at the ends: -3.7 gives -3 and 3e9 gives 2147483647. The tests
// come first because converting a NaN or an out-of-range double to an integer is undefined
// behaviour.
std::int32_t double_to_int32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int64_t double_to_int64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 - 1 has no exact double and the constant rounds to 2^63, so this test catches the first
    // value that would not fit; the next smaller double is 2^63 - 1024.
    if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// `applies` tells a finished cast from a call that is no cast, which a null result alone could not
// do. A value that already has the target type is returned as the same entity, without a new one
// being made.
Entity* apply_cast(DTS* frame, char name, Entity* argument, bool& applies) {
    applies = false;
    if (argument == nullptr) return nullptr;
    const ET type = argument->type;
    const bool castable =
        type == ET::INT || type == ET::DBL || type == ET::LNG || type == ET::BLN || type == ET::CHR || type == ET::STR;
    if (!castable) return nullptr;
    if (name == 'S') {
        applies = true;
        if (type == ET::STR) return argument;
        return make_string_entity(frame, entity_to_text(*argument));
    }
    // Strings are accepted by S only; for the other letters `applies` stays false and
    // evaluate_call continues its search.
    if (type == ET::STR) return nullptr;
    const bool is_cast = name == 'I' || name == 'L' || name == 'D' || name == 'B' || name == 'C';
    if (!is_cast) return nullptr;
    applies = true;

    // The argument as the cast reads it.
    std::int64_t integral = 0;  // INT, LNG, BLN (0/1), CHR (signed code)
    double real = 0.0;
    switch (type) {
        case ET::INT:
            integral = int_value(argument)->value;
            break;
        case ET::LNG:
            integral = long_value(argument)->value;
            break;
        case ET::BLN:
            integral = bool_value(argument)->value != 0 ? 1 : 0;
            break;
        case ET::CHR:
            integral = static_cast<signed char>(char_value(argument)->value);
            break;
        case ET::DBL:
            real = double_value(argument)->value;
            break;
        default:
            break;
    }
    const bool is_real = type == ET::DBL;

    switch (name) {
        case 'I':
            if (type == ET::INT) return argument;
            // An LNG keeps its low 32 bits (two's complement).
            return make_int_entity(frame, is_real ? double_to_int32(real) : static_cast<std::int32_t>(integral));
        case 'L':
            if (type == ET::LNG) return argument;
            return make_long_entity(frame, is_real ? double_to_int64(real) : integral);
        case 'D':
            if (is_real) return argument;
            return make_double_entity(frame, static_cast<double>(integral));
        case 'B':
            if (type == ET::BLN) return argument;
            // The double is compared with zero directly, so 0.5 gives true; truncating it to an
            // integer first would give false.
            return make_bool_entity(frame, is_real ? (real != 0.0 ? 1 : 0) : (integral != 0 ? 1 : 0));
        default:  // 'C'
            if (type == ET::CHR) return argument;
            // Only the low byte is kept: 321 gives 65, and -56 gives 200. A double is first
            // truncated and clamped to 64 bits, so 65.9 gives 65.
            return make_char_entity(frame, (is_real ? double_to_int64(real) : integral) & 0xFF);
    }
}

}  // namespace CORE
