// Constructor calls that build solids: the census of every constructor
// keyword written bare, and the scaling, placement, spreading and entity
// bookkeeping of calls with arguments.

#include <cmath>
#include <map>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"
#include "primitives/prim.h"
#include "vocabulary/keyword_tables.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// The first alias of the keyword in the zero-argument table (display names
// such as "REG : REGULAR-POLYGON" are not words a script can write).
std::string word_of(KeywordId id) {
    for (const KeywordDescriptor& d : zero_argument_constructor_table) {
        if (d.id == id && !d.aliases.empty()) return d.aliases.front();
    }
    // An id that is missing from the table, or listed there without aliases, gives an empty word;
    // the census asserts against that before it calls anything.
    return {};
}

// Convex flags of the ids 47 to 143 that are 1.
bool convex_by_table(KeywordId id) {
    // Both ends of each range belong to it, so the gaps are where the flag is expected to be 0:
    // 59, 64 to 67, 74 to 76, 88 and 102 to 140. Id 58 is convex, for example, and its neighbour
    // 59 is not.
    return (id >= 47 && id <= 58) || (id >= 60 && id <= 63) || (id >= 68 && id <= 73) || (id >= 77 && id <= 87) ||
           (id >= 89 && id <= 101) || (id >= 141 && id <= 143);
}

// Vertices are counted as the mesh stores them, so one face count can go with different vertex
// counts: id 47 has 24 vertices for 6 faces and id 68 has 8 for 6.
struct Counts {
    std::int64_t vertices;
    std::int64_t faces;
};

// The solids of the plain, bevelled and rounded constructors with their
// bare-call counts.
const std::map<KeywordId, Counts> plain_solids = {
    {47, {24, 6}},
    {48, {12, 4}},
    {49, {24, 8}},
    {50, {60, 12}},
    {51, {60, 20}},
    {52, {24, 6}},
    {53, {66, 33}},
    {54, {130, 34}},
    {55, {130, 34}},
    {56, {482, 512}},
    {57, {1026, 1056}},
    {58, {482, 512}},
    {59, {512, 512}},
    {60, {16, 5}},
    {61, {18, 5}},
    {62, {24, 8}},
    {63, {18, 5}},
    {64, {44, 14}},
    {65, {34, 9}},
    {66, {154, 69}},
    {67, {154, 69}},
    {68, {8, 6}},
    {69, {4, 4}},
    {70, {6, 8}},
    {71, {20, 12}},
    {72, {12, 20}},
    {73, {8, 6}},
    {74, {66, 64}},
    {75, {130, 96}},
    {76, {130, 96}},
    {77, {482, 450}},
    {78, {1026, 994}},
    {79, {482, 450}},
    {108, {54, 24}},
    {109, {26, 24}},
    {110, {150, 96}},
    // The bevelled and rounded solids.
    {80, {96, 26}},
    {81, {130, 65}},
    {82, {258, 98}},
    {83, {258, 98}},
    {84, {32, 9}},
    {85, {72, 20}},
    {86, {72, 20}},
    {87, {40, 12}},
    {88, {144, 44}},
    {89, {48, 14}},
    {90, {96, 26}},
    {91, {240, 62}},
    {92, {240, 62}},
    {93, {96, 26}},
    {94, {584, 614}},
    {95, {290, 289}},
    {96, {578, 546}},
    {97, {578, 546}},
    {98, {80, 37}},
    {99, {438, 461}},
    {100, {438, 461}},
    {101, {80, 40}},
    {102, {876, 926}},
    {103, {244, 244}},
    {104, {486, 488}},
    {105, {1220, 1212}},
    {106, {1212, 1220}},
    {107, {488, 486}},
    {117, {130, 96}},
    {118, {258, 160}},
    {119, {258, 160}},
    {120, {290, 320}},
    {121, {578, 608}},
    {122, {578, 608}},
};

// Adds mesh access to the shared frame: call() runs the dispatch with arguments and mesh_of()
// unwraps its result, while tests of bare words pass the other entry's result to mesh_of()
// themselves.
class ConstructorSolids : public CTOR_TEST::Frame {
protected:
    // The checks are EXPECTs because gtest's ASSERT macros need a function that returns void. The
    // reference points at the mesh the entity refers to, not at a copy. Tests hold several such
    // references across later calls, so they rely on the store keeping its meshes in place as it
    // grows.
    const MSH& mesh_of(const Entity* e) {
        EXPECT_NE(e, nullptr);
        EXPECT_EQ(e->type, ET::MSH);
        return *static_cast<const MSH*>(e->value);
    }
    const MSH& call(const std::string& name, const std::vector<Entity*>& args) {
        return mesh_of(PRIM::instantiate_parametric_primitive(&root, name, args));
    }
    // Compares the extent of the mesh along one axis (0, 1, 2 for x, y, z) with a tolerance, since
    // the ends come out of floating-point scaling and placement.
    static void expect_span(const MSH& m, std::size_t axis, double lo, double hi) {
        const auto [a, b] = MESH_CHECKS::span(m, axis);
        EXPECT_NEAR(a, lo, 1e-12) << "axis " << axis;
        EXPECT_NEAR(b, hi, 1e-12) << "axis " << axis;
    }
};

// Every constructor keyword written bare. The solids of this dispatch are
// built with their counts, a closed outward surface and the table's convex
// flag; the other keywords below 47 build a 2-D shape, those from 47 a mesh
// that honours the convex table. RAIL-XYZ, ORAIL-XYZ, SWEEP and GC (164 to
// 167) have no zero-argument form, and the two Bezier outlines (26, 43) build
// nothing yet: these report the failure (a generator that lands moves its id
// out of that list).
TEST_F(ConstructorSolids, ZeroArgumentCensus) {
    // The upper end is included. A new keyword id above 167 is not covered until this bound and
    // the branches below are changed with it.
    for (KeywordId id = 0; id <= 167; ++id) {
        const std::string word = word_of(id);
        // An ASSERT ends the whole census here, not just this round: without a word there is
        // nothing to invoke, and the later ids go unchecked as well.
        ASSERT_FALSE(word.empty()) << id;
        Entity* e = nullptr;
        const auto lines = console_lines([&] { e = PRIM::invoke_zero_argument_builtin(&root, word); });
        // The report names the keyword by its display name, which can differ from the alias that
        // was invoked, so the expected line is built from the id and not from the word.
        const std::string failure = error_line(
            "ISSUE INVOKING ZERO-ARGUMENT BUILT-IN-FUNCTION : " + KW::keyword_display_name(id) + " -> RETURNING NULL");
        const auto plain = plain_solids.find(id);
        // The strict branch has to come first. The ids in the map are all 47 or higher and would
        // otherwise fall through to the last branch, which checks the convex flag alone and
        // neither the counts nor the surface.
        if (plain != plain_solids.end()) {
            ASSERT_NE(e, nullptr) << word;
            EXPECT_TRUE(lines.empty()) << word;
            const MSH& m = mesh_of(e);
            EXPECT_EQ(m.convex, convex_by_table(id) ? 1 : 0) << word;
            EXPECT_EQ(MESH_CHECKS::vertex_count(m), plain->second.vertices) << word;
            EXPECT_EQ(MESH_CHECKS::face_count(m), plain->second.faces) << word;
            EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(m), "") << word;
            // The sign of the volume follows the winding of the faces, so a closed surface turned
            // inside out passes the manifold check and is caught here.
            EXPECT_GT(MESH_CHECKS::signed_volume(m), 0) << word;
            EXPECT_EQ(e->depth, 0);
        } else if (id >= 164 || id == 26 || id == 43) {
            // A failing bare call gives a null entity and exactly one console line; a second
            // report or a missing one breaks the comparison.
            EXPECT_EQ(e, nullptr) << word;
            EXPECT_EQ(lines, std::vector<std::string>{failure}) << word;
        } else if (id < 47) {
            ASSERT_NE(e, nullptr) << word;
            EXPECT_EQ(e->type, ET::SHP) << word;
        } else {
            // For these ids the console output and the counts are not compared. To pin a mesh
            // fully, add its id to plain_solids.
            ASSERT_NE(e, nullptr) << word;
            EXPECT_EQ(mesh_of(e).convex, convex_by_table(id) ? 1 : 0) << word;
        }
    }
}

TEST_F(ConstructorSolids, BareSynonymsAndEllipsoid) {
    const MSH& cube = mesh_of(PRIM::invoke_zero_argument_builtin(&root, "CUBE"));
    const MSH& hexahedron = mesh_of(PRIM::invoke_zero_argument_builtin(&root, "HEXAHEDRON"));
    EXPECT_EQ(cube.V, hexahedron.V);
    EXPECT_EQ(cube.I, hexahedron.I);
    // The bare entry also takes a word with an empty pair of parentheses, and a lower-case one
    // with underscores in place of hyphens. Both spellings must lead to equal vertices.
    const MSH& m_cube = mesh_of(PRIM::invoke_zero_argument_builtin(&root, "M-CUBE()"));
    const MSH& m_hexahedron = mesh_of(PRIM::invoke_zero_argument_builtin(&root, "manifold_hexahedron"));
    EXPECT_EQ(m_cube.V, m_hexahedron.V);
    const MSH& ellipsoid = mesh_of(PRIM::invoke_zero_argument_builtin(&root, "ELLIPSOID"));
    EXPECT_EQ(MESH_CHECKS::vertex_count(ellipsoid), 482);
    expect_span(ellipsoid, 0, -0.25, 0.25);
    expect_span(ellipsoid, 1, -0.5, 0.5);
    expect_span(ellipsoid, 2, -0.25, 0.25);
}

TEST_F(ConstructorSolids, ScaledAndPlacedBoxes) {
    // Six numbers are a corner followed by the sizes: x runs from 1 to 1 + 4 = 5, y from 2 to 2 +
    // 5 = 7 and z from 3 to 3 + 6 = 9.
    const MSH& box = call("CUBE", {I(1), I(2), I(3), I(4), I(5), I(6)});
    expect_span(box, 0, 1, 5);
    expect_span(box, 1, 2, 7);
    expect_span(box, 2, 3, 9);
    EXPECT_EQ(box.convex, 1);

    // Three numbers are sizes round the origin, so 2, 3 and 4 give half extents of 1, 1.5 and 2.
    // The DBL, LONG and INT arguments are mixed on purpose to show that one call accepts all three
    // kinds.
    const MSH& octant = call("O-CUBE", {D(2), L(3), I(4)});
    expect_span(octant, 0, -1, 1);
    expect_span(octant, 1, -1.5, 1.5);
    expect_span(octant, 2, -2, 2);
    EXPECT_EQ(octant.convex, 0);

    // An array argument is spread before the case runs.
    const MSH& spread = call("CUBE", {generic_array({I(1), I(2), I(3)})});
    const MSH& direct = call("CUBE", {I(1), I(2), I(3)});
    EXPECT_EQ(spread.V, direct.V);

    // A single number scales all three axes alike. The comparison can be exact, without a
    // tolerance, because doubling a double only changes its exponent.
    const MSH& tetrahedron = call("TETRAHEDRON", {I(2)});
    MSH unit;
    PRIM::make_tetrahedron(unit);
    for (std::size_t k = 0; k < unit.V.size(); ++k) EXPECT_EQ(tetrahedron.V[k], 2 * unit.V[k]);
    const MSH& hexahedron = call("HEXAHEDRON", {D(3)});
    const MSH& cube = call("CUBE", {D(3)});
    EXPECT_EQ(hexahedron.V, cube.V);
    EXPECT_EQ(hexahedron.I, cube.I);
}

TEST_F(ConstructorSolids, RotationalForms) {
    // A lone integer means different things by keyword. For CONE it is the segment count: 64 gives
    // 2 * 64 + 2 = 130 vertices and the height stays 1. For SPHERE below, the 2 is a diameter, so
    // y runs from -1 to 1 and the vertex count stays at 482.
    const MSH& cone = call("CONE", {I(64)});
    EXPECT_EQ(MESH_CHECKS::vertex_count(cone), 130);
    expect_span(cone, 1, -0.5, 0.5);
    const MSH& sphere = call("SPHERE", {I(2)});
    expect_span(sphere, 1, -1, 1);
    EXPECT_EQ(MESH_CHECKS::vertex_count(sphere), 482);
    // Two integers are the counts round and along the axis, not sizes: 8 bands leave 7 inner rings
    // of 16 vertices, and the two poles make 114.
    const MSH& rings = call("SPHERE", {I(16), I(8)});
    expect_span(rings, 1, -0.5, 0.5);
    EXPECT_EQ(MESH_CHECKS::vertex_count(rings), 7 * 16 + 2);
    // With three arguments the diameter comes first and the two counts follow it.
    const MSH& both = call("SPHERE", {I(2), I(16), I(8)});
    expect_span(both, 1, -1, 1);
    // The three numbers are full axis lengths, so each extent is half of its argument on either
    // side of the origin.
    const MSH& ellipsoid = call("ELLIPSOID", {I(1), I(2), I(3)});
    expect_span(ellipsoid, 0, -0.5, 0.5);
    expect_span(ellipsoid, 1, -1, 1);
    expect_span(ellipsoid, 2, -1.5, 1.5);
    const MSH& cylicone = call("P-CYLICONE", {D(0.5), D(0.25), D(2), I(8)});
    expect_span(cylicone, 1, -1, 1);
    EXPECT_EQ(cylicone.convex, 0);
    // The second argument is the length between the hemispheres, without the caps: 1 / 2 + 0.25 =
    // 0.75 on each side. Each hemisphere has 4 rings of 8 vertices and a pole, 66 in all.
    const MSH& capsule = call("CAPSULE", {D(0.25), D(1), I(8), I(4)});
    expect_span(capsule, 1, -0.75, 0.75);
    EXPECT_EQ(MESH_CHECKS::vertex_count(capsule), 2 * 4 * 8 + 2);
}

TEST_F(ConstructorSolids, TorusWithTwoArgumentsIsTheBareTorus) {
    const MSH& bare = mesh_of(PRIM::invoke_zero_argument_builtin(&root, "TORUS"));
    // These two values repeat the defaults of the bare word, so a change to the defaults has to be
    // made here too.
    const MSH& called = call("TORUS", {D(0.35), D(0.15)});
    EXPECT_EQ(bare.V, called.V);
    EXPECT_EQ(bare.I, called.I);
    // The third and fourth arguments are the segment counts. A torus has no poles, so its vertex
    // count is the plain product, 12 * 6 = 72.
    const MSH& fine = call("TORUS", {I(1), D(0.25), I(12), I(6)});
    EXPECT_EQ(MESH_CHECKS::vertex_count(fine), 72);
}

// With the default rotation signs the capsule between two points has its
// hemisphere centres at the two points.
TEST_F(ConstructorSolids, CapsuleBetweenTwoPoints) {
    // The radius comes first, then the two points. From z = 0 to z = 1 with radius 0.25, the caps
    // reach out to -0.25 and 1.25.
    const MSH& along_z = call("CAPSULE", doubles({0.25, 0, 0, 0, 0, 0, 1}));
    expect_span(along_z, 2, -0.25, 1.25);
    const auto [x_lo, x_hi] = MESH_CHECKS::span(along_z, 0);
    // Only the width across the axis is checked, 2 * 0.25 = 0.5, and with a looser tolerance than
    // the spans.
    EXPECT_NEAR(x_hi - x_lo, 0.5, 1e-9);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(along_z), "");
    EXPECT_GT(MESH_CHECKS::signed_volume(along_z), 0);

    // The points differ by (3, -4, 12), whose length is exactly 13, so the unit direction below
    // can be written down as plain fractions.
    std::vector<Entity*> args = doubles({0.5, 1, 2, 3, 4, -2, 15});
    // The two counts are appended as INT entities, since doubles() would turn them into DBL ones.
    args.push_back(I(12));
    args.push_back(I(6));
    const MSH& oblique = call("C-CAPSULE", args);
    // The pole vertices (first and last) lie on the axis, r beyond the points.
    const auto first = MESH_CHECKS::vertex(oblique, 0);
    // V holds three values per vertex, so the last vertex has the index V.size() / 3 - 1.
    const auto last = MESH_CHECKS::vertex(oblique, oblique.V.size() / 3 - 1);
    const double dir[3] = {3.0 / 13, -4.0 / 13, 12.0 / 13};
    const double p0[3] = {1, 2, 3};
    const double p1[3] = {4, -2, 15};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(first[static_cast<std::size_t>(c)], p0[c] - 0.5 * dir[c], 1e-12);
        EXPECT_NEAR(last[static_cast<std::size_t>(c)], p1[c] + 0.5 * dir[c], 1e-12);
    }
}

TEST_F(ConstructorSolids, ShapedTopBoxesAndSubdividedCube) {
    const MSH& taper = call("TAPER-TOP-BOX", {I(2), I(1), I(0), I(1), D(1.5), D(0.5), D(0.5), I(0), I(0)});
    EXPECT_EQ(MESH_CHECKS::face_count(taper), 10);
    std::vector<Entity*> round = doubles({1, 1, -0.5, 0, 0.5, 1, 0, 0, 0});
    // The final 4 is pushed as an INT entity after nine DBL ones, because doubles() makes only
    // that kind.
    round.push_back(I(4));
    const MSH& bezier = call("BEZIER-TOP-BOX", round);
    EXPECT_EQ(MESH_CHECKS::face_count(bezier), 1 + 4 + 16);
    EXPECT_EQ(MESH_CHECKS::closed_manifold_problem(bezier), "");

    // One integer is the number of cells along an edge: 6 sides of 2 * 2 cells make 24 faces.
    const MSH& cells = call("S-CUBE", {I(2)});
    EXPECT_EQ(MESH_CHECKS::face_count(cells), 24);
    // A double followed by an integer is read as size and then division, so the cube spans 3 / 2
    // on each side of the origin.
    const MSH& sized = call("S-CUBE", {D(3), I(1)});
    expect_span(sized, 0, -1.5, 1.5);
    // Three integers are divisions per axis here, not sizes. The sides keep their own vertices: 2
    // * (2 * 3 + 3 * 4 + 2 * 4) = 52 for divisions of 1, 2 and 3.
    const MSH& uneven = call("S-CUBE", {I(1), I(2), I(3)});
    EXPECT_EQ(MESH_CHECKS::vertex_count(uneven), 52);
    // Nine numbers are corner, sizes and divisions. With divisions of 1, 1 and 2 the three pairs
    // of sides have 1, 2 and 2 cells each, so there are 2 * 5 = 10 faces.
    const MSH& placed = call("S-CUBE", {I(1), I(2), I(3), I(4), I(5), I(6), I(1), I(1), I(2)});
    expect_span(placed, 0, 1, 5);
    expect_span(placed, 2, 3, 9);
    EXPECT_EQ(MESH_CHECKS::face_count(placed), 10);
}

// The result lives in the root store; the entity carries the depth of the
// calling frame; every call takes one mesh serial number, a spread call two.
TEST_F(ConstructorSolids, EntitiesAndSerialNumbers) {
    // No cache is set on the inner frame, only its parent, so the call has to find the store
    // through the root. One parent above it also makes the expected depth 1.
    DTS inner;
    inner.parent = &root;
    const std::size_t meshes_before = store.meshes.size();
    Entity* e = PRIM::instantiate_parametric_primitive(&inner, "SPHERE", {I(1)});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->depth, 1);
    EXPECT_EQ(e->is_mutable, 1);
    EXPECT_EQ(store.meshes.size(), meshes_before + 1);
    EXPECT_EQ(e->value, &store.meshes.back());
    // The result is the last entity added to the store; an entity made after it by the dispatch
    // would fail this line.
    EXPECT_EQ(&store.entities.back(), e);

    // Only the counter matters in these two calls. console_lines keeps whatever they print out of
    // the test log, and their results are not looked at.
    const std::int64_t before = mesh_serial_counter;
    console_lines([&] { PRIM::instantiate_parametric_primitive(&root, "CUBE", {I(1), I(2)}); });
    EXPECT_EQ(mesh_serial_counter, before + 1);
    console_lines([&] { PRIM::instantiate_parametric_primitive(&root, "SWEEP", {generic_array({I(1)})}); });
    // The count runs on from the same start: one number for the CUBE call and two for the SWEEP
    // call, whose array is spread.
    EXPECT_EQ(mesh_serial_counter, before + 3);

    const std::int64_t entity_serial = entity_serial_counter;
    Entity* bare = PRIM::invoke_zero_argument_builtin(&inner, "PYRAMID");
    ASSERT_NE(bare, nullptr);
    // The entity carries the counter's value from before the call, so the number is taken first
    // and the counter moves on afterwards.
    EXPECT_EQ(bare->serial, entity_serial);
    EXPECT_EQ(bare->depth, 1);
}

}  // namespace
