// Invariants of written and in-memory meshes for tests: signed volume and
// closed, consistently oriented faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/obj_file.h"

namespace TESTSUPPORT {

// Signed volume of faces given as corner lists over x, y, z coordinates
// (each face fanned from its first corner); positive for outward faces.
double signed_volume(const std::vector<double>& coordinates, const std::vector<std::vector<std::int32_t>>& faces);
double signed_volume(const ObjFile& obj);

// How closed_mesh_problem matches the edges of the faces.
struct ClosedCheck {
    // Vertices closer than this are one vertex (grid cells of this size and
    // their neighbours); 0: corners are one vertex only when their indices are.
    double weld = 0;
    // An edge passing through other vertices counts as its pieces, so that a
    // T-junction closes (for meshes that keep them, such as boolean results).
    bool split_at_vertices = false;
    // Every directed edge is used exactly once; false: as often as its reverse.
    bool manifold = true;
};

// Empty when the faces form a closed and consistently oriented surface (every
// directed edge matched by its reverse); otherwise the first fault found. No
// faces, or a corner outside the vertices, is a fault.
std::string closed_mesh_problem(const std::vector<double>& coordinates,
                                const std::vector<std::vector<std::int32_t>>& faces, const ClosedCheck& how = {});

// Every directed edge is matched by its reverse exactly once (and there is
// one), corners compared by index.
bool closed_and_oriented(const std::vector<std::vector<std::int32_t>>& faces);

// The faces of a written mesh with every corner renumbered by its written
// position, so that corners at one point share one number (for meshes that
// carry a vertex per face corner).
std::vector<std::vector<std::int32_t>> faces_by_position(const ObjFile& obj);

// The faces of a flat triangle list.
std::vector<std::vector<std::int32_t>> triangle_faces(const std::vector<std::int32_t>& indices);

}  // namespace TESTSUPPORT
