// Decomposition of parallel scripts: definitions, invocations, prefix and
// suffix, group prefixes, inline sources and the fatal and non-fatal
// findings, on section buckets as the validator gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interop/decomposition.h"

namespace {

using Entries = std::vector<std::vector<std::string>>;

// Puts each statement list into its own bucket and leaves the remaining buckets empty. The tests
// here pass two lists, so the functions bucket stays empty as well.
ScriptSections sections_of(std::vector<std::string> directives, std::vector<std::string> operations,
                           std::vector<std::string> functions = {}) {
    ScriptSections sections(PARSE::SECTION_COUNT);
    sections[PARSE::SECTION_DIRECTIVES] = std::move(directives);
    sections[PARSE::SECTION_FUNCTIONS] = std::move(functions);
    sections[PARSE::SECTION_OPERATIONS] = std::move(operations);
    return sections;
}

// Builds the expected script of one element. An empty prefix or suffix still leaves its own blank
// line: with no prefix the text runs "// GLOBAL-PREFIX", an empty line, "// LOCAL".
std::string element_script(const std::string& name, const std::string& prefix, const std::string& source,
                           const std::string& suffix) {
    return "// " + name + "\n// GLOBAL-PREFIX\n" + prefix + "\n// LOCAL\n" + source + "\n// GLOBAL-SUFFIX\n" + suffix +
           "\n";
}

// Returns the entries and overwrites `printed` with what the call wrote to stdout. Googletest
// allows one stdout capture at a time, so each capture has to be ended before the next call starts
// one.
Entries decompose(const ScriptSections& sections, bool prefix_entry, std::string& printed) {
    testing::internal::CaptureStdout();
    Entries entries = INTEROP::decompose_parallel_assembly(sections, prefix_entry);
    printed = testing::internal::GetCapturedStdout();
    return entries;
}

// The lone "#PARALLEL" yields no entry and no finding. Several tests below leave it out, and
// decomposition works the same without it.
const std::vector<std::string> kDefinitions = {"#PARALLEL", "#KETH(wheel) { w = CUBE(1.0); RETURN w; }",
                                               "#KETH(axle) { a = CUBE(2.0); RETURN a; }"};

// The prefix entry is switched off, so entry k belongs to the k-th resolved invocation and its
// first string is the name as looked up.
TEST(Decomposition, InvocationsSplitAtTopLevelCommasOnly) {
    struct Case {
        std::string ret;
        std::vector<std::string> names;
    };
    // "&&&" separates like a comma, and empty pieces between or after commas vanish without a
    // finding. Repeated names are kept, so wheel twice gives two entries. A group prefix such as
    // "3|" and the blanks around the name are removed before the lookup, and commas inside [a, b]
    // or <1, 2> add no entries.
    const std::vector<Case> cases = {
        {"RETURN { KETH(wheel) }", {"wheel"}},
        {"RETURN { KETH(wheel), KETH(axle) }", {"wheel", "axle"}},
        {"RETURN { KETH(wheel) &&& KETH(axle) }", {"wheel", "axle"}},
        {"RETURN { KETH(wheel), , KETH(axle), }", {"wheel", "axle"}},
        {"RETURN { KETH(wheel), KETH(wheel) }", {"wheel", "wheel"}},
        {"RETURN { KETH(3|wheel), KETH( 2 | axle ) }", {"wheel", "axle"}},  // group prefixes
        {"RETURN { KETH(wheel)[a, b], KETH(axle)<1, 2> }", {"wheel", "axle"}},
        {"return { KETH(wheel) /* ( */, KETH(axle) }", {"wheel"}},        // "(" in a comment counts: one piece
        {"RETURN { KETH(wheel) \"(\", KETH(axle) }", {"wheel", "axle"}},  // "(" in a literal does not
    };
    for (const Case& c : cases) {
        std::string printed;
        const Entries entries = decompose(sections_of(kDefinitions, {c.ret}), false, printed);
        std::vector<std::string> names;
        for (const auto& entry : entries) names.push_back(entry.at(0));
        EXPECT_EQ(names, c.names) << c.ret << printed;
    }
    // Nine digits are no group prefix: the name is looked up as written.
    std::string printed;
    // An unresolved name is not fatal: its entry is left out and a finding is printed. No other
    // invocation is present and no prefix entry was asked for, so the result is empty.
    EXPECT_TRUE(decompose(sections_of(kDefinitions, {"RETURN { KETH(123456789|wheel) }"}), false, printed).empty());
    EXPECT_EQ(
        printed,
        "%    > ERROR-IN-PARALLEL-ASSEMBLY : UNABLE TO RESOLVE SUB-ELEMENT SOURCE-DEFINITION : [123456789|wheel]\n");
}

TEST(Decomposition, ElementScriptsCarryPrefixSourceAndSuffix) {
    std::string printed;
    // Two invocations and the prefix entry give three entries, the prefix first. wheel takes its
    // source from its definition, while "hub" has none and brings its source inline.
    const Entries entries =
        decompose(sections_of({"#GLOBAL_PREFIX { s = 2.0; }", "#KETH(wheel) { w = CUBE(s); RETURN w; }", "#PARALLEL",
                               "#GLOBAL_SUFFIX { t = 1; }", "#CAMERA(1, 2, 3)"},
                              {"RETURN { KETH(2|wheel), KETH(\"hub\") { h = CUBE(1.0); RETURN h; } }"}),
                  true, printed);
    // "#CAMERA" is passed over in silence, unlike an unknown word such as "#WHATEVER" in the next
    // test.
    EXPECT_EQ(printed, "");
    ASSERT_EQ(entries.size(), 3u);
    // The prefix entry holds a single string, the block's content without braces and outer blanks.
    // Element entries hold two, name and script.
    EXPECT_EQ(entries[0], std::vector<std::string>{"s = 2.0;"});
    EXPECT_EQ(entries[1], (std::vector<std::string>{
                              "wheel", element_script("wheel", "s = 2.0;", "w = CUBE(s); RETURN w;", "t = 1;")}));
    // The name string keeps the quotes of the invocation, but the heading line of the script drops
    // them.
    EXPECT_EQ(entries[2], (std::vector<std::string>{
                              "\"hub\"", element_script("hub", "s = 2.0;", "h = CUBE(1.0); RETURN h;", "t = 1;")}));

    // Without a prefix the prefix entry is still there, empty.
    const Entries bare = decompose(sections_of(kDefinitions, {"RETURN { KETH(axle) }"}), true, printed);
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[0], std::vector<std::string>{""});
    EXPECT_EQ(bare[1][1], element_script("axle", "", "a = CUBE(2.0); RETURN a;", ""));
}

TEST(Decomposition, DefinitionKindsAndRepeatedPrefixes) {
    std::string printed;
    // The first block of a kind wins. "#GLOBAL-SUFFIX" with a hyphen is taken as a prefix here, so
    // b = 2 and c = 3 are both turned away as repeated prefixes. d = 4 then becomes the suffix and
    // e = 5 is the repeat.
    const Entries entries = decompose(
        sections_of({"#GLOBAL_PREFIX { a = 1; }", "#GLOBAL-SUFFIX { b = 2; }", "#PRE { c = 3; }", "#SUFFIX { d = 4; }",
                     "#POST { e = 5; }", "#WHATEVER", "#SUFFIX", "#KETH(Wheel) { w = CUBE(1.0); RETURN w; }"},
                    {"RETURN { KETH(wheel), KETH(Wheel) }"}),
        true, printed);
    // Findings about the definitions come in directive order, before those about invocations.
    // Names are case-sensitive, so "wheel" does not find the definition of "Wheel".
    EXPECT_EQ(printed,
              "%    > GLOBAL-PREFIX-ALREADY-DEFINED!\n"
              "%    > GLOBAL-PREFIX-ALREADY-DEFINED!\n"
              "%    > GLOBAL-SUFFIX-ALREADY-DEFINED!\n"
              "%    > UNKNOWN-PARALLEL-TYPE : { #WHATEVER };\n"
              "%    > UNKNOWN-PARALLEL-TYPE : { #SUFFIX };\n"  // a key no longer than the word
              "%    > ERROR-IN-PARALLEL-ASSEMBLY : UNABLE TO RESOLVE SUB-ELEMENT SOURCE-DEFINITION : [wheel]\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0][0], "a = 1;");
    EXPECT_EQ(entries[1][1], element_script("Wheel", "a = 1;", "w = CUBE(1.0); RETURN w;", "d = 4;"));
}

// A fatal finding drops everything, even the prefix entry that is requested here, and prints
// exactly one line.
TEST(Decomposition, FatalFindingsGiveNoEntries) {
    const std::string head = "%    > ERROR-IN-PARALLEL-ASSEMBLY : ";
    struct Case {
        std::vector<std::string> directives;
        std::vector<std::string> operations;
        std::string message;
    };
    // The single RETURN needs an opening brace before a closing one, so "} KETH(wheel) {" is
    // malformed although it has both. Blanks between the braces count as empty. A list with no
    // invocation at all is "missing", but one bad piece beside a good one, "axle)", is
    // "malformed". A definition without a block is fatal, whereas an undefined name is not.
    const std::vector<Case> cases = {
        {kDefinitions, {}, "MISSING-RETURN!"},
        {kDefinitions, {"a = 1", "RETURN { KETH(wheel) }"}, "GREATER-THAN-ONE TOP-LEVEL OPERATIVE SCRIPT STATEMENT!"},
        {kDefinitions, {"RETURN KETH(wheel)"}, "MALFORMED RETURN!"},
        {kDefinitions, {"RETURN } KETH(wheel) {"}, "MALFORMED RETURN!"},
        {kDefinitions, {"RETURN {  }"}, "EMPTY (ZERO-LENGTH) RETURN!"},
        {kDefinitions, {"RETURN { wheel }"}, "MISSING SUB-ELEMENT INVOCATION IN RETURN!"},
        {kDefinitions, {"RETURN { KETH(wheel), axle) }"}, "MALFORMED SUB-ELEMENT INVOCATIVE-REFERENCE IN RETURN!"},
        {{"#GLOBAL_PREFIX a = 1", "#KETH(wheel) { w = CUBE(1.0); RETURN w; }"},
         {"RETURN { KETH(wheel) }"},
         "MALFORMED GLOBAL-PREFIX!"},
        {{"#KETH(wheel) w = 1"}, {"RETURN { KETH(wheel) }"}, "MALFORMED SUB-ELEMENT SOURCE-DEFINITION : [wheel]"},
    };
    for (const Case& c : cases) {
        std::string printed;
        const Entries entries = decompose(sections_of(c.directives, c.operations), true, printed);
        EXPECT_TRUE(entries.empty()) << c.message;
        EXPECT_EQ(printed, head + c.message + "\n");
    }
}

TEST(Decomposition, LiteralsFallbacksAndOrderOfFindings) {
    struct Case {
        std::vector<std::string> directives;
        std::string ret;
        std::vector<std::string> sources;  // element sources, in order
        std::string printed;
    };
    // In the first case the comma cuts the literal in two, leaving KETH(wheel) "a and KETH(axle)"
    // as pieces. Both still resolve, so two sources come back.
    const std::vector<Case> cases = {
        // A comma inside a literal at depth 0 splits all the same.
        {kDefinitions,
         "RETURN { KETH(wheel) \"a, KETH(axle)\" }",
         {"w = CUBE(1.0); RETURN w;", "a = CUBE(2.0); RETURN a;"},
         ""},
        // An empty definition body falls back to the inline block.
        {{"#KETH(hub) { }"}, "RETURN { KETH(hub) { h = CUBE(1.0); RETURN h; } }", {"h = CUBE(1.0); RETURN h;"}, ""},
        // A "{" as the definition's last character gives empty content: the inline block serves.
        {{"#KETH(hub) {"}, "RETURN { KETH(hub) { RETURN CUBE(3.0); } }", {"RETURN CUBE(3.0);"}, ""},
        // The keyword of the single operation is not checked.
        {kDefinitions, "x = { KETH(axle) }", {"a = CUBE(2.0); RETURN a;"}, ""},
        // An unresolved invocation between two resolved ones is left out.
        {kDefinitions,
         "RETURN { KETH(wheel), KETH(none), KETH(axle) }",
         {"w = CUBE(1.0); RETURN w;", "a = CUBE(2.0); RETURN a;"},
         "%    > ERROR-IN-PARALLEL-ASSEMBLY : UNABLE TO RESOLVE SUB-ELEMENT SOURCE-DEFINITION : [none]\n"},
        // An invocation error wins over a malformed prefix.
        {{"#GLOBAL_PREFIX a = 1", "#KETH(wheel) { RETURN CUBE(1.0); }"},
         "RETURN { KETH(wheel), wheel) }",
         {},
         "%    > ERROR-IN-PARALLEL-ASSEMBLY : MALFORMED SUB-ELEMENT INVOCATIVE-REFERENCE IN RETURN!\n"},
    };
    for (const Case& c : cases) {
        std::string printed;
        const Entries entries = decompose(sections_of(c.directives, {c.ret}), false, printed);
        std::vector<std::string> sources;
        for (const auto& entry : entries) {
            const std::string& script = entry.at(1);
            // The marker "// LOCAL" and its newline are 9 characters, so `from` is the first
            // character of the source.
            const std::size_t from = script.find("// LOCAL\n") + 9;
            // The newline before the suffix marker is part of the search text and so stays out of
            // the compared source.
            sources.push_back(script.substr(from, script.find("\n// GLOBAL-SUFFIX") - from));
        }
        EXPECT_EQ(sources, c.sources) << c.ret;
        EXPECT_EQ(printed, c.printed) << c.ret;
    }
}

}  // namespace
