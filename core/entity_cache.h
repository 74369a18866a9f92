// DTS_EntityCache: the store of every entity and value record of one script
// run, one list per record kind. Lists are doubly linked: records are appended
// at the back, never move, and are removed only by the collection (core/gc.h)
// or by DTS_EntityCache::destroy.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/msh.h"
#include "core/shp.h"

struct DTS_EntityCache {
    std::int64_t peak = 0;  // largest estimated footprint in bytes seen by a collection
    std::list<Entity> entities;
    std::list<MSH> meshes;
    std::list<SHP> shapes;
    std::list<ENM> enums;
    std::list<ARY> arrays;  // generic arrays, typesafe roots and views
    std::list<ElementVector> element_vectors;
    std::list<MAP> maps;
    std::list<INT> ints;
    std::list<DBL> doubles;
    std::list<LNG> longs;
    std::list<BLN> bools;
    std::list<CHR> chars;
    std::list<STR> strings;
    std::list<IntBlock> int_blocks;
    std::list<DoubleBlock> double_blocks;
    std::list<LongBlock> long_blocks;
    std::list<BoolBlock> bool_blocks;
    std::list<CharBlock> char_blocks;
    std::list<StringBlock> string_blocks;
    // Values held in the blocks of each element type.
    std::int64_t int_total = 0;
    std::int64_t double_total = 0;
    std::int64_t long_total = 0;
    std::int64_t bool_total = 0;
    std::int64_t char_total = 0;
    std::int64_t string_total = 0;
    // Identifier registry of the run; entry 0 is the empty name, so the first
    // registered name gets tag 1.
    std::vector<std::string> identifiers{std::string()};
    // Work stack of the collection's marking (kept to reuse its storage).
    std::vector<Entity*> mark_stack;

    DTS_EntityCache() = default;
    DTS_EntityCache(const DTS_EntityCache&) = delete;  // entities point into the lists
    DTS_EntityCache& operator=(const DTS_EntityCache&) = delete;

    // Empties every list; peak and totals 0; identifiers = one empty name.
    static void init(DTS_EntityCache& store);

    // Releases everything the store holds, each record once.
    static void destroy(DTS_EntityCache& store);

    // A block of n zero values (false, NUL, empty texts) appended to the type's
    // list; n is added to the type's total. n must not be negative.
    static IntBlock* new_int_block(DTS_EntityCache& store, std::int64_t n);
    static DoubleBlock* new_double_block(DTS_EntityCache& store, std::int64_t n);
    static LongBlock* new_long_block(DTS_EntityCache& store, std::int64_t n);
    static BoolBlock* new_bool_block(DTS_EntityCache& store, std::int64_t n);
    static CharBlock* new_char_block(DTS_EntityCache& store, std::int64_t n);
    static StringBlock* new_string_block(DTS_EntityCache& store, std::int64_t n);
};

namespace CORE {

// The store of the frame's root frame (null when it has none).
DTS_EntityCache* store_of(DTS* frame);

// A mesh that leaves the store (a script result or one of its parts): a copy,
// materialised by MSH::duplicate when it is a fragment view, so that it never
// points at a host that the store releases.
MSH mesh_out_of_store(const MSH& mesh);

}  // namespace CORE
