// Infix operators between meshes and outlines: the UNION mesh mode (copies
// and merges without a boolean), the boolean engine in the other modes, the
// array operands and the unrecognised characters.
#include <gtest/gtest.h>

#include "core/array.h"
#include "interpreter/expressions.h"
#include "interpreter/operators.h"
#include "kernel/kernel_settings.h"
#include "support/mesh_mode.h"
#include "support/script_run.h"

namespace {

using TESTSUPPORT::error_line;
using TESTSUPPORT::ScriptRun;

// Sets the mesh mode for one test and restores the previous one.
using TESTSUPPORT::MeshMode;

// The cast is unchecked, so the entity must be non-null and of type MSH. That is why the tests
// assert on a result before they pass it here.
const MSH& mesh_of(const Entity* e) { return *static_cast<const MSH*>(e->value); }

// Scene shared by the tests below. run is declared first, so its frame and cache exist before the
// constructor body fills a and b. The entity pointers are plain references that this struct does
// not delete, and they must not be used once run is gone.
struct Operands {
    ScriptRun run;
    Entity* a = nullptr;  // a unit cube
    Entity* b = nullptr;  // the same cube moved 10 along x

    Operands() {
        testing::internal::CaptureStdout();
        a = CORE::evaluate_expression(run.frame(), "cube");
        testing::internal::GetCapturedStdout();
        // The shift is applied to a copy, so a stays where it is.
        MSH moved = MSH::copy(mesh_of(a));
        // V is a flat list with D numbers per vertex, so stepping by D from index 0 touches x
        // alone: with D = 3 these are entries 0, 3, 6 and so on. Ten units are far more than the
        // width of a unit cube, which leaves the two meshes disjoint.
        for (std::size_t k = 0; k < moved.V.size(); k += static_cast<std::size_t>(moved.D)) moved.V[k] += 10.0;
        // The entity is given a pointer to the mesh, so the mesh has to live in the run's cache
        // first. A pointer to the local variable would dangle as soon as the constructor returns.
        run.cache().meshes.push_back(std::move(moved));
        b = CORE::make_entity(run.frame(), ET::MSH, &run.cache().meshes.back());
    }

    // Each call stores a new triangle (0,0), (1,0), (1,1), so two calls give separate values with
    // equal points.
    Entity* shape() {
        run.cache().shapes.push_back(SHP::init({0, 0, 1, 0, 1, 1}, 2, 1, 1));
        return CORE::make_entity(run.frame(), ET::SHP, &run.cache().shapes.back());
    }

    Entity* array(const std::vector<Entity*>& items) {
        return CORE::make_entity(run.frame(), ET::ARY, CORE::make_generic_array(run.frame(), items));
    }

    // Captures the output of this one call. printed is overwritten, not appended to, so a test can
    // reuse the same string for several calls.
    Entity* apply(Entity* left, char op, Entity* right, std::string* printed = nullptr) {
        testing::internal::CaptureStdout();
        Entity* r = CORE::apply_binary_operator(run.frame(), left, op, right);
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed != nullptr) *printed = out;
        return r;
    }
};

// The & case tells the modes apart: the cubes are disjoint, so a computed intersection would have
// no faces, yet this mode returns all of a.
TEST(MeshOperators, UnionModeCopiesTheLeftMeshForEveryOperatorButUnion) {
    MeshMode mode(MESH_MODE_UNION);
    Operands o;
    for (char op : {'-', '!', '%', '&', '^'}) {
        Entity* r = o.apply(o.a, op, o.b);
        ASSERT_NE(r, nullptr) << op;
        EXPECT_EQ(r->type, ET::MSH);
        EXPECT_NE(r->value, o.a->value);  // a new value, not the operand
        EXPECT_EQ(mesh_of(r).V, mesh_of(o.a).V) << op;
        EXPECT_EQ(mesh_of(r).I, mesh_of(o.a).I) << op;
    }
}

// The counts are exact sums, so the merge neither welds vertices nor drops faces.
TEST(MeshOperators, UnionModeMergesBothOperandsForPlusAndBar) {
    MeshMode mode(MESH_MODE_UNION);
    Operands o;
    for (char op : {'+', '|'}) {
        Entity* r = o.apply(o.a, op, o.b);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(MSH::vertex_count(mesh_of(r)), MSH::vertex_count(mesh_of(o.a)) + MSH::vertex_count(mesh_of(o.b)));
        EXPECT_EQ(MSH::face_count(mesh_of(r)), MSH::face_count(mesh_of(o.a)) + MSH::face_count(mesh_of(o.b)));
    }
}

// The list names b twice and both entries count: the merged mesh has the faces of a plus two times
// those of b, three cubes in all. Difference ignores the list and copies a.
TEST(MeshOperators, UnionModeWithAnArrayOfMeshes) {
    MeshMode mode(MESH_MODE_UNION);
    Operands o;
    Entity* list = o.array({o.b, o.b});
    Entity* difference = o.apply(o.a, '-', list);
    ASSERT_NE(difference, nullptr);
    EXPECT_EQ(mesh_of(difference).V, mesh_of(o.a).V);
    Entity* merged = o.apply(o.a, '+', list);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(merged)), 3 * MSH::face_count(mesh_of(o.a)));
}

// One outline among the meshes is enough to reject the whole array, even for -, which in this mode
// would otherwise just copy the left mesh.
TEST(MeshOperators, ArrayHoldingAnOutlineIsUnsupported) {
    MeshMode mode(MESH_MODE_UNION);
    Operands o;
    std::string printed;
    EXPECT_EQ(o.apply(o.a, '-', o.array({o.b, o.shape()}), &printed), nullptr);
    // rfind with position 0 can match only at the start, which makes this a prefix check. The rest
    // of the line holds serials and addresses.
    EXPECT_EQ(printed.rfind("%    > ERROR : [ UNSUPPORTED ARITHMETIC OPERATION : E(", 0), 0u) << printed;
}

// Two meshes reach the mesh operator whatever the character is, so the message is the CSG one and
// not the general UNSUPPORTED line. An array operand leads to the same text.
TEST(MeshOperators, UnrecognisedCharacterBetweenMeshes) {
    Operands o;
    std::string printed;
    EXPECT_EQ(o.apply(o.a, '*', o.b, &printed), nullptr);
    EXPECT_EQ(printed, error_line("UNRECOGNISED CSG OPERATION : '*'"));
    EXPECT_EQ(o.apply(o.a, '/', o.array({o.b}), &printed), nullptr);
    EXPECT_EQ(printed, error_line("UNRECOGNISED CSG OPERATION : '/'"));
}

TEST(MeshOperators, BooleanEngineOutsideUnionMode) {
    MeshMode mode(MESH_MODE_OPTIMAL);
    Operands o;
    // Disjoint operands: the difference keeps A's polygons, the intersection is
    // empty, the union holds both.
    Entity* difference = o.apply(o.a, '-', o.b);
    ASSERT_NE(difference, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(difference)), MSH::face_count(mesh_of(o.a)));
    Entity* intersection = o.apply(o.a, '&', o.b);
    // An empty intersection is still an entity with a mesh, not null; only its face count is zero.
    ASSERT_NE(intersection, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(intersection)), 0);
    Entity* both = o.apply(o.a, '+', o.b);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(both)), 2 * MSH::face_count(mesh_of(o.a)));
}

// s and t have equal points, so the unchanged points in the result show that the right outline is
// not subtracted or otherwise applied.
TEST(OutlineOperators, DifferenceLikeOperatorsCopyTheLeftOutline) {
    Operands o;
    Entity* s = o.shape();
    Entity* t = o.shape();
    for (char op : {'-', '!', '%', '&', '^'}) {
        Entity* r = o.apply(s, op, t);
        ASSERT_NE(r, nullptr) << op;
        EXPECT_EQ(r->type, ET::SHP);
        EXPECT_NE(r->value, s->value);
        EXPECT_EQ(static_cast<const SHP*>(r->value)->V, static_cast<const SHP*>(s->value)->V);
    }
    std::string printed;
    EXPECT_EQ(o.apply(s, '*', t, &printed), nullptr);
    EXPECT_EQ(printed, error_line("UNRECOGNISED CAG OPERATION : '*'"));
}

TEST(OutlineOperators, BatchPrintsItsBaselineLineFirst) {
    Operands o;
    Entity* s = o.shape();
    Entity* list = o.array({o.shape(), o.shape()});
    // The lines are compared whole and carry no error frame, so their spelling has to match the
    // printed text exactly.
    const struct {
        char op;
        const char* line;
    } cases[] = {{'-', "TODO : CAG::BATCH_DIFFERENCE OPERATION IS BASELINE IMPLEMENTATION\n"},
                 {'%', "TODO : CAG::BATCH_EXCLUSIVE_DISJUNCT OPERATION IS BASELINE IMPLEMENTATION\n"},
                 {'^', "TODO : CAG::BATCH_INTRESECT OPERATION IS BASELINE IMPLEMENTATION\n"}};
    for (const auto& c : cases) {
        std::string printed;
        Entity* r = o.apply(s, c.op, list, &printed);
        EXPECT_EQ(printed, c.line);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(static_cast<const SHP*>(r->value)->V, static_cast<const SHP*>(s->value)->V);
    }
    std::string printed;
    // A rejected character prints the error line alone, with no baseline line before it.
    EXPECT_EQ(o.apply(s, '/', list, &printed), nullptr);
    EXPECT_EQ(printed, error_line("UNRECOGNISED CAG OPERATION : '/'"));
}

}  // namespace
