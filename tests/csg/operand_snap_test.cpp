// Snapping the second operand of a boolean onto the first: which vertices
// move and where, and which retried results are kept.
#include "csg/operand_snap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "csg_fixtures.h"
#include "post/binary_ply.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using CSG::SnapAttempt;
using CSG::SnapOperation;

MSH points(std::vector<double> V, std::int32_t D = 3) { return MSH::init(std::move(V), {}, 3, D); }

TEST(OperandSnap, MovesVerticesWithinTheRadiusOntoTheNearestVertex) {
    const MSH onto = points({0, 0, 0, 1, 0, 0, 1 + 1.2e-9, 0, 0});
    struct Case {
        std::string name;
        std::vector<double> position;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"within the radius", {4e-10, -3e-10, 2e-10}, {0, 0, 0}},
        {"beyond the radius", {0, 0, 1.2e-9}, {0, 0, 1.2e-9}},
        {"beyond in every axis", {8e-10, 8e-10, 0}, {8e-10, 8e-10, 0}},
        // Both vertices of `onto` lie within the radius: the nearer one wins.
        {"nearer of two", {1 + 7e-10, 0, 0}, {1 + 1.2e-9, 0, 0}},
        {"nearer of two, other side", {1 + 4e-10, 0, 0}, {1, 0, 0}},
        {"far off", {5, 5, 5}, {5, 5, 5}},
    };
    for (const Case& c : cases) {
        MSH snapped;
        const bool moved = CSG::snap_operand(snapped, points(c.position), onto, 1e-9);
        EXPECT_EQ(moved, c.position != c.expected) << c.name;
        if (moved) {
            EXPECT_EQ(snapped.V, c.expected) << c.name;
        }
    }
}

TEST(OperandSnap, KeepsFurtherCoordinatesAndDropsPlanesStoredPerFace) {
    const MSH onto = points({1, 2, 3});
    // Four coordinates per vertex: the fourth stays.
    MSH snapped;
    ASSERT_TRUE(CSG::snap_operand(snapped, points({1 + 1e-10, 2, 3, 7, 9, 9, 9, 8}, 4), onto, 1e-9));
    EXPECT_EQ(snapped.V, (std::vector<double>{1, 2, 3, 7, 9, 9, 9, 8}));

    // A box moved by 1e-10: normals per vertex stay, planes per face go.
    MSH moved = CSGTEST::box(1e-10, 0, 0, 1 + 1e-10, 1, 1);
    moved.N.assign(5 * 6, 0.5);
    ASSERT_TRUE(CSG::snap_operand(snapped, moved, CSGTEST::box(0, 0, 0, 1, 1, 1), 1e-9));
    EXPECT_EQ(snapped.V, CSGTEST::box(0, 0, 0, 1, 1, 1).V);
    EXPECT_EQ(snapped.I, moved.I);
    EXPECT_TRUE(snapped.N.empty());
    moved.N.assign(moved.V.size(), 0.5);
    ASSERT_TRUE(CSG::snap_operand(snapped, moved, CSGTEST::box(0, 0, 0, 1, 1, 1), 1e-9));
    EXPECT_EQ(snapped.N, moved.N);
}

// Faces that lie within the radius of a face of the other operand's plane,
// overlap that face and are parallel to it are laid into its plane (only
// where asked for); faces beyond the radius, or beside the face, stay.
TEST(OperandSnap, LaysNearlyCoincidentFacesIntoThePlanesOfTheOther) {
    const MSH onto = CSGTEST::box(0, 0, 0, 1, 1, 1);
    // A smaller box whose top lies 4e-10 above the other's (parallel), or
    // rises from 1.5e-10 to 3.5e-10 above it (tilted), with no corner near one of its corners.
    const auto raised = [](double x0, bool tilted) {
        MSH m = CSGTEST::box(x0, 0.3, 0.5, x0 + 0.4, 0.7, 1);
        for (std::size_t v = 0; v + 2 < m.V.size(); v += 3) {
            if (m.V[v + 2] == 1) m.V[v + 2] += tilted ? 5e-10 * m.V[v] : 4e-10;
        }
        return m;
    };
    for (const bool tilted : {false, true}) {
        const MSH operand = raised(0.3, tilted);
        MSH snapped;
        EXPECT_FALSE(CSG::snap_operand(snapped, operand, onto, 1e-9)) << tilted;
        bool laid = false;
        ASSERT_TRUE(CSG::snap_operand(snapped, operand, onto, 1e-9, true, &laid)) << tilted;
        EXPECT_TRUE(laid);
        ASSERT_EQ(snapped.V.size(), operand.V.size());
        for (std::size_t v = 0; v + 2 < operand.V.size(); v += 3) {
            const bool top = operand.V[v + 2] > 0.9;
            EXPECT_EQ(snapped.V[v + 2], top ? 1.0 : operand.V[v + 2]) << tilted << " vertex " << v / 3;
            EXPECT_NEAR(snapped.V[v], operand.V[v], 1e-15);
            EXPECT_NEAR(snapped.V[v + 1], operand.V[v + 1], 1e-15);
        }
        // Beyond a smaller radius, and beside the face.
        EXPECT_FALSE(CSG::snap_operand(snapped, operand, onto, 1e-10, true)) << tilted;
        EXPECT_FALSE(CSG::snap_operand(snapped, raised(2.0, tilted), onto, 1e-9, true)) << tilted;
    }
}

TEST(OperandSnap, ReportsNothingMovedAndLeavesTheTargetAlone) {
    MSH snapped = points({9, 9, 9});
    const MSH onto = points({0, 0, 0});
    // Already on the vertex, too far, no radius, or too few coordinates.
    EXPECT_FALSE(CSG::snap_operand(snapped, points({0, 0, 0}), onto, 1e-9));
    EXPECT_FALSE(CSG::snap_operand(snapped, points({0, 0, 2e-9}), onto, 1e-9));
    EXPECT_FALSE(CSG::snap_operand(snapped, points({0, 0, 1e-10}), onto, 0.0));
    EXPECT_FALSE(CSG::snap_operand(snapped, points({0, 0, 0, 1e-10}, 2), onto, 1e-9));
    EXPECT_EQ(snapped.V, (std::vector<double>{9, 9, 9}));
}

// A unit box whose top and bottom are fans of four triangles around centre
// points (rows 8 and 9), which can move in their faces' planes without
// changing the volume; `top` and `bottom` are those moves along x.
MSH fanned_box(double top, double bottom) {
    std::vector<double> V = CSGTEST::box(0, 0, 0, 1, 1, 1).V;
    V.insert(V.end(), {0.5 + top, 0.5, 1, 0.5 + bottom, 0.5, 0});
    const std::vector<std::int32_t> I = {12, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3,  // counts
                                         0,  1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 3, 0,
                                         4,  7, 4, 5, 8, 5, 6, 8, 6, 7, 8, 7, 4, 8,  // top
                                         0,  3, 9, 3, 2, 9, 2, 1, 9, 1, 0, 9};       // bottom
    return CSGTEST::make_mesh(std::move(V), I, 0, 0);
}

// An attempt that records the snapped operands it gets and answers with the
// listed outcomes and results in turn.
struct ScriptedAttempt {
    std::vector<SnapAttempt> outcomes;
    std::vector<MSH> results;
    std::vector<std::vector<double>> seen;
    SnapAttempt operator()(const MSH& snapped, MSH& result) {
        const std::size_t k = seen.size();
        seen.push_back(snapped.V);
        if (k < results.size()) result = MSH::copy(results[k]);
        return k < outcomes.size() ? outcomes[k] : SnapAttempt::Unsound;
    }
};

bool retry(MSH& result, SnapOperation op, const MSH& a, const MSH& b, ScriptedAttempt& attempt) {
    return CSG::retry_with_snapped_operand(result, op, a, b, 1.0, [&](const MSH& s, MSH& r) { return attempt(s, r); });
}

TEST(OperandSnapRetry, TriesLargerRadiiUntilASoundResult) {
    const MSH a = fanned_box(0, 0);
    // The top centre lies within the smallest radius, the bottom one within
    // the next: the first attempt sees only the top snapped, the second both;
    // the largest radius moves nothing more and is not tried.
    const MSH b = fanned_box(5e-10, 5e-9);
    ScriptedAttempt attempt{{SnapAttempt::Unsound, SnapAttempt::Kept}, {MSH{}, MSH::copy(a)}, {}};
    MSH result;
    ASSERT_TRUE(retry(result, SnapOperation::Union, a, b, attempt));
    ASSERT_EQ(attempt.seen.size(), 2u);
    EXPECT_EQ(attempt.seen[0], fanned_box(0, 5e-9).V);
    EXPECT_EQ(attempt.seen[1], a.V);
    EXPECT_EQ(result.V, a.V);

    // An operation the engine abandons is not tried again.
    ScriptedAttempt abandoned{{SnapAttempt::Abandoned, SnapAttempt::Kept}, {MSH{}, MSH::copy(a)}, {}};
    EXPECT_FALSE(retry(result, SnapOperation::Union, a, b, abandoned));
    EXPECT_EQ(abandoned.seen.size(), 1u);

    // Nothing within the largest radius: nothing is tried.
    ScriptedAttempt none{{SnapAttempt::Kept}, {MSH::copy(a)}, {}};
    EXPECT_FALSE(retry(result, SnapOperation::Union, a, fanned_box(1e-6, 0), none));
    EXPECT_TRUE(none.seen.empty());
}

TEST(OperandSnapRetry, LeavesScaledOperandsRefused) {
    // Scaled by 1 + 1e-9 about a corner, the box moves by at most 1.7e-9:
    // snapped, its volume would change by 3e-9 of itself.
    const MSH a = CSGTEST::box(0, 0, 0, 1, 1, 1);
    const double s = 1 + 1e-9;
    for (const double factor : {s, 1 / s}) {
        ScriptedAttempt attempt{{SnapAttempt::Kept}, {MSH::copy(a)}, {}};
        MSH result;
        EXPECT_FALSE(
            retry(result, SnapOperation::Intersect, a, CSGTEST::box(0, 0, 0, factor, factor, factor), attempt));
        EXPECT_TRUE(attempt.seen.empty()) << factor;
    }
}

// A copy moved whole keeps its volume, but snapping it back changes every
// result by up to the slab between the two (the face's area times the move):
// it is snapped only where that slab is below a rounding of the volume.
TEST(OperandSnapRetry, SnapsMovedCopiesOnlyWhereTheSweptSlabIsARounding) {
    const MSH a = CSGTEST::box(0, 0, 0, 1, 1, 1);
    const struct {
        double move;
        bool tried;
    } cases[] = {{2e-11, true}, {4e-11, true}, {2e-10, false}, {2e-9, false}};
    for (const auto& c : cases) {
        ScriptedAttempt attempt{{SnapAttempt::Kept}, {MSH::copy(a)}, {}};
        MSH result;
        EXPECT_EQ(retry(result, SnapOperation::Union, a, CSGTEST::box(c.move, 0, 0, 1 + c.move, 1, 1), attempt),
                  c.tried)
            << c.move;
        EXPECT_EQ(attempt.seen.empty(), !c.tried) << c.move;
    }
}

TEST(OperandSnapRetry, KeepsOnlyResultsWithinTheOperandBounds) {
    const MSH a = fanned_box(0, 0);
    const MSH b = fanned_box(5e-10, 0);
    const MSH unit = CSGTEST::box(0, 0, 0, 1, 1, 1);
    const MSH half = CSGTEST::box(0, 0, 0, 1, 1, 0.5);
    const MSH larger = CSGTEST::box(0, 0, 0, 1, 1, 1 + 1e-9);
    MSH inside_out = CSGTEST::box(0, 0, 0, 1, 1, 1);
    MSH::flip(inside_out);
    struct Case {
        std::string name;
        SnapOperation op;
        const MSH* result;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"union equal to the operands", SnapOperation::Union, &unit, true},
        {"union smaller than an operand", SnapOperation::Union, &half, false},
        {"union turned inside out", SnapOperation::Union, &inside_out, false},
        {"intersection equal to the operands", SnapOperation::Intersect, &unit, true},
        {"intersection larger than an operand", SnapOperation::Intersect, &larger, false},
        {"difference empty", SnapOperation::Difference, nullptr, true},
        {"difference smaller than the first", SnapOperation::Difference, &half, true},
        {"difference larger than the first", SnapOperation::Difference, &larger, false},
        {"difference turned inside out", SnapOperation::Difference, &inside_out, false},
    };
    for (const Case& c : cases) {
        ScriptedAttempt attempt{{SnapAttempt::Kept}, {c.result != nullptr ? MSH::copy(*c.result) : MSH{}}, {}};
        MSH result;
        EXPECT_EQ(retry(result, c.op, a, b, attempt), c.kept) << c.name;
        EXPECT_EQ(attempt.seen.size(), 1u) << c.name;
    }
}

// The shipped example: a union that is open unless the turned copy is
// snapped. Written with -rtj -mmv, it is closed by exact position and as large
// as the sphere, to the turn's size.
TEST(OperandSnapThroughKeth, ShippedTurnedCopyExampleIsClosed) {
    namespace fs = std::filesystem;
    const TESTSUPPORT::ScratchDir scratch("keth-snap-example");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/turned_copy.keth";
    std::ofstream(dir / "part.keth") << "RETURN SPHERE(1, 32, 16);\n";
    const auto run = TESTSUPPORT::run_keth(
        {"-ply", "-b", "-t", "-rtj", "-mmv", "-d", dir.string(), example, (dir / "part.keth").string()});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ABORT"), std::string::npos) << run.output;
    const MSH mesh = TESTPLY::read_binary_ply(dir / "turned_copy_TESS.ply");
    const MSH part = TESTPLY::read_binary_ply(dir / "part_TESS.ply");
    ASSERT_FALSE(mesh.V.empty());
    ASSERT_FALSE(part.V.empty());
    EXPECT_EQ(TESTPLY::closed_problem(mesh, 0.0, 0.0), "");
    const double volume = CSGTEST::volume(mesh);
    EXPECT_GE(volume, CSGTEST::volume(part) - 1e-12);
    EXPECT_NEAR(volume, CSGTEST::volume(part), 1e-7);
}

}  // namespace

namespace {

// A unit box with each corner moved by the listed offsets (corner, dx, dy, dz).
MSH moved_box(const std::vector<std::array<double, 4>>& moves) {
    MSH m = CSGTEST::box(0, 0, 0, 1, 1, 1);
    for (const auto& [corner, dx, dy, dz] : moves) {
        const auto at = 3 * static_cast<std::size_t>(corner);
        m.V[at] += dx;
        m.V[at + 1] += dy;
        m.V[at + 2] += dz;
    }
    return m;
}

TEST(OperandPairing, PairsOnlyFacesThatTheSnapMovesWholeOntoFacesOfTheOther) {
    const MSH onto = CSGTEST::box(0, 0, 0, 1, 1, 1);
    const double e = 3e-9;
    struct Case {
        std::string name;
        std::vector<std::array<double, 4>> moves;
        bool pairs;
    };
    const std::vector<Case> cases = {
        {"moved whole",
         {{0, e, 0, 0},
          {1, e, 0, 0},
          {2, e, 0, 0},
          {3, e, 0, 0},
          {4, e, 0, 0},
          {5, e, 0, 0},
          {6, e, 0, 0},
          {7, e, 0, 0}},
         true},
        {"one corner", {{6, e, -e, e}}, true},
        // The top face gets one corner back and keeps one far off: it lies on
        // no face of the other box.
        {"torn face", {{6, e, 0, 0}, {7, 0, 0, 0.5}}, false},
    };
    for (const Case& c : cases) {
        const MSH operand = moved_box(c.moves);
        MSH snapped;
        ASSERT_TRUE(CSG::snap_operand(snapped, operand, onto, 1e-8)) << c.name;
        EXPECT_EQ(CSG::faces_pair_up(snapped, operand, onto), c.pairs) << c.name;
    }
    // Nothing moved: nothing pairs.
    EXPECT_FALSE(CSG::faces_pair_up(onto, onto, onto));
}

TEST(OperandPairing, MovedVolumeCountsFacesTiltedBothWays) {
    const double e = 1e-9;
    struct Case {
        std::string name;
        std::vector<std::array<double, 4>> moves;  // of the top corners 4..7
        double volume;                             // between the box and its copy
    };
    const std::vector<Case> cases = {
        {"raised", {{4, 0, 0, e}, {5, 0, 0, e}, {6, 0, 0, e}, {7, 0, 0, e}}, e},
        // Tilted about its middle line: as much above as below, none of it
        // cancelled.
        {"tilted", {{4, 0, 0, -e}, {5, 0, 0, -e}, {6, 0, 0, e}, {7, 0, 0, e}}, e / 2},
        {"tilted about a diagonal", {{5, 0, 0, -e}, {7, 0, 0, e}}, e / 3},
    };
    for (const Case& c : cases) {
        const MSH operand = moved_box(c.moves);
        const MSH box = CSGTEST::box(0, 0, 0, 1, 1, 1);
        EXPECT_NEAR(CSG::moved_volume_bound(operand, box, 1e-8), c.volume, 1e-6 * c.volume) << c.name;
    }
}

// The shipped example of a copy whose caps are laid into the first
// operand's planes: written closed by exact position, larger than the prism
// by the corners of the spun copy's caps outside it (under 2e-4).
TEST(OperandSnapThroughKeth, ShippedSpunCopyExampleIsClosed) {
    namespace fs = std::filesystem;
    const TESTSUPPORT::ScratchDir scratch("keth-snap-example");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/spun_copy.keth";
    const auto run = TESTSUPPORT::run_keth({"-ply", "-b", "-t", "-rtj", "-mmv", "-d", dir.string(), example});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const MSH mesh = TESTPLY::read_binary_ply(dir / "spun_copy_TESS.ply");
    ASSERT_FALSE(mesh.V.empty());
    EXPECT_EQ(TESTPLY::closed_problem(mesh, 0.0, 0.0), "");
    // The prism: twelve triangles of two sides 0.5 and 30 degrees between them, one high.
    const double prism = 12 * 0.5 * 0.25 * 0.5;
    EXPECT_GT(CSGTEST::volume(mesh), prism);
    EXPECT_LT(CSGTEST::volume(mesh), prism + 2e-4);
}

}  // namespace
