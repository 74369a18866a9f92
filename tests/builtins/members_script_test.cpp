// Member calls in scripts run by the built keth: the solids written for the
// member fixtures and the shipped example, the UNION mesh mode (-no_bo), and
// the console lines of the duplication and introspection members.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "csg/csg_fixtures.h"
#include "members_support.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using TESTSUPPORT::ScratchDir;

using members_test::masked;

// Full path of a member fixture, given its name without the extension; run_and_read derives the
// output file's name from the same stem.
std::string fixture(const std::string& name) { return std::string(KETH_FIXTURES) + "/members/" + name + ".keth"; }

// The polygon mesh of an OBJ file as a count-prefixed MSH.
MSH mesh_of_file(const std::string& path) {
    const TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(path);
    // With topology 0 the index list holds the face count, then the size of each face, then the
    // corners of all faces in order. Two quads become {2, 4, 4, a0..a3, b0..b3}, which is why
    // sizes and corners are appended in two separate passes.
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(obj.faces.size())};
    for (const auto& f : obj.faces) I.push_back(static_cast<std::int32_t>(f.size()));
    // The corner indices go in unchanged, so they must already count from zero, as MSH indices do.
    for (const auto& f : obj.faces) I.insert(I.end(), f.begin(), f.end());
    return MSH::init(obj.coordinates, I, 0, 3);
}

// Runs keth with the options on the script, writing into the directory; the
// polygon mesh it wrote.
MSH run_and_read(const std::vector<std::string>& options, const std::string& script, const ScratchDir& dir,
                 std::string* output = nullptr) {
    std::vector<std::string> args = options;
    // The caller's options come first and the script last; -d names the scratch directory, where
    // the mesh is looked for below.
    args.insert(args.end(), {"-obj", "-p", "-d", dir.path(), script});
    const auto run = TESTSUPPORT::run_keth(args);
    // These checks are non-fatal because gtest's ASSERT macros need a function returning void, so
    // after a failure the code still goes on to read the mesh. The status says nothing about
    // script errors: the introspection fixture prints ERROR lines and is still expected to exit
    // with 0.
    EXPECT_EQ(run.exit_status, 0) << run.output;
    if (output != nullptr) *output = run.output;
    // The output takes the script's stem: union_cubes.keth is expected as union_cubes_NGON.obj.
    const std::string written = dir.path() + "/" + fs::path(script).stem().string() + "_NGON.obj";
    EXPECT_TRUE(fs::exists(written)) << run.output;
    return mesh_of_file(written);
}

double box_volume(double x, double y, double z) { return x * y * z; }

TEST(MemberScripts, FixtureSolidsAreClosedWithTheExpectedVolumes) {
    // A = [0,2]^3, B = [1.1,3.1]x[0.3,1.7]x[0.2,2.4], D = [0.5,1.6]x[1.2,3.3]x[1.3,2.9].
    const double va = 8, vb = box_volume(2, 1.4, 2.2), vd = box_volume(1.1, 2.1, 1.6);
    // An overlap is the product of the shared intervals: A and B share [1.1,2] x [0.3,1.7] x
    // [0.2,2], hence 0.9 x 1.4 x 1.8. The part common to all three boxes, vabd, is needed because
    // the pairwise overlaps count it more than once.
    const double vab = box_volume(0.9, 1.4, 1.8), vad = box_volume(1.1, 0.8, 0.7);
    const double vbd = box_volume(0.5, 0.5, 1.1), vabd = box_volume(0.5, 0.5, 0.7);
    const struct {
        const char* name;
        // By inclusion and exclusion, A, B and D united give 14.872, A without B and D gives
        // 5.291, and A united with B, less D, gives 11.176. In the last one the part cut away is
        // what D shares with A or B: 0.616 + 0.275 - 0.175 = 0.716.
        double volume;
    } cases[] = {
        {"union_cubes", 2 - 0.125},
        {"array_union", va + vb + vd - vab - vad - vbd + vabd},
        {"nested_difference", va - vab - vad + vabd},
        {"chain", va + vb - vab - (vad + vbd - vabd)},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        std::string output;
        const MSH solid = run_and_read({"-no_op"}, fixture(c.name), dir, &output);
        // Script errors leave the exit status at 0, so the console text has to be searched for
        // them.
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        // An empty string stands for no problem; any other text is shown in the failure message.
        EXPECT_EQ(CSGTEST::closed_and_oriented(solid), "") << c.name;
        EXPECT_NEAR(CSGTEST::volume(solid), c.volume, 1e-9) << c.name;
    }
}

TEST(MemberScripts, UnionModeMergesTheCubesUnclipped) {
    ScratchDir dir;
    const MSH merged = run_and_read({"-no_bo"}, fixture("union_cubes"), dir);
    // Two boxes of 8 vertices and 6 faces each, carried over whole; cutting them along their
    // overlap would change these counts.
    EXPECT_EQ(MSH::vertex_count(merged), 16);
    EXPECT_EQ(MSH::face_count(merged), 12);
}

TEST(MemberScripts, IntrospectionTranscript) {
    ScratchDir dir;
    std::string output;
    // The returned mesh is dropped, but the run must still exit with 0 and write its file.
    run_and_read({"-no_op"}, fixture("introspection"), dir, &output);
    // The block is matched as one piece, so the order of the lines counts and nothing may be
    // printed between them. It ends at DONE: because the rest of that line is not compared.
    const std::string lines =
        "%    > ERROR : [ INVALID-ARGUMENTS TO DUO FUNCTION INVOCATION -> EXPECTED: (NONE) -> SUPPLIED: (I) -> DUO(1) "
        "]\n"
        "%    > ERROR : [ FAILED TO RESOLVE FUNCTION INVOCATION DUO -> NULL-RETURN ]\n"
        "%    > ERROR : [ MSH TYPE DOES NOT SUPPORT PERIMETER OPERATION -> PERIMETER() ]\n"
        "%    > ERROR : [ FAILED TO RESOLVE FUNCTION INVOCATION PERIMETER -> NULL-RETURN ]\n"
        "%    > USER : [ \"0x?\" ]\n"
        "%    > ERROR : [ INVALID-ARGUMENTS TO CSG : BOOLEAN FUNCTION INVOCATION -> EXPECTED: (1+ CHR + 1+ MSH) OR "
        "(1 STR + 1+ MSH) -> SUPPLIED: (S,A) -> CSG(\"+-\",{0x?}) ]\n"
        "%    > ERROR : [ FAILED TO RESOLVE FUNCTION INVOCATION CSG : BOOLEAN -> NULL-RETURN ]\n"
        "%    DONE: ";
    // Addresses can differ from run to run, so the output is masked before the search; the raw
    // text is kept for the failure message.
    EXPECT_NE(masked(output).find(lines), std::string::npos) << output;
}

TEST(MemberScripts, ShippedExampleBuildsTheSlottedPlate) {
    ScratchDir dir;
    std::string output;
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/members.keth";
    const MSH model = run_and_read({"-no_op"}, example, dir, &output);
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_NE(masked(output).find("%    > USER : [ \"0x?\" ]\n"), std::string::npos) << output;
    EXPECT_EQ(CSGTEST::closed_and_oriented(model), "");
    // Plate 6 x 2 x 1, three slots of 1 x 1 x 0.7 removed, a 0.6 x 0.6 x 3 post added.
    EXPECT_NEAR(CSGTEST::volume(model), 12 - 3 * 0.7 + 0.36 * 3, 1e-9);
}

// Axis-aligned bounds of a mesh: minimum then maximum per axis.
std::array<double, 6> bounds_of(const MSH& m) {
    // The starting values lie far beyond the coordinates of these models, so the first vertex
    // replaces them. A mesh without vertices comes back with each minimum above its maximum.
    std::array<double, 6> b = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    // V holds x, y, z triples; testing v + 2 stops the loop before an incomplete last triple.
    for (std::size_t v = 0; v + 2 < m.V.size(); v += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            b[k] = std::min(b[k], m.V[v + k]);
            b[k + 3] = std::max(b[k + 3], m.V[v + k]);
        }
    }
    return b;
}

TEST(MemberScripts, RepeatFixturesWriteTheirCopies) {
    const struct {
        const char* name;
        // Each copy adds 8 vertices and 6 faces, with nothing merged: 40 and 30 make 5 boxes, 216
        // and 162 make 27.
        std::int64_t vertices;
        std::int64_t faces;
        // Ordered as bounds_of returns them. The linear row runs from -0.5 to 8.5 in x, which fits
        // five unit boxes centred at 0, 2, 4, 6 and 8.
        std::array<double, 6> bounds;
    } cases[] = {
        {"repeat_linear", 40, 30, {-0.5, -0.5, -0.5, 8.5, 0.5, 0.5}},
        {"repeat_grid", 216, 162, {-0.5, -0.5, -0.5, 4.5, 4.5, 4.5}},
        {"repeat_ring", 32, 24, {-2.5, -2.5, -0.5, 2.5, 2.5, 0.5}},
        {"repeat_spiral", 32, 24, {-1.5, -1.5, -0.5, 1.5, 1.5, 3.5}},
        {"repeat_instance", 16, 12, {-20.5, -0.5, -0.5, 0.5, 10.5, 0.5}},
        {"repeat_butterfly", 16, 12, {-1.5, -0.5, -0.5, 1.5, 0.5, 0.5}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        std::string output;
        const MSH model = run_and_read({"-no_op"}, fixture(c.name), dir, &output);
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        EXPECT_EQ(MSH::vertex_count(model), c.vertices) << c.name;
        EXPECT_EQ(MSH::face_count(model), c.faces) << c.name;
        const std::array<double, 6> b = bounds_of(model);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(b[k], c.bounds[k], 1e-9) << c.name << " bound " << k;
    }
}

TEST(MemberScripts, OversizedRepeatsFailAndTheScriptGoesOn) {
    ScratchDir dir;
    std::string output;
    const MSH model = run_and_read({"-no_op"}, fixture("repeat_oversized"), dir, &output);
    // The block breaks off after the first F-L line, so later output is left open. It contains no
    // address and is matched without masking.
    const std::string lines =
        "%    > ERROR : [ CARDINALITY-ISSUE RESOLVING F-G : FAST-CARTESIAN-GRID OVERLOAD -> EXPECTED: (2|4|6) -> "
        "SUPPLIED: 2 ]\n"
        "%    > ERROR : [ INVALID-ARGUMENTS TO F-G : FAST-CARTESIAN-GRID FUNCTION INVOCATION -> EXPECTED: (1 INT + 1 "
        "DBL) OR (2 INTs + 2 DBLs) OR (3 INTs + 3 DBLs) -> SUPPLIED: (I,D) -> F_G(3000,1.0) ]\n"
        "%    > ERROR : [ FAILED TO RESOLVE FUNCTION INVOCATION F-G : FAST-CARTESIAN-GRID -> NULL-RETURN ]\n"
        "%    > ERROR : [ CARDINALITY-ISSUE RESOLVING F-L : FAST-LINEAR OVERLOAD -> EXPECTED: (2|4) -> SUPPLIED: 2 ]\n";
    EXPECT_NE(output.find(lines), std::string::npos) << output;
    // Six faces are one box's worth, so the refused repeats added no copies to the written model.
    EXPECT_EQ(MSH::face_count(model), 6);
}

TEST(MemberScripts, ShippedRepeatExampleUnitesItsCopies) {
    ScratchDir dir;
    std::string output;
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/repeats.keth";
    const MSH model = run_and_read({"-no_op"}, example, dir, &output);
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    // The turned posts' corners are written with the file's six digits.
    EXPECT_EQ(CSGTEST::closed_and_oriented(model, 1e-5), "");
    // Plate 8 x 8 x 1, six posts 0.5 x 0.5 x 2, five pins 0.4 x 0.4 x 0.5, two lugs 0.5^3.
    EXPECT_NEAR(CSGTEST::volume(model), 64 + 6 * 0.5 + 5 * 0.08 + 2 * 0.125, 1e-3);
    const std::array<double, 6> b = bounds_of(model);
    EXPECT_NEAR(b[5], 3.0, 1e-9);  // the posts stand 2 above the plate
}

TEST(MemberScripts, AutoRepeatUnitesOrMergesByTheMeshMode) {
    // Both runs write repeat_overlap_NGON.obj, so each gets its own directory and neither can read
    // the other's mesh.
    ScratchDir united_dir;
    const MSH united = run_and_read({"-no_op"}, fixture("repeat_overlap"), united_dir);
    EXPECT_EQ(CSGTEST::closed_and_oriented(united), "");
    EXPECT_NEAR(CSGTEST::volume(united), 2.0, 1e-9);
    ScratchDir merged_dir;
    const MSH merged = run_and_read({"-no_op", "-no_bo"}, fixture("repeat_overlap"), merged_dir);
    // Three boxes of 8 vertices and 6 faces stay as they are, overlaps included, whereas the
    // united run above had to give one closed surface.
    EXPECT_EQ(MSH::vertex_count(merged), 24);
    EXPECT_EQ(MSH::face_count(merged), 18);
}

}  // namespace
