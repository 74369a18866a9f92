// Globals of the boolean engine, built before main with their initial states.
#include "csg/work_state.h"

#include <algorithm>
#include <cstdio>

#include "csg/bsp_tree.h"
#include "csg/csg_texts.h"
#include "csg/ibsp.h"

// Holds the boolean engine's shared globals and the routines that hand out, take back and reset
// them. Row lists are carved one after another from large index blocks, and each list carries its
// block's position so that a release can find the block's live count. A block is refilled from its
// start only once that count is back to zero. Cleanup after a cut-short operation goes through one
// function that calls the narrower resets.
std::uint8_t csg_abort_flag = 0;
std::unique_ptr<IBSP> current_store;

std::vector<std::unique_ptr<std::int32_t[]>> index_pool_blocks;
std::vector<std::int32_t> index_pool_sizes;
std::vector<std::int32_t> index_pool_live;
std::int32_t index_pool_free_count = 0;
std::int32_t* index_pool_block = nullptr;
std::int32_t index_pool_fill = 0;
std::int32_t index_pool_current = -1;
std::int32_t index_pool_capacity = 0;

IntegerList clip_front_list;
IntegerList clip_back_list;
IntegerList clip_output_list;

std::vector<std::int32_t> vertex_class_buffer(4096, 0);

namespace CSG {

std::int64_t abandoned_operations = 0;
bool work_in_place = true;
IBSP* lent_vertex_owner = nullptr;
std::size_t lent_vertex_rows = 0;
bool result_reads_back_whole = false;

bool give_back_lent_vertices(const IBSP& holder) {
    const std::size_t n = lent_vertex_rows;
    // On false the loan stays recorded. A row is three position and four colour doubles, so two
    // lent rows need 6 and 8.
    if (lent_vertex_owner == nullptr || holder.positions.size() < 3 * n || holder.colours.size() < 4 * n) return false;
    const auto first = [](const std::vector<double>& values, std::size_t count) {
        return std::vector<double>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
    };
    lent_vertex_owner->positions = first(holder.positions, 3 * n);
    lent_vertex_owner->colours = first(holder.colours, 4 * n);
    lent_vertex_owner = nullptr;
    lent_vertex_rows = 0;
    return true;
}

std::int32_t* acquire_index_block(std::int32_t n) {
    const std::int64_t need = std::int64_t{n} + 1;
    // The null test must come first, since index_pool_current is -1 while no block exists. An
    // exact fit also moves on: with size 40, fill 30 and need 10, another block is taken.
    if (index_pool_block == nullptr ||
        std::int64_t{index_pool_fill} + need >= index_pool_sizes[static_cast<std::size_t>(index_pool_current)]) {
        // Capacity only grows until the pool is freed: a first request of n = 9 needs 10 and sets
        // it to 40, which later new blocks also get.
        if (index_pool_capacity < need)
            index_pool_capacity = static_cast<std::int32_t>(std::min<std::int64_t>(4 * need, INT32_MAX));
        bool reused = false;
        if (index_pool_free_count > 0) {
            for (std::size_t b = 0; b < index_pool_blocks.size(); ++b) {
                // Asking for need + 1 matches the strict fit test above.
                if (index_pool_live[b] == 0 && index_pool_sizes[b] >= need + 1) {
                    index_pool_current = static_cast<std::int32_t>(b);
                    index_pool_block = index_pool_blocks[b].get();
                    index_pool_fill = 0;
                    --index_pool_free_count;
                    reused = true;
                    break;
                }
            }
        }
        if (!reused) {
            // Not cleared: every list is written before it is read.
            index_pool_blocks.push_back(
                std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(index_pool_capacity)));
            index_pool_sizes.push_back(index_pool_capacity);
            index_pool_live.push_back(0);
            index_pool_current = static_cast<std::int32_t>(index_pool_blocks.size() - 1);
            index_pool_block = index_pool_blocks.back().get();
            index_pool_fill = 0;
        }
    }
    std::int32_t* out = index_pool_block + index_pool_fill;
    index_pool_live[static_cast<std::size_t>(index_pool_current)] += static_cast<std::int32_t>(need);
    // The slot after the caller's n ints must stay untouched, because release_index_block reads
    // the block position from it.
    out[n] = index_pool_current;
    index_pool_fill += static_cast<std::int32_t>(need);
    return out;
}

// Pass the same n as at acquisition: it locates the block position and sets how much is
// subtracted. The fill mark is not moved back.
void release_index_block(std::int32_t* list, std::int32_t n) {
    const auto block = static_cast<std::size_t>(list[n]);
    index_pool_live[block] -= n + 1;
    if (index_pool_live[block] == 0) ++index_pool_free_count;
}

// Lists still held from the pool dangle after this.
void free_index_blocks() {
    index_pool_blocks.clear();
    index_pool_sizes.clear();
    index_pool_live.clear();
    index_pool_free_count = 0;
    index_pool_block = nullptr;
    index_pool_fill = 0;
    index_pool_current = -1;
    index_pool_capacity = 0;
}

void reset_scratch_lists() {
    IntegerList::reset(clip_front_list);
    IntegerList::reset(clip_back_list);
    IntegerList::reset(clip_output_list);
}

void release_engine_state() {
    free_node_pool();
    free_index_blocks();
    current_store.reset();
    reset_scratch_lists();
    csg_abort_flag = 0;
    // The loan is dropped without copying the rows back to their owner.
    lent_vertex_owner = nullptr;
    lent_vertex_rows = 0;
}

}  // namespace CSG
