// ARY: the array value. A generic array holds entity pointers (any types,
// nested arrays, nulls) in an element vector; a typesafe array holds raw values
// of one scalar or text type in a typed data block of the store, possibly with
// several dimensions, and its rows and slices are views into the same block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/entity.h"

// A generic array's element vector (owned by the store's element-vector list).
// The mark is set when a reached generic array uses the vector.
struct ElementVector {
    std::vector<Entity*> items;
    std::uint8_t mark = 0;
};

// A typed data block of the store. `in_use` is set during a collection when a
// reached typesafe array other than the root shares the block; `cleared` when
// the collection has emptied it, so that the block is removed in the same pass.
template <typename Value>
struct DataBlock {
    std::vector<Value> values;
    std::uint8_t in_use = 0;
    std::uint8_t cleared = 0;

    std::int64_t size() const { return static_cast<std::int64_t>(values.size()); }
};

// BLN block: value i is bit i mod 64 of word i / 64.
struct BitBlock {
    std::vector<std::uint64_t> words;
    std::int64_t count = 0;
    std::uint8_t in_use = 0;
    std::uint8_t cleared = 0;

    std::int64_t size() const { return count; }
    bool get(std::int64_t i) const { return ((words[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1u) != 0; }
    void set(std::int64_t i, bool bit) {
        const std::uint64_t one = std::uint64_t{1} << (i % 64);
        auto& word = words[static_cast<std::size_t>(i / 64)];
        word = bit ? (word | one) : (word & ~one);
    }
};

using IntBlock = DataBlock<std::int32_t>;
using DoubleBlock = DataBlock<double>;
using LongBlock = DataBlock<std::int64_t>;
using BoolBlock = BitBlock;
using CharBlock = DataBlock<char>;
using StringBlock = DataBlock<std::string>;

struct ARY {
    // Typesafe: INT, DBL, LNG, BLN, CHR or STR. Generic: the common element type
    // of the elements (UNDEFINED when mixed or empty).
    ET element_type = ET::UNDEFINED;
    // Generic: the ElementVector; typesafe: the IntBlock, DoubleBlock, LongBlock,
    // BoolBlock, CharBlock or StringBlock of element_type. Not owned; read it
    // through the accessors below.
    void* data = nullptr;
    std::int32_t count = 0;                // elements (generic) or values covered (typesafe)
    std::int32_t offset = -1;              // typesafe: first covered block position; generic: -1
    std::uint8_t typesafe = 0;             // 1 typesafe, 0 generic
    std::uint8_t typed_block = 0;          // always equal to typesafe
    std::vector<std::int32_t> dimensions;  // typesafe extents, outermost first; else empty
    std::uint8_t view = 0;                 // 1 for a slice or row sharing another array's block
    std::uint8_t mark = 0;                 // collection mark

    // ---- accessors: null when the array is not of that kind ----
    static std::vector<Entity*>* elements(const ARY& array);
    static IntBlock* int_block(const ARY& array);
    static DoubleBlock* double_block(const ARY& array);
    static LongBlock* long_block(const ARY& array);
    static BoolBlock* bool_block(const ARY& array);
    static CharBlock* char_block(const ARY& array);
    static StringBlock* string_block(const ARY& array);

    // The view of row i of the outermost dimension (not stored, index not tested).
    static ARY slice(const ARY& array, std::int32_t index);
    // The view reached by slicing once per index, in order; the extents are
    // copied once instead of once per index (not stored, indices not tested).
    static ARY slice(const ARY& array, std::span<const std::int32_t> indices);

    // Whether the indices address an element or a sub-array.
    static bool index_in_range(const ARY& array, const std::vector<std::int32_t>& indices);
    static bool generic_index_in_range(const ARY& array, const std::vector<std::int32_t>& indices);

    // Text form: "I{1,2}", "{1.0,\"a\"}", "I{I{1,2,3},I{4,5,6}}". An array that
    // contains itself shows the repeated record as "...".
    static std::string to_text(const ARY& array);

    // Nesting depth (smallest and largest) and the lengths of the innermost rows.
    static std::int32_t min_depth(const ARY& array);
    static std::int32_t max_depth(const ARY& array);
    static std::vector<std::int32_t> leaf_row_lengths(const ARY& array);

    // Whether the array can become a typesafe array of element type `type`.
    static bool elements_convertible_to(const ARY& array, ET type);

    // The extents of the array (first element consulted for nested generic arrays).
    static std::vector<std::int32_t> shape(const ARY& array);

    // Append the values in row-major order (the output is not cleared).
    static void flatten_ints(const ARY& array, std::vector<std::int32_t>& out);
    static void flatten_doubles(const ARY& array, std::vector<double>& out);
    static void flatten_longs(const ARY& array, std::vector<std::int64_t>& out);
    static void flatten_bools(const ARY& array, std::vector<bool>& out);
    static void flatten_chars(const ARY& array, std::vector<char>& out);
    static void flatten_strings(const ARY& array, std::vector<std::string>& out);

    // Marks the element entities of a generic array (collection).
    static void mark_elements(ARY& array);

    // Writes the text into the string element at the indices (nothing for
    // indices outside the array).
    static void set_string_element(ARY& array, const std::vector<std::int32_t>& indices, const std::string& text);
};

namespace CORE {

// The deepest nesting of arrays and maps that the walkers (text forms, depth,
// rows, shape, convertibility, flattening) follow; deeper values are treated
// as leaves like a value that contains itself, so no walk exhausts the stack.
inline constexpr std::size_t max_walk_depth = 4096;

// A generic array holding a copy of the list, in the store; no entity. The
// caller pairs it with an entity (CORE::make_entity) before anything that may
// run a collection.
ARY* make_generic_array(DTS* frame, const std::vector<Entity*>& entities);

// Typesafe arrays of n zero values with the given extents (empty for one
// dimension). A negative n, an n too large for a block, a negative extent or
// extents whose product differs from n are refused with an error line and null.
ARY* make_typesafe_int_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents);
ARY* make_typesafe_double_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents);
ARY* make_typesafe_long_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents);
ARY* make_typesafe_bool_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents);
ARY* make_typesafe_char_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents);
ARY* make_typesafe_string_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents);

// The largest number of values one typesafe block may hold for an element type
// (a block stays below 1 GiB).
std::int64_t max_block_values(ET element_type);

// The list with nested generic arrays replaced by their elements; null entries
// and typesafe arrays dropped. An array met again on its own path is dropped.
std::vector<Entity*> flatten_generic_arrays(const std::vector<Entity*>& entities);

}  // namespace CORE
