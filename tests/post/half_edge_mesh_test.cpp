// Half-edge form of a MeshData: building and twin pairing, Catmull-Clark
// steps (counts, rules at the boundary and inside, refusals), connected
// regions, and the invariants of repeated steps on closed quad meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "post/half_edge_mesh.h"
#include "quad_mesh_fixture.h"

namespace {

using namespace QUAD_FIXTURE;

MeshData plain(Doubles positions, Ints faces, std::int32_t face_size) {
    const std::size_t n = positions.size() / 3;
    return MeshData::from_arrays(std::move(positions), Doubles(3 * n, 0.0), Doubles(4 * n, 0.0), std::move(faces),
                                 face_size, 3);
}

std::array<double, 3> point(const MeshData& d, std::size_t v) {
    return {d.positions[3 * v], d.positions[3 * v + 1], d.positions[3 * v + 2]};
}

TEST(CatmullClark, CountsOrderAndTagsOfOneStep) {
    struct Case {
        const char* name;
        MeshData input;
        std::size_t vertices;
        std::size_t quads;
    };
    const Case cases[] = {
        {"cube", cube_data(), 26, 24},
        {"single quad", plain({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}, {0, 1, 2, 3}, 4), 9, 4},
        {"single triangle", plain({0, 0, 0, 3, 0, 0, 0, 3, 0}, {0, 1, 2}, 3), 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData out;
        ASSERT_TRUE(POST::catmull_clark_subdivide(out, c.input));
        EXPECT_EQ(out.face_size, 4);
        EXPECT_EQ(out.stride, 3);
        EXPECT_EQ(out.positions.size(), 3 * c.vertices);
        EXPECT_EQ(out.normals.size(), 3 * c.vertices);
        EXPECT_EQ(out.colours.size(), 4 * c.vertices);
        ASSERT_EQ(out.faces.size(), 4 * c.quads);
        const std::size_t corners = static_cast<std::size_t>(c.input.face_size);
        const std::size_t in_vertices = c.input.positions.size() / 3;
        for (std::size_t q = 0; q < c.quads; ++q) {
            const std::size_t f = q / corners;
            const std::size_t k = q % corners;
            // Quad for corner k of face f: that corner, then an edge point, the
            // face point (input vertices first, then one face point a face).
            EXPECT_EQ(out.faces[4 * q], c.input.faces[f * corners + k]);
            EXPECT_EQ(out.faces[4 * q + 2], static_cast<std::int32_t>(in_vertices + f));
            EXPECT_GE(out.faces[4 * q + 1], static_cast<std::int32_t>(in_vertices + c.input.faces.size() / corners));
        }
        if (!c.input.source_face.empty()) {
            for (std::size_t q = 0; q < c.quads; ++q) {
                EXPECT_EQ(out.source_face[q], c.input.source_face[q / 4]);
                EXPECT_EQ(out.K[q], c.input.K[q / 4]);
            }
        }
    }
}

TEST(CatmullClark, BoundaryQuadKeepsCornersAndUsesMidpoints) {
    const MeshData quad = plain({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}, {0, 1, 2, 3}, 4);
    MeshData out;
    ASSERT_TRUE(POST::catmull_clark_subdivide(out, quad));
    for (std::size_t v = 0; v < 4; ++v) EXPECT_EQ(point(out, v), point(quad, v));
    EXPECT_EQ(point(out, 4), (std::array<double, 3>{1, 1, 0}));
    // Edge points in half-edge order: 0-1, 1-2, 2-3, 3-0.
    EXPECT_EQ(point(out, 5), (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(point(out, 6), (std::array<double, 3>{2, 1, 0}));
    EXPECT_EQ(point(out, 7), (std::array<double, 3>{1, 2, 0}));
    EXPECT_EQ(point(out, 8), (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(out.faces, (Ints{0, 5, 4, 8, 1, 6, 4, 5, 2, 7, 4, 6, 3, 8, 4, 7}));
}

TEST(CatmullClark, SharedEdgePointWeighsEndsAndOppositeCorners) {
    // Triangles (a, b, c) and (a, c, d) share a-c.
    const MeshData two = plain({0, 0, 0, 8, 0, 0, 8, 8, 0, 0, 8, 16}, {0, 1, 2, 0, 2, 3}, 3);
    MeshData out;
    ASSERT_TRUE(POST::catmull_clark_subdivide(out, two));
    // Vertices 0-3, face points 4-5, edge points from 6 in half-edge order:
    // 0-1, 1-2, 2-0 (shared), 2-3, 3-0.
    ASSERT_EQ(out.positions.size(), 3u * 11);
    const std::array<double, 3> expected = {0.375 * 0 + 0.375 * 8 + 0.125 * 8 + 0.125 * 0,
                                            0.375 * 0 + 0.375 * 8 + 0.125 * 0 + 0.125 * 8, 0.125 * 16};
    EXPECT_EQ(point(out, 8), expected);
    EXPECT_EQ(point(out, 6), (std::array<double, 3>{4, 0, 0}));  // boundary edge: midpoint
    // All four corners lie on the boundary and stay.
    for (std::size_t v = 0; v < 4; ++v) EXPECT_EQ(point(out, v), point(two, v));
}

TEST(CatmullClark, InteriorVertexOfFlatGridStaysAndCubeCornerMovesInward) {
    // A 2 x 2 grid of unit quads: the centre vertex (4) is interior and flat.
    const MeshData grid = plain({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 0, 2, 0, 1, 2, 0, 2, 2, 0},
                                {0, 1, 4, 3, 1, 2, 5, 4, 3, 4, 7, 6, 4, 5, 8, 7}, 4);
    MeshData out;
    ASSERT_TRUE(POST::catmull_clark_subdivide(out, grid));
    EXPECT_EQ(point(out, 4), (std::array<double, 3>{1, 1, 0}));

    // Cube corner P = (0, 0, 0), valence 3: the edge points are the 3/8 + 1/16
    // rule, (0.5, 0.125, 0.125) and its turns, so E = (1/4, 1/4, 1/4); the face
    // points average to F = (1/3, 1/3, 1/3). Q = (P + 2E + F) / 4 = 5/24 and
    // R = 2E = 1/2 give (Q + R) / 3 = 17/72 on each axis.
    ASSERT_TRUE(POST::catmull_clark_subdivide(out, cube_data()));
    for (const double c : point(out, 0)) EXPECT_NEAR(c, 17.0 / 72.0, 1e-15);
    // The opposite corner moves the same way towards the centre.
    for (const double c : point(out, 7)) EXPECT_NEAR(c, 1.0 - 17.0 / 72.0, 1e-15);
}

TEST(CatmullClark, EdgeOfThreeFacesStaysOnTheBoundary) {
    // Three quads share the edge 0-1 (a fan around the x axis).
    const MeshData fan = plain({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, -1, 0, 0, -1, 0},
                               {0, 1, 2, 3, 1, 0, 5, 4, 0, 1, 6, 7}, 4);
    HalfEdgeMesh mesh;
    ASSERT_TRUE(HalfEdgeMesh::build(mesh, fan));
    // 0->1 of face 0 pairs with 1->0 of face 1; 0->1 of face 2 has no partner.
    EXPECT_EQ(mesh.half_edges[0].twin, 4);
    EXPECT_EQ(mesh.half_edges[4].twin, 0);
    EXPECT_EQ(mesh.half_edges[8].twin, -1);
    MeshData out;
    ASSERT_TRUE(POST::catmull_clark_subdivide(out, fan));
    EXPECT_EQ(point(out, 0), point(fan, 0));
    EXPECT_EQ(point(out, 1), point(fan, 1));
}

TEST(CatmullClark, UnusedVertexIsKeptInPlace) {
    MeshData data = plain({0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 7, 7, 7}, {0, 1, 2, 3}, 4);
    MeshData out;
    ASSERT_TRUE(POST::catmull_clark_subdivide(out, data));
    EXPECT_EQ(out.positions.size(), 3u * 10);
    EXPECT_EQ(point(out, 4), (std::array<double, 3>{7, 7, 7}));
}

TEST(CatmullClark, RefusesMalformedAndOversizedRecords) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        MeshData input;
    };
    MeshData wrong_stride = cube_data();
    wrong_stride.stride = 2;
    MeshData partial = cube_data();
    partial.faces.pop_back();
    const Case cases[] = {
        {"count-prefixed", plain({0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 3, 0, 1, 2}, 0)},
        {"index outside the vertices", plain({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3}, 3)},
        {"negative index", plain({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, -1, 2}, 3)},
        {"not a number", plain({0, 0, 0, nan, 0, 0, 0, 1, 0}, {0, 1, 2}, 3)},
        {"stride 2", wrong_stride},
        {"partial quad", partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData out = cube_data();
        EXPECT_FALSE(POST::catmull_clark_subdivide(out, c.input));
        EXPECT_TRUE(out.positions.empty());
        EXPECT_TRUE(out.faces.empty());
        EXPECT_EQ(out.face_size, 4);
    }
    // One quad more than a step may turn into 2^27 face-list entries: refused
    // before anything is built.
    MeshData many = plain({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {}, 4);
    many.faces.assign((std::size_t{1} << 25) + 4, 0);
    MeshData out;
    EXPECT_FALSE(POST::catmull_clark_subdivide(out, many));
    EXPECT_TRUE(out.faces.empty());
}

TEST(CatmullClark, EmptyRecordGivesEmptyQuads) {
    MeshData out;
    EXPECT_TRUE(POST::catmull_clark_subdivide(out, plain({0, 0, 0}, {}, 4)));
    EXPECT_TRUE(out.positions.empty());
    EXPECT_EQ(out.face_size, 4);
    EXPECT_EQ(out.stride, 3);
}

TEST(ConnectedRegions, LabelsComponentsThroughSharedFaces) {
    struct Case {
        const char* name;
        MeshData data;
        Ints regions;
    };
    MeshData apart = cube_data();
    {
        MeshData second = cube_data(3, 0, 0);
        for (std::int32_t& v : second.faces) v += 8;
        apart.positions.insert(apart.positions.end(), second.positions.begin(), second.positions.end());
        apart.faces.insert(apart.faces.end(), second.faces.begin(), second.faces.end());
        apart.normals.clear();
        apart.colours.clear();
        apart.O.clear();
    }
    // Second cube sharing vertex 7 = (1, 1, 1) as its corner 0.
    MeshData touching = cube_data();
    {
        MeshData second = cube_data(1, 1, 1);
        for (std::int32_t& v : second.faces) v = v == 0 ? 7 : v + 7;
        second.positions.erase(second.positions.begin(), second.positions.begin() + 3);
        touching.positions.insert(touching.positions.end(), second.positions.begin(), second.positions.end());
        touching.faces.insert(touching.faces.end(), second.faces.begin(), second.faces.end());
        touching.normals.clear();
        touching.colours.clear();
        touching.O.clear();
    }
    // An unused vertex 0 takes region 0 for itself.
    MeshData unused = plain({9, 9, 9, 0, 0, 0, 1, 0, 0, 1, 1, 0}, {1, 2, 3}, 3);
    const Case cases[] = {
        {"separate cubes", apart, Ints{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"cubes sharing a vertex", touching, Ints(12, 0)},
        {"unused vertex", unused, Ints{1}},
        {"no faces", plain({0, 0, 0}, {}, 4), Ints{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HalfEdgeMesh mesh;
        ASSERT_TRUE(HalfEdgeMesh::build(mesh, c.data));
        Ints regions;
        HalfEdgeMesh::connected_regions(regions, mesh);
        EXPECT_EQ(regions, c.regions);
    }
}

TEST(HalfEdgeMesh, BuildsCountPrefixedFacesAndConvertsBack) {
    // A triangle and a quad sharing the edge 1-2 (count-prefixed).
    const MeshData data = plain({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0}, {2, 3, 4, 0, 1, 3, 1, 4, 2, 3}, 0);
    HalfEdgeMesh mesh;
    ASSERT_TRUE(HalfEdgeMesh::build(mesh, data));
    ASSERT_EQ(mesh.faces.size(), 2u);
    ASSERT_EQ(mesh.half_edges.size(), 7u);
    EXPECT_EQ(mesh.faces[1].first_half_edge, 3);
    EXPECT_EQ(mesh.corner(mesh.faces[1], 2), 2);
    // Vertex 1's half-edges in creation order: 0->1, 1->3, 3->1? no: 0-1, 1-3, 1-4, 3-1.
    const auto run = mesh.half_edges_of(1);
    EXPECT_EQ(Ints(run.begin(), run.end()), (Ints{0, 1, 3, 6}));
    const auto faces = mesh.faces_of(3);
    EXPECT_EQ(Ints(faces.begin(), faces.end()), (Ints{0, 1}));
    // 1->3 (face 0) and 3->1 (face 1) are twins.
    EXPECT_EQ(mesh.half_edges[1].twin, 6);

    MeshData back;
    HalfEdgeMesh::to_quad_mesh(back, 4, mesh.vertices, mesh.half_edges, mesh.faces);
    EXPECT_EQ(back.faces, (Ints{1, 4, 2, 3}));  // the triangle has too few corners for a quad
    EXPECT_EQ(back.positions, data.positions);
    HalfEdgeMesh::to_quad_mesh(back, 4, {}, mesh.half_edges, mesh.faces);
    EXPECT_TRUE(back.positions.empty());
    EXPECT_EQ(back.face_size, 4);
    EXPECT_EQ(back.stride, 3);

    HalfEdgeVertex mid;
    HalfEdgeVertex::interpolate(mid, mesh.vertices[0], mesh.vertices[2], 0.25);
    EXPECT_EQ(mid.id, -1);
    EXPECT_EQ(mid.position, (std::array<double, 3>{0.25, 0.25, 0}));
}

// Repeated steps on closed quad meshes keep them closed and consistently
// oriented; the enclosed volume shrinks step by step and keeps its sign.
TEST(CatmullClark, RepeatedStepsKeepClosedMeshesClosedAndShrinking) {
    std::mt19937 random(20261214);
    std::vector<std::pair<std::string, MeshData>> meshes;
    meshes.emplace_back("cube", cube_data());
    for (int i = 0; i < 4; ++i) {
        std::uniform_int_distribution<int> side(1, 4);
        const int nx = side(random), ny = side(random), nz = side(random);
        meshes.emplace_back("box " + std::to_string(nx) + "x" + std::to_string(ny) + "x" + std::to_string(nz),
                            grid_box(nx, ny, nz));
    }
    for (int i = 0; i < 3; ++i) {
        std::uniform_int_distribution<int> count(5, 12);
        std::uniform_real_distribution<double> radius(0.2, 0.6);
        const int n = count(random), m = count(random);
        meshes.emplace_back("torus " + std::to_string(n) + "x" + std::to_string(m), torus(n, m, 2.0, radius(random)));
    }
    for (const auto& [name, mesh] : meshes) {
        SCOPED_TRACE(name);
        MeshData current = mesh;
        ASSERT_TRUE(closed_and_oriented(current.faces));
        double volume = signed_volume(current.positions, current.faces);
        ASSERT_GT(volume, 0);
        for (int step = 0; step < 3; ++step) {
            MeshData next;
            ASSERT_TRUE(POST::catmull_clark_subdivide(next, current));
            EXPECT_TRUE(closed_and_oriented(next.faces)) << "step " << step;
            const double shrunk = signed_volume(next.positions, next.faces);
            EXPECT_GT(shrunk, 0) << "step " << step;
            EXPECT_LT(shrunk, volume) << "step " << step;
            volume = shrunk;
            MeshData::move_assign(current, next);
        }
    }
}

}  // namespace

namespace {

// A closed double cone of 2n triangles: apexes 0 (top) and 1 (bottom) of
// valence n, an equator of n vertices.
MeshData bipyramid(int n) {
    Doubles p = {0, 0, 1, 0, 0, -1};
    Ints faces;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < n; ++k) p.insert(p.end(), {std::cos(2 * pi * k / n), std::sin(2 * pi * k / n), 0});
    for (int k = 0; k < n; ++k) {
        const std::int32_t a = 2 + k;
        const std::int32_t b = 2 + (k + 1) % n;
        faces.insert(faces.end(), {0, a, b, 1, b, a});
    }
    return plain(p, faces, 3);
}

TEST(CatmullClark, VerticesOfHighValencePairEveryEdge) {
    for (const int n : {8, 40}) {
        SCOPED_TRACE(n);
        const MeshData cone = bipyramid(n);
        HalfEdgeMesh mesh;
        ASSERT_TRUE(HalfEdgeMesh::build(mesh, cone));
        for (const HalfEdge& h : mesh.half_edges) {
            ASSERT_NE(h.twin, -1);
            const HalfEdge& t = mesh.half_edges[static_cast<std::size_t>(h.twin)];
            EXPECT_EQ(t.origin, h.destination);
            EXPECT_EQ(t.twin, h.id);
        }
        MeshData out;
        ASSERT_TRUE(POST::catmull_clark_subdivide(out, cone));
        // 2 + n vertices, 2n face points, 3n edge points.
        EXPECT_EQ(out.positions.size(), 3u * static_cast<std::size_t>(2 + n + 2 * n + 3 * n));
        EXPECT_TRUE(closed_and_oriented(out.faces));
        EXPECT_GT(signed_volume(out.positions, out.faces), 0.0);
        // The apexes move towards the middle.
        EXPECT_GT(out.positions[2], 0.0);
        EXPECT_LT(out.positions[2], 1.0);
    }
}

}  // namespace
