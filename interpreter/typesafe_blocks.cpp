/*
 * Builds array records and array entities for the interpreter. Typed arrays from vectors come from
 * a zero-filled maker whose block is then overwritten, while multi-dimensional arrays have their
 * extents tested first, are made zero-filled and are wrapped in an entity. Nested generic arrays
 * are built from the inside out, one array for each element of the level above. The
 * multi-dimensional and nested makers share capped_extent_product as their size test, which has to
 * run before anything is made. A refusal travels upward as null, which wrap_array passes through.
 */
#include "interpreter/typesafe_blocks.h"

#include <string_view>

#include "core/entity_cache.h"
#include "core/util.h"
#include "interpreter/array_texts.h"

namespace CORE {

namespace T = ARRAY_TEXT;

// An empty list gives 1 and an extent of 0 gives 0, so callers that need positive extents have to
// test for that themselves.
std::int64_t capped_extent_product(const std::vector<std::int32_t>& extents) {
    std::int64_t product = 1;
    for (const std::int32_t extent : extents) {
        if (extent < 0) return -1;
        product *= extent;  // both factors are at most 2^31 before the cap test
        // Testing after every factor keeps the product at 2^22 or less before the next
        // multiplication, so 64 bits are enough. {2048, 2048} gives 4194304, exactly the cap, and
        // is accepted; {2048, 2049} gives 4196352 and is refused. Order matters with a zero:
        // {5000000, 0} is refused at its first extent, while {0, 5000000} gives 0.
        if (product > max_script_array_elements) return -1;
    }
    return product;
}

namespace {

// A new typesafe array holding the values; the zero-filled maker sizes and
// records the block, which is then overwritten with the values.
template <typename Value, typename Block>
ARY* from_values(DTS* frame, const std::vector<Value>& values, const std::vector<std::int32_t>& dimensions,
                 ARY* (*make)(DTS*, std::int64_t, const std::vector<std::int32_t>&), Block* (*block_of)(const ARY&)) {
    ARY* array = make(frame, static_cast<std::int64_t>(values.size()), dimensions);
    if (array == nullptr) return nullptr;
    Block* block = block_of(*array);
    if (block == nullptr) return nullptr;
    // The maker was asked for values.size() elements, which is also the bound of this loop.
    for (std::size_t i = 0; i < values.size(); ++i) block->values[i] = values[i];
    return array;
}

}  // namespace

// The maker and the block accessor have to belong to the same element type. The template deduces
// Value and Block separately, so a mixed numeric pair, such as the int maker with the long block,
// would still compile. The same holds for the other makers that go through from_values.
ARY* make_typesafe_int_array_from_vector(DTS* frame, const std::vector<std::int32_t>& values,
                                         const std::vector<std::int32_t>& dimensions) {
    return from_values(frame, values, dimensions, &make_typesafe_int_array, &ARY::int_block);
}
ARY* make_typesafe_double_array_from_vector(DTS* frame, const std::vector<double>& values,
                                            const std::vector<std::int32_t>& dimensions) {
    return from_values(frame, values, dimensions, &make_typesafe_double_array, &ARY::double_block);
}
ARY* make_typesafe_long_array_from_vector(DTS* frame, const std::vector<std::int64_t>& values,
                                          const std::vector<std::int32_t>& dimensions) {
    return from_values(frame, values, dimensions, &make_typesafe_long_array, &ARY::long_block);
}
// Written out by hand because BoolBlock is filled through set with an index, not by assigning to
// values[i] as from_values does. The null checks and their order are the same as there.
ARY* make_typesafe_bool_array_from_vector(DTS* frame, const std::vector<bool>& values,
                                          const std::vector<std::int32_t>& dimensions) {
    ARY* array = make_typesafe_bool_array(frame, static_cast<std::int64_t>(values.size()), dimensions);
    if (array == nullptr) return nullptr;
    BoolBlock* block = ARY::bool_block(*array);
    if (block == nullptr) return nullptr;
    for (std::size_t i = 0; i < values.size(); ++i) block->set(static_cast<std::int64_t>(i), values[i]);
    return array;
}
ARY* make_typesafe_char_array_from_vector(DTS* frame, const std::vector<char>& values,
                                          const std::vector<std::int32_t>& dimensions) {
    return from_values(frame, values, dimensions, &make_typesafe_char_array, &ARY::char_block);
}
ARY* make_typesafe_string_array_from_vector(DTS* frame, const std::vector<std::string>& values,
                                            const std::vector<std::int32_t>& dimensions) {
    return from_values(frame, values, dimensions, &make_typesafe_string_array, &ARY::string_block);
}

// The flat form: the empty dimension list leaves no extent product that the values would have to
// match. The five makers below do the same for their types.
ARY* make_int_array_value(DTS* frame, const std::vector<std::int32_t>& values) {
    return make_typesafe_int_array_from_vector(frame, values, {});
}
ARY* make_double_array_value(DTS* frame, const std::vector<double>& values) {
    return make_typesafe_double_array_from_vector(frame, values, {});
}
ARY* make_long_array_value(DTS* frame, const std::vector<std::int64_t>& values) {
    return make_typesafe_long_array_from_vector(frame, values, {});
}
ARY* make_bool_array_value(DTS* frame, const std::vector<bool>& values) {
    return make_typesafe_bool_array_from_vector(frame, values, {});
}
ARY* make_char_array_value(DTS* frame, const std::vector<char>& values) {
    return make_typesafe_char_array_from_vector(frame, values, {});
}
ARY* make_string_array_value(DTS* frame, const std::vector<std::string>& values) {
    return make_typesafe_string_array_from_vector(frame, values, {});
}

// These six pass n to the typed maker as given; the extent test of multidim is not applied to
// them.
ARY* make_zeroed_int_array(DTS* frame, std::int64_t n) { return make_typesafe_int_array(frame, n, {}); }
ARY* make_zeroed_double_array(DTS* frame, std::int64_t n) { return make_typesafe_double_array(frame, n, {}); }
ARY* make_zeroed_long_array(DTS* frame, std::int64_t n) { return make_typesafe_long_array(frame, n, {}); }
ARY* make_zeroed_bool_array(DTS* frame, std::int64_t n) { return make_typesafe_bool_array(frame, n, {}); }
ARY* make_zeroed_char_array(DTS* frame, std::int64_t n) { return make_typesafe_char_array(frame, n, {}); }
ARY* make_zeroed_string_array(DTS* frame, std::int64_t n) { return make_typesafe_string_array(frame, n, {}); }

// Another type gives null without an error line, so the caller has to report it if a message is
// wanted.
ARY* make_zeroed_array(DTS* frame, ET type, std::int64_t n) {
    switch (type) {
        case ET::INT:
            return make_zeroed_int_array(frame, n);
        case ET::DBL:
            return make_zeroed_double_array(frame, n);
        case ET::LNG:
            return make_zeroed_long_array(frame, n);
        case ET::BLN:
            return make_zeroed_bool_array(frame, n);
        case ET::CHR:
            return make_zeroed_char_array(frame, n);
        case ET::STR:
            return make_zeroed_string_array(frame, n);
        default:
            return nullptr;
    }
}

// Passing null through lets a maker's result be wrapped directly, as multidim and nested_nulls do,
// without a check in between.
Entity* wrap_array(DTS* frame, ARY* array) { return array == nullptr ? nullptr : make_entity(frame, ET::ARY, array); }

namespace {

using Maker = ARY* (*)(DTS*, std::int64_t, const std::vector<std::int32_t>&);

// The common body of the six typed makers below, which differ only in the maker they hand in. The
// line printed here covers refused extents; when the maker itself gives null, that null is
// returned without a line.
Entity* multidim(DTS* frame, const std::vector<std::int32_t>& dimensions, Maker make) {
    const std::int64_t n = capped_extent_product(dimensions);
    bool positive = !dimensions.empty();
    // The product alone does not settle this: {0, 5} gives 0 and an empty list gives 1, and
    // neither is negative.
    for (const std::int32_t d : dimensions) positive = positive && d > 0;
    if (n < 0 || !positive) {
        // The number shown is -1 for a negative extent or a product over the cap, otherwise the
        // product itself: {3, 0} is reported as "[0]" and an empty list as "[1]".
        report_multidim_block_failure(frame, UTIL::concat("[", std::to_string(n < 0 ? -1 : n), "]"));
        return nullptr;
    }
    return wrap_array(frame, make(frame, n, dimensions));
}

}  // namespace

Entity* make_multidim_int_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions) {
    return multidim(frame, dimensions, &make_typesafe_int_array);
}
Entity* make_multidim_double_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions) {
    return multidim(frame, dimensions, &make_typesafe_double_array);
}
Entity* make_multidim_long_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions) {
    return multidim(frame, dimensions, &make_typesafe_long_array);
}
Entity* make_multidim_bool_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions) {
    return multidim(frame, dimensions, &make_typesafe_bool_array);
}
Entity* make_multidim_char_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions) {
    return multidim(frame, dimensions, &make_typesafe_char_array);
}
Entity* make_multidim_string_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions) {
    return multidim(frame, dimensions, &make_typesafe_string_array);
}

// Another element type gives null silently, whereas refused extents print the multi-dimensional
// error line.
Entity* make_multidim_array_entity(DTS* frame, ET type, const std::vector<std::int32_t>& dimensions) {
    switch (type) {
        case ET::INT:
            return make_multidim_int_array_entity(frame, dimensions);
        case ET::DBL:
            return make_multidim_double_array_entity(frame, dimensions);
        case ET::LNG:
            return make_multidim_long_array_entity(frame, dimensions);
        case ET::BLN:
            return make_multidim_bool_array_entity(frame, dimensions);
        case ET::CHR:
            return make_multidim_char_array_entity(frame, dimensions);
        case ET::STR:
            return make_multidim_string_array_entity(frame, dimensions);
        default:
            return nullptr;
    }
}

namespace {

// Makes the array of one level by recursion. `level` must be a valid index into dimensions and no
// extent may be negative, which make_nested_null_array checks before the first call. For {2, 3},
// level 0 has two arrays of three nulls made by level 1 and then makes the outer array over them,
// three arrays in all.
Entity* nested_nulls(DTS* frame, const std::vector<std::int32_t>& dimensions, std::size_t level) {
    const std::int32_t extent = dimensions[level];
    std::vector<Entity*> elements(static_cast<std::size_t>(extent), nullptr);
    // At the innermost level this is skipped and the elements keep the null they were created
    // with.
    if (level + 1 < dimensions.size()) {
        for (std::int32_t i = 0; i < extent; ++i) {
            Entity* inner = nested_nulls(frame, dimensions, level + 1);
            // Giving up here keeps a failed inner array from being stored as if it were an
            // ordinary null element.
            if (inner == nullptr) return nullptr;
            elements[static_cast<std::size_t>(i)] = inner;
        }
    }
    return wrap_array(frame, make_generic_array(frame, elements));
}

}  // namespace

// Two limits apply, one on the elements and one on the number of arrays. An extent of 0 passes
// both, unlike in multidim.
Entity* make_nested_null_array(DTS* frame, const std::vector<std::int32_t>& dimensions) {
    // Every level is an array of its own: the elements of all levels together
    // stay within the cap (the innermost level holds the most).
    if (dimensions.empty() || capped_extent_product(dimensions) < 0) return nullptr;
    // Counts the arrays below the outermost one. For {2, 3, 4}, level goes 2, 6 and arrays goes 2,
    // 8; the last extent adds only elements. The element cap alone would not stop a long list of
    // extents of 1, whose product stays 1 while each further level adds an array.
    std::int64_t arrays = 0;
    std::int64_t level = 1;
    for (std::size_t i = 0; i + 1 < dimensions.size(); ++i) {
        level *= dimensions[i];  // within the element cap: no overflow
        arrays += level;
        if (arrays > max_nested_generic_arrays) return nullptr;
    }
    return nested_nulls(frame, dimensions, 0);
}

namespace {

// Adds the values of one array to total and returns false once the limit is passed. `path` holds
// the generic arrays from the root down to the current one, and each call removes what it pushed.
bool count_values(const ARY& array, std::int64_t limit, std::int64_t& total, std::vector<const ARY*>& path) {
    // A typed array is counted from its record without a visit to its elements.
    if (array.typesafe != 0) {
        total += array.count;
        return total <= limit;
    }
    const std::vector<Entity*>* items = ARY::elements(array);
    if (items == nullptr) return true;
    // An array nested deeper than this adds nothing and does not make the walk fail.
    if (path.size() >= max_walk_depth) return true;
    path.push_back(&array);
    bool within = true;
    for (const Entity* element : *items) {
        const ARY* inner = array_value(element);
        if (inner == nullptr) {
            // A null element counts as 0 and another non-array element as 1.
            total += element == nullptr ? 0 : 1;
        } else {
            bool repeated = false;
            // Only the current path is searched, not everything visited: an array that holds
            // itself is skipped, while one that appears twice side by side is counted twice. Two
            // references to a typed array of 3 values add 6.
            for (const ARY* on_path : path) repeated = repeated || on_path == inner;
            if (!repeated) within = count_values(*inner, limit, total, path);
        }
        // Single elements raise total without touching `within`, so both are tested. The loop is
        // left with break, not return, so that the pop below still runs.
        if (!within || total > limit) {
            within = false;
            break;
        }
    }
    path.pop_back();
    return within;
}

}  // namespace

bool flat_size_within(const ARY& array, std::int64_t limit) {
    std::int64_t total = 0;
    std::vector<const ARY*> path;
    return count_values(array, limit, total, path);
}

// Only prints; the caller returns the null that the message speaks of.
void report_block_failure(const std::string& text) {
    UTIL::print_error(UTIL::concat(T::block_failure, text, T::returning_null));
}

void report_multidim_block_failure(DTS*, const std::string& text) {
    UTIL::print_error(UTIL::concat(T::multidim_block_failure, text, T::returning_null));
}

}  // namespace CORE
