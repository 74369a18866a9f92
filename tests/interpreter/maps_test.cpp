// Maps: the literal and its trace lines, computed keys, the key-matching rule
// (alternatives, dotted keys, the empty key), member access, indexed access
// with wildcards and the null key, indexed assignment, and maps that contain
// themselves.
#include <gtest/gtest.h>

#include <string>

#include "core/entity.h"
#include "interpreter/maps.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

// One comparison: a stored map key, which may list alternatives separated by '|', against a single
// key being looked up.
struct KeyCase {
    const char* stored;
    const char* key;
    bool matches;
};

class KeyMatchTest : public ::testing::TestWithParam<KeyCase> {};

// The trace goes to standard output, so the capture has to enclose the call. The exact comparison
// expects one trace line per call, whether the keys match or not.
TEST_P(KeyMatchTest, MatchesAndTraces) {
    MapEntry entry;
    entry.key = GetParam().stored;
    testing::internal::CaptureStdout();
    const bool matches = CORE::key_matches(entry, GetParam().key);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(matches, GetParam().matches) << GetParam().stored << " / " << GetParam().key;
    EXPECT_EQ(out, std::string("COMPARING-KEYS:['") + GetParam().stored + "'->'" + GetParam().key + "'];\n");
}

// A key has to equal a whole alternative or the part after its dot: "lid" matches "part.lid", but
// "part" does not, and neither does "posit" for "position". In "xaxa|a" the search must go past
// the letters inside the first alternative to find the second.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMatchTest,
    ::testing::Values(KeyCase{"pos|position", "pos", true}, KeyCase{"pos|position", "position", true},
                      KeyCase{"pos|position", "posit", false}, KeyCase{"part.lid|part.cap", "lid", true},
                      KeyCase{"part.lid|part.cap", "cap", true}, KeyCase{"part.lid|part.cap", "part.cap", true},
                      KeyCase{"part.lid|part.cap", "part", false}, KeyCase{"ab", "a", false},
                      KeyCase{"a.b", ".b", true}, KeyCase{"ab.b", ".b", false}, KeyCase{"b|ab|b", "b", true},
                      KeyCase{"xaxa|a", "a", true},
                      // The empty key: no endless search at one position.
                      KeyCase{"", "", true}, KeyCase{"|a", "", true}, KeyCase{"abc", "", false},
                      KeyCase{"a|", "", false}));

// A script that leaves its result in x, the expected text of x, and a piece of output that has to
// appear.
struct MapCase {
    const char* script;
    const char* x_text;
    const char* printed;
};

class MapScriptTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapScriptTest, ValueAndMessage) {
    const MapCase& c = GetParam();
    ScriptRun run;
    const std::string out = run.run(c.script);
    EXPECT_EQ(run.text("x"), c.x_text) << c.script << "\n" << out;
    // Cases without an expected message check the value alone, so extra output does not fail them.
    if (std::string(c.printed).size() > 0) {
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.script << "\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapScriptTest,
    ::testing::Values(
        MapCase{"x = map{a:1, b:2};", "M{a:1,b:2}", "KEY:['a'] -> VALUE:['1']\nKEY:['b'] -> VALUE:['2']\n"},
        MapCase{"x = map{};", "M{}", ""}, MapCase{"x = map{[1+1]:5};", "M{2:5}", ""},
        MapCase{"x = map{[\"x\"]:5};", "M{\"x\":5}", ""}, MapCase{"x = map{a b:5};", "M{ab:5}", ""},
        MapCase{"x = map{[]:5};", "M{[]:5}", ""}, MapCase{"x = map{a:1, nokey};", "M{a:1,:null}", ""},
        MapCase{"m = map{a:1, a:2}; x = m.a;", "1", ""}, MapCase{"m = map{pos|position:1}; x = m.position;", "1", ""},
        MapCase{"m = map{pos|position:1}; m.pos(5); x = m.pos;", "5", ""},
        MapCase{"m = map{pos|position:1}; x = m.size(5);", "M{pos|position:1}", ""},
        MapCase{"m = map{a:1, *:9}; x = m[\"zz\"];", "9", ""}, MapCase{"m = map{a:1, ?I:9}; x = m[7];", "9", ""},
        MapCase{"m = map{a:1, ?I:9}; x = m[7.5];", "null", ""}, MapCase{"m = map{2:7}; x = m[1+1];", "7", ""},
        MapCase{"m = map{a:1}; x = m[nothing_here];", "null",
                "[ INVALID MAP ACCESSOR KEY : 'm[nothing_here]' : SHOULD RESOLVE TO A NON-NULL PRIMTIVE-VALUE-TYPE "
                "ENTITY -> RETURNING NULL ]"},
        MapCase{"m = map{!:4}; x = m[nothing_here];", "4", ""},
        MapCase{"x = map{a:1}; x[\"k\"] = 2;", "M{a:1,\"k\":2}", ""}, MapCase{"x = map{2:1}; x[2] = 3;", "M{2:3}", ""},
        MapCase{"x = map{a:1}; x[nothing_here] = 3;", "M{a:1,!:3}", ""},
        MapCase{"x = map{a:1}; x[1][2] = 3;", "M{a:1}",
                "*** TODO: INDEXED-ARRAY-ACCESS-(SET)-TO-PRIMITIVE-VALUE-KEYED-ASSOCIATIVE-MAP-ENTRY ***\n"},
        // A map that contains itself prints finitely.
        MapCase{"x = map{k:1}; x[\"k\"] = x;", "M{k:1,\"k\":...}", ""}));

// Finding b takes four comparisons: a and b in the first pass, then a and b again in the second.
// Passes that did not stop at the match would also compare c and give six.
TEST(MapScriptTest, LookupRunsTwoTracedPasses) {
    ScriptRun run("m = map{a:1, b:2, c:3};");
    const std::string before = run.output();
    // Cuts off the output of the map definition, so that only the lookup is counted.
    const std::string out = run.run("x = m.b;").substr(before.size());
    std::size_t traces = 0;
    // Each search resumes one character after the last hit, so every trace is counted once and the
    // loop ends.
    for (std::size_t p = out.find("COMPARING-KEYS"); p != std::string::npos; p = out.find("COMPARING-KEYS", p + 1))
        ++traces;
    EXPECT_EQ(traces, 4u) << out;
    EXPECT_EQ(run.text("x"), "2");
}

}  // namespace
