// Indexed access and assignment run as script statements: elements, views
// sharing a block, the character fallback, group assignment, texts, and
// values that contain themselves.
#include <gtest/gtest.h>

#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/msh.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::ScriptRun;

// Each row runs in a fresh ScriptRun, so its script binds everything it uses and rows cannot
// affect each other. A refused access or assignment must still let the script finish, because x is
// read after the run.
struct IndexCase {
    const char* script;   // binds x (or changes a variable named x)
    const char* x_text;   // text of x afterwards
    const char* printed;  // text the run must print (empty: nothing checked)
};

class IndexingTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexingTest, ValueAndMessage) {
    const IndexCase& c = GetParam();
    ScriptRun run;
    const std::string out = run.run(c.script);
    EXPECT_EQ(run.text("x"), c.x_text) << c.script << "\n" << out;
    if (std::string(c.printed).size() > 0) {
        // The printed text is searched for as a substring, so a row may give just the stable part
        // of a longer message.
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.script << "\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Access, IndexingTest,
    ::testing::Values(
        IndexCase{"s = \"abc\"; x = s[0];", "'a'", ""},
        IndexCase{"s = \"abc\"; x = s[3];", "null", "[ STRING ACCESS OUT OF BOUNDS : 's[3]' -> RETURNING NULL ]"},
        IndexCase{
            "s = \"abc\"; x = s[-1];", "null",
            "[ INVALID STRING ACCESSOR INDEX : 's[-1]' : SHOULD RESOLVE TO A POSITIVE INTEGER -> RETURNING NULL ]"},
        IndexCase{"s = \"\"; x = s[0];", "null",
                  "[ INVALID ATTEMPT TO ACCESS EMPTY (ZERO-LENGTH) STRING : 's[0]' : -> RETURNING NULL ]"},
        IndexCase{"s = \"abc\"; x = s[0][1];", "null",
                  "INVALID STRING-INDEXER-ACCESS : EXPECTED SINGLE INDEX TOKEN : 's[0][1]'"},
        IndexCase{"a = [3]; x = a[1];", "null", "%    > WARNING : [ ARRAY ACCESS RESULT IS NULL : 'a[1]' ]\n"},
        IndexCase{"a = [3]; x = a[3];", "null", "[ ARRAY ACCESS OUT OF BOUNDS : 'a[3]' -> RETURNING NULL ]"},
        IndexCase{"a = [3]; x = a[-1];", "null",
                  "[ INVALID ARRAY ACCESSOR INDEX : 'a[-1]' : SHOULD RESOLVE TO POSITIVE INTEGERS -> RETURNING NULL ]"},
        IndexCase{"a = {1, {2, 3}}; x = a[1][0];", "2", ""},
        IndexCase{"a = {1, {2, 3}}; x = a[0][0];", "null", "ARRAY ACCESS OUT OF BOUNDS : 'a[0][0]'"},
        IndexCase{"n = {\"ab\", \"cd\"}; x = n[1][0];", "'c'", ""},
        IndexCase{"n = {\"ab\", \"cd\"}; x = n[1][2];", "null", "ARRAY ACCESS OUT OF BOUNDS : 'n[1][2]'"},
        IndexCase{"t = S{\"ab\", \"cd\"}; x = t[1][1];", "'d'", ""},
        IndexCase{"t = S[2][2]; t[1][0] = \"xy\"; x = t[1][0][1];", "'y'", ""},
        IndexCase{"n = {S{\"ab\", \"cd\"}}; x = n[0][1][1];", "'d'", ""},
        IndexCase{"n = {INT{1, 2}}; x = n[0][1][0];", "null", "ARRAY ACCESS OUT OF BOUNDS : 'n[0][1][0]'"},
        IndexCase{"m = INT[2][3]; x = m[1][2];", "0", ""}, IndexCase{"m = INT[2][3]; x = m[1];", "I{0,0,0}", ""},
        IndexCase{"m = INT[2][3]; v = m[1]; v[0] = 5; x = m[1][0];", "5", ""},
        IndexCase{"c = L[2][3][4]; c[1][2][3] = 7L; v = c[1]; x = v[2][3];", "7L", ""},
        IndexCase{"c = INT[2][2][2][2]; c[1][0][1][1] = 7; x = c[1][0];", "I{I{0,0},I{0,7}}", ""},
        IndexCase{"k = 1; a = {10, 20}; x = a[k];", "20", ""}));

INSTANTIATE_TEST_SUITE_P(
    Assignment, IndexingTest,
    ::testing::Values(
        IndexCase{"x = \"abc\"; x[1] = 'x';", "\"axc\"", ""},
        IndexCase{"x = \"abc\"; x[3] = 'x';", "\"abc\"",
                  "[ STRING ACCESS OUT OF BOUNDS : 'x[3]' -> ASSIGNMENT OPERATION DISCARDED ]"},
        IndexCase{"x = \"abc\"; x[0] = \"q\";", "\"abc\"",
                  "[ INVALID RHS ENTITY TYPE FOR STRING CHARACTER ASSIGNMENT ACCESS : 'x[0] = STR' -> ASSIGNMENT "
                  "OPERATION DISCARDED ]"},
        IndexCase{"x = [3]; x[1] = 5;", "{null,5,null}", ""},
        IndexCase{"x = [3]; x[3] = 5;", "{null,null,null}",
                  "[ ARRAY ACCESS OUT OF BOUNDS : 'x[3]' -> ASSIGNMENT OPERATION DISCARDED ]"},
        IndexCase{"x = [3]; x[-1] = 5;", "{null,null,null}", "INVALID ARRAY ACCESSOR INDEX : 'x[-1]'"},
        IndexCase{"x = INT[3]; x[0] = 2.5;", "I{0,0,0}",
                  "[ INCOMPATIBLE RHS-EXPRESSION-TYPE FOR TYPESAFE ARRAY-ASSIGNMENT : 'x[0]' : EXPECTED "
                  "PRIMITVE-TYPE OR ARRAY-TYPE -> ASSIGNMENT OPERATION DISARDED ]"},
        IndexCase{"x = D[3]; x[0] = 2; x[1] = 5L;", "D{2,5,0}", ""},
        IndexCase{"x = INT[2][3]; x[1][2] = 7;", "I{I{0,0,0},I{0,0,7}}", ""},
        IndexCase{"x = INT[2][3]; x[1] = {1, 2, 3};", "I{I{0,0,0},I{1,2,3}}", ""},
        IndexCase{"x = INT[2][2][2][2]; x[1][0] = {{1, 2}, {3, 4}};",
                  "I{I{I{I{0,0},I{0,0}},I{I{0,0},I{0,0}}},I{I{I{1,2},I{3,4}},I{I{0,0},I{0,0}}}}", ""},
        IndexCase{"x = INT[2][3]; x[1] = {1, 2};", "I{I{0,0,0},I{0,0,0}}",
                  "} : RHS-RANKS MUST MATCH LHS-RANKS : ASSIGNMENT OPERATION DISCARDED ]"},
        IndexCase{"x = INT[2][3]; x[1] = 7;", "I{I{0,0,0},I{0,0,0}}",
                  "[ UNSUPPORTED TYPESAFE-ARRAY GROUP-ACCESS CASE : ASSIGNMENT OPERATION DISCARDED ]"},
        IndexCase{"x = INT[2][3]; x[0][0] = {1};", "I{I{0,0,0},I{0,0,0}}",
                  "UNSUPPORTED TYPESAFE-ARRAY GROUP-ACCESS CASE"},
        IndexCase{"x = {INT[2][3], 1}; x[0][1] = {4, 5, 6};", "{I{I{0,0,0},I{4,5,6}},1}", ""},
        IndexCase{"x = {INT[2][3], 1}; x[0][1][2] = 9;", "{I{I{0,0,0},I{0,0,9}},1}", ""},
        IndexCase{"x = {INT[2][2][2], 1}; x[0][1][0] = {5, 6};", "{I{I{I{0,0},I{0,0}},I{I{5,6},I{0,0}}},1}", ""},
        IndexCase{"x = {INT[2][3], 1}; x[0][1] = 9;", "{I{I{0,0,0},I{0,0,0}},1}",
                  " : INCOMPATABILITY : ASSIGNMENT OPERATION DISCARDED ]"},
        IndexCase{"x = {INT[2][3], 1}; x[0][1][2] = 2.5;", "{I{I{0,0,0},I{0,0,0}},1}",
                  "INCOMPATIBLE LHS-TYPE FOR RHS-TYPE IN ARRAY-ASSIGN : 'x[0][1][2]' <- "},
        IndexCase{"y = {1, 2}; x = [1]; x[0] = y; y[1] = 3;", "{{1,3}}", ""},
        // Values that contain themselves: every walk ends and the text is finite.
        IndexCase{"x = [1]; x[0] = x;", "{...}", ""}, IndexCase{"a = [1]; a[0] = a; x = INT{a, a};", "null", ""},
        IndexCase{"a = [2]; a[0] = a; a[1] = a; x = a[1][0][1][0];", "{...,...}", ""}));

TEST(IndexingTest, ViewSharesTheBlockBothWays) {
    ScriptRun run("m = INT[2][3]; v = m[1]; v[0] = 5; m[1][1] = 6; x = v[1];");
    EXPECT_EQ(run.text("x"), "6");
    const ARY* v = array_value(run.variable("v"));
    ASSERT_NE(v, nullptr);
    // Row 1 of a 2 by 3 block starts at 1*3 = 3 and spans 3 elements.
    EXPECT_EQ(v->offset, 3);
    EXPECT_EQ(v->count, 3);
    EXPECT_EQ(v->view, 1);
    EXPECT_EQ(run.text("m"), "I{I{0,0,0},I{5,6,0}}");
}

TEST(IndexingTest, TypesafeReadIsACopyGenericReadIsTheEntity) {
    ScriptRun run("t = INT{1, 2}; g = {1, 2}; a = t[0]; b = g[0];");
    const ARY* g = array_value(run.variable("g"));
    ASSERT_NE(g, nullptr);
    // Compares pointers: b must be the very entity stored in g, not an equal one.
    EXPECT_EQ(run.variable("b"), (*ARY::elements(*g))[0]);
    EXPECT_NE(run.variable("a"), nullptr);
}

}  // namespace

namespace {

// A mesh of three triangles tagged lid, lid, cap, bound to m.
void bind_tagged_mesh(TESTSUPPORT::ScriptRun& run, std::vector<std::int32_t> tags) {
    // A face tag is an index into this table: lid is 1, cap is 2, and 3 is a name these tests put
    // on no face.
    run.cache().identifiers = {"", "lid", "cap", "unused"};
    MSH mesh = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 1, 0, 1, 2}, 3, 3);
    mesh.K = std::move(tags);
    run.cache().meshes.push_back(std::move(mesh));
    // The entity points at the record in the cache, so the mesh has to be moved there before its
    // address is taken.
    DTS::add_variable(run.frame(), "m", CORE::make_entity(run.frame(), ET::MSH, &run.cache().meshes.back()));
}

TEST(MeshSubsetTest, IdentifierSelectsFragmentWholeMeshOrEmpty) {
    TESTSUPPORT::ScriptRun run;
    bind_tagged_mesh(run, {1, 1, 2});
    const std::string out = run.run("a = m[\"lid\"]; b = m[\"nope\"]; c = m[\"unused\"];");
    const MSH* a = static_cast<const MSH*>(run.variable("a")->value);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->host, static_cast<const MSH*>(run.variable("m")->value));
    // Two faces match, yet the fragment carries one tag entry, not one for each face.
    EXPECT_EQ(a->K, (std::vector<std::int32_t>{1}));
    EXPECT_NE(out.find("index-token:[\"lid\"];\nindex-id:[1];\nsubset-access:1:[2/3]\n"), std::string::npos) << out;
    const MSH* b = static_cast<const MSH*>(run.variable("b")->value);
    EXPECT_TRUE(b->V.empty());
    // An empty result has no host, unlike the fragment above, which refers back to its source
    // mesh.
    EXPECT_EQ(b->host, nullptr);
    EXPECT_NE(out.find("index-id:[-1];\n"), std::string::npos);
    EXPECT_NE(out.find("EMPTY-SUBSET-[3];\n"), std::string::npos);
}

TEST(MeshSubsetTest, IdentifierOnEveryFaceGivesTheMeshItself) {
    TESTSUPPORT::ScriptRun run;
    bind_tagged_mesh(run, {2, 2, 2});
    run.run("a = m[\"cap\"];");
    // When the tag covers every face no fragment is made: both variables hold the same entity.
    EXPECT_EQ(run.variable("a"), run.variable("m"));
}

}  // namespace
