// Infix operators: what every operand-type pair does with every operator
// character (+ - * / % ^ & | !). Numbers with promotion INT < LNG < DBL and
// wrap-around integer arithmetic, text concatenation, booleans as 0 and 1,
// the solid booleans between meshes and the outline operations between 2-D
// outlines, each also against an array of meshes or outlines.
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/msh.h"
#include "core/shp.h"
#include "csg/boolean_chain.h"

namespace CORE {

// The running result of consecutive mesh booleans in one operand sequence,
// ((a op b) op c) op ...: each step makes its result entity as
// apply_binary_operator does, but the result stays in the engine's chain
// until the chain is finished, which writes it into the last step's entity.
struct MeshChain {
    CSG::BooleanChain chain;
    Entity* entity = nullptr;  // the last step's entity, whose mesh the chain holds
    bool active = false;
};

// Whether `left op right` is a solid boolean that a mesh chain can take: two
// meshes, an operator of union, difference or intersection, and a mesh mode
// other than UNION (whose operators merge or copy instead).
bool is_mesh_chain_step(DTS* frame, const Entity* left, char op, const Entity* right);
// The step's new result entity (its mesh is written when the chain is finished).
Entity* apply_mesh_chain_step(DTS* frame, MeshChain& chain, Entity* left, char op, Entity* right);
// Writes the chain's result into the last step's entity; nothing when no chain runs.
void finish_mesh_chain(MeshChain& chain);

// The result of `left op right` as a new entity, or null after one error line.
// Both operands are present; neither is changed.
Entity* apply_binary_operator(DTS* frame, Entity* left, char op, Entity* right);

// Mesh and outline operators; each returns the new value stored in the run's
// store, or null after one error line.
MSH* apply_csg_operator(DTS* frame, const MSH& a, char op, const MSH& b);
std::vector<MSH> collect_mesh_array(DTS* frame, const std::vector<Entity*>& elements);
MSH* apply_csg_operator_batch(DTS* frame, const MSH& a, char op, const std::vector<MSH>& list);
SHP* apply_cag_operator(DTS* frame, const SHP& a, char op, const SHP& b);
std::vector<SHP> collect_shape_array(DTS* frame, const std::vector<Entity*>& elements);
SHP* apply_cag_operator_batch(DTS* frame, const SHP& a, char op, const std::vector<SHP>& list);

// "DIVIDE-BY-ZERO NUMERICAL-ERROR : <left> <op> <right> -> RETURNING NULL".
void report_divide_by_zero(DTS* frame, const std::string& left, const std::string& op, const std::string& right);

// "E(<serial>,<type name>)@(<address>) = <value text>".
std::string entity_debug_text(const Entity& entity);

}  // namespace CORE
