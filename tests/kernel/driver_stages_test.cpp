// Assembly, optimisation, pairing and finishing stages, and the naming helpers
// of the batch loop, checked by mesh invariants (closed, consistently oriented,
// signed volume) rather than by restating the code.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "csg/placement.h"
#include "kernel/assembly_stages.h"
#include "kernel/batch_loop.h"
#include "kernel/kernel_settings.h"
#include "kernel/output_files.h"
#include "support/mesh_checks.h"

namespace {

using namespace DRIVER;

// Unit cube shifted by dx along x, six outward quads.
MSH quad_cube(double dx) {
    std::vector<double> v = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    for (std::size_t i = 0; i < v.size(); i += 3) v[i] += dx;
    return MSH::init(v, {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 0, 4, 7, 3, 1, 2, 6, 5}, 4, 3);
}

double signed_volume(const MSH& m) {
    double six_v = 0.0;
    for (std::size_t t = 0; t + 2 < m.I.size(); t += 3) {
        const double* a = &m.V[3 * static_cast<std::size_t>(m.I[t])];
        const double* b = &m.V[3 * static_cast<std::size_t>(m.I[t + 1])];
        const double* c = &m.V[3 * static_cast<std::size_t>(m.I[t + 2])];
        six_v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return six_v / 6.0;
}

// Every directed edge of the triangles is matched by its reverse exactly once.
bool closed_and_oriented(const MSH& m) { return TESTSUPPORT::closed_and_oriented(TESTSUPPORT::triangle_faces(m.I)); }

bool valid_pair(const MeshPair& pair) {
    return pair.size() == 2 && !pair[0].V.empty() && pair[1].T == 3 && !pair[1].I.empty() && pair[1].I.size() % 3 == 0;
}

TEST(DriverStages, OptimiseByModePairsTheMeshWithItsTriangulation) {
    const MSH cube = quad_cube(0.0);
    for (std::int32_t mode : {MESH_MODE_UNION, MESH_MODE_BASIC, MESH_MODE_OPTIMAL}) {
        kernel_settings.mesh_mode = mode;
        const MeshPair pair = optimise_by_mode(cube);  // no F or O: no planar-set optimisation
        ASSERT_TRUE(valid_pair(pair)) << mode;
        EXPECT_EQ(pair[0].I, cube.I) << mode;
        EXPECT_EQ(pair[0].serial, cube.serial) << mode;  // a copy
        EXPECT_NE(pair[1].serial, cube.serial) << mode;  // a stand-alone duplicate
        EXPECT_EQ(pair[1].I.size(), 36u) << mode;
        EXPECT_TRUE(closed_and_oriented(pair[1])) << mode;
        EXPECT_NEAR(signed_volume(pair[1]), 1.0, 1e-12) << mode;
    }
    kernel_settings.mesh_mode = 7;
    const MeshPair none = optimise_by_mode(cube);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_TRUE(none[0].V.empty() && none[1].V.empty());

    // An empty mesh gives two empty meshes in every mode.
    for (std::int32_t mode : {MESH_MODE_UNION, MESH_MODE_BASIC, MESH_MODE_OPTIMAL}) {
        kernel_settings.mesh_mode = mode;
        const MeshPair pair = optimise_by_mode(MSH::init({}, {}, -1, -1));
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_TRUE(pair[0].V.empty() && pair[1].V.empty() && pair[1].I.empty()) << mode;
    }
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
}

// A quad mesh with an operand list but no F, G, K goes to the planar-set
// optimisation with lists of one entry per quad (not I[0] entries).
TEST(DriverStages, OptimalModeCompletesFaceListsOfFixedTopology) {
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    MSH cube = quad_cube(0.0);
    cube.O.assign(6, 0);
    testing::internal::CaptureStdout();
    const MeshPair pair = optimise_by_mode(cube);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(valid_pair(pair));
    EXPECT_TRUE(closed_and_oriented(pair[1]));
    EXPECT_NEAR(signed_volume(pair[1]), 1.0, 1e-12);
}

// The check of how a boolean's result will be written keeps its planar-set
// optimisation for the writer: taken once, and only for the very mesh (bit
// for bit) under the same mesh mode and tolerance factor; anything else is
// optimised afresh, and the optimisation itself never takes it.
TEST(DriverStages, AKeptOptimisationIsTakenOnlyForTheSameMeshAndSettings) {
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    MSH cube = quad_cube(0.0);
    cube.O.assign(6, 0);
    cube.F = {0, 1, 2, 3, 4, 5};
    const auto kept_marker = [] {
        MeshPair marker(2);
        marker[0].V = {42.0, 42.0, 42.0};
        return marker;
    };
    const auto is_marker = [](const MeshPair& pair) {
        return pair.size() == 2 && pair[0].V == std::vector<double>{42.0, 42.0, 42.0};
    };
    MSH moved = MSH::copy(cube);
    moved.V[3] = std::nextafter(moved.V[3], 2.0);
    MSH signed_zero = MSH::copy(cube);
    signed_zero.V[0] = -0.0;
    MSH renumbered = MSH::copy(cube);
    renumbered.F[5] = 6;
    struct Case {
        const char* name;
        const MSH* mesh;
        std::int32_t mode;
        double magnitude;  // of a placed operation running around the call
        bool taken;
    };
    const std::vector<Case> cases = {
        {"same mesh and settings", &cube, MESH_MODE_OPTIMAL, 0.0, true},
        {"a corner moved by one unit in the last place", &moved, MESH_MODE_OPTIMAL, 0.0, false},
        {"a zero of the other sign", &signed_zero, MESH_MODE_OPTIMAL, 0.0, false},
        {"another face number", &renumbered, MESH_MODE_OPTIMAL, 0.0, false},
        {"another mesh mode", &cube, MESH_MODE_BASIC, 0.0, false},
        {"larger tolerances", &cube, MESH_MODE_OPTIMAL, 1e5, false},
    };
    for (const Case& c : cases) {
        keep_optimisation(cube, kept_marker());
        kernel_settings.mesh_mode = c.mode;
        MeshPair pair;
        {
            CSG::PlacementShift shift;
            shift.magnitude = c.magnitude;
            const CSG::ScaledTolerances scaled(shift);
            testing::internal::CaptureStdout();
            pair = optimise_for_writing(*c.mesh);
            testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(is_marker(pair), c.taken) << c.name;
        if (!c.taken) {
            ASSERT_TRUE(valid_pair(pair)) << c.name;
            EXPECT_NEAR(signed_volume(pair[1]), 1.0, 1e-12) << c.name;
        }
        // Taken or not, it is gone.
        kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(is_marker(optimise_for_writing(cube))) << c.name;
        testing::internal::GetCapturedStdout();
    }
    // The optimisation of a mesh not about to be written (a check's, a
    // benchmark's) neither takes the kept pair nor drops it.
    keep_optimisation(cube, kept_marker());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(is_marker(optimise_by_mode(cube)));
    EXPECT_TRUE(is_marker(optimise_for_writing(cube)));
    testing::internal::GetCapturedStdout();
}

TEST(DriverStages, MakeMeshPairMergesThePartsPairByPair) {
    kernel_settings.mesh_mode = MESH_MODE_BASIC;
    std::vector<MSH> parts = {quad_cube(0.0), quad_cube(2.0), quad_cube(4.0)};
    MSH::number_operands(parts);
    const MeshPair pair = make_mesh_pair(MSH::init({}, {}, -1, -1), parts);
    ASSERT_TRUE(valid_pair(pair));
    EXPECT_EQ(pair[1].I.size(), 3u * 36u);
    EXPECT_EQ(pair[0].V.size(), 3u * 24u);
    EXPECT_TRUE(closed_and_oriented(pair[1]));
    EXPECT_NEAR(signed_volume(pair[1]), 3.0, 1e-12);
    EXPECT_TRUE(pair[0].triangles.empty());
    EXPECT_TRUE(pair[0].triangle_faces.empty());

    const MeshPair single = make_mesh_pair(quad_cube(0.0), {});
    ASSERT_TRUE(valid_pair(single));
    EXPECT_NEAR(signed_volume(single[1]), 1.0, 1e-12);
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
}

TEST(DriverStages, FinaliseGivesNormalsBoundsAndDefaultColour) {
    for (std::int32_t mode : {MESH_MODE_BASIC, MESH_MODE_OPTIMAL}) {
        kernel_settings.mesh_mode = MESH_MODE_BASIC;
        MeshPair pair = optimise_by_mode(quad_cube(0.0));
        MSH::set_colour(pair[1], 1.0, 0.0, 0.0, 1.0);  // kept
        finalise_mesh_pair(pair[0], pair[1], mode);
        for (const MSH& m : pair) {
            EXPECT_EQ(m.N.size(), m.V.size()) << mode;
            EXPECT_EQ(m.bounds.size(), 15u) << mode;
            EXPECT_EQ(m.C.size(), 4 * m.V.size() / 3) << mode;
        }
        EXPECT_EQ(pair[0].C[0], 0.75);
        EXPECT_EQ(pair[1].C[0], 1.0);
        EXPECT_EQ(pair[0].bounds[12], 1.0);  // x extent
    }
    MSH empty_a = MSH::init({}, {}, -1, -1);
    MSH empty_b = MSH::init({}, {}, -1, -1);
    finalise_mesh_pair(empty_a, empty_b, MESH_MODE_OPTIMAL);
    EXPECT_TRUE(empty_a.C.empty() && empty_b.C.empty() && empty_a.N.empty());
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
}

TEST(DriverStages, NormalsAreTurnedToTheReceiversSideOverCommonVertices) {
    MSH from = MSH::init({}, {}, -1, -1);
    MSH to = MSH::init({}, {}, -1, -1);
    from.N = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    to.N = {0, 0.2, -1, 0.9, 0.1, 0};  // one vertex fewer than `from`
    orient_normals_like(from, to);
    EXPECT_EQ(to.N, (std::vector<double>{0, 0, -1, 1, 0, 0}));
    to.N = {0, 0, 1, 1, 0, 0, 0, 1, 0, 5, 5, 5};  // one vertex more: the extra one is untouched
    from.N = {0, 0, -1, 1, 0, 0, 0, 1, 0};
    orient_normals_like(from, to);
    EXPECT_EQ(to.N, (std::vector<double>{0, 0, 1, 1, 0, 0, 0, 1, 0, 5, 5, 5}));
}

TEST(DriverStages, ScriptPathsStemsAndDoneLines) {
    const std::pair<std::string, std::string> paths[] = {{"part", "part.keth"},
                                                         {"part.keth", "part.keth"},
                                                         {"part.KETH", "part.KETH"},
                                                         {"a.keth", "a.keth"},
                                                         {".keth", ".keth.keth"},
                                                         {"x.KeTh", "x.KeTh"},
                                                         {"", ".keth"},
                                                         {"dir/p.kethx", "dir/p.kethx.keth"}};
    for (const auto& [word, path] : paths) EXPECT_EQ(script_path_of(word), path) << word;

    EXPECT_EQ(output_stem("models/part.keth", ""), "models/part");
    EXPECT_EQ(output_stem("models/part.keth", "out/"), "out/part");
    EXPECT_EQ(output_stem("a/b/part.KETH", "dir/"), "dir/part");
    EXPECT_EQ(output_mesh_name("a/b/part.keth"), "part");

    const std::pair<std::int64_t, std::string> done[] = {{1234, "%    DONE: 1.234 seconds (1234 ms)"},
                                                         {50, "%    DONE: 0.05 seconds (50 ms)"},
                                                         {0, "%    DONE: 0 seconds (0 ms)"}};
    for (const auto& [ms, line] : done) EXPECT_EQ(done_line(ms), line);
}

TEST(DriverStages, AssembleMeshOfAScriptReturningACubeOrANumber) {
    EvaluationResult cube = assemble_mesh("A = CUBE(0, 0, 0, 1, 1, 1);\nRETURN A;\n");
    EXPECT_FALSE(cube.mesh.V.empty());
    EXPECT_EQ(cube.mesh.C.size(), 4 * cube.mesh.V.size() / 3);  // grey when uncoloured
    EXPECT_TRUE(cube.parts.empty());
    EvaluationResult::destroy(cube);

    EvaluationResult number = assemble_mesh("x = 5;\nRETURN x;\n");
    EXPECT_TRUE(number.mesh.V.empty());
    EXPECT_TRUE(number.parts.empty());
    EvaluationResult::destroy(number);
}

}  // namespace
