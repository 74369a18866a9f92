#include <array>

#include "builtins/constructors/constructors.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

constexpr KeywordId first_convex_id = KW::ID_CUBE;
constexpr KeywordId last_convex_id = KW::ID_TETRASPHERE;

// One byte per id from CUBE to TETRASPHERE: 1 for the solids that are convex as
// generated. Ranges of ids with 1, both ends included.
constexpr std::array<std::array<KeywordId, 2>, 6> convex_ranges = {{
    {KW::ID_CUBE, KW::ID_ELLIPSOID},
    {KW::ID_PYRAMID, KW::ID_WEDGE},        // PYRAMID, GABLE, DIAMOND, WEDGE
    {KW::ID_M_CUBE, KW::ID_M_HEXAHEDRON},  // the manifold platonic solids and cube
    {KW::ID_C_SPHERE, KW::ID_B_DIAMOND},
    {KW::ID_B_TETRAHEDRON, KW::ID_R_DIAMOND},
    {KW::ID_ICOSPHERE, KW::ID_TETRASPHERE},  // ICOSPHERE, OCTASPHERE, TETRASPHERE
}};

constexpr std::array<std::uint8_t, last_convex_id - first_convex_id + 1> build_convex_table() {
    std::array<std::uint8_t, last_convex_id - first_convex_id + 1> table{};
    for (const auto& range : convex_ranges) {
        for (KeywordId id = range[0]; id <= range[1]; ++id) table[static_cast<std::size_t>(id - first_convex_id)] = 1;
    }
    return table;
}

constexpr auto convex_table = build_convex_table();
static_assert(convex_table.size() == 97);

}  // namespace

std::uint8_t convex_flag_of(KeywordId id) {
    if (id < first_convex_id || id > last_convex_id) return 0;
    return convex_table[static_cast<std::size_t>(id - first_convex_id)];
}

}  // namespace PRIM
