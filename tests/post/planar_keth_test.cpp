// The default OPTIMAL mode through keth: boolean results written as merged
// polygons (NGON) and their triangles (TESS) are closed, outward solids with
// the volume of the unoptimised (-no_op) output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "csg/csg_fixtures.h"
#include "support/obj_file.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

fs::path make_scratch_dir() {
    std::string pattern = (fs::temp_directory_path() / "keth-planar-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// The vertices and count-prefixed faces of an OBJ file (6 significant digits).
MSH read_obj(const fs::path& path) {
    TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(path.string());
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(obj.faces.size())};
    for (const auto& face : obj.faces) I.push_back(static_cast<std::int32_t>(face.size()));
    for (const auto& face : obj.faces) I.insert(I.end(), face.begin(), face.end());
    return MSH::init(std::move(obj.coordinates), std::move(I), 0, 3);
}

// The vertices (doubles) and faces of a binary little-endian PLY file as keth
// writes it without normals and colours; an empty mesh when it is not one.
MSH read_binary_ply(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string end_marker = "end_header\n";
    const std::size_t end = data.find(end_marker);
    if (end == std::string::npos) return MSH{};
    std::istringstream header(data.substr(0, end));
    std::string line;
    std::int64_t vertices = -1;
    std::int64_t faces = -1;
    std::vector<std::string> properties;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string a, b;
        words >> a >> b;
        if (a == "element" && b == "vertex") words >> vertices;
        if (a == "element" && b == "face") words >> faces;
        if (a == "property" && faces < 0) properties.push_back(b);
    }
    if (vertices < 0 || faces < 0 || properties != std::vector<std::string>{"double", "double", "double"}) return MSH{};
    std::size_t at = end + end_marker.size();
    const auto take = [&](void* into, std::size_t bytes) {
        if (at + bytes > data.size()) return false;
        std::memcpy(into, data.data() + at, bytes);
        at += bytes;
        return true;
    };
    std::vector<double> V(static_cast<std::size_t>(3 * vertices));
    if (!take(V.data(), V.size() * sizeof(double))) return MSH{};
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> corners;
    for (std::int64_t f = 0; f < faces; ++f) {
        std::int32_t size = 0;
        if (!take(&size, sizeof size) || size < 0) return MSH{};
        std::vector<std::int32_t> face(static_cast<std::size_t>(size));
        if (!take(face.data(), face.size() * sizeof(std::int32_t))) return MSH{};
        sizes.push_back(size);
        corners.insert(corners.end(), face.begin(), face.end());
    }
    std::vector<std::int32_t> I = {static_cast<std::int32_t>(sizes.size())};
    I.insert(I.end(), sizes.begin(), sizes.end());
    I.insert(I.end(), corners.begin(), corners.end());
    return MSH::init(std::move(V), std::move(I), 0, 3);
}

// Directed edges between coincident-vertex classes (points equal within 1e-9)
// that are not matched by exactly one reverse edge: 0 for a closed,
// consistently oriented surface without T-junctions.
int unmatched_edges(const MSH& mesh) {
    std::map<std::tuple<long long, long long, long long>, std::int32_t> classes;
    std::vector<std::int32_t> id(mesh.V.size() / 3);
    for (std::size_t v = 0; v < id.size(); ++v) {
        const auto key = std::make_tuple(std::llround(mesh.V[3 * v] * 1e9), std::llround(mesh.V[3 * v + 1] * 1e9),
                                         std::llround(mesh.V[3 * v + 2] * 1e9));
        id[v] = classes.emplace(key, static_cast<std::int32_t>(classes.size())).first->second;
    }
    std::map<std::pair<std::int32_t, std::int32_t>, int> edges;
    for (const auto& face : CSGTEST::faces_of(mesh)) {
        for (std::size_t k = 0; k < face.size(); ++k) {
            const std::int32_t a = id[static_cast<std::size_t>(face[k])];
            const std::int32_t b = id[static_cast<std::size_t>(face[(k + 1) % face.size()])];
            if (a != b) ++edges[{a, b}];
        }
    }
    int unmatched = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) ++unmatched;
    }
    return unmatched;
}

struct KethCase {
    const char* script;
    // False where the result's planar sets meet at T-junctions: a corner of one
    // merged polygon lying on a straight side of a polygon of another operand.
    bool free_of_t_junctions;
};

TEST(PlanarOptimisationThroughKeth, BooleanResultsAreClosedOutwardAndKeepTheirVolume) {
    const std::vector<KethCase> cases = {
        {"box_minus_cylinder", true},         {"sphere_minus_box", true},
        {"box_union_box_touching", false},    {"box_union_box_overlapping", true},
        {"torus_intersection", true},
    };
    const fs::path dir = make_scratch_dir();
    ASSERT_FALSE(dir.empty());
    for (const char* mode : {"optimal", "basic"}) fs::create_directories(dir / mode);
    for (const KethCase& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = std::string(c.script).append(".keth");
        for (const char* mode : {"optimal", "basic"}) {
            std::error_code error;
            fs::copy_file(fs::path(KETH_FIXTURES) / "post" / script, dir / mode / script,
                          fs::copy_options::overwrite_existing, error);
            ASSERT_FALSE(error) << error.message();
        }
        const auto optimal = TESTSUPPORT::run_keth({"-obj", "-ply", "-b", "-p", "-t", script}, (dir / "optimal").string());
        ASSERT_EQ(optimal.exit_status, 0) << optimal.output;
        EXPECT_EQ(optimal.output.find("UNIMPLEMENTED"), std::string::npos) << optimal.output;
        const auto basic =
            TESTSUPPORT::run_keth({"-no_op", "-obj", "-ply", "-b", "-p", "-t", script}, (dir / "basic").string());
        ASSERT_EQ(basic.exit_status, 0) << basic.output;

        for (const char* kind : {"_NGON", "_TESS"}) {
            SCOPED_TRACE(kind);
            const std::string stem = std::string(c.script).append(kind);
            const MSH obj = read_obj(dir / "optimal" / (stem + ".obj"));
            ASSERT_GT(obj.I[0], 0);
            EXPECT_EQ(CSGTEST::closed_and_oriented(obj), "");
            if (c.free_of_t_junctions) {
                EXPECT_EQ(unmatched_edges(obj), 0);
            }
            EXPECT_GT(CSGTEST::volume(obj), 0);

            // The volume from the doubles of the binary PLY files: the OBJ text
            // keeps six digits, too few to compare volumes to 1e-9.
            const MSH mesh = read_binary_ply(dir / "optimal" / (stem + ".ply"));
            const MSH reference = read_binary_ply(dir / "basic" / (stem + ".ply"));
            ASSERT_FALSE(mesh.V.empty());
            ASSERT_FALSE(reference.V.empty());
            EXPECT_EQ(mesh.I[0], obj.I[0]);
            EXPECT_EQ(CSGTEST::closed_and_oriented(mesh), "");
            const double volume = CSGTEST::volume(mesh);
            const double expected = CSGTEST::volume(reference);
            EXPECT_GT(expected, 0);
            EXPECT_NEAR(volume, expected, 1e-9 * expected);
        }
    }
    std::error_code error;
    fs::remove_all(dir, error);
}

}  // namespace
