// The cut family on meshes: CUT keeps a side of an axis or general plane,
// returns both halves or cuts and re-unites; SLCE returns the section at
// y = 0; the refused forms with their lines; the UNION mesh mode; SLS on
// shapes with its sizes and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "csg/csg_fixtures.h"
#include "members_support.h"
#include "primitives/mesh_checks.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::mesh_of;
using members_test::MeshMode;

// x in [-1, 1], y in [-1, 3], z in [-1, 2]: volume 24.
MSH block() { return CSGTEST::box(-1, -1, -1, 1, 3, 2); }

std::vector<Entity*> numbers(Bench& b, const std::vector<double>& values) {
    std::vector<Entity*> list;
    for (double v : values) list.push_back(CORE::make_double_entity(b.run.frame(), v));
    return list;
}

// closed_and_oriented answers with a text that is empty when it finds no problem, so a failure
// prints the problem itself. Both checks are EXPECTs: a wrong volume is still reported for a mesh
// that also fails the first one. The name tells which case of a table went wrong.
void expect_solid(const MSH& m, double volume, const std::string& name) {
    EXPECT_EQ(CSGTEST::closed_and_oriented(m), "") << name;
    EXPECT_NEAR(CSGTEST::volume(m), volume, 1e-9) << name;
}

TEST(CutMembers, KeptSidesOfAxisAndGeneralPlanes) {
    Bench b;
    // The cases all cut this one entity, so a cut that changed its target would spoil the cases
    // after it. The volume check behind the loop watches for that.
    Entity* a = b.mesh(block());
    struct Case {
        std::string word;
        std::vector<double> arguments;
        double volume;
        std::size_t axis;  // the span checked
        double lo, hi;
    };
    // The block's cross-section is 12 across x, 6 across y and 8 across z. An axis word takes the
    // plane's position, 0 when left out: CUT_Y at 0.5 keeps 2.5 x 6 = 15, N_CUT_Y the other 1.5 x
    // 6 = 9. A general plane takes a normal and then a point, the origin when left out: (0,1,0)
    // through (0,2,0) keeps y from 2 to 3, volume 6. The U_ words join both halves again, hence
    // 24.
    const std::vector<Case> cases = {
        {"CUT_Y", {}, 18, 1, 0, 3},
        {"N_CUT_Y", {0.5}, 9, 1, -1, 0.5},
        {"CUT_Y", {0.5}, 15, 1, 0.5, 3},
        {"P_CUT_Y", {0.5}, 15, 1, 0.5, 3},
        {"POSITIVE_BINARY_CUT_Z", {1}, 8, 2, 1, 2},
        {"NEG_CUT_X", {}, 12, 0, -1, 0},
        {"CUT", {0, 1, 0}, 18, 1, 0, 3},
        {"CUT_XYZ", {0, 1, 0}, 18, 1, 0, 3},
        {"CUT", {0, 1, 0, 0, 2, 0}, 6, 1, 2, 3},
        {"N_CUT", {0, 1, 0, 0, 2, 0}, 18, 1, -1, 2},
        {"_cut", {0, 0, 2}, 16, 2, 0, 2},  // the normal is not normalised, leading "_" skipped
        {"U_CUT_X", {0}, 24, 0, -1, 1},
        {"U_CUT", {1, 1, 1, 0.2, 0.3, 0.1}, 24, 1, -1, 3},
    };
    for (const Case& c : cases) {
        std::string printed;
        Entity* r = b.call(a, c.word, numbers(b, c.arguments), &printed);
        // Stops the test before r is dereferenced and shows the console text, which holds the
        // reason when a call was refused.
        ASSERT_NE(r, nullptr) << c.word << printed;
        EXPECT_EQ(printed, "") << c.word;
        ASSERT_EQ(r->type, ET::MSH);
        const MSH& m = mesh_of(r);
        expect_solid(m, c.volume, c.word);
        // Volume cannot tell equal halves apart: NEG_CUT_X at 0 splits the block into 12 and 12,
        // and it takes the span from -1 to 0 to show that the negative side was kept.
        const auto [lo, hi] = MESH_CHECKS::span(m, c.axis);
        EXPECT_NEAR(lo, c.lo, 1e-12) << c.word;
        EXPECT_NEAR(hi, c.hi, 1e-12) << c.word;
        EXPECT_TRUE(m.N.empty()) << c.word;
    }
    // The target is untouched.
    EXPECT_NEAR(CSGTEST::volume(mesh_of(a)), 24, 1e-12);
}

TEST(CutMembers, BothHalvesAsAnArray) {
    Bench b;
    Entity* a = b.mesh(block());
    struct Case {
        std::string word;
        std::vector<double> arguments;
        // A plus of -1 marks a case whose separate volumes are not checked; the sum and the two
        // sign checks in the loop then have to do.
        double plus, minus;
    };
    // The plane z = 1 leaves 1 x 8 above and 2 x 8 below. The '+' half is the first element of the
    // array.
    const std::vector<Case> cases = {
        {"V_CUT_Z", {1}, 8, 16},
        {"VECTOR_CUT_Y", {}, 18, 6},
        {"V_CUT", {1, 1, 1, 0.2, 0.3, 0.1}, -1, -1},  // volumes add up to the whole
    };
    for (const Case& c : cases) {
        Entity* r = b.call(a, c.word, numbers(b, c.arguments));
        ASSERT_NE(r, nullptr) << c.word;
        ASSERT_EQ(r->type, ET::ARY);
        const std::vector<Entity*>& halves = *ARY::elements(*array_value(r));
        // Must stop the test on failure, since both elements are indexed right after.
        ASSERT_EQ(halves.size(), 2u);
        const MSH& plus = mesh_of(halves[0]);
        const MSH& minus = mesh_of(halves[1]);
        EXPECT_EQ(CSGTEST::closed_and_oriented(plus), "") << c.word;
        EXPECT_EQ(CSGTEST::closed_and_oriented(minus), "") << c.word;
        if (c.plus > 0) {
            EXPECT_NEAR(CSGTEST::volume(plus), c.plus, 1e-9) << c.word;
            EXPECT_NEAR(CSGTEST::volume(minus), c.minus, 1e-9) << c.word;
        }
        EXPECT_NEAR(CSGTEST::volume(plus) + CSGTEST::volume(minus), 24, 1e-9) << c.word;
        // Without these two lines an empty half beside an uncut block would pass, because 0 + 24
        // also adds up to the whole.
        EXPECT_GT(CSGTEST::volume(plus), 0);
        EXPECT_GT(CSGTEST::volume(minus), 0);
    }
    // The '+' half of the general plane lies on the side its normal points to.
    Entity* r = b.call(a, "V_CUT", numbers(b, {0, -1, 0, 0, 2, 0}));
    ASSERT_NE(r, nullptr);
    // The normal (0,-1,0) at y = 2 points down, so the '+' half runs from y = -1 to 2: 3 x 6 = 18.
    // Were the sign of the normal ignored, the first volume would be 6.
    EXPECT_NEAR(CSGTEST::volume(mesh_of((*ARY::elements(*array_value(r)))[0])), 18, 1e-9);
}

TEST(CutMembers, RefusedFormsAndEmptyTargets) {
    Bench b;
    Entity* a = b.mesh(block());
    // The messages name the family, whichever word was called; the word itself appears in the
    // supplied part at the end of the line.
    const std::string name = "CUT : BINARY-CUT";
    // A refusal is two pieces of console text in a fixed order: the error line with the expected
    // and supplied arguments, then the failure line.
    const auto refused = [&](const std::string& supplied) {
        return error_line("INVALID-ARGUMENTS TO " + name +
                          " FUNCTION INVOCATION -> EXPECTED: (1|3|6 DBLs) -> SUPPLIED: " + supplied) +
               failure_line(name);
    };
    struct Case {
        std::string word;
        std::vector<Entity*> arguments;
        std::string supplied;
    };
    // The count has to suit the word: CUT wants a normal or a normal and a point, an axis word at
    // most a position, and CUT_XYZ counts as a general word, so one number is refused.
    // BINARY_CUT_X and BINARY_CUT are refused with counts that suit the shorter words, while
    // POSITIVE_BINARY_CUT_Z is accepted in the first test.
    const std::vector<Case> cases = {
        {"CUT", {}, "() -> CUT()"},
        {"CUT_X", {b.integer(1), b.integer(2)}, "(I,I) -> CUT_X(1,2)"},
        {"CUT_Y", {b.integer(0), b.integer(1), b.integer(0)}, "(I,I,I) -> CUT_Y(0,1,0)"},
        {"CUT_XYZ", {b.integer(1)}, "(I) -> CUT_XYZ(1)"},
        {"BINARY_CUT_X", {b.integer(0)}, "(I) -> BINARY_CUT_X(0)"},
        {"BINARY_CUT", {b.integer(0), b.integer(1), b.integer(0)}, "(I,I,I) -> BINARY_CUT(0,1,0)"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(b.call(a, c.word, c.arguments, &printed), nullptr) << c.word;
        EXPECT_EQ(printed, refused(c.supplied)) << c.word;
    }
    // One string serves several calls. The whole-text comparisons below hold because a call
    // replaces the old content and does not append to it.
    std::string printed;
    // One argument is a valid count for CUT_X, so here it is the type that is refused. Just the
    // expected forms and the closing failure line are compared, not how the text argument is
    // printed.
    EXPECT_EQ(b.call(a, "CUT_X", {b.text("a")}, &printed), nullptr);
    EXPECT_NE(printed.find("EXPECTED: (1|3|6 DBLs)"), std::string::npos) << printed;
    EXPECT_EQ(printed.substr(printed.size() - failure_line(name).size()), failure_line(name));

    // An empty target comes back as itself, from SLCE after its notice.
    Entity* empty = b.mesh(MSH{});
    EXPECT_EQ(b.call(empty, "CUT_Y", {}, &printed), empty);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(b.call(empty, "SLICE", {}, &printed), empty);
    // On an empty target the notice is all that is printed; a filled mesh adds the duplicating
    // lines and a summary, as the slice test shows.
    EXPECT_EQ(printed, error_line("*** UNIMPLEMENTED-FEATURE : MSH.SLICE SUPPORT IS PENDING"));
}

// Area vector (twice the area times the unit normal) of the faces.
std::vector<double> area_vector(const MSH& m) {
    // Newell's method: the edges of a face add up to twice its projected area on each coordinate
    // plane. For the square (0,0,0), (1,0,0), (1,1,0), (0,1,0) the edge from (1,1) to (0,1) alone
    // gives (1 - 0) x (1 + 1) = 2 for z, twice the area 1, pointing to +z.
    std::vector<double> sum(3, 0);
    for (const auto& f : CSGTEST::faces_of(m)) {
        for (std::size_t c = 0; c < f.size(); ++c) {
            const auto p = static_cast<std::size_t>(f[c]) * 3;
            // The modulo joins the last corner back to the first; without that closing edge the
            // sums would be wrong.
            const auto q = static_cast<std::size_t>(f[(c + 1) % f.size()]) * 3;
            sum[0] += (m.V[p + 1] - m.V[q + 1]) * (m.V[p + 2] + m.V[q + 2]);
            sum[1] += (m.V[p + 2] - m.V[q + 2]) * (m.V[p] + m.V[q]);
            sum[2] += (m.V[p] - m.V[q]) * (m.V[p + 1] + m.V[q + 1]);
        }
    }
    return sum;
}

TEST(CutMembers, SliceReturnsTheSectionAtYZero) {
    Bench b;
    Entity* a = b.mesh(block());
    // The ending, the prefix and the stray argument 5 change nothing: all three words give the
    // same section at y = 0.
    for (const std::string word : {"SLICE", "SLCE_X", "P_SLICE_Z"}) {
        std::string printed;
        Entity* r =
            b.call(a, word, word == "SLCE_X" ? std::vector<Entity*>{b.integer(5)} : std::vector<Entity*>{}, &printed);
        ASSERT_NE(r, nullptr) << word;
        const MSH& section = mesh_of(r);
        EXPECT_EQ(printed, error_line("*** UNIMPLEMENTED-FEATURE : MSH.SLICE SUPPORT IS PENDING") +
                               "DUPLICATING-FRAGMENT\nRETURNING!\n" + MSH::summary(section) + "\n")
            << word;
        // Needed before the loop, which would pass without checking anything on an empty section.
        ASSERT_FALSE(section.V.empty());
        for (std::size_t v = 1; v < section.V.size(); v += 3) EXPECT_EQ(section.V[v], 0) << word;
        // Area 2 x 3 in the plane y = 0, facing -y.
        const std::vector<double> n = area_vector(section);
        EXPECT_NEAR(n[0], 0, 1e-12);
        // The section spans 2 in x and 3 in z, area 6, and the area vector is twice that. The
        // minus sign fits a cap that closes the part y >= 0, whose outside there is towards -y.
        EXPECT_NEAR(n[1], -2 * 6, 1e-12);
        EXPECT_NEAR(n[2], 0, 1e-12);
    }

    // A triangle mesh carries no tags: every face of the part y >= 0 comes back.
    MSH triangles = block();
    MSH::triangulate(triangles, 3);
    Entity* t = b.mesh(std::move(triangles));
    Entity* r = b.call(t, "SLICE");
    ASSERT_NE(r, nullptr);
    // The part above y = 0 is 3 x 6 = 18, and it is closed: a whole solid comes back here, not the
    // flat section of the test above.
    expect_solid(mesh_of(r), 18, "triangle mesh section");
}

TEST(CutMembers, UnionModeLeavesTheMeshUncut) {
    // Declared before the bench, so it outlives the bench and the mode is in place for all the
    // calls below.
    MeshMode mode(MESH_MODE_UNION);
    Bench b;
    Entity* a = b.mesh(block());
    Entity* halves = b.call(a, "V_CUT_Z", numbers(b, {1}));
    ASSERT_NE(halves, nullptr);
    // Both halves repeat the target number for number, where the default mode gives volumes 8 and
    // 16.
    for (Entity* half : *ARY::elements(*array_value(halves))) {
        EXPECT_EQ(mesh_of(half).V, mesh_of(a).V);
        EXPECT_EQ(mesh_of(half).I, mesh_of(a).I);
    }
    Entity* united = b.call(a, "U_CUT_X", numbers(b, {0}));
    ASSERT_NE(united, nullptr);
    // Each half is the whole block here, so joining them gives the six sides of the box twice.
    EXPECT_EQ(MSH::face_count(mesh_of(united)), 12);
    EXPECT_EQ(mesh_of(united).O, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    Entity* kept = b.call(a, "N_CUT_Y", numbers(b, {0.5}));
    ASSERT_NE(kept, nullptr);
    EXPECT_NEAR(CSGTEST::volume(mesh_of(kept)), 24, 1e-12);

    std::string printed;
    Entity* section = b.call(a, "SLICE", {}, &printed);
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(mesh_of(section).V.empty());
}

const std::vector<double> unit_square = {0, 0, 1, 0, 1, 1, 0, 1};

TEST(SkeletonRoofMember, FormsAndRefusals) {
    Bench b;
    Entity* square = b.shape(SHP::init(unit_square, 2, 1, 1));
    struct Case {
        std::vector<double> arguments;
        double base, top, volume;
    };
    // One argument is the height over base 0, two are base and top. Without arguments the top is
    // 0.5, the distance from the centre of the unit square to its sides. The roof is a pyramid
    // over area 1: height 0.5 gives 1/6, height 2 gives 2/3, and so does 1 to 3.
    const std::vector<Case> cases = {{{}, 0, 0.5, 1.0 / 6}, {{2}, 0, 2, 2.0 / 3}, {{1, 3}, 1, 3, 2.0 / 3}};
    for (const Case& c : cases) {
        std::string printed;
        Entity* r = b.call(square, "STRAIGHT_LINE_SKELETON", numbers(b, c.arguments), &printed);
        ASSERT_NE(r, nullptr) << printed;
        EXPECT_EQ(printed, "");
        const MSH& roof = mesh_of(r);
        // The outline is given in x and y, yet the roof rises along y, which is why axis 1 is
        // measured.
        EXPECT_NEAR(MESH_CHECKS::span(roof, 1).first, c.base, 1e-12);
        EXPECT_NEAR(MESH_CHECKS::span(roof, 1).second, c.top, 1e-12);
        EXPECT_NEAR(MESH_CHECKS::signed_volume(roof), c.volume, 1e-9);
    }

    const std::string name = "SLS : STRAIGHT-LINE-SKELETON";
    std::string printed;
    EXPECT_EQ(b.call(square, "SLS", {b.integer(1), b.integer(2), b.integer(3)}, &printed), nullptr);
    EXPECT_EQ(printed, error_line("INVALID-ARGUMENTS TO " + name +
                                  " FUNCTION INVOCATION -> EXPECTED: (0|1|2 DBLs) -> SUPPLIED: (I,I,I) -> SLS(1,2,3)") +
                           failure_line(name));
    EXPECT_EQ(b.call(square, "SLS", {b.text("a")}, &printed), nullptr);
    EXPECT_NE(printed.find("EXPECTED: (0|1|2 DBLs)"), std::string::npos);

    // The same points as the square accepted above, now open, so the refusal can come from nothing
    // but the shape's flags.
    Entity* open = b.shape(SHP::init(unit_square, 2, 0, 0));
    EXPECT_EQ(b.call(open, "SLS", {}, &printed), nullptr);
    EXPECT_EQ(printed, error_line("INVALID-SHAPE-CYCLICITY FOR " + name +
                                  " OPERATION -> EXPECTED: (CYCLIC) -> SUPPLIED: (OPEN)") +
                           failure_line(name));
    EXPECT_EQ(b.call(b.shape(SHP{}), "SLS", {}, &printed), nullptr);
    EXPECT_NE(printed.find("EMPTY-INPUT-TARGET-ENTITY FOR " + name), std::string::npos) << printed;

    // A closed outline in space: an empty mesh, registered without a message.
    Entity* space = b.shape(SHP::init({0, 0, 0, 1, 0, 0, 1, 1, 0}, 3, 1, 0));
    // The result is an entity with an empty mesh, not nullptr as in the refusals, so a caller
    // cannot take non-null to mean that there is a roof.
    Entity* r = b.call(space, "SLS", {}, &printed);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(mesh_of(r).V.empty());
}

}  // namespace
