#include <array>

#include "builtins/constructors/constructors.h"

namespace PRIM {
namespace {

constexpr KeywordId first_convex_id = 47;
constexpr KeywordId last_convex_id = 143;

// One byte per id from 47 to 143: 1 for the solids that are convex as
// generated. Ranges of ids with 1, both ends included.
constexpr std::array<std::array<KeywordId, 2>, 6> convex_ranges = {{
    {47, 58},    // CUBE .. ELLIPSOID
    {60, 63},    // PYRAMID, GABLE, DIAMOND, WEDGE
    {68, 73},    // the manifold platonic solids and cube
    {77, 87},    // C-SPHERE .. B-DIAMOND
    {89, 101},   // B-TETRAHEDRON .. R-DIAMOND
    {141, 143},  // ICOSPHERE, OCTASPHERE, TETRASPHERE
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
