// Arrays: makers, slicing, index checks, depth and shape, convertibility and
// flattening. Walkers over nested generic arrays keep the arrays on their
// current path and treat an array met again on it (an array that contains
// itself) as a leaf, so that no walk recurses forever.
#include "core/array.h"

#include <limits>
#include <string>
#include <type_traits>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/util.h"
#include "core/value_texts.h"

namespace {

using Path = std::vector<const ARY*>;

// Whether a walk must not descend into `array`: it is already on the path (an
// array that contains itself), or the path is as deep as a walk may go.
bool on_path(const Path& path, const ARY* array) {
    // The depth limit also applies without a cycle: a very long chain of distinct nested arrays is
    // cut here, which bounds the recursion of the walkers.
    if (path.size() >= CORE::max_walk_depth) {
        return true;
    }
    // Arrays are compared by address and just against the current path. An array that appears
    // twice side by side, as in [a, a], is therefore walked twice and not mistaken for a cycle.
    for (const ARY* p : path) {
        if (p == array) {
            return true;
        }
    }
    return false;
}

// Pushes an array on the path for the lifetime of the guard.
struct PathGuard {
    // Held by reference, so the path must outlive the guard. Guards end in reverse order of
    // creation, which makes the pop remove the array this guard pushed; a copied guard would pop
    // twice, hence the deleted copies.
    Path& path;
    PathGuard(Path& p, const ARY* array) : path(p) { path.push_back(array); }
    ~PathGuard() { path.pop_back(); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;
};

// The array of an element entity when it is a non-null ARY entity with a value.
const ARY* nested_array(const Entity* element) { return array_value(element); }

// A static list, so the reference handed out stays valid after the call.
const std::vector<Entity*>& no_elements() {
    static const std::vector<Entity*> empty;
    return empty;
}

// Lets the walkers loop without a null test: a typesafe array, or one without data, looks like an
// empty list.
const std::vector<Entity*>& items_of(const ARY& array) {
    const std::vector<Entity*>* items = ARY::elements(array);
    return items == nullptr ? no_elements() : *items;
}

}  // namespace

// ---- accessors ----

std::vector<Entity*>* ARY::elements(const ARY& array) {
    // The typesafe flag decides what data points to, so it must be tested before the cast. The
    // result is the array's own list, not a copy, and changes made through it show in all arrays
    // that share the data.
    if (array.typesafe != 0 || array.data == nullptr) {
        return nullptr;
    }
    return &static_cast<ElementVector*>(array.data)->items;
}

namespace {
template <typename Block>
Block* block_of(const ARY& array, ET type) {
    // The element type must match exactly, because the cast below relies on it alone; nothing is
    // converted. Asking a DBL array for its INT block gives null.
    if (array.typesafe == 0 || array.element_type != type || array.data == nullptr) {
        return nullptr;
    }
    return static_cast<Block*>(array.data);
}
}  // namespace

IntBlock* ARY::int_block(const ARY& array) { return block_of<IntBlock>(array, ET::INT); }
DoubleBlock* ARY::double_block(const ARY& array) { return block_of<DoubleBlock>(array, ET::DBL); }
LongBlock* ARY::long_block(const ARY& array) { return block_of<LongBlock>(array, ET::LNG); }
BoolBlock* ARY::bool_block(const ARY& array) { return block_of<BoolBlock>(array, ET::BLN); }
CharBlock* ARY::char_block(const ARY& array) { return block_of<CharBlock>(array, ET::CHR); }
StringBlock* ARY::string_block(const ARY& array) { return block_of<StringBlock>(array, ET::STR); }

// ---- makers ----

namespace CORE {

// The store owns both the element list and the array record, and callers receive a pointer into
// it. The entity pointers are copied, not the entities. Returns null when the frame has no store
// or the list is too long.
ARY* make_generic_array(DTS* frame, const std::vector<Entity*>& entities) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return nullptr;
    }
    // count is a 32-bit field, so a longer list would be cut by the cast further down.
    if (entities.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        UTIL::print_error(
            UTIL::concat(VALUE_TEXT::block_size_refused, std::to_string(entities.size()), VALUE_TEXT::returning_null));
        return nullptr;
    }
    store->element_vectors.push_back(ElementVector{entities, 0});
    ARY array;
    array.element_type = common_element_type(frame, entities);
    // The address of the stored list is kept, so the store's container must not move its elements
    // when it grows.
    array.data = &store->element_vectors.back();
    array.count = static_cast<std::int32_t>(entities.size());
    // A generic array has no position in a block; code that computes block positions treats a
    // negative offset as 0.
    array.offset = -1;
    array.typesafe = 0;
    array.typed_block = 0;
    array.view = 0;
    store->arrays.push_back(std::move(array));
    return &store->arrays.back();
}

// Limits a block to 1 GiB and its count to the 32-bit range, whichever is smaller. A double takes
// 8 bytes, so the limit is 2^30 / 8 = 134217728 values; an INT array may hold 268435456.
std::int64_t max_block_values(ET element_type) {
    constexpr std::int64_t max_bytes = std::int64_t{1} << 30;
    constexpr std::int64_t max_count = std::numeric_limits<std::int32_t>::max();
    std::int64_t value_bytes = 1;
    switch (element_type) {
        case ET::INT:
            value_bytes = sizeof(std::int32_t);
            break;
        case ET::DBL:
            value_bytes = sizeof(double);
            break;
        case ET::LNG:
            value_bytes = sizeof(std::int64_t);
            break;
        case ET::BLN:
            return max_count;  // packed bits: 2^31 values fit in 256 MiB
        case ET::CHR:
            value_bytes = 1;
            break;
        case ET::STR:
            // Counts the string objects alone; long texts take further memory that this limit does
            // not see.
            value_bytes = sizeof(std::string);
            break;
        default:
            // A limit of 0 means that no block with values can be made for other types.
            return 0;
    }
    const std::int64_t limit = max_bytes / value_bytes;
    return limit < max_count ? limit : max_count;
}

namespace {

// Whether n values with these extents can be a typesafe block: n within the
// limit, no negative extent, the product of the extents equal to n, and the
// product of the non-zero extents within the limit too (so that no walk over
// the rows of an empty array meets an astronomic row count).
bool acceptable_size(ET type, std::int64_t n, const std::vector<std::int32_t>& extents) {
    const std::int64_t limit = max_block_values(type);
    if (n < 0 || n > limit) {
        return false;
    }
    // A flat array carries no extents, so the count test above is enough.
    if (extents.empty()) {
        return true;
    }
    std::int64_t product = 1;
    std::int64_t nonzero_product = 1;
    bool zero = false;
    for (const std::int32_t extent : extents) {
        if (extent < 0) {
            return false;
        }
        if (extent == 0) {
            zero = true;
            continue;
        }
        // Tested by division before multiplying, so the product cannot overflow. For doubles with
        // extents {20000, 20000}, the second step compares 20000 with 134217728 / 20000 = 6710 and
        // refuses.
        if (nonzero_product > limit / extent) {
            return false;
        }
        nonzero_product *= extent;
    }
    // A single zero extent makes the whole product zero: {0, 5} is accepted with n = 0, and {2, 3}
    // needs n = 6.
    product = zero ? 0 : nonzero_product;
    return product == n;
}

template <typename Block>
ARY* make_typesafe(DTS* frame, ET type, std::int64_t n, const std::vector<std::int32_t>& extents,
                   Block* (*new_block)(DTS_EntityCache&, std::int64_t)) {
    // Common body of the typed makers; they differ in the type tag and in the function that makes
    // the block. Returns null without a store or for a refused size.
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) {
        return nullptr;
    }
    // Must come before the block is made, so that an absurd size is refused instead of allocated.
    // It also keeps n within 32 bits, which makes the cast to count below exact.
    if (!acceptable_size(type, n, extents)) {
        UTIL::print_error(UTIL::concat(VALUE_TEXT::block_size_refused, std::to_string(n), VALUE_TEXT::returning_null));
        return nullptr;
    }
    Block* block = new_block(*store, n);
    ARY array;
    array.element_type = type;
    array.data = block;
    array.count = static_cast<std::int32_t>(n);
    array.offset = 0;
    array.typesafe = 1;
    array.typed_block = 1;
    array.dimensions = extents;
    array.view = 0;
    store->arrays.push_back(std::move(array));
    return &store->arrays.back();
}

}  // namespace

// The type tag and the block maker must belong together in each of these functions. The compiler
// does not check the pair, and block_of later casts by the tag alone.
ARY* make_typesafe_int_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents) {
    return make_typesafe(frame, ET::INT, n, extents, &DTS_EntityCache::new_int_block);
}
ARY* make_typesafe_double_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents) {
    return make_typesafe(frame, ET::DBL, n, extents, &DTS_EntityCache::new_double_block);
}
ARY* make_typesafe_long_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents) {
    return make_typesafe(frame, ET::LNG, n, extents, &DTS_EntityCache::new_long_block);
}
ARY* make_typesafe_bool_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents) {
    return make_typesafe(frame, ET::BLN, n, extents, &DTS_EntityCache::new_bool_block);
}
ARY* make_typesafe_char_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents) {
    return make_typesafe(frame, ET::CHR, n, extents, &DTS_EntityCache::new_char_block);
}
ARY* make_typesafe_string_array(DTS* frame, std::int64_t n, const std::vector<std::int32_t>& extents) {
    return make_typesafe(frame, ET::STR, n, extents, &DTS_EntityCache::new_string_block);
}

}  // namespace CORE

// ---- slicing and index checks ----

ARY ARY::slice(const ARY& array, std::int32_t index) { return slice(array, std::span<const std::int32_t>(&index, 1)); }

// Makes a view that shares the data and narrows offset and count by one extent per index. With
// extents {2, 3, 4}, count 24 and indices {1, 2}, the first step gives offset 12 and count 12, the
// second offset 12 + 2 * 4 = 20 and count 4. The indices are not checked here; index_in_range is
// the test for that.
ARY ARY::slice(const ARY& array, std::span<const std::int32_t> indices) {
    ARY view;
    view.element_type = array.element_type;
    view.data = array.data;
    view.typesafe = array.typesafe;
    view.typed_block = array.typed_block;
    std::int32_t offset = array.offset;
    std::int32_t count = array.count;
    // Refers to the source array's extents while the loop peels them off; the remaining ones are
    // copied into the view at the end.
    std::span<const std::int32_t> extents = array.dimensions;
    for (const std::int32_t index : indices) {
        const std::int32_t rows = extents.empty() ? 0 : extents.front();
        // Rows of an array without extents, or of no rows, cover nothing.
        const std::int32_t row_count = rows > 0 ? count / rows : 0;
        // Multiplied and added in 64 bits, so the intermediate result cannot overflow before it is
        // narrowed.
        offset =
            static_cast<std::int32_t>(static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(index) * row_count);
        count = row_count;
        // A row of fewer than two remaining extents is flat.
        extents = extents.size() >= 3 ? extents.subspan(1) : std::span<const std::int32_t>{};
    }
    view.count = count;
    view.offset = offset;
    view.dimensions.assign(extents.begin(), extents.end());
    // Marks the result as a view: it borrows the block of the array it was cut from.
    view.view = 1;
    view.mark = 0;
    return view;
}

// Typesafe arrays are tested against their extents, generic ones by walking down the nesting. An
// empty index list is never in range.
bool ARY::index_in_range(const ARY& array, const std::vector<std::int32_t>& indices) {
    if (indices.empty()) {
        return false;
    }
    if (array.typesafe == 0) {
        return generic_index_in_range(array, indices);
    }
    if (indices.size() == 1) {
        // A single index selects a row when there are extents. With {2, 3}, index 4 is out of
        // range although the block holds six values; without extents the count is the limit.
        const std::int32_t limit = array.dimensions.empty() ? array.count : array.dimensions.front();
        return indices[0] >= 0 && indices[0] < limit;
    }
    // Fewer indices than extents are fine and name a whole row; more can never name anything.
    if (array.dimensions.size() < indices.size()) {
        return false;
    }
    for (std::size_t j = 0; j < indices.size(); ++j) {
        if (indices[j] < 0 || indices[j] >= array.dimensions[j]) {
            return false;
        }
    }
    return true;
}

bool ARY::generic_index_in_range(const ARY& array, const std::vector<std::int32_t>& indices) {
    // Walks down one nested array per index, without recursion.
    const ARY* current = &array;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // Below a typesafe array there are no entities to follow, so the remaining indices are
        // tested against its extents. That call does not come back here.
        if (current->typesafe != 0) {
            const std::vector<std::int32_t> rest(indices.begin() + static_cast<std::ptrdiff_t>(k), indices.end());
            return index_in_range(*current, rest);
        }
        const std::vector<Entity*>& items = items_of(*current);
        const std::int32_t i = indices[k];
        // Tested against both the count and the real list length, so the access below stays inside
        // the list even if the two differ.
        if (i < 0 || i >= current->count || static_cast<std::size_t>(i) >= items.size()) {
            return false;
        }
        if (k + 1 == indices.size()) {
            return true;
        }
        current = nested_array(items[static_cast<std::size_t>(i)]);
        // Indices are left over but the element is not an array.
        if (current == nullptr) {
            return false;
        }
    }
    // Reached just for an empty index list; otherwise the loop returns at the last index at the
    // latest.
    return false;
}

// ---- depth, rows, convertibility, shape ----

namespace {

// Computes the smallest or the largest nesting depth, depending on the flag. For [[1, 2], 3] the
// largest is 2, through the inner array, and the smallest is 1, through the number. A convertible
// array must have both equal. A typesafe array answers from its extents.
std::int32_t depth_of(const ARY& array, bool smallest, Path& path) {
    if (array.typesafe != 0) {
        return array.dimensions.empty() ? 1 : static_cast<std::int32_t>(array.dimensions.size());
    }
    // Unless all elements are known to be arrays, some branch ends here, so the smallest depth is
    // 1 without a walk.
    if (smallest && array.element_type != ET::ARY) {
        return 1;
    }
    const std::vector<Entity*>& items = items_of(array);
    if (items.empty()) {
        return 1;
    }
    // Pushed before the elements are visited, so an array that contains itself directly is found
    // on the path and counted as a leaf.
    PathGuard guard(path, &array);
    std::int32_t best = smallest ? std::numeric_limits<std::int32_t>::max() : 0;
    for (const Entity* element : items) {
        const ARY* nested = nested_array(element);
        std::int32_t d = 1;
        if (nested != nullptr && !on_path(path, nested)) {
            const std::int32_t inner = depth_of(*nested, smallest, path);
            // Adds this level, except at the largest int, where adding one would overflow.
            d = inner < std::numeric_limits<std::int32_t>::max() ? inner + 1 : inner;
        }
        best = smallest ? (d < best ? d : best) : (d > best ? d : best);
    }
    return best;
}

// Appends the innermost row lengths; false when they cannot be listed (a cycle,
// or an astronomic row count).
bool rows_of(const ARY& array, std::vector<std::int32_t>& rows, Path& path) {
    // For extents {2, 3, 4} this appends the length 4 six times, once per innermost row. A flat
    // array is a single row of its count.
    if (array.typesafe != 0) {
        if (array.dimensions.empty()) {
            rows.push_back(array.count);
            return true;
        }
        std::int64_t repeat = 1;
        for (std::size_t k = 0; k + 1 < array.dimensions.size(); ++k) {
            repeat *= array.dimensions[k];
            // Tested after each step, so the product of a value below 2^31 and a 32-bit extent
            // always fits in 64 bits. The BLN limit is used because it is the largest of all
            // types.
            if (repeat > CORE::max_block_values(ET::BLN)) {
                return false;
            }
        }
        rows.insert(rows.end(), static_cast<std::size_t>(repeat), array.dimensions.back());
        return true;
    }
    // The elements are not arrays, so this array is itself an innermost row.
    if (array.element_type != ET::ARY) {
        rows.push_back(array.count);
        return true;
    }
    PathGuard guard(path, &array);
    for (const Entity* element : items_of(array)) {
        const ARY* nested = nested_array(element);
        if (nested == nullptr) {
            continue;
        }
        // Unlike depth_of, a cycle is a failure here, not a leaf. The list may be partly filled by
        // then, so callers must drop it when the result is false.
        if (on_path(path, nested) || !rows_of(*nested, rows, path)) {
            return false;
        }
    }
    return true;
}

// Allows conversions that widen: INT to LNG, and INT or LNG to DBL. DBL to LNG or INT would lose
// the fraction and is refused; the other types convert just to themselves.
bool compatible(ET from, ET to) {
    switch (to) {
        case ET::INT:
            return from == ET::INT;
        case ET::DBL:
            return from == ET::INT || from == ET::DBL || from == ET::LNG;
        case ET::LNG:
            return from == ET::INT || from == ET::LNG;
        case ET::BLN:
        case ET::CHR:
        case ET::STR:
            return from == to;
        default:
            return false;
    }
}

// Number of rows at the top level: the first extent when there is one, the count otherwise.
std::int32_t leading_extent(const ARY& array) {
    if (array.typesafe != 0 && !array.dimensions.empty()) {
        return array.dimensions.front();
    }
    return array.count;
}

// Decides whether nested arrays form a regular block of the wanted type. Every element is compared
// with the first in leading extent, depth and innermost row lengths, and must itself be
// convertible. [[1, 2], [3, 4]] passes for INT; [[1, 2], [3]] fails on the leading extents 2 and
// 1.
bool convertible(const ARY& array, ET type, Path& path) {
    // At the innermost level the element type alone decides.
    if (array.typesafe != 0 || array.element_type != ET::ARY) {
        return compatible(array.element_type, type);
    }
    const std::vector<Entity*>& items = items_of(array);
    // An empty array of arrays offers no row to take a shape from.
    if (items.empty()) {
        return false;
    }
    PathGuard guard(path, &array);
    const ARY* first = nested_array(items.front());
    if (first == nullptr) {
        return false;
    }
    std::vector<std::int32_t> first_rows;
    std::int32_t first_depth = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ARY* element = nested_array(items[i]);
        if (element == nullptr || on_path(path, element)) {
            return false;  // a value that contains itself never becomes a typesafe array
        }
        if (leading_extent(*element) != leading_extent(*first)) {
            return false;
        }
        if (!convertible(*element, type, path)) {
            return false;
        }
        // Different smallest and largest depths mean that this element mixes values and arrays at
        // some level.
        const std::int32_t low = depth_of(*element, true, path);
        const std::int32_t high = depth_of(*element, false, path);
        if (low != high) {
            return false;
        }
        std::vector<std::int32_t> rows;
        if (!rows_of(*element, rows, path)) {
            return false;
        }
        if (i == 0) {
            first_depth = low;
            // Row lengths catch what the leading extents miss. In [[[1, 2], [3, 4]], [[1, 2, 3],
            // [4, 5, 6]]] both elements have two rows and depth 2, but the lengths are {2, 2} and
            // {3, 3}, so the array is refused.
            first_rows = std::move(rows);
        } else if (low != first_depth || rows != first_rows) {
            return false;
        }
    }
    return true;
}

// Follows the first element at each level, so [[1, 2, 3], [4, 5, 6]] gives {2, 3}. A ragged [[1,
// 2, 3], [4]] gives the same; elements_convertible_to is the test for regularity.
void shape_of(const ARY& array, std::vector<std::int32_t>& extents, Path& path) {
    if (array.typesafe != 0) {
        if (array.dimensions.empty()) {
            extents.push_back(array.count);
        } else {
            extents.insert(extents.end(), array.dimensions.begin(), array.dimensions.end());
        }
        return;
    }
    extents.push_back(array.count);
    const std::vector<Entity*>& items = items_of(array);
    if (items.empty() || array.count <= 0) {
        return;
    }
    const ARY* first = nested_array(items.front());
    // This array is not yet on the path at this point, so the direct comparison is needed to stop
    // at an array whose first element is itself.
    if (first == nullptr || on_path(path, first) || first == &array) {
        return;
    }
    PathGuard guard(path, &array);
    shape_of(*first, extents, path);
}

}  // namespace

// The public queries start with an empty path of their own, so one call leaves nothing behind for
// the next.
std::int32_t ARY::min_depth(const ARY& array) {
    Path path;
    return depth_of(array, true, path);
}

std::int32_t ARY::max_depth(const ARY& array) {
    Path path;
    return depth_of(array, false, path);
}

std::vector<std::int32_t> ARY::leaf_row_lengths(const ARY& array) {
    std::vector<std::int32_t> rows;
    Path path;
    // Drops the rows gathered before the failure, so that a cycle or an excessive row count gives
    // an empty list and not a misleading part of one.
    if (!rows_of(array, rows, path)) {
        rows.clear();
    }
    return rows;
}

bool ARY::elements_convertible_to(const ARY& array, ET type) {
    Path path;
    return convertible(array, type, path);
}

std::vector<std::int32_t> ARY::shape(const ARY& array) {
    std::vector<std::int32_t> extents;
    Path path;
    shape_of(array, extents, path);
    return extents;
}

// ---- flattening ----

namespace {

// Calls fn with every covered value of a typesafe array, in block order, in the
// block's own value type; never reads past the block.
template <typename Fn>
void for_block_values(const ARY& array, Fn fn) {
    // Reads the range from offset to offset + count, clipped to the block's size, so a view whose
    // range runs past the end yields the values that exist. A null block yields nothing.
    auto walk = [&](const auto* block, auto read) {
        if (block == nullptr) {
            return;
        }
        const std::int64_t first = array.offset < 0 ? 0 : array.offset;
        std::int64_t last = first + (array.count < 0 ? 0 : array.count);
        if (last > block->size()) {
            last = block->size();
        }
        for (std::int64_t i = first; i < last; ++i) {
            fn(read(block, i));
        }
    };
    // Returns a copy, which is cheap for numbers and characters. Strings have their own reader
    // that returns a reference, and packed booleans must be read through get.
    auto at = [](const auto* block, std::int64_t i) { return block->values[static_cast<std::size_t>(i)]; };
    switch (array.element_type) {
        case ET::INT:
            walk(ARY::int_block(array), at);
            break;
        case ET::DBL:
            walk(ARY::double_block(array), at);
            break;
        case ET::LNG:
            walk(ARY::long_block(array), at);
            break;
        case ET::BLN:
            walk(ARY::bool_block(array), [](const BoolBlock* block, std::int64_t i) { return block->get(i); });
            break;
        case ET::CHR:
            walk(ARY::char_block(array), at);
            break;
        case ET::STR:
            walk(ARY::string_block(array), [](const StringBlock* block, std::int64_t i) -> const std::string& {
                return block->values[static_cast<std::size_t>(i)];
            });
            break;
        default:
            break;
    }
}

// Calls fn with the value of a scalar or text entity in its own value type.
template <typename Fn>
void for_entity_value(const Entity* entity, Fn fn) {
    // A null entity or one without a value is skipped, so gaps in a generic array simply leave no
    // entry in the output.
    if (entity == nullptr || entity->value == nullptr) {
        return;
    }
    switch (entity->type) {
        case ET::INT:
            fn(static_cast<const INT*>(entity->value)->value);
            break;
        case ET::DBL:
            fn(static_cast<const DBL*>(entity->value)->value);
            break;
        case ET::LNG:
            fn(static_cast<const LNG*>(entity->value)->value);
            break;
        case ET::BLN:
            // The comparison produces a real bool. Passed on as stored, another integer type would
            // pick the template overload of BoolSink::add and be ignored.
            fn(static_cast<const BLN*>(entity->value)->value != 0);
            break;
        case ET::CHR:
            fn(static_cast<const CHR*>(entity->value)->value);
            break;
        case ET::STR:
            fn(static_cast<const STR*>(entity->value)->value);
            break;
        default:
            break;
    }
}

// Output policies: which element types a flattener takes and how it converts.
// Values of any other type reach the template overload and are ignored.
struct IntSink {
    // For an int32 the plain overload wins; any other type matches the template exactly, which
    // beats a conversion. A double is therefore dropped, not truncated into the output.
    std::vector<std::int32_t>& out;
    static bool accepts(ET t) { return t == ET::INT; }
    void add(std::int32_t v) { out.push_back(v); }
    template <typename T>
    void add(const T&) {}
};
struct DoubleSink {
    // Has one overload for each of the three numeric types, so mixed INT, LNG and DBL rows end in
    // one list. A large LNG may be rounded.
    std::vector<double>& out;
    static bool accepts(ET t) { return t == ET::INT || t == ET::DBL || t == ET::LNG; }
    void add(std::int32_t v) { out.push_back(static_cast<double>(v)); }
    void add(double v) { out.push_back(v); }
    void add(std::int64_t v) { out.push_back(static_cast<double>(v)); }
    template <typename T>
    void add(const T&) {}
};
struct LongSink {
    // DBL is left out on purpose of the type rule in compatible: no fraction is ever cut off.
    std::vector<std::int64_t>& out;
    static bool accepts(ET t) { return t == ET::INT || t == ET::LNG; }
    void add(std::int32_t v) { out.push_back(v); }
    void add(std::int64_t v) { out.push_back(v); }
    template <typename T>
    void add(const T&) {}
};
struct BoolSink {
    std::vector<bool>& out;
    static bool accepts(ET t) { return t == ET::BLN; }
    void add(bool v) { out.push_back(v); }
    template <typename T>
    void add(const T&) {}
};
struct CharSink {
    std::vector<char>& out;
    static bool accepts(ET t) { return t == ET::CHR; }
    void add(char v) { out.push_back(v); }
    template <typename T>
    void add(const T&) {}
};
struct StringSink {
    std::vector<std::string>& out;
    static bool accepts(ET t) { return t == ET::STR; }
    void add(const std::string& v) { out.push_back(v); }
    template <typename T>
    void add(const T&) {}
};

template <typename Sink>
void flatten_into(const ARY& array, Sink& sink, Path& path) {
    // Walks depth first and in element order, so [[1, 2], [3]] gives 1, 2, 3. Elements that are
    // not arrays, and arrays already on the path, are passed over.
    if (array.typesafe == 0 && array.element_type == ET::ARY) {
        PathGuard guard(path, &array);
        for (const Entity* element : items_of(array)) {
            const ARY* nested = nested_array(element);
            if (nested != nullptr && !on_path(path, nested)) {
                flatten_into(*nested, sink, path);
            }
        }
        return;
    }
    // An array of an unsuitable type adds nothing and reports nothing, so callers that need all
    // values should ask elements_convertible_to first.
    if (!Sink::accepts(array.element_type)) {
        return;
    }
    if (array.typesafe != 0) {
        for_block_values(array, [&](const auto& v) { sink.add(v); });
    } else {
        for (const Entity* element : items_of(array)) {
            // Entities are read one by one, and a value whose type differs from the array's
            // element type is still sorted out by the sink's overloads.
            for_entity_value(element, [&](const auto& v) { sink.add(v); });
        }
    }
}

template <typename Sink, typename Out>
void flatten_with(const ARY& array, Out& out) {
    // The sink refers to the caller's vector, so values are appended and earlier contents are
    // kept.
    Sink sink{out};
    Path path;
    flatten_into(array, sink, path);
}

// Collects the entities that are not arrays, in order: [m, [n, [p]]] gives m, n, p. It looks at
// each entity's own type, so mixed lists work too. Null entities, cycles and typesafe arrays are
// dropped, the last because their values are not entities.
void leaves_of(const std::vector<Entity*>& entities, std::vector<Entity*>& out, Path& path) {
    for (Entity* entity : entities) {
        if (entity == nullptr) {
            continue;
        }
        if (entity->type == ET::ARY) {
            const ARY* array = array_value(entity);
            if (array == nullptr || array->typesafe != 0 || on_path(path, array)) {
                continue;
            }
            PathGuard guard(path, array);
            leaves_of(items_of(*array), out, path);
            continue;
        }
        out.push_back(entity);
    }
}

}  // namespace

void ARY::flatten_ints(const ARY& array, std::vector<std::int32_t>& out) { flatten_with<IntSink>(array, out); }
void ARY::flatten_doubles(const ARY& array, std::vector<double>& out) { flatten_with<DoubleSink>(array, out); }
void ARY::flatten_longs(const ARY& array, std::vector<std::int64_t>& out) { flatten_with<LongSink>(array, out); }
void ARY::flatten_bools(const ARY& array, std::vector<bool>& out) { flatten_with<BoolSink>(array, out); }
void ARY::flatten_chars(const ARY& array, std::vector<char>& out) { flatten_with<CharSink>(array, out); }
void ARY::flatten_strings(const ARY& array, std::vector<std::string>& out) { flatten_with<StringSink>(array, out); }

// Returns the original entity pointers, not copies, so changing a leaf changes the element of the
// nested array as well.
std::vector<Entity*> CORE::flatten_generic_arrays(const std::vector<Entity*>& entities) {
    std::vector<Entity*> out;
    Path path;
    leaves_of(entities, out, path);
    return out;
}

// Turns the indices into one block position. With extents {2, 3}, count 6, offset 0 and indices
// {1, 2}, the strides are 6 / 2 = 3 and 6 / 6 = 1, so the position is 1 * 3 + 2 * 1 = 5. Starting
// at the offset makes it work on views too. An array that is not a typesafe STR array is left
// alone.
void ARY::set_string_element(ARY& array, const std::vector<std::int32_t>& indices, const std::string& text) {
    StringBlock* block = ARY::string_block(array);
    if (block == nullptr || indices.empty()) return;
    std::int64_t position = array.offset < 0 ? 0 : array.offset;
    std::int64_t product = 1;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        // A flat array has no extents, so its count serves as the extent and the stride becomes 1.
        const std::int64_t extent = k < array.dimensions.size() ? array.dimensions[k] : array.count;
        // Also stops surplus indices: a third index on extents {2, 3} takes 6 as its extent, and
        // the product 6 is above 6 / 6 = 1. A product within the count keeps the stride at 1 or
        // more.
        if (extent <= 0 || product > array.count / extent) return;  // no such element (and no overflow)
        product *= extent;
        const std::int64_t stride = static_cast<std::int64_t>(array.count) / product;
        position += static_cast<std::int64_t>(indices[k]) * stride;
    }
    // The caller has tested the indices; a position outside the block is still
    // never written.
    if (position < 0 || position >= block->size()) return;
    block->values[static_cast<std::size_t>(position)] = text;
}
