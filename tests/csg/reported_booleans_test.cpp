// Booleans once written wrong or refused, through keth with -rtj -mmv, each
// with a volume from a computation independent of the engine: unions of thin
// boxes through one centre, spheres turned by a millionth of a degree about
// two axes, and a micrometre slab through a sphere near and far from the
// origin. Every result must be written closed by exact position, with no
// operation refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "csg/csg_fixtures.h"
#include "csg/written_results.h"
#include "post/binary_ply.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/slice_volume.h"

namespace {

namespace fs = std::filesystem;

using Written = CSGTEST::WrittenResult;
using CSGTEST::measure_written;
using CSGTEST::script_section;

// The text of a shipped example script, up to its `return` line.
std::string example_head(const std::string& name) {
    std::ifstream in(fs::path(KETH_SOURCE_DIR) / "examples" / name);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.substr(0, all.rfind("return "));
}

TESTSUPPORT::ProgramRun run_scripts(const TESTSUPPORT::ScratchDir& dir,
                                    const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::vector<std::string> args = {"-t", "-b", "-ply", "-rtj", "-mmv", "-d", dir.path()};
    for (const auto& [stem, text] : scripts) args.push_back(dir.write(stem + ".keth", text));
    return TESTSUPPORT::run_keth(args, dir.path());
}

// The union of n boxes 2 x 0.21 x 0.3 through the origin, box i turned by
// 7.2 i degrees about y and then by 3 i mod 40 degrees about z. Where four
// box faces nearly met, a piece taken out of a face was covered again when
// the face's pieces were merged, and the 30th union was refused.
std::string spokes(int n) {
    std::string text;
    std::string sum;
    for (int i = 0; i < n; ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "p%d = CUBE(2, 0.21, 0.3); p%d.RY(%.17g); p%d.RZ(%d);\n", i, i, 7.2 * i, i,
                      (3 * i) % 40);
        text += line;
        sum += (i == 0 ? "p" : " + p") + std::to_string(i);
    }
    return text + "r = " + sum + ";\nreturn r;\n";
}

TEST(ReportedBooleans, SpokesThroughOneCentreAreClosedWithTheirVolume) {
    const TESTSUPPORT::ScratchDir dir("keth-reported");
    ASSERT_FALSE(dir.path().empty());
    // Volumes of the union of the boxes as keth writes them, integrated
    // section by section (support/slice_volume.h); an independent library
    // working in single precision gave 0.995575 and 1.084312.
    const std::vector<std::pair<int, double>> cases = {{30, 0.995574817050}, {50, 1.084312744406}};
    std::vector<std::pair<std::string, std::string>> scripts;
    for (const auto& [n, volume] : cases) scripts.push_back({"spokes" + std::to_string(n), spokes(n)});
    const TESTSUPPORT::ProgramRun run = run_scripts(dir, scripts);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    for (const auto& [n, volume] : cases) {
        const Written w = measure_written(dir.path(), "spokes" + std::to_string(n));
        ASSERT_TRUE(w.written) << n;
        EXPECT_EQ(w.closed_problem, "") << n;
        EXPECT_NEAR(w.volume, volume, 2e-6 * volume) << n;
    }
}

// Near copies turned about two axes: two reported spheres, a cylinder whose
// corners the turn moves further than the snap of rounding reaches, and a
// cylinder far from the origin, where the rounding of the corners there
// alone makes the copies' volumes differ.
TEST(ReportedBooleans, NearCopiesTurnedAboutTwoAxesAreDecidedNotRefused) {
    const TESTSUPPORT::ScratchDir dir("keth-reported");
    ASSERT_FALSE(dir.path().empty());
    struct Twin {
        std::string name;
        std::string head;
        double at = 0;
    };
    const std::vector<Twin> twins = {
        // The example's operands.
        {"twin32", example_head("near_copies.keth")},
        {"twin40", "p0 = SPHERE(1, 40, 20); p1 = SPHERE(1, 40, 20); p1.RX(0.000002); p1.RY(0.000001);\n"},
        {"cylinder13",
         "p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RX(0.000016); p1.RY(0.000000003);\n"},
        {"far_cylinder12",
         "p0 = CYLINDER(0.5, 1, 12); p1 = CYLINDER(0.5, 1, 12); p1.RX(-5.9673134582831952e-06); "
         "p1.RZ(-7.5995255462337739e-08);\n"
         "p0.T(1000000, 1000000, 1000000); p1.T(1000000, 1000000, 1000000);\n",
         1e6},
    };
    std::vector<std::pair<std::string, std::string>> scripts;
    for (const Twin& t : twins) {
        scripts.push_back({t.name + "_a", t.head + "return p0;\n"});
        scripts.push_back({t.name + "_u", t.head + "r = p0 + p1;\nreturn r;\n"});
        scripts.push_back({t.name + "_i", t.head + "r = p0 & p1;\nreturn r;\n"});
        scripts.push_back({t.name + "_d", t.head + "r = p0 - p1;\nreturn r;\n"});
    }
    const TESTSUPPORT::ProgramRun run = run_scripts(dir, scripts);
    EXPECT_EQ(run.output.find("TRIGGERED-ABORT"), std::string::npos) << run.output;
    for (const Twin& t : twins) {
        const Written first = measure_written(dir.path(), t.name + "_a", t.at);
        ASSERT_TRUE(first.written) << t.name;
        for (const char* op : {"_u", "_i"}) {
            const Written w = measure_written(dir.path(), t.name + op, t.at);
            ASSERT_TRUE(w.written) << t.name << op;
            EXPECT_EQ(w.closed_problem, "") << t.name << op;
            EXPECT_NEAR(w.volume, first.volume, 1e-6) << t.name << op;
        }
        // The difference is empty (the script writes nothing and says so)
        // or a closed sliver of less than 1e-6.
        const Written d = measure_written(dir.path(), t.name + "_d", t.at);
        if (d.written) {
            EXPECT_EQ(d.closed_problem, "") << t.name;
            EXPECT_LT(std::fabs(d.volume), 1e-6) << t.name;
        } else {
            EXPECT_NE(script_section(run.output, t.name + "_d").find("ERROR - PROCESSING SCRIPT"), std::string::npos)
                << t.name;
        }
    }
}

TEST(ReportedBooleans, MicrometreSlabThroughASphereIsKeptAtEveryPlacement) {
    const TESTSUPPORT::ScratchDir dir("keth-reported");
    ASSERT_FALSE(dir.path().empty());
    // A slab 1e-6 thick: at 1e6 that is some 8,600 units in the last place of
    // the coordinates.
    const std::vector<double> placements = {0, 1e3, 1e4, 1e6};
    std::vector<std::pair<std::string, std::string>> scripts;
    for (const double at : placements) {
        char move[120];
        std::snprintf(move, sizeof move, "p0.T(%.1f, %.1f, %.1f); p1.T(%.1f, %.1f, %.1f);\n", at, at, at, at, at, at);
        scripts.push_back(
            {"slab" + std::to_string(static_cast<long long>(at)),
             std::string("p0 = SPHERE(1, 40, 20); p1 = CUBE(2, 0.000001, 2);\n") + move + "r = p0 + p1;\nreturn r;\n"});
    }
    // The example: the same union at 1e6.
    const std::string example = example_head("far_thin_slab.keth");
    ASSERT_NE(example.find("Slab"), std::string::npos);
    scripts.push_back({"slab_example", example + "return Ball + Slab;\n"});
    const TESTSUPPORT::ProgramRun run = run_scripts(dir, scripts);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const Written origin = measure_written(dir.path(), "slab0");
    ASSERT_TRUE(origin.written);
    EXPECT_EQ(origin.closed_problem, "");
    for (const double at : placements) {
        const Written w = measure_written(dir.path(), "slab" + std::to_string(static_cast<long long>(at)), at);
        ASSERT_TRUE(w.written) << at;
        EXPECT_EQ(w.closed_problem, "") << at;
        EXPECT_NEAR(w.volume, origin.volume, 1e-9) << at;
    }
    const Written w = measure_written(dir.path(), "slab_example", 1e6);
    ASSERT_TRUE(w.written);
    EXPECT_EQ(w.closed_problem, "");
    EXPECT_NEAR(w.volume, origin.volume, 1e-9);
}

// A ring of equal solids turned about their common centre, the first `taken`
// of its `count` places united one after another.
struct Ring {
    std::string name;
    std::string shape;
    double radius;
    int count;  // of the ring's places
    int taken;  // of them, united
};

// Each ring must be written closed, with the volume of the union of its
// operands as keth writes them, integrated section by section.
void expect_rings_closed_with_their_volume(const std::vector<Ring>& rings) {
    const TESTSUPPORT::ScratchDir dir("keth-reported");
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::pair<std::string, std::string>> scripts;
    for (const Ring& r : rings) {
        std::string head;
        std::string sum;
        for (int k = 0; k < r.taken; ++k) {
            // Turns and places written with ten decimals, as a user would.
            const double turn = 360.0 * k / r.count;
            const double a = turn * std::numbers::pi / 180.0;
            const std::string p = "p" + std::to_string(k);
            char line[200];
            std::snprintf(line, sizeof line, "%s = %s; %s.RZ(%.10f); %s.T(%.10f, %.10f, 0.0);\n", p.c_str(),
                          r.shape.c_str(), p.c_str(), turn, p.c_str(), r.radius * std::cos(a), r.radius * std::sin(a));
            head += line;
            sum += (k == 0 ? "" : " + ") + p;
        }
        for (int k = 0; k < r.taken; ++k)
            scripts.push_back({r.name + "_p" + std::to_string(k), head + "return p" + std::to_string(k) + ";\n"});
        scripts.push_back({r.name, head + "r = " + sum + ";\nreturn r;\n"});
    }
    const TESTSUPPORT::ProgramRun run = run_scripts(dir, scripts);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    for (const Ring& r : rings) {
        const Written w = measure_written(dir.path(), r.name);
        ASSERT_TRUE(w.written) << r.name;
        EXPECT_EQ(w.closed_problem, "") << r.name;
        std::vector<TESTSUPPORT::TriangleSolid> solids;
        for (int k = 0; k < r.taken; ++k) {
            const MSH operand =
                TESTPLY::read_binary_ply(fs::path(dir.path()) / (r.name + "_p" + std::to_string(k) + "_TESS.ply"));
            ASSERT_FALSE(operand.V.empty()) << r.name << " " << k;
            // Sliced by planes x = constant (x, y, z taken as z, x, y: a turn,
            // which keeps the volume): planes across the ring's axis cut
            // every solid of the ring and take far longer to integrate.
            std::vector<double> turned(operand.V.size());
            for (std::size_t v = 0; v + 2 < operand.V.size(); v += 3) {
                turned[v] = operand.V[v + 1];
                turned[v + 1] = operand.V[v + 2];
                turned[v + 2] = operand.V[v];
            }
            solids.push_back(TESTSUPPORT::triangle_solid(turned, CSGTEST::faces_of(operand)));
        }
        EXPECT_NEAR(w.volume, TESTSUPPORT::slice_volume(solids, TESTSUPPORT::SliceBoolean::Union), 1e-9) << r.name;
    }
}

// Dense rings of capsules or prisms: the surfaces of three neighbours meet
// near one point, whose placements computed along different edges lie a few
// 1e-11 apart, and the weld of the whole result also joined close corners
// elsewhere, or the closure check cut an edge and a piece of it at different
// points, leaving the union refused.
TEST(ReportedBooleans, DenseRingsAreClosedWithTheirVolume) {
    expect_rings_closed_with_their_volume({{"capsules5of7", "CAPSULE(0.2, 0.8, 20, 10)", 0.35, 7, 5},
                                           {"prisms12", "CYLINDER(0.12, 0.9, 13)", 0.35, 12, 12},
                                           {"capsules8of12", "CAPSULE(0.15, 1, 16, 8)", 0.5, 12, 8}});
}

// A ring whose gap, filled, lays a patch's side onto an edge of the result
// (the corners around a sliver's tip lie closer together than the patches
// keep apart): the welds around the tips of slivers, tried on filled results
// that open as written, were not tried on it, and the union was refused.
TEST(ReportedBooleans, DenseRingFilledOntoAnEdgeIsClosedWithItsVolume) {
    expect_rings_closed_with_their_volume({{"capsules12of20", "CAPSULE(0.1, 0.7, 12, 6)", 0.45, 20, 12}});
}

}  // namespace
