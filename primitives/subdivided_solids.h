#pragma once
// Evenly tessellated solids: rotational solids with ring and side
// subdivisions, subdivided bevelled and rounded boxes, and spheres made by
// subdividing the triangles of a polyhedron. The conventions of prim.h hold
// (out record first and returned, counted face list, empty MSH on refusal).
//
// Implemented in:
//   subdivided_rotational.cpp      S-, S-B- and S-R- cones, cylinders, cylicones, capsule
//   subdivided_bevelled_cube.cpp   the inset face grids, S-B-CUBE and B-O-CUBE
//   subdivided_rounded_cube.cpp    S-R-CUBE and R-O-CUBE
//   subdivision_spheres.cpp        icosphere, octasphere, tetrasphere, geosphere

#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "primitives/prim.h"

namespace PRIM {

// ---- subdivided rotational solids ----------------------------------------
// N segments round the y axis; nb, nt, nc rings on the bottom, top or both
// discs; ns steps along the side; nv bevel steps; a corner segments; m arc
// segments per hemisphere. polar 1 closes the ends with pole fans (a cone's
// apex always is one). A length below 1e-11, N < 3, any other count below
// 1, or a mesh beyond the size budget gives the empty MSH.
MSH& make_subdivided_cone(MSH& out, std::int32_t N, std::int32_t nb, std::int32_t ns, std::uint8_t polar, double r,
                          double h);
MSH& make_subdivided_cylinder(MSH& out, std::int32_t N, std::int32_t nc, std::int32_t ns, std::uint8_t polar, double r,
                              double h);
MSH& make_subdivided_cylicone(MSH& out, std::int32_t N, std::int32_t nb, std::int32_t nt, std::int32_t ns,
                              std::uint8_t polar, double rb, double rt, double h);
MSH& make_subdivided_capsule(MSH& out, std::int32_t N, std::int32_t m, std::int32_t ns, std::uint8_t polar, double r,
                             double h);
MSH& make_subdivided_bevelled_cone(MSH& out, std::int32_t N, std::int32_t nv, std::int32_t nb, std::int32_t ns,
                                   std::uint8_t polar, double r, double h, double e);
MSH& make_subdivided_bevelled_cylinder(MSH& out, std::int32_t N, std::int32_t nv, std::int32_t nc, std::int32_t ns,
                                       std::uint8_t polar, double r, double h, double e);
// The cylicones take the polar flag last.
MSH& make_subdivided_bevelled_cylicone(MSH& out, std::int32_t N, std::int32_t nv, std::int32_t nb, std::int32_t nt,
                                       std::int32_t ns, double rb, double rt, double h, double e, std::uint8_t polar);
MSH& make_subdivided_rounded_cone(MSH& out, std::int32_t N, std::int32_t a, std::int32_t nb, std::int32_t ns,
                                  std::uint8_t polar, double r, double h, double q);
MSH& make_subdivided_rounded_cylinder(MSH& out, std::int32_t N, std::int32_t a, std::int32_t nc, std::int32_t ns,
                                      std::uint8_t polar, double r, double h, double q);
MSH& make_subdivided_rounded_cylicone(MSH& out, std::int32_t N, std::int32_t a, std::int32_t nb, std::int32_t nt,
                                      std::int32_t ns, double rb, double rt, double h, double q, std::uint8_t polar);

// The polyline from the first to the last corner with every inner corner
// rounded by a quadratic fillet of a + 1 points at distance q, and edge i
// divided in steps[i] steps (flat x, y list). Fewer than three corners, a
// step count or a below 1, or a step list of the wrong length give an
// empty list.
std::vector<double>& round_profile_corners(std::vector<double>& out, const std::vector<double>& corners, std::int32_t a,
                                           const std::vector<std::int32_t>& steps, double q);

// ---- subdivided bevelled and rounded boxes ------------------------------
// Box [x0, x0+w] x [y0, y0+h] x [z0, z0+d] with nx, ny, nz cells along the
// axes. Counts below 1 or a mesh beyond the size budget give the empty MSH.
// The bevelled box: s steps across every chamfer, bevel b; G holds each
// face's patch number (0-5 faces, 6-17 edge strips, 18-25 corners).
MSH& make_subdivided_bevelled_cube(MSH& out, std::int32_t s, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                                   double x0, double y0, double z0, double w, double h, double d, double b);
// Corner patch of the bevelled box: P0, P1, P2 for s = 1, else the centroid
// and a ring of 3s points starting at P0.
std::vector<double> build_bevel_patch(std::int32_t s, const double P0[3], const double P1[3], const double P2[3]);
// Triangles of a corner patch starting at vertex o: one for s = 1, else a
// fan of 3s round the centroid; flag 1 reverses the winding.
std::vector<std::int32_t> build_corner_triangles(std::int32_t flag, std::int32_t s, std::int32_t o);

// The rounded box: n segments round every edge and corner, radius r; F
// numbers the faces 0 .. count-1, G stays empty.
MSH& make_subdivided_rounded_cube(MSH& out, std::int32_t n, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                                  double x0, double y0, double z0, double w, double h, double d, double r);
// (n + 1)(m + 1) points A + (j/m)L + cos(theta_k)(0, cy, cz) + sin(theta_k)(sx, 0, sz),
// rows j along the edge, columns k round the arc from theta0 to theta1.
std::vector<double> build_rounded_edge_patch(std::int32_t n, std::int32_t m, const double A[3], const double L[3],
                                             double cy, double cz, double sx, double sz, double theta0, double theta1);

// ---- subdivision spheres ---------------------------------------------------
// Radius 0.5 about the origin. Every level splits each triangle into four;
// project_once 1 pushes the vertices onto the sphere after the last level,
// 0 after every level. Level 0 is the base solid unscaled; a negative level
// or a mesh beyond the size budget gives the empty MSH.
MSH& make_icosphere(MSH& out, std::int32_t level, std::uint8_t project_once);
MSH& make_octasphere(MSH& out, std::int32_t level, std::uint8_t project_once);
MSH& make_tetrasphere(MSH& out, std::int32_t level, std::uint8_t project_once);
MSH& subdivide_onto_sphere(MSH& out, std::int32_t level, const std::vector<double>& vertices,
                           const std::vector<std::int32_t>& counted_faces, const std::vector<std::int32_t>& triangles,
                           std::uint8_t project_once);

// Every face of a counted list as a fan round its centre, which is appended
// to the vertices; a group list of one entry per face becomes one entry per
// triangle.
std::vector<std::int32_t> fan_triangulate_faces(std::vector<double>& vertices,
                                                const std::vector<std::int32_t>& counted_faces,
                                                std::vector<std::int32_t>& groups);

// Geodesic sphere of frequency `level` over the base named by the low byte of
// `letter` (D, H, I, O, T in either case): every base triangle becomes
// level^2 triangles. project 1 pushes every vertex onto the sphere; shared 0
// fills G with the base face and F with the face numbers. A negative level,
// another letter or a mesh beyond the size budget gives the empty MSH.
MSH& make_geosphere(MSH& out, std::int32_t letter, std::int32_t level, std::uint8_t project, std::uint8_t shared);

namespace detail {

// Appends the six inset face grids of a box (order z0, z0+d, x0, x0+w, y0,
// y0+h) to V and their quads to quads; returns nothing. Callers ensure the
// counts are at least 1.
void append_inset_face_grids(std::vector<double>& V, std::vector<std::int32_t>& quads, std::int32_t nx, std::int32_t ny,
                             std::int32_t nz, double x0, double y0, double z0, double w, double h, double d, double e);

// out becomes the counted mesh of the patches' vertices V with all quads
// (4 indices each) first and then all triangles (3 indices each).
void make_patch_mesh(MSH& out, std::vector<double> V, const std::vector<std::int32_t>& quads,
                     const std::vector<std::int32_t>& triangles);

}  // namespace detail

}  // namespace PRIM
