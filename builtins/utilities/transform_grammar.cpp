// Dispatch of the transform grammar: the word's keyword, axis and angle
// endings, the classification of the arguments, and the rules by which each
// target type (mesh, outline, array) accepts or refuses a form.
#include "builtins/utilities/transform_grammar.h"

#include <cmath>
#include <string_view>

#include "builtins/utilities/analytic_colour.h"
#include "builtins/utilities/transform_operations.h"
#include "builtins/utilities/transform_texts.h"
#include "core/array.h"
#include "core/util.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"
#include "interpreter/profiling.h"
#include "vocabulary/keyword_tables.h"
#include "vocabulary/specifiers.h"

namespace TFORM {

// A plain function pointer, so the measure-word colouriser can be exchanged at run time; whatever
// replaces it must have the same signature and return the mesh it was given.
AnalyticColouriser analytic_colouriser = MISC::apply_analytic_colourisation;

// Each letter becomes its distance from 'X', so X, Y and Z give 0, 1 and 2, and the suffix YX
// gives {1, 0}. The order is kept because it tells which argument belongs to which axis. A code
// outside the name table gives an empty list.
std::vector<int> axis_letters(std::int32_t axis_code) {
    std::vector<int> letters;
    if (axis_code < 0 || static_cast<std::size_t>(axis_code) >= axis_specifier_names.size()) {
        return letters;
    }
    for (char c : axis_specifier_names[static_cast<std::size_t>(axis_code)]) {
        letters.push_back(c - 'X');
    }
    return letters;
}

namespace {

namespace TX = TEXT;

// With 0 for no suffix, these three ranges split the codes 0..15 by letter count, which lets the
// form checks compare the number of letters with the number of arguments.
bool single_axis(std::int32_t a) { return a >= 1 && a <= 3; }
bool two_letter(std::int32_t a) { return a >= 4 && a <= 9; }
bool three_letter(std::int32_t a) { return a >= 10 && a <= 15; }
// Axis codes of a plane outline: none, X, Y, XY (4), YX (6).
bool plane_axis(std::int32_t a) { return a == 0 || a == 1 || a == 2 || a == 4 || a == 6; }

// The value pointer is tested along with the type, so number_of can read whatever passes here.
// Booleans and characters do not count as numbers.
bool is_number(const Entity* e) {
    return e != nullptr && e->value != nullptr && (e->type == ET::INT || e->type == ET::DBL || e->type == ET::LNG);
}

// Integers are widened to double, so an LNG beyond 2^53 may be rounded. The final 0.0 is a
// fallback; dispatch calls this after is_number has passed.
double number_of(const Entity& e) {
    if (const INT* i = int_value(&e)) return static_cast<double>(i->value);
    if (const LNG* l = long_value(&e)) return static_cast<double>(l->value);
    if (const DBL* d = double_value(&e)) return d->value;
    return 0.0;
}

bool one_string(const Call& c) {
    return c.n == 1 && c.args[0] != nullptr && c.args[0]->type == ET::STR && c.args[0]->value != nullptr;
}

// The four refusal helpers just report and return nothing. Callers join them to their result with
// the comma operator, as in "return invalid(...), false".
void invalid(const Call& c, std::string_view signature) {
    CORE::report_invalid_arguments(c.frame, c.id, c.word, c.args, {std::string(signature)});
}
void cardinality(const Call& c, std::string_view counts) {
    CORE::report_cardinality_issue(c.frame, c.id, static_cast<int>(c.n), std::string(counts));
}
void bad_axis(const Call& c, ET type) {
    CORE::report_invalid_axis_specifier(c.frame, c.id, c.word, c.args, c.axis, type);
}
void bad_angle(const Call& c, ET type) {
    CORE::report_invalid_angle_specifier(c.frame, c.id, c.word, c.args, c.angle, type);
}

// ---- mesh targets ----

bool translate_scale_mesh_form(const Call& c) {
    // Three values may go without a suffix because they fill x, y and z in turn. Two values need a
    // two-letter suffix to say which axes they mean. The caller has already limited n to 1..3.
    if (c.n == 3) return c.axis == 0 || three_letter(c.axis);
    if (c.n == 2) return two_letter(c.axis);
    if (c.id == OP_S) return true;  // one factor: any axis code
    return single_axis(c.axis);
}

// A rotation needs one suffix letter per argument, so three angles without a suffix are refused,
// unlike three translation values. Four arguments take no suffix at all. The default branch means
// n == 4 because mesh_accepts deals with 0 and with more than 4 first.
bool rotate_mesh_form(const Call& c) {
    switch (c.n) {
        case 1:
            return single_axis(c.axis);
        case 2:
            return two_letter(c.axis);
        case 3:
            return three_letter(c.axis);
        default:
            return c.axis == 0;  // n == 4
    }
}

// Whether the mesh accepts the call; reports the refusal otherwise.
bool mesh_accepts(const Call& c) {
    // The tests run from argument types to count to axis, and the first one that fails decides
    // which report the user sees.
    const ET type = ET::MSH;
    switch (c.id) {
        case OP_T:
        case OP_S:
            if (!c.all_numeric) return invalid(c, TX::sig_translate_mesh), false;
            if (c.n < 1 || c.n > 3) {
                cardinality(c, TX::count_translate_mesh);
                return invalid(c, TX::sig_translate_mesh), false;
            }
            if (!translate_scale_mesh_form(c)) return bad_axis(c, type), false;
            return true;
        case OP_R:
            if (c.n == 0) {
                // A rotation without arguments takes its angle from the word itself. Meshes take
                // the codes 6..20 and outlines 1..5, so code 0, a word with no angle ending, is
                // reported as a bad angle.
                if (c.angle >= 6 && c.angle <= 20) return true;
                return bad_angle(c, type), false;
            }
            if (!c.all_numeric) return invalid(c, TX::sig_rotate_mesh_any), false;
            if (c.n > 4) {
                cardinality(c, TX::count_rotate_mesh);
                return invalid(c, TX::sig_rotate_mesh), false;
            }
            if (!rotate_mesh_form(c)) return bad_axis(c, type), false;
            return true;
        case OP_I:
        case OP_C:
        case OP_Z:
        case OP_NZ:
            if (c.n == 0) return true;
            cardinality(c, TX::count_none);
            return invalid(c, TX::sig_none), false;
        case OP_W:
        case OP_H:
        case OP_D:
            if (c.all_numeric && c.n == 1) return true;
            return invalid(c, TX::sig_one_double), false;
        case OP_MM:
            if (c.all_numeric && (c.n == 16 || c.n == 9)) return true;
            return invalid(c, TX::sig_matrix_mesh), false;
        case OP_Q:
            if (c.all_numeric && c.n == 4) return true;
            return invalid(c, TX::sig_quaternion), false;
        case OP_RGB:
        case OP_RGBA:
        case OP_HSB:
        case OP_HSBA:
            // A call without arguments still has all_numeric set, since no argument cleared it, so
            // it is the count that refuses it here.
            if (c.all_numeric && (c.n == 1 || c.n == 3 || c.n == 4)) return true;
            if (one_string(c)) return true;
            // The count is reported just for numeric calls, such as two numbers; for other
            // arguments the signature alone explains the refusal.
            if (c.all_numeric) cardinality(c, TX::count_colour);
            return invalid(c, TX::sig_colour), false;
        case OP_A:
            if ((c.all_numeric && c.n == 1) || one_string(c)) return true;
            return invalid(c, TX::sig_one_double), false;
        case OP_ID:
            if (one_string(c)) return true;
            return invalid(c, TX::sig_identifier), false;
        // Nothing is reported here, but the false result still leads to the failure line in
        // dispatch.
        default:
            return false;
    }
}

// Runs the operation after the rules have passed, so a refused call never touches the mesh. OP_ID
// (244) is also above OP_RGB (205), so it must be split off before the range test that separates
// colour words (205..209) from geometry words (168..179).
bool apply_to_mesh(const Call& c, MSH& mesh) {
    if (!mesh_accepts(c)) return false;
    if (c.id == OP_ID) {
        mesh_identifier(c, mesh);
    } else if (c.id >= OP_RGB) {
        mesh_colour(c, mesh);
    } else {
        mesh_geometry(c, mesh);
    }
    return true;
}

// ---- shape targets ----

bool shape_accepts(const Call& c) {
    const ET type = ET::SHP;
    switch (c.id) {
        case OP_T:
        case OP_S:
            if (!c.all_numeric) return invalid(c, TX::sig_translate_shape), false;
            if (c.n < 1 || c.n > 2) {
                cardinality(c, TX::count_translate_shape);
                return invalid(c, TX::sig_translate_shape), false;
            }
            // Two values fill x and y without a suffix, or follow the order of XY (4) or YX (6).
            // Suffixes with a Z have no meaning on a plane outline.
            if (c.n == 2 && (c.axis == 0 || c.axis == 4 || c.axis == 6)) return true;
            if (c.n == 1 && (c.axis == 1 || c.axis == 2)) return true;
            // A single scale factor may also stand without a suffix or with XY or YX; a single
            // translation must name its one axis.
            if (c.n == 1 && c.id == OP_S && plane_axis(c.axis)) return true;
            return bad_axis(c, type), false;
        case OP_R:
            if (c.n == 0) {
                if (c.angle >= 1 && c.angle <= 5) return true;
                return bad_angle(c, type), false;
            }
            if (!c.all_numeric) return invalid(c, TX::sig_rotate_shape_any), false;
            // Zero arguments were settled above, so this leaves 1 and 3, the two counts an outline
            // rotation takes.
            if (c.n == 2 || c.n > 3) {
                cardinality(c, TX::count_rotate_shape);
                return invalid(c, TX::sig_rotate_shape), false;
            }
            if (c.axis != 0) return bad_axis(c, type), false;
            return true;
        case OP_I:
        case OP_C:
        case OP_Z:
        case OP_NZ:
            if (c.n > 0) {
                cardinality(c, TX::count_none);
                return invalid(c, TX::sig_none), false;
            }
            // These words may be limited to some axes by their suffix, which is why the axis is
            // tested although there are no arguments.
            if (!plane_axis(c.axis)) return bad_axis(c, type), false;
            return true;
        case OP_W:
        case OP_H:
            if (c.all_numeric && c.n == 1) return true;
            return invalid(c, TX::sig_one_double), false;
        case OP_MM:
            if (c.all_numeric && (c.n == 9 || c.n == 4)) return true;
            return invalid(c, TX::sig_matrix_shape), false;
        case OP_RGB:
        case OP_RGBA:
        case OP_HSB:
        case OP_HSBA:
            // No text form is accepted here, unlike the mesh rule.
            if (c.all_numeric && (c.n == 1 || c.n == 3 || c.n == 4)) return true;
            if (c.all_numeric) cardinality(c, TX::count_colour);
            return invalid(c, TX::sig_colour), false;
        case OP_A:
            if (c.all_numeric && c.n == 1) return true;
            return invalid(c, TX::sig_one_double), false;
        default:  // D, Q, ID: never on an outline
            return false;
    }
}

// Needs no branch for OP_ID, because shape_accepts has already refused it in its default case.
bool apply_to_shape(const Call& c, SHP& shape) {
    if (!shape_accepts(c)) return false;
    if (c.id >= OP_RGB) {
        shape_colour(c, shape);
    } else {
        shape_geometry(c, shape);
    }
    return true;
}

// ---- array targets ----

enum class ArrayForm { None, EachElement, Group };

// Chooses between re-entering the grammar for the elements and one operation over the whole list.
// The EachElement tests can be loose, as each element is checked again by its own type's rules. An
// UNDEFINED element type counts as a mixed array; element types other than mesh and outline are
// refused.
ArrayForm array_form(const Call& c, ET element_type) {
    const bool mixed = element_type == ET::UNDEFINED;
    const bool meshes = element_type == ET::MSH;
    const bool shapes = element_type == ET::SHP;
    if (!mixed && !meshes && !shapes) return ArrayForm::None;
    const bool numeric = c.all_numeric;
    auto each = [](bool ok) { return ok ? ArrayForm::EachElement : ArrayForm::None; };
    auto group = [](bool ok) { return ok ? ArrayForm::Group : ArrayForm::None; };
    switch (c.id) {
        case OP_T:
        case OP_S:
            return each(numeric && c.n >= 1);
        case OP_R:
            return each(c.n == 0 || numeric);
        case OP_I:
            return each(c.n == 0);
        case OP_C:
        case OP_Z:
        case OP_NZ:
            // A mixed array has no group form: apply_to_array picks the group function from the
            // element type, and a mixed list fits neither.
            return mixed ? ArrayForm::None : group(c.n == 0);
        case OP_W:
        case OP_H:
            return mixed ? ArrayForm::None : group(numeric && c.n == 1);
        case OP_D:
            return meshes ? group(numeric && c.n == 1) : ArrayForm::None;
        case OP_MM:
            if (!numeric) return ArrayForm::None;
            // A mixed array takes the counts of both kinds together. With 4 values, for example,
            // the outlines accept the call and the meshes refuse it for themselves.
            if (mixed) return each(c.n == 4 || c.n == 9 || c.n == 16);
            if (meshes) return each(c.n == 9 || c.n == 16);
            return each(c.n == 4 || c.n == 9);
        case OP_Q:
            return shapes ? ArrayForm::None : each(numeric && c.n == 4);
        case OP_RGB:
        case OP_RGBA:
        case OP_HSB:
        case OP_HSBA:
        case OP_A: {
            // The condition reads as (c.id == OP_A && shapes) ? c.n == 1 : c.n >= 1, so alpha on
            // outlines is strict and the other cases leave the exact count to the elements.
            const bool numbers = numeric && (c.id == OP_A && shapes ? c.n == 1 : c.n >= 1);
            return each(numbers || (!shapes && one_string(c)));
        }
        default:
            return ArrayForm::None;  // ID and unknown words
    }
}

bool apply_to_array(const Call& c, ARY& array) {
    const std::vector<Entity*>* items = ARY::elements(array);
    // A typesafe array has no entity list, so elements() gives null and the call is refused.
    if (array.count < 1 || items == nullptr || items->empty()) return false;
    switch (array_form(c, array.element_type)) {
        case ArrayForm::None:
            return false;
        case ArrayForm::EachElement: {
            // Copied: an element's operation never changes the list, but the
            // copy keeps the loop independent of the store.
            const std::vector<Entity*> elements = *items;
            for (Entity* element : elements) {
                if (element != nullptr) apply_transform_grammar(c.frame, element, c.word, c.args);
            }
            // Counts as handled even when some elements refused the call, since those have printed
            // their own failure line.
            return true;
        }
        case ArrayForm::Group:
            if (array.element_type == ET::MSH) {
                mesh_group(c, *items);
            } else {
                // Group is returned for mesh and outline arrays alone, so the elements here are
                // outlines.
                shape_group(c, *items);
            }
            return true;
    }
    return false;
}

// One pass of the dispatch over arguments that hold no array.
void dispatch(DTS* frame, Entity* target, const std::string& word, const std::vector<Entity*>& args) {
    // word and args are held by reference, so the call record must not outlive this function.
    Call c{frame, word, args, KEYWORD_NONE, 0, 0, {}, true, 0};
    c.id = KW::lookup_keyword(word, transform_grammar_table);
    c.axis = KW::parse_axis_suffix(c.id, word);
    c.angle = KW::angle_specifier_code(word);
    c.n = args.size();
    // values stays parallel to args: an argument that is not a number keeps 0.0 in its slot
    // instead of shifting the later ones.
    c.values.assign(c.n, 0.0);
    bool finite = true;
    for (std::size_t k = 0; k < c.n; ++k) {
        if (is_number(args[k])) {
            c.values[k] = number_of(*args[k]);
            finite = finite && std::isfinite(c.values[k]);
        } else {
            c.all_numeric = false;
        }
    }
    bool handled = false;
    // A non-finite argument (an overflowed or NaN value) would spread over
    // every vertex: the call is refused and the target stays as it is.
    if (finite && c.id != KEYWORD_NONE && target->value != nullptr) {
        if (target->type == ET::MSH) {
            handled = apply_to_mesh(c, *static_cast<MSH*>(target->value));
        } else if (target->type == ET::SHP) {
            handled = apply_to_shape(c, *static_cast<SHP*>(target->value));
        } else if (target->type == ET::ARY) {
            handled = apply_to_array(c, *static_cast<ARY*>(target->value));
        }
    }
    if (!handled) {
        UTIL::print_error(UTIL::concat(TX::failed_prefix, KW::keyword_display_name(c.id), TX::failed_suffix));
    }
}

// Looks at the top level of the list and does not descend into the arrays it finds.
bool holds_array(const std::vector<Entity*>& args) {
    for (const Entity* e : args) {
        if (e != nullptr && e->type == ET::ARY) return true;
    }
    return false;
}

}  // namespace

// Entry point, also called again by apply_to_array for single elements. Array arguments are spread
// before dispatch, so the rule checks meet plain values. A null target returns at once, without a
// message.
Entity* apply_transform_grammar(DTS* frame, Entity* target, const std::string& word,
                                const std::vector<Entity*>& arguments) {
    if (target == nullptr) {
        return target;
    }
    // The flag is read once, so enter and leave stay paired even if profiling is switched during
    // the call.
    const bool profiled = profiling_enabled != 0;
    if (profiled) PROFILE::enter(ProfileCategory::TFORM);
    if (holds_array(arguments)) {
        // m.T([1,2,3]) is m.T(1,2,3): the spread list holds no arrays, so one
        // more pass settles it (timed once: the bracket is already open).
        const std::vector<Entity*> spread = CORE::spread_array_arguments(frame, arguments);
        // If arrays are still left after the spread, the call is refused here. No call record
        // exists yet, so the keyword is looked up again for the message.
        if (holds_array(spread)) {
            UTIL::print_error(UTIL::concat(TX::failed_prefix,
                                           KW::keyword_display_name(KW::lookup_keyword(word, transform_grammar_table)),
                                           TX::failed_suffix));
        } else {
            dispatch(frame, target, word, spread);
        }
    } else {
        dispatch(frame, target, word, arguments);
    }
    if (profiled) PROFILE::leave(ProfileCategory::TFORM);
    return target;
}

}  // namespace TFORM
