/*
 * Turns the text of a function definition into a Function record, checks call arguments against
 * such a record and adds records to a scope frame. Parsing cuts the text at its outer braces and
 * parentheses, fills parallel lists of parameter types, names and bounds, and stores the body as
 * operations with nested definitions in front. The two checks read those lists, one for prefix
 * calls and one for postfix calls, where the callee takes the first parameter. Registration copies
 * a record into the frame's procedures when it has parameters and into its functions when it has
 * none.
 */
#include "frontend/function_definitions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/dts.h"
#include "core/util.h"
#include "frontend/function_texts.h"
#include "frontend/operation.h"
#include "frontend/statement_kind.h"
#include "frontend/statement_split.h"
#include "vocabulary/entity_types.h"

namespace {

namespace T = FUNCTION_TEXT;

// The NUL character also separates words here, while a carriage return does not.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }
// Angle brackets count as brackets, so bounds may be written as (0,9), <0,9> or [0,9].
bool is_opening(char c) { return c == '(' || c == '<' || c == '['; }
bool is_closing(char c) { return c == ')' || c == '>' || c == ']'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool has_blank(const std::string& text) { return std::any_of(text.begin(), text.end(), is_blank); }

// Words of a text separated by blanks, empty words dropped.
std::vector<std::string> blank_separated_words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (is_blank(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Limits the loops over the three name tables, which are indexed by the type's code.
constexpr std::size_t named_type_count = 13;  // codes 0 (ET) to 12 (VOID)

bool names_type_exactly(const std::string& word, std::size_t code) {
    return word == entity_type_names[code] || word == entity_type_short_names[code] || word == entity_type_labels[code];
}

bool names_type_by_prefix(const std::string& word, std::size_t code) {
    // The word must begin with the table's name, not the reverse. Empty names are passed over
    // because every word begins with the empty text.
    const auto is_prefix = [&](const std::string& p) { return !p.empty() && word.starts_with(p); };
    return is_prefix(entity_type_names[code]) || is_prefix(entity_type_short_names[code]) ||
           is_prefix(entity_type_labels[code]);
}

ET exact_type(const std::string& word) {
    for (std::size_t code = 0; code < named_type_count; ++code) {
        if (names_type_exactly(word, code)) return static_cast<ET>(code);
    }
    return ET::UNDEFINED;
}

// The exact pass covers all codes before a prefix is tried, so a type whose full name begins with
// another type's name is not taken for that other one. Among prefix matches the lowest code wins.
ET parameter_type(const std::string& word) {
    const ET exact = exact_type(word);
    if (exact != ET::UNDEFINED) return exact;
    for (std::size_t code = 0; code < named_type_count; ++code) {
        if (names_type_by_prefix(word, code)) return static_cast<ET>(code);
    }
    return ET::UNDEFINED;
}

// Decimal value of a bound number; a second '.' or a suffix ends it.
double bound_value(const std::string& text) {
    // from_chars accepts a minus but no plus, so a leading plus is stepped over: «+2.5» gives 2.5,
    // «10L» gives 10 and «1.2.3» gives 1.2. A number out of range gives 0.
    std::size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end == first) return 0.0;
    return value;
}

// Whether an argument fits a parameter type.
bool fits(ET parameter, const Entity* argument) {
    if (argument == nullptr) return false;
    const ET a = argument->type;
    // Numbers widen but do not narrow: an INT fits LNG and DBL, while a DBL does not fit INT or
    // LNG. VOID and UNDEFINED, hence a parameter without a type, take any argument that is not
    // null.
    switch (parameter) {
        case ET::DBL:
            return a == ET::INT || a == ET::DBL || a == ET::LNG;
        case ET::LNG:
            return a == ET::INT || a == ET::LNG;
        case ET::VOID:
        case ET::UNDEFINED:
            return true;
        default:
            return a == parameter;
    }
}

// Whether a numeric argument lies inside the bounds of parameter k; true for
// parameters without bounds and for arguments that are not numbers.
bool inside_bounds(const Function& f, std::size_t k, const Entity* argument) {
    // Parameter k owns entry 2k for its lower and 2k + 1 for its upper bound, in flags and values
    // alike, and either may be absent. The limits themselves are allowed. Callers must test
    // bounds_usable first, since the sizes are not checked here.
    const bool lower = f.bound_flags[2 * k];
    const bool upper = f.bound_flags[2 * k + 1];
    if (!lower && !upper) return true;
    double value = 0.0;
    switch (argument->type) {
        case ET::INT:
            value = static_cast<double>(int_value(argument)->value);
            break;
        case ET::DBL:
            value = double_value(argument)->value;
            break;
        case ET::LNG:
            value = static_cast<double>(long_value(argument)->value);
            break;
        default:
            return true;
    }
    // The negated comparison also refuses a NaN, which fails every ordered comparison.
    if (lower && !(value >= f.bounds[2 * k])) return false;
    if (upper && !(value <= f.bounds[2 * k + 1])) return false;
    return true;
}

// Guards the indexing in inside_bounds: both lists need two entries per parameter. The parser
// leaves the values empty when no bound is in force, and the callers then skip the range test.
bool bounds_usable(const Function& f) {
    const std::size_t n = static_cast<std::size_t>(std::max(f.parameter_count, 0));
    return f.bound_count > 0 && f.bound_flags.size() >= 2 * n && f.bounds.size() >= 2 * n;
}

}  // namespace

namespace PARSE {

std::vector<std::string> split_parameter_list(const std::string& header) {
    std::vector<std::string> pieces;
    // The first '(' and the last ')' enclose the whole list, including brackets that belong to
    // bounds.
    const std::size_t open = header.find('(');
    const std::size_t close = header.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open) return pieces;
    const std::string list = header.substr(open + 1, close - open - 1);
    int depth = 0;
    std::string piece;
    const auto flush = [&] {
        std::string trimmed = UTIL::trim(piece);
        piece.clear();
        if (trimmed.empty()) return;
        // Runs after the cut at commas, so a '$' does not split the list but is a comma by the
        // time split_bound_list reads it: «x<0$9>» becomes «x<0,9>».
        std::replace(trimmed.begin(), trimmed.end(), '$', ',');
        pieces.push_back(std::move(trimmed));
    };
    for (char c : list) {
        if (is_opening(c)) ++depth;
        if (is_closing(c)) --depth;
        // «INT a(0,9), b» gives two pieces, as the comma between the bounds lies at depth 1.
        if (c == ',' && depth == 0) {
            flush();
        } else {
            piece += c;
        }
    }
    flush();
    return pieces;
}

std::vector<std::string> split_bound_list(const std::string& piece) {
    std::vector<std::string> texts;
    const std::size_t open = piece.find_last_of("(<[");
    const std::size_t close = piece.find_last_of(")>]");
    if (open == std::string::npos || close == std::string::npos || close <= open) return texts;
    for (const std::string& text :
         UTIL::split_nonempty(std::string_view(piece).substr(open + 1, close - open - 1), ',')) {
        texts.push_back(UTIL::trim(text));
    }
    return texts;
}

// Bounds at the end are cut off first: «INT a(0,9)» is read again as «INT a» and gives a. That
// second call goes no deeper, as its text has no opening bracket left. The name then starts after
// the last blank or colon, so «INT:a» gives a too.
std::string parameter_name_of(const std::string& piece) {
    const std::size_t open = piece.find_first_of("(<[");
    const bool has_close = piece.find_first_of(")>]") != std::string::npos;
    if (open != std::string::npos && has_close && !piece.empty() && is_closing(piece.back())) {
        return parameter_name_of(UTIL::trim(std::string_view(piece).substr(0, open)));
    }
    const std::size_t cut = piece.find_last_of(" :");
    return cut == std::string::npos ? piece : piece.substr(cut + 1);
}

// Decides whether a bound is in force: a word, a lone dot or an empty text is no number and leaves
// that side open. «-5L» is tested as the single digit 5, its sign and L set aside; an L after a
// number with a dot is refused.
bool is_bound_number(const std::string& text) {
    if (text.empty()) return false;
    std::size_t begin = 0;
    std::size_t end = text.size();
    if (text.size() >= 2 && (text[0] == '+' || text[0] == '-')) begin = 1;
    const bool has_dot = text.find('.') != std::string::npos;
    if (end - begin >= 2 && (text[end - 1] == 'l' || text[end - 1] == 'L') && !has_dot && is_digit(text[end - 2])) {
        --end;
    }
    bool digit = false;
    for (std::size_t i = begin; i < end; ++i) {
        if (is_digit(text[i])) {
            digit = true;
        } else if (text[i] != '.') {
            return false;
        }
    }
    return digit;
}

// ---- Function records ----

void init_from_definition(Function& function, const std::string& definition) {
    // Everything is reset first, so a record that is used again carries nothing over from its
    // former definition.
    function.return_type = ET::UNDEFINED;
    function.parameter_count = 0;
    function.bound_count = 0;
    function.parameter_types.clear();
    function.parameter_names.clear();
    function.bound_flags.clear();
    function.bounds.clear();
    function.name.clear();
    function.statements.clear();
    function.body.clear();
    parse_function_definition(function, std::string(definition));
}

void parse_function_definition(Function& f, const std::string& definition) {
    // Header and body: a definition without braces is all header.
    const std::size_t brace_open = definition.find('{');
    // Taking the last closing brace keeps the braces of nested definitions inside the body text.
    const std::size_t brace_close = definition.rfind('}');
    const std::string header = UTIL::trim(std::string_view(definition).substr(0, brace_open));
    std::string body_text;
    if (brace_open != std::string::npos && brace_close != std::string::npos && brace_close > brace_open) {
        body_text = UTIL::trim(std::string_view(definition).substr(brace_open + 1, brace_close - brace_open - 1));
    }

    // Return type and name from the prefix.
    const std::string prefix = UTIL::trim(std::string_view(header).substr(0, header.find('(')));
    f.return_type = ET::UNDEFINED;
    if (has_blank(prefix)) {
        const std::vector<std::string> words = blank_separated_words(prefix);
        if (words.size() >= 2) {
            // The first word is the return type and the last one the name. A type word that is not
            // in the tables leaves UNDEFINED.
            f.return_type = exact_type(words.front());
            f.name = words.back();
            // A dot that stands apart is joined to the name, so «INT . f» and «INT .f» both give
            // «.f».
            if (words.size() >= 3 && words[words.size() - 2] == ".") f.name = "." + f.name;
        } else if (!words.empty()) {
            f.name = words.front();
        }
    } else {
        f.name = prefix;
    }

    // Parameters: types, names, bound flags and bounds.
    const std::vector<std::string> pieces = split_parameter_list(header);
    f.parameter_count = static_cast<std::int32_t>(pieces.size());
    f.parameter_types.assign(pieces.size(), ET::UNDEFINED);
    f.parameter_names.assign(pieces.size(), std::string());
    f.bound_flags.assign(2 * pieces.size(), false);
    std::vector<std::vector<std::string>> bound_texts(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string& piece = pieces[k];
        // A piece without blank or colon has no type word; its type stays UNDEFINED, which accepts
        // any argument except null.
        const bool typed = has_blank(piece) || piece.find(':') != std::string::npos;
        if (typed) {
            const std::string word = UTIL::trim(std::string_view(piece).substr(0, piece.find_first_of(" (:<[")));
            f.parameter_types[k] = parameter_type(word);
            f.parameter_names[k] = parameter_name_of(piece);
        } else {
            f.parameter_names[k] = piece;
        }
        if (piece.find_first_of("()<>[]") != std::string::npos) {
            bound_texts[k] = split_bound_list(piece);
            // Bounds count as a pair only. Each side is then judged by itself, so with «(0,n)»
            // only the lower one is in force.
            if (bound_texts[k].size() >= 2) {
                f.bound_flags[2 * k] = is_bound_number(bound_texts[k][0]);
                f.bound_flags[2 * k + 1] = is_bound_number(bound_texts[k][1]);
            }
        }
    }
    f.bound_count = static_cast<std::int32_t>(std::count(f.bound_flags.begin(), f.bound_flags.end(), true));
    f.bounds.clear();
    if (f.bound_count > 0) {
        f.bounds.assign(2 * pieces.size(), 0.0);
        for (std::size_t k = 0; k < 2 * pieces.size(); ++k) {
            // Entry 3 is the upper bound of the second parameter: 3 / 2 is 1 and 3 % 2 is 1. A set
            // flag implies at least two bound texts, so the index is valid.
            if (f.bound_flags[k]) f.bounds[k] = bound_value(bound_texts[k / 2][k % 2]);
        }
    }

    // Body: definitions first, then the other statements, each in order.
    f.statements = split_statements(body_text, true);
    // Kept in two lists so that nested definitions end up ahead of the other statements in the
    // body, even when the text has them later.
    std::vector<Operation> definitions;
    std::vector<Operation> others;
    for (const std::string& statement : f.statements) {
        switch (classify_statement(statement)) {
            case StatementKind::OBJECT_ASSIGNMENT:
            case StatementKind::GENERAL_ACTION:
            case StatementKind::RETURN:
            case StatementKind::CONDITIONAL_LOGIC:
                for (Operation& op : split_statement(statement)) others.push_back(std::move(op));
                break;
            case StatementKind::FUNCTION_DEFINITION:
                // The nested definition is stored as its whole text and is not parsed here.
                definitions.push_back(Operation{StatementKind::FUNCTION_DEFINITION, statement, "", ""});
                break;
            // Other kinds add nothing to the body, though their text stays in the statements list.
            default:
                break;
        }
    }
    f.body = std::move(definitions);
    for (Operation& op : others) f.body.push_back(std::move(op));
}

// A call without arguments matches only a function without parameters. A wrong count or type
// returns false silently; an error line is printed only for a value out of range.
bool check_prefix_bounds(const Function& f, const std::vector<Entity*>& arguments) {
    if (arguments.empty()) return f.parameter_count == 0;
    if (static_cast<std::int64_t>(arguments.size()) != f.parameter_count) return false;
    if (f.parameter_types.size() < arguments.size()) return false;
    // All types are tested before the first range. This also refuses null arguments, which
    // inside_bounds would dereference.
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (!fits(f.parameter_types[k], arguments[k])) return false;
    }
    if (!bounds_usable(f)) return true;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (!inside_bounds(f, k, arguments[k])) {
            UTIL::print_error(T::prefix_argument_out_of_range);
            return false;
        }
    }
    return true;
}

// The callee stands for parameter 0, so argument k is tested against parameter k + 1, and a call
// with two arguments needs a function with three parameters.
bool check_postfix_bounds(const Function& f, Entity* callee, const std::vector<Entity*>& arguments) {
    if (callee == nullptr) return false;
    if (static_cast<std::int64_t>(arguments.size()) + 1 != f.parameter_count) return false;
    if (f.parameter_types.size() < arguments.size() + 1) return false;
    if (!fits(f.parameter_types[0], callee)) return false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (!fits(f.parameter_types[k + 1], arguments[k])) return false;
    }
    if (!bounds_usable(f)) return true;
    if (!inside_bounds(f, 0, callee)) {
        UTIL::print_error(T::postfix_callee_out_of_range);
        return false;
    }
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (!inside_bounds(f, k + 1, arguments[k])) {
            UTIL::print_error(T::postfix_argument_out_of_range);
            return false;
        }
    }
    return true;
}

// ---- registration in a scope frame ----

bool define_function(DTS& scope, const Function& f) {
    if (f.parameter_count != 0) {
        if (!f.name.empty() && f.name != ".") {
            // Names are not compared here, so several procedures in one frame may share a name.
            scope.procedures.emplace_back();
            Function::copy(scope.procedures.back(), f);
            return true;
        }
        UTIL::print_error(T::procedure_without_name);
        return false;
    }
    // A function without parameters must have a name that is new among the functions of this
    // frame; procedures and other frames are not searched.
    for (const Function& existing : scope.functions) {
        if (existing.name == f.name) {
            UTIL::print_error(UTIL::concat(T::zero_argument_redefinition, f.name, T::invalid_suffix));
            return false;
        }
    }
    if (f.name.empty()) {
        UTIL::print_error(T::zero_argument_without_name);
        return false;
    }
    // A leading dot marks a postfix function, whose callee needs a parameter to fill, so it cannot
    // have none. The test for an empty name comes first because front() requires a character.
    if (f.name.front() == '.') {
        UTIL::print_error(T::zero_argument_postfix);
        return false;
    }
    scope.functions.emplace_back();
    Function::copy(scope.functions.back(), f);
    return true;
}

}  // namespace PARSE
