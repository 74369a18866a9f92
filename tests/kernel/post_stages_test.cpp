// The post stages of a finished pair run in process: the post directives
// (matching, counts, budgets, failure and timing lines) and the #UNIT
// directive (factors, fixed order, mirroring).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/profiling.h"
#include "kernel/assembly_stages.h"
#include "kernel/kernel_settings.h"
#include "kernel/post_directives.h"
#include "kernel/post_operation.h"
#include "kernel/unit_directive.h"
#include "support/mesh_checks.h"
#include "vocabulary/globals.h"

namespace {

using namespace DRIVER;

// Unit cube of eight shared vertices and six outward quads, count-prefixed.
MSH polygon_cube() {
    // Eight corners as flat x, y, z triples. The face list starts with the number of faces, then
    // gives the size of each face, then the corner indices one face after another. The first face,
    // 0 3 2 1, runs so that its normal points down, out of the cube.
    const std::vector<double> v = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    return MSH::init(v, {6, 4, 4, 4, 4, 4, 4, 0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 0, 4, 7, 3, 1, 2, 6, 5},
                     0, 3);
}

// Makes the polygon mesh pair[0] and the triangle mesh pair[1] that the tests work on. It also
// sets the global mesh mode to BASIC and leaves it so; a test that needs another mode has to set
// it after this call.
MeshPair cube_pair() {
    kernel_settings.mesh_mode = MESH_MODE_BASIC;
    MeshPair pair = basic_mesh_pair(polygon_cube());
    finalise_mesh_pair(pair[0], pair[1], MESH_MODE_BASIC);
    return pair;
}

// Reads the index list as plain triples, so it may be given a triangle mesh only, never the
// count-prefixed polygon mesh. The result is positive when the faces point outward.
double signed_volume(const MSH& m) { return TESTSUPPORT::signed_volume(m.V, TESTSUPPORT::triangle_faces(m.I)); }

// Compares vertices, indices, normals and colours exactly, without a tolerance. Bounds and cached
// triangles are not looked at.
bool same_mesh(const MSH& a, const MSH& b) { return a.V == b.V && a.I == b.I && a.N == b.N && a.C == b.C; }

// Changes the pair in place and returns what was printed, so a test can check the messages and the
// meshes of one run together.
std::string run_directives(const std::vector<std::string>& directives, MeshPair& pair) {
    testing::internal::CaptureStdout();
    apply_post_directives(directives, pair[0], pair[1]);
    return testing::internal::GetCapturedStdout();
}

// ---- #UNIT -----------------------------------------------------------------

TEST(UnitDirective, ScalesByTheNamedAndCustomFactorsInFixedOrder) {
    struct Case {
        std::vector<std::string> directives;
        std::vector<double> factors;  // applied one after another, in this order
    };
    // A unit named twice counts once, so two CM give 0.01 and not 0.0001. Of two custom factors
    // the last one wins. A custom factor is gathered from the characters that belong to a number:
    // "X2" reads as 2, and "1.2.3" stops at the second point and gives 1.2. An unknown name such
    // as YARD has no digits and changes nothing.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"#unit:mm"}, {0.001}},
        {{"#UNIT:CM", "#UNIT:CM"}, {0.01}},
        {{"#UNIT:MM", "#UNIT:CM"}, {0.01, 0.001}},  // fixed order: CM before MM
        {{"#UNIT:KM", "#UNIT:CM"}, {0.01, 1000.0}},
        {{"#UNIT:INCH"}, {0.0254}},
        {{"#UNIT:FOOT", "#UNIT:IN"}, {0.0254, 0.3048}},
        {{"#UNIT:2.5"}, {2.5}},
        {{"#UNIT:X2"}, {2.0}},
        {{"#UNIT:2.5", "#UNIT:4"}, {4.0}},
        {{"#UNIT:4", "#UNIT:CM"}, {0.01, 4.0}},  // custom last
        {{"#UNIT:1.2.3"}, {1.2}},
        {{"#UNIT:MM "}, {}},  // trailing blank: a custom directive without digits
        {{"#UNIT:"}, {}},
        {{"#UNIT:YARD"}, {}},
        {{"#UNIT:."}, {}},  // gathers no number
        {{"#MODE:BASIC", "#RTJ"}, {}},
    };
    for (const Case& c : cases) {
        // 0.9 and 0.1 tell the orders apart: (0.9 * 0.01) * 1000 != (0.9 * 1000) * 0.01.
        MSH a = MSH::init({0.9, 0.1, 3.0}, {}, 3, 3);
        MSH b = MSH::init({0.9, 0.1, 3.0, 1.0, 1.0, 1.0}, {}, 3, 3);
        std::vector<double> expect_a = a.V;
        std::vector<double> expect_b = b.V;
        // The factors are multiplied in one at a time, as the stage does. The comparison is exact,
        // so multiplying them together first could differ in the last bit and fail.
        for (double f : c.factors) {
            for (double& x : expect_a) x *= f;
            for (double& x : expect_b) x *= f;
        }
        testing::internal::CaptureStdout();
        apply_unit_directive(c.directives, a, b);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const std::string label = c.directives.empty() ? "(none)" : c.directives.front();
        EXPECT_EQ(a.V, expect_a) << label;
        EXPECT_EQ(b.V, expect_b) << label;
        if (!c.factors.empty()) {
            ASSERT_EQ(a.bounds.size(), 15u) << label;
            // The mesh has a single vertex, so its smallest x is that vertex's own scaled x.
            EXPECT_EQ(a.bounds[0], expect_a[0]) << label;  // bounds recomputed
        }
    }
}

TEST(UnitDirective, NegativeFactorKeepsThePairClosedAndOutward) {
    MeshPair pair = cube_pair();
    ASSERT_GT(signed_volume(pair[1]), 0.0);
    // Copied before the directive runs, because the triangle mesh is changed in place.
    const std::vector<double> normals = pair[1].N;
    apply_unit_directive({"#UNIT:-2"}, pair[0], pair[1]);
    // A factor of -2 mirrors the cube through the origin, which alone would turn its faces inward
    // and give -8. The value +8 shows that the order of the triangle corners was reversed as well.
    EXPECT_NEAR(signed_volume(pair[1]), 8.0, 1e-12);
    // The polygon mesh's fan triangulation is outward too.
    MSH fan = MSH::init(pair[0].V, GEOM::fan_triangulate(pair[0].I), 3, 3);
    EXPECT_NEAR(signed_volume(fan), 8.0, 1e-12);
    ASSERT_EQ(pair[1].N.size(), normals.size());
    // Mirroring through the origin turns each normal to the opposite direction, while the vertices
    // keep their places in the list.
    for (std::size_t k = 0; k < normals.size(); ++k) EXPECT_EQ(pair[1].N[k], -normals[k]);
    // The first bound is the smallest x: the range from 0 to 1 becomes -2 to 0.
    EXPECT_EQ(pair[0].bounds[0], -2.0);
}

// ---- post directives -------------------------------------------------------

TEST(PostDirectives, MatchOnTheUpperCasedPrefixInTableOrder) {
    // #RTJ on a closed cube reports that it has nothing to do: the line shows
    // whether the row ran.
    struct Case {
        std::string directive;
        bool applied;
    };
    // Letter case and text after the name do not matter, but a blank after the '#' breaks the
    // match. The colour, mode, post and unit directives must neither print nor change anything
    // here.
    const std::vector<Case> cases = {
        {"#rtj", true},      {"#RTJ-EXTRA", true}, {"# RTJ", false},       {"#RGB:1,0,0", false},
        {"#RGBA:1", false},  {"#hsba", false},     {"#MODE:BASIC", false}, {"#POST F(m) {return m;}", false},
        {"#UNIT:MM", false},
    };
    for (const Case& c : cases) {
        // A fresh pair for each case, so that one directive cannot affect the check of the next.
        MeshPair pair = cube_pair();
        const MeshPair before = pair;
        const std::string out = run_directives({c.directive}, pair);
        EXPECT_EQ(out.find("NOTHING-TO-DO!") != std::string::npos, c.applied) << c.directive << ": " << out;
        if (!c.applied) {
            EXPECT_EQ(out, "") << c.directive;
            EXPECT_TRUE(same_mesh(pair[0], before[0]) && same_mesh(pair[1], before[1])) << c.directive;
        }
    }
}

TEST(PostDirectives, TimedRowsWriteOneProfileLineEachColourRowsNone) {
    PROFILE::enable();
    // Entries left by earlier work would otherwise show up among the labels collected below.
    PROFILE::clear_log();
    MeshPair pair = cube_pair();
    run_directives({"#RTJ", "#RGB:1,0,0", "#MMV", "#HSB"}, pair);
    const std::string log = PROFILE::log_text();
    // Profiling is global, so it is switched off again before the first assertion that can leave
    // the test early; later tests would otherwise run with it on.
    profiling_enabled = 0;
    profiling_disabled = 1;
    std::vector<std::string> labels;
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        const std::size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        EXPECT_FALSE(line.substr(0, bar).empty());
        // A log line has its measured part before the first '|' and the label after it. The first
        // part varies from run to run, so it only has to be present, while the label is compared.
        labels.push_back(line.substr(bar + 1));
        at = end + 1;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"#RTJ", "#MMV"}));
}

TEST(PostDirectives, SubdivisionsThatCannotRunPrintTheirFailureAndLeaveThePair) {
    struct Case {
        std::string directive;
        bool triangles_as_polygons;  // hand the triangle mesh in as the polygon mesh
        std::string expected;
    };
    // A failing directive must print just its own line, and a count of zero or no count must print
    // nothing at all. The count 99999999999 does not fit in 32 bits and is reported as a failure
    // rather than cut down to some smaller number.
    const std::vector<Case> cases = {
        {"#QSDS:2", true, "QSDS-FAILURE!\n"},    // not quads
        {"#QSDS:40", false, "QSDS-FAILURE!\n"},  // beyond the size budget
        {"#qsds:12", false, "QSDS-FAILURE!\n"},
        {"#QSDS:99999999999", false, "QSDS-FAILURE!\n"},  // not a 32-bit count
        {"#TSDS:40", false, "TSDS-FAILURE!\n"},
        {"#TSDS", false, ""},  // no step: the pair stays as it is
        {"#TSDS:0", false, ""},
        {"#OSDS:99999999999", false, "OSDS-FAILURE!\n"},
    };
    for (const Case& c : cases) {
        MeshPair pair = cube_pair();
        // The triangle mesh takes the place of the polygon mesh, so the quad subdivision meets
        // faces with three corners and has to refuse them.
        if (c.triangles_as_polygons) pair[0] = MSH::copy(pair[1]);
        const MeshPair before = pair;
        EXPECT_EQ(run_directives({c.directive}, pair), c.expected) << c.directive;
        EXPECT_TRUE(same_mesh(pair[0], before[0]) && same_mesh(pair[1], before[1])) << c.directive;
    }
    // An empty face list cannot be subdivided.
    for (const std::string directive : {"#QSDS:1", "#TSDS:1"}) {
        // The single 0 in the first index list is the face count of a polygon mesh without faces;
        // the triangle mesh has no indices at all.
        MeshPair pair = {MSH::init({0, 0, 0}, {0}, 0, 3), MSH::init({0, 0, 0}, {}, 3, 3)};
        // Characters 1 to 4 of the directive are its name, so "#QSDS:1" expects "QSDS-FAILURE!".
        EXPECT_EQ(run_directives({directive}, pair), directive.substr(1, 4) + "-FAILURE!\n");
    }
}

TEST(PostDirectives, SubdivisionCountsReadDigitsAndPlusSigns) {
    // Characters other than digits and plus signs are dropped before the number is read, so "a1b2"
    // gives 12 and "-3" gives 3. A plus inside the number ends it, which makes "1+2" a 1, and a
    // lone plus gives 0. The last case is the largest 32-bit count.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"#OSDS", 0},     {"#OSDS:2", 2},     {"#OSDS(3)", 3},
        {"#QSDS:1+2", 1}, {"#OSDS:+", 0},     {"#QSDS:-3", 3},
        {"#TSDS:+4", 4},  {"#TSDS:a1b2", 12}, {"#QSDS:2147483647", 2147483647},
    };
    for (const auto& [directive, expected] : cases) {
        // Starts at a value that no case expects, so a count that was never written would be
        // noticed.
        std::int32_t count = -1;
        EXPECT_TRUE(read_subdivision_count(directive, count)) << directive;
        EXPECT_EQ(count, expected) << directive;
    }
    std::int32_t count = 0;
    // One more than the largest 32-bit value is refused instead of wrapping to a negative count.
    EXPECT_FALSE(read_subdivision_count("#QSDS:2147483648", count));
}

TEST(PostDirectives, SubdivisionBudgetAndSplitCornerForm) {
    EXPECT_TRUE(subdivision_within_budget(6, 0, false));
    // With four quads from each, eight steps turn 6 faces into 6 * 65536 = 393216, which is
    // allowed. Twelve steps would make about 100 million and are refused, and the largest count
    // must be refused although its face number fits no integer type.
    EXPECT_TRUE(subdivision_within_budget(6, 8, false));
    EXPECT_FALSE(subdivision_within_budget(6, 12, false));
    EXPECT_FALSE(subdivision_within_budget(6, 2147483647, false));
    EXPECT_TRUE(subdivision_within_budget(12, 1, true));

    const MSH cube = polygon_cube();
    // In split-corner form each face corner has a vertex of its own. The cube uses 8 vertices for
    // 24 corners and is not in that form until it is split; a lone triangle with three vertices
    // already is, and an empty mesh does not count.
    EXPECT_FALSE(is_split_corner_form(cube));
    EXPECT_TRUE(is_split_corner_form(MSH::split_corners(const_cast<MSH&>(cube))));
    EXPECT_TRUE(is_split_corner_form(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3)));
    EXPECT_FALSE(is_split_corner_form(MSH::init({}, {}, 0, 3)));
}

TEST(PostDirectives, NormalsGoToTheVerticesBothMeshesHold) {
    MeshPair pair = cube_pair();
    run_directives({"#NXYZ"}, pair);
    ASSERT_EQ(pair[1].N.size(), pair[1].V.size());
    // Outward: every normal points away from the cube's centre.
    for (std::size_t v = 0; v < pair[1].V.size(); v += 3) {
        double dot = 0.0;
        // The centre of the cube is 0.5 on each axis. At the corner (0, 0, 0) the offset is -0.5
        // three times, so a normal with negative parts gives a positive sum and points outward.
        for (std::size_t k = 0; k < 3; ++k) dot += (pair[1].V[v + k] - 0.5) * pair[1].N[v + k];
        EXPECT_GT(dot, 0.0);
    }
    // A triangle mesh with fewer vertices than the polygon mesh keeps its length.
    MeshPair uneven = cube_pair();
    // Splitting gives the polygon mesh 24 vertices, one for each corner of six quads, while the
    // triangle mesh keeps its own. The two vertex lists then no longer match one to one.
    uneven[0] = MSH::split_corners(uneven[0]);
    uneven[0].triangles.clear();
    const std::size_t length = uneven[1].V.size();
    run_directives({"#NXYZ"}, uneven);
    // The normals of the triangle mesh must not grow to the length of the polygon mesh's list, or
    // they would no longer pair up with its vertices.
    EXPECT_EQ(uneven[1].N.size(), length);
    EXPECT_GT(uneven[0].N.size(), length);
}

}  // namespace

namespace {

// Runs the post operation on the pair in place and returns its printed text. The parameters are
// those of the script, given separately from the directive whose body uses them.
std::string run_post(const std::vector<std::string>& directives, MeshPair& pair,
                     const std::vector<std::string>& parameters = {}) {
    testing::internal::CaptureStdout();
    run_post_operation(directives, parameters, pair[0], pair[1], {""});
    return testing::internal::GetCapturedStdout();
}

TEST(PostOperation, ReturningTheBoundMeshKeepsThePair) {
    MeshPair pair = cube_pair();
    const MeshPair before = pair;
    const std::string out = run_post({"#POST F(m) { return m; }"}, pair);
    EXPECT_EQ(pair[0].V, before[0].V);
    EXPECT_EQ(pair[0].I, before[0].I);
    // The polygon mesh must keep the type 0 of a count-prefixed face list and the triangle mesh
    // the type 3 of plain triples, even though the body returned a single mesh for both.
    EXPECT_EQ(pair[0].T, 0);
    EXPECT_EQ(pair[1].I, before[1].I);  // the bound mesh's cached triangles: the old triangle list
    EXPECT_EQ(pair[1].T, 3);
    EXPECT_NEAR(signed_volume(pair[1]), 1.0, 1e-12);
    // The dump of the one-mesh record.
    EXPECT_NE(out.find("INVOKING-POST-OPTIMISATION-OPERATION-ON[m];\n"
                       "CCPP->[I[0],L[0],D[0],B[0],C[0],S[0],3D[1],2D[0],A[0],M[0],E[1],V[1],T[1],R[0]];\n"),
              std::string::npos)
        << out;
    for (const std::string line :
         {"> ET[]{3D};\n", "> ED[]{0};\n", "> EI[]{0};\n", "> VN[]{m};\n", "> VI[]{0};\n", "> R[]{0};\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(out.ends_with("> R[]{0};\n")) << out;  // nothing printed after the dump
}

TEST(PostOperation, BodyBehindAClosingBraceAndModeRestored) {
    // The last '}' stands before the first '{': the body is all behind the '{'.
    MeshPair pair = cube_pair();
    // Set after cube_pair, which switches the mode to BASIC. The check at the end can then tell
    // whether the operation put the caller's mode back.
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    const std::string out = run_post({"#POST F(m) } { return m.S(3.0);"}, pair);
    // The printed head and body show where the text is split: the stray '}' stays in the head, the
    // '{' belongs to neither, and the rest is the body.
    EXPECT_NE(out.find("POST-HEAD[#POST F(m) } ];\nPOST-BODY[ return m.S(3.0);];\n"), std::string::npos) << out;
    EXPECT_EQ(*std::max_element(pair[0].V.begin(), pair[0].V.end()), 3.0);
    EXPECT_EQ(kernel_settings.mesh_mode, MESH_MODE_OPTIMAL);

    // A body that returns no mesh leaves the pair.
    const MeshPair before = pair;
    // A number is a valid result for the body but not a mesh, so the operation ends with this
    // line. The pair compared below is the cube already scaled to side 3, not a fresh one.
    EXPECT_TRUE(run_post({"#POST F(m) { return 1; }"}, pair).ends_with("ERROR(POST):[NULL-RETURN]\n"));
    EXPECT_EQ(pair[0].V, before[0].V);
    EXPECT_EQ(pair[1].I, before[1].I);

    // Script parameters stand in front of the body; parameters in the body are warned about.
    const std::string with_parameters = run_post({"#POST F(m) { DBL k = 2.0; return m.S(k); }"}, pair, {"DBL k = 2.0"});
    // The script's k and the body's k have the same name and value. The body's definition draws
    // the warning, and the parameter line after it shows the definition with a semicolon added.
    EXPECT_NE(with_parameters.find("*** WARNING *** [PARAMETERS-DEFINED-IN-POST-EXECUTION-OPTIMISATION-OPERATION]\n"
                                   "POST-PRAM[DBL k = 2.0;];\n"),
              std::string::npos)
        << with_parameters;
}

}  // namespace
