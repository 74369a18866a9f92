// Manual rectification of planar sets and the uneven-valence report.
#include "post/manual_rectify.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "post/manifold_rectify.h"
#include "post/planar_validation.h"
#include "tests/post/polygon_mesh_fixture.h"

namespace {

using POLYGON_FIXTURE::Ids;
using POLYGON_FIXTURE::index_list;

MSH planar_set(const std::vector<Ids>& faces, std::size_t vertices) {
    MSH mesh = POLYGON_FIXTURE::polygon_mesh(faces, vertices);
    mesh.F.assign(faces.size(), 9);
    return mesh;
}

POLYGON_FIXTURE::CapturedMesh manually_rectify(const MSH& mesh) {
    return POLYGON_FIXTURE::capture_mesh([&] { return POST::manually_rectify_planar_set(mesh); });
}

POLYGON_FIXTURE::CapturedMesh manifold(const MSH& mesh) {
    return POLYGON_FIXTURE::capture_mesh([&] { return POST::rectify_manifold(mesh); });
}

std::string report(const MSH& mesh, const std::string& stage) {
    testing::internal::CaptureStdout();
    POST::report_uneven_valence(mesh, stage);
    return testing::internal::GetCapturedStdout();
}

TEST(ManualRectify, LocalRulesRepairOrDropFaces) {
    struct Case {
        const char* name;
        std::vector<Ids> faces;
        std::vector<Ids> result;
    };
    const std::vector<Case> cases = {
        // 0->1 is used by both faces; in the first face 1 repeats, so its
        // position after the problem edge loses its mark. The triangle with
        // the same problem edge and no repeated corner stays.
        {"one problem edge", {{0, 1, 2, 1, 3}, {0, 1, 4}}, {{0, 2, 1, 3}, {0, 1, 4}}},
        // Two problem edges and one repeated corner in four corners: dropped.
        {"folded quad dropped", {{0, 1, 2, 1}, {0, 1, 5}, {1, 2, 6}}, {{0, 1, 5}, {1, 2, 6}}},
        // One problem edge, but the marks left are only two corners: dropped.
        {"too few marks left", {{0, 1, 0}, {0, 1, 3}}, {{0, 1, 3}}},
    };
    for (const Case& c : cases) {
        const MSH set = planar_set(c.faces, 8);
        ASSERT_TRUE(POST::check_planar_set(set)) << c.name;
        const auto r = manually_rectify(set);
        EXPECT_EQ(r.output, "") << c.name;
        EXPECT_EQ(r.mesh.I, index_list(c.result)) << c.name;
        EXPECT_FALSE(POST::check_planar_set(r.mesh)) << c.name;
        // Everything but the faces is the set's own; per-face lists are not trimmed.
        EXPECT_EQ(r.mesh.V, set.V) << c.name;
        EXPECT_EQ(r.mesh.F, set.F) << c.name;
        EXPECT_NE(r.mesh.serial, set.serial) << c.name;
    }
}

TEST(ManualRectify, CasesWithoutARuleFallBackToManifoldRectification) {
    struct Case {
        const char* name;
        std::vector<Ids> faces;
        std::string first_line;
    };
    const std::vector<Case> cases = {
        // One corner repeated once, two problem edges in five corners.
        {"special case", {{0, 1, 2, 1, 3}, {0, 1, 4}, {1, 3, 5}}, "*** SPECIAL-CASE : TODO...\n"},
        // Two repeated corners, two problem edges in six corners.
        {"dual case", {{0, 1, 2, 1, 3, 2}, {0, 1, 6}, {1, 3, 7}}, "*** SPECIAL-CASE DUAL : TODO...\n"},
        // Every face stays as it is and so still fails the check.
        {"nothing repaired", {{0, 1, 2}, {0, 1, 3}}, ""},
        // The repaired face reuses an edge of another face.
        {"repair still overlapping", {{0, 1, 2, 1, 3}, {0, 1, 4}, {0, 2, 5}}, ""},
    };
    for (const Case& c : cases) {
        const MSH set = planar_set(c.faces, 8);
        const auto fallback = manifold(set);
        const auto r = manually_rectify(set);
        EXPECT_EQ(r.mesh.I, fallback.mesh.I) << c.name;
        const std::string report_text =
            report(fallback.mesh, "OPTIMISE_PLANAR_SET:post_manually_rectify_degenerate_elements");
        EXPECT_EQ(r.output, c.first_line + fallback.output + report_text) << c.name;
    }
}

TEST(ManualRectify, UnevenValenceReport) {
    const std::string stage = "STAGE:x";
    struct Case {
        const char* name;
        std::vector<Ids> faces;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"lone triangle", {{0, 1, 2}}, ""},
        {"two-corner face has one edge",
         {{3, 1}},
         "-> VERTEX-ID : 1\n-> VERTEX-ID : 3\n"
         "!!! PLANAR-SET ERROR : UN-EVEN VERTEX-VALENCE PRESENT !!! -> @STAGE:x -> INVALID-PARITY-VCOUNT=2\n"},
        {"edge hanging off a triangle",
         {{0, 1, 2}, {2, 4}},
         "-> VERTEX-ID : 2\n-> VERTEX-ID : 4\n"
         "!!! PLANAR-SET ERROR : UN-EVEN VERTEX-VALENCE PRESENT !!! -> @STAGE:x -> INVALID-PARITY-VCOUNT=2\n"},
        {"repeated corner adds no edge", {{0, 0, 1, 2}}, ""},
        {"corners outside the vertices are not counted",
         {{2, 9}, {-1, 4}, {0, 1, 7}},
         "-> VERTEX-ID : 2\n-> VERTEX-ID : 4\n"
         "!!! PLANAR-SET ERROR : UN-EVEN VERTEX-VALENCE PRESENT !!! -> @STAGE:x -> INVALID-PARITY-VCOUNT=2\n"},
        {"no faces", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report(planar_set(c.faces, 5), stage), c.output) << c.name;
    }
}

}  // namespace
