/*
 * Appends to, pre-sizes and resets the two list records. The bulk appends go through one shared
 * growth helper, then copy behind the entries in use and raise count last, while push has a
 * doubling rule of its own. Growth changes capacity and the length of items together, because the
 * stores rely on the two being equal.
 */
#include "core/integer_list.h"

#include <algorithm>
#include <cstring>

namespace {

// Growth rule shared by the bulk appends; sizes are computed in 64 bits and
// clamped to the int32 range the record's fields can hold.
template <typename List>
void grow_for_bulk(List& list, std::int64_t added) {
    const std::int64_t needed = std::int64_t{list.count} + added;
    // Equality grows too: with capacity 20 and count 15, adding 5 gives needed 20 and a new
    // capacity of 40.
    if (needed >= list.capacity) {
        std::int64_t grown = std::max<std::int64_t>(2 * std::int64_t{list.capacity}, 2 * needed);
        grown = std::min<std::int64_t>(grown, INT32_MAX);
        list.capacity = static_cast<std::int32_t>(grown);
        list.items.resize(static_cast<std::size_t>(grown));
    }
}

}  // namespace

void IntegerList::append_list(IntegerList& list, const IntegerList& other) {
    const std::int32_t n = other.count;
    if (n <= 0) {
        grow_for_bulk(list, 0);
        return;
    }
    grow_for_bulk(list, n);
    // The source pointer is taken after the growth, so appending a list to itself reads the
    // resized storage.
    std::memcpy(list.items.data() + list.count, other.items.data(), sizeof(std::int32_t) * static_cast<std::size_t>(n));
    list.count += n;
}

void IntegerList::append_items(IntegerList& list, const std::vector<std::int32_t>& values) {
    const auto n = static_cast<std::int64_t>(values.size());
    grow_for_bulk(list, n);
    std::copy(values.begin(), values.end(), list.items.begin() + list.count);
    list.count += static_cast<std::int32_t>(n);
}

void IntegerList::push(IntegerList& list, std::int32_t value) {
    if (list.count == list.capacity) {
        // The lower bound of 1 lets a list of capacity 0 grow, since doubling 0 stays at 0.
        const std::int64_t grown =
            std::max<std::int64_t>(1, std::min<std::int64_t>(2 * std::int64_t{list.capacity}, INT32_MAX));
        list.capacity = static_cast<std::int32_t>(grown);
        list.items.resize(static_cast<std::size_t>(grown));
    }
    list.items[static_cast<std::size_t>(list.count)] = value;
    ++list.count;
}

void IntegerList::size_for(IntegerList& list, std::int32_t entries) {
    if (list.capacity <= entries) {
        list.capacity = entries;
        list.items.resize(static_cast<std::size_t>(entries));
    }
    // Old values stay in items; count alone marks them as unused.
    list.count = 0;
}

void IntegerList::reset(IntegerList& list) {
    list.capacity = 20;
    // assign alone would keep a larger allocation; shrink_to_fit asks for it back.
    list.items.assign(20, 0);
    list.items.shrink_to_fit();
    list.count = 0;
}

void DoubleList::append_items(DoubleList& list, const std::vector<double>& values) {
    const auto n = static_cast<std::int64_t>(values.size());
    grow_for_bulk(list, n);
    std::copy(values.begin(), values.end(), list.items.begin() + list.count);
    list.count += static_cast<std::int32_t>(n);
}

void DoubleList::reset(DoubleList& list) {
    list.capacity = 20;
    list.items.assign(20, 0.0);
    list.items.shrink_to_fit();
    list.count = 0;
}
