// The chamfer of a polyhedron with faces of one size (every face shrunk in
// its own plane, a strip along every edge, a polygon over every vertex) and
// the bevelled solids: the five platonic solids through the chamfer, and the
// cube, pyramid and diamond from tables of their own.

#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"
#include "core/util.h"

namespace PRIM {
namespace {

struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The polyhedron tables that only the bevelled and rounded solids use.
const std::vector<double> chamfer_tetrahedron_vertices = {0.5,  0.5, 0.5,  0.5,  -0.5, -0.5,
                                                          -0.5, 0.5, -0.5, -0.5, -0.5, 0.5};
// The counted form written out: 8 faces, eight sizes of 3, then 24 corners over the vertex order
// of build_octahedron_vertices.
const std::vector<std::int32_t> chamfer_octahedron_faces = {8, 3, 3, 3, 3, 3, 3, 3, 3, 0, 1, 2, 0, 2, 3, 0, 3,
                                                            4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
const std::vector<double> chamfer_hexahedron_vertices = {-0.5, -0.5, 0.5,  -0.5, 0.5,  0.5,  0.5,  0.5,
                                                         0.5,  0.5,  -0.5, 0.5,  -0.5, -0.5, -0.5, -0.5,
                                                         0.5,  -0.5, 0.5,  0.5,  -0.5, 0.5,  -0.5, -0.5};
// The counted form again: 6 faces, six sizes of 4, then 24 corners. Entry 0 must agree with the
// number of sizes, because the corners are located from it.
const std::vector<std::int32_t> chamfer_hexahedron_faces = {6, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0, 4, 5, 6, 7, 0,
                                                            1, 5, 4, 7, 6, 2, 3, 2, 6, 5, 1, 4, 7, 3, 0};

}  // namespace

// All five tables are built on the first call, whichever kind is asked for, and last until the
// program ends, so callers may keep the reference. The tetrahedron joins vertices stored here with
// faces built elsewhere, so both must number the vertices alike.
const PolyhedronTable& polyhedron_table(PolyhedronKind kind) {
    static const PolyhedronTable tetrahedron{chamfer_tetrahedron_vertices, build_tetrahedron_faces(0)};
    static const PolyhedronTable octahedron{build_octahedron_vertices(), chamfer_octahedron_faces};
    static const PolyhedronTable dodecahedron{build_dodecahedron_vertices(), build_dodecahedron_faces()};
    static const PolyhedronTable icosahedron{build_icosahedron_vertices(), build_icosahedron_faces(0)};
    static const PolyhedronTable hexahedron{chamfer_hexahedron_vertices, chamfer_hexahedron_faces};
    switch (kind) {
        case PolyhedronKind::tetrahedron:
            return tetrahedron;
        case PolyhedronKind::octahedron:
            return octahedron;
        case PolyhedronKind::dodecahedron:
            return dodecahedron;
        case PolyhedronKind::icosahedron:
            return icosahedron;
        case PolyhedronKind::hexahedron:
            // Leaving the switch for the final return means that every path yields a table; a
            // value outside the listed kinds gets the hexahedron too.
            break;
    }
    return hexahedron;
}

// Corner c is also the half-edge from its vertex to that of the next corner, and output vertex c
// is its inset position, which round_polyhedron relies on. Every output face owns its vertices,
// appended as faces, strips, then vertex polygons. A tetrahedron gives 12 + 24 + 12 = 48 vertices
// in 4 + 6 + 4 = 14 faces. Rejected input empties out and leaves opposite_out and rings_out as
// they were.
MSH& chamfer_uniform_polyhedron(MSH& out, const std::vector<double>& vertices, const std::vector<std::int32_t>& faces,
                                std::int32_t mode, std::vector<std::int32_t>& opposite_out, bool rings_wanted,
                                double size, std::vector<std::vector<std::int32_t>>& rings_out) {
    const std::int32_t nF = faces.empty() ? 0 : faces[0];
    // The length is tested before any size is read, since faces[0] alone does not prove that the
    // sizes are there.
    if (nF < 1 || faces.size() < 1 + static_cast<std::size_t>(nF)) {
        detail::make_empty(out);
        return out;
    }
    // Every face must have the size of face 0.
    const std::int32_t n = faces[1];
    for (std::int32_t f = 1; f < nF; ++f) {
        if (faces[1 + static_cast<std::size_t>(f)] != n) {
            UTIL::print_line("ERROR -> NON-UNIFORM-VERTEX-VALENCE");
            detail::make_empty(out);
            return out;
        }
    }
    const std::size_t nC = static_cast<std::size_t>(n) * static_cast<std::size_t>(nF);
    const std::size_t nV = vertices.size() / 3;
    // The list must end exactly at the last corner. Requiring three corners also keeps n from
    // being zero in the remainders that next and prev take.
    if (n < 3 || faces.size() != 1 + static_cast<std::size_t>(nF) + nC) {
        detail::make_empty(out);
        return out;
    }
    const std::int32_t* corner_vertex = faces.data() + 1 + nF;
    for (std::size_t c = 0; c < nC; ++c) {
        // Indices are checked once here, because position, corners_at and the walks below use them
        // without further tests.
        if (corner_vertex[c] < 0 || static_cast<std::size_t>(corner_vertex[c]) >= nV) {
            detail::make_empty(out);
            return out;
        }
    }
    // Both steps stay within one face: for n = 3, next(4) is 5, next(5) is 3 and prev(3) is 5.
    const auto next = [n](std::size_t c) { return (c % n + 1 == static_cast<std::size_t>(n)) ? c + 1 - n : c + 1; };
    const auto prev = [n](std::size_t c) { return (c % n == 0) ? c + n - 1 : c - 1; };
    const auto position = [&](std::size_t c) {
        const std::size_t at = static_cast<std::size_t>(corner_vertex[c]) * 3;
        return Vec{vertices[at], vertices[at + 1], vertices[at + 2]};
    };

    // Corners of every vertex in increasing corner order.
    std::vector<std::vector<std::size_t>> corners_at(nV);
    for (std::size_t c = 0; c < nC; ++c) corners_at[static_cast<std::size_t>(corner_vertex[c])].push_back(c);

    // Shrink every face in its plane: each half-edge's in-plane outward normal
    // moves both its corners inwards, all normals taken before any move.
    const double s = n == 5 ? size * 0.763932 : n == 3 ? size * 2 : size;
    std::vector<Vec> inset(nC);
    for (std::size_t c = 0; c < nC; ++c) inset[c] = position(c);
    for (std::size_t c = 0; c < nC; ++c) {
        const Vec p = position(c);
        const Vec g = position(next(c)) - p;
        const Vec h = position(next(next(c))) - p;
        // cross(g, h) is the face normal, and crossing the edge with it gives a direction in the
        // plane at right angles to the edge. On a counter-clockwise face it points outwards: edge
        // +x and normal +z give -y, away from the interior.
        Vec u = cross(g, cross(g, h));
        const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        // A collapsed edge or three corners in line give no usable normal; u then stays close to
        // zero instead of being divided by zero, and this edge hardly moves its corners.
        if (length > 1e-9) u = {u.x / length, u.y / length, u.z / length};
        for (const std::size_t k : {c, next(c)})
            inset[k] = {inset[k].x - s * u.x, inset[k].y - s * u.y, inset[k].z - s * u.z};
    }

    std::vector<double> coordinates;
    // Room for nC face corners, four vertices for each of nC / 2 strips and nC ring corners: 4 nC
    // vertices, or 12 nC numbers.
    coordinates.reserve(nC * 12);
    const auto append = [&coordinates, &inset](std::size_t c) {
        coordinates.insert(coordinates.end(), {inset[c].x, inset[c].y, inset[c].z});
    };
    for (std::size_t c = 0; c < nC; ++c) append(c);

    // Edge strips, each emitted once from the face where it runs from the
    // lower to the higher vertex index.
    std::vector<std::int32_t> opposite(nC, -1);
    std::size_t strips = 0;
    for (std::size_t c = 0; c < nC; ++c) {
        const std::int32_t A = corner_vertex[c];
        const std::int32_t B = corner_vertex[next(c)];
        // The partner w starts at B and leads back to A, so only the corners at B need testing. A
        // boundary edge finds no match and gets no strip.
        for (const std::size_t w : corners_at[static_cast<std::size_t>(B)]) {
            if (corner_vertex[next(w)] != A) continue;
            if (A < B) {
                // The strip runs each of the two inset edges against the direction of its own
                // face, which gives it the same outward winding as the faces beside it.
                append(next(c));
                append(c);
                append(next(w));
                append(w);
                opposite[c] = static_cast<std::int32_t>(w);
                opposite[w] = static_cast<std::int32_t>(c);
                ++strips;
            }
            // The first match ends the search even when A > B, where the strip is left to the
            // partner's turn.
            break;
        }
    }

    // Vertex polygons over the corner rings.
    std::vector<std::vector<std::int32_t>> rings(nV);
    for (std::size_t v = 0; v < nV; ++v) {
        const auto& at = corners_at[v];
        // A vertex that no face uses keeps an empty ring. It is still counted below, as a face of
        // size 0, so that face_total matches the number of sizes.
        if (at.empty()) continue;
        std::vector<std::int32_t>& ring = rings[v];
        std::size_t current = at.front();
        for (std::size_t k = 0; k < at.size(); ++k) {
            ring.push_back(static_cast<std::int32_t>(current));
            append(current);
            // prev(current) arrives at v, and its partner leaves v in the face across that edge,
            // so the partner is the next corner round the vertex, counter-clockwise from outside.
            // The loop bound stops the walk after one full turn.
            const std::int32_t following = opposite[prev(current)];
            if (following < 0) break;  // open surface: the ring stops here
            current = static_cast<std::size_t>(following);
        }
    }

    std::vector<std::int32_t> face_list;
    const std::size_t face_total = static_cast<std::size_t>(nF) + strips + nV;
    face_list.reserve(1 + face_total + coordinates.size() / 3);
    face_list.push_back(static_cast<std::int32_t>(face_total));
    // The sizes must follow the order in which vertices were appended, because the indices are
    // simply 0, 1, 2 and so on. Changing one order alone would give vertices to the wrong faces.
    face_list.insert(face_list.end(), static_cast<std::size_t>(nF), n);
    face_list.insert(face_list.end(), strips, 4);
    for (const auto& ring : rings) face_list.push_back(static_cast<std::int32_t>(ring.size()));
    const std::size_t vertex_total = coordinates.size() / 3;
    for (std::size_t i = 0; i < vertex_total; ++i) face_list.push_back(static_cast<std::int32_t>(i));

    if (rings_wanted) rings_out = rings;
    // A non-zero mode does nothing in this function except hand over the half-edge partners.
    if (mode != 0) opposite_out = opposite;
    detail::make_counted_mesh(out, std::move(coordinates), std::move(face_list));
    out.G = detail::sequential_groups(static_cast<std::int32_t>(face_total));
    return out;
}

MSH& bevel_polyhedron(MSH& out, const std::vector<double>& vertices, const std::vector<std::int32_t>& faces,
                      double bevel) {
    // These only fill the reference parameters: with mode 0 and rings_wanted false the chamfer
    // does not write to them, so they stay empty and carry nothing from call to call.
    static std::vector<std::int32_t> spare_opposite;
    static std::vector<std::vector<std::int32_t>> spare_rings;
    return chamfer_uniform_polyhedron(out, vertices, faces, 0, spare_opposite, false, bevel, spare_rings);
}

namespace {

MSH& bevel_table(MSH& out, PolyhedronKind kind, double bevel) {
    const PolyhedronTable& t = polyhedron_table(kind);
    return bevel_polyhedron(out, t.vertices, t.faces, bevel);
}

}  // namespace

MSH& make_bevelled_tetrahedron(MSH& out, double b) { return bevel_table(out, PolyhedronKind::tetrahedron, b); }
MSH& make_bevelled_octahedron(MSH& out, double b) { return bevel_table(out, PolyhedronKind::octahedron, b); }
MSH& make_bevelled_dodecahedron(MSH& out, double b) { return bevel_table(out, PolyhedronKind::dodecahedron, b); }
MSH& make_bevelled_icosahedron(MSH& out, double b) { return bevel_table(out, PolyhedronKind::icosahedron, b); }
MSH& make_bevelled_hexahedron(MSH& out, double b) { return bevel_table(out, PolyhedronKind::hexahedron, b); }

// x, y, z is the lowest corner of the box and w, h, d are its extents. With x = 0, w = 2 and b =
// 0.25, the end faces lie at 0 and 2 and the other faces run from 0.25 to 1.75. b has to stay
// below half the shortest extent, or the inset corners pass each other.
MSH& make_bevelled_cube(MSH& out, double x, double y, double z, double w, double h, double d, double b) {
    const double hw = w / 2;
    const double hh = h / 2;
    const double hd = d / 2;
    // Each box face inset by b in its own plane, four vertices a face.
    const double local[24][3] = {
        {-hw, b - hh, b - hd}, {-hw, hh - b, b - hd}, {-hw, hh - b, hd - b}, {-hw, b - hh, hd - b},
        {hw, b - hh, b - hd},  {hw, hh - b, b - hd},  {hw, hh - b, hd - b},  {hw, b - hh, hd - b},
        {b - hw, -hh, b - hd}, {b - hw, -hh, hd - b}, {hw - b, -hh, hd - b}, {hw - b, -hh, b - hd},
        {b - hw, hh, b - hd},  {b - hw, hh, hd - b},  {hw - b, hh, hd - b},  {hw - b, hh, b - hd},
        {b - hw, b - hh, -hd}, {b - hw, hh - b, -hd}, {hw - b, hh - b, -hd}, {hw - b, b - hh, -hd},
        {b - hw, b - hh, hd},  {b - hw, hh - b, hd},  {hw - b, hh - b, hd},  {hw - b, b - hh, hd},
    };
    std::vector<double> coordinates;
    coordinates.reserve(72);
    for (const auto& p : local)
        coordinates.insert(coordinates.end(), {p[0] + (x + hw), p[1] + (y + hh), p[2] + (z + hd)});
    // Six box faces, twelve edge strips and eight corner triangles. The 24 vertices come four a
    // face in the order -x, +x, -y, +y, -z, +z, and each serves one face, two strips and one
    // triangle, which makes 96 indices.
    std::vector<std::int32_t> faces = {26};
    faces.insert(faces.end(), 6, 4);
    faces.insert(faces.end(), 12, 4);
    faces.insert(faces.end(), 8, 3);
    faces.insert(faces.end(),
                 {3, 2,  1,  0,  4,  5,  6,  7,  11, 10, 9,  8,  12, 13, 14, 15, 16, 17, 18, 19, 23, 22, 21, 20,
                  1, 2,  13, 12, 3,  0,  8,  9,  0,  1,  17, 16, 2,  3,  20, 21, 5,  4,  19, 18, 7,  6,  22, 23,
                  6, 5,  15, 14, 4,  7,  10, 11, 11, 8,  16, 19, 9,  10, 23, 20, 14, 13, 21, 22, 12, 15, 18, 17,
                  1, 12, 17, 2,  21, 13, 3,  9,  20, 0,  16, 8,  4,  11, 19, 5,  18, 15, 6,  14, 22, 7,  23, 10});
    detail::make_counted_mesh(out, std::move(coordinates), std::move(faces));
    out.G = detail::sequential_groups(26);
    unshare_vertices(out);
    return out;
}

namespace {

void push(std::vector<double>& v, double x, double y, double z) { v.insert(v.end(), {x, y, z}); }

}  // namespace

MSH& make_bevelled_pyramid(MSH& out, double b) {
    // A side face rises by 1 while moving in by 0.5, hence q = 2p, and p and q together span a
    // length of b. R therefore lies on the side face at distance b from the base edge: with b =
    // 0.1, R(1, 1) is (0.4553, -0.4106, 0.4553).
    const double p = b * 0.4472135954999579;
    const double q = b * 0.8944271909999159;
    std::vector<double> v;
    v.reserve(96);
    const auto T = [&] { push(v, 0, 0.5, 0); };
    const auto R = [&](double sx, double sz) { push(v, sx * (0.5 - p), -0.5 + q, sz * (0.5 - p)); };
    const auto Bc = [&](double sx, double sz) { push(v, sx * (0.5 - b), -0.5, sz * (0.5 - b)); };
    // Side triangles -x, +z, +x, -z.
    T(), R(-1, -1), R(-1, 1);
    // The comma operator works from left to right, so vertices are stored in the order written,
    // and the plain 0 to 31 index list depends on that.
    T(), R(-1, 1), R(1, 1);
    T(), R(1, 1), R(1, -1);
    T(), R(1, -1), R(-1, -1);
    // Bevel strips along the base edges, same order.
    R(-1, -1), Bc(-1, -1), Bc(-1, 1), R(-1, 1);
    R(-1, 1), Bc(-1, 1), Bc(1, 1), R(1, 1);
    R(1, 1), Bc(1, 1), Bc(1, -1), R(1, -1);
    R(1, -1), Bc(1, -1), Bc(-1, -1), R(-1, -1);
    // Base.
    Bc(-1, -1), Bc(1, -1), Bc(1, 1), Bc(-1, 1);
    // Four triangles, four strips and the base need 12 + 16 + 4 = 32 corners. Each has a vertex of
    // its own already, so no unsharing follows.
    std::vector<std::int32_t> faces = {9, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    for (std::int32_t i = 0; i < 32; ++i) faces.push_back(i);
    detail::make_counted_mesh(out, std::move(v), std::move(faces));
    out.G = detail::sequential_groups(9);
    return out;
}

MSH& make_bevelled_diamond(MSH& out, double b) {
    // The faces slope at 45 degrees from the waist at y = 0, so going b along a face changes
    // height and half-width by r each. With b = 0.1, U(1, 1) is about (0.4293, 0.0707, 0.4293),
    // and L mirrors it below the waist.
    const double r = b * 0.7071067811865475;
    std::vector<double> v;
    v.reserve(120);
    const auto T = [&] { push(v, 0, 0.5, 0); };
    const auto Bt = [&] { push(v, 0, -0.5, 0); };
    const auto U = [&](double sx, double sz) { push(v, sx * (0.5 - r), r, sz * (0.5 - r)); };
    const auto L = [&](double sx, double sz) { push(v, sx * (0.5 - r), -r, sz * (0.5 - r)); };
    T(), U(-1, -1), U(-1, 1);
    T(), U(-1, 1), U(1, 1);
    T(), U(1, 1), U(1, -1);
    T(), U(1, -1), U(-1, -1);
    // Upright strips, 2r high, take the place of the four waist edges.
    U(-1, -1), L(-1, -1), L(-1, 1), U(-1, 1);
    U(-1, 1), L(-1, 1), L(1, 1), U(1, 1);
    U(1, 1), L(1, 1), L(1, -1), U(1, -1);
    U(1, -1), L(1, -1), L(-1, -1), U(-1, -1);
    Bt(), L(-1, -1), L(-1, 1);
    Bt(), L(-1, 1), L(1, 1);
    Bt(), L(1, 1), L(1, -1);
    Bt(), L(1, -1), L(-1, -1);
    std::vector<std::int32_t> faces = {12, 3, 3, 3, 3, 4, 4, 4, 4, 3, 3, 3, 3};
    // The upper triangles and the strips use vertices 0 to 27 in order. The lower triangles begin
    // at 28, so the first of them is 30, 29, 28.
    for (std::int32_t i = 0; i < 28; ++i) faces.push_back(i);
    // Lower triangles listed back to front so that they face outwards.
    for (std::int32_t t = 0; t < 4; ++t) faces.insert(faces.end(), {30 + 3 * t, 29 + 3 * t, 28 + 3 * t});
    detail::make_counted_mesh(out, std::move(v), std::move(faces));
    out.G = detail::sequential_groups(12);
    return out;
}

}  // namespace PRIM
