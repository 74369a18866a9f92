// Booleans of seeded random patterns, written by keth with -rtj -mmv, against
// an oracle that shares nothing with the engine: the volume of the same
// combination of the operands as keth writes them, integrated section by
// section (support/slice_volume.h). Spokes of thin boxes through one centre,
// rings of cylinders, clusters of balls and plates with many holes, each at
// the origin, at 1e4 and at 1e6: every result must be written closed by exact
// position, no operation refused, and its volume within 1e-5 of the oracle's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "csg/csg_fixtures.h"
#include "csg/written_results.h"
#include "kernel/common/sanitizer_build.h"
#include "post/binary_ply.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/slice_volume.h"

namespace {

namespace fs = std::filesystem;

using TESTSUPPORT::SliceBoolean;

using CSGTEST::number;

TESTSUPPORT::TriangleSolid solid_of(const MSH& mesh) {
    return TESTSUPPORT::triangle_solid(mesh.V, CSGTEST::faces_of(mesh));
}

// The oracle first, on solids whose volumes are known.
TESTSUPPORT::TriangleSolid box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return solid_of(CSGTEST::box(x0, y0, z0, x1, y1, z1));
}

TESTSUPPORT::TriangleSolid turned_square_prism(double angle) {
    // A unit square of height 1 turned about the z axis through its centre.
    std::vector<double> V;
    for (const double z : {-0.5, 0.5}) {
        for (int k = 0; k < 4; ++k) {
            const double a = angle + std::numbers::pi / 4 + k * std::numbers::pi / 2;
            V.insert(V.end(), {std::sqrt(0.5) * std::cos(a), std::sqrt(0.5) * std::sin(a), z});
        }
    }
    return TESTSUPPORT::triangle_solid(
        V, {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

// A prism of 16-sided section of radius 0.15 about an axis at height 0, one
// corner at the bottom: along x at y = 0.45, or along y at x = -0.45, over
// [-0.5, 0.5] either way.
TESTSUPPORT::TriangleSolid sixteen_sided_prism(bool along_x) {
    std::vector<double> V;
    for (const double end : {-0.5, 0.5}) {
        for (int k = 0; k < 16; ++k) {
            const double a = k * std::numbers::pi / 8;
            const double across = 0.15 * std::sin(a);
            const double z = -0.15 * std::cos(a);
            if (along_x) {
                V.insert(V.end(), {end, 0.45 + across, z});
            } else {
                V.insert(V.end(), {-0.45 + across, end, z});
            }
        }
    }
    std::vector<std::vector<std::int32_t>> faces(2);
    for (std::int32_t k = 0; k < 16; ++k) {
        faces[0].push_back(15 - k);
        faces[1].push_back(16 + k);
        faces.push_back({k, (k + 1) % 16, 16 + (k + 1) % 16, 16 + k});
    }
    return TESTSUPPORT::triangle_solid(V, faces);
}

TEST(SliceVolumeOracle, GivesTheVolumesOfKnownCombinations) {
    const auto a = box(0, 0, 0, 1, 1, 1);
    const auto b = box(0.5, 0.5, 0.5, 1.5, 1.5, 1.5);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({a}, SliceBoolean::Union), 1.0, 1e-14);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({a, b}, SliceBoolean::Union), 2.0 - 0.125, 1e-14);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({a, b}, SliceBoolean::Intersection), 0.125, 1e-14);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({a, b}, SliceBoolean::Difference), 0.875, 1e-14);
    // Two unit squares turned by 45 degrees to each other meet in a regular
    // octagon of area 2 (sqrt 2 - 1); the sections bend between corners.
    const auto p = turned_square_prism(0);
    const auto q = turned_square_prism(std::numbers::pi / 4);
    const double octagon = 2 * (std::sqrt(2.0) - 1);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({p, q}, SliceBoolean::Intersection), octagon, 1e-12);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({p, q}, SliceBoolean::Union), 2 - octagon, 1e-12);
    // Two prisms of 16-sided section, radius 0.15 with a corner at the
    // bottom, crossing at right angles with their axes meeting: one along x
    // over [-0.5, 0.5] at y = 0.45, one along y over [-0.5, 0.5] at x = -0.45.
    // Each cuts the other's cross vault with its end, where the vault's
    // half-width is 0.05: at no corner's height. The vault, integrated
    // exactly, is 0.0084731517475912886; each prism 0.0688830178257161589.
    const auto along_x = sixteen_sided_prism(true);
    const auto along_y = sixteen_sided_prism(false);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({along_x, along_y}, SliceBoolean::Intersection), 0.0084731517475912886,
                1e-14);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({along_x, along_y}, SliceBoolean::Union), 0.1292928839038410292, 1e-14);
    // A sphere of facets: the volume its surface bounds, and the same far away.
    const MSH ball = CSGTEST::sphere(0, 0, 0, 1, 24, 12);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({solid_of(ball)}, SliceBoolean::Union), CSGTEST::volume(ball), 1e-12);
    const MSH far = CSGTEST::sphere(1e6, 1e6, 1e6, 1, 24, 12);
    EXPECT_NEAR(TESTSUPPORT::slice_volume({solid_of(far)}, SliceBoolean::Union), CSGTEST::volume(ball), 1e-8);
}

// Seeded patterns of operands, each a statement list defining p<k>.
struct Pattern {
    std::string name;
    std::vector<std::string> operands;
    char op = '+';  // '+': all united; '-': the first less all the others
};

class Draws {
public:
    explicit Draws(std::uint32_t seed) : random_(seed) {}
    double uniform(double low, double high) { return low + (high - low) * unit_(random_); }
    int integer(int low, int high) {
        return low + static_cast<int>(unit_(random_) * (high - low + 1)) % (high - low + 1);
    }

private:
    std::mt19937 random_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

Pattern spokes(Draws& d, const std::string& name) {
    Pattern p{name, {}, '+'};
    const int n = d.integer(4, 12);
    const double length = d.uniform(1.5, 2.2), width = d.uniform(0.18, 0.25), height = d.uniform(0.2, 0.3);
    const double tilt = d.uniform(3.0, 11.0);
    for (int i = 0; i < n; ++i) {
        p.operands.push_back("CUBE(" + number(length) + ", " + number(width) + ", " + number(height) + "); @.RY(" +
                             number(tilt * i) + "); @.RZ(" + number((3 * i) % 40) + ");");
    }
    return p;
}

Pattern ring(Draws& d, const std::string& name) {
    Pattern p{name, {}, '+'};
    const int n = d.integer(5, 9);
    const double radius = d.uniform(0.8, 1.2);
    // Each cylinder spans a side of the ring and a little more, so that
    // neighbours overlap at the corners.
    const double side = 2 * radius * std::tan(std::numbers::pi / n) * 1.15;
    for (int i = 0; i < n; ++i) {
        p.operands.push_back("CYLINDER(" + number(d.uniform(0.12, 0.18)) + ", " + number(side) +
                             ", 16); @.RZ(90); @.T(0, 0, " + number(radius) + "); @.RY(" +
                             number(360.0 * i / n + d.uniform(-2, 2)) + ");");
    }
    return p;
}

Pattern balls(Draws& d, const std::string& name) {
    Pattern p{name, {}, '+'};
    const int n = d.integer(3, 7);
    for (int i = 0; i < n; ++i) {
        p.operands.push_back("SPHERE(" + number(d.uniform(0.6, 1.0)) + ", 24, 12); @.T(" +
                             number(d.uniform(-0.4, 0.4)) + ", " + number(d.uniform(-0.4, 0.4)) + ", " +
                             number(d.uniform(-0.4, 0.4)) + ");");
    }
    return p;
}

Pattern plate(Draws& d, const std::string& name) {
    Pattern p{name, {"CUBE(2, 0.2, 2);"}, '-'};
    const int n = d.integer(4, 9);
    for (int i = 0; i < n; ++i) {
        // Holes on a 3 x 3 grid of cells, each moved within its cell.
        const double x = -0.66 + 0.66 * (i % 3) + d.uniform(-0.1, 0.1);
        const double z = -0.66 + 0.66 * (i / 3) + d.uniform(-0.1, 0.1);
        p.operands.push_back("CYLINDER(" + number(d.uniform(0.08, 0.2)) + ", 1, 16); @.T(" + number(x) + ", " +
                             number(d.uniform(-0.2, 0.2)) + ", " + number(z) + ");");
    }
    return p;
}

// The statements of a pattern's operands placed at (at, at, at): each
// operand's text names it by '@', which becomes p<k>.
std::string definitions(const Pattern& p, double at) {
    std::string text;
    for (std::size_t k = 0; k < p.operands.size(); ++k) {
        std::string statement = "@ = " + p.operands[k];
        if (at != 0) statement += " @.T(" + number(at) + ", " + number(at) + ", " + number(at) + ");";
        const std::string name = "p" + std::to_string(k);
        for (std::size_t i = statement.find('@'); i != std::string::npos; i = statement.find('@', i)) {
            statement.replace(i, 1, name);
        }
        text += statement + "\n";
    }
    return text;
}

#ifdef KETH_ADDRESS_SANITIZER
constexpr int per_kind = 1;
#else
constexpr int per_kind = 2;
#endif

TEST(BooleanOracle, RandomPatternsAreClosedAndOfTheOraclesVolumeAtEveryPlacement) {
    const TESTSUPPORT::ScratchDir scratch("keth-oracle");
    ASSERT_FALSE(scratch.path().empty());
    Draws draws(20261215u);
    std::vector<Pattern> patterns;
    for (int i = 0; i < per_kind; ++i) {
        patterns.push_back(spokes(draws, "spokes" + std::to_string(i)));
        patterns.push_back(ring(draws, "ring" + std::to_string(i)));
        patterns.push_back(balls(draws, "balls" + std::to_string(i)));
        patterns.push_back(plate(draws, "plate" + std::to_string(i)));
    }
    struct Case {
        const Pattern* pattern;
        double at;
        std::string stem;
        std::string script;
    };
    std::vector<Case> cases;
    std::vector<std::string> args = {"-t", "-b", "-ply", "-rtj", "-mmv", "-d", scratch.path()};
    for (const Pattern& p : patterns) {
        for (const double at : {0.0, 1e4, 1e6}) {
            const std::string stem = p.name + "_" + std::to_string(static_cast<long long>(at));
            const std::string head = definitions(p, at);
            std::string expression;
            for (std::size_t k = 0; k < p.operands.size(); ++k) {
                expression += (k == 0 ? "" : std::string(" ") + p.op + " ") + "p" + std::to_string(k);
                args.push_back(scratch.write(stem + "_p" + std::to_string(k) + ".keth",
                                             head + "return p" + std::to_string(k) + ";\n"));
            }
            const std::string script = head + "r = " + expression + ";\nreturn r;\n";
            args.push_back(scratch.write(stem + ".keth", script));
            cases.push_back({&p, at, stem, script});
        }
    }
    const TESTSUPPORT::ProgramRun run = TESTSUPPORT::run_keth(args, scratch.path());
    EXPECT_EQ(run.output.find("TRIGGERED-ABORT"), std::string::npos) << run.output;
    for (const Case& c : cases) {
        const std::string text = c.pattern->name + " at " + number(c.at) + "\n" + c.script;
        const MSH result = TESTPLY::read_binary_ply(fs::path(scratch.path()) / (c.stem + "_TESS.ply"));
        if (result.V.empty()) {
            ADD_FAILURE() << text << ": not written";
            continue;
        }
        EXPECT_EQ(TESTPLY::closed_problem(result, 0.0, 0.0), "") << text;
        std::vector<TESTSUPPORT::TriangleSolid> solids;
        for (std::size_t k = 0; k < c.pattern->operands.size(); ++k) {
            const MSH operand =
                TESTPLY::read_binary_ply(fs::path(scratch.path()) / (c.stem + "_p" + std::to_string(k) + "_TESS.ply"));
            ASSERT_FALSE(operand.V.empty()) << text << ": operand " << k << " not written";
            solids.push_back(solid_of(operand));
        }
        const double oracle = TESTSUPPORT::slice_volume(
            solids, c.pattern->op == '+' ? SliceBoolean::Union : SliceBoolean::Difference, 1e-12);
        const double volume = CSGTEST::volume(result, c.at, c.at, c.at);
        EXPECT_NEAR(volume, oracle, 1e-5 * std::fabs(oracle)) << text;
    }
}

}  // namespace
