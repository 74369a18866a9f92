// CH and GCH through the member dispatcher: the routing by target and ending,
// the refusals and their console lines, the serial number drawn per call, the
// hull outline of shapes, and hulls built by scripts run through keth.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "csg/csg_fixtures.h"
#include "members_support.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using members_test::Bench;
using members_test::error_line;
using members_test::failure_line;
using members_test::mesh_of;
using members_test::shape_of;

// The name that the messages carry for this family; the failure line is built from it as well.
const std::string ch = "CH : CONVEX-HULL";

// Already convex, so its hull must have the same six faces and volume 1.
MSH unit_cube() { return CSGTEST::box(0, 0, 0, 1, 1, 1); }

TEST(HullMembers, MeshHullFlatAndSmooth) {
    Bench b;
    Entity* cube = b.mesh(unit_cube());
    std::string printed;
    Entity* flat = b.call(cube, "CH", {}, &printed);
    EXPECT_EQ(printed, "");
    ASSERT_NE(flat, nullptr);
    // A new entity is expected even though the hull has the same form as the cube; just an empty
    // target comes back as itself.
    ASSERT_NE(flat, cube);
    const MSH& f = mesh_of(flat);
    EXPECT_EQ(MSH::face_count(f), 6);
    // CH gives each face its own corners, 6 x 4 = 24. GCH below lets the faces share them, which
    // leaves the 8 corners of the cube.
    EXPECT_EQ(MSH::vertex_count(f), 24);
    EXPECT_EQ(f.G, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_NEAR(CSGTEST::volume(f), 1.0, 1e-12);
    EXPECT_EQ(CSGTEST::closed_and_oriented(f), "");

    const MSH& s = mesh_of(b.call(cube, "GCH"));
    EXPECT_EQ(MSH::face_count(s), 6);
    EXPECT_EQ(MSH::vertex_count(s), 8);
    EXPECT_TRUE(s.G.empty());
    EXPECT_NEAR(CSGTEST::volume(s), 1.0, 1e-12);

    // Three-axis endings and the long words give the same three-dimensional hull.
    for (const char* word : {"CH-XYZ", "CH-ZYX", "CONVEX-HULL", "CONVEX", "CNVX"}) {
        Entity* r = b.call(cube, word, {}, &printed);
        ASSERT_NE(r, nullptr) << word << printed;
        // The numbers are compared one by one, so the words must agree in the order of vertices
        // and faces too, not merely describe the same solid.
        EXPECT_EQ(mesh_of(r).V, f.V) << word;
        EXPECT_EQ(mesh_of(r).I, f.I) << word;
        EXPECT_EQ(mesh_of(r).G, f.G) << word;
    }
    // The G- prefix and the GOURAUD word choose the shared-vertex form, so these are compared with
    // the GCH result and not with the CH one.
    for (const char* word : {"G-CH-YZX", "GOURAUD-CONVEX-HULL"}) {
        Entity* r = b.call(cube, word, {}, &printed);
        ASSERT_NE(r, nullptr) << word << printed;
        EXPECT_EQ(mesh_of(r).V, s.V) << word;
        EXPECT_EQ(mesh_of(r).I, s.I) << word;
    }
}

TEST(HullMembers, OneExtraSerialNumberPerCall) {
    Bench b;
    Entity* cube = b.mesh(unit_cube());
    // The index list holds the number of faces, the size of each face and then the corners: one
    // face of four. Its hull is empty, but the call must draw as many serial numbers as for the
    // cube.
    Entity* flat_square = b.mesh(MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 3));
    for (Entity* target : {cube, flat_square}) {
        // Read again for each target, because the call before has already moved the counter by
        // two.
        const std::int64_t before = mesh_serial_counter;
        Entity* r = b.call(target, "CH");
        ASSERT_NE(r, nullptr);
        // One number for the result, one for the mesh the hull builds (which it keeps).
        EXPECT_EQ(mesh_serial_counter, before + 2);
        // The result takes the first of the two numbers. Drawing them in the other order would
        // change the serial of the hull while the counter still looked right.
        EXPECT_EQ(mesh_of(r).serial, before + 1);
    }
}

TEST(HullMembers, EmptyAndDegenerateMeshes) {
    Bench b;
    std::string printed;
    Entity* empty = b.mesh(MSH{});
    // Taken after the empty mesh is made, so that the comparison covers the call alone: returning
    // the target itself draws no number.
    const std::int64_t before = mesh_serial_counter;
    EXPECT_EQ(b.call(empty, "CH", {}, &printed), empty);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(mesh_serial_counter, before);

    // Coplanar vertices: silently a new entity holding an empty mesh.
    Entity* square = b.mesh(MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 4, 0, 1, 2, 3}, 0, 3));
    for (const char* word : {"CH", "GCH"}) {
        Entity* r = b.call(square, word, {}, &printed);
        EXPECT_EQ(printed, "");
        ASSERT_NE(r, nullptr);
        // This is where a flat mesh differs from an empty one: the target is not handed back.
        EXPECT_NE(r, square);
        EXPECT_EQ(r->type, ET::MSH);
        EXPECT_TRUE(mesh_of(r).V.empty());
        EXPECT_TRUE(mesh_of(r).I.empty());
    }
}

TEST(HullMembers, RefusalsPrintTheirLines) {
    Bench b;
    Entity* cube = b.mesh(unit_cube());
    Entity* two_points = b.shape(SHP::init({0, 0, 1, 1}, 2, 0, 0));
    Entity* no_points = b.shape(SHP::init({}, 2, 1, 0));
    Entity* square = b.shape(SHP::init({0, 0, 1, 0, 1, 1, 0, 1}, 2, 1, 0));
    const std::string invalid_none = error_line(
        "INVALID-ARGUMENTS TO CH : CONVEX-HULL FUNCTION INVOCATION -> EXPECTED: (NONE) -> SUPPLIED: (I) -> CH(1)");
    // The table also fixes the order of the checks. Two points with a surplus argument are refused
    // for their vertices, not for the argument, and a shape without points is reported as empty,
    // not as having fewer than three. A target that is neither mesh nor shape, here an array, gets
    // the failure line alone.
    const struct {
        Entity* target;
        std::vector<Entity*> arguments;
        std::string expected;
    } cases[] = {
        {cube, {b.integer(1)}, invalid_none + failure_line(ch)},
        {square, {b.integer(1)}, invalid_none + failure_line(ch)},
        {two_points,
         {},
         error_line("INSUFFICIENT VERTICES FOR CH : CONVEX-HULL OPERATION -> EXPECTED: (>=3)") + failure_line(ch)},
        {two_points,
         {b.integer(1)},
         error_line("INSUFFICIENT VERTICES FOR CH : CONVEX-HULL OPERATION -> EXPECTED: (>=3)") + failure_line(ch)},
        {no_points,
         {},
         error_line("EMPTY-INPUT-TARGET-ENTITY FOR CH : CONVEX-HULL OPERATION PRE-INVOCATION -> SHP.CH()") +
             failure_line(ch)},
        {b.array({cube}), {}, failure_line(ch)},
    };
    for (const auto& c : cases) {
        std::string printed;
        EXPECT_EQ(b.call(c.target, "CH", c.arguments, &printed), nullptr);
        EXPECT_EQ(printed, c.expected);
    }
}

TEST(HullMembers, ShapeOutlines) {
    Bench b;
    // A clockwise square with an interior point, and a three-dimensional path
    // whose (x, y) projection is the same square.
    const struct {
        // Both cases share one expected outline, so the winding, the inner point (1,1), the z
        // values and the open path must all leave no trace in it.
        const char* name;
        SHP shape;
    } cases[] = {
        {"clockwise square", SHP::init_with_contours({0, 0, 0, 2, 2, 2, 1, 1, 2, 0}, {}, 2, 1)},
        {"points in 3-D", SHP::init({2, 2, 5, 0, 0, -1, 1, 1, 0, 2, 0, 3, 0, 2, 1}, 3, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy goes to the bench, which leaves c.shape as the reference for the check at the end
        // of the loop that the target is unchanged.
        Entity* target = b.shape(SHP::copy(c.shape));
        std::string printed;
        const SHP& flat = shape_of(b.call(target, "CH", {}, &printed));
        EXPECT_EQ(printed, "");
        // Counter-clockwise from (0,0), although the first case is given clockwise and the second
        // starts at (2,2). The point (1,1) is dropped.
        EXPECT_EQ(flat.V, (std::vector<double>{0, 0, 2, 0, 2, 2, 0, 2}));
        EXPECT_EQ(flat.D, 2);
        EXPECT_EQ(flat.closed, 1);
        EXPECT_EQ(flat.convex, 1);
        EXPECT_EQ(flat.G, (std::vector<std::int32_t>{0, 1, 2, 3}));
        const SHP& smooth = shape_of(b.call(target, "GCH"));
        EXPECT_EQ(smooth.V, flat.V);
        EXPECT_TRUE(smooth.G.empty());
        // The target is only read.
        EXPECT_EQ(shape_of(target).V, c.shape.V);
    }
}

// Every vertex of the mesh, as (x, y, z) triples in a sorted list.
std::vector<std::vector<double>> sorted_points(const MSH& mesh) {
    // Lets meshes be compared as point sets, whatever their vertex order or sharing: the 24
    // vertices of a flat cube shrink to 8 points. Sorting has to come first because std::unique
    // drops neighbouring duplicates only. Equality is exact.
    std::vector<std::vector<double>> points;
    for (std::size_t i = 0; i + 2 < mesh.V.size(); i += 3) points.push_back({mesh.V[i], mesh.V[i + 1], mesh.V[i + 2]});
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

TEST(HullMembers, PrismsOverProjectedHulls) {
    Bench b;
    Entity* cube = b.mesh(unit_cube());
    std::string printed;
    // The two letters name the plane of projection; the hull found there is extruded over the
    // extent along the third axis. For the cube this gives the cube again.
    const MSH& flat = mesh_of(b.call(cube, "CH-XY", {}, &printed));
    EXPECT_EQ(printed, "");
    EXPECT_EQ(MSH::face_count(flat), 6);
    EXPECT_EQ(MSH::vertex_count(flat), 24);
    EXPECT_EQ(flat.G, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_NEAR(CSGTEST::volume(flat), 1.0, 1e-12);
    EXPECT_EQ(CSGTEST::closed_and_oriented(flat), "");
    EXPECT_EQ(sorted_points(flat), sorted_points(unit_cube()));

    const MSH& smooth = mesh_of(b.call(cube, "GCH-XY"));
    EXPECT_EQ(MSH::face_count(smooth), 6);
    // Each cap keeps its own 4 corners, and the sides share 8 between them: 4 + 4 + 8 = 16,
    // against 24 in the flat form.
    EXPECT_EQ(MSH::vertex_count(smooth), 16);
    EXPECT_EQ(smooth.G, (std::vector<std::int32_t>{0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(CSGTEST::closed_and_oriented(smooth), "");

    // The order of the two letters does not matter.
    for (const auto& [word, same] : {std::pair{"CH-YX", &flat}, std::pair{"G-CH-YX", &smooth}}) {
        // The loop holds pointers to the results above, which are still read after further calls,
        // so the bench must keep earlier entities alive.
        const MSH& r = mesh_of(b.call(cube, word, {}, &printed));
        EXPECT_EQ(printed, "") << word;
        EXPECT_EQ(r.V, same->V) << word;
        EXPECT_EQ(r.I, same->I) << word;
        EXPECT_EQ(r.G, same->G) << word;
    }

    // The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) seen along each axis
    // is the right triangle with unit legs, extruded over the unit extent.
    Entity* tetra = b.mesh(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2}, 3, 3));
    // Written in sorted order, because they are compared with the output of sorted_points. A prism
    // has corners that the tetrahedron lacks, such as (1,1,0): the triangle in x and z is repeated
    // at y = 0 and y = 1.
    const std::vector<std::vector<double>> prism_y = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}};
    const std::vector<std::vector<double>> prism_x = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}};
    const std::vector<std::vector<double>> prism_z = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}};
    const struct {
        const char* word;
        const std::vector<std::vector<double>>* corners;
    } cases[] = {{"CH-XZ", &prism_y}, {"CH-ZX", &prism_y}, {"CH-YZ", &prism_x},
                 {"CH-ZY", &prism_x}, {"CH-XY", &prism_z}, {"GCH-XZ", &prism_y}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const MSH& r = mesh_of(b.call(tetra, c.word, {}, &printed));
        EXPECT_EQ(printed, "");
        EXPECT_EQ(MSH::face_count(r), 5);
        // Two caps of 3 corners make 6. CH adds 3 sides x 4 = 12 for a total of 18, GCH adds 3 x 2
        // = 6 for 12.
        EXPECT_EQ(MSH::vertex_count(r), c.word[0] == 'G' ? 12 : 18);
        EXPECT_EQ(sorted_points(r), *c.corners);
        EXPECT_NEAR(CSGTEST::volume(r), 0.5, 1e-12);
        EXPECT_EQ(CSGTEST::closed_and_oriented(r), "");
    }

    // Two vertices, or vertices whose projection lies on one line: silently a
    // new entity holding an empty mesh.
    Entity* two = b.mesh(MSH::init({0, 0, 0, 1, 1, 1}, {}, 0, 3));
    // An upright square in the plane y = 0. Seen along z it shrinks to the segment from x = 0 to
    // 1, which has no area to extrude.
    Entity* vertical = b.mesh(MSH::init({0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}, {1, 4, 0, 1, 2, 3}, 0, 3));
    for (const auto& [target, word] :
         {std::pair{two, "CH-XY"}, std::pair{vertical, "CH-XY"}, std::pair{vertical, "GCH-YX"}}) {
        Entity* r = b.call(target, word, {}, &printed);
        EXPECT_EQ(printed, "") << word;
        ASSERT_NE(r, nullptr) << word;
        EXPECT_NE(r, target);
        EXPECT_TRUE(mesh_of(r).V.empty()) << word;
        EXPECT_TRUE(mesh_of(r).I.empty()) << word;
    }
}

// ---- scripts through keth ----

using TESTSUPPORT::ScratchDir;

// The polygon mesh of a written OBJ file.
MSH mesh_of_file(const std::string& path) {
    const TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(path);
    // Same layout as the index lists above: the face count, then all sizes, then all corners,
    // which is why the faces are walked twice. The corners are taken over unchanged, so
    // read_obj_file has to deliver them counted from 0.
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(obj.faces.size())};
    for (const auto& face : obj.faces) I.push_back(static_cast<std::int32_t>(face.size()));
    for (const auto& face : obj.faces) I.insert(I.end(), face.begin(), face.end());
    return MSH::init(obj.coordinates, I, 0, 3);
}

// Runs `RETURN expression;` (after the given statements) and reads the mesh written.
MSH run_expression(const std::string& statements, const std::string& expression, std::string* output = nullptr) {
    // The directory object must live until the written mesh has been read, so it stays in scope to
    // the end of the function.
    ScratchDir dir("keth_hulls");
    const std::string script = dir.file("hull.keth");
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        // An empty mesh stands for the failure; the callers' volume checks then fail.
        if (f == nullptr) return MSH{};
        const std::string text = statements + "RETURN " + expression + ";\n";
        std::fputs(text.c_str(), f);
        // Closing writes out the buffered text, so it has to happen before keth opens the script.
        std::fclose(f);
    }
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), script});
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // mesh.
    EXPECT_EQ(run.exit_status, 0) << run.output;
    if (output != nullptr) *output = run.output;
    // The output takes its name from the script, so hull.keth gives hull_NGON.obj; the two names
    // have to change together.
    return mesh_of_file(dir.file("hull_NGON.obj"));
}

TEST(HullScripts, HullsOfSolids) {
    // A faceted sphere is already convex, so the hull must keep its volume. It is measured from a
    // second run instead of being compared with the volume of a true ball.
    const MSH sphere = run_expression("", "SPHERE(2.0, 32, 16)");
    std::string output;
    const MSH hull = run_expression("", "SPHERE(2.0, 32, 16).CH()", &output);
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(CSGTEST::closed_and_oriented(hull), "");
    // The same within the precision of the written coordinates.
    EXPECT_NEAR(CSGTEST::volume(hull), CSGTEST::volume(sphere), 1e-6);

    const MSH pair =
        run_expression("A = CUBE(0, 0, 0, 1, 1, 1);\nB = CUBE(3, 0, 0, 1, 1, 1);\n", "(A + B).CH()", &output);
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(CSGTEST::closed_and_oriented(pair), "");
    // Two unit cubes 3 apart along x have a hull 3 + 1 = 4 long with a 1 x 1 section. Six faces
    // show that the long sides come out as single faces, with no seams where the cubes end.
    EXPECT_NEAR(CSGTEST::volume(pair), 4.0, 1e-12);
    EXPECT_EQ(MSH::face_count(pair), 6);
}

TEST(HullScripts, PrismOfASphere) {
    // The sphere's widest ring seen along y is the 32-gon of radius 1; CH
    // gives every side its own vertices, GCH shares them.
    for (const auto& [expression, vertices] :
         {std::pair{"SPHERE(2.0, 32, 16).CH_XZ()", 192}, std::pair{"SPHERE(2.0, 32, 16).GCH_XZ()", 128}}) {
        SCOPED_TRACE(expression);
        std::string output;
        const MSH prism = run_expression("", expression, &output);
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
        // Two caps of 32 corners make 64. CH adds 32 sides x 4 = 128, which gives 192, while GCH
        // adds 32 x 2 = 64, which gives 128. The faces are 32 sides and 2 caps.
        EXPECT_EQ(MSH::vertex_count(prism), vertices);
        EXPECT_EQ(MSH::face_count(prism), 34);
        EXPECT_EQ(CSGTEST::closed_and_oriented(prism), "");
        // A 32-gon of radius 1 has the area 16 x sin(2 pi / 32) = 3.1214452, and the prism is 2
        // high.
        EXPECT_NEAR(CSGTEST::volume(prism), 6.2428903, 1e-6);
        // Starts at the first y and steps by three. Each vertex must lie on a cap at y = 1 or y =
        // -1, so no other ring of the sphere is left.
        for (std::size_t i = 1; i < prism.V.size(); i += 3) EXPECT_NEAR(std::abs(prism.V[i]), 1.0, 1e-6);
    }
}

TEST(HullScripts, ShippedExample) {
    ScratchDir dir("keth_hulls");
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/hulls.keth";
    const auto run = TESTSUPPORT::run_keth({"-no_op", "-obj", "-p", "-d", dir.path(), example});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    // Named after the example script, hulls.keth, in the same way as in run_expression.
    const MSH model = mesh_of_file(dir.file("hulls_NGON.obj"));
    EXPECT_EQ(CSGTEST::closed_and_oriented(model), "");
    // The hull of a 2 x 2 x 2 block and a ball of radius 1 lifted 3 above it.
    EXPECT_GT(CSGTEST::volume(model), 8.0);
    // Bounds instead of an exact volume: the hull must exceed the block's 8 and stay below 8 + 16
    // + 4.19 = 28.19, where 4.19 is the volume of the ball, 4 pi / 3, rounded up.
    EXPECT_LT(CSGTEST::volume(model), 8.0 + 4.0 * 4.0 + 4.19);
}

}  // namespace
