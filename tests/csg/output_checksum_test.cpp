// Byte-for-byte stability of boolean results near the origin: keth writes the
// binary PLY files (merged polygons and triangles) of the boolean fixtures, the
// examples and the benchmark's sphere differences in the default mode, with
// -no_op and with -rtj -mmv, and each file's FNV-1a hash must match the one
// recorded in tests/fixtures/csg/checksums/ply_checksums.txt. Changes to the
// engine or the optimise step that only concern speed or far-away placements
// must leave these files unchanged.
//
// To record new checksums after an intended change of results, run the tests
// with KETH_RECORD_CHECKSUMS=<file> (each script's case appends its lines to
// the file, so start from an empty one) and review the differences.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Script {
    std::string name;  // file stem in the scratch directory
    std::string text;
};

// The boolean fixtures, the examples, two sphere differences of the benchmark
// and booleans between operands that are not convex.
std::vector<Script> scripts() {
    std::vector<Script> list;
    const fs::path fixtures = KETH_FIXTURES;
    const fs::path examples = fs::path(KETH_SOURCE_DIR) / "examples";
    const std::vector<fs::path> files = {
        fixtures / "post" / "box_minus_cylinder.keth",
        fixtures / "post" / "box_union_box_overlapping.keth",
        fixtures / "post" / "box_union_box_touching.keth",
        fixtures / "post" / "sphere_minus_box.keth",
        fixtures / "post" / "tjunction_bar_and_pillar.keth",
        fixtures / "post" / "tjunction_steps.keth",
        fixtures / "post" / "torus_intersection.keth",
        fixtures / "solids" / "solids.keth",
        examples / "coloured_union.keth",
        examples / "solids.keth",
    };
    for (const fs::path& file : files) {
        list.push_back({file.parent_path().filename().string() + "_" + file.stem().string(), read_file(file)});
    }
    for (const int segments : {32, 64}) {
        const std::string s = std::to_string(segments);
        const std::string r = std::to_string(segments + 1);
        list.push_back({"sphere_difference_" + s, "A = SPHERE(1.0, " + s + ", " + r + ");\nB = SPHERE(1.0, " + s +
                                                      ", " + r + ").TX(0.5);\nRETURN A - B;\n"});
    }
    // Operands that are not convex (accumulated unions, tori) are cut by
    // split trees rather than chains: chains of unions, differences and
    // intersections between them, and a batch member.
    std::string chain = "RETURN SPHERE(1.0, 16, 8)";
    for (int i = 1; i < 12; ++i) chain += " + SPHERE(1.0, 16, 8).TX(" + std::to_string(0.5 * i) + ")";
    list.push_back({"chain_of_unions", chain + ";\n"});
    list.push_back({"torus_chain",
                    "T = TORUS(1, 0.3, 32, 16);\nU = TORUS(1, 0.3, 32, 16).RX(90.0).TX(1.0);\n"
                    "RETURN T + U - SPHERE(0.5, 16, 8).TX(1.0) + TORUS(1, 0.3, 24, 12).RY(90.0).TX(2.0)"
                    " & CUBE(-1.5, -1.5, -0.2, 4.0, 3.0, 0.9);\n"});
    list.push_back({"torus_pair_difference",
                    "T = TORUS(1, 0.3, 32, 16) + TORUS(1, 0.3, 32, 16).TX(0.6);\n"
                    "U = TORUS(1, 0.25, 24, 12).RX(30.0).TX(0.3);\nRETURN T - U;\n"});
    list.push_back({"batch_union",
                    "A = TORUS(1, 0.3, 24, 12);\nRETURN A.UNION(TORUS(1, 0.3, 24, 12).RX(90.0), "
                    "TORUS(1, 0.3, 24, 12).RY(90.0), SPHERE(0.6, 16, 8).TX(1.0));\n"});
    // Longer chains whose accumulated results have deep split trees: a helix
    // of spheres, rotated boxes with shared faces, a union with holes cut in
    // turn, an intersection chain, and a batch member with many operands.
    std::string helix = "RETURN SPHERE(0.6, 12, 6)";
    for (int i = 1; i < 40; ++i) {
        helix += " + SPHERE(0.6, 12, 6).T(" + std::to_string(0.3 * i) + ", " + std::to_string(0.4 * std::sin(i)) +
                 ", " + std::to_string(0.4 * std::cos(i)) + ")";
    }
    list.push_back({"helix_of_unions", helix + ";\n"});
    std::string boxes = "RETURN CUBE(0.0, 0.0, 0.0, 1.0, 1.0, 1.0)";
    for (int i = 1; i < 16; ++i) {
        boxes +=
            " + CUBE(" + std::to_string(0.5 * i) + ", 0.0, 0.0, 1.0, 1.0, 1.0).RX(" + std::to_string(10 * i) + ".0)";
    }
    list.push_back({"box_chain", boxes + ";\n"});
    std::string holes = "A = SPHERE(1.0, 16, 8)";
    for (int i = 1; i < 10; ++i) holes += " + SPHERE(1.0, 16, 8).TX(" + std::to_string(0.5 * i) + ")";
    holes += ";\nRETURN A";
    for (int i = 0; i < 10; ++i) {
        holes +=
            " - SPHERE(0.3, 12, 6).T(" + std::to_string(0.5 * i) + ", 0.0, " + std::to_string(i % 2 ? 0.9 : -0.9) + ")";
    }
    list.push_back({"difference_chain", holes + ";\n"});
    std::string meet = "A = TORUS(1, 0.5, 32, 16) + TORUS(1, 0.5, 32, 16).TX(1.0);\nRETURN A";
    for (int i = 0; i < 6; ++i) meet += " & SPHERE(1.6, 16, 8).T(" + std::to_string(0.1 * i) + ", 0.0, 0.0)";
    list.push_back({"intersection_chain", meet + ";\n"});
    std::string many = "A = SPHERE(1.0, 16, 8);\nRETURN A.UNION(";
    for (int i = 1; i < 25; ++i) {
        many += (i > 1 ? ", " : "") + std::string("SPHERE(1.0, 16, 8).T(") + std::to_string(0.45 * i) + ", " +
                std::to_string(0.3 * (i % 3)) + ", 0.0)";
    }
    list.push_back({"batch_union_long", many + ");\n"});
    return list;
}

struct Mode {
    std::string name;
    std::vector<std::string> flags;
};

const std::vector<Mode> modes = {
    {"default", {}},
    {"no_op", {"-no_op"}},
    {"rtj_mmv", {"-rtj", "-mmv"}},
};

std::map<std::string, std::string> recorded_checksums() {
    std::map<std::string, std::string> table;
    std::ifstream in(fs::path(KETH_FIXTURES) / "csg" / "checksums" / "ply_checksums.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, value;
        if (words >> key >> value) table[key] = value;
    }
    return table;
}

// The scripts are built once; each one is a test case of its own, so the runs
// spread over the test jobs.
const std::vector<Script>& all_scripts() {
    static const std::vector<Script> list = scripts();
    return list;
}

class OutputChecksums : public testing::TestWithParam<std::size_t> {};

TEST_P(OutputChecksums, BooleanResultsNearTheOriginAreUnchanged) {
    const Script& script = all_scripts()[GetParam()];
    ASSERT_FALSE(script.text.empty()) << script.name;
    const TESTSUPPORT::ScratchDir scratch("keth-checksums");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::map<std::string, std::string> recorded = recorded_checksums();
    std::ostringstream actual_table;
    for (const Mode& mode : modes) {
        const fs::path work = dir / mode.name;
        fs::create_directories(work);
        const fs::path path = work / (script.name + ".keth");
        std::ofstream(path) << script.text;
        std::vector<std::string> args = mode.flags;
        for (const char* flag : {"-ply", "-b", "-p", "-t"}) args.emplace_back(flag);
        args.push_back(path.string());
        const auto run = TESTSUPPORT::run_keth(args, work.string());
        ASSERT_EQ(run.exit_status, 0) << run.output;
        for (const char* suffix : {"_NGON.ply", "_TESS.ply"}) {
            const fs::path written = work / (script.name + suffix);
            const std::string bytes = read_file(written);
            const std::string key = mode.name + "/" + script.name + suffix;
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(bytes)));
            actual_table << key << " " << hex << "\n";
            EXPECT_FALSE(bytes.empty()) << key;
            const auto entry = recorded.find(key);
            if (entry == recorded.end()) {
                ADD_FAILURE() << "no recorded checksum for " << key;
            } else {
                EXPECT_EQ(entry->second, hex) << key;
            }
        }
    }
    // Each case adds its lines to the record: start from an empty file.
    if (const char* record = std::getenv("KETH_RECORD_CHECKSUMS")) {
        std::ofstream(record, std::ios::app) << actual_table.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, OutputChecksums, testing::Range<std::size_t>(0, all_scripts().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return all_scripts()[info.param].name;
                         });

}  // namespace
