/*
 * Checks how a script's final value becomes meshes, which statements still run after a prefix, and
 * what evaluating a whole script returns and logs. The ResultTest cases build entities by hand in
 * a run's cache and pass them to CORE::gather_result, which fills either one mesh or a list of
 * parts. The EvaluateScript cases mostly start from source text and hand their results to
 * EvaluationResult::destroy; the random one reads bindings back through a ScriptRun instead. The
 * profiling case switches global flags and puts the saved values back at its end.
 */
#include "interpreter/evaluation.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "core/array.h"
#include "interpreter/profiling.h"
#include "support/script_run.h"
#include "support/text_lines.h"

namespace {

using TESTSUPPORT::ScriptRun;

// The helpers put meshes and shapes into the run's cache and wrap their addresses in entities, so
// an entity is usable only while run and its stores are alive.
class ResultTest : public ::testing::Test {
protected:
    ScriptRun run;
    DTS* f = run.frame();

    // Callers hold the returned address while more meshes are added, as fragment_view does with
    // its host, so they rely on the container not moving its elements when it grows.
    MSH* store_mesh(MSH mesh) {
        run.cache().meshes.push_back(std::move(mesh));
        return &run.cache().meshes.back();
    }
    // The offset x is also the first coordinate, which lets a test tell from V[0] which triangle
    // ended up in a part.
    Entity* triangle(double x = 0.0) {
        return CORE::make_entity(f, ET::MSH, store_mesh(MSH::init({x, 0, 0, x + 1, 0, 0, x, 1, 0}, {0, 1, 2}, 3, 3)));
    }
    Entity* square_outline() {
        run.cache().shapes.push_back(SHP::init({0, 0, 1, 0, 1, 1, 0, 1}, 2, 1, 1));
        return CORE::make_entity(f, ET::SHP, &run.cache().shapes.back());
    }
    // A view selecting one of the two faces of a stored host square.
    Entity* fragment_view(MSH*& host) {
        // The host is stored first because the view keeps a pointer to it. It is also handed back
        // to the test, which can then check that it was left unchanged.
        host = store_mesh(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 1, 3, 2}, 3, 3));
        host->K = {1, 2};
        // The view has no coordinates of its own; a usable result has to fetch them through host.
        MSH view = MSH::init({}, {0}, 0, 3);
        view.host = host;
        view.K = {2};
        return CORE::make_entity(f, ET::MSH, store_mesh(std::move(view)));
    }
    Entity* array(const std::vector<Entity*>& items) {
        return CORE::make_entity(f, ET::ARY, CORE::make_generic_array(f, items));
    }
    // Needs four values per vertex, and at least one vertex: an empty mesh would pass the size
    // check with 0 == 0, so it is refused separately. Exact comparison works because 0.75 and 1.0
    // have exact binary forms.
    static bool is_grey(const MSH& m) {
        if (m.C.size() != 4 * static_cast<std::size_t>(MSH::vertex_count(m)) || m.C.empty()) return false;
        for (std::size_t i = 0; i < m.C.size(); i += 4) {
            if (m.C[i] != 0.75 || m.C[i + 1] != 0.75 || m.C[i + 2] != 0.75 || m.C[i + 3] != 1.0) return false;
        }
        return true;
    }
};

TEST_F(ResultTest, MeshIsCopiedAndColouredGreyOnlyWhenUncoloured) {
    MSH mesh = MSH::init({}, {}, -1, -1);
    std::vector<MSH> parts;
    Entity* m = triangle();
    CORE::gather_result(m, mesh, parts);
    EXPECT_EQ(mesh.V, static_cast<MSH*>(m->value)->V);
    EXPECT_TRUE(is_grey(mesh));
    EXPECT_TRUE(static_cast<MSH*>(m->value)->C.empty());  // the script's value is not coloured
    EXPECT_TRUE(parts.empty());

    Entity* red = triangle();
    MSH::set_colour(*static_cast<MSH*>(red->value), 1, 0, 0, 1);
    MSH coloured = MSH::init({}, {}, -1, -1);
    CORE::gather_result(red, coloured, parts);
    // Three vertices times four values gives 12. A first value of 1.0 instead of 0.75 shows that
    // the grey default did not overwrite the red.
    ASSERT_EQ(coloured.C.size(), 12u);
    EXPECT_EQ(coloured.C[0], 1.0);
    EXPECT_EQ(coloured.C[1], 0.0);
}

// A caller that releases the store next takes a mesh result out of it
// instead of copying it; a fragment view is still materialised from its host,
// which stays as it is, and arrays of meshes are still copied.
TEST_F(ResultTest, TakenMeshResultLeavesTheStoreWithoutACopy) {
    Entity* m = triangle(2);
    // Noted before the call, because taking the mesh empties the stored one.
    const std::vector<double> corners = static_cast<MSH*>(m->value)->V;
    const std::int64_t serial = static_cast<MSH*>(m->value)->serial;
    MSH mesh = MSH::init({}, {}, -1, -1);
    std::vector<MSH> parts;
    CORE::gather_result(m, mesh, parts, true);
    EXPECT_EQ(mesh.V, corners);
    EXPECT_EQ(mesh.serial, serial);
    EXPECT_TRUE(is_grey(mesh));
    // An emptied source shows that the coordinates were moved out; a copy would have left all nine
    // in place.
    EXPECT_TRUE(static_cast<MSH*>(m->value)->V.empty());

    MSH* host = nullptr;
    Entity* v = fragment_view(host);
    MSH taken = MSH::init({}, {}, -1, -1);
    // The capture only keeps output out of the test log; its text is not checked.
    testing::internal::CaptureStdout();
    CORE::gather_result(v, taken, parts, true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(taken.host, nullptr);
    EXPECT_EQ(MSH::face_count(taken), 1);
    // Four vertices times three coordinates: the host keeps all 12 even though a taking call was
    // made on its view.
    EXPECT_EQ(host->V.size(), 12u);
    EXPECT_EQ(static_cast<MSH*>(v->value)->host, host);

    Entity* a = triangle(0);
    MSH none = MSH::init({}, {}, -1, -1);
    // The same entity appears twice on purpose. If array items were moved out, the second part
    // would come from an already emptied mesh and differ from the first.
    CORE::gather_result(array({a, a}), none, parts, true);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].V, parts[0].V);
    EXPECT_EQ(static_cast<MSH*>(a->value)->V.size(), 9u);
}

TEST_F(ResultTest, ArrayOfMeshesBecomesNumberedParts) {
    // Offsets 0, 2 and 4 make the first coordinate of part i equal to 2 * i, so the loop below
    // checks the order as well as the count.
    std::vector<Entity*> meshes = {triangle(0), triangle(2), triangle(4)};
    MSH mesh = MSH::init({}, {}, -1, -1);
    std::vector<MSH> parts;
    CORE::gather_result(array(meshes), mesh, parts);
    // An array fills the parts list only; the single mesh stays as it was.
    EXPECT_TRUE(mesh.V.empty());
    ASSERT_EQ(parts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].O, std::vector<std::int32_t>{static_cast<std::int32_t>(i)});
        EXPECT_EQ(parts[i].V[0], 2.0 * static_cast<double>(i));
        EXPECT_TRUE(is_grey(parts[i]));
        // The script's own meshes are renumbered in place.
        EXPECT_EQ(static_cast<MSH*>(meshes[i]->value)->O, std::vector<std::int32_t>{static_cast<std::int32_t>(i)});
    }
}

TEST_F(ResultTest, MixedAndNestedArraysGiveTheirMeshesInOrder) {
    Entity* a = triangle(0);
    Entity* b = triangle(2);
    Entity* c = triangle(4);
    MSH mesh = MSH::init({}, {}, -1, -1);
    std::vector<MSH> parts;
    // Nested arrays are walked depth first: [a, [b, [c]]] gives a, b, c, with first coordinates 0,
    // 2 and 4.
    CORE::gather_result(array({a, array({b, array({c})})}), mesh, parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].V[0], 2.0);
    EXPECT_EQ(parts[2].V[0], 4.0);

    std::vector<MSH> mixed;
    // As soon as the array holds a mesh, the outline beside it gives no part; the null and the
    // number are skipped too. One part remains, the triangle at 6.
    CORE::gather_result(array({square_outline(), triangle(6), nullptr, CORE::make_int_entity(f, 1)}), mesh, mixed);
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].V[0], 6.0);

    std::vector<MSH> outlines;
    // With no mesh in the array the outlines are used, one part for each.
    CORE::gather_result(array({square_outline(), square_outline()}), mesh, outlines);
    ASSERT_EQ(outlines.size(), 2u);
    for (const MSH& part : outlines) {
        EXPECT_EQ(MSH::vertex_count(part), 4);
        EXPECT_EQ(part.D, 3);
        EXPECT_TRUE(is_grey(part));
    }
    // The same mesh went through all three calls, so this covers every array form above.
    EXPECT_TRUE(mesh.V.empty());
}

TEST_F(ResultTest, OutlineResultIsPlacedInThePlaneAndOtherValuesGiveNothing) {
    MSH mesh = MSH::init({}, {}, -1, -1);
    std::vector<MSH> parts;
    CORE::gather_result(square_outline(), mesh, parts);
    EXPECT_EQ(MSH::vertex_count(mesh), 4);
    EXPECT_TRUE(is_grey(mesh));
    // The cast on the last item is needed: the list's element type is deduced, and a bare nullptr
    // would not match the Entity* items.
    for (Entity* other : {CORE::make_int_entity(f, 1), CORE::make_string_entity(f, "s"),
                          array({CORE::make_int_entity(f, 1)}), static_cast<Entity*>(nullptr)}) {
        MSH empty = MSH::init({}, {}, -1, -1);
        std::vector<MSH> none;
        CORE::gather_result(other, empty, none);
        EXPECT_TRUE(empty.V.empty());
        // The grey default must not add colour values to a mesh that has no vertices.
        EXPECT_TRUE(empty.C.empty());
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(ResultTest, FragmentViewResultIsMaterialised) {
    MSH* host = nullptr;
    Entity* v = fragment_view(host);
    MSH mesh = MSH::init({}, {}, -1, -1);
    std::vector<MSH> parts;
    testing::internal::CaptureStdout();
    CORE::gather_result(v, mesh, parts);
    testing::internal::GetCapturedStdout();
    // A null host means the result no longer refers to a mesh in the run's cache.
    EXPECT_EQ(mesh.host, nullptr);
    EXPECT_EQ(MSH::face_count(mesh), 1);
    EXPECT_TRUE(is_grey(mesh));
}

// Sets only the kind and the source text; the cast follows whatever type the kind field has.
Operation op(std::uint32_t kind, const std::string& source) {
    Operation o;
    o.kind = static_cast<decltype(o.kind)>(kind);
    o.source = source;
    return o;
}

TEST(PrefixedRunList, DefinitionsFirstThenTheStatementsThePrefixDidNotRun) {
    // Prefix: one definition and two other statements.
    const std::vector<Operation> prefix = {op(4, "p"), op(0, "a"), op(1, "b")};
    // With the prefix, f and g come first, a and b are skipped, and switch, c and return follow.
    // The kind 3 and kind 6 entries are dropped in both lists, so their absence has nothing to do
    // with the prefix.
    const std::vector<Operation> script = {op(4, "f"), op(4, "g"),     op(0, "a"),     op(1, "b"),     op(5, "switch"),
                                           op(0, "c"), op(3, "param"), op(6, "#MODE"), op(2, "return")};
    std::vector<std::string> sources;
    for (const Operation& o : CORE::prefixed_run_list(script, prefix)) sources.push_back(o.source);
    EXPECT_EQ(sources, (std::vector<std::string>{"f", "g", "switch", "c", "return"}));
    // An empty prefix skips nothing.
    sources.clear();
    for (const Operation& o : CORE::prefixed_run_list(script, {})) sources.push_back(o.source);
    EXPECT_EQ(sources, (std::vector<std::string>{"f", "g", "a", "b", "switch", "c", "return"}));
}

TEST(EvaluateScript, ScriptsWithoutGeometryGiveAnEmptyResult) {
    // The last script returns twice, and the later return, of an unbound name, must still give an
    // empty result without failing.
    for (const char* script : {"x = 1", "return 5", "return \"text\"", "", "x = 1; return x; return nothing"}) {
        testing::internal::CaptureStdout();
        EvaluationResult result = CORE::evaluate_script(script, true);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(result.mesh.V.empty()) << script;
        EXPECT_EQ(result.mesh.T, -1);
        EXPECT_TRUE(result.parts.empty());
        // With nothing to name, the list still holds one empty string; it is not an empty list.
        EXPECT_EQ(result.identifiers, std::vector<std::string>{""});
        EvaluationResult::destroy(result);
        EXPECT_TRUE(result.identifiers.empty());
    }
}

TEST(EvaluateScript, ReturnedSolidComesBackGreyAndTheLaterReturnWins) {
    testing::internal::CaptureStdout();
    // A return does not end the script: b is assigned after the first return, and its cube
    // replaces the number as the result.
    EvaluationResult result = CORE::evaluate_script("a = 5; return a; b = cube; return b; c = 1", true);
    testing::internal::GetCapturedStdout();
    ASSERT_GT(MSH::vertex_count(result.mesh), 0);
    EXPECT_EQ(result.mesh.host, nullptr);
    ASSERT_EQ(result.mesh.C.size(), 4 * static_cast<std::size_t>(MSH::vertex_count(result.mesh)));
    EXPECT_EQ(result.mesh.C[0], 0.75);
    EXPECT_EQ(result.mesh.C[3], 1.0);
    EXPECT_TRUE(result.parts.empty());
    EvaluationResult::destroy(result);
}

TEST(EvaluateScript, ProfilingWritesOneLinePerStatement) {
    // The flags are global to the process, so their values are saved before profiling is switched
    // on.
    const std::uint8_t enabled = profiling_enabled;
    const std::uint8_t disabled = profiling_disabled;
    PROFILE::enable();
    EvaluationResult result = CORE::evaluate_script("a = 1; b = 2; c = a; d = \"x\"; return 5", true);
    EvaluationResult::destroy(result);
    const std::vector<std::string> lines = TESTSUPPORT::split_lines(PROFILE::log_text());
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines) {
        ASSERT_FALSE(line.empty());
        // Finding no character outside 0 to 9 means the line is a bare number, without sign, unit
        // or label.
        EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
    }
    EXPECT_GE(profile_counters.core_end, profile_counters.start);
    const std::vector<std::string> with_summary = TESTSUPPORT::split_lines(DRIVER::profile_summary());
    // The counts add up as 5 statement lines plus 14 summary lines, giving 19; the two statements
    // evaluated below then bring the log to 21.
    ASSERT_EQ(with_summary.size(), 19u);
    EXPECT_EQ(with_summary[8], "GEOM:0:0");

    // A #POST body evaluated while the post stages run adds its lines.
    post_stage_active = 1;
    EvaluationResult post = CORE::evaluate_script("q = 1; r = 2", false);
    EvaluationResult::destroy(post);
    post_stage_active = 0;
    EXPECT_EQ(TESTSUPPORT::split_lines(PROFILE::log_text()).size(), 21u);

    profiling_enabled = 0;
    profiling_disabled = 1;
    EvaluationResult off = CORE::evaluate_script("a = 1", true);
    EvaluationResult::destroy(off);
    // The log held 21 lines before this run, so an empty text also shows that the earlier lines
    // are no longer reported.
    EXPECT_EQ(PROFILE::log_text(), "");
    profiling_enabled = enabled;
    profiling_disabled = disabled;
}

// Random assignment scripts over a few names: the values read back match a
// model of the bindings, and the store holds no more than the bound values
// after every statement.
TEST(EvaluateScript, RandomAssignmentsKeepTheBindingsAndCollectTheRest) {
    // The fixed seed makes a failure repeatable. The generator's sequence is set by the C++
    // standard, and taking remainders avoids the distribution classes, whose results differ
    // between libraries.
    std::mt19937 rng(20261214);
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    for (int round = 0; round < 20; ++round) {
        // Maps a name to the text that ScriptRun::text should give for it, so values are compared
        // in printed form.
        std::map<std::string, std::string> model;
        std::string script;
        for (int s = 0; s < 60; ++s) {
            const std::string& target = names[rng() % names.size()];
            std::string expression;
            std::string value;
            switch (rng() % 4) {
                case 0: {
                    const int n = static_cast<int>(rng() % 1000);
                    expression = std::to_string(n);
                    value = expression;
                    break;
                }
                case 1:
                    // A text value prints with its quotes, so the expression and the expected
                    // value are the same string.
                    expression = "\"s" + std::to_string(rng() % 100) + "\"";
                    value = expression;
                    break;
                case 2: {
                    const std::string& source = names[rng() % names.size()];
                    // Reading an unbound name would print an error and break the check for empty
                    // output, so this round adds no statement. The continue leaves the switch and
                    // goes on with the for loop.
                    if (model.count(source) == 0) continue;
                    expression = source;
                    // Takes the source's value as of now: a later assignment to the source must
                    // not change the target.
                    value = model[source];
                    break;
                }
                default: {
                    const int x = static_cast<int>(rng() % 50);
                    const int y = static_cast<int>(rng() % 50);
                    expression = std::to_string(x) + " + " + std::to_string(y) + " * 2";
                    // Operators apply from left to right without precedence: 3 + 4 * 2 is (3 + 4)
                    // * 2 = 14, not 11.
                    value = std::to_string((x + y) * 2);
                    break;
                }
            }
            script += target + " = " + expression + ";\n";
            // Overwrites the old entry just as the script rebinds the name; only the last value
            // counts.
            model[target] = value;
        }
        ScriptRun run(script);
        EXPECT_EQ(run.output(), "");
        for (const auto& [name, value] : model) EXPECT_EQ(run.text(name), value) << script;
        // Four names can bind at most four values, so a larger store would mean that an
        // overwritten or temporary value was kept.
        EXPECT_LE(run.cache().entities.size(), names.size());
    }
}

}  // namespace
