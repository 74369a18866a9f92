// Random argument lists for every solid constructor of the plain cases:
// whatever the types, counts and values, a call either yields a mesh with
// a well-formed counted face list or ends with the failure line and null.

#include <cmath>
#include <limits>
#include <random>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors_support.h"
#include "primitives/mesh_checks.h"
#include "vocabulary/keyword_tables.h"

namespace {

using CTOR_TEST::console_lines;
using CTOR_TEST::error_line;

// Feeds random argument lists to the solid constructors and accepts just two outcomes: a silent
// call with a usable mesh, or null with a short chain of reports that ends in the failure line.
// The fixture draws the arguments from a seeded generator. The test turns each keyword id into a
// callable word and tries it with 0 to 11 arguments, twelve lists per count.
class RandomCalls : public CTOR_TEST::Frame {
protected:
    // The fixed seed repeats the same lists on each run, so a failure can be reproduced. One more
    // or one fewer draw shifts all arguments after it.
    std::mt19937 random{20261214};

    // The first draw picks the type; numbers take a second draw for the value, while the string
    // and the null take none.
    Entity* random_argument() {
        const double specials[] = {0.0,
                                   -1.0,
                                   0.5,
                                   2.0,
                                   1e-12,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -0.25};
        switch (random() % 6) {
            case 0:
                // The cast comes before the subtraction because the generator's values are
                // unsigned: 0 - 4 would wrap round instead of giving -4.
                return I(static_cast<std::int32_t>(random() % 44) - 4);  // counts from -4 to 39
            case 1:
                return D(specials[random() % std::size(specials)]);
            case 2:
                return L(static_cast<std::int64_t>(random() % 5));
            case 3:
                return S("x");
            case 4:
                return nullptr;
            default:
                return I(static_cast<std::int32_t>(random() % 3) + 1);
        }
    }
};

// Takes the first alias of the id's row, as the entry point is called by word and not by id. A row
// without aliases is passed over.
std::string word_of(KeywordId id) {
    for (const KeywordDescriptor& d : parametric_constructor_table) {
        if (d.id == id && !d.aliases.empty()) return d.aliases.front();
    }
    return {};
}

TEST_F(RandomCalls, EveryCallEndsInAMeshOrTheFailureLine) {
    std::vector<KeywordId> ids;
    // The two ranges hold 33 and 3 ids, which makes 36 * 12 * 12 = 5184 calls. They are plain
    // numbers, so they must follow any renumbering of the keywords.
    for (KeywordId id = 47; id <= 79; ++id) ids.push_back(id);
    for (KeywordId id = 108; id <= 110; ++id) ids.push_back(id);
    for (KeywordId id : ids) {
        const std::string word = word_of(id);
        const std::string failure = error_line("FAILED TO INSTANTIATE PARAMETRIC-PRIMITIVE " +
                                               KW::keyword_display_name(id) + " -> NULL-RETURN");
        for (std::size_t count = 0; count <= 11; ++count) {
            for (int trial = 0; trial < 12; ++trial) {
                std::vector<Entity*> args;
                for (std::size_t k = 0; k < count; ++k) args.push_back(random_argument());
                Entity* result = nullptr;
                const auto lines =
                    console_lines([&] { result = PRIM::instantiate_parametric_primitive(&root, word, args); });
                if (result == nullptr) {
                    // Must stop the test here, since back() on an empty vector is undefined.
                    ASSERT_FALSE(lines.empty()) << word;
                    EXPECT_EQ(lines.back(), failure) << word;
                    // The longest chain is cardinality, types, forms and failure.
                    EXPECT_LE(lines.size(), 4u) << word;
                    continue;
                }
                EXPECT_TRUE(lines.empty()) << word;
                ASSERT_EQ(result->type, ET::MSH) << word;
                const MSH& mesh = *static_cast<const MSH*>(result->value);
                EXPECT_EQ(mesh.V.size() % 3, 0u) << word;
                EXPECT_FALSE(MESH_CHECKS::faces_of(mesh).empty()) << word;
                for (const auto& face : MESH_CHECKS::faces_of(mesh)) {
                    // V is flat, three coordinates to a vertex, so valid indices run from 0 to
                    // V.size() / 3 - 1. The sign is tested first because the cast would turn -1
                    // into a huge number.
                    for (std::int32_t index : face) {
                        ASSERT_GE(index, 0) << word;
                        ASSERT_LT(static_cast<std::size_t>(index), mesh.V.size() / 3) << word;
                    }
                }
            }
        }
    }
}

}  // namespace
