// A "#PARALLEL" script built by keth alone: a shared prefix, two defined
// elements, one invoked with a group prefix, and an inline element give
// three closed unit cubes in one file.
#include <gtest/gtest.h>

#include <string>

#include "mesh_weld.h"
#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

TEST(ParallelCubes, ThreeClosedUnitCubes) {
    TESTSUPPORT::ScratchDir dir("keth_parallel_cubes", "interop");
    const std::string script = dir.copy_fixture("parallel_cubes.keth");
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", script}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const auto obj = TESTSUPPORT::read_obj_file(dir.file("parallel_cubes_NGON.obj"));
    ASSERT_EQ(obj.faces.size(), 18u) << run.output;
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTWELD::welded(obj.coordinates, obj.faces)));
    // Each cube alone: six consecutive faces, volume 1, at x = 0, 2 and 4.
    for (std::size_t cube = 0; cube < 3; ++cube) {
        const std::vector<std::vector<std::int32_t>> faces(obj.faces.begin() + static_cast<long>(6 * cube),
                                                           obj.faces.begin() + static_cast<long>(6 * cube + 6));
        EXPECT_NEAR(TESTSUPPORT::signed_volume(obj.coordinates, faces), 1.0, 1e-12) << cube;
        EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTWELD::welded(obj.coordinates, faces))) << cube;
        double min_x = 1e9;
        for (const auto& face : faces) {
            for (std::int32_t v : face) min_x = std::min(min_x, obj.coordinates[3 * static_cast<std::size_t>(v)]);
        }
        EXPECT_EQ(min_x, 2.0 * static_cast<double>(cube)) << cube;
    }
}

}  // namespace
