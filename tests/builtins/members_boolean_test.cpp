// The boolean members on mesh and array targets and the batch booleans: the
// UNION mesh mode (merges and copies, operand numbers, serials), the argument
// forms, the planes flag, and the solids in BASIC mode checked by volume
// identities and closedness.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builtins/members/batch_booleans.h"
#include "csg/csg_fixtures.h"
#include "interpreter/operators.h"
#include "members_support.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::mesh_of;
using members_test::MeshMode;

// An axis-aligned box kept as two opposite corners, so that common_volume can work out the
// expected volumes from the same numbers that make the mesh. lo must lie below hi on all three
// axes.
struct Box {
    double lo[3];
    double hi[3];
    MSH mesh() const { return CSGTEST::box(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]); }
};

// Volume of the common part of the boxes (0 when they do not meet).
double common_volume(std::initializer_list<Box> boxes) {
    double v = 1.0;
    for (int k = 0; k < 3; ++k) {
        double lo = -1e300, hi = 1e300;
        for (const Box& b : boxes) {
            lo = std::max(lo, b.lo[k]);
            hi = std::min(hi, b.hi[k]);
        }
        // The common part of boxes is itself a box from the largest lo to the smallest hi. A and B
        // overlap by 0.9, 1.4 and 1.8, giving 2.268. Without the clamp, two negative extents would
        // multiply to a positive volume for boxes that do not meet.
        v *= std::max(0.0, hi - lo);
    }
    return v;
}

// Three overlapping boxes without coplanar faces.
const Box kA = {{0, 0, 0}, {2, 2, 2}};
const Box kB = {{1.1, 0.3, 0.2}, {3.1, 1.7, 2.4}};
const Box kD = {{0.5, 1.2, 1.3}, {1.6, 3.3, 2.9}};

// The bench must stay the first member: members are initialised in declaration order, and the
// three mesh entities are created through it. The volumes are the terms for inclusion and
// exclusion: 8, 6.16 and 3.696 alone, 2.268, 0.616 and 0.275 in pairs, 0.175 for all three.
struct Solids {
    Bench b;
    Entity* a = b.mesh(kA.mesh());
    Entity* bb = b.mesh(kB.mesh());
    Entity* d = b.mesh(kD.mesh());

    double va = common_volume({kA}), vb = common_volume({kB}), vd = common_volume({kD});
    double vab = common_volume({kA, kB}), vad = common_volume({kA, kD}), vbd = common_volume({kB, kD});
    double vabd = common_volume({kA, kB, kD});

    // Evaluates an infix expression in the bench's frame, so operators can be compared with the
    // member calls. What the operator prints is captured and dropped.
    Entity* infix(Entity* left, char op, Entity* right) {
        testing::internal::CaptureStdout();
        Entity* r = CORE::apply_binary_operator(b.run.frame(), left, op, right);
        testing::internal::GetCapturedStdout();
        return r;
    }
};

// The result is a closed, outward mesh of the given volume.
void expect_solid(const Entity* e, double volume, const std::string& what) {
    // A failed ASSERT returns from this helper only, which keeps the lines below from reading a
    // null or non-mesh entity while the calling test carries on. The closedness check returns a
    // description of the problem, so the empty string means success.
    ASSERT_NE(e, nullptr) << what;
    ASSERT_EQ(e->type, ET::MSH) << what;
    EXPECT_EQ(CSGTEST::closed_and_oriented(mesh_of(e)), "") << what;
    EXPECT_NEAR(CSGTEST::volume(mesh_of(e)), volume, 1e-9) << what;
}

TEST(BooleanMembersUnionMode, OperandMembersMergeOrKeepTheTarget) {
    MeshMode mode(MESH_MODE_UNION);
    Solids s;
    Entity* u = s.b.call(s.a, "UNION", {s.bb});
    ASSERT_NE(u, nullptr);
    // O holds one operand number per polygon: six faces of A marked 0, then six of B marked 1. The
    // 16 vertices are simply 8 + 8, so this mode joins the meshes without cutting them where they
    // overlap.
    EXPECT_EQ(mesh_of(u).O, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(MSH::vertex_count(mesh_of(u)), 16);

    for (const char* word : {"DIFFERENCE", "INTERSECT", "XOR"}) {
        Entity* r = s.b.call(s.a, word, {s.bb});
        ASSERT_NE(r, nullptr) << word;
        // The result is a new entity, yet its mesh carries A's serial and vertices. The chain
        // further down differs: it gives A's geometry under a new serial.
        EXPECT_NE(r, s.a);
        EXPECT_EQ(mesh_of(r).serial, mesh_of(s.a).serial) << word;
        EXPECT_EQ(mesh_of(r).V, mesh_of(s.a).V) << word;
    }

    Entity* three = s.b.call(s.a, "PLUS", {s.bb, s.d});
    ASSERT_NE(three, nullptr);
    std::vector<std::int32_t> operands(6, 0);
    operands.insert(operands.end(), 6, 1);
    operands.insert(operands.end(), 6, 2);
    EXPECT_EQ(mesh_of(three).O, operands);
    EXPECT_TRUE(mesh_of(three).N.empty());

    // The chain calls the engine itself: in this mode it keeps A.
    Entity* chain = s.b.call(s.a, "CSG", {s.b.text("++"), s.b.array({s.bb, s.d})});
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(mesh_of(chain).V, mesh_of(s.a).V);
    EXPECT_EQ(mesh_of(chain).I, mesh_of(s.a).I);
    EXPECT_NE(mesh_of(chain).serial, mesh_of(s.a).serial);
    EXPECT_TRUE(mesh_of(chain).O.empty());
}

TEST(BooleanMembers, ArgumentForms) {
    Solids s;
    const MSH before = MSH::copy(mesh_of(s.a));
    // Without arguments there is nothing to combine, so the target entity itself comes back; this
    // is a pointer comparison, not one of contents.
    EXPECT_EQ(s.b.call(s.a, "UNION"), s.a);
    EXPECT_EQ(s.b.call(s.a, "CSG"), s.a);

    // A refused call returns null and prints two lines: the argument error, then the failure line.
    // The error names the operation by its main word but echoes the call as written, so MINUS is
    // reported under DIFFERENCE and still ends in MINUS(null,{1}).
    const struct {
        const char* word;
        std::vector<Entity*> arguments;
        std::string lines;
    } refused[] = {
        {"UNION",
         {s.b.integer(7)},
         error_line("INVALID-ARGUMENTS TO + : UNION FUNCTION INVOCATION -> EXPECTED: (1+ MSH) -> SUPPLIED: (I) -> "
                    "UNION(7)") +
             failure_line("+ : UNION")},
        {"MINUS",
         {nullptr, s.b.array({s.b.integer(1)})},
         error_line("INVALID-ARGUMENTS TO - : DIFFERENCE FUNCTION INVOCATION -> EXPECTED: (1+ MSH) -> SUPPLIED: "
                    "(null,A) -> MINUS(null,{1})") +
             failure_line("- : DIFFERENCE")},
        {"COMPLEMENT",
         {s.b.integer(1)},
         error_line("INVALID-ARGUMENTS TO ! : COMPLEMENT FUNCTION INVOCATION -> EXPECTED: (NONE) -> SUPPLIED: (I) -> "
                    "COMPLEMENT(1)") +
             failure_line("! : COMPLEMENT")},
        {"CSG",
         {s.b.text("+"), s.b.array({s.bb})},
         error_line("INVALID-ARGUMENTS TO CSG : BOOLEAN FUNCTION INVOCATION -> EXPECTED: (1+ CHR + 1+ MSH) OR (1 STR + "
                    "1+ MSH) -> SUPPLIED: (S,A) -> CSG(\"+\",{" +
                    CORE::entity_to_text(*s.bb) + "})") +
             failure_line("CSG : BOOLEAN")},
    };
    for (const auto& c : refused) {
        std::string printed;
        EXPECT_EQ(s.b.call(s.a, c.word, c.arguments, &printed), nullptr) << c.word;
        EXPECT_EQ(printed, c.lines) << c.word;
    }
    // Chains whose lists do not pair up: two characters with one mesh, one
    // argument, three arguments.
    for (const std::vector<Entity*>& arguments :
         {std::vector<Entity*>{s.b.text("+-"), s.b.array({s.bb})}, std::vector<Entity*>{s.b.text("+-")},
          std::vector<Entity*>{s.b.text("+-"), s.b.array({s.bb, s.d}), s.bb},
          std::vector<Entity*>{s.b.text("+-"), s.b.array({s.bb, s.b.integer(1)})}}) {
        std::string printed;
        EXPECT_EQ(s.b.call(s.a, "CSG", arguments, &printed), nullptr);
        // Only the expected signature is searched for, because the rest of the message depends on
        // the arguments. The last case pairs two characters with a two-element list, but one
        // element is an integer, so a single mesh remains.
        EXPECT_NE(printed.find("EXPECTED: (1+ CHR + 1+ MSH) OR (1 STR + 1+ MSH)"), std::string::npos) << printed;
    }
    // The refused calls must leave the target untouched, so its geometry is compared with the copy
    // taken at the start.
    EXPECT_EQ(mesh_of(s.a).V, before.V);
    EXPECT_EQ(mesh_of(s.a).I, before.I);

    // A target without vertices is its own complement, whatever the arguments.
    Entity* empty = s.b.mesh(MSH{});
    // The same integer argument is refused on a box in the table above, so the check for an empty
    // target must come before the check of the arguments.
    EXPECT_EQ(s.b.call(empty, "NOT", {s.b.integer(1)}), empty);
}

TEST(BooleanMembers, ArrayTargetsForwardToTheFirstElement) {
    Solids s;
    std::string printed;
    EXPECT_EQ(s.b.call(s.b.array({s.a}), "UNION"), s.a);
    // An array target takes its operands from its own elements. Passing a further argument to a
    // target of two elements gives null without a message, unlike the refusals on a mesh target.
    EXPECT_EQ(s.b.call(s.b.array({s.a, s.bb}), "UNION", {s.d}, &printed), nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(s.b.call(s.b.array({s.a, s.bb}), "COMPLEMENT", {s.d}, &printed), nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(s.b.call(s.b.array({s.a, s.bb}), "COMPLEMENT", {}, &printed), nullptr);
    EXPECT_EQ(printed, failure_line("! : COMPLEMENT"));
    EXPECT_EQ(s.b.call(s.b.array({s.a, s.bb}), "CSG", {}, &printed), nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(s.b.call(s.b.array({s.a}), "CSG", {s.b.text("+")}), s.a);
    // The first element has to be a mesh to receive the call. An integer in that place gives the
    // failure line alone, without the argument error, even though a mesh follows it.
    EXPECT_EQ(s.b.call(s.b.array({s.b.integer(1), s.a}), "CSG", {s.b.text("+")}, &printed), nullptr);
    EXPECT_EQ(printed, failure_line("CSG : BOOLEAN"));
    EXPECT_EQ(s.b.call(s.b.array({s.b.integer(1), s.a}), "UNION", {}, &printed), nullptr);
    EXPECT_EQ(printed, failure_line("+ : UNION"));
    // {A, B}.CSG("+-") becomes A.CSG("+-", {B}): one mesh for two characters.
    EXPECT_EQ(s.b.call(s.b.array({s.a, s.bb}), "CSG", {s.b.text("+-")}, &printed), nullptr);
    EXPECT_NE(printed.find("INVALID-ARGUMENTS TO CSG : BOOLEAN"), std::string::npos) << printed;
    // The first line contains the printed mesh, so it is matched by a fragment only; everything
    // after the first line break must be exactly the failure line.
    EXPECT_EQ(printed.substr(printed.find('\n') + 1), failure_line("CSG : BOOLEAN"));
}

TEST(BooleanMembersBasicMode, UnionsAgreeWhicheverWayTheyAreWritten) {
    MeshMode mode(MESH_MODE_BASIC);
    Solids s;
    // Inclusion and exclusion: 17.856 for the single volumes, less 3.159 for the pairs, plus 0.175
    // for the part counted out once too often, gives 14.872. The spellings below must all reach
    // this volume, whether operands come as arguments, nested arrays or infix steps.
    const double expected = s.va + s.vb + s.vd - s.vab - s.vad - s.vbd + s.vabd;
    expect_solid(s.b.call(s.a, "UNION", {s.bb, s.d}), expected, "A.UNION(B, D)");
    expect_solid(s.b.call(s.b.array({s.a, s.bb, s.d}), "UNION"), expected, "{A, B, D}.UNION()");
    expect_solid(s.b.call(s.b.array({s.b.array({s.a, s.bb}), s.d}), "UNION"), expected, "{{A, B}, D}.UNION()");
    expect_solid(s.infix(s.a, '+', s.b.array({s.bb, s.d})), expected, "A + {B, D}");
    expect_solid(s.infix(s.infix(s.a, '+', s.bb), '+', s.d), expected, "(A + B) + D");
    expect_solid(s.b.call(s.a, "UNION", {s.bb}), s.va + s.vb - s.vab, "A.UNION(B)");
    EXPECT_EQ(keep_polygon_planes, 0);
}

TEST(BooleanMembersBasicMode, DifferencesIntersectionsAndChains) {
    MeshMode mode(MESH_MODE_BASIC);
    Solids s;
    // Takes from A what B and D cover, adding back the part they share inside A: 8 - 2.268 - 0.616
    // + 0.175 = 5.291.
    const double a_minus_b_d = s.va - s.vab - s.vad + s.vabd;
    // Operands are collected through nested arrays, and the trailing 3 is passed over because
    // meshes were found. A call whose arguments hold no mesh at all, such as UNION(7), is refused
    // instead.
    Entity* nested = s.b.call(s.a, "DIFFERENCE", {s.b.array({s.bb, s.b.array({s.d})}), s.b.integer(3)});
    expect_solid(nested, a_minus_b_d, "A.DIFFERENCE({B, {D}})");
    Entity* stepwise = s.b.call(s.b.call(s.a, "DIFFERENCE", {s.bb}), "DIFFERENCE", {s.d});
    expect_solid(stepwise, a_minus_b_d, "A.DIFFERENCE(B).DIFFERENCE(D)");
    EXPECT_EQ(MSH::vertex_count(mesh_of(nested)), MSH::vertex_count(mesh_of(stepwise)));
    EXPECT_TRUE(mesh_of(nested).N.empty());
    expect_solid(s.infix(s.a, '-', s.b.array({s.bb, s.d})), a_minus_b_d, "A - {B, D}");

    expect_solid(s.b.call(s.a, "INTERSECT", {s.bb, s.d}), s.vabd, "A.INTERSECT(B, D)");
    expect_solid(s.b.call(s.a, "AND", {s.bb}), s.vab, "A.AND(B)");

    const double union_ab = s.va + s.vb - s.vab;
    // Chains run from left to right, so D is cut from the union of A and B. D shares 0.616 + 0.275
    // - 0.175 = 0.716 with that union, which leaves 11.892 - 0.716 = 11.176.
    const double chain = union_ab - (s.vad + s.vbd - s.vabd);
    Entity* chained = s.b.call(s.a, "CSG", {s.b.text("+-"), s.b.array({s.bb, s.d})});
    expect_solid(chained, chain, "A.CSG(\"+-\", {B, D})");
    EXPECT_TRUE(mesh_of(chained).N.empty());
    expect_solid(s.infix(s.infix(s.a, '+', s.bb), '-', s.d), chain, "(A + B) - D");
    expect_solid(s.b.call(s.b.array({s.a, s.bb, s.d}), "CSG", {s.b.text("+-")}), chain, "{A, B, D}.CSG(\"+-\")");
    // Characters from an array; a character that is no operator skips its mesh.
    Entity* characters =
        s.b.array({CORE::make_char_entity(s.b.run.frame(), '|'), CORE::make_char_entity(s.b.run.frame(), 'x')});
    // '|' unites A with B, then 'x' drops D together with itself, so the result is the plain union
    // of A and B at 11.892. The two lists must still pair up, one character to one mesh.
    expect_solid(s.b.call(s.a, "BOOLEAN", {characters, s.b.array({s.bb, s.d})}), union_ab, "A.CSG({'|', 'x'}, ...)");
    EXPECT_EQ(keep_polygon_planes, 0);
}

TEST(BooleanMembersBasicMode, ComplementIsTheInsideOutCopy) {
    MeshMode mode(MESH_MODE_BASIC);
    Solids s;
    MSH convex = kA.mesh();
    // Set by hand so that the check below can show the complement resetting it; a box turned
    // inside out no longer counts as convex.
    convex.convex = 1;
    Entity* a = s.b.mesh(std::move(convex));
    Entity* c = s.b.call(a, "COMPLEMENT");
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(CSGTEST::volume(mesh_of(c)), -s.va, 1e-9);
    EXPECT_EQ(mesh_of(c).convex, 0);
    EXPECT_NE(mesh_of(c).serial, mesh_of(a).serial);
    // Equal vertices with a negated volume mean that only the direction of the faces changed. The
    // last check shows that the target kept its own orientation, so the work was done on a copy.
    EXPECT_EQ(mesh_of(c).V, mesh_of(a).V);
    EXPECT_NEAR(CSGTEST::volume(mesh_of(a)), s.va, 1e-9);
}

TEST(BatchBooleans, PlanesFlagIsClearAfterBatchesChainsAndAborts) {
    MeshMode mode(MESH_MODE_BASIC);
    const MSH a = kA.mesh();
    const std::vector<MSH> operands = {kB.mesh(), kD.mesh()};
    // An empty list gives A's duplicate without normals.
    MSH with_normals = kA.mesh();
    // Fills N with placeholder values, one per coordinate, so that the empty N of the result
    // proves the batch dropped normals and did not merely start without them.
    with_normals.N.assign(with_normals.V.size(), 1.0);
    const MSH alone = CSG::BATCH_UNION(with_normals, {});
    EXPECT_EQ(alone.V, with_normals.V);
    EXPECT_TRUE(alone.N.empty());
    EXPECT_NE(alone.serial, with_normals.serial);

    for (auto batch : {CSG::BATCH_UNION, CSG::BATCH_DIFFERENCE, CSG::BATCH_INTERSECT}) {
        const MSH r = batch(a, operands);
        // The planes flag is a global that outlives a call, so it is read again after each way out
        // of a batch or chain: normal results, the exclusive disjunct, and aborts.
        EXPECT_EQ(keep_polygon_planes, 0);
        EXPECT_TRUE(r.N.empty());
        EXPECT_EQ(CSGTEST::closed_and_oriented(r), "");
    }
    testing::internal::CaptureStdout();
    CSG::BATCH_EXCLUSIVE_DISJUNCT(a, operands);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(keep_polygon_planes, 0);

    // The engine runs out of node memory at once: each step prints its abort
    // line and the batch goes on with the empty mesh.
    const std::int32_t saved = kernel_settings.memory_limit_mb;
    // The limit is global too. It is put back before the expectations run, so a failing check
    // cannot leave later tests without memory.
    kernel_settings.memory_limit_mb = 0;
    testing::internal::CaptureStdout();
    const MSH aborted = CSG::BATCH_UNION(a, operands);
    const std::string printed = testing::internal::GetCapturedStdout();
    kernel_settings.memory_limit_mb = saved;
    EXPECT_NE(printed.find("MEMORY-EXHAUSTION"), std::string::npos) << printed;
    EXPECT_EQ(keep_polygon_planes, 0);
    EXPECT_TRUE(aborted.N.empty());

    // The operands are built while the normal limit is in force; only the chain and the union run
    // with a limit of zero. Both go through the members, whereas the abort above called the batch
    // function directly.
    Solids s;
    kernel_settings.memory_limit_mb = 0;
    std::string chain_printed;
    s.b.call(s.a, "CSG", {s.b.text("+-"), s.b.array({s.bb, s.d})}, &chain_printed);
    s.b.call(s.a, "UNION", {s.bb});
    kernel_settings.memory_limit_mb = saved;
    EXPECT_NE(chain_printed.find("MEMORY-EXHAUSTION"), std::string::npos) << chain_printed;
    EXPECT_EQ(keep_polygon_planes, 0);
}

}  // namespace
