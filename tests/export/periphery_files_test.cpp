// keth writing the JSON, GTS, COLLADA, 3MF, AMF, RIB and USD files of a script,
// and structural checks of the GTS, RIB and USD files that no reader here can
// load: the counts agree with the data, every index is in range, each GTS
// face's edges close a triangle, USD braces balance and prim names are
// identifiers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using EXPORT_TEST::read_file;
using TESTSUPPORT::ScratchDir;
using TESTSUPPORT::split_lines;

// Each keth run in these tests adds this list through with_formats, so an option added here also
// affects the file sets that are compared exactly below.
const std::vector<std::string> all_formats = {"-json", "-gts", "-dae", "-3mf", "-amf", "-rib", "-usd", "-ooo"};

// Walks subdirectories too and returns paths relative to the scratch directory, so a file written
// into the wrong folder appears with that folder in its name. Scripts are left out because the
// tests copy them in themselves.
std::set<std::string> written_files(const ScratchDir& dir) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (entry.is_regular_file() && entry.path().extension() != ".keth") {
            files.insert(fs::relative(entry.path(), dir.path()).string());
        }
    }
    return files;
}

// Takes the words by value, so the caller's list stays unchanged, and puts the script after all
// options.
std::vector<std::string> with_formats(std::vector<std::string> words, const std::string& script) {
    words.insert(words.end(), all_formats.begin(), all_formats.end());
    words.push_back(script);
    return words;
}

// Reading stops at the first word that is not a number, and an empty text gives an empty list.
// Callers therefore compare the size of the result with the count they expect.
std::vector<double> numbers_in(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    double v = 0;
    while (in >> v) values.push_back(v);
    return values;
}

// GTS: counts, ranges, and the three edges of every face close a triangle.
void check_gts(const std::string& path) {
    SCOPED_TRACE(path);
    const std::vector<std::string> lines = split_lines(read_file(path));
    ASSERT_FALSE(lines.empty());
    // The first line supplies the vertex, edge and face counts, and those fix where each later
    // section starts.
    const std::vector<double> counts = numbers_in(lines[0]);
    ASSERT_EQ(counts.size(), 3u);
    const auto nv = static_cast<std::size_t>(counts[0]), ne = static_cast<std::size_t>(counts[1]),
               nf = static_cast<std::size_t>(counts[2]);
    // One line per item after the header, with nothing left over: 8 vertices, 18 edges and 12
    // faces need exactly 39 lines. Once this holds, the loops below can index lines by the counts.
    ASSERT_EQ(lines.size(), 1 + nv + ne + nf);
    for (std::size_t i = 1; i <= nv; ++i) ASSERT_EQ(numbers_in(lines[i]).size(), 3u) << lines[i];
    std::vector<std::pair<long, long>> edges;
    for (std::size_t i = 1 + nv; i <= nv + ne; ++i) {
        const std::vector<double> e = numbers_in(lines[i]);
        ASSERT_EQ(e.size(), 2u) << lines[i];
        // Vertex numbers in GTS start at 1, so 0 is out of range and nv itself is valid.
        for (double v : e) ASSERT_TRUE(v >= 1 && v <= static_cast<double>(nv)) << lines[i];
        edges.emplace_back(static_cast<long>(e[0]), static_cast<long>(e[1]));
    }
    for (std::size_t i = 1 + nv + ne; i < lines.size(); ++i) {
        const std::vector<double> f = numbers_in(lines[i]);
        ASSERT_EQ(f.size(), 3u) << lines[i];
        // Counts how often each vertex occurs among the face's three edges. Edges (1,2), (2,3),
        // (3,1) give three vertices used twice each. An open chain (1,2), (2,3), (3,4) gives four
        // vertices, and a repeated edge (1,2), (1,2), (2,3) gives three with uses 2, 3 and 1, so
        // both the number of vertices and the uses are checked.
        std::map<long, int> uses;
        for (double k : f) {
            ASSERT_TRUE(k >= 1 && k <= static_cast<double>(ne)) << lines[i];
            // Edge numbers also start at 1, hence the step back by one. The range check just above
            // must come first, or this could index outside the list.
            const auto& [a, b] = edges[static_cast<std::size_t>(k) - 1];
            ++uses[a];
            ++uses[b];
        }
        ASSERT_EQ(uses.size(), 3u) << lines[i];
        for (const auto& [vertex, count] : uses) ASSERT_EQ(count, 2) << lines[i];
    }
}

// RIB: the arrays of the primitive agree with each other and with the header.
void check_rib(const std::string& path, bool normals, bool colours) {
    SCOPED_TRACE(path);
    const std::vector<std::string> lines = split_lines(read_file(path));
    std::map<std::string, std::vector<double>> parameters;
    std::vector<std::vector<double>> arrays;
    std::string request;
    // Starting at -1 makes an absent header line fail the comparison, since no array has a
    // negative size.
    long header_vertices = -1, header_faces = -1;
    // Parameter lines carry a quoted name before the bracket and the other arrays do not.
    // regex_match needs the whole line to fit, so the two patterns cannot match the same line.
    const std::regex parameter("  \"(\\w+)\" \\[(.*)\\]");
    const std::regex array("  \\[(.*)\\]");
    for (const std::string& line : lines) {
        std::smatch m;
        // 15 and 14 are the lengths of the two prefixes, so atol starts right at the number.
        // Changing a label means changing its offset too.
        if (line.starts_with("#   - vertex : ")) header_vertices = std::atol(line.c_str() + 15);
        if (line.starts_with("#   - faces : ")) header_faces = std::atol(line.c_str() + 14);
        if (line == "PointsPolygons" || line == "PointsGeneralPolygons") request = line;
        if (std::regex_match(line, m, parameter)) {
            parameters[m[1]] = numbers_in(m[2]);
        } else if (std::regex_match(line, m, array)) {
            arrays.push_back(numbers_in(m[1]));
        }
    }
    ASSERT_FALSE(request.empty());
    // Nine lines precede the attribute block, so a header line added to the writer moves this
    // index.
    ASSERT_EQ(lines[9], "AttributeBegin");
    ASSERT_EQ(lines.back(), "AttributeEnd");
    // Looking up an absent "P" inserts an empty array, which gives zero vertices and then
    // disagrees with the header count.
    const std::size_t vertices = parameters["P"].size() / 3;
    EXPECT_EQ(static_cast<long>(vertices), header_vertices);
    EXPECT_EQ(parameters.count("N") == 1, normals);
    // The colour and opacity arrays have to be present together when colours were asked for.
    EXPECT_EQ(parameters.count("Cs") == 1 && parameters.count("Os") == 1, colours);
    for (const char* name : {"N", "Cs", "Os"}) {
        if (parameters.count(name) != 0) {
            EXPECT_EQ(parameters[name].size(), 3 * vertices) << name;
        }
    }
    // PointsPolygons is followed by polygon sizes and vertex indices. The general form puts a loop
    // count per polygon in front, which is why the sizes are taken as the second array from the
    // end in both cases.
    ASSERT_EQ(arrays.size(), request == "PointsPolygons" ? 2u : 3u);
    const std::vector<double>& sizes = arrays[arrays.size() - 2];
    const std::vector<double>& indices = arrays.back();
    if (request == "PointsGeneralPolygons") {
        // Each polygon consists of one loop, so the loop counts must be ones, as many as there are
        // polygons.
        EXPECT_EQ(arrays[0], std::vector<double>(sizes.size(), 1.0));
    }
    EXPECT_EQ(static_cast<long>(sizes.size()), header_faces);
    // Each polygon uses as many indices as its size says: two quads and a triangle need 4 + 4 + 3
    // = 11.
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0.0), static_cast<double>(indices.size()));
    // RIB indices start at 0, unlike those of GTS, so the vertex count itself is already out of
    // range.
    for (double v : indices) ASSERT_TRUE(v >= 0 && v < static_cast<double>(vertices)) << v;
}

// The comma-separated numbers (or "(x,y,z)" groups) of "name = [...]" on `line`.
std::vector<double> usd_list(const std::string& line) {
    const std::size_t open = line.find('['), close = line.rfind(']');
    std::string inside = line.substr(open + 1, close - open - 1);
    for (char& c : inside) {
        if (c == ',' || c == '(' || c == ')') c = ' ';
    }
    return numbers_in(inside);
}

// USD: balanced braces, identifier prim names, consistent mesh lists and
// material bindings that name defined materials.
void check_usd(const std::string& path, std::size_t expected_meshes, bool normals) {
    SCOPED_TRACE(path);
    const std::vector<std::string> lines = split_lines(read_file(path));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "#usda 1.0");
    // The type is optional, so a plain def "name" matches too and leaves the first group empty,
    // which counts as neither Mesh nor Material.
    const std::regex def("\\s*def (?:(\\w+) )?\"([^\"]*)\"");
    const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    int depth = 0;
    std::size_t meshes = 0;
    std::set<std::string> materials, bindings;
    std::vector<double> counts, indices;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        // Removes leading tabs only; a line with nothing but tabs becomes empty instead of passing
        // npos to substr.
        const std::string trimmed =
            line.substr(line.find_first_not_of('\t') == std::string::npos ? line.size() : line.find_first_not_of('\t'));
        if (trimmed == "{") ++depth;
        if (trimmed == "}") --depth;
        // Checked at every line because a closing brace ahead of its opening one would still give
        // a total of zero at the end.
        ASSERT_GE(depth, 0);
        std::smatch m;
        if (std::regex_match(line, m, def)) {
            EXPECT_TRUE(std::regex_match(m[2].str(), identifier)) << line;
            if (m[1] == "Mesh") ++meshes;
            // Stored in the form of a binding's path, so the two sets can be compared as text. The
            // 23 below is the length of the binding prefix, leaving just that path.
            if (m[1] == "Material") materials.insert("</_materials/" + m[2].str() + ">");
        }
        if (trimmed.starts_with("int[] faceVertexCounts = ")) counts = usd_list(trimmed);
        if (trimmed.starts_with("int[] faceVertexIndices = ")) indices = usd_list(trimmed);
        if (trimmed.starts_with("rel material:binding = ")) bindings.insert(trimmed.substr(23));
        if (trimmed.starts_with("normal3f[] normals = ")) {
            EXPECT_TRUE(normals);
            const std::size_t n = usd_list(trimmed).size();
            ASSERT_LT(at + 3, lines.size());
            const std::string& points = lines[at + 3];  // the normals block's three lines, then the points
            EXPECT_TRUE(points.find("point3f[] points = ") != std::string::npos) << points;
            EXPECT_EQ(n, usd_list(points).size());
        }
        if (trimmed.starts_with("point3f[] points = ")) {
            const std::size_t points = usd_list(trimmed).size() / 3;
            EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0.0), static_cast<double>(indices.size()));
            for (double v : indices) ASSERT_TRUE(v >= 0 && v < static_cast<double>(points)) << v;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(meshes, expected_meshes);
    // Done after the whole file is read, so a mesh may be bound to a material defined further
    // down.
    for (const std::string& binding : bindings) EXPECT_EQ(materials.count(binding), 1u) << binding;
}

TEST(PeripheryFiles, KethWritesAllTenFilesAndRefusesAMissingDirectory) {
    ScratchDir dir;
    fs::copy_file(fs::path(KETH_FIXTURES) / "export" / "two_cubes.keth", dir.file("two_cubes.keth"));
    const auto run = TESTSUPPORT::run_keth(with_formats({"-no_bo", "-p", "-t", "-c"}, "two_cubes.keth"), dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("UNIMPLEMENTED"), std::string::npos) << run.output;
    // JSON, RIB and USD come once per variant, _NGON and _TESS, and the other four formats once
    // each: 3 * 2 + 4 = 10 files.
    EXPECT_EQ(written_files(dir),
              (std::set<std::string>{"two_cubes_NGON.json", "two_cubes_NGON.rib", "two_cubes_NGON.usd",
                                     "two_cubes_TESS.json", "two_cubes_TESS.rib", "two_cubes_TESS.usd", "two_cubes.gts",
                                     "two_cubes.amf", "two_cubes.3mf", "two_cubes.dae"}));

    ScratchDir empty;
    fs::copy_file(fs::path(KETH_FIXTURES) / "export" / "two_cubes.keth", empty.file("two_cubes.keth"));
    // The trailing slash matters because the expected message below is this text directly followed
    // by the file name.
    const std::string missing = empty.file("missing") + "/";
    const auto refused = TESTSUPPORT::run_keth(
        with_formats({"-no_bo", "-p", "-t", "-c", "-d", missing}, "two_cubes.keth"), empty.path());
    EXPECT_EQ(refused.exit_status, 1) << refused.output;
    EXPECT_NE(refused.output.find("%    > ERROR : [ could not write file '" + missing + "two_cubes.dae' ]\n"),
              std::string::npos)
        << refused.output;
    // The script's own directory has to stay free of output too, so a refused write must not fall
    // back to the working directory.
    EXPECT_TRUE(written_files(empty).empty());
}

TEST(PeripheryFiles, GtsRibAndUsdFilesAreStructurallySound) {
    struct Case {
        // The name the shared fixture is copied under. The geometry is the same in all cases while
        // the output names, which follow the script, vary.
        const char* script;
        std::vector<std::string> words;
        std::size_t coloured_meshes;  // Mesh prims of the per-colour USD files
        // True exactly where the words include -n, since the checks expect normals to be absent
        // otherwise.
        bool normals;
    };
    // The second name holds characters that a USD identifier cannot contain, which puts the prim
    // name check to work.
    const Case cases[] = {
        {"two_cubes.keth", {"-p", "-t", "-c", "-n"}, 2, true},
        {"a&\"b-1.keth", {"-p", "-t", "-c"}, 2, false},
        {"plain.keth", {"-p", "-t"}, 1, false},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::copy_file(fs::path(KETH_FIXTURES) / "export" / "two_cubes.keth", dir.file(c.script));
        const auto run = TESTSUPPORT::run_keth(with_formats(c.words, c.script), dir.path());
        ASSERT_EQ(run.exit_status, 0) << run.output;
        // Drops the five characters of ".keth", so plain.keth gives the stem plain inside the
        // scratch directory.
        const std::string stem = dir.file(std::string(c.script).substr(0, std::string(c.script).size() - 5));
        const bool colours = c.coloured_meshes > 1;
        check_gts(stem + ".gts");
        // Every case passes both -p and -t, so both variants exist for each script.
        for (const char* variant : {"_NGON", "_TESS"}) {
            check_rib(stem + variant + ".rib", c.normals, colours);
            check_usd(stem + variant + ".usd", c.coloured_meshes, c.normals);
        }
    }
}

// The shipped example writes every format of this family.
TEST(PeripheryFiles, ColouredUnionExample) {
    ScratchDir dir;
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/coloured_union.keth";
    // The script is named by its full path in the source tree, so -d is needed to send the output
    // to the scratch directory.
    const auto run = TESTSUPPORT::run_keth(with_formats({"-t", "-c", "-n", "-d", dir.path() + "/"}, example));
    EXPECT_EQ(run.exit_status, 0) << run.output;
    // Only -t is given, so there are no _NGON files: three _TESS files and four without a variant.
    EXPECT_EQ(written_files(dir),
              (std::set<std::string>{"coloured_union_TESS.json", "coloured_union_TESS.rib", "coloured_union_TESS.usd",
                                     "coloured_union.gts", "coloured_union.amf", "coloured_union.3mf",
                                     "coloured_union.dae"}));
    check_gts(dir.file("coloured_union.gts"));
    check_rib(dir.file("coloured_union_TESS.rib"), true, true);
    check_usd(dir.file("coloured_union_TESS.usd"), 2, true);
    const std::string model = read_file(dir.file("coloured_union.3mf"));
    // The eight hex digits are red, green, blue and alpha, two each: CC is 204, 19 is 25, and FF
    // is full opacity. The excerpt of 800 characters keeps a failure message readable.
    EXPECT_NE(model.find("<m:color color=\"#CC1919FF\"/>"), std::string::npos) << model.substr(0, 800);
    EXPECT_NE(model.find("<m:color color=\"#1933E5FF\"/>"), std::string::npos) << model.substr(0, 800);
}

}  // namespace
