// Small count-prefixed meshes and stdout capture for the planar-set tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/msh.h"

namespace POLYGON_FIXTURE {

using Ids = std::vector<std::int32_t>;

// A count-prefixed 3-D mesh of the given faces over `vertices` vertices
// (distinct made-up coordinates; the tests here only look at the faces).
inline MSH polygon_mesh(const std::vector<Ids>& faces, std::size_t vertices = 0) {
    Ids I{static_cast<std::int32_t>(faces.size())};
    for (const Ids& f : faces) {
        I.push_back(static_cast<std::int32_t>(f.size()));
    }
    for (const Ids& f : faces) {
        I.insert(I.end(), f.begin(), f.end());
    }
    std::vector<double> V;
    for (std::size_t v = 0; v < vertices; ++v) {
        V.insert(V.end(), {static_cast<double>(v), static_cast<double>(v % 3), 0.0});
    }
    return MSH::init(V, I, 0, 3);
}

// The count-prefixed index list of the given faces.
inline Ids index_list(const std::vector<Ids>& faces) { return polygon_mesh(faces).I; }

// A mesh made by `make` with what it printed on standard output.
struct CapturedMesh {
    MSH mesh;
    std::string output;
};

template <typename Make>
CapturedMesh capture_mesh(Make&& make) {
    testing::internal::CaptureStdout();
    MSH mesh = make();
    return {std::move(mesh), testing::internal::GetCapturedStdout()};
}

}  // namespace POLYGON_FIXTURE
