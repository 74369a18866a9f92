// The pre-fix utilities computed in place: statistics over numbers and
// numeric arrays, concatenation of meshes or DBL arrays, printing, sizes,
// type values and texts, and the mathematical functions (in radians).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "builtins/members/member_dispatch.h"
#include "builtins/utilities/prefix_internal.h"
#include "builtins/utilities/prefix_utilities.h"
#include "core/array.h"
#include "core/entity_cache.h"
#include "core/msh.h"
#include "interpreter/marshalling.h"
#include "vocabulary/entity_types.h"
#include "core/util.h"

namespace PREFIX {

namespace {

// Computes the pre-fix utilities that need no transform grammar: statistics, concatenation,
// printing, type queries, text conversion and mathematics. Each public function takes the
// dispatcher's Call, checks its own argument count and types, and returns an entity or ends in
// refuse or fail, which report and give null. Statistics picks between a member forward, exact
// pair arithmetic and a reduction over doubles, while concatenate first flattens generic arrays
// and then merges meshes or joins DBL arrays. The functions rely on the dispatcher having ended
// calls without arguments, so they may read the first one.
constexpr std::string_view array_concatenate_line = "*** PREFIX-ARRAY-CONCATENATE! ***";

// These texts only feed the report made by refuse. The accepted arguments are decided by the code
// of each function, so a changed check needs its text changed too.
const std::vector<std::string> sig_statistics = {"1 MSH|SHP", "2+ INTs|LNGs|DBLs", "1 ARY"};
const std::vector<std::string> sig_concatenate = {"1+ MSH|MSH[]"};
const std::vector<std::string> sig_text = {"1 STR"};
const std::vector<std::string> sig_any = {"1 <T*>"};
const std::vector<std::string> sig_double = {"1 DBL"};
const std::vector<std::string> sig_arc_tangent = {"1 DBL", "2 DBLs"};
const std::vector<std::string> sig_number = {"1 INT|LNG|DBL"};
const std::vector<std::string> sig_two_numbers = {"2 INT|LNG|DBL"};

// Sizes reported by SIZE-OF, by type code.
constexpr std::int32_t type_sizes[entity_type_count] = {4, 344, 216, 4, 8, 8, 1, 1, 24, 1, 64, 32, 0, 0};

bool is_number_type(ET type) { return type == ET::INT || type == ET::LNG || type == ET::DBL; }
// The test of the value pointer is what lets number and the typed reads further down dereference
// without checking again.
bool is_number(const Entity* e) { return e != nullptr && is_number_type(e->type) && e->value != nullptr; }

// Expects an entity that passed is_number, so the default branch can only meet DBL. A LNG beyond
// 2^53 may be rounded here.
double number(const Entity* e) {
    switch (e->type) {
        case ET::INT:
            return int_value(e)->value;
        case ET::LNG:
            return static_cast<double>(long_value(e)->value);
        default:
            return double_value(e)->value;
    }
}

// Doubles to the integer types by truncation toward zero; NaN gives 0 and
// values beyond the type's range its nearest end.
std::int32_t to_int(double x) {
    // The range tests come before the cast because casting a NaN or an out-of-range double to an
    // integer is undefined. The lower bound is one below the minimum since truncation still brings
    // -2147483648.5 to -2147483648.
    if (std::isnan(x)) return 0;
    if (x >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

std::int64_t to_long(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // Unlike in to_int, the bound is the minimum itself: doubles of this size lie too far apart to
    // hold a fraction, and exactly -2^63 casts without loss.
    if (x < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

// Differences in the integer types wrap around (two's complement) instead of overflowing.
std::int32_t wrapped_difference(std::int32_t b, std::int32_t a) {
    // The subtraction is done unsigned because signed overflow is undefined. For example
    // 2147483647 minus -1 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a));
}
std::int64_t wrapped_difference(std::int64_t b, std::int64_t a) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a));
}

// One pass collects the lowest, highest and mean value, and the id then picks the result. For {1,
// 2, 9} AVG is 4, MID is (9 - 1) * 0.5 + 1 = 5 and SPN is 8. A NaN fails both comparisons and so
// leaves low and high alone, but it turns the mean into NaN.
double reduce(KeywordId id, const std::vector<double>& values) {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    double mean = 0.0;
    const double n = static_cast<double>(values.size());
    for (double v : values) {
        low = v < low ? v : low;
        high = v > high ? v : high;
        // Dividing before adding keeps the running sum in range: two values of 1e308 add up as
        // 5e307 + 5e307, where their plain sum would be infinite.
        mean += v / n;
    }
    switch (id) {
        case ID_MIN:
            return low;
        case ID_MAX:
            return high;
        case ID_AVG:
            return mean;
        case ID_MID:
            return (high - low) * 0.5 + low;
        // SPN has no case of its own, so an id added to the statistics without a case here would
        // return the span.
        default:
            return high - low;
    }
}

// The statistic of a list as an entity: MIN, MAX and SPN in `type`, AVG and MID as DBL.
Entity* statistic_entity(const Call& c, const std::vector<double>& values, ET type) {
    const double x = reduce(c.id, values);
    // AVG and MID can fall between integers, so they stay DBL even for integer input; the other
    // results are converted back to the list's type.
    if (c.id == ID_AVG || c.id == ID_MID || type == ET::DBL) return CORE::make_double_entity(c.frame, x);
    if (type == ET::INT) return CORE::make_int_entity(c.frame, to_int(x));
    return CORE::make_long_entity(c.frame, to_long(x));
}

// Works in the integer type so that MIN, MAX and SPN of two LNG values stay exact where a double
// would round them. `make` builds the entity of the matching type.
template <typename Integer>
Entity* integer_pair(const Call& c, Integer a, Integer b, Entity* (*make)(DTS*, Integer)) {
    switch (c.id) {
        case ID_MIN:
            return make(c.frame, a < b ? a : b);
        case ID_MAX:
            return make(c.frame, a > b ? a : b);
        case ID_AVG:
            // Each operand is converted and halved before the addition, so no integer sum can
            // overflow: 2 and 7 give 3.5 + 1 = 4.5.
            return CORE::make_double_entity(c.frame, static_cast<double>(b) * 0.5 + static_cast<double>(a) * 0.5);
        case ID_MID:
            return CORE::make_double_entity(
                c.frame, static_cast<double>(wrapped_difference(b, a)) * 0.5 + static_cast<double>(a));
        default: {
            // The span does not depend on the argument order. With a = 7 and b = 2, d is -5 and
            // the reversed difference 5 is returned; equal operands give 0 through the same
            // branch.
            const Integer d = wrapped_difference(b, a);
            return make(c.frame, d >= 1 ? d : wrapped_difference(a, b));
        }
    }
}

// These wrappers have exactly the function pointer type that integer_pair expects for `make`.
Entity* make_int(DTS* frame, std::int32_t v) { return CORE::make_int_entity(frame, v); }
Entity* make_long(DTS* frame, std::int64_t v) { return CORE::make_long_entity(frame, v); }

Entity* double_pair(const Call& c, double a, double b) {
    double x = 0.0;
    switch (c.id) {
        case ID_MIN:
            x = a < b ? a : b;
            break;
        case ID_MAX:
            x = a > b ? a : b;
            break;
        case ID_AVG:
            x = b * 0.5 + a * 0.5;
            break;
        case ID_MID:
            x = (b - a) * 0.5 + a;
            break;
        default:
            // The absolute value makes the span independent of the argument order: 3 and 1.5 give
            // 1.5 either way.
            x = std::fabs(b - a);
            break;
    }
    return CORE::make_double_entity(c.frame, x);
}

// Element type of an array: a typesafe array's own, a generic array's common type.
ET element_type_of(DTS* frame, const ARY& array) {
    if (array.typesafe != 0) return array.element_type;
    const std::vector<Entity*>* items = ARY::elements(array);
    return items == nullptr ? ET::UNDEFINED : CORE::common_element_type(frame, *items);
}

Entity* new_mesh_entity(DTS* frame, MSH mesh) {
    DTS_EntityCache* store = CORE::store_of(frame);
    if (store == nullptr) return nullptr;
    // The mesh is moved into the frame's store first, because the entity must be given the address
    // of the stored mesh and not of the parameter, which ends with this call. Without a store the
    // result is null.
    store->meshes.push_back(std::move(mesh));
    return CORE::make_entity(frame, ET::MSH, &store->meshes.back());
}

// The values a DBL array covers (from its offset for its count).
void append_doubles(const ARY& array, std::vector<double>& out) {
    const DoubleBlock* block = ARY::double_block(array);
    // A negative offset has to be turned away before the conversion to size_t, which would make it
    // a huge index.
    if (block == nullptr || array.offset < 0 || array.count <= 0) return;
    const auto first = static_cast<std::size_t>(array.offset);
    // The end is clamped to the block: with 10 stored values, offset 4 and count 8, the range
    // stops at 10 instead of 12 and six values are copied. An offset past the end copies nothing.
    const std::size_t last = std::min(block->values.size(), first + static_cast<std::size_t>(array.count));
    for (std::size_t k = first; k < last; ++k) out.push_back(block->values[k]);
}

bool is_double_array(const Entity* e) {
    const ARY* array = array_value(e);
    return array != nullptr && array->typesafe != 0 && array->element_type == ET::DBL;
}

Entity* type_value(const Call& c, std::size_t code) {
    return CORE::make_entity(c.frame, ET::ET, &entity_type_value_cells[code]);
}

}  // namespace

Entity* statistics(const Call& c) {
    const std::vector<Entity*>& args = c.args;
    if (args.size() == 1) {
        Entity* e = args[0];
        if (e->type == ET::MSH || e->type == ET::SHP) return forward_member(c, e, {});
        // A single number is its own minimum, maximum, average and middle, so the entity itself is
        // returned with its type kept. Its span is an INT 0 whatever the type.
        if (is_number(e)) return c.id == ID_SPN ? CORE::make_int_entity(c.frame, 0) : e;
        if (const ARY* array = array_value(e)) {
            const ET type = element_type_of(c.frame, *array);
            if (type == ET::MSH || type == ET::SHP) return forward_member(c, e, {});
            if (is_number_type(type)) return statistic_entity(c, CORE::array_to_doubles(c.frame, *array), type);
        }
    }
    // Two numbers of one type take the pair functions, which avoid the detour through doubles for
    // integers. Mixed types such as INT and DBL go on to the general list below.
    if (args.size() == 2 && is_number(args[0]) && is_number(args[1]) && args[0]->type == args[1]->type) {
        switch (args[0]->type) {
            case ET::INT:
                return integer_pair<std::int32_t>(c, int_value(args[0])->value, int_value(args[1])->value, make_int);
            case ET::LNG:
                return integer_pair<std::int64_t>(c, long_value(args[0])->value, long_value(args[1])->value, make_long);
            default:
                return double_pair(c, double_value(args[0])->value, double_value(args[1])->value);
        }
    }
    std::vector<double> values;
    bool all_int = true;
    bool all_integer = true;
    for (const Entity* e : args) {
        // Null entries are skipped and not counted, so AVG of 4, null and 9 is 6.5. Anything else
        // that is not a number refuses the whole call.
        if (is_null(e)) continue;
        if (!is_number(e)) return refuse(c, sig_statistics);
        all_int = all_int && e->type == ET::INT;
        all_integer = all_integer && e->type != ET::DBL;
        values.push_back(number(e));
    }
    if (values.empty()) return refuse(c, sig_statistics);
    // The result takes the widest type present: INT only if all values are INT, LNG if integers
    // are mixed, DBL as soon as one DBL appears.
    return statistic_entity(c, values, all_int ? ET::INT : all_integer ? ET::LNG : ET::DBL);
}

Entity* concatenate(const Call& c) {
    if (c.args.size() == 1) {
        const ARY* array = array_value(c.args[0]);
        // A lone argument that is not a generic array has nothing to be joined with and is handed
        // back as the same entity, not a copy.
        if (array == nullptr || array->typesafe != 0) return c.args[0];
    }
    const std::vector<Entity*> items = flatten_items(c.args);
    // Null items leave both flags untouched, so they do not block either kind. An empty item list
    // keeps both true, finds no mesh to copy and goes on to the array branch.
    bool all_meshes = true;
    bool all_arrays = true;
    for (const Entity* e : items) {
        if (is_null(e)) continue;
        all_meshes = all_meshes && e->type == ET::MSH;
        all_arrays = all_arrays && e->type == ET::ARY;
    }
    if (all_meshes) {
        std::vector<MSH> copies;
        for (const Entity* e : items) {
            if (is_null(e)) continue;
            const auto* mesh = static_cast<const MSH*>(e->value);
            // Meshes without vertices are dropped, and the rest are duplicated so that numbering
            // and merging work on copies and not on the caller's meshes. A single survivor is
            // returned as a copy without a merge.
            if (mesh != nullptr && MSH::vertex_count(*mesh) > 0) copies.push_back(MSH::duplicate(*mesh));
        }
        if (copies.size() == 1) return new_mesh_entity(c.frame, std::move(copies[0]));
        if (copies.size() >= 2) {
            MSH::number_operands(copies);
            return new_mesh_entity(c.frame, MSH::merge_vector(copies));
        }
    }
    if (all_arrays) {
        UTIL::print_line(array_concatenate_line);
        // All arrays must be typesafe DBL arrays; other arrays end in the refusal below, after the
        // line above has been printed.
        if (std::all_of(items.begin(), items.end(), is_double_array)) {
            std::vector<double> values;
            for (const Entity* e : items) append_doubles(*array_value(e), values);
            // The values are gathered first because the joined array is created at its final
            // length and filled afterwards, starting at its own offset.
            ARY* joined = CORE::make_typesafe_double_array(c.frame, static_cast<std::int64_t>(values.size()), {});
            if (joined == nullptr) return fail(c);
            DoubleBlock* block = ARY::double_block(*joined);
            if (block != nullptr && !values.empty() && joined->offset >= 0) {
                std::copy(values.begin(), values.end(), block->values.begin() + joined->offset);
            }
            return CORE::make_entity(c.frame, ET::ARY, joined);
        }
    }
    return refuse(c, sig_concatenate);
}

Entity* print(const Call& c) {
    if (c.args.size() == 1) {
        Entity* e = c.args[0];
        // Null is a printable argument here, though the result is null as well. A text is returned
        // as the same entity after printing.
        if (is_null(e)) {
            MISC::print_user_message("null");
            return nullptr;
        }
        if (const STR* text = string_value(e)) {
            MISC::print_user_message(text->value);
            return e;
        }
    }
    return refuse(c, sig_text);
}

Entity* size_of(const Call& c) {
    // The dispatcher lets null arguments through to this utility, so they must be refused before
    // the type is read for the table index.
    if (c.args.size() != 1 || is_null(c.args[0])) return refuse(c, sig_any);
    return CORE::make_int_entity(c.frame, type_sizes[type_index(c.args[0]->type)]);
}

Entity* type_of(const Call& c) {
    if (c.args.size() == 1) {
        const Entity* e = c.args[0];
        // Null is answered with the type value UNDEFINED instead of a refusal; only VOID and a
        // wrong argument count are refused.
        if (is_null(e)) return type_value(c, type_index(ET::UNDEFINED));
        if (e->type != ET::VOID) return type_value(c, type_index(e->type));
    }
    return refuse(c, sig_any);
}

Entity* to_string(const Call& c) {
    if (c.args.size() == 1) {
        Entity* e = c.args[0];
        if (is_null(e)) return CORE::make_string_entity(c.frame, "null");
        // A text is returned as the same entity, with no copy made.
        if (e->type == ET::STR) return e;
        if (e->type != ET::VOID) return CORE::make_string_entity(c.frame, CORE::entity_to_text(*e));
    }
    return refuse(c, sig_any);
}

Entity* mathematics(const Call& c) {
    const std::vector<Entity*>& args = c.args;
    // Since is_number also rejects null, this one test covers missing and non-numeric arguments
    // for the whole switch. INT and LNG pass for functions such as sine too and are widened by
    // number.
    const bool numbers = std::all_of(args.begin(), args.end(), is_number);
    const std::size_t n = args.size();
    switch (c.id) {
        case ID_ARC_TANGENT:
            if (!numbers || n > 2) return refuse(c, sig_arc_tangent);
            // With two arguments the first is y and the second x, so the signs select the
            // quadrant: 1 and -1 give about 2.356, while the one-argument form of their quotient
            // -1 gives about -0.785.
            return CORE::make_double_entity(
                c.frame, n == 1 ? std::atan(number(args[0])) : std::atan2(number(args[0]), number(args[1])));
        case ID_POWER:
            if (!numbers || n != 2) return refuse(c, sig_two_numbers);
            return CORE::make_double_entity(c.frame, std::pow(number(args[0]), number(args[1])));
        case ID_ABSOLUTE:
        case ID_SIGN:
            if (!numbers || n != 1) return refuse(c, sig_number);
            break;
        default:
            if (!numbers || n != 1) return refuse(c, sig_double);
            break;
    }
    // From here on there is exactly one numeric argument, as the two-argument functions have
    // returned and the other counts were refused.
    const Entity* e = args[0];
    const double x = number(e);
    switch (c.id) {
        case ID_SINE:
            return CORE::make_double_entity(c.frame, std::sin(x));
        case ID_COSINE:
            return CORE::make_double_entity(c.frame, std::cos(x));
        case ID_TANGENT:
            return CORE::make_double_entity(c.frame, std::tan(x));
        case ID_ARC_SINE:
            return CORE::make_double_entity(c.frame, std::asin(x));
        case ID_ARC_COSINE:
            return CORE::make_double_entity(c.frame, std::acos(x));
        case ID_SQUARE_ROOT:
            // Arguments outside a function's domain are not refused: the square root of -1 gives
            // NaN, whereas the cube root of -8 is -2.
            return CORE::make_double_entity(c.frame, std::sqrt(x));
        case ID_CUBE_ROOT:
            return CORE::make_double_entity(c.frame, std::cbrt(x));
        case ID_LOGARITHM:
            return CORE::make_double_entity(c.frame, std::log(x));
        case ID_SIGN:
            // The result is an INT for each operand type; NaN fails both comparisons and gives 0.
            return CORE::make_int_entity(c.frame, x < 0.0 ? -1 : x > 0.0 ? 1 : 0);
        // Any id without a case above ends up as ABSOLUTE, so a new function needs its own case.
        default:
            break;
    }
    // ABSOLUTE keeps the type; the most negative integer stays itself.
    if (e->type == ET::INT) {
        // The integer is read again from the entity instead of using x, because a large LNG may
        // have been rounded in the double.
        const std::int32_t v = int_value(e)->value;
        return CORE::make_int_entity(c.frame, v < 0 ? wrapped_difference(std::int32_t{0}, v) : v);
    }
    if (e->type == ET::LNG) {
        const std::int64_t v = long_value(e)->value;
        return CORE::make_long_entity(c.frame, v < 0 ? wrapped_difference(std::int64_t{0}, v) : v);
    }
    return CORE::make_double_entity(c.frame, x < 0.0 ? -x : x);
}

}  // namespace PREFIX
