/*
 * Evaluates a binary operator on two entities. apply_binary_operator chooses the rule by operand
 * types: meshes and shapes first, then numbers, text, and a number with a boolean. The `handled`
 * flag of the helpers tells a final null, already reported, from a pair they have no rule for.
 * Mesh and shape results are moved into the frame's store, and the new entity only points there.
 * Successive mesh operators can instead run as a chain: is_mesh_chain_step must agree first,
 * apply_mesh_chain_step returns entities whose mesh is still empty, and finish_mesh_chain fills in
 * the last one.
 */
#include "interpreter/operators.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/array.h"
#include "core/entity_cache.h"
#include "core/util.h"
#include "csg/ibsp.h"
#include "interpreter/entry_points.h"
#include "interpreter/procedure_texts.h"
#include "core/kernel_settings.h"
#include "vocabulary/entity_types.h"

namespace CORE {

namespace {

namespace T = PROCEDURE_TEXT;

using UTIL::print_line;

// BLN is left out on purpose of the dispatch: a boolean operand has its own rules in
// apply_boolean_number.
bool is_number(ET t) { return t == ET::INT || t == ET::LNG || t == ET::DBL; }

// Wrap-around integer arithmetic: computed in the unsigned type of the same
// width and converted back, so overflow is defined.
template <typename S, typename U>
S wrap_add(S a, S b) {
    // For INT, 2147483647 + 1 gives -2147483648.
    return static_cast<S>(static_cast<U>(a) + static_cast<U>(b));
}
template <typename S, typename U>
S wrap_sub(S a, S b) {
    return static_cast<S>(static_cast<U>(a) - static_cast<U>(b));
}
template <typename S, typename U>
S wrap_mul(S a, S b) {
    return static_cast<S>(static_cast<U>(a) * static_cast<U>(b));
}
// Quotient and remainder truncated toward zero; b is not 0. Division by -1 is
// the wrapped negation (the most negative value stays itself), remainder 0.
template <typename S, typename U>
S wrap_div(S a, S b) {
    // The quotient -2147483648 / -1 does not fit an INT and would be undefined, so it is computed
    // as 0 - a. Otherwise -7 / 2 gives -3.
    return b == -1 ? wrap_sub<S, U>(0, a) : static_cast<S>(a / b);
}
template <typename S>
S wrap_rem(S a, S b) {
    // The remainder takes the sign of a: -7 % 2 gives -1. The case of -1 is split off because the
    // lowest value % -1 is undefined as well.
    return b == -1 ? 0 : static_cast<S>(a % b);
}

// The entity must be INT, LNG or DBL; every other type would be read as a DBL.
double as_double(const Entity* e) {
    switch (e->type) {
        case ET::INT:
            return static_cast<double>(int_value(e)->value);
        case ET::LNG:
            return static_cast<double>(long_value(e)->value);
        default:
            return double_value(e)->value;
    }
}

// Only for INT and LNG; callers have to deal with DBL first.
std::int64_t as_long(const Entity* e) {
    return e->type == ET::INT ? static_cast<std::int64_t>(int_value(e)->value) : long_value(e)->value;
}

// The text of a number for the divide-by-zero line: integers in decimal, DBL
// values in fixed notation with six decimals.
std::string number_text(const Entity* e) {
    // The buffer holds even the largest DBL, which has 309 digits before the point.
    if (e->type == ET::DBL) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%.6f", double_value(e)->value);
        return buffer;
    }
    return std::to_string(as_long(e));
}

// Returns null so that a caller can report and leave in one statement.
Entity* unsupported(Entity* left, char op, Entity* right) {
    UTIL::print_error(UTIL::concat(T::unsupported_arithmetic, entity_debug_text(*left), T::arrow, std::string(1, op),
                                   T::arrow, entity_debug_text(*right)));
    return nullptr;
}

// A power for an integer result: truncated toward zero, null when it does not
// fit the type (or is infinite or NaN).
bool integer_power(double base, double exponent, double low, double high, double& out) {
    // The upper bound is exclusive because 2^63 is exact as a double while 2^63 - 1 is not. 2 ^ -1
    // is 0.5 and truncates to 0; 0 ^ -1 is infinite and fails.
    const double p = std::trunc(std::pow(base, exponent));
    if (!std::isfinite(p) || !(p >= low) || !(p < high)) return false;
    out = p;
    return true;
}

// Numbers (both operands INT, LNG or DBL); `handled` is cleared when the
// result type has no row for the operator.
Entity* apply_numbers(DTS* frame, Entity* left, char op, Entity* right, bool& handled) {
    // Stays set when a division by zero or a power fails, so the caller takes the null as final
    // and prints no second message.
    handled = true;
    // The wider type wins: DBL over LNG, LNG over INT. So 7 / 2 is 3 for two INTs but 3.5 when
    // either is a DBL.
    const bool real = left->type == ET::DBL || right->type == ET::DBL;
    const bool wide = left->type == ET::LNG || right->type == ET::LNG;
    if (real) {
        const double a = as_double(left);
        const double b = as_double(right);
        switch (op) {
            case '+':
                return make_double_entity(frame, a + b);
            case '-':
                return make_double_entity(frame, a - b);
            case '*':
                return make_double_entity(frame, a * b);
            case '/':
                // Also true for -0.0. Without this test the division would quietly give an
                // infinity or NaN.
                if (b == 0.0) {
                    report_divide_by_zero(frame, number_text(left), "/", number_text(right));
                    return nullptr;
                }
                return make_double_entity(frame, a / b);
            case '^':
                return make_double_entity(frame, std::pow(a, b));
            // '%', '&' and '|' have no rule once a DBL takes part and end in the unsupported
            // message.
            default:
                handled = false;
                return nullptr;
        }
    }
    if (op == '/' || op == '%') {
        // Must come before the switch, since integer division or remainder by 0 is undefined. One
        // test through as_long serves both integer widths.
        if (as_long(right) == 0) {
            report_divide_by_zero(frame, number_text(left), std::string(1, op), number_text(right));
            return nullptr;
        }
    }
    if (wide) {
        using S = std::int64_t;
        using U = std::uint64_t;
        const S a = as_long(left);
        const S b = as_long(right);
        switch (op) {
            case '+':
                return make_long_entity(frame, wrap_add<S, U>(a, b));
            case '-':
                return make_long_entity(frame, wrap_sub<S, U>(a, b));
            case '*':
                return make_long_entity(frame, wrap_mul<S, U>(a, b));
            case '/':
                return make_long_entity(frame, wrap_div<S, U>(a, b));
            case '%':
                return make_long_entity(frame, wrap_rem<S>(a, b));
            case '&':
                return make_long_entity(frame, a & b);
            case '|':
                return make_long_entity(frame, a | b);
            // The power is computed in doubles, so a LNG result beyond 2^53 may be rounded.
            case '^': {
                double p = 0.0;
                if (!integer_power(static_cast<double>(a), static_cast<double>(b), -9223372036854775808.0,
                                   9223372036854775808.0, p)) {
                    return unsupported(left, op, right);
                }
                return make_long_entity(frame, static_cast<S>(p));
            }
            default:
                handled = false;
                return nullptr;
        }
    }
    using S = std::int32_t;
    using U = std::uint32_t;
    // Both operands are INT here, as the branches above have returned for DBL and LNG.
    const S a = int_value(left)->value;
    const S b = int_value(right)->value;
    switch (op) {
        case '+':
            return make_int_entity(frame, wrap_add<S, U>(a, b));
        case '-':
            return make_int_entity(frame, wrap_sub<S, U>(a, b));
        case '*':
            return make_int_entity(frame, wrap_mul<S, U>(a, b));
        case '/':
            return make_int_entity(frame, wrap_div<S, U>(a, b));
        case '%':
            return make_int_entity(frame, wrap_rem<S>(a, b));
        case '&':
            return make_int_entity(frame, a & b);
        case '|':
            return make_int_entity(frame, a | b);
        // (-2) ^ 31 gives -2147483648 and still fits, while 2 ^ 31 is one too large and is
        // reported as unsupported.
        case '^': {
            double p = 0.0;
            if (!integer_power(static_cast<double>(a), static_cast<double>(b), -2147483648.0, 2147483648.0, p)) {
                return unsupported(left, op, right);
            }
            return make_int_entity(frame, static_cast<S>(p));
        }
        default:
            handled = false;
            return nullptr;
    }
}

// A text on the left of '+'; null with `handled` cleared for other pairs.
Entity* apply_text(DTS* frame, Entity* left, char op, Entity* right, bool& handled) {
    // The caller guarantees a STR on the left. A text on the right of a number does not get here
    // and is unsupported.
    handled = false;
    if (op != '+') return nullptr;
    const std::string& text = string_value(left)->value;
    switch (right->type) {
        case ET::STR:
            handled = true;
            return make_string_entity(frame, UTIL::concat(text, string_value(right)->value));
        case ET::CHR:
            handled = true;
            return make_string_entity(frame, text + char_value(right)->value);
        case ET::INT:
        case ET::DBL:
        case ET::LNG:
        case ET::BLN:
            handled = true;
            return make_string_entity(frame, UTIL::concat(text, entity_to_text(*right)));
        case ET::MSH:
        case ET::SHP:
        case ET::ARY:
        case ET::MAP:
            handled = true;
            // These types are shown by their debug text, which contains a memory address, so the
            // resulting string can differ from run to run.
            return make_string_entity(frame, UTIL::concat(text, entity_debug_text(*right)));
        default:
            return nullptr;
    }
}

// A number and a boolean (either side) for '+', '-' and '*'; the result has
// the number's type.
Entity* apply_boolean_number(DTS* frame, Entity* left, char op, Entity* right, bool& handled) {
    handled = false;
    if (op != '+' && op != '-' && op != '*') return nullptr;
    const bool boolean_left = left->type == ET::BLN;
    Entity* number = boolean_left ? right : left;
    // The operand that is not the number is the boolean; any value other than 0 counts as true.
    const bool truth = bool_value(boolean_left ? left : right)->value != 0;
    handled = true;
    // Treats the boolean as 1 or 0 in the number's own type and keeps the operand order for '-': 5
    // - true is 4, true - 5 is -4. For '*' it picks n or zero, so nothing can overflow.
    const auto combine = [&](auto n, auto one, auto zero, auto add, auto sub) {
        const auto bit = truth ? one : zero;
        if (op == '+') return add(n, bit);
        if (op == '-') return boolean_left ? sub(bit, n) : sub(n, bit);
        return truth ? n : zero;
    };
    switch (number->type) {
        case ET::INT: {
            using S = std::int32_t;
            using U = std::uint32_t;
            // The wrapping functions are passed in so that 2147483647 + true wraps to -2147483648
            // as with two INTs.
            return make_int_entity(frame,
                                   combine(int_value(number)->value, S{1}, S{0}, wrap_add<S, U>, wrap_sub<S, U>));
        }
        case ET::LNG: {
            using S = std::int64_t;
            using U = std::uint64_t;
            return make_long_entity(frame,
                                    combine(long_value(number)->value, S{1}, S{0}, wrap_add<S, U>, wrap_sub<S, U>));
        }
        // Only DBL is left here. It really multiplies instead of choosing, so an infinity times
        // false gives NaN, not 0.
        default: {
            const double n = double_value(number)->value;
            const double bit = truth ? 1.0 : 0.0;
            if (op == '+') return make_double_entity(frame, n + bit);
            if (op == '-') return make_double_entity(frame, boolean_left ? bit - n : n - bit);
            return make_double_entity(frame, n * bit);
        }
    }
}

// Gives null for a non-array, which lets apply_binary_operator look at the right operand before
// knowing its type.
ARY* array_of(const Entity* e) { return e->type == ET::ARY ? array_value(e) : nullptr; }

// Returns a reference to the array's own vector, or to one shared empty vector when there is none,
// so callers can loop without a null test. It is valid only as long as the array keeps its
// elements.
const std::vector<Entity*>& elements_of(const ARY* array) {
    static const std::vector<Entity*> none;
    const std::vector<Entity*>* elements = array == nullptr ? nullptr : ARY::elements(*array);
    return elements == nullptr ? none : *elements;
}

// Takes over the mesh and returns its address in the store, or null when the frame has no store.
// Entities keep that address, so the code relies on stored meshes staying in place when more are
// added.
MSH* store_mesh(DTS* frame, MSH&& mesh) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) return nullptr;
    store->meshes.push_back(std::move(mesh));
    return &store->meshes.back();
}

// Same contract as store_mesh, for shapes.
SHP* store_shape(DTS* frame, SHP&& shape) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) return nullptr;
    store->shapes.push_back(std::move(shape));
    return &store->shapes.back();
}

// Lets the mesh operators reject others, such as '*' or '/', before any geometry is computed.
bool is_csg_character(char op) {
    return op == '!' || op == '-' || op == '%' || op == '&' || op == '^' || op == '+' || op == '|';
}

}  // namespace

// The address shown is that of the entity itself, not of the mesh, array or other value it refers
// to.
std::string entity_debug_text(const Entity& entity) {
    char address[64];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&entity));
    return UTIL::concat("E(", std::to_string(entity.serial), ",", entity_type_names[type_index(entity.type)], ")@(",
                        address, ") = ", entity_to_text(entity));
}

// Only prints; returning null is left to the caller. The operands come as text, so integer and DBL
// callers can share it.
void report_divide_by_zero(DTS*, const std::string& left, const std::string& op, const std::string& right) {
    UTIL::print_error(UTIL::concat(T::divide_by_zero, left, " ", op, " ", right, T::returning_null_tail));
}

MSH* apply_csg_operator(DTS* frame, const MSH& a, char op, const MSH& b) {
    if (!is_csg_character(op)) {
        UTIL::print_error(UTIL::concat(T::unrecognised_csg, std::string(1, op), "'"));
        return nullptr;
    }
    // The union goes through the ENTRY call in every mesh mode, hence its place before the mode
    // test. A failed call leaves nothing in the store.
    if (op == '+' || op == '|') {
        MSH merged;
        if (!ENTRY::union_or_merge(merged, a, b)) return nullptr;
        return store_mesh(frame, std::move(merged));
    }
    // In this mode the remaining operators do not use b and give a duplicate of a.
    // is_mesh_chain_step refuses the mode, so such operators do not enter a chain.
    if (kernel_settings.mesh_mode == MESH_MODE_UNION) return store_mesh(frame, MSH::duplicate(a));
    MSH result;
    if (op == '!' || op == '-') {
        IBSP::DIFFERENCE(result, a, b, 0);
    } else if (op == '%') {
        IBSP::EXCLUSIVE_DISJUNCT(result, a, b, 0);
    } else {
        // Only '&' and '^' are left here, because unknown characters were turned away at the top.
        IBSP::INTERSECT(result, a, b, 0);
    }
    return store_mesh(frame, std::move(result));
}

// Has to be true before apply_mesh_chain_step is called: that function reads both values without a
// null test and needs a frame with a store.
bool is_mesh_chain_step(DTS* frame, const Entity* left, char op, const Entity* right) {
    if (left == nullptr || right == nullptr || left->type != ET::MSH || right->type != ET::MSH) return false;
    if (left->value == nullptr || right->value == nullptr || store_of(frame) == nullptr) return false;
    if (kernel_settings.mesh_mode == MESH_MODE_UNION) return false;
    switch (op) {
        case '+':
        case '|':
            // Outside the UNION mode the union seam gives the engine's union.
            return ENTRY::calls.union_or_merge != nullptr;
        case '!':
        case '-':
        case '&':
        case '^':
            return true;
        // This includes '%', which has no chain operation and is computed by apply_csg_operator
        // instead.
        default:
            return false;
    }
}

// In a - b - c the first step starts from a, subtracts b and returns a new entity. The second step
// gets that entity as left, sees that it is chain.entity, and subtracts c from the running state
// without building the mesh in between.
Entity* apply_mesh_chain_step(DTS* frame, MeshChain& chain, Entity* left, char op, Entity* right) {
    // A different left operand means a new expression. The old chain is finished first, so that
    // its entity has its mesh before this step reads its operands.
    if (chain.active && left != chain.entity) finish_mesh_chain(chain);
    if (!chain.active) {
        CSG::start_chain(chain.chain, *static_cast<const MSH*>(left->value));
        chain.active = true;
    }
    // Stays Intersect for '&' and '^', the only other operators that is_mesh_chain_step lets
    // through.
    CSG::ChainOperation step = CSG::ChainOperation::Intersect;
    if (op == '+' || op == '|') {
        step = CSG::ChainOperation::Union;
    } else if (op == '!' || op == '-') {
        step = CSG::ChainOperation::Difference;
    }
    CSG::chain_step(chain.chain, step, *static_cast<const MSH*>(right->value));
    // The entity gets an empty mesh as a placeholder. Only the latest entity is filled at the end;
    // those of earlier steps in the chain keep their empty mesh.
    chain.entity = make_entity(frame, ET::MSH, store_mesh(frame, MSH{}));
    return chain.entity;
}

// Must run before the mesh of chain.entity is read. It writes into the mesh already stored, so
// entity and pointer stay the same, and a second call does nothing.
void finish_mesh_chain(MeshChain& chain) {
    if (!chain.active) return;
    chain.active = false;
    *static_cast<MSH*>(chain.entity->value) = CSG::chain_result(chain.chain);
}

// Null entries and entries without a mesh become empty meshes, so the list has the length and
// order of the elements.
std::vector<MSH> collect_mesh_array(DTS*, const std::vector<Entity*>& elements) {
    std::vector<MSH> meshes;
    meshes.reserve(elements.size());
    for (const Entity* e : elements) {
        if (e != nullptr && e->type == ET::MSH && e->value != nullptr) {
            meshes.push_back(MSH::copy(*static_cast<const MSH*>(e->value)));
        } else {
            meshes.emplace_back();
        }
    }
    return meshes;
}

// Hands the whole list to one ENTRY call instead of looping over apply_csg_operator. The result is
// stored only if that call succeeds.
MSH* apply_csg_operator_batch(DTS* frame, const MSH& a, char op, const std::vector<MSH>& list) {
    if (!is_csg_character(op)) {
        UTIL::print_error(UTIL::concat(T::unrecognised_csg, std::string(1, op), "'"));
        return nullptr;
    }
    MSH result;
    if (!ENTRY::apply_csg_batch(op, result, a, list)) return nullptr;
    return store_mesh(frame, std::move(result));
}

SHP* apply_cag_operator(DTS* frame, const SHP& a, char op, const SHP& b) {
    if (op == '+' || op == '|') {
        SHP result;
        // The joined shape is built locally and reaches the store only on success.
        if (!ENTRY::join_paths(result, a, b)) return nullptr;
        return store_shape(frame, std::move(result));
    }
    if (op == '!' || op == '-' || op == '%' || op == '&' || op == '^') return store_shape(frame, SHP::clone(a));
    UTIL::print_error(UTIL::concat(T::unrecognised_cag, std::string(1, op), "'"));
    return nullptr;
}

// Keeps length and order as collect_mesh_array does, with an empty shape for each entry that holds
// none.
std::vector<SHP> collect_shape_array(DTS*, const std::vector<Entity*>& elements) {
    std::vector<SHP> shapes;
    shapes.reserve(elements.size());
    for (const Entity* e : elements) {
        if (e != nullptr && e->type == ET::SHP && e->value != nullptr) {
            shapes.push_back(SHP::copy(*static_cast<const SHP*>(e->value)));
        } else {
            shapes.emplace_back();
        }
    }
    return shapes;
}

SHP* apply_cag_operator_batch(DTS* frame, const SHP& a, char op, const std::vector<SHP>& list) {
    switch (op) {
        case '!':
        case '-':
            print_line(T::cag_batch_difference);
            break;
        case '%':
            print_line(T::cag_batch_exclusive);
            break;
        case '&':
        case '^':
            print_line(T::cag_batch_intersect);
            break;
        case '+':
        case '|':
            print_line(T::cag_batch_union);
            break;
        default:
            UTIL::print_error(UTIL::concat(T::unrecognised_cag, std::string(1, op), "'"));
            return nullptr;
    }
    SHP working = SHP::clone(a);
    if (op == '+' || op == '|') {
        // Joins from left to right: a with s1, then that result with s2. Each round needs a fresh
        // target because working is an input. An empty list gives the clone of a, and one failed
        // join drops the whole result.
        for (const SHP& s : list) {
            SHP joined;
            if (!ENTRY::join_paths(joined, working, s)) return nullptr;
            working = std::move(joined);
        }
    }
    return store_shape(frame, std::move(working));
}

// A null operand gives null without a message, so an earlier failure is not reported again here.
Entity* apply_binary_operator(DTS* frame, Entity* left, char op, Entity* right) {
    if (left == nullptr || right == nullptr) return nullptr;
    const ET lt = left->type;
    const ET rt = right->type;
    const ARY* right_array = array_of(right);

    if (lt == ET::MSH && rt == ET::MSH) {
        MSH* m = apply_csg_operator(frame, *static_cast<MSH*>(left->value), op, *static_cast<MSH*>(right->value));
        // A failed operation becomes a null entity, never an entity with a null mesh.
        return m == nullptr ? nullptr : make_entity(frame, ET::MSH, m);
    }
    // An array is accepted only on the right and only when its element type is MSH; with the array
    // on the left the pair ends as unsupported.
    if (lt == ET::MSH && right_array != nullptr && right_array->element_type == ET::MSH) {
        const std::vector<MSH> list = collect_mesh_array(frame, elements_of(right_array));
        MSH* m = apply_csg_operator_batch(frame, *static_cast<MSH*>(left->value), op, list);
        return m == nullptr ? nullptr : make_entity(frame, ET::MSH, m);
    }
    if (lt == ET::SHP && rt == ET::SHP) {
        SHP* s = apply_cag_operator(frame, *static_cast<SHP*>(left->value), op, *static_cast<SHP*>(right->value));
        return s == nullptr ? nullptr : make_entity(frame, ET::SHP, s);
    }
    if (lt == ET::SHP && right_array != nullptr && right_array->element_type == ET::SHP) {
        const std::vector<SHP> list = collect_shape_array(frame, elements_of(right_array));
        SHP* s = apply_cag_operator_batch(frame, *static_cast<SHP*>(left->value), op, list);
        return s == nullptr ? nullptr : make_entity(frame, ET::SHP, s);
    }
    bool handled = false;
    // When the operator has no rule for numbers, none of the later tests match two numbers either,
    // so control reaches the single message at the end.
    if (is_number(lt) && is_number(rt)) {
        Entity* result = apply_numbers(frame, left, op, right, handled);
        if (handled) return result;
    }
    if (lt == ET::STR) {
        Entity* result = apply_text(frame, left, op, right, handled);
        if (handled) return result;
    }
    // Two booleans do not match, so true + true is unsupported.
    if ((is_number(lt) && rt == ET::BLN) || (lt == ET::BLN && is_number(rt))) {
        Entity* result = apply_boolean_number(frame, left, op, right, handled);
        if (handled) return result;
    }
    return unsupported(left, op, right);
}

}  // namespace CORE
