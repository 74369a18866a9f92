// POLYGON and the extrusion keywords called with arguments: the three forms
// of the polygon's point list, the extrusion ranges and frames, the profile
// colour and the reports of refused calls.

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Calls POLYGON and the extrusion keywords through the parametric entry point and checks either
// the entity that comes back or the error lines printed in its place. Inputs are built as
// entities, with outlines kept in the fixture's store; call() then runs the keyword with the
// console captured and hands back both outcomes. The accepting tests read the result through
// unchecked casts, so they first assert that it is not null. The refusing tests expect null and
// compare the printed chain.
class ExtrusionConstructors : public CTOR_TEST::Frame {
protected:
    // The entity holds the address of the stored element, not of s, so that element must stay in
    // place while the entity is in use, also when a test adds further shapes.
    Entity* shape(SHP s) {
        store.shapes.push_back(std::move(s));
        return CORE::make_entity(&root, ET::SHP, &store.shapes.back());
    }
    // The lambda sets result by reference, because console_lines returns only the printed lines. A
    // given lines vector is overwritten, not extended, so a test can reuse one vector from call to
    // call.
    Entity* call(const std::string& name, const std::vector<Entity*>& args, std::vector<std::string>* lines = nullptr) {
        Entity* result = nullptr;
        const auto printed = console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, name, args); });
        if (lines != nullptr) *lines = printed;
        return result;
    }
    static const SHP& shape_of(const Entity* e) { return *static_cast<const SHP*>(e->value); }
    static const MSH& mesh_of(const Entity* e) { return *static_cast<const MSH*>(e->value); }
};

// Points are x, y pairs, here counter-clockwise round the unit square. The next list starts at the
// same corner and runs the other way.
const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
const std::vector<double> clockwise_square = {0, 0, 0, 1, 1, 1, 1, 0};

TEST_F(ExtrusionConstructors, PolygonFromValuesArrayOrShape) {
    Entity* values = call("POLYGON", doubles(clockwise_square));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->type, ET::SHP);
    // The pairs come back last first, which turns the clockwise (0,0), (0,1), (1,1), (1,0) into a
    // counter-clockwise outline; the indices in G still run from 0 to 3.
    EXPECT_EQ(shape_of(values).V, (std::vector<double>{1, 0, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(shape_of(values).G, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(shape_of(values).convex, 0);

    Entity* array = call("POLYGON", {double_array(square)});
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(shape_of(array).V, square);

    Entity* from_shape = call("POLYGON", {shape(SHP::init(square, 2, 1, 1))});
    ASSERT_NE(from_shape, nullptr);
    EXPECT_EQ(shape_of(from_shape).V, square);
    EXPECT_EQ(shape_of(from_shape).convex, 1);  // the given shape's flag
}

TEST_F(ExtrusionConstructors, PolygonRefusals) {
    const std::string forms =
        "INVALID-ARGUMENTS TO POLYGON FUNCTION INVOCATION -> EXPECTED: (6+ DBLs) OR (1 ARY) OR "
        "(1 SHP) -> SUPPLIED: ";
    const std::string failed = error_line("FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE POLYGON -> NULL-RETURN");
    std::vector<std::string> lines;
    // Two points fall short of the six values required. Given singly they are reported as four D
    // arguments with decimals; in an array, below, they stay one argument A and print as
    // D{0,0,1,0}.
    EXPECT_EQ(call("POLYGON", doubles({0, 0, 1, 0}), &lines), nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{error_line(forms + "(D,D,D,D) -> POLYGON(0.0,0.0,1.0,0.0)"), failed}));
    EXPECT_EQ(call("POLYGON", {double_array({0, 0, 1, 0})}, &lines), nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{error_line(forms + "(A) -> POLYGON(D{0,0,1,0})"), failed}));
    EXPECT_EQ(call("POLYGON", {shape(SHP::init(square, 2, 0, 0))}, &lines), nullptr);  // open shape
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], failed);
}

TEST_F(ExtrusionConstructors, AxisRangesFrameAndColour) {
    Entity* profile = shape(SHP::init(square, 2, 1, 1));
    struct Range {
        std::vector<Entity*> extra;
        double from, to;
    };
    // Without a number the height is 1, centred on zero. A single number is a length whose sign is
    // dropped: -3 gives -1.5 to 1.5. Two numbers are the ends in either order, so 2 and 0 give 0
    // to 2.
    const std::vector<Range> ranges = {{{}, -0.5, 0.5}, {{D(-3)}, -1.5, 1.5}, {{I(2), L(0)}, 0, 2}};
    for (const Range& r : ranges) {
        std::vector<Entity*> args = {profile};
        args.insert(args.end(), r.extra.begin(), r.extra.end());
        std::vector<std::string> lines;
        Entity* m = call("EXTRUSION-Z", args, &lines);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(MESH_CHECKS::span(mesh_of(m), 2), (std::pair<double, double>{r.from, r.to}));
        EXPECT_EQ(mesh_of(m).convex, 0);
        // The base has area 1, so the volume equals the height, 3 for the second range. The sign
        // must stay positive for the negative length and the swapped ends too.
        EXPECT_NEAR(MESH_CHECKS::signed_volume(mesh_of(m)), r.to - r.from, 1e-12);
    }
    std::vector<Entity*> ten = {profile};
    for (Entity* e : doubles({0, 0, 1, 1, 0, 0, 0, 1, 0})) ten.push_back(e);
    Entity* free = call("EXTRUDE", ten);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(MESH_CHECKS::span(mesh_of(free), 2), (std::pair<double, double>{0, 1}));

    SHP red = SHP::init(square, 2, 1, 1);
    red.C = {1, 0, 0, 1};
    Entity* coloured = call("EXTRUSION-X", {shape(std::move(red))});
    ASSERT_NE(coloured, nullptr);
    ASSERT_FALSE(mesh_of(coloured).C.empty());
    EXPECT_EQ(std::vector<double>(mesh_of(coloured).C.begin(), mesh_of(coloured).C.begin() + 4),
              (std::vector<double>{1, 0, 0, 1}));
}

TEST_F(ExtrusionConstructors, ExtrusionRefusals) {
    const std::string failed_z = error_line("FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE EXTRUSION-Z -> NULL-RETURN");
    const std::string axis_forms = "EXPECTED: (1 SHP) OR (1 SHP + 1 DBL) OR (1 SHP + 2 DBLs)";
    std::vector<std::string> lines;

    // A count rejection: cardinality, types, forms.
    EXPECT_EQ(call("EXTRUSION-Z", doubles({1, 2, 3, 4}), &lines), nullptr);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              error_line("CARDINALITY-ISSUE RESOLVING EXTRUSION-Z OVERLOAD -> EXPECTED: (1|2|3) -> SUPPLIED: 4"));
    EXPECT_EQ(lines[1],
              error_line("INCOMPATIBLE-TYPES FOR EXTRUSION-Z QUATERNARY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"));
    EXPECT_NE(lines[2].find(axis_forms), std::string::npos);
    EXPECT_EQ(lines[3], failed_z);

    // A type rejection (an open profile): types, forms.
    EXPECT_EQ(call("EXTRUSION-Z", {shape(SHP::init(square, 2, 0, 0)), D(1)}, &lines), nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], error_line("INCOMPATIBLE-TYPES FOR EXTRUSION-Z BINARY OVERLOAD -> ARGUMENT-TYPE MIS-MATCH"));
    EXPECT_NE(lines[1].find(axis_forms), std::string::npos);

    // The free frame: cardinality and forms for a count.
    EXPECT_EQ(call("EXTRUDE", {shape(SHP::init(square, 2, 1, 1)), D(1)}, &lines), nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              error_line("CARDINALITY-ISSUE RESOLVING EXTRSUION-XYZ OVERLOAD -> EXPECTED: (10|13) -> SUPPLIED: 2"));
    EXPECT_NE(lines[1].find("EXPECTED: (1 SHP + 9 DBLs) OR (1 SHP + 12 DBLs)"), std::string::npos);

    // A profile that builds nothing: the empty-primitive report.
    EXPECT_EQ(call("EXTRUSION-Z", {shape(SHP::init({0, 0, 1, 0}, 2, 1, 0))}, &lines), nullptr);
    ASSERT_EQ(lines.size(), 2u);
    // With start position 0, rfind can match only at the beginning, so this is a prefix test that
    // leaves the rest of the report open.
    EXPECT_EQ(lines[0].rfind("%    > ERROR : [ EMPTY-PRIMITIVE FOR EXTRUSION-Z POST-INVOCATION", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], failed_z);
}

}  // namespace
