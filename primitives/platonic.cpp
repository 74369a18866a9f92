// The five platonic solids and the cube, flat-shaded and manifold, and the
// vertex, face and group tables that the bevelled, rounded and subdivision
// solids start from. Every solid spans [-0.5, 0.5] on each axis; every face
// is counter-clockwise seen from outside.

#include <array>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

using detail::golden_ratio;

// Counted list [n, n sizes, then the corners] of equal-sized faces.
std::vector<std::int32_t> counted(std::int32_t size, const std::vector<std::int32_t>& corners) {
    // size must be non-zero and divide the corner count exactly: the quotient is rounded down,
    // while every corner is still copied. Twelve corners of size 3 give 4 faces and a list of 17
    // entries: 4, then 3, 3, 3, 3, then the corners.
    const auto faces = static_cast<std::int32_t>(corners.size() / static_cast<std::size_t>(size));
    std::vector<std::int32_t> list;
    list.reserve(1 + static_cast<std::size_t>(faces) + corners.size());
    list.push_back(faces);
    list.insert(list.end(), static_cast<std::size_t>(faces), size);
    list.insert(list.end(), corners.begin(), corners.end());
    return list;
}

// Triangle corners in the requested form: 0 counted, 3 bare, 4 as quads
// with the last corner repeated; any other form an empty list.
std::vector<std::int32_t> triangle_form(const std::vector<std::int32_t>& corners, std::int32_t form) {
    switch (form) {
        case 0:
            return counted(3, corners);
        case 3:
            return corners;
        case 4: {
            std::vector<std::int32_t> quads;
            quads.reserve(corners.size() / 3 * 4);
            // Testing t + 2 rather than subtracting from the size keeps an empty list from
            // wrapping the unsigned bound. The tetrahedron's 12 corners become 16, its first face
            // 0, 1, 2 turning into 0, 1, 2, 2.
            for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
                quads.insert(quads.end(), {corners[t], corners[t + 1], corners[t + 2], corners[t + 2]});
            }
            return quads;
        }
        default:
            return {};
    }
}

// Group list 0 ... count-1 for forms 0, 3 and 4; empty otherwise.
std::vector<std::int32_t> group_form(std::int32_t count, std::int32_t form) {
    // These are the forms triangle_form accepts, so faces and groups requested with the same form
    // are either both filled or both empty.
    if (form == 0 || form == 3 || form == 4) return detail::sequential_groups(count);
    return {};
}

// Each edge is run once in each direction by its two faces, such as 0 to 1 in the first face and 1
// to 0 in the second. The chamfer finds neighbouring faces through these opposite runs, so turning
// a single face round would break it.
const std::vector<std::int32_t> tetrahedron_corners = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};

// Alternate corners of the cube, so each edge is a diagonal of a cube face. The chamfer keeps a
// table with the same order, because both are used with tetrahedron_corners.
const std::vector<double> tetrahedron_vertices = {
    0.5, 0.5, 0.5, 0.5, -0.5, -0.5, -0.5, 0.5, -0.5, -0.5, -0.5, 0.5,
};

// Two fans of four triangles, around vertex 0 at the top and vertex 5 at the bottom. The second
// fan runs round the waist in the opposite direction so that its faces also look outwards.
const std::vector<std::int32_t> octahedron_corners = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                                      5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};

// Twenty triangles over the vertex order of build_icosahedron_vertices; neither table can be
// reordered alone.
const std::vector<std::int32_t> icosahedron_corners = {
    1,  3, 10, 1,  11, 3, 1, 10, 4, 1, 6, 11, 3, 5, 10, 3, 11, 7, 3, 7, 5, 1, 4, 6, 10, 5, 8, 4, 10, 8,
    11, 9, 7,  11, 6,  9, 0, 2,  9, 0, 8, 2,  0, 6, 4,  0, 4,  8, 0, 9, 6, 2, 7, 9, 2,  5, 7, 2, 8,  5,
};

// Twelve pentagons, five entries each regardless of the line breaks, over the vertex order of
// build_dodecahedron_vertices.
const std::vector<std::int32_t> dodecahedron_corners = {
    1,  13, 15, 2,  10, 10, 2, 18, 3,  8, 1,  10, 8, 0,  16, 8,  3, 14, 12, 0, 2,  15, 6,  19, 18, 18, 19, 7, 14, 3,
    15, 13, 5,  11, 6,  13, 1, 16, 17, 5, 17, 16, 0, 12, 4,  11, 5, 17, 4,  9, 19, 6,  11, 9,  7,  14, 7,  9, 4,  12,
};

// Vertices i and i + 4 differ only in z: 0 to 3 form the square at z = 0.5 and 4 to 7 the one at z
// = -0.5.
const std::vector<double> manifold_cube_vertices = {
    -0.5, -0.5, 0.5,  -0.5, 0.5, 0.5,  0.5, 0.5, 0.5,  0.5, -0.5, 0.5,
    -0.5, -0.5, -0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5, -0.5, -0.5,
};

// The faces come in the same order as the rows of cube_vertices, so face i is the same side in
// both cubes.
const std::vector<std::int32_t> manifold_cube_corners = {3, 2, 1, 0, 4, 5, 6, 7, 0, 1, 5, 4,
                                                         7, 6, 2, 3, 2, 6, 5, 1, 4, 7, 3, 0};

// Corners of the manifold cube written out face by face: vertex 4i + c is
// corner c of face i.
const std::vector<double> cube_vertices = {
    0.5,  -0.5, 0.5,  0.5,  0.5,  0.5,  -0.5, 0.5,  0.5,  -0.5, -0.5, 0.5,   // z = 0.5
    -0.5, -0.5, -0.5, -0.5, 0.5,  -0.5, 0.5,  0.5,  -0.5, 0.5,  -0.5, -0.5,  // z = -0.5
    -0.5, -0.5, 0.5,  -0.5, 0.5,  0.5,  -0.5, 0.5,  -0.5, -0.5, -0.5, -0.5,  // x = -0.5
    0.5,  -0.5, -0.5, 0.5,  0.5,  -0.5, 0.5,  0.5,  0.5,  0.5,  -0.5, 0.5,   // x = 0.5
    0.5,  0.5,  0.5,  0.5,  0.5,  -0.5, -0.5, 0.5,  -0.5, -0.5, 0.5,  0.5,   // y = 0.5
    -0.5, -0.5, -0.5, 0.5,  -0.5, -0.5, 0.5,  -0.5, 0.5,  -0.5, -0.5, 0.5,   // y = -0.5
};

// Plain form: shared tables, one group per face, then every face corner
// its own vertex.
MSH& flat_shaded(MSH& out, std::vector<double> vertices, std::vector<std::int32_t> faces,
                 std::vector<std::int32_t> groups) {
    // The tables arrive by value, so moving them on uses up this call's copies and leaves the
    // shared constants whole.
    detail::make_counted_mesh(out, std::move(vertices), std::move(faces));
    out.G = std::move(groups);
    // Runs last, when faces and groups are both in place. The tetrahedron goes from 4 shared
    // vertices to 12, one for each corner of its 4 triangles.
    unshare_vertices(out);
    return out;
}

// Leaves out the unsharing step, so neighbouring faces keep naming the same vertex index and no
// groups are assigned here.
MSH& manifold(MSH& out, std::vector<double> vertices, std::vector<std::int32_t> faces) {
    detail::make_counted_mesh(out, std::move(vertices), std::move(faces));
    return out;
}

// Scales (x, y, z) triples by s into a flat list.
std::vector<double> scaled_points(const std::vector<std::array<double, 3>>& points, double s) {
    std::vector<double> list;
    list.reserve(points.size() * 3);
    for (const auto& p : points) list.insert(list.end(), {p[0] * s, p[1] * s, p[2] * s});
    return list;
}

}  // namespace

// ---- table builders -------------------------------------------------------

std::vector<std::int32_t> build_tetrahedron_faces(std::int32_t form) {
    return triangle_form(tetrahedron_corners, form);
}

// Vertex 0 is the top, 1 to 4 go round the waist and 5 is the bottom, as octahedron_corners
// expects.
std::vector<double> build_octahedron_vertices() {
    return {0, 0.5, 0, -0.5, 0, 0, 0, 0, 0.5, 0.5, 0, 0, 0, 0, -0.5, 0, -0.5, 0};
}

std::vector<std::int32_t> build_octahedron_groups(std::int32_t form) { return group_form(8, form); }

std::vector<double> build_icosahedron_vertices() {
    const double p = golden_ratio;
    // The largest coordinate below is p, so dividing by 2p brings it to 0.5; the coordinates of 1
    // land near 0.309.
    const double s = 1 / (p + p);
    return scaled_points({{0, -1, -p},
                          {0, -1, p},
                          {0, 1, -p},
                          {0, 1, p},
                          {-1, -p, 0},
                          {-1, p, 0},
                          {1, -p, 0},
                          {1, p, 0},
                          {-p, 0, -1},
                          {p, 0, -1},
                          {-p, 0, 1},
                          {p, 0, 1}},
                         s);
}

std::vector<std::int32_t> build_icosahedron_faces(std::int32_t form) {
    return triangle_form(icosahedron_corners, form);
}

std::vector<std::int32_t> build_icosahedron_groups(std::int32_t form) { return group_form(20, form); }

std::vector<double> build_dodecahedron_vertices() {
    const double p = golden_ratio;
    const double s = 1 / (p + p);
    const double q = 1 / p;
    // Vertices 0 to 7 are the corners of a cube, and 8 to 19 lie in pairs, one pair beyond each
    // cube face. Scaling brings p to 0.5, the cube corners to about 0.309 and q to about 0.191.
    return scaled_points({{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  {1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},  {1, 1, 1},
                          {1, -1, 1},   {0, -q, -p}, {0, -q, p},  {0, q, -p},  {0, q, p},   {-q, -p, 0}, {-q, p, 0},
                          {q, -p, 0},   {q, p, 0},   {-p, 0, -q}, {-p, 0, q},  {p, 0, -q},  {p, 0, q}},
                         s);
}

std::vector<std::int32_t> build_dodecahedron_faces() { return counted(5, dodecahedron_corners); }

// ---- generators -----------------------------------------------------------

MSH& make_tetrahedron(MSH& out) {
    return flat_shaded(out, tetrahedron_vertices, build_tetrahedron_faces(0), detail::sequential_groups(4));
}

MSH& make_manifold_tetrahedron(MSH& out) { return manifold(out, tetrahedron_vertices, build_tetrahedron_faces(0)); }

MSH& make_octahedron(MSH& out) {
    return flat_shaded(out, build_octahedron_vertices(), counted(3, octahedron_corners), build_octahedron_groups(0));
}

MSH& make_manifold_octahedron(MSH& out) {
    return manifold(out, build_octahedron_vertices(), counted(3, octahedron_corners));
}

MSH& make_dodecahedron(MSH& out) {
    return flat_shaded(out, build_dodecahedron_vertices(), build_dodecahedron_faces(), detail::sequential_groups(12));
}

MSH& make_manifold_dodecahedron(MSH& out) {
    return manifold(out, build_dodecahedron_vertices(), build_dodecahedron_faces());
}

MSH& make_icosahedron(MSH& out) {
    return flat_shaded(out, build_icosahedron_vertices(), build_icosahedron_faces(0), build_icosahedron_groups(0));
}

MSH& make_manifold_icosahedron(MSH& out) {
    return manifold(out, build_icosahedron_vertices(), build_icosahedron_faces(0));
}

MSH& make_manifold_cube(MSH& out) { return manifold(out, manifold_cube_vertices, counted(4, manifold_cube_corners)); }

MSH& make_cube(MSH& out) {
    // cube_vertices already has a separate vertex for every face corner, so corner i uses vertex i
    // and no unsharing is needed.
    std::vector<std::int32_t> corners(24);
    for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = static_cast<std::int32_t>(i);
    detail::make_counted_mesh(out, cube_vertices, counted(4, corners));
    out.G = detail::sequential_groups(6);
    return out;
}

}  // namespace PRIM
