// The mesh functions behind the measure, selection, deformer and tag members:
// area and volume against independent sums, threshold selection and the
// sub-mesh it keeps, the twelve deformers and the per-face tag rewrites.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/msh.h"
#include "core/msh_orient.h"
#include "primitives/prim.h"
#include "core/msh_test_meshes.h"

namespace {

using MESHTEST::box;
using MESHTEST::closed_and_oriented;
using MESHTEST::faces_of;
using MESHTEST::signed_volume;

// Area as the sum of fan-triangle areas over the faces (independent of the topology code).
double fan_area(const MSH& mesh) {
    double area = 0;
    auto p = [&](std::int32_t i, int k) {
        return mesh.V[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)];
    };
    for (const auto& face : faces_of(mesh)) {
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            double u[3], v[3];
            for (int c = 0; c < 3; ++c) {
                u[c] = p(face[k], c) - p(face[0], c);
                v[c] = p(face[k + 1], c) - p(face[0], c);
            }
            const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
            area += 0.5 * std::sqrt(x * x + y * y + z * z);
        }
    }
    return area;
}

// Every corner reversed: the mesh turned inside out.
MSH inside_out(MSH mesh) { return MSH::flip(mesh); }

TEST(MeshMeasures, UnitCubeAreaAndVolumeInEitherOrientation) {
    const MSH cube = box(0, 0, 0, 1, 1, 1);
    EXPECT_DOUBLE_EQ(MSH::surface_area(cube), 6.0);
    EXPECT_DOUBLE_EQ(MSH::volume(cube), 1.0);
    EXPECT_DOUBLE_EQ(MSH::volume(inside_out(MSH::copy(cube))), 1.0);
    EXPECT_DOUBLE_EQ(MSH::volume(box(0, 0, 0, 2, 3, 4)), 24.0);
    // The same cube as triangles and as polygons measures the same.
    MSH triangles = MSH::copy(cube);
    MSH::triangulate(triangles, 3);
    EXPECT_DOUBLE_EQ(MSH::volume(triangles), 1.0);
    EXPECT_DOUBLE_EQ(MSH::surface_area(triangles), 6.0);
}

TEST(MeshMeasures, UnmeasurableMeshesAnswerZero) {
    MSH unset = box(0, 0, 0, 1, 1, 1);
    unset.T = -1;
    MSH flat = MSH::init({0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 3}, 4, 2);
    MSH stray = box(0, 0, 0, 1, 1, 1);
    stray.T = 5;
    MSH bad_index = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 7}, 3, 3);
    for (const MSH* m : {&unset, &flat, &stray, &bad_index}) {
        EXPECT_EQ(MSH::surface_area(*m), 0.0);
        EXPECT_EQ(MSH::volume(*m), 0.0);
    }
    EXPECT_EQ(MSH::volume(MSH{}), 0.0);
}

TEST(MeshMeasures, PlainSolidsAgreeWithIndependentSums) {
    std::vector<std::pair<std::string, MSH>> solids;
    MSH m;
    solids.emplace_back("sphere", MSH::copy(PRIM::make_sphere(m, 24, 12, 1)));
    solids.emplace_back("cone", MSH::copy(PRIM::make_cone(m, 20, 1, 0.7, 1.3)));
    solids.emplace_back("cylinder", MSH::copy(PRIM::make_cylinder(m, 20, 0, 0.5, 2.0)));
    solids.emplace_back("capsule", MSH::copy(PRIM::make_capsule(m, 16, 6, 1, 0.25, 0.5)));
    solids.emplace_back("cube", MSH::copy(PRIM::make_cube(m)));
    solids.emplace_back("tetrahedron", MSH::copy(PRIM::make_tetrahedron(m)));
    solids.emplace_back("dodecahedron", MSH::copy(PRIM::make_dodecahedron(m)));
    solids.emplace_back("icosahedron", MSH::copy(PRIM::make_icosahedron(m)));
    for (const auto& [name, solid] : solids) {
        ASSERT_FALSE(solid.V.empty()) << name;
        const double v = std::fabs(signed_volume(solid));
        const double a = fan_area(solid);
        EXPECT_GT(v, 0) << name;
        EXPECT_NEAR(MSH::volume(solid), v, 1e-12 * v) << name;
        EXPECT_NEAR(MSH::surface_area(solid), a, 1e-12 * a) << name;
    }
}

// ---- selection ----

TEST(MeshSelection, CubeThresholdsKeepTheFacesOnOneSide) {
    MSH cube = box(0, 0, 0, 1, 1, 1);
    cube.O = {0, 1, 2, 3, 4, 5};
    cube.C.assign(32, 0.5);
    for (std::size_t i = 0; i < 8; ++i) cube.C[4 * i] = static_cast<double>(i);
    // GT-Y(0.5): the top face (y = 1: vertices 2, 3, 6, 7), renumbered in old order.
    const MSH top = MSH::select_by_threshold(cube, 1, 0, +1, 0.5);
    EXPECT_EQ(top.V, (std::vector<double>{1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(top.T, 4);
    EXPECT_EQ(top.I, (std::vector<std::int32_t>{0, 1, 3, 2}));
    EXPECT_EQ(top.O, (std::vector<std::int32_t>{4}));
    ASSERT_EQ(top.C.size(), 16U);
    EXPECT_EQ(top.C[4], 3.0);  // old vertex 3's colour
    EXPECT_NE(top.serial, cube.serial);

    const MSH all = MSH::select_by_threshold(cube, 1, 1, +1, 0.0);
    EXPECT_EQ(all.V, cube.V);
    EXPECT_EQ(all.I, cube.I);
    EXPECT_EQ(MSH::select_by_threshold(cube, 1, 0, +1, 0.0).I, top.I);
    // Nothing below -1: no vertices, no faces.
    const MSH none = MSH::select_by_threshold_3(cube, 0, 1, 2, 0, -1, -1, -1, -1);
    EXPECT_TRUE(none.V.empty());
    EXPECT_TRUE(none.I.empty());
    // x < 1 and z < 0.5 (two axes): the vertices 0 and 3 alone, no face.
    const MSH pair = MSH::select_by_threshold_2(cube, 2, 0, 0, -1, 0.5, 1.0);
    EXPECT_EQ(pair.V, (std::vector<double>{0, 0, 0, 0, 1, 0}));
    EXPECT_TRUE(pair.I.empty());
}

TEST(MeshSelection, PolygonFacesAndNaNVertices) {
    // Three faces; vertex 5 fails the test and belongs to the second face only.
    const MSH polys = MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 9, 9, 0, 2, 1, 0},
                                {3, 3, 3, 4, 0, 1, 2, 1, 4, 5, 1, 4, 6, 2}, 0, 3);
    MSH tagged = MSH::copy(polys);
    tagged.F = {10, 11, 12};
    const MSH kept = MSH::select_by_threshold(tagged, 0, 0, -1, 5.0);
    EXPECT_EQ(kept.T, 0);
    EXPECT_EQ(kept.I, (std::vector<std::int32_t>{2, 3, 4, 0, 1, 2, 1, 4, 5, 2}));
    EXPECT_EQ(kept.F, (std::vector<std::int32_t>{10, 12}));
    EXPECT_EQ(kept.V.size(), 18U);
    // Nothing selected: the polygon list is the single count 0.
    EXPECT_EQ(MSH::select_by_threshold(polys, 0, 0, -1, -5.0).I, (std::vector<std::int32_t>{0}));

    // A NaN coordinate passes no test, so its faces go.
    MSH cube = box(0, 0, 0, 1, 1, 1);
    cube.V[3 * 6 + 1] = std::numeric_limits<double>::quiet_NaN();
    const MSH kept_cube = MSH::select_by_threshold(cube, 1, 1, +1, -1.0);
    EXPECT_EQ(kept_cube.V.size(), 21U);
    EXPECT_EQ(faces_of(kept_cube).size(), 3U);  // bottom, front, left
    for (std::int32_t axis : {0, 2}) {
        EXPECT_EQ(MSH::select_by_threshold(cube, axis, 1, +1, -1.0).I.size(), 24U) << axis;
    }
}

TEST(MeshSelection, DamagedMeshesAreReadSafely) {
    // An index beyond the vertices drops its face; a mesh of dimension 2 gives the empty mesh.
    const MSH stray = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 1, 9}, 3, 3);
    EXPECT_EQ(MSH::select_by_threshold(stray, 0, 1, +1, 0.0).I, (std::vector<std::int32_t>{0, 1, 2}));
    const MSH flat = MSH::init({0, 0, 1, 0, 1, 1}, {0, 1, 2}, 3, 2);
    EXPECT_TRUE(MSH::select_by_threshold(flat, 0, 1, +1, 0.0).V.empty());
    // Unknown topology: the vertices, no faces. A face of size 0 is kept.
    MSH odd = MSH::copy(stray);
    odd.T = -1;
    EXPECT_TRUE(MSH::select_by_threshold(odd, 0, 1, +1, 0.0).I.empty());
    const MSH empty_face = MSH::init({0, 0, 0}, {1, 0}, 0, 3);
    EXPECT_EQ(MSH::subset_by_vertex_mask(empty_face, {false}).I, (std::vector<std::int32_t>{1, 0}));
}

// ---- deformers ----

// Vertex of the mesh at the given position of the source, found by index.
std::vector<double> vertex(const MSH& m, std::size_t i) { return {m.V[3 * i], m.V[3 * i + 1], m.V[3 * i + 2]}; }

void expect_vertex(const MSH& m, std::size_t i, std::vector<double> want, const std::string& what) {
    const std::vector<double> got = vertex(m, i);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-12)
            << what << " vertex " << i;
}

TEST(MeshDeformers, TaperShearAndTwistMoveTheVerticesAlongTheAxis) {
    // Columns of vertices at z = 0, 1, 2 with x = y = 1.
    const MSH column = MSH::init({1, 1, 0, 1, 1, 1, 1, 1, 2}, {}, 0, 3);
    struct Case {
        const char* name;
        std::function<void(MSH&)> run;
        std::vector<std::vector<double>> want;
    };
    const std::vector<Case> cases = {
        {"taper_uniform_z",
         [](MSH& m) { MSH::taper_uniform_z(m, 1, 0.5); },
         {{1, 1, 0}, {0.75, 0.75, 1}, {0.5, 0.5, 2}}},
        {"taper_z", [](MSH& m) { MSH::taper_z(m, 1, 1, 0, 2); }, {{1, 1, 0}, {0.5, 1.5, 1}, {0, 2, 2}}},
        {"shear_z", [](MSH& m) { MSH::shear_z(m, 0, 0, 1, 2); }, {{1, 1, 0}, {1.5, 2, 1}, {2, 3, 2}}},
    };
    for (const Case& c : cases) {
        MSH m = MSH::copy(column);
        c.run(m);
        for (std::size_t i = 0; i < 3; ++i) expect_vertex(m, i, c.want[i], c.name);
    }
    // The same along y and x: the axis coordinate stays, the two others move.
    MSH along_y = MSH::init({1, 0, 1, 1, 2, 1}, {}, 0, 3);
    MSH::shear_y(along_y, 0, 0, 1, 2);
    expect_vertex(along_y, 1, {2, 2, 3}, "shear_y");
    MSH along_x = MSH::init({0, 1, 1, 4, 1, 1}, {}, 0, 3);
    MSH::taper_x(along_x, 1, 1, 3, 0.5);
    expect_vertex(along_x, 1, {4, 3, 0.5}, "taper_x");
    MSH uniform_y = MSH::init({2, 0, 2, 2, 1, 2}, {}, 0, 3);
    MSH::taper_uniform_y(uniform_y, 1, 0.5);
    expect_vertex(uniform_y, 1, {1, 1, 1}, "taper_uniform_y");
}

TEST(MeshDeformers, TwistsHonourTheRotationSigns) {
    MSH z = MSH::init({1, 0, 0, 1, 0, 2}, {}, 0, 3);
    MSH::twist_z(z, 0, 0.25);
    expect_vertex(z, 0, {1, 0, 0}, "twist_z bottom");
    expect_vertex(z, 1, {0, 1, 2}, "twist_z top");
    MSH y = MSH::init({1, 0, 0, 1, 3, 0}, {}, 0, 3);
    MSH::twist_y(y, 0, 0.25);
    expect_vertex(y, 1, {0, 3, 1}, "twist_y top");
    MSH x = MSH::init({0, 1, 0, 1, 1, 0, 2, 1, 0}, {}, 0, 3);
    MSH::twist_x(x, 0, 1);
    expect_vertex(x, 1, {1, -1, 0}, "twist_x middle");
    expect_vertex(x, 2, {2, 1, 0}, "twist_x top");

    const std::int32_t saved = kernel_settings.rotation_sign_z;
    kernel_settings.rotation_sign_z = -1;
    MSH turned = MSH::init({1, 0, 0, 1, 0, 2}, {}, 0, 3);
    MSH::twist_z(turned, 0, 0.25);
    kernel_settings.rotation_sign_z = saved;
    expect_vertex(turned, 1, {0, -1, 2}, "twist_z with sign -1");
}

TEST(MeshDeformers, DegenerateRangesAndFlatMeshesAreLeftAlone) {
    const MSH flat = MSH::init({0, 0, 1, 1, 0, 1, 1, 1, 1}, {0, 1, 2}, 3, 3);
    const MSH with_nan = MSH::init({0, 0, std::nan(""), 1, 1, 1}, {}, 0, 3);
    const MSH two_d = MSH::init({0, 0, 1, 1}, {}, 0, 2);
    for (const MSH* source : {&flat, &two_d}) {
        MSH m = MSH::copy(*source);
        MSH::taper_uniform_z(m, 1, 0.5);
        MSH::twist_z(m, 0, 1);
        MSH::shear_z(m, 1, 1, 1, 1);
        EXPECT_EQ(m.V, source->V);
    }
    MSH m = MSH::copy(with_nan);
    MSH::shear_z(m, 0, 0, 1, 1);  // the NaN is never the minimum or maximum: range 0
    EXPECT_EQ(m.V[3], 1.0);
}

TEST(MeshDeformers, ShearKeepsVolumeAndUniformTaperGivesTheFrustum) {
    MSH sheared = box(0, 0, 0, 1, 1, 1);
    MSH::shear_y(sheared, 0, 0, 1, 2);
    EXPECT_TRUE(closed_and_oriented(sheared));
    EXPECT_NEAR(MSH::volume(sheared), 1.0, 1e-12);
    MSH::shear_x(sheared, 0.5, -1, 0, 3);
    EXPECT_NEAR(MSH::volume(sheared), 1.0, 1e-12);
    // A box of base 2 x 2 and height 3 centred on the z axis, tapered to 0.5:
    // a frustum of base areas 4 and 1.
    MSH tapered = box(-1, -1, 0, 1, 1, 3);
    MSH::taper_uniform_z(tapered, 1, 0.5);
    const double frustum = 3.0 / 3.0 * (4 + 1 + std::sqrt(4.0 * 1.0));
    EXPECT_NEAR(MSH::volume(tapered), frustum, 1e-12);
}

// ---- tag rewrites ----

TEST(MeshTags, MergeOperandTags) {
    struct Case {
        std::vector<std::int32_t> O, G, F;
        std::vector<std::int32_t> wantO, wantG, wantF;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1, 1}, {}, {5, 6, 5, 6}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 2, 3}},
        {{0, 0, 1}, {4, 4, 4}, {7, 7, 7}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {{}, {3, 4}, {}, {0, 0}, {0, 0}, {}},
        {{}, {}, {9, 9, 9}, {0, 0, 0}, {0, 0, 0}, {9, 9, 9}},
        {{1, 2}, {}, {5, 5, 5}, {0, 0}, {0, 0}, {5, 5, 5}},  // lengths differ: F untouched
    };
    for (const Case& c : cases) {
        MSH m = box(0, 0, 0, 1, 1, 1);
        m.O = c.O;
        m.G = c.G;
        m.F = c.F;
        m.K = {8};
        MSH::merge_operand_tags(m);
        EXPECT_EQ(m.O, c.wantO);
        EXPECT_EQ(m.G, c.wantG);
        EXPECT_EQ(m.F, c.wantF);
        EXPECT_EQ(m.K, (std::vector<std::int32_t>{8}));
    }
}

TEST(MeshTags, GroupFacesByTag) {
    MSH tagged = box(0, 0, 0, 1, 1, 1);
    tagged.O = {1, 1, 1, 2, 2, 2};
    tagged.F = {5, 4, 3, 2, 1, 0};
    MSH::group_faces_by_tag(tagged);
    EXPECT_EQ(tagged.G, tagged.F);
    EXPECT_EQ(tagged.O, (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2}));

    MSH bare = box(0, 0, 0, 1, 1, 1);
    MSH::group_faces_by_tag(bare);
    EXPECT_EQ(bare.O, (std::vector<std::int32_t>(6, 0)));
    EXPECT_EQ(bare.G, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(bare.F, bare.G);

    // No faces (polygons without an index list, a stray topology, a count beyond the list).
    MSH no_faces = MSH::init({0, 0, 0}, {}, 0, 3);
    MSH stray = MSH::init({0, 0, 0}, {0, 0, 0, 0, 0}, 5, 3);
    for (MSH* m : {&no_faces, &stray}) {
        MSH::group_faces_by_tag(*m);
        EXPECT_TRUE(m->O.empty() && m->G.empty() && m->F.empty());
    }
    MSH huge = MSH::init({0, 0, 0}, {2000000000, 3}, 0, 3);
    MSH::group_faces_by_tag(huge);
    EXPECT_EQ(huge.F.size(), 1U);
}

}  // namespace
