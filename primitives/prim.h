#pragma once
// Solid generators. Every generator takes the MSH to fill as its first
// argument, fills it and returns it. With default arguments a solid is
// unit-sized and centred at the origin; rotational solids turn about the
// y axis. Faces are counted lists (topology 0, dimension 3), every face
// counter-clockwise seen from outside. A generator that refuses its
// arguments writes the empty MSH and prints nothing; the dispatchers
// report the empty result.
//
// Implemented in:
//   lathe.cpp             revolve_profiles, unshare_vertices
//   rotational.cpp        sphere, cone, cylinder, cylicone, capsule
//   platonic.cpp          the platonic solids, cube and their tables
//   fixed_solids.cpp      pyramid, wedge, gable, diamond, bracket, torus
//   shaped_top_boxes.cpp  taper-, round- and bezier-top boxes
//   subdivided_cubes.cpp  grid quads, S-CUBE, O-CUBE, M-O-CUBE
//   generator_limits.cpp  the size budget of count-driven generators
//   bevelled_rotational.cpp  bevelled and rounded cones, cylinders, cylicones
//   polyhedron_chamfer.cpp   the chamfer core and the bevelled box solids
//   polyhedron_rounding.cpp  the rounding core and the rounded platonic solids
//   rounded_solids.cpp       rounded cube, square-section sweep, rounded pyramid and diamond
//   prisms.cpp               bevelled and rounded prisms: wedge, gable, bracket
//   ear_clipping.cpp, corner_walk.cpp  the shared plane polygon routines (polygon_2d.h)

#include <cstdint>
#include <vector>

#include "core/msh.h"

namespace PRIM {

// A profile is a flat list x0, y0, x1, y1, ... with x <= 0 and y running
// upwards; a profile list is an ordered list of profiles.
using Profile = std::vector<double>;
using ProfileList = std::vector<Profile>;

// ---- size budget --------------------------------------------------------
// Count-driven generators refuse (empty MSH) a request whose vertex count
// or face-list length exceeds these limits: 2^24 vertices (384 MiB of
// coordinates) and 2^27 face-list entries (512 MiB of indices). Counts are
// computed in 64 bits before anything is allocated.
inline constexpr std::int64_t max_generated_vertices = std::int64_t{1} << 24;
inline constexpr std::int64_t max_generated_face_entries = std::int64_t{1} << 27;

// True when a mesh of this many vertices and face-list entries may be built.
bool within_budget(std::int64_t vertices, std::int64_t face_entries);

// ---- lathe --------------------------------------------------------------
// Turns profiles about the y axis in N segments; a non-zero end flag closes
// that end with a fan round a pole vertex, zero with one N-gon. Empty MSH
// for no profiles, N < 3, a single profile of fewer than three points, a
// first or last profile of fewer than two points, an empty middle profile,
// or a result beyond the size budget.
MSH& revolve_profiles(MSH& out, std::int32_t N, std::uint8_t bottom_polar, std::uint8_t top_polar,
                      const ProfileList& profiles);

// Gives every face corner a vertex of its own (three coordinates per
// vertex); the face-list header stays as it was.
void unshare_vertices(MSH& mesh);

// ---- plain rotational solids ----------------------------------------------
MSH& make_sphere(MSH& out, std::int32_t N, std::int32_t n, std::uint8_t polar);
MSH& make_cone(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h);
MSH& make_cylinder(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h);
MSH& make_cylicone(MSH& out, std::int32_t N, std::uint8_t polar, double rb, double rt, double h);
MSH& make_capsule(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double r, double h);
// Capsule outline: 2a + b + 1 points (2a + 2 when b is 1). Callers
// guarantee a >= 1 and b >= 1; other counts give an empty list.
void build_capsule_profile(Profile& out, std::int32_t a, std::int32_t b, double r, double h);

// ---- platonic solids and cubes ----------------------------------------
MSH& make_cube(MSH& out);
MSH& make_manifold_cube(MSH& out);
MSH& make_tetrahedron(MSH& out);
MSH& make_manifold_tetrahedron(MSH& out);
MSH& make_octahedron(MSH& out);
MSH& make_manifold_octahedron(MSH& out);
MSH& make_dodecahedron(MSH& out);
MSH& make_manifold_dodecahedron(MSH& out);
MSH& make_icosahedron(MSH& out);
MSH& make_manifold_icosahedron(MSH& out);

// Table builders. Face and group forms: 0 counted list, 3 bare triangle
// list, 4 triangles as quads with the last corner repeated; forms 1, 2 and
// above 4 give an empty list.
std::vector<std::int32_t> build_tetrahedron_faces(std::int32_t form);
std::vector<double> build_octahedron_vertices();
std::vector<std::int32_t> build_octahedron_groups(std::int32_t form);
std::vector<double> build_icosahedron_vertices();
std::vector<std::int32_t> build_icosahedron_faces(std::int32_t form);
std::vector<std::int32_t> build_icosahedron_groups(std::int32_t form);
std::vector<double> build_dodecahedron_vertices();
std::vector<std::int32_t> build_dodecahedron_faces();

// ---- fixed-table solids and torus ---------------------------------------
MSH& make_pyramid(MSH& out);
MSH& make_wedge(MSH& out);
MSH& make_gable(MSH& out);
MSH& make_diamond(MSH& out);
MSH& make_bracket(MSH& out);
// N segments round the y axis, M round the tube. N or M of 0 gives a mesh
// without vertices and the face list [0]; a negative count or a size beyond
// the budget gives the empty MSH.
MSH& make_torus(MSH& out, std::int32_t N, std::int32_t M, double R, double r);

// ---- shaped-top boxes ---------------------------------------------------
// W, D: width and depth; yb, ys, yt: bottom, shoulder and top heights;
// sx, sz: top size as a fraction of W and D; tx, tz: top centre as a
// fraction of W and D.
MSH& make_taper_top_box(MSH& out, double W, double D, double yb, double ys, double yt, double sx, double sz, double tx,
                        double tz);
// n < 2 builds the taper-top box of the same reals; bezier 0 gives
// elliptical arcs, 1 quadratic Bezier curves.
MSH& make_round_top_box(MSH& out, std::int32_t n, std::uint8_t bezier, double W, double D, double yb, double ys,
                        double yt, double sx, double sz, double tx, double tz);

// ---- subdivided and octant cubes ----------------------------------------
// Quads of a row-major grid of (u + 1) x (v + 1) vertices, 4uv entries,
// offset added to each; empty when u or v is not positive.
std::vector<std::int32_t> build_grid_quads(std::int32_t flag, std::int32_t u, std::int32_t v, std::int32_t offset);
// Cells nx, ny, nz (each at least 1, else the empty MSH), lowest corner
// (x0, y0, z0), sizes (w, h, d).
MSH& make_subdivided_cube(MSH& out, std::int32_t nx, std::int32_t ny, std::int32_t nz, double x0, double y0, double z0,
                          double w, double h, double d);
MSH& make_octant_cube(MSH& out);
MSH& make_manifold_octant_cube(MSH& out);

// ---- bevelled and rounded rotational solids ------------------------------
// N segments round the axis, a corner segments; polar 1 closes both ends
// with fans (a cone's apex always is one). Lengths below 1e-11, N < 3 or
// a < 1 give the empty MSH.
MSH& make_rounded_cylicone(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double rb, double rt, double h,
                           double q);
MSH& make_rounded_cylinder(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double r, double h, double q);
MSH& make_rounded_cone(MSH& out, std::int32_t N, std::int32_t a, std::uint8_t polar, double r, double h, double q);
MSH& make_bevelled_cylicone(MSH& out, std::int32_t N, std::uint8_t polar, double rb, double rt, double h, double e);
MSH& make_bevelled_cylinder(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h, double e);
MSH& make_bevelled_cone(MSH& out, std::int32_t N, std::uint8_t polar, double r, double h, double e);

// ---- chamfer and bevelled polyhedra ---------------------------------------
// The closed, outward-wound tables the bevelled and rounded platonic solids
// are built from (vertex coordinates and a counted face list).
struct PolyhedronTable {
    std::vector<double> vertices;
    std::vector<std::int32_t> faces;
};
enum class PolyhedronKind { tetrahedron, octahedron, dodecahedron, icosahedron, hexahedron };
const PolyhedronTable& polyhedron_table(PolyhedronKind kind);

// Every face shrunk in its plane by `size`, a strip along every edge, a
// polygon over every vertex; faces of mixed sizes print
// "ERROR -> NON-UNIFORM-VERTEX-VALENCE" and give the empty MSH. A non-zero
// mode copies the opposite-corner table out; rings_wanted the corner rings.
MSH& chamfer_uniform_polyhedron(MSH& out, const std::vector<double>& vertices, const std::vector<std::int32_t>& faces,
                                std::int32_t mode, std::vector<std::int32_t>& opposite_out, bool rings_wanted,
                                double size, std::vector<std::vector<std::int32_t>>& rings_out);
MSH& bevel_polyhedron(MSH& out, const std::vector<double>& vertices, const std::vector<std::int32_t>& faces,
                      double bevel);
MSH& make_bevelled_tetrahedron(MSH& out, double bevel);
MSH& make_bevelled_octahedron(MSH& out, double bevel);
MSH& make_bevelled_dodecahedron(MSH& out, double bevel);
MSH& make_bevelled_icosahedron(MSH& out, double bevel);
MSH& make_bevelled_hexahedron(MSH& out, double bevel);
// Box [x, x+w] x [y, y+h] x [z, z+d], every edge chamfered by b.
MSH& make_bevelled_cube(MSH& out, double x, double y, double z, double w, double h, double d, double b);
MSH& make_bevelled_pyramid(MSH& out, double bevel);
MSH& make_bevelled_diamond(MSH& out, double bevel);

// ---- rounding core and rounded solids ---------------------------------------
// Vertex count of the rounding of a polyhedron with these corners,
// vertices and valence in a segments (64 bits).
std::int64_t rounded_polyhedron_vertex_count(std::int64_t corners, std::int64_t vertices, std::int64_t valence,
                                             std::int64_t a);
// a <= 0 or r <= 0, input the chamfer refuses, or a count beyond the size
// budget: the empty MSH.
MSH& round_polyhedron(MSH& out, const std::vector<double>& vertices, const std::vector<std::int32_t>& faces,
                      std::int32_t a, double r);
MSH& make_rounded_tetrahedron(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_octahedron(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_dodecahedron(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_icosahedron(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_hexahedron(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_cube(MSH& out, std::int32_t a, double x, double y, double z, double w, double h, double d, double r);
// Profile x0, y0, ... (x <= 0, both ends on the axis) swept round a square;
// flag 0 a flat base, 1 a pointed lower end.
MSH& sweep_square_section(MSH& out, const std::vector<double>& profile, std::uint8_t flag);
// Fewer than one segment gives the empty MSH.
MSH& make_rounded_pyramid(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_diamond(MSH& out, std::int32_t segments, double radius);

// ---- prisms -----------------------------------------------------------------
// Profiles are closed and clockwise; depth 1 along z.
Profile offset_profile(const Profile& profile, double distance);
Profile orient_profile_ccw(const Profile& profile);
MSH& make_bevelled_prism(MSH& out, const Profile& profile, std::int32_t convex, double bevel);
// Fewer than one segment, a radius below 1e-11, an edge not longer than
// twice the radius or a count beyond the size budget: the empty MSH.
MSH& make_rounded_prism(MSH& out, const Profile& profile, std::int32_t segments, std::int32_t convex, double radius);
MSH& make_bevelled_gable(MSH& out, double bevel);
MSH& make_bevelled_wedge(MSH& out, double bevel);
MSH& make_bevelled_bracket(MSH& out, double bevel);
MSH& make_rounded_gable(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_wedge(MSH& out, std::int32_t segments, double radius);
MSH& make_rounded_bracket(MSH& out, std::int32_t segments, double radius);

}  // namespace PRIM
