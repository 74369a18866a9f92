// Chains of booleans ((a op b) op c) op ..., evaluated left to right. Each
// step gives the result that the entry operation (IBSP::UNION, DIFFERENCE,
// INTERSECT) gives on the previous step's mesh and the next operand, but
// between steps the running result stays in the engine's form: the next step
// reads the last result store back as its left-hand operand instead of
// writing it as a mesh and converting that again, and the rows that a step
// kept as they were are not cleaned or given planes once more. Only the end
// of the chain (or a step that has to work on meshes) writes a mesh. Far from
// the origin, where the steps work on meshes moved near it, a step takes the
// running result as the last step computed it there, not that result moved
// back and rounded where it lies: the rounding would put every seam corner
// off the planes of its pieces, which shallow crossings in the next step
// magnify beyond the tolerance.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "csg/ibsp.h"

namespace CSG {

enum class ChainOperation { Union, Difference, Intersect };

struct BooleanChain {
    MSH mesh;   // the running result while held as a mesh
    IBSP held;  // or the last step's result store (holding)
    bool holding = false;
    // Per row of `held`: read back, the row comes out of cleaning whole with
    // all its corners and with the plane it has. Established under the
    // tolerance factor `settled_scale` (a larger factor keeps it so).
    std::vector<std::uint8_t> settled;
    double settled_scale = 0.0;
    std::uint8_t planes_flag = 0;  // keep_polygon_planes when `held` was made
    // `held` is known to read back whole (IBSP::reads_back_whole) without a look.
    bool whole = false;
    // The running result is one that the last step found closed (as a
    // surface within the engine's closure tolerance): the next step takes it
    // for a closed operand without checking it again.
    bool closed = false;
    // Far from the origin, the running result as the last step computed it
    // near the origin (relative to `near_offset`), before it was moved back
    // and rounded where it lies: the next step takes it as its left-hand
    // operand instead of moving the rounded mesh back again.
    MSH near;
    std::array<double, 3> near_offset{};
    bool has_near = false;
};

// The chain's running result is (a copy of) the mesh.
void start_chain(BooleanChain& chain, const MSH& first);
// The running result becomes (running op operand), as the entry operation gives it.
void chain_step(BooleanChain& chain, ChainOperation op, const MSH& operand);
// The running result as a mesh; the chain is left empty.
MSH chain_result(BooleanChain& chain);

}  // namespace CSG
