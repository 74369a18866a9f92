// The precomputed prefix record: its text dump, the prefix compute, and
// restore followed by capture giving back the same record (values, arrays
// with their views, maps, variables, result, identifiers).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "support/script_run.h"
#include "interop/ccpp.h"
#include "interop/prefix_compute.h"
#include "interpreter/evaluation.h"
#include "kernel/kernel_settings.h"

namespace {

using TESTSUPPORT::ScriptRun;

// Everything but the meshes (whose serial numbers differ after a copy into a store).
void expect_same_sections(const CCPP& a, const CCPP& b) {
    // The checks are non-fatal, so one run reports each section that differs instead of stopping
    // at the first.
    EXPECT_EQ(a.ints, b.ints);
    EXPECT_EQ(a.longs, b.longs);
    EXPECT_EQ(a.doubles, b.doubles);
    EXPECT_EQ(a.bools, b.bools);
    EXPECT_EQ(a.chars, b.chars);
    EXPECT_EQ(a.strings, b.strings);
    EXPECT_EQ(a.meshes.size(), b.meshes.size());
    // Both sizes bound the loop because the size check above does not stop the test: with two
    // meshes against one, an unbounded loop would index past the shorter vector.
    for (std::size_t k = 0; k < a.meshes.size() && k < b.meshes.size(); ++k) {
        EXPECT_EQ(a.meshes[k].V, b.meshes[k].V);
        EXPECT_EQ(a.meshes[k].I, b.meshes[k].I);
    }
    EXPECT_EQ(a.array_types, b.array_types);
    EXPECT_EQ(a.array_extents, b.array_extents);
    EXPECT_EQ(a.array_roots, b.array_roots);
    EXPECT_EQ(a.array_offsets, b.array_offsets);
    EXPECT_EQ(a.array_counts, b.array_counts);
    EXPECT_EQ(a.array_items, b.array_items);
    EXPECT_EQ(a.map_keys, b.map_keys);
    EXPECT_EQ(a.map_values, b.map_values);
    EXPECT_EQ(a.entity_types, b.entity_types);
    EXPECT_EQ(a.entity_depths, b.entity_depths);
    EXPECT_EQ(a.entity_values, b.entity_values);
    EXPECT_EQ(a.variable_names, b.variable_names);
    EXPECT_EQ(a.variable_entities, b.variable_entities);
    EXPECT_EQ(a.identifiers, b.identifiers);
    EXPECT_EQ(a.result, b.result);
}

// Pins the dump format: the header line with the section counts, then the sections in a fixed
// order, printed even when they are empty.
TEST(CcppText, DefaultRecordAndValueSections) {
    const CCPP empty;
    EXPECT_EQ(CCPP::to_text(empty),
              "CCPP->[I[0],L[0],D[0],B[0],C[0],S[0],3D[0],2D[0],A[0],M[0],E[0],V[0],T[0],R[-1]];\n"
              "> I[]{};\n> L[]{};\n> D[]{};\n> B[]{};\n> C[]{};\n> S[]{};\n"
              "> 3D[]{;\n};\n> 2D[]{;\n};\n"
              "> AT[]{};\n> AD[]{};\n> AR[]{};\n> AP[]{};\n> A0[]{};\n> AK[]{};\n> AI[]{};\n"
              "> MK[]{};\n> MV[]{};\n> ET[]{};\n> ED[]{};\n> EI[]{};\n> VN[]{};\n> VI[]{};\n> TI[]{};\n"
              "> R[]{-1};\n");

    // This record is incomplete on purpose (two entity types without depths or values). The dump
    // prints the sections independently, so it needs no consistent record.
    CCPP values;
    values.ints = {1, -2};
    values.doubles = {2.5, 1e20};
    values.bools = {true, false, true};
    values.chars = {'x'};
    // Strings are written without quotes or escapes: "a,b" and "" come out as a,b, and the inner
    // comma looks like a separator. The dump is for reading and cannot be parsed back.
    values.strings = {"a,b", ""};
    values.array_types = {4};
    values.array_extents = {{2, 3}};
    // The item 7 does not show in the dump: AI prints how many items the array holds, here 1.
    values.array_items = {{7}};
    values.entity_types = {3, 10};
    values.identifiers = {"", "lid"};
    const std::string text = CCPP::to_text(values);
    // The leading "> " belongs to the search text; without it, "I[]{" would also match inside the
    // AI, EI and VI lines.
    for (const std::string line :
         {"> I[]{1,-2};\n", "> D[]{2.5,1e+20};\n", "> B[]{1,0,1};\n", "> C[]{x};\n", "> S[]{a,b,};\n", "> AT[]{D};\n",
          "> AR[]{2};\n", "> AI[]{1};\n", "> ET[]{I,A};\n", "> TI[]{,lid};\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
}

TEST(CcppText, PostRecordExactly) {
    CCPP post;
    post.active = 1;
    post.empty = 0;
    post.mode = 0;
    // One triangle: nine coordinates for three points, and one index triple.
    post.meshes.push_back(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3));
    // The indices form a chain: result 0 and variable m both name entity 0, whose type 1 (printed
    // 3D) and value 0 lead to meshes[0].
    post.entity_types = {1};
    post.entity_depths = {0};
    post.entity_values = {0};
    post.variable_names = {"m"};
    post.variable_entities = {0};
    post.identifiers = {"", "top"};
    post.result = 0;
    EXPECT_EQ(CCPP::to_text(post),
              "CCPP->[I[0],L[0],D[0],B[0],C[0],S[0],3D[1],2D[0],A[0],M[0],E[1],V[1],T[2],R[0]];\n"
              "> I[]{};\n> L[]{};\n> D[]{};\n> B[]{};\n> C[]{};\n> S[]{};\n"
              "> 3D[]{\n--> " +
                  MSH::summary(post.meshes[0]) +
                  ";\n};\n> 2D[]{;\n};\n"
                  "> AT[]{};\n> AD[]{};\n> AR[]{};\n> AP[]{};\n> A0[]{};\n> AK[]{};\n> AI[]{};\n"
                  "> MK[]{};\n> MV[]{};\n> ET[]{3D};\n> ED[]{0};\n> EI[]{0};\n> VN[]{m};\n> VI[]{0};\n> TI[]{,top};\n"
                  "> R[]{0};\n");
    // The comparison above takes its expected text from this same summary, so it would not notice
    // a line feed inside it. This check does.
    EXPECT_EQ(MSH::summary(post.meshes[0]).find('\n'), std::string::npos);
}

TEST(PrefixCompute, EmptyAndParameterOnlyPrefixes) {
    // compute_ccpp takes the mode from this global and stores it in the record.
    kernel_settings.mesh_mode = MESH_MODE_BASIC;
    CCPP empty = INTEROP::compute_ccpp("");
    EXPECT_EQ(empty.active, 1);
    EXPECT_EQ(empty.empty, 0);
    EXPECT_EQ(empty.mode, MESH_MODE_BASIC);
    EXPECT_EQ(empty.result, -1);
    // A computed record holds the empty identifier from the start, unlike a default-constructed
    // one, whose dump shows T[0].
    EXPECT_EQ(empty.identifiers, std::vector<std::string>{""});
    EXPECT_TRUE(empty.entity_types.empty() && empty.variable_names.empty() && empty.ints.empty());

    const CCPP parameters = INTEROP::compute_ccpp("INT count = 5; DBL size = 2.5;");
    EXPECT_EQ(parameters.ints, std::vector<std::int32_t>{5});
    EXPECT_EQ(parameters.doubles, std::vector<double>{2.5});
    // Parameters become entities of depth -1 and leave variable_names empty. Their values index
    // separate pools, so both are 0: ints[0] is 5 and doubles[0] is 2.5.
    EXPECT_EQ(parameters.entity_types, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(parameters.entity_depths, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(parameters.entity_values, (std::vector<std::int32_t>{0, 0}));
    EXPECT_TRUE(parameters.variable_names.empty());
    // Put back because later tests in this process share the global. The checks above are all
    // EXPECT, so a failed one does not return before this line.
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
}

TEST(PrefixCompute, RestoreThenCaptureGivesTheSameRecord) {
    // One statement per kind of value: scalars, a string with a comma, a generic array, a typed 2
    // x 2 array and a view of its row, a map, and a mesh that is also the result.
    const std::string prefix =
        "n = 3; t = \"a,b\"; f = true; g = [2]; g[0] = n; "
        "r = INT{{1, 2}, {3, 4}}; row = r[1]; m = map{a:1, b:n}; c = CUBE(0, 0, 0, 1, 1, 1); RETURN c;";
    const CCPP record = INTEROP::compute_ccpp(prefix);
    ASSERT_EQ(record.active, 1);
    // Fatal, because the result is used as an index next and -1 would turn into a huge one.
    ASSERT_GE(record.result, 0);
    EXPECT_EQ(record.entity_types[static_cast<std::size_t>(record.result)], 1);  // the returned mesh
    EXPECT_EQ(record.meshes.size(), 1u);
    EXPECT_EQ(record.variable_names, (std::vector<std::string>{"n", "t", "f", "g", "r", "row", "m", "c"}));
    EXPECT_EQ(record.map_keys, (std::vector<std::vector<std::string>>{{"a", "b"}}));
    ASSERT_EQ(record.array_types.size(), 3u);  // g, r and its row view
    EXPECT_EQ(record.array_offsets[0], -1);    // generic
    EXPECT_EQ(record.array_roots[2], 1);       // the view names its root
    EXPECT_EQ(record.array_items[1].size(), 1u);

    // The record goes into the root of a separate run and is captured from there, so what is
    // compared has passed through live objects.
    ScriptRun run(prefix, ScriptRun::ParametersOnly{});
    ASSERT_TRUE(CCPP::restore(&run.root, record));
    CCPP again;
    CCPP::capture(&run.root, again);
    expect_same_sections(record, again);

    // The row view shares the restored root's storage.
    const ARY* root = nullptr;
    const ARY* view = nullptr;
    // g is generic and matches neither condition, which leaves r as the root and row as the view.
    for (const ARY& a : run.store.arrays) {
        if (a.typesafe != 0 && a.view == 0) root = &a;
        if (a.typesafe != 0 && a.view != 0) view = &a;
    }
    ASSERT_NE(root, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->data, root->data);
    // Row 1 of a root with two columns starts at element 1 * 2 = 2.
    EXPECT_EQ(view->offset, 2);
}

TEST(PrefixCompute, EvaluationSkipsThePrefixStatementsAndSeesTheirValues) {
    const CCPP record = INTEROP::compute_ccpp("x = 3;");
    // The script's first statement is the prefix's: it is skipped, so x keeps
    // the recorded 3 and not the 5 written here.
    EvaluationResult result = CORE::evaluate_script("x = 5; RETURN CUBE(0, 0, 0, x, x, x);", record, false);
    // Fatal, since max_element on an empty vector returns end(), which must not be dereferenced.
    ASSERT_FALSE(result.mesh.V.empty());
    // The cube starts at 0 on all axes, so its largest coordinate is x itself.
    EXPECT_EQ(*std::max_element(result.mesh.V.begin(), result.mesh.V.end()), 3.0);
    // The result is released by hand, after the last read of its mesh.
    EvaluationResult::destroy(result);

    // An inactive record is ignored: every statement runs.
    const CCPP inactive;
    EvaluationResult full = CORE::evaluate_script("x = 5; RETURN CUBE(0, 0, 0, x, x, x);", inactive, false);
    EXPECT_EQ(*std::max_element(full.mesh.V.begin(), full.mesh.V.end()), 5.0);
    EvaluationResult::destroy(full);
}

TEST(CcppRestore, DamagedIndicesRestoreAsNullAndViewsWithoutRootAreReported) {
    CCPP record;
    record.active = 1;
    record.empty = 0;
    // Three kinds of damage: an integer and a mesh whose pools are empty, and an array whose index
    // is valid but whose root is not.
    record.entity_types = {3, 1, 10};
    record.entity_depths = {0, 0, 0};
    record.entity_values = {5, 9, 0};  // outside I and 3D; array 0
    record.array_types = {3};
    record.array_dimension_counts = {0};
    record.array_extents = {{}};
    record.array_roots = {0};  // a view naming itself as its root
    record.array_offsets = {0};
    record.array_counts = {2};
    record.array_items = {{}};
    record.variable_names = {"a", "b"};
    // Variable a names an entity that exists but cannot be restored; b names one past the three in
    // the record, as does the result 40.
    record.variable_entities = {0, 17};
    record.result = 40;
    ScriptRun run("", ScriptRun::ParametersOnly{});
    testing::internal::CaptureStdout();
    CCPP::restore(&run.root, record);
    // One line in total: the view without a root is reported, while the indices out of range are
    // dropped silently.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CCPP-INVARIANT-VIOLATION!\n");
    EXPECT_TRUE(run.store.entities.empty());
    // The variables are still created under their names, with null values, so their number has to
    // be checked before they are indexed.
    ASSERT_EQ(run.root.variables.size(), 2u);
    EXPECT_EQ(run.root.variables[0].value, nullptr);
    EXPECT_EQ(run.root.variables[1].value, nullptr);
    EXPECT_EQ(run.root.result, nullptr);
}

}  // namespace
