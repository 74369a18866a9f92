// Typesafe array blocks: the makers of typesafe arrays from computed values
// and zero-filled, the generic nested array of nulls of a generic
// declaration, and the two error lines of a block that cannot be made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity.h"

namespace CORE {

// The most elements one array made from a script size may hold (the product of
// all extents, computed in 64 bits). Larger requests are refused with the
// error line of their form and give null, never a failed allocation.
inline constexpr std::int64_t max_script_array_elements = std::int64_t{1} << 22;

// The most arrays one nested generic declaration may make (every level but the
// innermost is one array per element): each is an entity of its own.
inline constexpr std::int64_t max_nested_generic_arrays = std::int64_t{1} << 18;

// The product of the extents in 64 bits, or -1 when an extent is negative or
// the product exceeds max_script_array_elements.
std::int64_t capped_extent_product(const std::vector<std::int32_t>& extents);

// Typesafe arrays holding a copy of the values; with a dimension list their
// product must equal the number of values. Null (no line) when refused.
ARY* make_typesafe_int_array_from_vector(DTS* frame, const std::vector<std::int32_t>& values,
                                         const std::vector<std::int32_t>& dimensions);
ARY* make_typesafe_double_array_from_vector(DTS* frame, const std::vector<double>& values,
                                            const std::vector<std::int32_t>& dimensions);
ARY* make_typesafe_long_array_from_vector(DTS* frame, const std::vector<std::int64_t>& values,
                                          const std::vector<std::int32_t>& dimensions);
ARY* make_typesafe_bool_array_from_vector(DTS* frame, const std::vector<bool>& values,
                                          const std::vector<std::int32_t>& dimensions);
ARY* make_typesafe_char_array_from_vector(DTS* frame, const std::vector<char>& values,
                                          const std::vector<std::int32_t>& dimensions);
ARY* make_typesafe_string_array_from_vector(DTS* frame, const std::vector<std::string>& values,
                                            const std::vector<std::int32_t>& dimensions);

ARY* make_int_array_value(DTS* frame, const std::vector<std::int32_t>& values);
ARY* make_double_array_value(DTS* frame, const std::vector<double>& values);
ARY* make_long_array_value(DTS* frame, const std::vector<std::int64_t>& values);
ARY* make_bool_array_value(DTS* frame, const std::vector<bool>& values);
ARY* make_char_array_value(DTS* frame, const std::vector<char>& values);
ARY* make_string_array_value(DTS* frame, const std::vector<std::string>& values);

// Flat zero-filled arrays of n values (no dimension list).
ARY* make_zeroed_int_array(DTS* frame, std::int64_t n);
ARY* make_zeroed_double_array(DTS* frame, std::int64_t n);
ARY* make_zeroed_long_array(DTS* frame, std::int64_t n);
ARY* make_zeroed_bool_array(DTS* frame, std::int64_t n);
ARY* make_zeroed_char_array(DTS* frame, std::int64_t n);
ARY* make_zeroed_string_array(DTS* frame, std::int64_t n);

// Zero-filled arrays of the extents' product with that dimension list, wrapped
// in an entity; null after the multi-dimensional block line when the product
// exceeds max_script_array_elements or an extent is not positive.
Entity* make_multidim_int_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions);
Entity* make_multidim_double_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions);
Entity* make_multidim_long_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions);
Entity* make_multidim_bool_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions);
Entity* make_multidim_char_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions);
Entity* make_multidim_string_array_entity(DTS* frame, const std::vector<std::int32_t>& dimensions);

// The zero-filled maker of an element type (null for another type).
ARY* make_zeroed_array(DTS* frame, ET type, std::int64_t n);
Entity* make_multidim_array_entity(DTS* frame, ET type, const std::vector<std::int32_t>& dimensions);

// Generic array of d0 entities, each the nested array of the remaining
// extents; the innermost arrays hold null elements. The outer entity is made
// last. Null when the frame reaches no store or a size is refused.
Entity* make_nested_null_array(DTS* frame, const std::vector<std::int32_t>& dimensions);

// Whether flattening the array gives at most `limit` values: a walk that
// counts the values (a typesafe array its count, a generic element one value
// or its own array's values) and stops as soon as the limit is passed. An
// array met again on its own path adds nothing, as in the flatteners.
bool flat_size_within(const ARY& array, std::int64_t limit);

// Wraps an array record made in the frame's store in a new ARY entity (null stays null).
Entity* wrap_array(DTS* frame, ARY* array);

void report_block_failure(const std::string& text);
void report_multidim_block_failure(DTS* frame, const std::string& text);

}  // namespace CORE
