// Invariants of written and in-memory meshes for tests: signed volume and
// closed, consistently oriented faces.
#pragma once

#include <cstdint>
#include <vector>

#include "support/obj_file.h"

namespace TESTSUPPORT {

// Signed volume of faces given as corner lists over x, y, z coordinates
// (each face fanned from its first corner); positive for outward faces.
double signed_volume(const std::vector<double>& coordinates, const std::vector<std::vector<std::int32_t>>& faces);
double signed_volume(const ObjFile& obj);

// Every directed edge is matched by its reverse exactly once (and there is one).
bool closed_and_oriented(const std::vector<std::vector<std::int32_t>>& faces);

// The faces of a written mesh with every corner renumbered by its written
// position, so that corners at one point share one number (for meshes that
// carry a vertex per face corner).
std::vector<std::vector<std::int32_t>> faces_by_position(const ObjFile& obj);

// The faces of a flat triangle list.
std::vector<std::vector<std::int32_t>> triangle_faces(const std::vector<std::int32_t>& indices);

}  // namespace TESTSUPPORT
