// The volume of a boolean combination of closed solids, computed without the
// boolean engine: the solids are cut by planes z = constant, each section
// is cut by lines y = constant, and along each line the solids' inside
// intervals (found by the parity of the crossings) are combined in one
// dimension. Along a line the combined length is linear in y between the
// y-values where section edges end or cross, so each section's area is
// summed exactly from one line per stretch; the section area is a piecewise
// quadratic in z, integrated by Gauss-Legendre rules refined until they
// agree. An oracle for the engine's results in tests: it shares no code and
// no tolerance with the engine.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace TESTSUPPORT {

// A closed triangle surface: x, y, z per vertex and corner triples.
struct TriangleSolid {
    std::vector<double> coordinates;
    std::vector<std::array<std::int32_t, 3>> triangles;
};

enum class SliceBoolean {
    Union,         // inside any solid
    Difference,    // inside the first and no other
    Intersection,  // inside every solid
};

// The volume of the combination, to about `relative_tolerance` of the
// solids' common bounding box volume. Coordinates are taken relative to the
// centre of that box first, so solids far from the origin keep their detail.
double slice_volume(const std::vector<TriangleSolid>& solids, SliceBoolean kind, double relative_tolerance = 1e-12);

// The triangles of polygon faces (each fanned from its first corner).
TriangleSolid triangle_solid(const std::vector<double>& coordinates,
                             const std::vector<std::vector<std::int32_t>>& faces);

}  // namespace TESTSUPPORT
