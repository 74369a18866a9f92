// The default OPTIMAL mode through keth: boolean results written as merged
// polygons (NGON) and their triangles (TESS) are closed, outward solids with
// the volume of the unoptimised (-no_op) output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "csg/csg_fixtures.h"
#include "post/binary_ply.h"
#include "post/merged_and_unmerged.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The vertices and count-prefixed faces of an OBJ file (6 significant digits).
MSH read_obj(const fs::path& path) {
    TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(path.string());
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(obj.faces.size())};
    for (const auto& face : obj.faces) I.push_back(static_cast<std::int32_t>(face.size()));
    for (const auto& face : obj.faces) I.insert(I.end(), face.begin(), face.end());
    return MSH::init(std::move(obj.coordinates), std::move(I), 0, 3);
}

struct KethCase {
    const char* script;
    // False where the result's planar sets meet at T-junctions: a corner of one
    // merged polygon lying on a straight side of a polygon of another operand.
    bool free_of_t_junctions;
};

TEST(PlanarOptimisationThroughKeth, BooleanResultsAreClosedOutwardAndKeepTheirVolume) {
    const std::vector<KethCase> cases = {
        {"box_minus_cylinder", true},        {"sphere_minus_box", true},   {"box_union_box_touching", false},
        {"box_union_box_overlapping", true}, {"torus_intersection", true},
    };
    const TESTSUPPORT::ScratchDir scratch("keth-planar");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    for (const char* mode : {"optimal", "basic"}) fs::create_directories(dir / mode);
    for (const KethCase& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = std::string(c.script).append(".keth");
        for (const char* mode : {"optimal", "basic"}) {
            std::error_code error;
            fs::copy_file(fs::path(KETH_FIXTURES) / "post" / script, dir / mode / script,
                          fs::copy_options::overwrite_existing, error);
            ASSERT_FALSE(error) << error.message();
        }
        const auto optimal =
            TESTSUPPORT::run_keth({"-obj", "-ply", "-b", "-p", "-t", script}, (dir / "optimal").string());
        ASSERT_EQ(optimal.exit_status, 0) << optimal.output;
        EXPECT_EQ(optimal.output.find("UNIMPLEMENTED"), std::string::npos) << optimal.output;
        const auto basic =
            TESTSUPPORT::run_keth({"-no_op", "-obj", "-ply", "-b", "-p", "-t", script}, (dir / "basic").string());
        ASSERT_EQ(basic.exit_status, 0) << basic.output;

        for (const char* kind : {"_NGON", "_TESS"}) {
            SCOPED_TRACE(kind);
            const std::string stem = std::string(c.script).append(kind);
            const MSH obj = read_obj(dir / "optimal" / (stem + ".obj"));
            ASSERT_GT(obj.I[0], 0);
            EXPECT_EQ(CSGTEST::closed_and_oriented(obj), "");
            if (c.free_of_t_junctions) {
                EXPECT_EQ(TESTPLY::closed_problem(obj, 0.0, 1e-9), "");
            }
            EXPECT_GT(CSGTEST::volume(obj), 0);

            // The volume from the doubles of the binary PLY files: the OBJ text
            // keeps six digits, too few to compare volumes to 1e-9.
            const MSH mesh = TESTPLY::read_binary_ply(dir / "optimal" / (stem + ".ply"));
            const MSH reference = TESTPLY::read_binary_ply(dir / "basic" / (stem + ".ply"));
            ASSERT_FALSE(mesh.V.empty());
            ASSERT_FALSE(reference.V.empty());
            EXPECT_EQ(mesh.I[0], obj.I[0]);
            EXPECT_EQ(CSGTEST::closed_and_oriented(mesh), "");
            const double volume = CSGTEST::volume(mesh);
            const double expected = CSGTEST::volume(reference);
            EXPECT_GT(expected, 0);
            EXPECT_NEAR(volume, expected, 1e-9 * expected);
        }
    }
}

// Results whose merged planar sets or T-junction splits once wrote them open,
// each written with -rtj -mmv closed by exact position and with the volume of
// its unmerged pieces:
// - a 16-segment sphere united with its copy turned a quarter turn about z:
//   one facet keeps two pieces cut apart by a hole that reaches the facet's
//   edge at two corners; the merged outline touches itself there and was
//   triangulated as if the hole were covered (1.6e-4 too small);
// - a slab 2e-8 thick left of a cube: the corner where a box leaves the
//   cube's bottom edge lies 2e-8 below the slab top's long edge, well within
//   the on-edge test's relative reach, and was inserted into it as well;
// - a box face cut into seventeen pieces around a hole with sliver walls
//   2e-8 thick: its merge came out empty and the face was dropped (0.05 too
//   small).
// - a box face whose pieces leave a sliver hole 2.5e-7 wide, and box faces
//   cut by slivers 3e-10 thick: corners across the sliver were split into
//   the long edges beside them, and the merge covered the hole or the
//   written mesh folded the sliver shut.
TEST(PlanarOptimisationThroughKeth, MergedSetsAndSplitEdgesKeepWhatThePiecesCover) {
    struct Case {
        const char* stem;
        double least_volume;  // the operands' own volumes rule out a result that lost a part
    };
    const Case cases[] = {
        {"sphere_union_quarter_turn", 0.4965},
        {"thin_slab_beside_a_wedge", 0.2157},
        {"box_minus_cylinder_and_raised_copy", 0.2912},
        {"box_minus_torus_and_raised_copy", 0.5666},
        {"box_minus_cone_and_copy_raised_by_nanometres", 0.4959},
    };
    const TESTSUPPORT::ScratchDir scratch("keth-planar");
    ASSERT_FALSE(scratch.path().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string script = std::string(KETH_FIXTURES) + "/post/" + c.stem + ".keth";
        const TESTPLY::MergedAndUnmerged written =
            TESTPLY::write_merged_and_unmerged(fs::path(scratch.path()) / c.stem, script, c.stem);
        ASSERT_EQ(written.merged_run.exit_status, 0) << written.merged_run.output;
        ASSERT_EQ(written.unmerged_run.exit_status, 0) << written.unmerged_run.output;
        ASSERT_FALSE(written.merged.V.empty());
        ASSERT_FALSE(written.unmerged.V.empty());
        EXPECT_EQ(TESTPLY::closed_problem(written.merged, 0.0, 0.0), "");
        EXPECT_NEAR(CSGTEST::volume(written.merged), CSGTEST::volume(written.unmerged), 1e-9);
        EXPECT_GT(CSGTEST::volume(written.unmerged), c.least_volume);
    }
}

}  // namespace
