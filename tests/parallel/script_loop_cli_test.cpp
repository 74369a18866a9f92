// kethp's script loop run end to end: which words are scripts, what the
// kernel receives, the option and directory lines, the relayed reports and
// the exit status, against a stand-in kernel (fake_keth) and the real keth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kethp_test_support.h"
#include "support/run_program.h"

namespace {

using namespace PARTEST;
using TESTSUPPORT::ProgramRun;
using TESTSUPPORT::run_program;

// This text stands directly between the banner and a separator when no word counts as a script.
// Neither closing block follows it, so the run reports no time at all.
const std::string kNoInput = "%  NULL - NO INPUT\n%    > nothing to do - returning.\n";

// Builds the closing block expected when n scripts failed, or when the workspace could not be
// made. S and M are the placeholders that mask_times leaves for measured times, so this text only
// matches output that has been masked first.
std::string errors_closing(int n) {
    return kSep + std::to_string(n) + " ERROR(s) DURING EXECUTION - TERMINATING\n" +
           "PARTIAL-EXECUTION-TIME : S seconds (M ms)\n" + kSep;
}
// The closing block of a run without errors. It differs from errors_closing in having no count
// line and in saying TOTAL where a run with failures says PARTIAL.
const std::string kTotalClosing = kSep + "TOTAL-EXECUTION-TIME : S seconds (M ms)\n" + kSep;

class KethpScriptRuns : public testing::Test {
protected:
    void SetUp() override { dir_.install_driver_with_fake_kernel(); }
    ProgramRun run(const Words& words) const {
        ProgramRun result = run_program(dir_.kethp(), words, dir_.path());
        result.output = mask_times(result.output);
        return result;
    }
    DriverDir dir_;
};

// Both files exist, so the count of one script shows that "out" was taken as the value of "-d" and
// not completed to out.keth. The same value comes back as 'out/' in the OUTDIR block.
TEST_F(KethpScriptRuns, TheWordAfterADirectoryOptionIsNeverAScript) {
    dir_.write("model.keth", "A = 1;\n");
    dir_.write("out.keth", "B = 1;\n");
    const ProgramRun result = run({"-d", "out", "model.keth"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kBanner +
                                 "%  args: { D };\n"  // the stand-in names every option word it was given
                                 "%  scripts: 1\n" +
                                 kSep +
                                 "%  OUTDIR\n"
                                 "%    > 'out/'\n" +
                                 kSep +
                                 "%  SCRIPT - 1 of 1 : monolith[model.keth]\n"
                                 "%    > core: 1 ms\n"
                                 "%    DONE: S seconds (M ms)\n" +
                                 kTotalClosing);
    // Each entry is one kernel start with its arguments joined by "|". The order is fixed: first
    // the option words alone, then the script alone to list it, then options and script together
    // to build it.
    EXPECT_EQ(dir_.calls(), (Words{"-d|out", "model.keth", "-d|out|model.keth"}));
}

TEST_F(KethpScriptRuns, ScriptWordsAndTheCallsTheyCause) {
    dir_.write("model.keth", "A = 1;\n");
    dir_.write(".keth.keth", "A = 1;\n");
    struct Case {
        Words words;
        Words calls;
        int exit_status;
    };
    const Case cases[] = {
        // No option word: the normalisation run has no arguments, and the
        // build hands the kernel its silence word so that it builds rather
        // than lists the script.
        {{"model", "nothing"}, {"", "model.keth", "-s|model.keth"}, 0},
        {{"model.keth", "-obj"}, {"-obj", "model.keth", "-obj|model.keth"}, 0},
        // One option word: the kernel's one-word form, no option line.
        {{"-no_bo", "model.keth"}, {"-no_bo", "model.keth", "-no_bo|model.keth"}, 0},
        {{".keth", "-v", "-s"}, {"-v|-s", ".keth.keth", "-v|-s|.keth.keth"}, 0},
        // Written with the extension in capitals: a script, missing, never listed.
        {{"-obj", "-p", "MODEL.KETH"}, {"-obj|-p"}, 1},
        // A word that is no script (no file with the extension) is ignored.
        {{"-obj", "nothing", "model.keth"}, {"-obj", "model.keth", "-obj|model.keth"}, 0},
        // A directory option at the end has no value.
        {{"model.keth", "-obj", "-dir"}, {"-obj|-dir", "model.keth", "-obj|-dir|model.keth"}, 0},
    };
    for (const Case& c : cases) {
        // The log grows with every kernel start, so without this removal the calls of the previous
        // case would be counted in the next one.
        fs::remove(dir_.file("calls.log"));
        const ProgramRun result = run(c.words);
        EXPECT_EQ(result.exit_status, c.exit_status) << c.words.front();
        EXPECT_EQ(dir_.calls(), c.calls) << c.words.front();
        // No case here gives a directory option a value, so the OUTDIR block must be absent, even
        // in the last case, where "-dir" is the final word.
        EXPECT_EQ(result.output.find("OUTDIR"), std::string::npos);
    }
}

// The names inside the braces come from the kernel's answer to the option words, not from the
// words as typed: "-no_op" and "-Obj" appear as NOOP and OBJ.
TEST_F(KethpScriptRuns, OptionLineShowsWhatTheKernelRecognised) {
    dir_.write("m.keth", "A = 1;\n");
    EXPECT_NE(run({"-no_op", "-Obj", "m.keth"}).output.find("%  args: { NOOP OBJ };\n%  scripts: 1\n"),
              std::string::npos);
    // "nothing" matches no file with the extension, so it is dropped and the count stays at one.
    // Starting the expected text with the banner also checks that nothing is printed between the
    // banner and the option line.
    EXPECT_NE(run({"m.keth", "nothing"}).output.find(kBanner + "%  args: {  };\n%  scripts: 1\n"), std::string::npos);
    // A single option word leaves the braces empty, although the same word shows as NOOP when a
    // second option stands beside it.
    EXPECT_NE(run({"-no_op", "m.keth"}).output.find(kBanner + "%  args: {  };\n"), std::string::npos);
}

// In the second case model.keth is the value of "-d". As a script word it would have been counted
// even though the file is missing, and the run would have ended with an error closing instead of
// the null lines.
TEST_F(KethpScriptRuns, OptionsOnlyGiveTheNullLinesWithoutStartingTheKernel) {
    for (const Words& words :
         {Words{"-obj", "-v"}, Words{"-d", "model.keth"}, Words{"-obj", "-octacore", "quadcore"}}) {
        const ProgramRun result = run(words);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, kBanner + kNoInput + kSep) << words.front();
        EXPECT_FALSE(fs::exists(dir_.file("calls.log")));
    }
}

TEST_F(KethpScriptRuns, CompactReports) {
    dir_.write("ok.keth", "A = 1;\n");
    dir_.write("error.keth", "ERROR-FAIL\n");
    dir_.write("silent.keth", "SILENT-FAIL\n");
    // Only spaces, a tab and line ends: the file is not zero bytes long, yet it must be reported
    // as empty.
    dir_.write("blank.keth", " \n\t\n");
    const ProgramRun result = run({"-obj", "ok.keth", "error.keth", "silent.keth", "blank.keth", "gone.keth", "-p"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, kBanner +
                                 "%  args: { OBJ P };\n"
                                 "%  scripts: 5\n" +
                                 kSep +
                                 "%  SCRIPT - 1 of 5 : monolith[ok.keth]\n"
                                 "%    > core: 1 ms\n"
                                 "%    DONE: S seconds (M ms)\n" +
                                 kSep +
                                 "%  SCRIPT - 2 of 5 : monolith[error.keth]\n"
                                 "]\n" +
                                 kSep +  // the error text after its script path
                                 "%  SCRIPT - 3 of 5 : monolith[silent.keth]\n"
                                 "TRACE:[\n"
                                 "%  args: { OBJ P };\n"
                                 "%  scripts: 1\n" +
                                 kSep +
                                 "%  SCRIPT - 1 of 1 : silent.keth\n"
                                 "garbage without markers\n" +
                                 kSep + "\n];\n" + kSep +
                                 "%  SCRIPT - 4 of 5 : monolith[blank.keth]\n"
                                 "%    ERROR: empty file - skipping\n" +
                                 kSep +
                                 "%  SCRIPT - 5 of 5 : monolith[gone.keth]\n"
                                 "%    ERROR: file not found - skipping\n" +
                                 errors_closing(4));
    // The blank file is listed for the parallel test but never built; the missing one is not listed.
    EXPECT_EQ(dir_.calls(), (Words{"-obj|-p", "ok.keth", "error.keth", "silent.keth", "blank.keth", "-obj|-p|ok.keth",
                                   "-obj|-p|error.keth", "-obj|-p|silent.keth"}));
}

// The verbose form of the same outcomes, switched on by "-V" in capitals. Three of the four
// scripts fail, so the closing counts 3.
TEST_F(KethpScriptRuns, VerboseReports) {
    fs::create_directory(dir_.file("sub"));
    dir_.write("sub/ok.keth", "A = 1;\n");
    dir_.write("error.keth", "ERROR-FAIL\n");
    dir_.write("empty.keth", "");
    const ProgramRun result = run({"-V", "sub/ok.keth", "error.keth", "empty.keth", "sub/gone.keth", "-obj"});
    EXPECT_EQ(result.exit_status, 1);
    // A script without a directory shows its own name as the path, while sub/ok.keth is split into
    // 'ok.keth' and 'sub/'. Sizes are one less than the text written above: "A = 1;" with its line
    // end is 7 characters and is reported as 6, and the 11 of error.keth as 10.
    EXPECT_EQ(result.output, kBanner +
                                 "%  args: { V OBJ };\n"
                                 "%  scripts: 4\n" +
                                 kSep +
                                 "%  SCRIPT - 1 of 4 (MONOLITH)\n"
                                 "%    > name: 'ok.keth'\n"
                                 "%    > path: 'sub/'\n"
                                 "%    > open: M ms\n"
                                 "%    > size: 6 bytes\n"
                                 "%    RUN: invoking kernel...\n"
                                 "%    BUILD: parsing and assembling...\n"
                                 "%    > core: 1 ms\n"
                                 "%    DONE: S seconds (M ms)\n" +
                                 kSep +
                                 "%  SCRIPT - 2 of 4 (MONOLITH)\n"
                                 "%    > name: 'error.keth'\n"
                                 "%    > path: 'error.keth'\n"
                                 "%    > open: M ms\n"
                                 "%    > size: 10 bytes\n"
                                 "%    RUN: invoking kernel...\n"
                                 "%    > ERROR : [ broken statement in error.keth ]\n" +
                                 kSep +
                                 "%  SCRIPT - 3 of 4 (MONOLITH)\n"
                                 "%  ERROR - EMPTY FILE:\n"
                                 "%    > 'empty.keth'\n"
                                 "%    > check input file contents - skipping.\n" +
                                 kSep +
                                 "%  SCRIPT - 4 of 4 (MONOLITH)\n"
                                 "%  ERROR - FILE NOT FOUND:\n"
                                 "%    > 'gone.keth'\n"
                                 "%    > check input file path - skipping.\n" +
                                 errors_closing(3));
}

TEST_F(KethpScriptRuns, ParallelScriptsGetTheWorkspaceAndTheMissingFeatureLine) {
    dir_.write("par.keth", "#Parallel;\nA = 1;\n");
    dir_.write("mono.keth", "A = 1;\n");
    // A mkdir on the search path records whether it was started.
    DriverDir tools;
    tools.install(FAKE_KETH_BINARY, "mkdir");
    const ProgramRun result =
        run_program("/usr/bin/env", {"PATH=" + tools.path(), dir_.kethp(), "par.keth", "mono.keth"}, dir_.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(mask_times(result.output), kBanner +
                                             "%  args: {  };\n"
                                             "%  scripts: 2\n" +
                                             kSep + "%  > note: creating temporary entity workspace 'tmp/interop/'\n" +
                                             kSep +
                                             "%  SCRIPT - 1 of 2 : parallel[par.keth]\n"
                                             "%    > ERROR-IN-PARALLEL-ASSEMBLY : INVALID-PARALLEL-RETURN-ERROR!\n"
                                             "%    ERROR - PROCESSING SCRIPT: SKIPPING\n" +
                                             kSep +
                                             "%  SCRIPT - 2 of 2 : monolith[mono.keth]\n"
                                             "%    > core: 1 ms\n"
                                             "%    DONE: S seconds (M ms)\n" +
                                             errors_closing(1));
    EXPECT_TRUE(fs::is_directory(dir_.file("tmp/interop")));
    EXPECT_FALSE(fs::exists(tools.file("calls.log")));
    // With the workspace present, no note.
    EXPECT_EQ(run({"par.keth", "nothing"}).output.find("creating"), std::string::npos);
}

// The workspace is made before any script is processed, so a failure there ends the run without a
// single SCRIPT block and counts as one error.
TEST_F(KethpScriptRuns, AWorkspaceThatCannotBeCreatedStopsTheRun) {
    dir_.write("par.keth", "#PARALLEL;\nA = 1;\n");
    // A regular file named tmp makes it impossible to create tmp/interop, whatever permissions the
    // test runs with.
    dir_.write("tmp", "a file where the workspace would go");
    const ProgramRun result = run({"par.keth", "nothing"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, kBanner +
                                 "%  args: {  };\n"
                                 "%  scripts: 1\n" +
                                 kSep +
                                 "%  > note: creating temporary entity workspace 'tmp/interop/'\n"
                                 "%  ERROR: 'mkdir tmp/interop' invocation failure\n"
                                 "%  > note: target location may be write protected\n"
                                 "%  > ABORTING-EXECUTION!\n" +
                                 errors_closing(1));
    // The option call and the listing come before the workspace step, so both are logged; the
    // build call that would follow is not.
    EXPECT_EQ(dir_.calls(), (Words{"", "par.keth"}));
}

// With the real kernel beside kethp in the build tree.
TEST(KethpWithTheKernel, MonolithsWriteTheKernelsFiles) {
    // Two directories with the same scripts: kethp works in one and the kernel alone in the other,
    // so their output files can be compared without overwriting each other.
    DriverDir by_driver, by_kernel;
    const std::string model = read_file(std::string(KETH_SOURCE_DIR) + "/examples/solids.keth");
    for (const DriverDir* dir : {&by_driver, &by_kernel}) {
        dir->write("a.keth", model);
        dir->write("b.keth", "B = CUBE(0, 0, 0, 1, 2, 3);\nRETURN B;\n");
    }
    const Words words = {"-no_op", "-obj", "-p", "a.keth", "b.keth"};
    const ProgramRun driver = run_kethp(words, by_driver.path());
    const ProgramRun kernel = TESTSUPPORT::run_keth(words, by_kernel.path());
    EXPECT_EQ(driver.exit_status, 0) << driver.output;
    EXPECT_EQ(kernel.exit_status, 0);
    EXPECT_NE(driver.output.find("%  args: { NOOP OBJ P };\n"), std::string::npos);
    EXPECT_NE(driver.output.find("%  SCRIPT - 2 of 2 : monolith[b.keth]\n%    DONE: "), std::string::npos);
    // The count keeps the comparison from passing on nothing: if the kernel wrote no .obj file,
    // the loop would check nothing, and only the expected 2 would fail.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(by_kernel.path())) {
        if (entry.path().extension() != ".obj") continue;
        ++files;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full; the file
        // name is enough to find them.
        EXPECT_TRUE(read_file(entry.path()) == read_file(fs::path(by_driver.path()) / entry.path().filename()))
            << entry.path().filename();
    }
    EXPECT_EQ(files, 2u);
    EXPECT_FALSE(fs::exists(by_driver.file("tmp")));  // no parallel script, no workspace
}

TEST(KethpWithTheKernel, AParallelScriptGetsTheWorkspaceWithoutAMkdirProcess) {
    DriverDir dir, tools;
    tools.install(FAKE_KETH_BINARY, "mkdir");  // records a call if it is ever started
    dir.write("par.keth", "#PARALLEL;\nA = CUBE(0, 0, 0, 1, 1, 1);\nRETURN A;\n");
    // kKethp is the driver in the build tree, with the real kernel beside it, so the test
    // directory needs only the script. As above, PATH leads any search for mkdir to the recorder.
    const ProgramRun run =
        run_program("/usr/bin/env", {"PATH=" + tools.path(), kKethp, "-obj", "par.keth"}, dir.path());
    EXPECT_EQ(run.exit_status, 1);
    // The match runs from the note across the separator into the script line, which proves that
    // the workspace step comes immediately before the first script.
    EXPECT_NE(run.output.find("%  > note: creating temporary entity workspace 'tmp/interop/'\n" + kSep +
                              "%  SCRIPT - 1 of 1 : parallel[par.keth]\n"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::is_directory(dir.file("tmp/interop")));
    EXPECT_FALSE(fs::exists(tools.file("calls.log")));
}

// The good script comes first and the missing one last, so the count of 1 shows that b.keth was
// built without error and that one missing file is enough for exit status 1.
TEST(KethpWithTheKernel, AMissingScriptCountsAsAnError) {
    DriverDir dir;
    dir.write("b.keth", "B = CUBE(0, 0, 0, 1, 2, 3);\nRETURN B;\n");
    const ProgramRun run = run_kethp({"-obj", "b.keth", "missing.keth"}, dir.path());
    EXPECT_EQ(run.exit_status, 1);
    // Only the end of the output is compared, which leaves the report of b.keth free to vary with
    // the real kernel.
    EXPECT_TRUE(
        mask_times(run.output)
            .ends_with("%  SCRIPT - 2 of 2 : monolith[missing.keth]\n%    ERROR: file not found - skipping\n" + kSep +
                       "1 ERROR(s) DURING EXECUTION - TERMINATING\nPARTIAL-EXECUTION-TIME : S seconds (M ms)\n" + kSep))
        << run.output;
}

}  // namespace
