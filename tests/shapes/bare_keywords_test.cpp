// The bare shape and sweep keywords through keth: the flat meshes of the
// closed shapes and the closed, outward solids of the sweeps, read back from
// the OBJ files written with -no_op -obj -p; the bare Bezier's error line;
// and the shipped example script.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Area of the faces projected on the XY plane (counter-clockwise positive).
double flat_area(const TESTSUPPORT::ObjFile& obj) {
    double area = 0;
    const auto& v = obj.coordinates;
    for (const auto& face : obj.faces) {
        for (std::size_t c = 0; c < face.size(); ++c) {
            const auto a = static_cast<std::size_t>(face[c]) * 3;
            const auto b = static_cast<std::size_t>(face[(c + 1) % face.size()]) * 3;
            area += v[a] * v[b + 1] - v[b] * v[a + 1];
        }
    }
    return area / 2;
}

double volume(const TESTSUPPORT::ObjFile& obj) {
    double total = 0;
    const auto& v = obj.coordinates;
    for (const auto& face : obj.faces) {
        const auto a = static_cast<std::size_t>(face[0]) * 3;
        for (std::size_t c = 1; c + 1 < face.size(); ++c) {
            const auto b = static_cast<std::size_t>(face[c]) * 3;
            const auto d = static_cast<std::size_t>(face[c + 1]) * 3;
            total += v[a] * (v[b + 1] * v[d + 2] - v[b + 2] * v[d + 1]) -
                     v[a + 1] * (v[b] * v[d + 2] - v[b + 2] * v[d]) + v[a + 2] * (v[b] * v[d + 1] - v[b + 1] * v[d]);
        }
    }
    return total / 6;
}

// Empty when, after welding points written alike, every edge is used once in
// each direction; otherwise the first problem.
std::string closed_problem(const TESTSUPPORT::ObjFile& obj) {
    return TESTSUPPORT::closed_mesh_problem({}, TESTSUPPORT::faces_by_position(obj));
}

struct Expected {
    std::string word;  // as written in the script
    std::size_t vertices;
    std::size_t faces;  // 0: the flat mesh of a shape (one face)
    double measure;     // area of a shape, volume of a solid
};

TEST(BareKeywords, FlatShapesAndClosedSweeps) {
    const std::vector<Expected> table = {
        {"CIRCLE", 32, 0, 0.780361288065},
        {"BOX_2D", 4, 0, 1},
        {"B_BOX_2D", 8, 0, 0.96875},
        {"R_BOX_2D", 36, 0, 0.986272580504},
        {"ARC", 25, 0, 0.710270966048},
        {"PIE", 26, 0, 0.585270966048},
        {"ARCH", 35, 0, 0.892068561318},
        {"STAR_2D", 16, 0, 0.382683432365},
        {"ARROW_2D", 7, 0, 0.225},
        {"R_POLYGON", 45, 0, 0.738145422562},
        {"O_RAIL_2D", 10, 0, 0.120710678119},
        {"TOROID", 512, 256, 0.280930064},
        {"REVOLUTION", 386, 162, 0.487725805},
        {"P_REVOLUTION", 386, 224, 0.487725805},
        {"RAIL_XY", 592, 280, 0.179316981},
        {"RAIL_XZ", 592, 280, 0.179316981},
        {"RAIL_YZ", 592, 280, 0.179316981},
        {"O_RAIL_XY", 576, 274, 0.133379481},
        {"O_RAIL_XZ", 576, 274, 0.133379481},
        {"O_RAIL_YZ", 576, 274, 0.133379481},
    };
    TESTSUPPORT::ScratchDir dir("keth_shapes");
    ASSERT_FALSE(dir.path().empty());
    std::vector<std::string> args = {"-no_op", "-obj", "-p", "-d", dir.path()};
    for (const Expected& e : table) {
        const std::string script = dir.path() + "/" + e.word + ".keth";
        std::ofstream(script) << "RETURN " << e.word << ";\n";
        args.push_back(script);
    }
    const auto run = TESTSUPPORT::run_keth(args);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    for (const Expected& e : table) {
        const auto obj = TESTSUPPORT::read_obj_file(dir.path() + "/" + e.word + "_NGON.obj");
        EXPECT_EQ(obj.coordinates.size() / 3, e.vertices) << e.word;
        if (e.faces == 0) {
            EXPECT_EQ(obj.faces.size(), 1u) << e.word;
            EXPECT_NEAR(flat_area(obj), e.measure, 2e-6) << e.word;
        } else {
            EXPECT_EQ(obj.faces.size(), e.faces) << e.word;
            EXPECT_EQ(closed_problem(obj), "") << e.word;
            EXPECT_NEAR(volume(obj), e.measure, 2e-6) << e.word;
        }
    }
}

TEST(BareKeywords, BareBezierBuildsNothing) {
    TESTSUPPORT::ScratchDir dir("keth_shapes");
    const auto run = TESTSUPPORT::run_keth(
        {"-no_op", "-obj", "-p", "-d", dir.path(), std::string(KETH_FIXTURES) + "/shapes/bezier_bare.keth"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find("%    > ERROR : [ ISSUE INVOKING ZERO-ARGUMENT BUILT-IN-FUNCTION : BEZIER-2D -> "
                              "RETURNING NULL ]\n"),
              std::string::npos)
        << run.output;
}

// The shipped example: four disjoint sweeps joined by union, written as a
// closed triangle mesh whose volume is the sum of theirs.
TEST(BareKeywords, ShippedShapesExample) {
    TESTSUPPORT::ScratchDir dir("keth_shapes");
    const auto run =
        TESTSUPPORT::run_keth({"-obj", "-t", "-d", dir.path(), std::string(KETH_SOURCE_DIR) + "/examples/shapes.keth"});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const auto obj = TESTSUPPORT::read_obj_file(dir.path() + "/shapes_TESS.obj");
    EXPECT_EQ(closed_problem(obj), "");
    EXPECT_NEAR(volume(obj), 0.280930064 + 0.179316981 + 0.487725805 + 0.133379481, 1e-5);
}

}  // namespace
