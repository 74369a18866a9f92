// The pre-fix utility dispatcher: argument checks, then the transform
// grammar, the post-fix members, or the utilities computed in place.
#include <algorithm>
#include <unordered_set>

#include "builtins/members/member_dispatch.h"
#include "builtins/utilities/prefix_internal.h"
#include "builtins/utilities/prefix_utilities.h"
#include "builtins/utilities/transform_grammar.h"
#include "core/array.h"
#include "core/util.h"
#include "interpreter/diagnostics.h"
#include "vocabulary/keyword_tables.h"

namespace PREFIX {

namespace {

// Routes a pre-fix utility call from its keyword to the code that carries it out.
// CORE::invoke_prefix_utility looks up the id, ends calls with no usable arguments, packs the rest
// into a Call and passes it to act. There the id, mostly by ranges, selects the transform grammar,
// the post-fix member of the same name or a utility computed in place. Wrong arguments go through
// refuse, which reports them and then calls fail, so such calls end with null.
constexpr std::string_view zero_arguments = "ZERO-ARGUMENTS SUPPLIED TO PRE-FIX-UTILITY-OPERATION : '";
constexpr std::string_view null_arguments = "NULL-ARGUMENTS SUPPLIED TO PRE-FIX-UTILITY-OPERATION : '";
constexpr std::string_view invalid_returning_null = "' : INVALID -> RETURNING NULL";
constexpr std::string_view failed_to_invoke = "FAILED TO INVOKE PRE-FIX UTILITY-FUNCTION ";
constexpr std::string_view null_return = " -> NULL-RETURN";
constexpr std::string_view duplication_pending =
    "PRE-FIX DUPLICATION SUPPORT IS PENDING -> USE POST-FIX OVERLOADS FOR NOW";

// The signature lists are report texts for refuse; the conditions in act and its helpers decide
// what is accepted, and the two must be kept in step by hand.
const std::vector<std::string> sig_target_doubles = {"1 NONE-NULL-TARGET-ENTITY + DBLs"};
const std::vector<std::string> sig_any = {"1 <T*>"};
const std::vector<std::string> sig_repeat = {"1 NONE-NULL-TARGET-ENTITY + 0+ NUMERIC-ARGS"};
const std::vector<std::string> sig_mesh_doubles = {"1 MSH + DBLs"};
const std::vector<std::string> sig_meshes = {"2+ MSHs"};
const std::vector<std::string> sig_mesh = {"1 MSH"};
const std::vector<std::string> sig_csg = {"1 MSH + 1 CHR[] + 1 MSH[]", "1 MSH + 1 STR + 1 MSH[]", "1 MSH[] + 1 CHR[]",
                                          "1 MSH[] + 1 STR"};
const std::vector<std::string> sig_area = {"1 SHP|MSH"};
const std::vector<std::string> sig_shape = {"1 SHP"};
const std::vector<std::string> sig_hull = {"1 SHP|MSH|ARY"};
const std::vector<std::string> sig_skeleton = {"1 SHP", "1 SHP + 1 DBL", "1 SHP + 2 DBL"};
const std::vector<std::string> sig_identifier = {"1 MSH + 1 STR"};

// Accepts null, so act can test the type of the first argument without a separate check.
bool is_type(const Entity* e, ET type) { return e != nullptr && e->type == type; }

bool is_generic_array(const Entity* e) {
    const ARY* array = array_value(e);
    return array != nullptr && array->typesafe == 0;
}

std::vector<Entity*> rest(const std::vector<Entity*>& args) {
    // The size test keeps begin() + 1 from stepping past the end of an empty list.
    return args.size() < 2 ? std::vector<Entity*>{} : std::vector<Entity*>(args.begin() + 1, args.end());
}

Entity* forward_transform(const Call& c) {
    // The first argument is the target and the others are operands. The grammar gets the name as
    // written, not the id.
    return TFORM::apply_transform_grammar(c.frame, c.args[0], c.name, rest(c.args));
}

Entity* forward_first(const Call& c) { return forward_member(c, c.args[0], rest(c.args)); }

// `path` holds the generic arrays being expanded between the outermost item and this one, not all
// arrays seen so far. With A = [x, A] the inner A is already on the path and is left out, giving
// x; with B = [C, C] and C = [y], C is expanded twice, giving y, y.
void flatten_into(Entity* e, std::vector<Entity*>& out, std::unordered_set<const ARY*>& path, std::size_t depth) {
    const ARY* array = e == nullptr ? nullptr : array_value(e);
    if (array == nullptr || array->typesafe != 0) {
        out.push_back(e);
        return;
    }
    // The depth is tested before the insertion, so an array dropped for its depth is never put on
    // the path. A repeated array must return without the erase below, because the entry belongs to
    // the outer expansion still running.
    if (depth >= CORE::max_walk_depth || !path.insert(array).second) {
        return;
    }
    if (const std::vector<Entity*>* items = ARY::elements(*array)) {
        for (Entity* item : *items) flatten_into(item, out, path, depth + 1);
    }
    // Leaving the path here is what allows the same array to be expanded again as a later sibling.
    path.erase(array);
}

// DUO: scalars are values (the entity itself), texts are copied, the
// structured types go to their post-fix member.
Entity* duplicate(const Call& c) {
    if (c.args.size() == 1 && !is_null(c.args[0])) {
        Entity* e = c.args[0];
        switch (e->type) {
            case ET::ET:
            case ET::INT:
            case ET::DBL:
            case ET::LNG:
            case ET::BLN:
            case ET::CHR:
                return e;
            case ET::MSH:
            case ET::SHP:
            case ET::ENM:
            case ET::ARY:
            case ET::MAP:
                return forward_member(c, e, {});
            case ET::STR:
                // A text entity without a value, like a wrong argument count or a type not listed,
                // falls through to the unimplemented-feature report and the refusal.
                if (const STR* text = string_value(e)) return CORE::make_string_entity(c.frame, text->value);
                break;
            default:
                break;
        }
    }
    CORE::report_unimplemented_feature(c.frame, c.id, c.name, c.args, std::string(duplication_pending));
    return refuse(c, sig_any);
}

// The flattened operands of a boolean: the first item the target.
Entity* boolean_of_items(const Call& c, const std::vector<Entity*>& items) {
    // Flattening can leave nothing, for instance from nested empty arrays, or put a null first, so
    // the target is checked again here. The other items are passed on as they are, nulls included.
    if (items.empty() || is_null(items[0])) return refuse(c, sig_meshes);
    return forward_member(c, items[0], std::vector<Entity*>(items.begin() + 1, items.end()));
}

// Finds the target of the boolean. A lone generic array supplies target and operands from its
// elements; otherwise at least two arguments are needed.
Entity* boolean(const Call& c) {
    const std::size_t n = c.args.size();
    if (n == 1 && is_generic_array(c.args[0])) {
        const std::vector<Entity*>* elements = ARY::elements(*array_value(c.args[0]));
        if (elements == nullptr || elements->empty()) return refuse(c, sig_meshes);
        // An array with one element has nothing to combine, so that element is returned unchanged,
        // without a type check.
        if (elements->size() == 1) return (*elements)[0];
        return boolean_of_items(c, flatten_items(*elements));
    }
    if (n < 2 || is_null(c.args[0])) return refuse(c, sig_meshes);
    const ARY* first = array_value(c.args[0]);
    // With a target that is no array, the operands go on unflattened: (a, [b, c]) calls the member
    // on a with the single operand [b, c].
    if (first == nullptr) return forward_first(c);
    if (first->typesafe != 0) return refuse(c, sig_meshes);
    // With a generic array in front, everything is flattened together: ([a, b], c) makes a the
    // target and b and c its operands.
    return boolean_of_items(c, flatten_items(c.args));
}

// Needs at least one argument, as the first is read at once. It may still be null when others are
// not, so the branches check it or leave that to the function they call.
Entity* act(const Call& c) {
    const std::size_t n = c.args.size();
    Entity* first = c.args[0];
    const bool first_present = !is_null(first);
    const KeywordId id = c.id;
    // Only the upper end is tested, because invoke_prefix_utility has already turned away ids
    // below ID_FIRST.
    if (id <= ID_LAST_TRANSFORM) {
        return first_present ? forward_transform(c) : refuse(c, sig_target_doubles);
    }
    if (id == ID_DUO) return duplicate(c);
    if (id >= ID_FIRST_REPEAT && id <= ID_LAST_REPEAT) {
        return first_present ? forward_first(c) : refuse(c, sig_repeat);
    }
    if (id >= ID_FIRST_COLOUR && id <= ID_LAST_COLOUR) {
        return n >= 2 && first_present ? forward_transform(c) : refuse(c, sig_mesh_doubles);
    }
    if (id >= ID_UNION && id <= ID_XOR) return boolean(c);
    switch (id) {
        case ID_COMPLEMENT:
            return n == 1 && (is_type(first, ET::MSH) || is_type(first, ET::SHP)) ? forward_member(c, first, {})
                                                                                  : refuse(c, sig_mesh);
        case ID_CSG:
            // The argument count decides the form: two arguments need an array in front, three a
            // mesh or shape. The types of the remaining arguments are not tested here but left to
            // the member.
            if ((n == 2 && is_type(first, ET::ARY)) ||
                (n == 3 && (is_type(first, ET::MSH) || is_type(first, ET::SHP)))) {
                return forward_first(c);
            }
            return refuse(c, sig_csg);
        case ID_MIN:
        case ID_MAX:
        case ID_AVG:
        case ID_MID:
        case ID_SPN:
            return statistics(c);
        case ID_AREA:
            return n == 1 && first_present ? forward_member(c, first, {}) : refuse(c, sig_area);
        case ID_VOLUME:
            return n == 1 && first_present ? forward_member(c, first, {}) : refuse(c, sig_mesh);
        case ID_PERIMETER:
            return n == 1 && first_present ? forward_member(c, first, {}) : refuse(c, sig_shape);
        case ID_CONVEX_HULL:
        case ID_GOURAUD_CONVEX_HULL:
            return n == 1 && (is_type(first, ET::MSH) || is_type(first, ET::SHP) || is_type(first, ET::ARY))
                       ? forward_member(c, first, {})
                       : refuse(c, sig_hull);
        case ID_NMM:
            return concatenate(c);
        case ID_SLS:
            return n >= 1 && n <= 3 && is_type(first, ET::SHP) ? forward_first(c) : refuse(c, sig_skeleton);
        case ID_PRINT:
            return print(c);
        case ID_SIZE_OF:
            return size_of(c);
        case ID_TYPE_OF:
            return type_of(c);
        case ID_TO_STRING:
            return to_string(c);
        case ID_IDENTIFIER:
            return n >= 2 && first_present ? forward_transform(c) : refuse(c, sig_identifier);
        default:
            break;
    }
    // The range tests depend on the order of the keyword ids, so renumbering or inserting ids can
    // change which branch a keyword takes.
    if (id >= ID_TAPER && id <= ID_SHEAR) {
        return n >= 2 && first_present ? forward_first(c) : refuse(c, sig_mesh_doubles);
    }
    // The functions in this range check their own argument counts and types in mathematics.
    if (id >= ID_SINE && id <= ID_LOGARITHM) return mathematics(c);
    // The mesh operators without a pre-fix form: the failure line alone.
    return fail(c);
}

}  // namespace

bool is_null(const Entity* entity) { return entity == nullptr || entity->type == ET::UNDEFINED; }

Entity* fail(const Call& call) {
    // Uses the display name of the id, whereas the messages for zero or null arguments show the
    // name as the caller wrote it.
    UTIL::print_error(UTIL::concat(failed_to_invoke, call.display, null_return));
    return nullptr;
}

Entity* refuse(const Call& call, const std::vector<std::string>& signatures) {
    CORE::report_invalid_arguments(call.frame, call.id, call.name, call.args, signatures);
    // Returning the null from fail lets callers report and leave in one return statement.
    return fail(call);
}

Entity* forward_member(const Call& call, Entity* target, const std::vector<Entity*>& operands) {
    // The member is chosen by the call's own name, so a pre-fix form and its post-fix member must
    // share that name.
    return CORE::invoke_postfix_member(call.frame, target, call.name, operands);
}

std::vector<Entity*> flatten_items(const std::vector<Entity*>& entities) {
    std::vector<Entity*> out;
    out.reserve(entities.size());
    // One set serves all entities, but each expansion removes its own entries, so an array passed
    // twice at the top level is expanded both times.
    std::unordered_set<const ARY*> path;
    for (Entity* e : entities) flatten_into(e, out, path, 0);
    return out;
}

}  // namespace PREFIX

namespace CORE {

Entity* invoke_prefix_utility(DTS* frame, const std::string& name, const std::vector<Entity*>& arguments) {
    const KeywordId id = KW::lookup_keyword(name, prefix_utility_table);
    // The Call keeps references to `name` and `arguments`, so it is valid only during this call
    // and must not be stored.
    const PREFIX::Call call{frame, name, arguments, id, KW::keyword_display_name(id)};
    // This test has to come first: all_of is true for an empty list, so the null-arguments message
    // would appear instead.
    if (arguments.empty()) {
        UTIL::print_error(UTIL::concat(PREFIX::zero_arguments, name, PREFIX::invalid_returning_null));
        return nullptr;
    }
    // The ids from ID_PRINT to ID_TO_STRING take null as an argument in its own right, for
    // instance to print "null". For the others a call is stopped only if all arguments are null; a
    // mix of null and other entities goes on to act.
    const bool null_allowed = id >= PREFIX::ID_PRINT && id <= PREFIX::ID_TO_STRING;
    if (!null_allowed && std::all_of(arguments.begin(), arguments.end(), PREFIX::is_null)) {
        UTIL::print_error(UTIL::concat(PREFIX::null_arguments, name, PREFIX::invalid_returning_null));
        return nullptr;
    }
    // The id is checked after the arguments, so an id out of range with an empty list is reported
    // as zero arguments, not as a failed invocation.
    if (id < PREFIX::ID_FIRST || id > PREFIX::ID_LOGARITHM) return PREFIX::fail(call);
    return PREFIX::act(call);
}

}  // namespace CORE
