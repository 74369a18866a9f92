// The check of how a boolean result will be written, on small count-prefixed
// meshes: a closed box passes; an open one and a surface laid twice do not;
// two boxes that touch along a line (one side used twice each way, as the
// mesh itself has it) pass, as such a result is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"
#include "kernel/written_mesh_check.h"

namespace {

// Unit cubes with their lower corners at the given points, six outward quads
// each, as one count-prefixed mesh (each cube with its own vertices); the
// cube numbered `open_cube` lacks its top.
MSH cubes(const std::vector<std::vector<double>>& corners, std::size_t open_cube = SIZE_MAX) {
    const std::vector<double> unit = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    const std::vector<std::vector<std::int32_t>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                          {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<double> v;
    std::vector<std::int32_t> sizes;
    std::vector<std::int32_t> indices;
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const auto base = static_cast<std::int32_t>(v.size() / 3);
        for (std::size_t i = 0; i < unit.size(); ++i) v.push_back(unit[i] + corners[c][i % 3]);
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (c == open_cube && f == 1) continue;
            sizes.push_back(4);
            for (const std::int32_t k : faces[f]) indices.push_back(base + k);
        }
    }
    std::vector<std::int32_t> prefixed = {static_cast<std::int32_t>(sizes.size())};
    prefixed.insert(prefixed.end(), sizes.begin(), sizes.end());
    prefixed.insert(prefixed.end(), indices.begin(), indices.end());
    return MSH::init(v, prefixed, 0, 3);
}

TEST(WrittenMeshCheck, PassesClosedMeshesAndSolidsTouchingAlongALine) {
    struct Case {
        std::string name;
        MSH mesh;
        bool closed;
    };
    const std::vector<Case> cases = {
        {"one cube", cubes({{0, 0, 0}}), true},
        {"two apart", cubes({{0, 0, 0}, {3, 0, 0}}), true},
        {"touching along an edge", cubes({{0, 0, 0}, {1, 1, 0}}), true},
        {"touching along an edge far away", cubes({{1e4, 1e4, 1e4}, {1e4 + 1, 1e4 + 1, 1e4}}), true},
        {"open", cubes({{0, 0, 0}}, 0), false},
        {"touching, one open", cubes({{0, 0, 0}, {1, 1, 0}}, 1), false},
        // Every side used twice each way, as along a touching line, but
        // by faces lying on each other.
        {"laid twice", cubes({{0, 0, 0}, {0, 0, 0}}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(DRIVER::stays_closed_when_written(c.mesh), c.closed) << c.name;
}

}  // namespace
