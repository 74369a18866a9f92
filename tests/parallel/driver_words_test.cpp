// kethp's option words, start-up values, text utilities and the settings it
// derives from the command line and from the kernel's option line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parallel/driver_globals.h"
#include "parallel/script_loop.h"
#include "parallel/text_utilities.h"

namespace {

using Words = std::vector<std::string>;

// The result is the word's position in its list, or -1 for no match, so reordering a list changes
// these numbers. Case is ignored as well: -D_I_R reduces to "dir", entry 1 of the directory words.
TEST(KethpOptionWords, MatchingDropsDashesAndUnderscoresAndComparesWholeWords) {
    struct Case {
        const char* word;
        const PAR::OptionWords* list;
        int expected;
    };
    const Case cases[] = {
        {"-Dir", &PAR::directory_option_words, 1},
        {"--DIRECTORY", &PAR::directory_option_words, 2},
        {"-d", &PAR::directory_option_words, 0},
        {"-D_I_R", &PAR::directory_option_words, 1},
        {"-Invocation_Groups", &PAR::invocation_group_option_words, 5},
        {"--invoke-grouping", &PAR::invocation_group_option_words, 4},
        {"-constant-cost-parallel-prefix", &PAR::ccpp_option_words, 2},
        {"-quad-core", &PAR::core_limit_option_words, 2},
        {"-verbose", &PAR::verbose_option_words, 1},
        {"-silence", &PAR::silence_option_words, 1},
        // No leading '-', only dashes, a longer word, a cut-off word, a parenthesis.
        {"quadcore", &PAR::core_limit_option_words, -1},
        {"batch", &PAR::invocation_group_option_words, -1},
        {"-", &PAR::directory_option_words, -1},
        {"", &PAR::directory_option_words, -1},
        {"-dirs", &PAR::directory_option_words, -1},
        {"-dire", &PAR::directory_option_words, -1},
        {"-ig(2)", &PAR::invocation_group_option_words, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(PAR::match_option_keyword(c.word, *c.list), c.expected) << c.word;
}

TEST(KethpOptionWords, StartUpValues) {
    // The settings are globals shared by the whole test process, so they are set afresh before
    // being read; an earlier test may have changed them.
    PAR::init_globals();
    EXPECT_EQ(PAR::kernel_path, "./keth");
    EXPECT_EQ(PAR::workspace_directory, "tmp/interop/");
    EXPECT_EQ(PAR::core_limit, 4);
    EXPECT_EQ(PAR::execute_mode_names, (Words{"pure_union_mesh", "basic_csg_mesh", "optimal_csg_mesh"}));
    EXPECT_EQ(PAR::log_section_names,
              (Words{"DIRECTIVES", "PARAMETERS", "FUNCTIONS", "OPERATIONS", "ERRORS", "WARNINGS", "NOTES"}));
    EXPECT_TRUE(PAR::ccpp_file_path.empty());
    EXPECT_EQ(PAR::core_limit_option_words.size(), 7u);
}

// The three switches come back in the returned options, but the core limit is written to the
// global PAR::core_limit. That limit is not the word's list position: quad-core is entry 2 and
// gives 4.
TEST(KethpOptionWords, DriverOptionsAndTheLastCoreWordWins) {
    struct Case {
        Words words;
        bool verbose, groups, ccpp;
        int core_limit;
    };
    // Core words are tried in falling and rising order, giving 2 and then 7, which rules out both
    // "largest wins" and "first wins". In the last case nothing changes: three words lack the dash
    // or carry a parenthesis, and the silence words touch none of the values checked.
    const Case cases[] = {
        {{"-obj", "m.keth"}, false, false, false, 4},
        {{"-octacore", "-dualcore"}, false, false, false, 2},
        {{"-Quad_Core"}, false, false, false, 4},
        {{"-dual_core", "-septa-core"}, false, false, false, 7},
        {{"-V", "-batching", "--para-pre"}, true, true, true, 4},
        {{"quadcore", "-ig(2)", "v", "-s", "-silence"}, false, false, false, 4},
    };
    for (const Case& c : cases) {
        // Needed for each case: the fourth leaves the limit at 7, and the fifth, which has no core
        // word, expects 4.
        PAR::init_globals();
        const PAR::DriverOptions options = PAR::read_driver_options(c.words);
        EXPECT_EQ(options.verbose, c.verbose) << c.words.front();
        EXPECT_EQ(options.invocation_groups, c.groups) << c.words.front();
        EXPECT_EQ(options.ccpp, c.ccpp) << c.words.front();
        EXPECT_EQ(PAR::core_limit, c.core_limit) << c.words.front();
    }
    // Puts the start-up values back for tests that run later in this process.
    PAR::init_globals();
}

// A separator at the very start is skipped without an empty piece before it, provided another one
// follows. Elsewhere empty pieces are kept: two separators in a row give one between them, and a
// trailing separator gives one at the end. Empty text still yields one empty piece.
TEST(KethpTextUtilities, SplitAtSeparatorText) {
    struct Case {
        std::string text;
        Words pieces;
    };
    const std::string S = "<BREAK>\n";
    const Case cases[] = {
        {"a" + S + "b" + S + "c", {"a", "b", "c"}},
        {"a" + S, {"a", ""}},
        {S + "a" + S + "b", {"a", "b"}},
        {S + S + "a", {"", "a"}},
        {"a" + S + S + "b", {"a", "", "b"}},
        {S + "a", {S + "a"}},  // the only occurrence at the start: kept whole
        {"S a", {"S a"}},
        {"abc", {"abc"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(PAR::split_at(c.text, S), c.pieces) << c.text;
    EXPECT_EQ(PAR::split_at("x &&& y &&& z", " &&& "), (Words{"x", "y", "z"}));
    // The pair at 0 is a leading separator and is skipped; the pair at 2 then splits the rest into
    // an empty piece before it and one after it. An overlapping match at 1 would change the
    // result.
    EXPECT_EQ(PAR::split_at("aaaa", "aa"), (Words{"", ""}));  // occurrences do not overlap
}

TEST(KethpTextUtilities, IntToText) {
    EXPECT_EQ(PAR::int_to_text(0), "0");
    EXPECT_EQ(PAR::int_to_text(12), "12");
    EXPECT_EQ(PAR::int_to_text(-3), "-3");
    // The lowest int, whose negation does not fit an int. It is written as a subtraction because
    // 2147483648 is itself too large for an int literal.
    EXPECT_EQ(PAR::int_to_text(-2147483647 - 1), "-2147483648");
}

// The mode is 2 by default, 1 with NOOP and 0 with NOBO, which wins in either order. The mode also
// filters the directives: RTJ is dropped in mode 1 and MMV in mode 0, while SSV survives mode 0.
TEST(KethpScriptLoop, MeshModeAndPostDirectivesFromTheOptionText) {
    struct Case {
        const char* option_body;  // untrimmed, as the kernel's option line holds it
        int mode;
        const char* post;
    };
    // Directives follow a fixed order, not the order of the words: SSV RTJ yields RTJ first. MMV
    // and SSV together cancel each other, so adding RTJ to both leaves RTJ alone. Neighbouring
    // words may share one blank, as " SSV RTJ " finds both.
    const Case cases[] = {
        {" ", 2, ""},
        {"", 2, ""},
        {" NOBO NOOP ", 0, ""},
        {" NOOP NOBO ", 0, ""},
        {" NOOP ", 1, ""},
        {" SSV ", 2, "#SSV;\n#NXYZ;\n"},
        {" NOBO SSV ", 0, "#SSV;\n#NXYZ;\n"},
        {" RTJ ", 2, "#RTJ;\n"},
        {" NOOP RTJ ", 1, ""},
        {" MMV ", 2, "#MMV;\n"},
        {" NOBO MMV ", 0, ""},
        {" MMV SSV ", 2, ""},
        {" SSV RTJ MMV ", 2, "#RTJ;\n"},
        {" SSV RTJ ", 2, "#RTJ;\n#SSV;\n#NXYZ;\n"},
        {"NOBO SSV", 2, ""},  // trimmed text: the tokens need their blanks
        {" NOBOX SSVS ", 2, ""},
    };
    for (const Case& c : cases) {
        const PAR::MeshSettings settings = PAR::derive_mesh_settings(c.option_body);
        EXPECT_EQ(settings.requested_mesh_mode, c.mode) << '"' << c.option_body << '"';
        EXPECT_EQ(settings.post_directive_text, c.post) << '"' << c.option_body << '"';
    }
}

// The body runs from just after the first opening brace to the next brace of either kind, or to
// the end of the text if there is none; without an opening brace it is empty. Its outer blanks are
// kept because derive_mesh_settings matches words together with their blanks.
TEST(KethpScriptLoop, OptionLineBody) {
    struct Case {
        const char* output;
        const char* body;
    };
    const Case cases[] = {
        {"---\n%  args: { NOBO OBJ };\n%  scripts: 0\n", " NOBO OBJ "},
        {"%  args: { };\n", " "},
        {"title and hint only\n", ""},
        {"x {", ""},
        {"x { A { B }", " A "},
        {"x { A B", " A B"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PAR::option_line_body(c.output), c.body) << c.output;
}

// Turns the kernel's captured report into the lines to pass on. A DONE line marks a built script,
// and its time is replaced by the milliseconds handed in, here 250. An entry of the result may
// itself hold several lines, since a block of messages is kept as one text.
TEST(KethpScriptLoop, RelayOfAMonolithReport) {
    const std::string sep(50, '-');
    struct Case {
        const char* name;
        std::string output;
        bool verbose;
        Words lines;
        bool built;
    };
    // On failure the compact form starts at whichever marker stands first in the output, not at a
    // preferred one. It then drops everything through the first .keth in that text, and only
    // afterwards cuts at the separator. The last case depends on this order: once the path is gone
    // the separator stands at position 0 and stays. The verbose form keeps the path and starts at
    // the BUILD line if there is one, even when an error marker follows. A trace keeps the
    // output's own final newline, hence its blank line.
    const Case cases[] = {
        {"compact built: the header path is dropped",
         "%  args: { };\n" + sep +
             "\n%  SCRIPT - 1 of 1 : dir/m.keth\n%    > note: x\n%    DONE: 0.1 seconds (100 ms)\n",
         false,
         {"%    > note: x", "%    DONE: 0.25 seconds (250 ms)"},
         true},
        {"compact built: nothing between header and DONE",
         "%  SCRIPT - 1 of 1 : m.keth\n%    DONE: 0.1 seconds (100 ms)\n",
         false,
         {"%    DONE: 0.25 seconds (250 ms)"},
         true},
        {"compact failure: error text up to the separator, after the first .keth",
         "%  SCRIPT - 1 of 1 : m.keth\n%    ERROR : [ bad in m.keth ]\n%    more\n" + sep + "\n1 ERROR(s)\n",
         false,
         {"]\n%    more"},
         false},
        {"compact failure: the earlier of USER and ERROR",
         "%    ERROR : late\n" + sep + "x\n%    USER : early\n",
         false,
         {"%    ERROR : late"},
         false},
        {"compact failure without markers: the whole output traced",
         "odd output\n",
         false,
         {"TRACE:[\nodd output\n\n];"},
         false},
        {"compact failure of an empty output", "", false, {"TRACE:[\n\n];"}, false},
        {"verbose built",
         "%  SCRIPT - 1 of 1\n%    BUILD: parsing and assembling...\n%    > core: 1 ms\n%    DONE: 1 s\n",
         true,
         {"%    BUILD: parsing and assembling...\n%    > core: 1 ms", "%    DONE: 0.25 seconds (250 ms)"},
         true},
        {"verbose failure after the build marker",
         "%    BUILD: parsing and assembling...\n%    > ERROR : [ x ]\n" + sep + "\n",
         true,
         {"%    BUILD: parsing and assembling...\n%    > ERROR : [ x ]"},
         false},
        {"verbose failure without the build marker",
         "%  SCRIPT - 1 of 1\n%    > USER : u\n%    > ERROR : e\n" + sep + "\ntail",
         true,
         {"%    > USER : u\n%    > ERROR : e"},
         false},
        {"verbose failure without markers", "nothing\n", true, {"TRACE:[\nnothing\n\n];"}, false},
        {"a separator at the start of the taken text is not cut",
         "%    ERROR : in m.keth" + sep + "\nrest",
         false,
         {sep + "\nrest"},
         false},
    };
    for (const Case& c : cases) {
        const PAR::MonolithRelay relay = PAR::relay_monolith(c.output, c.verbose, 250);
        EXPECT_EQ(relay.lines, c.lines) << c.name;
        EXPECT_EQ(relay.built, c.built) << c.name;
    }
    // Seconds in the stream's default formatting.
    EXPECT_EQ(PAR::relay_monolith("%  SCRIPT - 1 of 1 : a.keth\n%    DONE: \n", false, 1234567).lines.back(),
              "%    DONE: 1234.57 seconds (1234567 ms)");
}

}  // namespace
