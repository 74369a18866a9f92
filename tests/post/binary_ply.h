// Reading the binary PLY files that keth writes, for tests through keth.
#pragma once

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

#include "core/msh.h"
#include "csg/csg_fixtures.h"
#include "support/mesh_checks.h"

namespace TESTPLY {

// The vertices (doubles) and faces of a binary little-endian PLY file as keth
// writes it without normals and colours; an empty mesh when it is not one.
inline MSH read_binary_ply(const std::filesystem::path& path) {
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

// The closed-surface check (every directed edge between vertex classes
// matched by exactly one reverse edge): empty, or the first fault. Vertices
// are classed by exact position (cell 0) or by position relative to `origin`
// rounded to multiples of `cell`; edges within one class are left out. With
// `manifold` false an edge need only be used as often as its reverse (parts
// built side by side may share one).
inline std::string closed_problem(const MSH& mesh, double origin, double cell, bool manifold = true) {
    std::map<std::tuple<double, double, double>, std::int32_t> classes;
    std::vector<std::int32_t> id(mesh.V.size() / 3);
    for (std::size_t v = 0; v < id.size(); ++v) {
        double p[3];
        for (int j = 0; j < 3; ++j) {
            const double x = mesh.V[3 * v + static_cast<std::size_t>(j)];
            p[j] = cell == 0.0 ? x : std::round((x - origin) / cell);
        }
        id[v] =
            classes.emplace(std::make_tuple(p[0], p[1], p[2]), static_cast<std::int32_t>(classes.size())).first->second;
    }
    std::vector<std::vector<std::int32_t>> faces;
    for (const auto& face : CSGTEST::faces_of(mesh)) {
        std::vector<std::int32_t> classed;
        for (const std::int32_t corner : face) {
            const std::int32_t c = id[static_cast<std::size_t>(corner)];
            if (classed.empty() || classed.back() != c) classed.push_back(c);
        }
        while (classed.size() > 1 && classed.back() == classed.front()) classed.pop_back();
        if (classed.size() > 1) faces.push_back(std::move(classed));
    }
    TESTSUPPORT::ClosedCheck how;
    how.manifold = manifold;
    return TESTSUPPORT::closed_mesh_problem({}, faces, how);
}

}  // namespace TESTPLY
