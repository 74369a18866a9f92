// "#PARALLEL" scripts built by keth alone, element after element: element
// findings under RELAX and STRICT, the precomputed prefix, and the merged
// files with their element groups.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

// A scratch directory into which the fixtures of this area are copied.
struct ParallelDir : TESTSUPPORT::ScratchDir {
    ParallelDir() : TESTSUPPORT::ScratchDir("keth_parallel", "post_stages") {}
};

// The lines of the run from the three parallel note lines up to the DONE or
// failure line (timings masked away by stopping there).
std::string element_lines(const std::string& output) {
    // Only the last of the three note lines is searched for, so the returned text begins with the
    // first line printed after it.
    const std::string from = "%    > note: refactoring script for sequential execution...\n";
    const std::size_t start = output.find(from);
    // Without the note line the whole output comes back behind a marker, so the comparison fails
    // and shows what was really printed.
    if (start == std::string::npos) return "<missing>\n" + output;
    std::istringstream in(output.substr(start + from.size()));
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        // Element findings read "%    > ERROR", with a "> " that none of these prefixes has, so
        // they are copied through as ordinary lines. Only the closing lines of a build end the
        // loop.
        if (line.starts_with("%    DONE") || line.starts_with("%    > core") || line.starts_with("%  ERROR") ||
            line.starts_with("%    ERROR")) {
            // The closing line carries timings or run-specific text, so a fixed marker takes its
            // place and the expected strings can be compared exactly.
            lines += line.starts_with("%    DONE") || line.starts_with("%    > core") ? "<built>\n" : "<failed>\n";
            break;
        }
        lines += line + "\n";
    }
    return lines;
}

// Keeps the "o " lines whole and in file order, so a comparison checks names and sequence
// together. A file that cannot be opened gives an empty list.
std::vector<std::string> object_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("o ")) lines.push_back(line);
    }
    return lines;
}

TEST(ParallelScriptCli, ElementFindingsFollowRelaxAndStrict) {
    const std::string error = "%    > ERROR : MISSING-RETURN-STATEMENT-ERROR\n";
    struct Case {
        std::vector<std::string> options;
        std::string expected;
        int status;
    };
    // The second element lacks a RETURN. By default that is reported but still builds with status
    // 0, -v adds the line naming the element, and -strict turns the same finding into a failure
    // with status 1. With -relax the line disappears, even when -strict is given too.
    const std::vector<Case> cases = {
        {{"-obj"}, error + "<built>\n", 0},
        {{"-obj", "-v"}, "%    ELEMENT : [ second ]\n" + error + "<built>\n", 0},
        {{"-obj", "-relax"}, "<built>\n", 0},
        {{"-obj", "-strict"}, error + "<failed>\n", 1},
        {{"-obj", "-strict", "-relax"}, "<built>\n", 0},  // RELAX lets a missing RETURN pass
    };
    for (const Case& c : cases) {
        ParallelDir dir;
        std::vector<std::string> args = c.options;
        args.push_back(dir.copy_fixture("parallel_three.keth"));
        const auto run = TESTSUPPORT::run_keth(args);
        // The script path is pushed after at least one option, so args[1] exists in every case;
        // for the plain "-obj" case it is the path itself.
        EXPECT_EQ(element_lines(run.output), c.expected) << args.front() << " " << args[1] << "\n" << run.output;
        EXPECT_EQ(run.exit_status, c.status) << run.output;
    }
}

TEST(ParallelScriptCli, MergedFilesHoldTheFinishedElementsInOrder) {
    ParallelDir dir;
    const std::string script = dir.copy_fixture("parallel_three.keth");
    // Repeating "-mod" stands for the run without -ccpp, so both runs have the same number of
    // arguments. They share the directory and the file names, and the checks inside the loop read
    // each run's files before the next run writes its own.
    for (const std::string ccpp : {"-mod", "-ccpp"}) {
        const auto run = TESTSUPPORT::run_keth({"-obj", "-p", "-t", "-mod", ccpp, script});
        EXPECT_EQ(run.exit_status, 0) << run.output;
        const auto polygons = TESTSUPPORT::read_obj_file(dir.file("parallel_three_NGON.obj"));
        // Two cubes of 24 vertices with 3 coordinates each give 144 numbers. The element without a
        // RETURN adds no vertices, and the 12 faces and 24 triangles below are likewise those of
        // two cubes.
        EXPECT_EQ(polygons.coordinates.size(), 2u * 24 * 3) << ccpp;  // the first and third cubes
        EXPECT_EQ(polygons.faces.size(), 12u) << ccpp;
        // The element that returned nothing still has its group line, with nothing after the
        // colon, so the groups stay in step with the script's elements.
        EXPECT_EQ(object_lines(dir.file("parallel_three_NGON.obj")),
                  (std::vector<std::string>{"o parallel_three:first", "o parallel_three:", "o parallel_three:third"}))
            << ccpp;
        EXPECT_EQ(TESTSUPPORT::read_obj_file(dir.file("parallel_three_TESS.obj")).faces.size(), 24u) << ccpp;
    }
}

TEST(ParallelScriptCli, TwoElementsGoIntoOneFileWithTwoGroups) {
    ParallelDir dir;
    const std::string script = dir.copy_fixture("parallel_two.keth");
    const auto plain = TESTSUPPORT::run_keth({"-obj", "-p", script});
    EXPECT_EQ(plain.exit_status, 0) << plain.output;
    EXPECT_EQ(TESTSUPPORT::read_obj_file(dir.file("parallel_two_NGON.obj")).faces.size(), 12u);
    // Without -mod the elements are not told apart in the file: both cubes are there, as the 12
    // faces show, but there is at most one object line.
    EXPECT_TRUE(object_lines(dir.file("parallel_two_NGON.obj")).size() <= 1u);

    // The same script is built again in the same directory, so the file read below is the one from
    // this run, now with one group per element.
    const auto grouped = TESTSUPPORT::run_keth({"-obj", "-p", "-mod", script});
    EXPECT_EQ(grouped.exit_status, 0) << grouped.output;
    EXPECT_EQ(object_lines(dir.file("parallel_two_NGON.obj")),
              (std::vector<std::string>{"o parallel_two:base", "o parallel_two:top"}));
}

TEST(ParallelScriptCli, MalformedPrefixSkipsThePrecomputation) {
    ParallelDir dir;
    const auto run = TESTSUPPORT::run_keth({"-obj", "-p", "-ccpp", dir.copy_fixture("parallel_bad_prefix.keth")});
    const std::string prefix_error =
        "%    > ERROR : MALFORMED-PARAMETER-DEFINITION-ERROR : { INT q = \"x\" } -> INVALID-INT-TYPE-INITIAL-VALUE\n";
    const std::string lines = element_lines(run.output);
    // The prefix's own error, then each element's (each carries the prefix), then the skip line.
    EXPECT_TRUE(lines.starts_with(prefix_error + prefix_error + prefix_error +
                                  "%    > CCPP : malformed prefix - skipping pre-compute.\n"))
        << lines;
    // The prefix errors are reported but do not fail the run: it ends with status 0 and the
    // polygon file still holds 12 faces.
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(TESTSUPPORT::read_obj_file(dir.file("parallel_bad_prefix_NGON.obj")).faces.size(), 12u);
}

}  // namespace

namespace {

// Reads in binary mode so that two files compare byte for byte. A file that cannot be opened
// yields an empty string, which callers have to tell apart from a match.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Elements restored from the precomputed prefix see the same values as
// elements that evaluate the prefix themselves: the files are the same.
TEST(ParallelScriptCli, PrecomputedPrefixGivesTheSameFiles) {
    ParallelDir dir;
    const std::string script = dir.copy_fixture("parallel_prefix_values.keth");
    std::string files[2];
    // Index 0 is the run without -ccpp and index 1 the run with it. Both write to the same paths,
    // so the contents are kept in memory before the next run replaces them.
    for (int with : {0, 1}) {
        std::vector<std::string> args = {"-obj", "-p", "-t", "-mod"};
        if (with == 1) args.push_back("-ccpp");
        args.push_back(script);
        const auto run = TESTSUPPORT::run_keth(args);
        EXPECT_EQ(run.exit_status, 0) << run.output;
        EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
        files[with] = file_text(dir.file("parallel_prefix_values_NGON.obj")) +
                      file_text(dir.file("parallel_prefix_values_TESS.obj"));
    }
    // Two missing outputs would also compare equal, so the first text must hold something for the
    // comparison below to mean anything.
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);
    const auto obj = TESTSUPPORT::read_obj_file(dir.file("parallel_prefix_values_NGON.obj"));
    ASSERT_FALSE(obj.coordinates.empty());
    double top = 0.0;
    // Coordinates lie flat as x, y, z, so indices 2, 5, 8 and so on are the heights. The search
    // starts from 0.0, so a model wholly below zero would report 0.
    for (std::size_t i = 2; i < obj.coordinates.size(); i += 3) top = std::max(top, obj.coordinates[i]);
    EXPECT_EQ(top, 3.0);  // row[0] of the typesafe array's second row
}

}  // namespace
