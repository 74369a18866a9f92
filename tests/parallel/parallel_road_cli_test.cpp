// kethp's parallel road end to end: against a stand-in kernel that sleeps,
// counts its copies, writes canned or damaged result files and kills
// itself, and against the real keth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kethp_test_support.h"
#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"

namespace {

using namespace PARTEST;
using TESTSUPPORT::ProgramRun;
using TESTSUPPORT::run_program;

// A parallel script for the stand-in: element i's text is bodies[i].
std::string stand_in_script(const std::vector<std::string>& bodies) {
    // For the bodies "A;" and "B;" the script defines e0 and e1 with one #KETH line each and ends
    // with "return { KETH(e0), KETH(e1) };". The order of the invocations is the order of the
    // bodies, so an element's index is also its name.
    std::string text = "#PARALLEL;\n";
    std::string invocations;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const std::string name = "e" + std::to_string(i);
        text += "#KETH(" + name + ") { " + bodies[i] + " };\n";
        invocations += (i ? ", KETH(" : "KETH(") + name + ")";
    }
    return text + "return { " + invocations + " };\n";
}

// Each test gets a new fixture object and so its own directory. Within one test, calls.log and
// running.log grow from run to run unless the test removes them.
class StandInRoad : public testing::Test {
protected:
    void SetUp() override { dir_.install_driver_with_fake_kernel(); }
    // Runs inside the scratch directory, so script names and the tmp/interop files are relative to
    // it.
    ProgramRun run(const Words& words) const { return run_program(dir_.kethp(), words, dir_.path()); }
    // The head is compared with the joined form of a call, so words in it are separated by '|', as
    // in "-interop|-compute". Calls stay in the order in which they were logged.
    Words calls_starting(const std::string& head) const {
        Words found;
        for (const std::string& call : dir_.calls())
            if (call.starts_with(head)) found.push_back(call);
        return found;
    }
    // Each assembling copy logs how many it saw, itself included, so the largest line is the
    // highest overlap noticed. Without any line the result is 0, which would satisfy an upper
    // limit by itself.
    int most_running() const {
        int most = 0;
        for (const std::string& line : TESTSUPPORT::split_lines(read_file(dir_.file("running.log"))))
            most = std::max(most, std::stoi(line));
        return most;
    }
    DriverDir dir_;
};

// Each element sleeps 40 ms so that kernels overlap and a driver that starts too many is noticed.
TEST_F(StandInRoad, CoreLimitTwoOverFiveElements) {
    dir_.write("five.keth", stand_in_script(std::vector<std::string>(5, "SLEEP:40;")));
    const ProgramRun result = run({"-dualcore", "-obj", "five.keth"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // An upper limit and not an equality, since whether two copies really overlap depends on
    // scheduling.
    EXPECT_LE(most_running(), 2);
    const Words assemblies = calls_starting("-parallel");
    // One kernel per element. This also shows that kernels ran at all, which the limit above does
    // not.
    ASSERT_EQ(assemblies.size(), 5u);
    // Searches the list because concurrent kernels may log in any order.
    for (std::size_t b = 0; b < 5; ++b)  // files by batch index, no prefix file
        EXPECT_NE(std::find(assemblies.begin(), assemblies.end(),
                            "-parallel|-assemble|tmp/interop/keth_assemble_in_batch_" + std::to_string(b) +
                                "|tmp/interop/keth_assemble_out_batch_" + std::to_string(b)),
                  assemblies.end());
    // Each fake element is a tetrahedron, so five elements have 5 * 4 = 20 vertices.
    EXPECT_EQ(read_file(dir_.file("five.txt")), "vertices 20 elements 5\n");
    EXPECT_NE(result.output.find("%    DONE: "), std::string::npos);
}

// Both invocations carry the group label 1, so under -ig one kernel gets both elements, and with
// -ccpp it also gets the file made from the #PRE text.
TEST_F(StandInRoad, OnlyGroupRunsWithAPrefixGetThePrefixFile) {
    dir_.write("pre.keth",
               "#PARALLEL;\n#PRE { w = 1; };\n#KETH(a) { A; };\n#KETH(b) { B; };\nreturn { KETH(1|a), KETH(1|b) };\n");
    const ProgramRun result = run({"-ccpp", "-ig", "pre.keth"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // The full list is compared, so the prefix must be computed exactly once.
    EXPECT_EQ(calls_starting("-interop|-compute"),
              (Words{"-interop|-compute|tmp/interop/keth_parallel_ccpp_in|tmp/interop/keth_parallel_ccpp_out|2"}));
    // One group of both elements, with "-ccpp" and the path as words 5 and 6.
    EXPECT_EQ(calls_starting("-parallel"),
              (Words{"-parallel|-assemble|tmp/interop/keth_assemble_in_batch_0|tmp/interop/keth_assemble_out_batch_0|"
                     "-ccpp|tmp/interop/keth_parallel_ccpp_out"}));
    // The prefix input is the text between the braces of #PRE, without the surrounding blanks.
    EXPECT_EQ(read_file(dir_.file("tmp/interop/keth_parallel_ccpp_in")), "w = 1;");
    // The input starts with the number of elements in it, here two in a single file.
    EXPECT_EQ(read_file(dir_.file("tmp/interop/keth_assemble_in_batch_0")).substr(0, 3), "2;\n");
    // Without the prefix option no prefix is computed or passed.
    fs::remove(dir_.file("calls.log"));
    // Same script without -ccpp. The log was just removed, so the checks below see this run alone.
    EXPECT_EQ(run({"-ig", "-obj", "pre.keth"}).exit_status, 0);
    EXPECT_TRUE(calls_starting("-interop|-compute").empty());
    // front needs at least one assembly call, which the successful run above has to have made.
    EXPECT_EQ(calls_starting("-parallel").front().find("-ccpp"), std::string::npos);
}

TEST_F(StandInRoad, ElementsWithoutANameTakeTheElementPath) {
    // Under -ig an element without a name is in no group: with no group at
    // all each element gets a run of its own, never with the prefix file.
    dir_.write("unnamed.keth", "#PARALLEL;\n#PRE { w = 1; };\nreturn { KETH() { A; }, KETH( ) { B; } };\n");
    // -ccpp is given although no prefix may be passed: the exact command lines below would show it
    // as additional words.
    const ProgramRun result = run({"-ig", "-ccpp", "-obj", "unnamed.keth"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // The two runs are started by concurrent workers: their order is free.
    Words element_runs = calls_starting("-parallel");
    std::sort(element_runs.begin(), element_runs.end());
    // The files are named "sub" and numbered by element here, where the batch path uses "batch".
    EXPECT_EQ(element_runs,
              (Words{"-parallel|-assemble|tmp/interop/keth_assemble_in_sub_0|tmp/interop/keth_assemble_out_sub_0",
                     "-parallel|-assemble|tmp/interop/keth_assemble_in_sub_1|tmp/interop/keth_assemble_out_sub_1"}));
    // "RTP:" with the element's number appears on the element path; another test takes its absence
    // as proof of the grouped path.
    EXPECT_NE(result.output.find("RTP:0:"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("RTP:1:"), std::string::npos) << result.output;
    EXPECT_EQ(read_file(dir_.file("unnamed.txt")), "vertices 8 elements 2\n");
}

// Without -ig every element has a kernel of its own, so e1 survives while e0 dies of signal 11 and
// e2 of signal 9. The script counts as failed, yet the export still runs with what is left.
TEST_F(StandInRoad, KilledKernelsFailTheScriptAndTheOthersAreExported) {
    dir_.write("crash.keth", stand_in_script({"SEGV;", "A;", "KILL;"}));
    const ProgramRun result = run({"-obj", "crash.keth"});
    EXPECT_EQ(result.exit_status, 1);
    const std::string& out = result.output;
    EXPECT_NE(out.find("%    ELEMENT : [ e0 ]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("%    > ERROR : [ KERNEL-PROCESS-TERMINATED : SIGNAL 11 ]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("%    ELEMENT : [ e2 ]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("%    > ERROR : [ KERNEL-PROCESS-TERMINATED : SIGNAL 9 ]\n"), std::string::npos) << out;
    // The plural form, as two elements are null; a single one gives "NULL-ELEMENT".
    EXPECT_NE(out.find("%    > WARNING : [ NULL-ELEMENTS ]\n"), std::string::npos) << out;
    // Null elements keep their place in the count: 3 elements, but just the 4 vertices of e1.
    EXPECT_EQ(read_file(dir_.file("crash.txt")), "vertices 4 elements 3\n");
    // Errors are counted by script, so two dead kernels in one script make one error.
    EXPECT_NE(out.find("1 ERROR(s) DURING EXECUTION"), std::string::npos) << out;
}

// A result file that an earlier run left never stands in for a kernel that
// wrote none: each slot's result file is emptied before its kernel starts,
// on the batch path and on the element path.
TEST_F(StandInRoad, AnEarlierRunsResultDoesNotOutliveAKilledKernel) {
    // Each case runs the same script name twice, first with two good elements and then with the
    // second one crashing. result_file is the slot of that second element, and the options choose
    // between the batch path and the element path.
    struct Case {
        Words options;
        std::string good;
        std::string killed;
        std::string result_file;
    };
    const Case cases[] = {
        {{"-obj"},
         stand_in_script({"A;", "B;"}),
         stand_in_script({"A;", "SEGV;"}),
         "tmp/interop/keth_assemble_out_batch_1"},
        {{"-ig", "-obj"},
         "#PARALLEL;\nreturn { KETH() { A; }, KETH( ) { B; } };\n",
         "#PARALLEL;\nreturn { KETH() { A; }, KETH( ) { SEGV; } };\n",
         "tmp/interop/keth_assemble_out_sub_1"},
    };
    for (const Case& c : cases) {
        Words words = c.options;
        words.push_back("again.keth");
        dir_.write("again.keth", c.good);
        ASSERT_EQ(run(words).exit_status, 0) << c.result_file;
        ASSERT_EQ(read_file(dir_.file("again.txt")), "vertices 8 elements 2\n") << c.result_file;
        // Makes sure that the first run left a real result behind; otherwise the check for an
        // empty file at the end would prove nothing.
        ASSERT_GT(fs::file_size(dir_.file(c.result_file)), 0u);
        dir_.write("again.keth", c.killed);
        const ProgramRun result = run(words);
        EXPECT_EQ(result.exit_status, 1) << result.output;
        EXPECT_NE(result.output.find("SIGNAL 11"), std::string::npos) << result.output;
        // The crashing kernel ends before it writes, so an empty file shows that the driver
        // cleared the slot before the start.
        EXPECT_EQ(fs::file_size(dir_.file(c.result_file)), 0u) << c.result_file;
        // A stale result would give 8 vertices again; 4 means that only the first element was
        // merged, with the second still counted.
        EXPECT_EQ(read_file(dir_.file("again.txt")), "vertices 4 elements 2\n") << c.result_file;
    }
}

// Unlike a killed kernel, these kernels end normally with status 0, so a bad result costs its
// element but not the script.
TEST_F(StandInRoad, DamagedResultFilesGiveNullElements) {
    struct Case {
        std::string body;
        std::string warning;
    };
    // A cut file, a bogus entry count, and a result without the element.
    const Case cases[] = {{"CUT:200;", "%    > WARNING : [ NULL-ELEMENT ]\n"},
                          {"BOGUS;", "%    > WARNING : [ NULL-ELEMENT ]\n"},
                          {"NULL;", "%    ELEMENT : [ e1 ]\n%    > ERROR : [ RETURN-IS-NULL [ POST-ASSEMBLY ] ]\n"}};
    for (const Case& c : cases) {
        dir_.write("damaged.keth", stand_in_script({"A;", c.body}));
        const ProgramRun result = run({"-obj", "damaged.keth"});
        // The script succeeds although one of its two elements is null.
        EXPECT_EQ(result.exit_status, 0) << c.body << result.output;
        EXPECT_NE(result.output.find(c.warning), std::string::npos) << c.body << result.output;
        // The good element's 4 vertices remain, and the null element is still counted.
        EXPECT_EQ(read_file(dir_.file("damaged.txt")), "vertices 4 elements 2\n") << c.body;
    }
}

// The option text travels inside the result file, where the fake export looks for "KILLEXPORT" in
// capitals. The test thus relies on the driver storing the word "-killexport" in upper case.
TEST_F(StandInRoad, AKilledExportFailsTheScript) {
    dir_.write("lost.keth", stand_in_script({"A;"}));
    const ProgramRun result = run({"-killexport", "-obj", "lost.keth"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("%    > ERROR : [ KERNEL-PROCESS-TERMINATED : SIGNAL 9 ]\nIO-ERROR:ERROR!\n"),
              std::string::npos)
        << result.output;
    // A script whose export failed must not be reported as done.
    EXPECT_EQ(result.output.find("%    DONE: "), std::string::npos) << result.output;
}

// The fake parser files BAD-LINE lines as errors while still returning 0, so the driver has to
// find them in the parse output.
TEST_F(StandInRoad, ValidationErrorsStopTheScript) {
    // The whole script's error, and an element's error in both forms.
    dir_.write("bad.keth", "#PARALLEL;\n#KETH(a) { A; };\nBAD-LINE x;\nreturn { KETH(a) };\n");
    ProgramRun result = run({"-obj", "bad.keth"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find(
                  "%    > ERROR-IN-PARALLEL-ASSEMBLY : BAD-LINE x!\n%    ERROR - PROCESSING SCRIPT: SKIPPING\n"),
              std::string::npos)
        << result.output;
    // Replaces the script: the bad line now sits inside e1, so the message has to name that
    // element.
    dir_.write("bad.keth", stand_in_script({"A;", "BAD-LINE y;"}));
    result = run({"-obj", "bad.keth"});
    EXPECT_NE(result.output.find("%    > ERROR : [ e1 ] : BAD-LINE y!\n%    ERROR - PROCESSING SCRIPT: SKIPPING\n"),
              std::string::npos)
        << result.output;
    // The same script with -v, which words the message differently and adds the script's name.
    result = run({"-obj", "-v", "bad.keth"});
    EXPECT_NE(
        result.output.find("%    > ERROR-IN-PARALLEL-ELEMENT : [ e1 ] : BAD-LINE y!\n%  ERROR - PROCESSING SCRIPT:\n"
                           "%    > 'bad.keth'\n%    > check input script data - skipping.\n"),
        std::string::npos)
        << result.output;
    // The log is never cleared in this test, so this covers all three runs: no assembly starts
    // once a parse has reported errors.
    EXPECT_TRUE(calls_starting("-parallel").empty());
}

// ---- with the real kernel ----

class RealRoad : public testing::Test {
protected:
    // The same layout as for the fake kernel, but with the real one installed under the name the
    // driver looks for.
    void SetUp() override {
        dir_.install(kKethp, "kethp");
        dir_.install(KETH_BINARY, "keth");
    }
    ProgramRun run(const Words& words) const { return run_program(dir_.kethp(), words, dir_.path()); }
    DriverDir dir_;
};

// Two unit cubes that do not touch, one from 0 to 1 and one from 2 to 3 along the first axis.
// Their size s is defined only in the prefix, so the elements build only if the prefix text
// reaches them.
const std::string kParts =
    "#PARALLEL;\n#GLOBAL_PREFIX { s = 1.0; };\n"
    "#KETH(a) { RETURN CUBE(0, 0, 0, s, s, s); };\n"
    "#KETH(b) { RETURN CUBE(2, 0, 0, s, s, s); };\n";

// All three scripts go through one call, so the test also shows that a failed script does not stop
// the next.
TEST_F(RealRoad, NullElementsAndTheEmptyYield) {
    // One run over three scripts: a group of a good and a failing element
    // plus a group of its own; a script whose elements all fail; one whose
    // element does not validate.
    dir_.write("three.keth", kParts + "return { KETH(1|a), KETH(1|\"c\") { RETURN NOTHING_HERE(1); }, KETH(b) };\n");
    dir_.write(
        "none.keth",
        "#PARALLEL;\nreturn { KETH(1|x) { RETURN NOTHING_HERE(1); }, KETH(1|y) { RETURN NOTHING_HERE(2); } };\n");
    dir_.write("bad.keth", "#PARALLEL;\n#KETH(a) { x = ; RETURN x; };\nreturn { KETH(a) };\n");
    const ProgramRun result = run({"-obj", "-p", "-ig", "three.keth", "none.keth", "bad.keth"});
    EXPECT_EQ(result.exit_status, 1);
    const std::string& out = result.output;
    // The start of the second script's heading splits the output, so a message of a later script
    // cannot satisfy a check meant for the first.
    const std::size_t second = out.find("%  SCRIPT - 2 of 3");
    ASSERT_NE(second, std::string::npos) << out;
    const std::string first_part = out.substr(0, second);
    EXPECT_NE(first_part.find("%    ELEMENT : [ \"c\" ]\n%    > ERROR : [ "), std::string::npos) << out;
    EXPECT_NE(first_part.find("%    > WARNING : [ NULL-ELEMENT ]\n%    DONE: "), std::string::npos) << out;
    const TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(dir_.file("three_NGON.obj"));
    // Two separate cubes with 6 faces each; the null element adds none.
    EXPECT_EQ(obj.faces.size(), 12u);
    // Each cube has side 1, so the volumes add up to 2. A wrong face orientation would change the
    // signed sum.
    EXPECT_NEAR(TESTSUPPORT::signed_volume(obj), 2.0, 1e-9);

    // The search starts at the second script. With all elements null there is nothing to export,
    // and the script is skipped.
    EXPECT_NE(out.find("%    > ERROR : [ NULL-RETURN ]\n%    ERROR: empty parallel yield - skipping.\n", second),
              std::string::npos)
        << out;
    // An empty yield must not leave an output file behind.
    EXPECT_FALSE(fs::exists(dir_.file("none_NGON.obj")));
    EXPECT_NE(out.find("%  SCRIPT - 3 of 3 : parallel[bad.keth]\n"
                       "%    > ERROR : [ a ] : UNRECOGNISED-STATEMENT-TYPE-ERROR : { x = }!\n"
                       "%    ERROR - PROCESSING SCRIPT: SKIPPING\n"),
              std::string::npos)
        << out;
    // The first script has a null element but counts as built, so just the second and third are
    // errors.
    EXPECT_NE(out.find("2 ERROR(s) DURING EXECUTION"), std::string::npos);
}

// Builds one script both ways and compares the meshes by face count, volume and bounding box, not
// by file text, so the order of vertices and faces may differ.
TEST_F(RealRoad, GroupedBuildEqualsTheKernelsOwnBuild) {
    // The example script, built by kethp with invocation groups,
    // and by keth alone.
    fs::copy_file(std::string(KETH_SOURCE_DIR) + "/examples/parallel_frame.keth", dir_.file("rack.keth"));
    // The output is written beside the script under the same name, so the second build needs its
    // own directory to keep from replacing the first.
    fs::create_directories(dir_.file("alone"));
    fs::copy_file(dir_.file("rack.keth"), dir_.file("alone/rack.keth"));
    const ProgramRun parallel = run({"-obj", "-p", "-ig", "-v", "rack.keth"});
    ASSERT_EQ(parallel.exit_status, 0) << parallel.output;
    EXPECT_EQ(parallel.output.find("RTP:"), std::string::npos);  // groups, not the element path
    // Runs the kernel directly, without the driver, and without -ig, which the driver's run was
    // given.
    const ProgramRun alone = run_program(KETH_BINARY, {"-obj", "-p", "alone/rack.keth"}, dir_.path());
    ASSERT_EQ(alone.exit_status, 0) << alone.output;
    const TESTSUPPORT::ObjFile a = TESTSUPPORT::read_obj_file(dir_.file("rack_NGON.obj"));
    const TESTSUPPORT::ObjFile b = TESTSUPPORT::read_obj_file(dir_.file("alone/rack_NGON.obj"));
    // Two empty meshes would pass every comparison below, so the mesh has to have faces first.
    ASSERT_FALSE(a.faces.empty());
    EXPECT_EQ(a.faces.size(), b.faces.size());
    // Allows a small tolerance, because summing the faces in another order can round differently.
    EXPECT_NEAR(TESTSUPPORT::signed_volume(a), TESTSUPPORT::signed_volume(b), 1e-9);
    // The coordinates lie flat as x, y, z, x, y, z, so i % 3 is the axis. The box holds the three
    // minima and then the three maxima: {1, 2, 3, 4, 0, 6} gives {1, 0, 3, 4, 2, 6}.
    auto bounds = [](const std::vector<double>& c) {
        // The starting values lie far outside any model, so the first vertex replaces them all.
        std::vector<double> box = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        for (std::size_t i = 0; i < c.size(); ++i) {
            box[i % 3] = std::min(box[i % 3], c[i]);
            box[3 + i % 3] = std::max(box[3 + i % 3], c[i]);
        }
        return box;
    };
    // Compared exactly, since minima and maxima pick existing coordinates and add no rounding of
    // their own.
    EXPECT_EQ(bounds(a.coordinates), bounds(b.coordinates));
}

}  // namespace
