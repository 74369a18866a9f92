// IntegerList and DoubleList: the growable scratch lists of the boolean engine
// and of the mesh post-processing. Plain records: a capacity, an item vector
// always sized to exactly `capacity` entries, and the number of entries in use.
#pragma once

#include <cstdint>
#include <vector>

struct IntegerList {
    std::int32_t capacity = 20;
    std::vector<std::int32_t> items = std::vector<std::int32_t>(20, 0);
    std::int32_t count = 0;

    // Appends the first `count` entries of `other`. When count + n reaches or
    // passes the capacity, the capacity first becomes max(2 capacity, 2 (count + n)),
    // so the list is never left completely full.
    static void append_list(IntegerList& list, const IntegerList& other);

    // As append_list with every entry of a vector.
    static void append_items(IntegerList& list, const std::vector<std::int32_t>& values);

    // Appends one value; a full list doubles its capacity first.
    static void push(IntegerList& list, std::int32_t value);

    // Makes room for `entries` values without checks in later stores: when the
    // capacity is not above `entries`, it becomes `entries`. Sets count to 0.
    static void size_for(IntegerList& list, std::int32_t entries);

    // Back to capacity 20, items 20 zeros, count 0.
    static void reset(IntegerList& list);
};

struct DoubleList {
    std::int32_t capacity = 20;
    std::vector<double> items = std::vector<double>(20, 0.0);
    std::int32_t count = 0;

    // Same growth rule as IntegerList::append_list.
    static void append_items(DoubleList& list, const std::vector<double>& values);

    // Back to capacity 20, items 20 zeros, count 0.
    static void reset(DoubleList& list);
};
