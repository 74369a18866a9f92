// The built kethp run as a child process: its information words, the words
// it hands to the kernel and where it finds the kernel, against a stand-in
// kernel (fake_keth, which records every command line it receives in
// calls.log beside itself) and against the real keth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kethp_test_support.h"
#include "support/run_program.h"

namespace {

using namespace PARTEST;
using TESTSUPPORT::ProgramRun;
using TESTSUPPORT::run_program;

// The whole output is compared, so any extra line fails the test. kTitle takes its bit count from
// the pointer size of the test program, which must therefore match that of the driver.
TEST(KethpCommandLine, NoArgumentPrintsTitleProductLinesAndHint) {
    const ProgramRun run = run_kethp({});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, kBanner + kTitle +
                              "%    Keth-Forge : parallel CSG modelling driver  %\n"
                              "%    Part of the Keth-Forge project              %\n"
                              "%    Copyright held by its contributors          %\n" +
                              kSep + "%  For Options Enter: ./kethp -help              %\n" + kSep);
}

TEST(KethpCommandLine, HelpWordsPrintEightyLinesOfFifty) {
    const ProgramRun help = run_kethp({"-h"});
    EXPECT_EQ(help.exit_status, 0);
    // Stops here on failure, because the next line cuts the banner off by its length.
    ASSERT_TRUE(help.output.starts_with(kBanner));
    const Words lines = TESTSUPPORT::split_lines(help.output.substr(kBanner.size()));
    // An assertion and not an expectation, since lines[78] below would read past a shorter list.
    ASSERT_EQ(lines.size(), 80u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 50u) << line;
    EXPECT_EQ(lines.front(), "%  KETHP Command-Format                          %");
    EXPECT_EQ(lines[3], "%  ./kethp [OPTION-FLAGS...] [SCRIPT-PATHS...]   %");
    EXPECT_EQ(lines[24], "%      -pentacore | -hexacore |                  %");
    EXPECT_EQ(lines[78], "%    : kethp -stl in0.keth in1.keth... inN.keth  %");
    EXPECT_EQ(lines.back(), std::string(50, '-'));
    // Other spellings, with one or two dashes and in mixed case, have to give the very same text.
    for (const char* word : {"--HELP", "-Usage", "--man"}) EXPECT_EQ(run_kethp({word}).output, help.output) << word;
}

TEST(KethpCommandLine, VersionWordsPrintTheVersionBlock) {
    const ProgramRun version = run_kethp({"-version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.output, kBanner + kTitle +
                                  "%    > Build-Version: 0.2.5                      %\n"
                                  "%    > Build-Date: 2024-02-25                    %\n" +
                                  kSep);
    // Compared with the first run's output, so the fixed text is needed just once.
    for (const char* word : {"--INFO", "-About"}) {
        const ProgramRun run = run_kethp({word});
        EXPECT_EQ(run.exit_status, 0) << word;
        EXPECT_EQ(run.output, version.output) << word;
    }
}

TEST(KethpCommandLine, UnknownSingleWordsAreRejected) {
    DriverDir dir;
    dir.write("model.keth", "A = CUBE(0, 0, 0, 1, 1, 1);\nRETURN A;\n");
    // A longer word, a word with the dashes dropped, a script name without its
    // extension (never appended in the one-word form), a missing file.
    for (const char* word : {"--bogus", "-helpme", "help", "model", "missing.keth"}) {
        // The scratch directory is the working directory, so model.keth could be reached by its
        // relative name if the driver looked for it.
        const ProgramRun run = run_kethp({word}, dir.path());
        EXPECT_EQ(run.exit_status, 1) << word;
        EXPECT_EQ(run.output, kBanner + kRejection) << word;
    }
}

// The expected text comes from running the real kernel on the same file, so the test follows
// changes in the listing and pins down only what the driver adds, its banner. The ".txt" case
// shows that the extension does not matter for an existing file.
TEST(KethpCommandLine, AnExistingFileIsListedByTheKernelWithItsStatus) {
    DriverDir dir;
    dir.write("good.keth", "A = CUBE(0, 0, 0, 1, 1, 1);\nRETURN A;\n");
    dir.write("bad.keth", "A = CUBE(1,2;\nRETURN A;\n");
    dir.write("good.txt", "A = CUBE(0, 0, 0, 1, 1, 1);\nRETURN A;\n");
    struct Case {
        const char* word;
        int exit_status;
    };
    for (const Case& c : {Case{"good.keth", 0}, Case{"good.txt", 0}, Case{"bad.keth", 1}}) {
        const ProgramRun driver = run_kethp({c.word}, dir.path());
        // Same word and same working directory as the driver, since either could show up in the
        // output.
        const ProgramRun kernel = TESTSUPPORT::run_keth({c.word}, dir.path());
        EXPECT_EQ(driver.exit_status, c.exit_status) << c.word;
        EXPECT_EQ(kernel.exit_status, c.exit_status) << c.word;
        EXPECT_EQ(driver.output, kBanner + kernel.output) << c.word;
    }
}

// The fake kernel's log shows what arrived. Commands of four words arrive exactly as typed,
// capitals and double dashes included, while the lone information words arrive in lower case with
// one dash: "--types" becomes "-types".
TEST(KethpCommandLine, ForwardedCommandsPassTheWordsAsTypedAndTheKernelsStatus) {
    DriverDir dir;
    dir.install_driver_with_fake_kernel();
    dir.write("listed.keth", "A = 1;\n");
    // BAD-LISTING makes the fake kernel answer with status 1.
    dir.write("refused.keth", "BAD-LISTING\n");
    struct Case {
        Words words;
        const char* call;  // the kernel's command line, words joined by '|'
        int exit_status;
    };
    const Case cases[] = {
        {{"-i", "-Parse", "in_File", "OUT"}, "-i|-Parse|in_File|OUT", 0},
        {{"--InterOp", "a", "b", "c"}, "--InterOp|a|b|c", 0},
        {{"-plugin", "x", "y", "z"}, "-plugin|x|y|z", 0},
        {{"-TEST"}, "-test", 0},
        {{"--types"}, "-types", 0},
        {{"-Symbols"}, "-symbols", 0},
        {{"listed.keth"}, "listed.keth", 0},
        {{"refused.keth"}, "refused.keth", 1},  // the kernel's failure is the driver's
    };
    for (const Case& c : cases) {
        // The fake kernel appends, so without this the log would still hold the calls of earlier
        // cases.
        fs::remove(dir.file("calls.log"));
        const ProgramRun run = run_program(dir.kethp(), c.words, dir.path());
        EXPECT_EQ(run.exit_status, c.exit_status) << c.call;
        // Compares the whole log, so a second kernel start would fail too.
        EXPECT_EQ(dir.calls(), Words{c.call});
    }
    // Three words led by -i, and four led by the kernel's -parallel, are the general form.
    for (const Words& words : {Words{"-i", "a", "b"}, Words{"-parallel", "-assemble", "x", "y"}}) {
        // With the old log gone, a log that exists afterwards can only come from this run.
        fs::remove(dir.file("calls.log"));
        const ProgramRun run = run_program(dir.kethp(), words, dir.path());
        EXPECT_NE(run.output.find("%  NULL - NO INPUT\n"), std::string::npos) << words.front();
        EXPECT_EQ(run.exit_status, 1);
        // No log means no kernel was started: the driver turned the words down itself.
        EXPECT_FALSE(fs::exists(dir.file("calls.log"))) << words.front();
    }
}

// The directory holds the driver and no kernel. A forwarded command then fails with nothing but
// the banner, whereas the script loop also prints the lines of kLocateLines.
TEST(KethpCommandLine, ForwardsFailWhenTheKernelCannotBeStarted) {
    DriverDir alone;
    alone.install(kKethp, "kethp");
    for (const Words& words : {Words{"-test"}, Words{"-i", "a", "b", "c"}}) {
        const ProgramRun run = run_program(alone.kethp(), words, alone.path());
        EXPECT_EQ(run.exit_status, 1) << words.front();
        EXPECT_EQ(run.output, kBanner) << words.front();
    }
}

// kethp starts the keth beside its own executable, however it was started,
// and never the one in the current directory.
TEST(KethpKernelLocation, TheKernelBesideTheDriverIsAlwaysTheOneStarted) {
    // Three directories keep the roles apart: installed holds the driver with its kernel, current
    // is the working directory with a decoy kernel, and links holds symbolic links and no kernel
    // at all.
    DriverDir installed, current, links;
    installed.install_driver_with_fake_kernel();
    // The decoy would answer with its own directory and write its own log, so starting it shows up
    // in two ways.
    current.install(FAKE_KETH_BINARY, "keth");
    fs::create_symlink(installed.file("kethp"), links.file("kp"));
    fs::create_symlink(installed.file("kethp"), links.file("kethp"));
    // The fake kernel prints the resolved directory of its executable, so this matches only while
    // the scratch path contains no symbolic link itself.
    const std::string expected = "FAKE-KETH -TEST " + installed.path() + "\n";
    struct Case {
        const char* how;
        std::string program;
        Words args;
    };
    // Started through env, the driver gets a bare name without a directory, so it cannot find its
    // own place from that name alone. Through a link, the name leads to a directory without a
    // kernel.
    const Case cases[] = {
        {"by path", installed.kethp(), {"-test"}},
        {"through the search path", "/usr/bin/env", {"PATH=" + installed.path(), "kethp", "-test"}},
        {"through a link of another name", links.file("kp"), {"-test"}},
        {"through a link named kethp", links.file("kethp"), {"-test"}},
        {"through a link on the search path", "/usr/bin/env", {"PATH=" + links.path(), "kp", "-test"}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = run_program(c.program, c.args, current.path());
        EXPECT_EQ(run.exit_status, 0) << c.how;
        EXPECT_EQ(run.output, kBanner + expected) << c.how;
    }
    // The fake kernel logs "-test" before it answers, so a missing log proves that the decoy never
    // ran in any case.
    EXPECT_FALSE(fs::exists(current.file("calls.log")));
}

// The decoy kernel in the working directory must not be used here either. Both forms, an option
// with a script and two file names, enter the script loop.
TEST(KethpKernelLocation, WithoutAKernelBesideItTheScriptLoopStops) {
    DriverDir alone, current;
    alone.install(kKethp, "kethp");
    current.install(FAKE_KETH_BINARY, "keth");
    current.write("model.keth", "A = 1;\n");
    // The second case names two files yet expects one error, so the loop has to stop at the first
    // failed start and not go on to the next file.
    for (const Words& words : {Words{"-obj", "model.keth"}, Words{"model.keth", "missing.keth"}}) {
        const ProgramRun run = run_program(alone.kethp(), words, current.path());
        EXPECT_EQ(run.exit_status, 1);
        // Times are masked because they differ from run to run; the rest must match exactly.
        EXPECT_EQ(mask_times(run.output), kBanner + kLocateLines + kSep +
                                              "1 ERROR(s) DURING EXECUTION - TERMINATING\n" +
                                              "PARTIAL-EXECUTION-TIME : S seconds (M ms)\n" + kSep)
            << run.output;
    }
    EXPECT_FALSE(fs::exists(current.file("calls.log")));
}

}  // namespace
