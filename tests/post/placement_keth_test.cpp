// Boolean results do not depend on where a model is placed: the same models
// translated by 1e3, 1e5 and 1e7 (and rotated about a skew axis first), or
// scaled by 1e5 about the origin (positions compared relative to the scale), give
// closed, consistently oriented triangle files with the volume they have at
// the origin: with -rtj -mmv by exact position, and in the default mode (which
// welds only within planar groups) when positions are compared at 1e-9
// relative to the offset, but never coarser than 1e-4: the models' own distinct
// vertices lie closer than 1e-2 apart, so a comparison at 1e-2 (1e-9 of 1e7)
// would fuse them and open even the result at the origin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "csg/csg_fixtures.h"
#include "post/binary_ply.h"
#include "post/merged_and_unmerged.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Model {
    const char* name;
    const char* a;  // operand expressions at the origin
    const char* b;
};

const std::vector<Model> models = {
    {"capsule_box", "CAPSULE(0.5, 0.0, 0.0, 0.0, 1.0, 1.3, 0.7)", "CUBE(0.2, 0.2, 0.2, 1.0, 1.0, 1.0)"},
    {"sphere_sphere", "SPHERE(1.0, 32, 16)", "SPHERE(1.0, 32, 16).TX(0.7)"},
    {"sphere_box", "SPHERE(1.0, 32, 16)", "CUBE(0.2, 0.1, -0.3, 1.5, 1.5, 1.5)"},
    {"cylinder_box", "CYLINDER(0.5, 1.0, 64)", "CUBE(0.3, 0.2, 0.25, 1.0, 1.0, 1.0)"},
    {"torus_box", "TORUS(1.0, 0.3, 32, 16)", "CUBE(-0.4, -0.15, -2.0, 2.4, 1.0, 4.0)"},
    {"torus_torus", "TORUS(1.0, 0.3, 32, 16)", "TORUS(1.0, 0.3, 32, 16).RX(30.0)"},
};

const std::vector<std::pair<char, const char*>> operations = {
    {'+', "union"}, {'-', "difference"}, {'&', "intersection"}};

std::string offset_text(double offset) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", offset);
    return text;
}

// The operand placed: rotated about a skew axis when asked, scaled about the
// origin when asked, then translated.
std::string placed(const char* operand, double offset, bool rotated, double scale) {
    std::string text = operand;
    if (rotated) text += ".RX(30.0).RY(30.0)";
    if (scale != 1.0) text += ".S(" + offset_text(scale) + ")";
    if (offset != 0.0) {
        const std::string o = offset_text(offset);
        text += ".T(" + o + ", " + o + ", " + o + ")";
    }
    return text;
}

struct Placement {
    double offset;
    bool rotated;
    double scale = 1.0;  // a large model at the origin has coordinates as large
};

struct Mode {
    const char* name;
    std::vector<std::string> flags;
};

// One case per model, so the models' runs spread over the test jobs.
class FarAwayPlacements : public testing::TestWithParam<std::size_t> {};

TEST_P(FarAwayPlacements, ResultsAreClosedAndKeepTheirVolume) {
    const Model& model = models[GetParam()];
    const TESTSUPPORT::ScratchDir scratch("keth-placement");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::vector<Placement> placements = {{0.0, false}, {1e3, false},      {1e5, false},
                                               {1e7, false}, {1e3, true},       {1e5, true},
                                               {1e7, true},  {0.0, false, 1e5}, {0.0, true, 1e5}};
    const std::vector<Mode> modes = {{"default", {}}, {"rtj_mmv", {"-rtj", "-mmv"}}};

    // One script per operation and placement, all run by one keth per mode.
    std::vector<std::string> stems;
    for (const Mode& mode : modes) fs::create_directories(dir / mode.name);
    for (const auto& [op, op_name] : operations) {
        for (std::size_t p = 0; p < placements.size(); ++p) {
            const std::string stem = std::string(model.name) + "_" + op_name + "_" + std::to_string(p);
            const std::string text =
                "A = " + placed(model.a, placements[p].offset, placements[p].rotated, placements[p].scale) +
                ";\nB = " + placed(model.b, placements[p].offset, placements[p].rotated, placements[p].scale) +
                ";\nRETURN A " + op + " B;\n";
            for (const Mode& mode : modes) std::ofstream(dir / mode.name / (stem + ".keth")) << text;
            stems.push_back(stem);
        }
    }
    for (const Mode& mode : modes) {
        std::vector<std::string> args = mode.flags;
        for (const char* flag : {"-ply", "-b", "-t"}) args.emplace_back(flag);
        for (const std::string& stem : stems) args.push_back(stem + ".keth");
        const auto run = TESTSUPPORT::run_keth(args, (dir / mode.name).string());
        ASSERT_EQ(run.exit_status, 0) << run.output;
        EXPECT_EQ(run.output.find("CRITICAL"), std::string::npos) << run.output;
    }

    for (const Mode& mode : modes) {
        const bool exact = std::string(mode.name) == "rtj_mmv";
        for (const auto& [op, op_name] : operations) {
            double origin_volume = 0.0;
            for (std::size_t p = 0; p < placements.size(); ++p) {
                const std::string stem = std::string(model.name) + "_" + op_name + "_" + std::to_string(p);
                SCOPED_TRACE(std::string(mode.name) + " " + stem);
                const MSH mesh = TESTPLY::read_binary_ply(dir / mode.name / (stem + "_TESS.ply"));
                ASSERT_FALSE(mesh.V.empty());
                const double offset = placements[p].offset;
                const double scale = placements[p].scale;
                const double cell = exact ? 0.0 : std::min(1e-9 * std::max(1.0, offset), 1e-4) * scale;
                EXPECT_EQ(TESTPLY::closed_problem(mesh, offset, cell), "");
                const double volume = CSGTEST::volume(mesh, offset, offset, offset) / (scale * scale * scale);
                if (p == 0) {
                    origin_volume = volume;
                    EXPECT_GT(volume, 0.0);
                } else {
                    // Relative to the volume, or to a unit for small pieces.
                    EXPECT_NEAR(volume, origin_volume, (offset >= 1e7 ? 1e-6 : 1e-9) * std::max(1.0, origin_volume));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, FarAwayPlacements, testing::Range<std::size_t>(0, models.size()),
                         [](const testing::TestParamInfo<std::size_t>& info) { return models[info.param].name; });

// Models that translations move far from the origin are computed and
// optimised on their coordinates from before the moves: at 1e4 and 1e6 the
// default mode writes them with the faces of the origin's file, each corner
// where the origin's lies plus the move, rounded there. At 1e7 the spacing of
// doubles (2e-9) exceeds the tolerances of the origin, which grow there, and
// the files may differ. With -rtj -mmv they are written closed and of the
// origin's volume at every placement. Two turned spheres, a chain of turned
// boxes and a rotated torus minus a box.
TEST(PlacementThroughKeth, TranslatedModelsAreWrittenAsAtTheOrigin) {
    const TESTSUPPORT::ScratchDir scratch("keth-translated");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    struct Case {
        const char* stem;
        std::vector<const char*> operands;  // each placed by `.T(at, at, at)`
        const char* result;
    };
    const std::vector<Case> cases = {
        {"spheres", {"SPHERE(1, 64, 32)", "SPHERE(1, 64, 32).RX(37.0).RZ(11.0)"}, "p0 + p1"},
        {"boxes",
         {"CUBE(2.1, 0.23, 0.25)", "CUBE(2.1, 0.23, 0.25).RY(3.6).RZ(4.0)", "CUBE(2.1, 0.23, 0.25).RY(7.2).RZ(8.0)",
          "CUBE(2.1, 0.23, 0.25).RY(10.8).RZ(12.0)"},
         "p0 + p1 + p2 + p3"},
        {"torus",
         {"TORUS(1.0, 0.3, 32, 16).RX(30.0).RY(30.0)", "CUBE(-0.4, -0.15, -2.0, 2.4, 1.0, 4.0).RX(30.0).RY(30.0)"},
         "p0 - p1"},
    };
    const std::vector<double> offsets = {0.0, 1e4, 1e6, 1e7};
    const std::vector<Mode> modes = {{"default", {}}, {"rtj_mmv", {"-rtj", "-mmv"}}};
    for (const Mode& mode : modes) {
        fs::create_directories(dir / mode.name);
        std::vector<std::string> args = mode.flags;
        for (const char* flag : {"-ply", "-b", "-t"}) args.emplace_back(flag);
        for (const Case& c : cases) {
            for (std::size_t k = 0; k < offsets.size(); ++k) {
                std::string text;
                for (std::size_t i = 0; i < c.operands.size(); ++i) {
                    text += "p" + std::to_string(i) + " = " + c.operands[i];
                    if (offsets[k] != 0.0) {
                        const std::string o = offset_text(offsets[k]);
                        text += ".T(" + o + ", " + o + ", " + o + ")";
                    }
                    text += ";\n";
                }
                const std::string stem = std::string(c.stem) + std::to_string(k);
                std::ofstream(dir / mode.name / (stem + ".keth")) << text << "RETURN " << c.result << ";\n";
                args.push_back(stem + ".keth");
            }
        }
        const auto run = TESTSUPPORT::run_keth(args, (dir / mode.name).string());
        ASSERT_EQ(run.exit_status, 0) << run.output;
    }
    for (const Case& c : cases) {
        const std::string origin_stem = std::string(c.stem) + "0";
        const MSH origin = TESTPLY::read_binary_ply(dir / "default" / (origin_stem + "_TESS.ply"));
        const MSH merged_origin = TESTPLY::read_binary_ply(dir / "rtj_mmv" / (origin_stem + "_TESS.ply"));
        ASSERT_FALSE(origin.V.empty()) << c.stem;
        ASSERT_FALSE(merged_origin.V.empty()) << c.stem;
        const double volume = CSGTEST::volume(merged_origin, 0.0, 0.0, 0.0);
        for (std::size_t k = 1; k < offsets.size(); ++k) {
            const std::string stem = std::string(c.stem) + std::to_string(k);
            SCOPED_TRACE(stem);
            if (offsets[k] <= 1e6) {
                const MSH far = TESTPLY::read_binary_ply(dir / "default" / (stem + "_TESS.ply"));
                ASSERT_EQ(far.I, origin.I);
                ASSERT_EQ(far.V.size(), origin.V.size());
                std::size_t moved_otherwise = 0;
                for (std::size_t v = 0; v < far.V.size(); ++v) {
                    if (far.V[v] != origin.V[v] + offsets[k]) ++moved_otherwise;
                }
                EXPECT_EQ(moved_otherwise, 0u);
            }
            const MSH merged = TESTPLY::read_binary_ply(dir / "rtj_mmv" / (stem + "_TESS.ply"));
            EXPECT_EQ(TESTPLY::closed_problem(merged, 0.0, 0.0), "");
            EXPECT_NEAR(CSGTEST::volume(merged, offsets[k], offsets[k], offsets[k]), volume,
                        (offsets[k] >= 1e7 ? 1e-6 : 1e-9) * std::max(1.0, volume));
        }
    }
}

// The shipped example of solids moved into place: written with the faces of
// the same script at the origin, each corner moved by the offset.
TEST(PlacementThroughKeth, ShippedMovedIntoPlaceExampleIsWrittenAsAtTheOrigin) {
    const TESTSUPPORT::ScratchDir scratch("keth-moved-example");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    std::ifstream in(std::string(KETH_SOURCE_DIR) + "/examples/moved_into_place.keth");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(text.find("10000.0"), std::string::npos);
    std::ofstream(dir / "far.keth") << text;
    for (std::size_t at = text.find("10000.0"); at != std::string::npos; at = text.find("10000.0", at))
        text.replace(at, 7, "0.0");
    std::ofstream(dir / "origin.keth") << text;
    const auto run = TESTSUPPORT::run_keth({"-ply", "-b", "-t", "far.keth", "origin.keth"}, dir.string());
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const MSH far = TESTPLY::read_binary_ply(dir / "far_TESS.ply");
    const MSH origin = TESTPLY::read_binary_ply(dir / "origin_TESS.ply");
    ASSERT_FALSE(origin.V.empty());
    ASSERT_EQ(far.I, origin.I);
    ASSERT_EQ(far.V.size(), origin.V.size());
    for (std::size_t v = 0; v < far.V.size(); ++v) ASSERT_EQ(far.V[v], origin.V[v] + 10000.0) << v;
}

// The shipped far-away example: with -rtj -mmv its triangle file is closed by
// exact position and keeps the volume of the unmerged result.
TEST(PlacementThroughKeth, ShippedFarAwayExampleIsClosed) {
    const TESTSUPPORT::ScratchDir scratch("keth-far-example");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/far_from_origin.keth";
    const TESTPLY::MergedAndUnmerged written = TESTPLY::write_merged_and_unmerged(dir, example, "far_from_origin");
    ASSERT_EQ(written.merged_run.exit_status, 0) << written.merged_run.output;
    ASSERT_EQ(written.unmerged_run.exit_status, 0) << written.unmerged_run.output;
    const MSH& mesh = written.merged;
    const MSH& pieces = written.unmerged;
    ASSERT_FALSE(mesh.V.empty());
    ASSERT_FALSE(pieces.V.empty());
    EXPECT_EQ(TESTPLY::closed_problem(mesh, 0.0, 0.0), "");
    const double volume = CSGTEST::volume(mesh, 1e5, 1e5, 1e5);
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(volume, CSGTEST::volume(pieces, 1e5, 1e5, 1e5), 1e-9 * volume);
}

}  // namespace
