// Console transcripts and exit statuses of the built keth, run as a child
// process on the fixture scripts under tests/fixtures/frontend.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/text_lines.h"

namespace {

const std::string kSeparator = "--------------------------------------------------\n";
const std::string kBanner = kSeparator + "%  KETH                                          %\n" + kSeparator;
const std::string kTitle =
    "%  Keth-Forge Kernel V0 : " + std::to_string(sizeof(void*) * 8) + "-bit Mac-OSX         %\n";
const std::string kUnsupported = "%  ERROR - UNSUPPORTED-COMMAND-LINE-OPTION       %\n" + kSeparator;

std::string fixture(const std::string& name) { return std::string(KETH_FIXTURES) + "/frontend/" + name; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(KethCommandLine, NoWordPrintsTitleAndHint) {
    const auto run = TESTSUPPORT::run_keth({});
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<std::string> lines = TESTSUPPORT::split_lines(run.output);
    ASSERT_EQ(lines.size(), 10u) << run.output;
    EXPECT_EQ(run.output.substr(0, kBanner.size() + kTitle.size()), kBanner + kTitle);
    for (int i = 4; i < 7; ++i) {  // product information: three box lines
        EXPECT_EQ(lines[i].front(), '%');
        EXPECT_EQ(lines[i].back(), '%');
    }
    EXPECT_EQ(lines[7] + "\n", kSeparator);
    EXPECT_EQ(lines[8], "%  For Options Enter: ./keth -help               %");
    EXPECT_EQ(lines[9] + "\n", kSeparator);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 50u) << line;
}

TEST(KethCommandLine, InformationWordsInAnyCase) {
    const std::string version = kTitle + "%    > Build-Version: 0.2.5                      %\n" +
                                "%    > Build-Date: 2024-02-25                    %\n" + kSeparator;
    const std::pair<std::string, std::string> cases[] = {
        {"-version", version},
        {"--VeRsIoN", version},
        {"-About", version},
        {"--info", version},
        {"-test", kSeparator},
        {"--TEST", kSeparator},
        {"-Symbols", kTitle + kSeparator + kSeparator},
        {"--symbols", kTitle + kSeparator + kSeparator},
    };
    for (const auto& [word, expected] : cases) {
        const auto run = TESTSUPPORT::run_keth({word});
        EXPECT_EQ(run.exit_status, 0) << word;
        EXPECT_EQ(run.output, kBanner + expected) << word;
    }
}

TEST(KethCommandLine, HelpTextLineByLine) {
    const std::string expected_first = "%  KETH Command-Format                           %";
    for (const char* word : {"-h", "--H", "-help", "--Help", "-MAN", "--man", "-manual", "--MANUAL", "-options",
                             "--Options", "-use", "--USE", "-usage", "--usage"}) {
        const auto run = TESTSUPPORT::run_keth({word});
        EXPECT_EQ(run.exit_status, 0) << word;
        ASSERT_EQ(run.output.substr(0, kBanner.size()), kBanner) << word;
        const std::vector<std::string> lines = TESTSUPPORT::split_lines(run.output.substr(kBanner.size()));
        ASSERT_EQ(lines.size(), 85u) << word;
        for (const std::string& line : lines) EXPECT_EQ(line.size(), 50u) << line;
        EXPECT_EQ(lines.front(), expected_first);
    }
    const std::vector<std::string> lines =
        TESTSUPPORT::split_lines(TESTSUPPORT::run_keth({"-help"}).output.substr(kBanner.size()));
    ASSERT_EQ(lines.size(), 85u);
    // Entries checked against the help table, at the start, middle and end.
    EXPECT_EQ(lines[3], "%  ./keth [OPTION-FLAGS...] [SCRIPT-PATHS...]    %");
    EXPECT_EQ(lines[4], "%                                                %");
    EXPECT_EQ(lines[8], "%  > General                                     %");
    EXPECT_EQ(lines[10], "%  [ -help | -man | -manual | -options | -use ]  %");
    EXPECT_EQ(lines[26], "%    : export mesh in steriolithagraphy format   %");
    EXPECT_EQ(lines[59], "%    : export mesh as javascript object notation %");
    EXPECT_EQ(lines[71], "%  > assembling n-gon and triangle OBJ files     %");
    EXPECT_EQ(lines[72], "%    simultaneously with normal and rgb data     %");
    EXPECT_EQ(lines[82], "%  > assmebling multiple script files            %");
    EXPECT_EQ(lines[83], "%    : keth -stl in0.keth in1.keth ... inN.keth  %");
    EXPECT_EQ(lines[84] + "\n", kSeparator);
}

TEST(KethCommandLine, TypesWordPrintsTitleAndListing) {
    const auto run = TESTSUPPORT::run_keth({"-Types"});
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<std::string> lines = TESTSUPPORT::split_lines(run.output);
    ASSERT_EQ(lines.size(), 3u + 1u + 1u + 40u + 1u);
    EXPECT_EQ(lines[3] + "\n", kTitle);
    EXPECT_EQ(lines[4] + "\n", kSeparator);
    EXPECT_EQ(lines[5].substr(0, 26), "sizeof(Script)          : ");
    EXPECT_EQ(lines[44].substr(0, 26), "sizeof(long double)     : ");
    EXPECT_EQ(lines[45] + "\n", kSeparator);
}

TEST(KethCommandLine, UnknownWordsAndDashlessWordsAreUnsupported) {
    for (const char* word : {"-bogus", "help", "version", "missing_script.keth", "-"}) {
        const auto run = TESTSUPPORT::run_keth({word});
        EXPECT_EQ(run.exit_status, 1) << word;
        EXPECT_EQ(run.output, kBanner + kUnsupported) << word;
    }
}

TEST(KethCommandLine, InformationWordWinsOverFileOfSameName) {
    TESTSUPPORT::ScratchDir dir("keth_cli");
    ASSERT_FALSE(dir.path().empty());
    dir.write("-test", "return 1;");
    dir.write("help", "return cube(1);");
    const auto information = TESTSUPPORT::run_keth({"-test"}, dir.path());
    EXPECT_EQ(information.exit_status, 0);
    EXPECT_EQ(information.output, kBanner + kSeparator);
    // Without its dash the word is a script path: an existing file is listed.
    const auto listed = TESTSUPPORT::run_keth({"help"}, dir.path());
    EXPECT_EQ(listed.exit_status, 0);
    EXPECT_NE(listed.output.find(">> RETURN | return cube(1);\n"), std::string::npos) << listed.output;
}

struct ListingCase {
    const char* script;
    int exit_status;
};

class KethListing : public testing::TestWithParam<ListingCase> {};

TEST_P(KethListing, MatchesTheRecordedTranscript) {
    const ListingCase& c = GetParam();
    const std::string stem = std::string(c.script);
    const auto run = TESTSUPPORT::run_keth({fixture(stem + ".keth")});
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.output, read_file(fixture(stem + ".listing")));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KethListing,
                         testing::Values(ListingCase{"valid", 0}, ListingCase{"errors", 1},
                                         ListingCase{"bad_parameter", 1}, ListingCase{"no_return", 1},
                                         ListingCase{"parallel", 0}, ListingCase{"lone_expression", 0}),
                         [](const testing::TestParamInfo<ListingCase>& info) {
                             return std::string(info.param.script);
                         });

TEST(KethListing, ValidScriptTranscriptIsExact) {
    const std::string heading_sep = kSeparator;
    const std::string expected =
        kBanner + "   DIRECTIVES [1]\n" + kSeparator + ">> #MODE:BASIC;\n" + kSeparator + "   PARAMETERS [2]\n" +
        kSeparator + ">> INT count = 3;\n>> DBL size(2.5, 0.5, 10.0, 'Size');\n" + kSeparator + "   FUNCTIONS [1]\n" +
        kSeparator + ">> sq(DBL a) { return a * a; };\n" + kSeparator + "   OPERATIONS [3]\n" + kSeparator +
        ">> ASSIGN | area = sq(size);\n>> ACTION | print(area);\n>> RETURN | return cube(size);\n" + kSeparator +
        "   ERRORS [0]\n" + kSeparator + "   WARNINGS [0]\n" + kSeparator + "   NOTES [0]\n" + kSeparator;
    const auto run = TESTSUPPORT::run_keth({fixture("valid.keth")});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, expected);
}

TEST(KethListing, DirectoryGivesTheReadFailureLineAndFails) {
    const std::string dir = std::string(KETH_FIXTURES) + "/frontend";
    const auto run = TESTSUPPORT::run_keth({dir});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find("Error Parsing File : " + dir + " : Failed To Read File Data.\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(">> EMPTY-SCRIPT-ERROR;\n"), std::string::npos) << run.output;
}

TEST(KethListing, UnreadableFileGivesTheReadFailureLineAndFails) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: every file is readable";
    TESTSUPPORT::ScratchDir dir("keth_cli");
    dir.write("locked.keth", "return 1;");
    const std::string path = dir.path() + "/locked.keth";
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const auto run = TESTSUPPORT::run_keth({path});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find("Error Parsing File : " + path + " : Failed To Read File Data.\n"), std::string::npos)
        << run.output;
}

// A socket exists in the file system but cannot be opened as a file, even by root.
TEST(KethListing, UnopenablePathGivesTheReadFailureLineAndFails) {
    TESTSUPPORT::ScratchDir dir("keth_cli");
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.path() + "/s.keth";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const auto run = TESTSUPPORT::run_keth({path});
    close(fd);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find("Error Parsing File : " + path + " : Failed To Read File Data.\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(">> EMPTY-SCRIPT-ERROR;\n"), std::string::npos) << run.output;
}

TEST(KethGeneralForm, NoScriptPathReportsNoInputAndFails) {
    const auto run = TESTSUPPORT::run_keth({"-obj", "-stl"});
    EXPECT_EQ(run.exit_status, 1);
    const std::string tail = kSeparator;  // the timed run prints only its separator for a run without scripts
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
    EXPECT_NE(run.output.find("%  NULL - NO INPUT\n%    > nothing to do - returning.\n"), std::string::npos)
        << run.output;
}

TEST(KethCommandForms, SelectedByFirstWordAndWordCount) {
    struct FormCase {
        std::vector<std::string> words;
        bool command_form;  // true: a command form runs instead of the general form
        int exit_status;
    };
    const FormCase cases[] = {
        {{"-export", "missing-handoff.bin", "x"}, true, 1},
        {{"--EXPORT", "missing-handoff.bin", "x"}, true, 1},
        {{"-export", "handoff.txt"}, false, 1},
        {{"-I", "-P", "missing.keth", "out.txt"}, true, 0},
        {{"--parallel", "-c", "in", "out", "2"}, true, 0},
        {{"-interop", "-a", "in", "out", "-CCPP", "f"}, true, 0},
        {{"-I", "-P", "in.keth"}, false, 1},
        {{"-plugin", "-p", "missing.keth", "out.txt"}, true, 0},
        {{"-plugin", "-p", "in", "out", "x"}, false, 1},
    };
    for (const auto& c : cases) {
        const TESTSUPPORT::ScratchDir dir("keth_forms");
        const auto run = TESTSUPPORT::run_keth(c.words, dir.path());
        EXPECT_EQ(run.exit_status, c.exit_status) << c.words[0] << " " << c.words.size() << "\n" << run.output;
        const bool general = run.output.find("%  args: {") != std::string::npos;
        EXPECT_EQ(!general, c.command_form) << c.words[0] << " " << c.words.size() << "\n" << run.output;
    }
}

}  // namespace
