// Engine-wide working state of the boolean engine: the abort flag, the
// working store of the running operation, the index-block pool from which
// tree nodes take their pending row lists, and the clipping scratch lists.
// One boolean operation runs at a time; between operations the pool is
// empty, current_store is null, the flag is 0 and the lists are at capacity 20.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/integer_list.h"

struct IBSP;

// Set when node memory cannot be provided; reported and cleared by the entry frame.
extern std::uint8_t csg_abort_flag;

namespace CSG {
// Boolean operations abandoned since the program started, each reported with
// one of the engine's abort lines and yielding an empty mesh. A caller that
// must not pass such a result on as a model (a script is then failed)
// compares the count before and after.
extern std::int64_t abandoned_operations;
}  // namespace CSG
// Working store of the running sequence (owned by the entry frame), null between operations.
extern std::unique_ptr<IBSP> current_store;

// Index-block pool. A handed-out list is n ints followed by one int holding
// the position of its block in index_pool_blocks.
extern std::vector<std::unique_ptr<std::int32_t[]>> index_pool_blocks;
extern std::vector<std::int32_t> index_pool_sizes;  // size in ints of each block
extern std::vector<std::int32_t> index_pool_live;   // ints handed out and not released, per block
extern std::int32_t index_pool_free_count;
extern std::int32_t* index_pool_block;
extern std::int32_t index_pool_fill;
extern std::int32_t index_pool_current;
extern std::int32_t index_pool_capacity;

// Scratch lists of the clipping walk.
extern IntegerList clip_front_list;
extern IntegerList clip_back_list;
extern IntegerList clip_output_list;

// Per-vertex side classes of the polygon being cut: 4096 zeros at start-up,
// enlarged by the operations that need more.
extern std::vector<std::int32_t> vertex_class_buffer;

namespace CSG {

// Whether the working store takes the left-hand operand's columns over, the
// result takes the working store's, and a chain reads its held result back
// in one pass (on by default); turned off, each of them copies (the results
// are the same).
extern bool work_in_place;

// A chain's held result whose vertex columns a union's working store took
// over as its first rows (null when none), and how many rows they are. The
// working store gives them back (copied) before its columns go, unless the
// union's result is known sound without its operands: then only the held
// rows' other columns stay, and the held result is not read again.
extern IBSP* lent_vertex_owner;
extern std::size_t lent_vertex_rows;
// Set by a boolean sequence whose result is its working store compacted with
// every corner naming a vertex and at least one vertex (the result then reads
// back whole, IBSP::reads_back_whole); cleared as each sequence starts.
extern bool result_reads_back_whole;
// Copies the lent rows of `holder` back to their owner, where it has them
// all, and clears the loan; false where it has not.
bool give_back_lent_vertices(const IBSP& holder);

// n ints (followed by the block-position int) from the index-block pool.
std::int32_t* acquire_index_block(std::int32_t n);
// Returns a list of n ints to its block.
void release_index_block(std::int32_t* list, std::int32_t n);
// Releases every index block and empties the pool.
void free_index_blocks();
// The three clipping scratch lists back to capacity 20.
void reset_scratch_lists();
// Back to the state between operations after one was cut short by an
// allocation failure: node pool, index blocks, working store, scratch lists,
// abort flag and any loan of vertex rows released or reset.
void release_engine_state();

}  // namespace CSG
