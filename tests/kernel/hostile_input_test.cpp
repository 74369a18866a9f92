// Mistaken and hostile scripts run through the built keth: non-finite numbers,
// mirroring transforms, malformed number literals, output names that are
// links, two scripts writing one file, and a script that exhausts memory.
// Each case asserts the error lines, the exit status, the files written and
// the geometry of what was written (signed volume, closedness, extent).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/common/sanitizer_build.h"
#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) { return std::string(KETH_FIXTURES) + "/hostile/" + name + ".keth"; }

// Every entry of the directory (files, links, temporaries), scripts left out.
std::set<std::string> outputs(const TESTSUPPORT::ScratchDir& dir) {
    std::set<std::string> names;
    for (const std::string& name : dir.entries()) {
        if (!name.ends_with(".keth")) names.insert(name);
    }
    return names;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Signed volume, the closed-surface check (after welding corners by their
// written text, an edge used as often as its reverse) and the x extent of an
// OBJ file keth wrote.
struct Solid {
    double volume = 0.0;
    std::string closed_problem;
    double extent_x = 0.0;
};

Solid measure(const std::string& path) {
    const TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(path);
    Solid s;
    const auto& c = obj.coordinates;
    for (const auto& face : obj.faces) {
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const double* a = &c[3 * face[0]];
            const double* b = &c[3 * face[k]];
            const double* d = &c[3 * face[k + 1]];
            s.volume += (a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                         a[2] * (b[0] * d[1] - b[1] * d[0])) /
                        6.0;
        }
    }
    s.closed_problem = TESTSUPPORT::closed_mesh_problem({}, TESTSUPPORT::faces_by_position(obj), {.manifold = false});
    double low = INFINITY, high = -INFINITY;
    for (std::size_t v = 0; v < c.size(); v += 3) {
        low = std::min(low, c[v]);
        high = std::max(high, c[v]);
    }
    if (!c.empty()) s.extent_x = high - low;
    return s;
}

constexpr double kNoCheck = -1.0e300;

struct HostileCase {
    const char* name;
    int exit_status;
    std::vector<std::string> lines;  // lines (without the timings) that must appear, in order
    bool written;                    // the mesh files exist (else none at all)
    double volume = kNoCheck;        // signed volume of the OBJ, closed when checked
    double extent = kNoCheck;        // x extent of the OBJ
};

const std::string kEmptyCube =
    "%    > ERROR : [ EMPTY-PRIMITIVE FOR CUBE POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> "
    "CUBE(D:nan.0) ]";
const std::string kFailedCube = "%    > ERROR : [ FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE CUBE -> NULL-RETURN ]";
const std::string kSkipping = "%    ERROR - PROCESSING SCRIPT: SKIPPING";
std::string symbol_error(const std::string& token) {
    return "%    > ERROR : [ NULLITY IN SYMBOL-ACCESS FOR EXPRESSION-TOKEN : '" + token + "' ]";
}
std::string transform_failed(const std::string& name) {
    return "%    > ERROR : [ FAILED TO APPLY TRANSFORM-GRAMMAR OPERATION " + name + " -> RETURNING TARGET ENTITY ]";
}

const HostileCase kCases[] = {
    // Non-finite sizes and positions never reach a file.
    {"nan_cube", 1, {kEmptyCube, kFailedCube, kSkipping}, false},
    {"nan_sphere",
     1,
     {"%    > ERROR : [ EMPTY-PRIMITIVE FOR SPHERE POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> "
      "SPHERE(D:nan.0,I:8,I:8) ]",
      kSkipping},
     false},
    {"inf_torus",
     1,
     {"%    > ERROR : [ EMPTY-PRIMITIVE FOR TORUS POST-INVOCATION -> VALIDITY-CONDITION VIOLATIONS MAY BE PRESENT -> "
      "TORUS(D:inf.0,D:0.2,I:8,I:8) ]",
      kSkipping},
     false},
    // A refused transform leaves its target as it was: the unit cube.
    {"nan_translate", 0, {transform_failed("T : TRANSLATE")}, true, 1.0, 1.0},
    {"nan_scale", 0, {transform_failed("S : SCALE")}, true, 1.0, 1.0},
    {"nan_rotate", 0, {transform_failed("R : ROTATE")}, true, 1.0, 1.0},
    {"nan_boolean", 0, {transform_failed("T : TRANSLATE")}, true, 1.0, 1.0},
    // Finite arguments that overflow: the boolean fails as the engine does, the writers refuse the mesh.
    {"overflow_boolean",
     1,
     {"%    > ERROR : [ CRITICAL-INTERNAL-ERROR [ MEMORY-EXHAUSTION-TRIGGERED-ABORT ] @ BOOLEAN-UNION-OPERATION ]",
      kSkipping},
     false},
    // Solids translated where doubles are far coarser than they are: they
    // fall together there, and their union is empty, as it always was.
    {"overflow_translate_boolean", 1, {kSkipping}, false},
    {"overflow_write",
     1,
     {"%    > ERROR : [ Mesh Export : Non-Finite Vertex Positions, File Not Written : '<dir>/overflow_write_TESS.obj' "
      "]",
      "%    > ERROR : [ could not write file '<dir>/overflow_write_TESS.obj' ]",
      "%    > ERROR : [ Mesh Export : Non-Finite Vertex Positions, File Not Written : '<dir>/overflow_write.stl' ]",
      "%    > ERROR : [ could not write file '<dir>/overflow_write.stl' ]",
      "%    > ERROR : [ Mesh Export : Non-Finite Vertex Positions, File Not Written : '<dir>/overflow_write.glb' ]",
      "%    > ERROR : [ could not write file '<dir>/overflow_write.glb' ]"},
     false},
    // Mirroring transforms keep solids outward and closed.
    {"mirror_scale", 0, {}, true, 1.0, 1.0},
    {"mirror_union", 0, {}, true, 1.5, 1.5},
    {"mirror_matrix", 0, {}, true, 1.5, 1.5},
    {"mirror_resize", 0, {}, true, 8.0, 2.0},
    // A constructor given a negative size keeps its inward faces.
    {"negative_size", 0, {}, true, -1.0, 1.0},
    // Number literals: one number, or refused.
    {"literal_exponent", 0, {}, true, kNoCheck, 250.0},
    {"literal_negative_exponent", 0, {}, true, kNoCheck, 0.1},
    {"literal_large_exponent", 0, {}, true, kNoCheck, 1.0e308},
    {"literal_suffix", 1, {symbol_error("2.0f"), kFailedCube, kSkipping}, false},
    {"literal_two_points", 1, {symbol_error("2.0.0"), kFailedCube, kSkipping}, false},
    {"literal_out_of_range", 1, {symbol_error("1e999"), kFailedCube, kSkipping}, false},
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(HostileInput, EachReproducerEndsInItsSoundOutcome) {
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TESTSUPPORT::ScratchDir dir("keth_hostile");
        fs::copy_file(fixture(c.name), dir.file(std::string(c.name) + ".keth"));
        const auto run = TESTSUPPORT::run_keth(
            {"-t", "-obj", "-stl", "-gltf", "-b", "-d", dir.path(), std::string(c.name) + ".keth"}, dir.path());
        EXPECT_EQ(run.exit_status, c.exit_status) << run.output;
        std::size_t from = 0;
        for (const std::string& line : c.lines) {
            const std::string expected = replace_all(line, "<dir>", dir.path());
            const std::size_t at = run.output.find(expected + "\n", from);
            EXPECT_NE(at, std::string::npos) << expected << "\n--- in ---\n" << run.output;
            if (at != std::string::npos) from = at + expected.size();
        }
        const std::string stem = c.name;
        const std::set<std::string> files = {stem + "_TESS.obj", stem + ".stl", stem + ".glb"};
        EXPECT_EQ(outputs(dir), c.written ? files : std::set<std::string>{}) << run.output;
        if (!c.written) continue;
        const Solid s = measure(dir.file(stem + "_TESS.obj"));
        if (c.volume != kNoCheck) {
            EXPECT_NEAR(s.volume, c.volume, 1e-9 * std::abs(c.volume));
            EXPECT_EQ(s.closed_problem, "");
        }
        if (c.extent != kNoCheck) {
            EXPECT_NEAR(s.extent_x, c.extent, 1e-9 * c.extent);
        }
    }
}

// The shipped example: exponent literals and a mirrored part, joined closed.
TEST(HostileInput, MirroredPartsExampleIsClosedAndOutward) {
    TESTSUPPORT::ScratchDir dir("keth_hostile");
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/mirrored_parts.keth";
    const auto run = TESTSUPPORT::run_keth({"-t", "-obj", "-d", dir.path(), example});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const Solid s = measure(dir.file("mirrored_parts_TESS.obj"));
    EXPECT_NEAR(s.volume, 45.0 * 25.0 * 25.0, 1e-6);
    EXPECT_EQ(s.closed_problem, "");
    EXPECT_NEAR(s.extent_x, 45.0, 1e-9);
}

// A link planted at an output name is replaced by the mesh file; what it
// pointed to stays as it was.
TEST(HostileInput, OutputNameThatIsALinkIsReplacedNotWrittenThrough) {
    TESTSUPPORT::ScratchDir dir("keth_hostile");
    fs::copy_file(fixture("mirror_scale"), dir.file("c.keth"));
    const std::string precious = "do not overwrite\n";
    std::ofstream(dir.file("precious.txt")) << precious;
    fs::create_symlink("precious.txt", dir.file("c_TESS.ply"));
    const auto run = TESTSUPPORT::run_keth({"-t", "-ply", "-b", "-d", dir.path(), "c.keth"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(read_file(dir.file("precious.txt")), precious);
    EXPECT_FALSE(fs::is_symlink(dir.file("c_TESS.ply")));
    EXPECT_TRUE(read_file(dir.file("c_TESS.ply")).starts_with("ply\n"));
    // No temporary file is left beside them.
    EXPECT_EQ(outputs(dir), (std::set<std::string>{"precious.txt", "c_TESS.ply"}));
}

// Two scripts of one name sent to one directory: both are written, and the
// second names the file it replaces.
TEST(HostileInput, SecondScriptReplacingAFileOfTheRunIsWarnedAbout) {
    TESTSUPPORT::ScratchDir dir("keth_hostile");
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    fs::create_directories(dir.file("same"));
    fs::copy_file(fixture("mirror_scale"), dir.file("a/x.keth"));
    fs::copy_file(fixture("literal_exponent"), dir.file("b/x.keth"));
    const auto run = TESTSUPPORT::run_keth({"-t", "-ply", "-b", "-d", "same", "a/x.keth", "b/x.keth"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::string warning = "%    > WARNING : replacing a file written earlier in this run : 'same/x_TESS.ply'\n";
    const std::size_t second = run.output.find("%  SCRIPT - 2 of 2");
    ASSERT_NE(second, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(warning), run.output.find('\n', second) + 1) << run.output;
    EXPECT_EQ(run.output.find("WARNING"), run.output.rfind("WARNING")) << "only the second script warns";
}

#ifdef KETH_ADDRESS_SANITIZER
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Under a 1 GB address-space limit a huge sphere (16.7 million vertices,
// within the vertex budget) fails with one out-of-memory line instead of an
// abort, and the next script of the run is still written.
TEST(HostileInput, MemoryExhaustionFailsTheScriptAndTheRunGoesOn) {
    if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    const std::string prlimit = fs::exists("/usr/bin/prlimit") ? "/usr/bin/prlimit" : "/bin/prlimit";
    if (!fs::exists(prlimit)) GTEST_SKIP() << "prlimit (util-linux) is not installed";
    TESTSUPPORT::ScratchDir dir("keth_hostile");
    fs::copy_file(fixture("sphere_huge"), dir.file("huge.keth"));
    fs::copy_file(fixture("mirror_scale"), dir.file("small.keth"));
    const auto run = TESTSUPPORT::run_program(
        prlimit, {"--as=1073741824", KETH_BINARY, "-t", "-obj", "-d", dir.path(), "huge.keth", "small.keth"},
        dir.path());
    EXPECT_EQ(run.exit_status, 1) << run.output;
    EXPECT_NE(run.output.find("%  SCRIPT - 1 of 2 : huge.keth\n%    ERROR - OUT OF MEMORY: SKIPPING\n"
                              "%  SCRIPT - 2 of 2 : small.keth\n%    DONE: "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
    EXPECT_EQ(outputs(dir), (std::set<std::string>{"small_TESS.obj"}));
}

}  // namespace
