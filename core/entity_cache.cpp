// The store of a script run: construction, release and typed data blocks.
#include "core/entity_cache.h"

#include "core/dts.h"

// Brings a new or used store to its starting state. It releases the old records through destroy
// first, then sets what destroy leaves alone or leaves empty: the peak, the totals and the single
// empty name at index 0 of the identifiers.
void DTS_EntityCache::init(DTS_EntityCache& store) {
    destroy(store);
    store.peak = 0;
    store.int_total = 0;
    store.double_total = 0;
    store.long_total = 0;
    store.bool_total = 0;
    store.char_total = 0;
    store.string_total = 0;
    store.identifiers.assign(1, std::string());
}

void DTS_EntityCache::destroy(DTS_EntityCache& store) {
    // Every record is released exactly once, from its own list: views share
    // blocks but blocks are released only from the block lists; the entities
    // that map entries and element vectors name only from the entity list.
    store.identifiers.clear();
    store.string_blocks.clear();
    store.char_blocks.clear();
    store.bool_blocks.clear();
    store.long_blocks.clear();
    store.double_blocks.clear();
    store.int_blocks.clear();
    store.strings.clear();
    store.chars.clear();
    store.bools.clear();
    store.longs.clear();
    store.doubles.clear();
    store.ints.clear();
    store.maps.clear();
    store.element_vectors.clear();
    store.arrays.clear();
    store.enums.clear();
    store.shapes.clear();
    store.meshes.clear();
    store.entities.clear();
    store.mark_stack.clear();
    // clear keeps a vector's capacity, so this request is what lets the storage of the stack go as
    // well.
    store.mark_stack.shrink_to_fit();
}

namespace {

// A negative n counts as 0, because converting it to size_t would ask for a huge block. The block
// joins its list before the total grows, so a failed allocation leaves the total as it was.
template <typename Block>
Block* append_block(std::list<Block>& blocks, std::int64_t& total, std::int64_t n) {
    if (n < 0) {
        n = 0;
    }
    Block block;
    block.values.resize(static_cast<std::size_t>(n));
    blocks.push_back(std::move(block));
    total += n;
    return &blocks.back();
}

}  // namespace

IntBlock* DTS_EntityCache::new_int_block(DTS_EntityCache& store, std::int64_t n) {
    return append_block(store.int_blocks, store.int_total, n);
}

DoubleBlock* DTS_EntityCache::new_double_block(DTS_EntityCache& store, std::int64_t n) {
    return append_block(store.double_blocks, store.double_total, n);
}

LongBlock* DTS_EntityCache::new_long_block(DTS_EntityCache& store, std::int64_t n) {
    return append_block(store.long_blocks, store.long_total, n);
}

BoolBlock* DTS_EntityCache::new_bool_block(DTS_EntityCache& store, std::int64_t n) {
    if (n < 0) {
        n = 0;
    }
    BoolBlock block;
    block.count = n;
    // One word serves each started group of 64 values: 0 values need 0 words, 64 need 1 and 65
    // need 2. Because the words round up, count keeps the exact n.
    block.words.assign(static_cast<std::size_t>((n + 63) / 64), 0);
    store.bool_blocks.push_back(std::move(block));
    store.bool_total += n;
    return &store.bool_blocks.back();
}

CharBlock* DTS_EntityCache::new_char_block(DTS_EntityCache& store, std::int64_t n) {
    return append_block(store.char_blocks, store.char_total, n);
}

StringBlock* DTS_EntityCache::new_string_block(DTS_EntityCache& store, std::int64_t n) {
    return append_block(store.string_blocks, store.string_total, n);
}

namespace CORE {

DTS_EntityCache* store_of(DTS* frame) {
    DTS* top = DTS::root(frame);
    return top == nullptr ? nullptr : top->cache;
}

MSH mesh_out_of_store(const MSH& mesh) {
    if (mesh.host != nullptr) {
        return MSH::duplicate(mesh);
    }
    // The copy is returned by value and not appended to the store's meshes, so no sweep can
    // release it.
    return MSH::copy(mesh);
}

}  // namespace CORE
