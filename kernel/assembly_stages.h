// The stages that turn a validated script text into the two meshes the post
// stages and the writers consume: evaluation into an EvaluationResult, the
// mesh-mode optimisation into a MeshPair, and the finishing of a pair
// (normals, bounds, default colour).
#pragma once

#include <cstdint>
#include <string>

#include "core/msh.h"
#include "interpreter/evaluation.h"
#include "kernel/mesh_pair.h"

namespace DRIVER {

// Evaluates the script without a precomputed prefix; the caller releases the
// result (EvaluationResult::destroy).
EvaluationResult assemble_mesh(const std::string& script_text);

// (copy of the mesh, its triangulation into a plain triangle list).
MeshPair basic_mesh_pair(const MSH& mesh);

// The pair for the current mesh_mode: BASIC and UNION give basic_mesh_pair,
// OPTIMAL the planar-set optimisation (basic_mesh_pair for a degenerate
// mesh), any other mode two empty meshes.
MeshPair optimise_by_mode(const MSH& mesh);

// Keeps `pair`, the pair optimise_by_mode gave for `mesh`, for writing the
// mesh: the check of how a boolean's result will be written runs the
// optimisation that writing the result runs again on the same mesh. Replaces
// the pair kept before; a fragment view (a mesh with a host) is not kept.
void keep_optimisation(const MSH& mesh, MeshPair pair);

// optimise_by_mode for a mesh about to be written: the kept pair where its
// mesh is this one, bit for bit, and the mesh mode and the tolerance factor
// the optimisation runs with are those it was made under. Drops the kept
// pair either way.
MeshPair optimise_for_writing(const MSH& mesh);

// Normals (robust ones for the polygon mesh in OPTIMAL mode), bounds and the
// grey default colour for both meshes; in OPTIMAL mode the triangle mesh
// takes the polygon mesh's normals, each turned to its own side.
void finalise_mesh_pair(MSH& polygons, MSH& triangles, std::int32_t mode);

// Gives `to` the normals of `from`, vertex by vertex, each negated when it
// points against `to`'s own normal there (|b + a|^2 <= |b - a|^2). Only the
// vertices that both normal lists hold are visited.
void orient_normals_like(const MSH& from, MSH& to);

}  // namespace DRIVER
