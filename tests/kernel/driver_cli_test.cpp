// The batch loop seen from the command line: transcripts, exit statuses and
// the files written by the built keth on the scripts of tests/fixtures/driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Carries its own newline, so expected transcripts can be joined from pieces without adding one.
// It must stay above kBanner and kClosingOk, which read it while the globals of this file are
// initialised in order of definition.
const std::string kSeparator = "--------------------------------------------------\n";
const std::string kBanner = kSeparator + "%  KETH                                          %\n" + kSeparator;

// The program echoes a script path as it was given, so tests pass this string on the command line
// and splice the same string into the expected transcript.
std::string fixture(const std::string& name) { return std::string(KETH_FIXTURES) + "/driver/" + name; }

// The transcript with run-to-run timings masked: the closing time lines, the
// DONE line and the detail timing lines keep only their heads.
std::string masked(const std::string& output) {
    // No head is a prefix of another, so at most one of them rewrites a line. The spaces count: a
    // detail line with different indentation stays unmasked and the comparison fails.
    static const std::vector<std::string> heads = {"TOTAL-EXECUTION-TIME : ",
                                                   "PARTIAL-EXECUTION-TIME : ",
                                                   "%    DONE: ",
                                                   "%    > open: ",
                                                   "%    > core: ",
                                                   "%    > post: ",
                                                   "%    > save: "};
    std::istringstream in(output);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        for (const std::string& head : heads) {
            // Everything after the head is dropped, whatever its length or unit: "%    DONE: "
            // followed by a time becomes "%    DONE: <time>".
            if (line.starts_with(head)) line = head + "<time>";
        }
        // getline strips the newline and this puts one back on every line, so text that lacks a
        // final newline comes out with one.
        out += line + "\n";
    }
    return out;
}

// A scratch directory that takes its fixtures from tests/fixtures/driver.
class DriverDir : public TESTSUPPORT::ScratchDir {
public:
    DriverDir() : ScratchDir("keth_driver", "driver") {}
    // Every regular file below the directory, relative, scripts left out.
    std::set<std::string> outputs() const {
        // A set makes comparisons independent of the order in which the directory is walked.
        std::set<std::string> outputs;
        for (const std::string& relative : files()) {
            // The upper-case copy serves the suffix test alone; the name goes into the result in
            // its original spelling. Thus "upper.KETH" is left out as a script, while ".keth.stl"
            // stays in because only the end of the name is tested.
            std::string upper = relative;
            // The cast to unsigned char is required because toupper has undefined behaviour for
            // negative values, which a plain char may hold for non-ASCII bytes.
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!upper.ends_with(".KETH")) outputs.insert(relative);
        }
        return outputs;
    }
};

// Follows the last script when none failed. The separator above the time line also closes the
// script list, so tests append this directly after a DONE line.
const std::string kClosingOk = kSeparator + "TOTAL-EXECUTION-TIME : <time>\n" + kSeparator;
// The failing counterpart of kClosingOk: n is the number of scripts that failed, and the time line
// says PARTIAL instead of TOTAL.
std::string closing_errors(int n) {
    return kSeparator + std::to_string(n) +
           " ERROR(s) DURING EXECUTION - TERMINATING\nPARTIAL-EXECUTION-TIME : <time>\n" + kSeparator;
}

TEST(DriverCommandLine, NoScriptReportsNullInputAndFails) {
    // Only option words, two of them invalid: no warning block without scripts.
    const auto run = TESTSUPPORT::run_keth({"-obj", "-x"});
    EXPECT_EQ(run.exit_status, 1);
    // The whole transcript is compared, which also proves that no warning for "-x" and no
    // execution time line appear when there is nothing to run.
    EXPECT_EQ(masked(run.output), kBanner + "%  args: { OBJ };\n%  scripts: 0\n" + kSeparator +
                                      "%  NULL - NO INPUT\n%    > nothing to do - returning.\n" + kSeparator);
}

TEST(DriverCommandLine, ArgsLineOutdirAndInvalidOptions) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "x.keth");
    // The directory has to exist before the run, because the program does not create it:
    // UnwritableOutputDirectoryFailsTheScript shows the same option failing on a missing one.
    fs::create_directory(dir.path() + "/out");
    // "-Tess(2)" counts as T and "-q_" as Q, since case, underscores and a bracketed tail are
    // ignored. "-d" consumes "out", which therefore is not taken as a script. "-zz" and "-" match
    // no option; they are listed in the order given and do not affect the exit status.
    const auto run = TESTSUPPORT::run_keth({"-d", "out", "-stl", "-Tess(2)", "-q_", "-zz", "-", "x.keth"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(masked(run.output), kBanner + "%  args: { D STL T Q };\n%  scripts: 1\n" + kSeparator +
                                      "%  OUTDIR\n%    > 'out/'\n" + kSeparator +
                                      "%  WARNING - INVALID OPTION FLAG(s) SPECIFIED\n"
                                      "%    > unrecognised command line option(s): 2\n"
                                      "%    > { -zz - };\n"
                                      "%    > ignoring invalid options.\n" +
                                      kSeparator + "%  SCRIPT - 1 of 1 : x.keth\n%    DONE: <time>\n" + kClosingOk);
    // T adds no "_TESS" to the STL name, and nothing is written beside the script once an output
    // directory is set.
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"out/x.stl"}));
}

TEST(DriverCommandLine, ArgsLineOfObjTessNormals) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "x.keth");
    // The script word "x" has no extension and is completed to "x.keth".
    const auto run = TESTSUPPORT::run_keth({"-obj", "-tess", "-normals", "x"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("\n%  args: { OBJ T N };\n%  scripts: 1\n"), std::string::npos) << run.output;
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"x_TESS.obj"}));
    // The N flag hands normals to the writer.
    std::ifstream obj(dir.path() + "/x_TESS.obj");
    std::stringstream text;
    text << obj.rdbuf();
    // The leading newline ties the match to the start of a line. If the file could not be opened,
    // the text would be empty and this check would fail too.
    EXPECT_NE(text.str().find("\nvn "), std::string::npos);
}

TEST(DriverCommandLine, ScriptPathCompletion) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "part.keth");
    dir.copy_fixture("cube.keth", "upper.KETH");
    // Stored under the doubled name because the word ".keth" is treated as a name without an
    // extension and completed to ".keth.keth".
    dir.copy_fixture("cube.keth", ".keth.keth");
    // A word that already ends in the extension, in either case, is used as it stands; the others
    // get a lower-case ".keth". The last word therefore becomes "upper.keth", which does not match
    // the existing "upper.KETH". This expectation needs a file system that distinguishes case.
    const auto run = TESTSUPPORT::run_keth({"-stl", "part", "part.keth", "upper.KETH", ".keth", "upper"}, dir.path());
    EXPECT_EQ(run.exit_status, 1);
    // The first two words resolve to the same script, so the second run of it overwrites
    // "part.stl". That gives a warning but is not counted as an error: the single error comes from
    // the missing fifth script.
    EXPECT_EQ(masked(run.output), kBanner + "%  args: { STL };\n%  scripts: 5\n" + kSeparator +
                                      "%  SCRIPT - 1 of 5 : part.keth\n%    DONE: <time>\n"
                                      "%  SCRIPT - 2 of 5 : part.keth\n"
                                      "%    > WARNING : replacing a file written earlier in this run : 'part.stl'\n"
                                      "%    DONE: <time>\n"
                                      "%  SCRIPT - 3 of 5 : upper.KETH\n%    DONE: <time>\n"
                                      "%  SCRIPT - 4 of 5 : .keth.keth\n%    DONE: <time>\n"
                                      "%  SCRIPT - 5 of 5 : upper.keth\n%    ERROR: file not found - skipping\n" +
                                      closing_errors(1));
    // The stem of ".keth.keth" is ".keth".
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"part.stl", "upper.stl", ".keth.stl"}));
}

TEST(DriverCommandLine, SecondOfThreeScriptsMissing) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "a.keth");
    dir.copy_fixture("cube.keth", "c.keth");
    // The missing script stands in the middle to show that the loop carries on: "c" is still
    // built, and the failure surfaces in the closing block and the exit status.
    const auto quiet = TESTSUPPORT::run_keth({"-stl", "a", "b", "c"}, dir.path());
    EXPECT_EQ(quiet.exit_status, 1);
    EXPECT_EQ(masked(quiet.output), kBanner + "%  args: { STL };\n%  scripts: 3\n" + kSeparator +
                                        "%  SCRIPT - 1 of 3 : a.keth\n%    DONE: <time>\n"
                                        "%  SCRIPT - 2 of 3 : b.keth\n%    ERROR: file not found - skipping\n"
                                        "%  SCRIPT - 3 of 3 : c.keth\n%    DONE: <time>\n" +
                                        closing_errors(1));
    // Checked before the verbose run below, which uses the same directory.
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"a.stl", "c.stl"}));

    // No format is requested here, yet the EXPORT step is still announced and the script counts as
    // done.
    const auto verbose = TESTSUPPORT::run_keth({"-v", "a", "b"}, dir.path());
    EXPECT_EQ(verbose.exit_status, 1);
    // The size line is the byte length of cube.keth, so any edit to that fixture, even to its
    // white space, changes the expected 70. The export path is the script path without its
    // extension, to which the writers add their endings.
    EXPECT_EQ(masked(verbose.output), kBanner + "%  args: { V };\n%  scripts: 2\n" + kSeparator +
                                          "%  SCRIPT - 1 of 2\n"
                                          "%    > name: 'a.keth'\n"
                                          "%    > path: 'a.keth'\n"
                                          "%    > open: <time>\n"
                                          "%    > size: 70 bytes\n"
                                          "%    BUILD: parsing and assembling...\n"
                                          "%    > core: <time>\n"
                                          "%    > post: <time>\n"
                                          "%    EXPORT: writing mesh files...\n"
                                          "%    > path: 'a'\n"
                                          "%    > save: <time>\n"
                                          "%    DONE: <time>\n"
                                          "%  SCRIPT - 2 of 2\n"
                                          "%  ERROR - FILE NOT FOUND:\n"
                                          "%    > 'b.keth'\n"
                                          "%    > check input file path - skipping.\n" +
                                          closing_errors(1));
}

TEST(DriverCommandLine, ScriptReturningNumberOrWithErrorsIsSkipped) {
    // The two scripts fail differently: number.keth yields no error line of its own, while
    // errors.keth first reports the unbalanced bracket. Both then end in the same skipping line.
    // The exit status stays 1 with two failures, so it is a flag and not a count.
    const auto quiet = TESTSUPPORT::run_keth({"-stl", fixture("number.keth"), fixture("errors.keth")});
    EXPECT_EQ(quiet.exit_status, 1);
    EXPECT_EQ(masked(quiet.output),
              kBanner + "%  args: { STL };\n%  scripts: 2\n" + kSeparator +
                  "%  SCRIPT - 1 of 2 : " + fixture("number.keth") +
                  "\n%    ERROR - PROCESSING SCRIPT: SKIPPING\n%  SCRIPT - 2 of 2 : " + fixture("errors.keth") +
                  "\n%    > ERROR : UNBALANCED-OPERATIVE-SCOPE-ERROR : { x = (1] }\n"
                  "%    ERROR - PROCESSING SCRIPT: SKIPPING\n" +
                  closing_errors(2));

    // Verbose mode keeps the error line but replaces the one-line skip message with a block that
    // repeats the script path.
    const auto verbose = TESTSUPPORT::run_keth({"-v", fixture("errors.keth")});
    EXPECT_NE(verbose.output.find("%    > ERROR : UNBALANCED-OPERATIVE-SCOPE-ERROR : { x = (1] }\n"
                                  "%    BUILD: skipping assembly.\n"
                                  "%  ERROR - PROCESSING SCRIPT:\n%    > '" +
                                  fixture("errors.keth") + "'\n%    > check input script data - skipping.\n"),
              std::string::npos)
        << verbose.output;
}

// RTJ and MMV need OPTIMAL mode: with NO_OP, or a script's own BASIC mode
// directive, the step is skipped with one line and the files are still written.
TEST(DriverCommandLine, OptionStepsOutsideOptimalMode) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "a.keth");
    dir.copy_fixture("directives.keth", "d.keth");
    // The last word must be the script without its extension, because the loop builds the expected
    // script line from words.back().
    struct Case {
        std::vector<std::string> words;
        std::string expected;
    };
    // The skipped steps are named in a fixed order: "-mmv -rtj" still prints "RTJ MMV". In the
    // last case the mode complaint about MMV comes first and the clash between MMV and SSV is
    // reported after it, so both checks run even though MMV is already ruled out.
    const Case cases[] = {
        {{"-no_op", "-rtj", "-stl", "a"}, "%    > RTJ depends on minimal-vertex-optimisation!\n"},
        {{"-no_bo", "-mmv", "-rtj", "-stl", "a"}, "%    > RTJ MMV depends on minimal-vertex-optimisation!\n"},
        {{"-RESOLVE_T_JUNCTIONS", "-stl", "d"}, "%    > RTJ depends on minimal-vertex-optimisation!\n"},
        {{"-no_op", "-ssv", "-mmv", "-stl", "a"},
         "%    > MMV depends on minimal-vertex-optimisation!\n"
         "%    > MMV and SSV are mutually exclusive - ignoring option combo!\n"},
    };
    for (const Case& c : cases) {
        const auto run = TESTSUPPORT::run_keth(c.words, dir.path());
        EXPECT_EQ(run.exit_status, 0) << run.output;
        const std::string text = masked(run.output);
        const std::string script_line = "%  SCRIPT - 1 of 1 : " + c.words.back() + ".keth\n";
        // The three pieces are searched as one string, so an extra or missing line between the
        // script line and DONE fails the case.
        EXPECT_NE(text.find(script_line + c.expected + "%    DONE: <time>\n"), std::string::npos) << text;
    }
    // The cases share one directory, so this is the union of what the four runs wrote. Overwriting
    // "a.stl" draws no warning, as that is limited to files written earlier in the same run.
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"a.stl", "d.stl"}));
}

// Which files each flag combination writes, and under which names.
TEST(DriverCommandLine, OutputFileNames) {
    struct Case {
        std::vector<std::string> flags;
        std::set<std::string> files;
    };
    // OBJ, OFF and PLY need P or T: P writes an "_NGON" file, T a "_TESS" file, and both give two
    // files. STL, glTF and GLB need neither and take no suffix. B turns "-gltf" into a ".glb"
    // file, unless "-glb" is given as well; then both are written. A request that yields no file
    // is still a success with status 0.
    const Case cases[] = {
        {{"-obj"}, {}},
        {{"-obj", "-p", "-t"}, {"m_NGON.obj", "m_TESS.obj"}},
        {{"-off", "-ply", "-p"}, {"m_NGON.off", "m_NGON.ply"}},
        {{"-ply", "-b", "-t"}, {"m_TESS.ply"}},
        {{"-stl", "-3ds"}, {"m.stl"}},
        {{"-3ds"}, {}},
        {{"-gltf"}, {"m.gltf"}},
        {{"-gltf", "-b"}, {"m.glb"}},
        {{"-gltf", "-b", "-glb"}, {"m.gltf", "m.glb"}},
        {{"-glb", "-stl", "-t", "-off"}, {"m.glb", "m.stl", "m_TESS.off"}},
        {{"-xgl", "-n", "-c"}, {"m_EXPLORER.html"}},
        {{"-xgl"}, {}},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case keeps files of earlier cases out of the exact
        // comparison.
        DriverDir dir;
        // The script lies in a subdirectory while the program runs one level above, which shows
        // that files land beside the script and not in the working directory.
        dir.copy_fixture("cube.keth", "sub/m.keth");
        std::vector<std::string> words = c.flags;
        words.push_back("sub/m");
        const auto run = TESTSUPPORT::run_keth(words, dir.path());
        EXPECT_EQ(run.exit_status, 0) << run.output;
        std::set<std::string> expected;
        for (const std::string& f : c.files) expected.insert("sub/" + f);
        EXPECT_EQ(dir.outputs(), expected) << ::testing::PrintToString(c.flags);
    }
}

TEST(DriverCommandLine, OutputDirectoryTakesTheScriptFileName) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "a/b/part.keth");
    fs::create_directory(dir.path() + "/dir");
    // Of the script path only the file name is kept: "a/b/part" with "dir" gives
    // "dir/part_TESS.obj", without recreating "a/b" below it. The upper-case "-D" works like "-d".
    const auto run = TESTSUPPORT::run_keth({"-v", "-D", "dir", "-t", "-obj", "a/b/part"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("%    EXPORT: writing mesh files...\n%    > path: 'dir/'\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"dir/part_TESS.obj"}));
}

// A file that cannot be written is named in an error line and the script fails.
TEST(DriverCommandLine, UnwritableOutputDirectoryFailsTheScript) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "a.keth");
    const auto run = TESTSUPPORT::run_keth({"-d", "missing", "-stl", "a"}, dir.path());
    EXPECT_EQ(run.exit_status, 1);
    // The error line is followed directly by the closing block, so a script whose file could not
    // be written gets no DONE line and counts as one error.
    EXPECT_NE(masked(run.output)
                  .find("%  SCRIPT - 1 of 1 : a.keth\n"
                        "%    > ERROR : [ could not write file 'missing/a.stl' ]\n" +
                        closing_errors(1)),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(dir.outputs().empty());
}

// An empty word after -d names the current directory.
TEST(DriverCommandLine, EmptyDirectoryWordIsTheCurrentDirectory) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "a.keth");
    const auto run = TESTSUPPORT::run_keth({"-d", "", "-stl", "a"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    // The slash is added to "." and not to the empty word, since a bare "/" would send the files
    // to the root directory.
    EXPECT_NE(run.output.find("%  OUTDIR\n%    > './'\n"), std::string::npos) << run.output;
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"a.stl"}));
}

// A polygon-topology format beside a plain one: both files are written.
TEST(DriverCommandLine, JsonBesideStlIsWritten) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "a.keth");
    const auto run = TESTSUPPORT::run_keth({"-json", "-p", "-stl", "a"}, dir.path());
    // Both the message and the files are checked, so a failure shows whether the JSON writer was
    // refused or the file went missing.
    EXPECT_EQ(run.output.find("UNIMPLEMENTED-FEATURE"), std::string::npos) << run.output;
    EXPECT_EQ(dir.outputs().count("a_NGON.json"), 1u) << run.output;
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(dir.outputs().count("a.stl"), 1u);
}

}  // namespace

namespace {

// The README's first command: the shipped example builds and writes its files.
TEST(DriverCommandLine, ShippedExampleWritesMeshFiles) {
    DriverDir dir;
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/solids.keth";
    // Without "-d" the files would land beside the script in the source tree. The scratch
    // directory receives them instead, and its path is also what outputs() inspects.
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-t", "-stl", "-d", dir.path(), example});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(dir.outputs(), (std::set<std::string>{"solids_TESS.obj", "solids.stl"}));
    // DONE comes right after the script line, so the shipped example must build without printing a
    // warning.
    EXPECT_NE(masked(run.output).find("%  SCRIPT - 1 of 1 : " + example + "\n%    DONE: <time>\n" + kClosingOk),
              std::string::npos)
        << run.output;
}

}  // namespace

namespace {

// A script marked "#PARALLEL" is announced as refactored for sequential execution.
TEST(DriverCommandLine, ParallelScriptIsAnnounced) {
    // This script lives under the frontend fixtures, so fixture(), which points into the driver
    // directory, cannot be used.
    const std::string script = std::string(KETH_FIXTURES) + "/frontend/parallel.keth";
    const auto run = TESTSUPPORT::run_keth({"-stl", script});
    EXPECT_NE(run.output.find("%  SCRIPT - 1 of 1 : " + script +
                              "\n%    PARALLEL: unsupported\n"
                              "%    > note: invoke 'kethp' for simultaneous multi-core processing\n"
                              "%    > note: refactoring script for sequential execution...\n"),
              std::string::npos)
        << run.output;
}

// MOD for an ordinary script: the element lists stay empty, so the OBJ file
// holds no per-element objects; C hands the grey default colour to the writer.
TEST(DriverCommandLine, ModularOrdinaryScriptWritesOneObject) {
    DriverDir dir;
    dir.copy_fixture("cube.keth", "a.keth");
    const auto run = TESTSUPPORT::run_keth({"-mod", "-obj", "-p", "-c", "a"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    std::ifstream in(dir.path() + "/a_NGON.obj");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("\no "), std::string::npos);
    // Guards the check above: an empty or unopened file would also contain no object lines.
    EXPECT_NE(text.str().find("\nv "), std::string::npos);
    // The colour is matched as the last four numbers of a line. On failure only the first 400
    // characters are printed to keep the message readable.
    EXPECT_NE(text.str().find(" 0.75 0.75 0.75 1\n"), std::string::npos) << text.str().substr(0, 400);
}

}  // namespace
