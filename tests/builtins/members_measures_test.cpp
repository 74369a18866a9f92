// The measure, selection, deformer and mesh-operator members through the
// member dispatcher: results, the target left alone, and the console lines
// of every refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/msh_test_meshes.h"
#include "members_support.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::mesh_of;

// Where double_value yields null, a number that none of the tests expects is returned, so a wrong
// result type fails the comparison without a null dereference.
double number(const Entity* e) {
    const DBL* d = double_value(e);
    return d == nullptr ? -12345.0 : d->value;
}

MSH unit_cube() { return MESHTEST::box(0, 0, 0, 1, 1, 1); }

// The table also covers spellings: hyphen, underscore or no separator, and longer words such as
// BBMAX, MAXIMUM and EXTENT. Mean and middle are both 0.5 on a cube, so it cannot tell AVG from
// MID; the mesh with the repeated position further down does that.
TEST(MeasureMembers, UnitCubeTable) {
    Bench b;
    Entity* cube = b.mesh(unit_cube());
    const struct {
        const char* word;
        double value;
    } cases[] = {
        {"AREA", 6.0},  {"VOLUME", 1.0},       {"MIN-X", 0.0},    {"MAX-X", 1.0},      {"AVG-X", 0.5},
        {"MID-X", 0.5}, {"SPN-X", 1.0},        {"MAX_Y", 1.0},    {"BBMAX_Y", 1.0},    {"MAXIMUM-Y", 1.0},
        {"MINZ", 0.0},  {"SURFACE-AREA", 6.0}, {"EXTENT-Z", 1.0}, {"CENTROID-Y", 0.5}, {"BBMID-Z", 0.5},
    };
    for (const auto& c : cases) {
        std::string out;
        Entity* r = b.call(cube, c.word, {}, &out);
        ASSERT_NE(r, nullptr) << c.word << out;
        EXPECT_EQ(r->type, ET::DBL) << c.word;
        EXPECT_DOUBLE_EQ(number(r), c.value) << c.word;
        EXPECT_EQ(out, "") << c.word;
    }
    MSH inverted = unit_cube();
    // Flipping reverses the faces, which would turn a signed volume into -1; the member has to
    // give the magnitude.
    MSH::flip(inverted);
    EXPECT_DOUBLE_EQ(number(b.call(b.mesh(std::move(inverted)), "VOLUME")), 1.0);
    // Every vertex counts in the mean, also repeated positions.
    Entity* three = b.mesh(MSH::init({0, 0, 0, 1, 0, 0, 1, 0, 0}, {}, 0, 3));
    // The mean is (0 + 1 + 1) / 3. Counting the repeated position once, or taking the middle of
    // the bounds, would give 0.5.
    EXPECT_DOUBLE_EQ(number(b.call(three, "AVG-X")), 2.0 / 3.0);
    Entity* flat = b.mesh(MSH::init({0, 0, 1, 1}, {}, 0, 2));
    // A mesh of two-dimensional points answers for z with 0 instead of being refused, and without
    // faces its area is 0 as well.
    EXPECT_EQ(number(b.call(flat, "MIN-Z")), 0.0);
    EXPECT_EQ(number(b.call(flat, "AREA")), 0.0);
}

// The check for an empty target comes before those of axis and arguments. MIN without an axis,
// MAX-XY and a surplus integer therefore all give 0 and print nothing here, though a cube refuses
// such calls.
TEST(MeasureMembers, EmptyMeshesMeasureZeroWhateverTheCall) {
    Bench b;
    Entity* empty = b.mesh(MSH{});
    for (const char* word : {"MIN", "MAX-XY", "SPN-Z", "AREA", "VOLUME"}) {
        for (const std::vector<Entity*>& args : {std::vector<Entity*>{}, std::vector<Entity*>{b.integer(1)}}) {
            std::string out;
            Entity* r = b.call(empty, word, args, &out);
            ASSERT_NE(r, nullptr) << word;
            EXPECT_EQ(number(r), 0.0) << word;
            EXPECT_EQ(out, "") << word;
        }
    }
}

// Refusals differ by target: a wrong type is named in the message, a shape's area and perimeter
// are reported as pending, and an array asked for an axis measure gets the failure line alone.
TEST(MeasureMembers, Refusals) {
    Bench b;
    Entity* cube = b.mesh(unit_cube());
    SHP outline = SHP::init({0, 0, 2, 0, 2, 1}, 2, 1, 0);
    Entity* shape = b.shape(std::move(outline));
    // Unlike an empty mesh, an empty shape does not measure as zero; PERIMETER gives the same
    // notice as for a filled one.
    Entity* empty_shape = b.shape(SHP::init({}, 2, 1, 0));
    Entity* array = b.array({cube});
    const std::string min_fail = failure_line("MIN : MINIMUM");
    // An empty printed text means that the exact output is not compared; that row is checked for
    // the words INVALID-ARGUMENTS instead.
    const struct {
        Entity* target;
        const char* word;
        bool with_argument;
        std::string printed;
    } cases[] = {
        {cube, "MIN", false,
         error_line("INVALID-AXIS-SPECIFIER FOR MIN : MINIMUM OPERATION ON MSH-TYPE-ENTITY -> MIN() -> ''") + min_fail},
        {cube, "AREA", true, ""},
        {shape, "AREA", false,
         error_line("*** UNIMPLEMENTED-FEATURE : 2D-MEASURES ARE PENDING") + failure_line("AREA")},
        {empty_shape, "PERIMETER", false,
         error_line("*** UNIMPLEMENTED-FEATURE : 2D-MEASURES ARE PENDING") + failure_line("PERIMETER")},
        {shape, "VOLUME", false,
         error_line("SHP TYPE DOES NOT SUPPORT VOLUME OPERATION -> VOLUME()") + failure_line("VOLUME")},
        {cube, "PERIMETER", false,
         error_line("MSH TYPE DOES NOT SUPPORT PERIMETER OPERATION -> PERIMETER()") + failure_line("PERIMETER")},
        {array, "VOLUME", false,
         error_line("ARY TYPE DOES NOT SUPPORT VOLUME OPERATION -> VOLUME()") + failure_line("VOLUME")},
        {array, "MIN-X", false, min_fail},
    };
    for (const auto& c : cases) {
        std::string out;
        std::vector<Entity*> args;
        if (c.with_argument) args.push_back(b.integer(1));
        EXPECT_EQ(b.call(c.target, c.word, args, &out), nullptr) << c.word;
        if (!c.printed.empty()) {
            EXPECT_EQ(out, c.printed) << c.word;
        }
        if (c.with_argument) {
            EXPECT_NE(out.find("INVALID-ARGUMENTS"), std::string::npos) << out;
        }
    }
    // Shapes measure x and y; z and the pair endings are refused naming the SHP type.
    EXPECT_DOUBLE_EQ(number(b.call(shape, "MAX-X")), 2.0);
    // The outline's y runs from 0 to 1, so the middle is 0.5.
    EXPECT_DOUBLE_EQ(number(b.call(shape, "MID-Y")), 0.5);
    std::string out;
    EXPECT_EQ(b.call(shape, "MIN-Z", {}, &out), nullptr);
    EXPECT_NE(out.find("ON SHP-TYPE-ENTITY"), std::string::npos) << out;
    // A measure takes a single axis, so endings with two or three letters are refused, whereas the
    // selections accept them.
    for (const char* word : {"MIN-XY", "MIN-XYZ"}) {
        EXPECT_EQ(b.call(cube, word, {}, &out), nullptr);
        EXPECT_NE(out.find("INVALID-AXIS-SPECIFIER"), std::string::npos) << out;
    }
    // The arguments are checked before the pending notice is given: with a surplus argument the
    // notice must not appear at all.
    EXPECT_EQ(b.call(shape, "AREA", {b.integer(1)}, &out), nullptr);
    EXPECT_NE(out.find("INVALID-ARGUMENTS"), std::string::npos) << out;
    EXPECT_EQ(out.find("UNIMPLEMENTED"), std::string::npos) << out;
}

// A selection returns a new mesh of the points that pass the thresholds and the faces whose
// corners all pass. The letters after the hyphen name the axes, in the order of the thresholds.
TEST(SelectionMembers, FormsAndRefusals) {
    Bench b;
    MSH source = unit_cube();
    Entity* cube = b.mesh(std::move(source));
    const std::vector<double> before = mesh_of(cube).V;
    // GT is strict, so a threshold of 0 drops the corners at y = 0 and leaves one face of 4
    // corners with 4 * 3 = 12 coordinates.
    Entity* top = b.call(cube, "GT_Y", {b.integer(0)});
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top, cube);
    EXPECT_EQ(mesh_of(top).V.size(), 12U);
    EXPECT_EQ(mesh_of(top).I.size(), 4U);
    EXPECT_EQ(mesh_of(cube).V, before);
    // GEQ includes the threshold itself, so the corners at y = 0 pass as well and all 6 * 4 = 24
    // face corners remain.
    EXPECT_EQ(mesh_of(b.call(cube, "GEQ-Y", {b.integer(0)})).I.size(), 24U);

    // LT-ZX(1, 2): z < 1 and x < 2 keeps the bottom face only.
    Entity* bottom = b.call(cube, "LT-ZX", {b.integer(1), b.integer(2)});
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(mesh_of(bottom).I.size(), 4U);
    // LT(): all three axes below 0: nothing; GT-XZ(1, 0.5) mixes an INT and a DBL.
    EXPECT_TRUE(mesh_of(b.call(cube, "LT")).V.empty());
    // The tests x > 0 and z > 0.5 leave the two corners (1, 0, 1) and (1, 1, 1), hence 6
    // coordinates. They are kept although no face has all its corners among them.
    Entity* mixed = b.call(cube, "GT-XZ", {b.integer(0), CORE::make_double_entity(b.run.frame(), 0.5)});
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mesh_of(mixed).V.size(), 6U);
    // Three thresholds in the named order: LEQ-ZYX(1, 1, 0) tests z <= 1, y <= 1, x <= 0.
    EXPECT_EQ(mesh_of(b.call(cube, "LEQ-ZYX", {b.integer(1), b.integer(1), b.integer(0)})).I.size(), 4U);

    const std::string lt_fail = failure_line("LT : LESS-THAN");
    std::string out;
    // Two thresholds for one named axis: the message repeats the call with typed arguments and
    // ends with the axis letters as written.
    EXPECT_EQ(b.call(cube, "LT-X", {b.integer(1), b.integer(2)}, &out), nullptr);
    EXPECT_EQ(out, error_line(
                       "INVALID-AXIS-SPECIFIER FOR LT : LESS-THAN OPERATION ON MSH-TYPE-ENTITY -> LT-X(I:1,I:2) -> X") +
                       lt_fail);
    // Without axis letters the call works with no threshold, as above, but a single one cannot be
    // assigned to an axis and is refused.
    EXPECT_EQ(b.call(cube, "LT", {b.integer(1)}, &out), nullptr);
    EXPECT_NE(out.find("INVALID-AXIS-SPECIFIER"), std::string::npos);
    // Three thresholds for two axes give only the failure line. The exact comparison also relies
    // on each call replacing the text in out, since earlier refusals went to the same string.
    EXPECT_EQ(b.call(cube, "LT-XY", {b.integer(1), b.integer(2), b.integer(3)}, &out), nullptr);
    EXPECT_EQ(out, lt_fail);
    // A text argument and a list of four both break the signature itself, so the message lists the
    // accepted counts instead of complaining about the axis.
    for (const std::vector<Entity*>& args :
         {std::vector<Entity*>{b.text("a")},
          std::vector<Entity*>{b.integer(1), b.integer(2), b.integer(3), b.integer(4)}}) {
        EXPECT_EQ(b.call(cube, "LT-X", args, &out), nullptr);
        EXPECT_NE(out.find("EXPECTED: (1|2|3 DBLs)"), std::string::npos) << out;
        EXPECT_NE(out.find(lt_fail), std::string::npos);
    }
    // An empty target is returned itself, even with wrong arguments.
    Entity* empty = b.mesh(MSH{});
    EXPECT_EQ(b.call(empty, "GT-Y", {b.text("a")}), empty);
    // Shapes and arrays are refused by type.
    EXPECT_EQ(b.call(b.shape(SHP::init({0, 0, 1, 0}, 2, 0, 0)), "GT-X", {}, &out), nullptr);
    EXPECT_EQ(out, error_line("SHP TYPE DOES NOT SUPPORT GT : GREATER-THAN OPERATION -> GT-X()") +
                       failure_line("GT : GREATER-THAN"));
}

// Every deformer gives a new mesh under a new entity and leaves the target's points as they were;
// wrong counts, shapes and empty meshes follow after the results.
TEST(DeformerMembers, DeformCopiesAndRefuse) {
    Bench b;
    Entity* box = b.mesh(MESHTEST::box(0, 0, 0, 1, 1, 2));
    const std::vector<double> before = mesh_of(box).V;
    // The scale runs from 1 at the low end of z to 0.5 at the high end, so the corner (1, 1, 2)
    // gets x = 0.5.
    Entity* tapered = b.call(box, "TAPER_Z", {b.integer(1), CORE::make_double_entity(b.run.frame(), 0.5)});
    ASSERT_NE(tapered, nullptr);
    EXPECT_EQ(mesh_of(tapered).V[3 * 6], 0.5);  // (1, 1, 2) -> (0.5, 0.5, 2)
    EXPECT_EQ(mesh_of(box).V, before);
    EXPECT_NE(mesh_of(tapered).serial, mesh_of(box).serial);
    // The box measures 1 * 1 * 2, and a shear moves its layers without changing the volume of 2.
    Entity* sheared = b.call(box, "SHR-Y", {b.integer(0), b.integer(0), b.integer(1), b.integer(2)});
    ASSERT_NE(sheared, nullptr);
    EXPECT_NEAR(MSH::volume(mesh_of(sheared)), 2.0, 1e-12);
    // The second argument is counted in turns: 1 brings the top layer back to where it was. The
    // tolerance takes up the rounding of sine and cosine.
    Entity* twisted = b.call(box, "TWIST-X", {b.integer(0), b.integer(1)});
    ASSERT_NE(twisted, nullptr);
    EXPECT_NEAR(mesh_of(twisted).V[3 * 6 + 1], 1.0, 1e-12);  // the top layer turned a full turn

    // A flat mesh: an unchanged copy, as a new entity.
    Entity* flat = b.mesh(MSH::init({0, 0, 1, 1, 0, 1, 1, 1, 1}, {0, 1, 2}, 3, 3));
    // All points lie at z = 1, so the mesh has no extent along the twist axis over which the angle
    // could vary.
    Entity* same = b.call(flat, "TWIST-Z", {b.integer(0), b.integer(1)});
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same, flat);
    EXPECT_EQ(mesh_of(same).V, mesh_of(flat).V);

    // Each row passes a count that its signature excludes: 1 where TAPER takes 2 or 4, 3 where
    // TWIST takes 2, and 2 where SHEAR takes 4.
    const struct {
        const char* word;
        int count;
        const char* signature;
        const char* display;
    } refused[] = {
        {"TAPER-X", 1, "(2|4 DBLs)", "TAP : TAPER"},
        {"TWIST-Z", 3, "(2 DBLs)", "TWST : TWIST"},
        {"SHEAR-Z", 2, "(4 DBLs)", "SHR : SHEAR"},
    };
    for (const auto& r : refused) {
        std::vector<Entity*> args;
        // The arguments are plain integers, which the calls above accept, so only their number can
        // cause the refusal.
        for (int i = 0; i < r.count; ++i) args.push_back(b.integer(i));
        std::string out;
        EXPECT_EQ(b.call(box, r.word, args, &out), nullptr);
        EXPECT_NE(out.find(std::string("EXPECTED: ") + r.signature), std::string::npos) << out;
        EXPECT_NE(out.find(failure_line(r.display)), std::string::npos) << out;
    }
    // Shapes: TAPER the failure line alone, TWIST the unsupported type first.
    Entity* shape = b.shape(SHP::init({0, 0, 1, 0}, 2, 0, 0));
    std::string out;
    EXPECT_EQ(b.call(shape, "TAPER-Z", {b.integer(1), b.integer(2)}, &out), nullptr);
    // The equality shows that TAPER does not name the unsupported type, as TWIST does in the next
    // call.
    EXPECT_EQ(out, failure_line("TAP : TAPER"));
    EXPECT_EQ(b.call(shape, "TWIST-Z", {b.integer(1), b.integer(2)}, &out), nullptr);
    EXPECT_NE(out.find("SHP TYPE DOES NOT SUPPORT"), std::string::npos);
    Entity* empty = b.mesh(MSH{});
    // SHEAR-X without arguments would be refused on a filled mesh; an empty one comes back itself
    // before the count is looked at.
    EXPECT_EQ(b.call(empty, "SHEAR-X", {}), empty);
}

// A mesh of one triangle per operand, with optional tag lists.
MSH triangle(double at) { return MSH::init({at, 0, 0, at + 1, 0, 0, at, 1, 0}, {0, 1, 2}, 3, 3); }

// The two tag rewrites work on copies, the tesselation is checked as a closed solid, and the rest
// covers the order of the checks for empty, unsupported and unfinished calls.
TEST(MeshOperatorMembers, TagRewritesTesselationAndNotices) {
    Bench b;
    MSH tagged = MESHTEST::box(0, 0, 0, 1, 1, 1);
    // Read position by position, the two lists form the pairs (0,5), (0,6), (1,5), (1,6), (2,5),
    // (2,5). MMV numbers distinct pairs in order of first appearance, giving 0, 1, 2, 3, 4, 4, so
    // equal second values under different first ones stay apart.
    tagged.O = {0, 0, 1, 1, 2, 2};
    tagged.F = {5, 6, 5, 6, 5, 5};
    Entity* mesh = b.mesh(std::move(tagged));
    Entity* merged = b.call(mesh, "MMV");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(mesh_of(merged).F, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 4}));
    EXPECT_EQ(mesh_of(merged).O, (std::vector<std::int32_t>(6, 0)));
    // The target must keep its tags, also because the SSV check below compares against them.
    EXPECT_EQ(mesh_of(mesh).F, (std::vector<std::int32_t>{5, 6, 5, 6, 5, 5}));
    Entity* grouped = b.call(mesh, "SSV");
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(mesh_of(grouped).G, mesh_of(mesh).F);

    Entity* tess = b.call(b.mesh(MESHTEST::box(0, 0, 0, 1, 1, 1)), "TESS");
    ASSERT_NE(tess, nullptr);
    const MSH& t = mesh_of(tess);
    EXPECT_EQ(t.T, 0);
    // This guard has to be fatal, because the next line reads the first element. The expected 12
    // is the number of triangles, two for each of the six quads.
    ASSERT_FALSE(t.I.empty());
    EXPECT_EQ(t.I[0], 12);
    for (const auto& face : MESHTEST::faces_of(t)) EXPECT_EQ(face.size(), 3U);
    EXPECT_NEAR(MSH::volume(t), 1.0, 1e-12);
    EXPECT_TRUE(MESHTEST::closed_and_oriented(t));

    std::string out;
    EXPECT_EQ(b.call(mesh, "TESS", {b.integer(1)}, &out), nullptr);
    EXPECT_NE(out.find("EXPECTED: (NONE)"), std::string::npos) << out;
    Entity* empty = b.mesh(MSH{});
    // The surplus argument is ignored, since an empty target is returned before the arguments are
    // checked.
    EXPECT_EQ(b.call(empty, "MMV", {b.integer(1)}), empty);
    // BEVEL gives its notice for the empty mesh too, so here the unfinished operator is reported
    // before the shortcut that MMV takes for empty targets.
    for (Entity* target : {mesh, empty}) {
        EXPECT_EQ(b.call(target, "BEVEL", {CORE::make_double_entity(b.run.frame(), 0.1)}, &out), nullptr);
        EXPECT_EQ(out, error_line("*** UNIMPLEMENTED-FEATURE : MSH.BEVEL SUPPORT IS IN DEVELOPMENT") +
                           failure_line("BVL : BEVEL-OPERATOR"));
    }
    EXPECT_EQ(b.call(mesh, "ROUND", {}, &out), nullptr);
    EXPECT_NE(out.find("MSH.ROUND SUPPORT IS IN DEVELOPMENT"), std::string::npos);
    EXPECT_EQ(b.call(b.array({mesh}), "TESS", {}, &out), nullptr);
    EXPECT_NE(out.find("ARY TYPE DOES NOT SUPPORT"), std::string::npos);
}

// Merging collects meshes from the target, the arguments and nested arrays, and skips other
// values. What comes back depends on how many meshes are found and whether arguments were given.
TEST(MeshOperatorMembers, MergeOfMeshesAndArrays) {
    Bench b;
    Entity* m = b.mesh(triangle(0));
    Entity* a = b.mesh(triangle(2));
    Entity* c = b.mesh(triangle(4));
    // Without arguments there is nothing to add and the target itself comes back. A call with only
    // a number, further down, gives a new entity instead.
    EXPECT_EQ(b.call(m, "NMM"), m);
    Entity* all = b.call(m, "NMM", {a, c});
    ASSERT_NE(all, nullptr);
    // The faces carry the position of their operand: 0 for the target, then 1 and 2 for the
    // arguments.
    EXPECT_EQ(mesh_of(all).O, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(MSH::face_count(mesh_of(all)), 3);
    // Meshes inside generic arrays are taken too; a number is skipped.
    Entity* nested = b.call(m, "MERGE", {b.array({a, b.integer(3), b.array({c})})});
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(nested)), 3);

    Entity* empty = b.mesh(MSH{});
    // An empty target adds nothing, so the result is a copy of the one argument and not that
    // argument itself.
    Entity* copy = b.call(empty, "NMM", {a});
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_EQ(mesh_of(copy).V, mesh_of(a).V);
    Entity* alone = b.call(m, "NMM", {b.integer(3)});
    ASSERT_NE(alone, nullptr);
    EXPECT_NE(alone, m);
    std::string out;
    // The target is empty and the number is skipped, so no mesh is left to merge and the call is
    // refused.
    EXPECT_EQ(b.call(empty, "NMM", {b.integer(3)}, &out), nullptr);
    EXPECT_NE(out.find("EXPECTED: (1+ MSH)"), std::string::npos) << out;

    // Array targets.
    Entity* pair = b.call(b.array({m, a}), "MERGE", {}, &out);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(pair)), 2);
    // An empty array gives null without any output, not even the failure line.
    EXPECT_EQ(b.call(b.array({}), "MERGE", {}, &out), nullptr);
    EXPECT_EQ(out, "");
    // An array of nothing but doubles gets its own notice before the failure line, while the array
    // holding a text, below, gets only the failure line.
    EXPECT_EQ(b.call(b.array({CORE::make_double_entity(b.run.frame(), 1.0)}), "MERGE", {}, &out), nullptr);
    EXPECT_EQ(out, "*** ALL-DOUBLES ***\n" + failure_line("NMM : NON-MANIFOLD-MERGE"));
    // Elements that are arrays themselves are opened, so m inside the inner array and a beside it
    // make two faces.
    Entity* mixed = b.call(b.array({b.array({m}), a}), "MERGE", {}, &out);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(MSH::face_count(mesh_of(mixed)), 2);
    EXPECT_EQ(b.call(b.array({b.text("x")}), "MERGE", {}, &out), nullptr);
    EXPECT_EQ(out, failure_line("NMM : NON-MANIFOLD-MERGE"));
}

// The block is made with room for as many values as are assigned to it, so the array's stored
// count and its contents agree.
Entity* real_array(Bench& b, const std::vector<double>& values) {
    ARY* array = CORE::make_typesafe_double_array(b.run.frame(), static_cast<std::int64_t>(values.size()), {});
    ARY::double_block(*array)->values = values;
    return CORE::make_entity(b.run.frame(), ET::ARY, array);
}

TEST(MeshOperatorMembers, TypesafeRealArraysConcatenate) {
    Bench b;
    std::string out;
    // The integer 3 between the real arrays is skipped, so {1, 2} and {4, 5} join to {1, 2, 4, 5},
    // and the result is typesafe again.
    Entity* joined = b.call(real_array(b, {1, 2}), "MERGE", {b.integer(3), real_array(b, {4, 5})}, &out);
    ASSERT_NE(joined, nullptr);
    const ARY* array = array_value(joined);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->typesafe, 1);
    EXPECT_EQ(ARY::double_block(*array)->values, (std::vector<double>{1, 2, 4, 5}));
    EXPECT_EQ(out, "*** CONCATENATING-TYPESAFE-ARRAYS ***\n");
    // No real array among the arguments, or an integer target: the line, then the failure.
    EXPECT_EQ(b.call(real_array(b, {1}), "MERGE", {b.integer(3)}, &out), nullptr);
    // The notice is printed before the operands are judged, so it stands in front of the failure
    // line even when nothing is joined.
    EXPECT_EQ(out, "*** CONCATENATING-TYPESAFE-ARRAYS ***\n" + failure_line("NMM : NON-MANIFOLD-MERGE"));
    ARY* ints = CORE::make_typesafe_int_array(b.run.frame(), 2, {});
    Entity* int_array = CORE::make_entity(b.run.frame(), ET::ARY, ints);
    // A real array among the arguments does not help an integer target: the element type of the
    // target decides.
    EXPECT_EQ(b.call(int_array, "MERGE", {real_array(b, {1})}, &out), nullptr);
    EXPECT_EQ(out, "*** CONCATENATING-TYPESAFE-ARRAYS ***\n" + failure_line("NMM : NON-MANIFOLD-MERGE"));
}

}  // namespace
