/*
 * Executes parsed statements one at a time and stores values in whatever their left-hand side
 * names. An operation is dispatched on its kind, its expression is evaluated in the given frame,
 * and the value is bound, kept as the frame's result or dropped before garbage is collected.
 * Assignment strips and checks an optional type prefix, protects script parameters, and then tries
 * indexed elements, plain names and map entries in that order. The same assignment routine also
 * binds the parameters of user function calls, so its rules hold there too.
 */
#include "interpreter/statements.h"

#include "core/array.h"
#include "core/gc.h"
#include "core/parameter.h"
#include "core/util.h"
#include "frontend/expression_syntax.h"
#include "frontend/statement_kind.h"
#include "frontend/control_statements.h"
#include "interpreter/array_access.h"
#include "interpreter/expressions.h"
#include "interpreter/interpreter_texts.h"
#include "interpreter/maps.h"
#include "interpreter/procedures.h"
#include "vocabulary/entity_types.h"

namespace T = INTERP_TEXT;

namespace CORE {

namespace {

// Null counts as UNDEFINED, which no prefix letter accepts, so a null value fails any
// single-letter type check.
ET type_of(const Entity* e) { return e == nullptr ? ET::UNDEFINED : e->type; }

bool is_separator(char c) { return c == ' ' || c == ':'; }

// Whether a single-letter prefix accepts a value of type `t`.
bool letter_accepts(char letter, ET t) {
    switch (letter) {
        case 'A':
            return t == ET::ARY;
        case 'B':
            return t == ET::BLN;
        case 'C':
            return t == ET::CHR;
        case 'D':
            return t == ET::INT || t == ET::DBL || t == ET::LNG;
        case 'E':
            return t == ET::ENM;
        case 'I':
            return t == ET::INT;
        case 'L':
            return t == ET::INT || t == ET::LNG;
        case 'M':
            return t == ET::MAP;
        case 'S':
            return t == ET::STR;
        case 'T':
            return t == ET::ET;
        default:
            return false;
    }
}

// The first-'.' map entry target: "name.key" with both parts symbolic names.
bool split_map_target(const std::string& t, std::string& before, std::string& after) {
    if (t.size() < 3) return false;
    const std::size_t dot = t.find('.');
    // Both sides of the dot need at least one character, so .key and name. are refused. Only the
    // first dot splits: a.b.c gives a and b.c.
    if (dot == std::string::npos || dot == 0 || dot + 1 >= t.size()) return false;
    // The outputs are written before the names are checked, so they mean something only when the
    // function returns true.
    before = UTIL::trim(std::string_view(t).substr(0, dot));
    after = UTIL::trim(std::string_view(t).substr(dot + 1));
    return PARSE::is_symbolic_name(before) && PARSE::is_symbolic_name(after);
}

// Assigns V to the first entry of `map` whose key matches; false when none does.
// The search runs twice (find, then assign), as the key trace shows.
bool assign_map_entry(MAP& map, const std::string& key, Entity* value) {
    bool found = false;
    for (const MapEntry& entry : map.entries) {
        if (key_matches(entry, key)) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    for (MapEntry& entry : map.entries) {
        if (key_matches(entry, key)) {
            // Only the first matching entry is changed and no entry is ever added, so a key has to
            // exist before it can be assigned.
            entry.value = value;
            return true;
        }
    }
    return false;
}

// A control statement classified from its source text and run in `frame`.
bool run_conditional(DTS* frame, const std::string& statement) {
    Conditional conditional;
    conditional.kind = CONDITIONAL_NONE;
    conditional.text = statement;
    // The text is classified before the frame is tested; a null frame then yields false without
    // execution.
    Conditional::classify(conditional, statement);
    return frame != nullptr && Conditional::execute(*frame, conditional);
}

}  // namespace

std::size_t type_prefix_length(const std::string& target) {
    for (std::size_t length = 1; length <= 4; ++length) {
        // The shortest fit wins and at least one character must follow the separator. I:n gives 1,
        // 3D[]:parts gives 4, and I: gives 0. Whether the prefix is a known one is not checked
        // here.
        if (target.size() >= length + 2 && is_separator(target[length])) return length;
    }
    return 0;
}

bool type_prefix_accepts(const std::string& prefix, const Entity* value) {
    const ET t = type_of(value);
    switch (prefix.size()) {
        case 1:
            return letter_accepts(prefix[0], t);
        case 2:
            if (prefix == "[]") return t == ET::ARY;
            if (prefix == "3D" || prefix == "G3") return t == ET::MSH;
            if (prefix == "2D" || prefix == "G2") return t == ET::SHP;
            return false;
        case 3: {
            const ARY* array = array_value(value);
            if (array == nullptr || prefix[1] != '[' || prefix[2] != ']') return true;
            // Element types follow the single-letter rules, so L[] takes an array of INT. A is
            // excluded, so A[] refuses an array value.
            return prefix[0] != 'A' && letter_accepts(prefix[0], array->element_type);
        }
        case 4: {
            const ARY* array = array_value(value);
            if (array == nullptr || prefix[2] != '[' || prefix[3] != ']') return true;
            const std::string pair = prefix.substr(0, 2);
            if (pair == "3D" || pair == "G3") return array->element_type == ET::MSH;
            if (pair == "2D" || pair == "G2") return array->element_type == ET::SHP;
            return false;
        }
        default:
            return true;
    }
}

// Returns true once the value is stored. The order of the checks matters: the prefix must be
// removed before the name is classified, and the parameter check must come before any branch that
// writes.
bool assign_entity(DTS* frame, const std::string& target, Entity* value) {
    if (target.empty()) return false;

    // Type prefix.
    std::string name = target;
    const std::size_t prefix_length = type_prefix_length(target);
    if (prefix_length > 0) {
        // The name is what follows the separator; blanks around it are not part
        // of the name.
        name = UTIL::trim(std::string_view(target).substr(prefix_length + 1));
        const std::string prefix = target.substr(0, prefix_length);
        // A type mismatch on a script parameter is passed over here because the next check refuses
        // that target anyway; this way one assignment prints one error line.
        if (!type_prefix_accepts(prefix, value) &&
            !(PARSE::is_symbolic_name(name) && DTS::is_parameter_name(frame, name))) {
            const ET t = type_of(value);
            const std::string rhs =
                (value == nullptr || t == ET::UNDEFINED) ? std::string("?") : entity_type_short_names[type_index(t)];
            UTIL::print_error(UTIL::concat(T::invalid_typed_assignment, "\"", target, "\"", T::typed_assignment_rhs,
                                           rhs, T::typed_assignment_tail));
            return false;
        }
    }

    // Script parameters are never rebound.
    const bool symbolic = PARSE::is_symbolic_name(name);
    // Tested on the name without its prefix, so n and I:n are refused alike when n is a script
    // parameter.
    if (symbolic && DTS::is_parameter_name(frame, name)) {
        UTIL::print_error(UTIL::concat(T::immutable_parameter, name, T::discarded_suffix));
        return false;
    }

    // Indexed element.
    if (PARSE::is_array_access(name)) {
        // If the array name resolves to no variable, control falls through to the later forms
        // instead of stopping here.
        if (Variable* v = DTS::lookup_variable(frame, PARSE::array_name_of(name))) {
            if (!CORE::assign_indexed(frame, name, value)) return false;
            // A new element can change what the elements have in common, so the type is worked out
            // again from the whole list. Arrays with typesafe set keep their declared element
            // type.
            if (ARY* array = array_value(v->value); array != nullptr && array->typesafe == 0) {
                if (const std::vector<Entity*>* items = ARY::elements(*array)) {
                    array->element_type = common_element_type(frame, *items);
                }
            }
            return true;
        }
    }

    // Plain name: rebind in this frame or bind anew (shadowing outer frames).
    if (symbolic) {
        // Only the binding changes, not the entity it pointed to, so other names bound to the old
        // entity still see it. Without a type prefix, null can be bound as well.
        if (Variable* v = DTS::find_variable(frame, name)) {
            v->value = value;
        } else {
            DTS::add_variable(frame, name, value);
        }
        return true;
    }

    // Map entry through one dot.
    const std::string t = UTIL::trim(name);
    std::string before, after;
    if (split_map_target(t, before, after)) {
        if (Variable* v = DTS::lookup_variable(frame, PARSE::member_target_of(name))) {
            if (MAP* map = map_value(v->value)) {
                if (assign_map_entry(*map, after, value)) return true;
                UTIL::print_error(UTIL::concat(T::unresolved_map_element, name, T::discarded_suffix));
                return false;
            }
            // The variable exists but holds null or something other than a map; the error names
            // which.
            const std::string type_text =
                v->value == nullptr ? std::string(T::null_word) : entity_type_names[type_index(v->value->type)];
            UTIL::print_error(
                UTIL::concat(T::invalid_map_target, name, T::invalid_map_target_mid, type_text, T::discarded_tail));
            return false;
        }
    }

    // Map entry through a chain of members.
    if (t.size() >= 3) {
        // Takes chains such as a.b.c, and also a two-part target whose first part was not resolved
        // to a variable above.
        const std::vector<std::string> pieces = UTIL::split(t, '.');
        bool all_symbolic = pieces.size() >= 2;
        for (const std::string& p : pieces) {
            if (p.empty() || !PARSE::is_symbolic_name(p)) all_symbolic = false;
        }
        if (all_symbolic) {
            const std::string head = UTIL::trim(pieces.front());
            // The head may also be a function without arguments. Requiring one of the two keeps
            // text with an unknown head from being evaluated.
            if (DTS::find_variable(frame, head) != nullptr ||
                DTS::find_zero_argument_function(frame, head, true) != nullptr) {
                UTIL::print_line(T::map_chain_detected);
                const std::size_t last_dot = t.rfind('.');
                // Everything before the last dot is evaluated to find the owning map: for a.b.c
                // the owner is a.b and the key is c. If the head is a function, this evaluation
                // calls it.
                Entity* owner = evaluate_expression(frame, UTIL::trim(std::string_view(t).substr(0, last_dot)));
                if (MAP* map = map_value(owner)) {
                    return assign_map_entry(*map, UTIL::trim(std::string_view(t).substr(last_dot + 1)), value);
                }
                return false;
            }
        }
    }

    // Reached when no form took the target, such as an indexed name whose array is unknown and
    // which matches no map form either.
    UTIL::print_error(T::invalid_assign_lhs);
    return false;
}

// True means that the kind was recognised, not that the statement succeeded: a refused assignment
// or a failed conditional still returns true.
bool execute_operation(const Operation& operation, DTS* frame) {
    switch (static_cast<StatementKind>(operation.kind)) {
        case StatementKind::OBJECT_ASSIGNMENT: {
            // The right-hand side is evaluated before the target is examined, so its side effects
            // remain even if the assignment is refused.
            Entity* value = evaluate_expression(frame, operation.expression);
            assign_entity(frame, operation.target, value);
            break;
        }
        case StatementKind::GENERAL_ACTION:
            evaluate_expression(frame, operation.expression);
            break;
        case StatementKind::RETURN:
            // Needs a non-null frame. The value is only stored; ending the sequence of statements
            // is left to the caller.
            frame->result = evaluate_expression(frame, operation.expression);
            break;
        case StatementKind::FUNCTION_DEFINITION:
            CORE::define_function(frame, operation.source);
            break;
        case StatementKind::CONDITIONAL_LOGIC:
            run_conditional(frame, operation.source);
            break;
        default:
            // An unknown kind leaves before the collection below.
            return false;
    }
    // Must come after the switch: by then an assigned or returned value is held by the frame, not
    // just by a local variable.
    collect_garbage(frame);
    return true;
}

}  // namespace CORE
