// The README's first command (the shipped example with -rtj -mmv) writes a
// triangle OBJ whose faces share their vertices by index and a triangle STL,
// both closed and consistently oriented by exact written position, with the
// volume of the unmerged result.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/mesh_checks.h"
#include "support/obj_file.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

// The facets of an ASCII STL file, each corner numbered by its written text.
std::vector<std::vector<std::int32_t>> stl_faces_by_position(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::int32_t> numbers;
    std::vector<std::vector<std::int32_t>> faces;
    std::vector<std::int32_t> facet;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "facet") facet.clear();
        if (word == "vertex") {
            std::string x, y, z;
            words >> x >> y >> z;
            const std::string key = x + " " + y + " " + z;
            facet.push_back(numbers.try_emplace(key, static_cast<std::int32_t>(numbers.size())).first->second);
        }
        if (word == "endfacet") faces.push_back(facet);
    }
    return faces;
}

TEST(ReadmeExample, OptionsOfTheFirstCommandGiveClosedIndexSharedFiles) {
    const TESTSUPPORT::ScratchDir dir;
    const TESTSUPPORT::ScratchDir unmerged;
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/solids.keth";
    const auto run = TESTSUPPORT::run_keth({"-obj", "-t", "-stl", "-rtj", "-mmv", "-d", dir.path(), example});
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const auto plain = TESTSUPPORT::run_keth({"-no_op", "-obj", "-t", "-d", unmerged.path(), example});
    ASSERT_EQ(plain.exit_status, 0) << plain.output;

    const TESTSUPPORT::ObjFile obj = TESTSUPPORT::read_obj_file(dir.file("solids_TESS.obj"));
    ASSERT_FALSE(obj.faces.empty());
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(obj.faces));
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTSUPPORT::faces_by_position(obj)));
    const std::vector<std::vector<std::int32_t>> facets = stl_faces_by_position(dir.file("solids.stl"));
    EXPECT_EQ(facets.size(), obj.faces.size());
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(facets));

    const double volume = TESTSUPPORT::signed_volume(obj);
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(volume, TESTSUPPORT::signed_volume(TESTSUPPORT::read_obj_file(unmerged.file("solids_TESS.obj"))),
                1e-9 * volume);
}

}  // namespace
