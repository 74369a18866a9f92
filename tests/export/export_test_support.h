// Helpers of the exporter tests: file reading, little-endian
// fields and small meshes.
#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/scratch_dir.h"
#include "support/text_lines.h"

namespace EXPORT_TEST {

inline std::string read_file(const std::string& path) {
    // Binary mode keeps line endings and zero bytes as they are on disk. A file that can't be
    // opened reads as an empty string, which callers have to check for.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool file_exists(const std::string& path) {
    // The overload with an error code reports a failed lookup as false instead of throwing.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

inline std::uint32_t le32(const std::string& bytes, std::size_t at) {
    // Going through unsigned char stops bytes of 0x80 and above from being sign-extended over the
    // higher bits. Bytes 01 02 00 00 give 1 + 2 * 256 = 513. The caller must make sure that at + 3
    // lies inside the string.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

inline std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

inline float le_float(const std::string& bytes, std::size_t at) {
    const std::uint32_t bits = le32(bytes, at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Flat arrays: three doubles per position and normal, four per colour, three vertex numbers per
// triangle. Normals and colours may be empty, but otherwise have one entry per vertex.
struct TestMesh {
    std::vector<double> positions;
    std::vector<std::int32_t> triangles;
    std::vector<double> normals;
    std::vector<double> colours;

    std::size_t vertices() const { return positions.size() / 3; }
    std::size_t triangle_count() const { return triangles.size() / 3; }
};

// The unit cube [0,1]^3: 8 vertices, 12 outward-facing triangles, unit normals
// along the corner diagonals and one colour per corner.
inline TestMesh unit_cube(double offset = 0.0) {
    TestMesh m;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i are the corner's coordinates: i = 5 is (1, 0, 1). The offset
        // moves only the x position; normals and colours keep using the unshifted corner.
        const double x = i & 1, y = (i >> 1) & 1, z = (i >> 2) & 1;
        m.positions.insert(m.positions.end(), {x + offset, y, z});
        const double s = 1.0 / std::sqrt(3.0);
        // 2 * x - 1 turns 0 and 1 into -1 and 1. That vector has length sqrt(3), so the factor s
        // makes it a unit normal.
        m.normals.insert(m.normals.end(), {(2 * x - 1) * s, (2 * y - 1) * s, (2 * z - 1) * s});
        m.colours.insert(m.colours.end(), {x, y, z, 1.0});
    }
    // Faces as (a, b, c, d) counter-clockwise seen from outside, split into (a,b,c) (a,c,d).
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return m;
}

// A closed torus of rings x segments quads, each split into two triangles
// (2 * rings * segments triangles over rings * segments vertices).
inline TestMesh torus(int rings, int segments, bool with_attributes) {
    TestMesh m;
    const double two_pi = 6.283185307179586;
    for (int r = 0; r < rings; ++r) {
        // Dividing by rings, not rings - 1, keeps the last ring from repeating the first; the
        // surface is closed by the numbering in at().
        const double u = two_pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double v = two_pi * s / segments;
            const double cx = std::cos(u), cy = std::sin(u);
            m.positions.insert(m.positions.end(), {(2 + std::cos(v)) * cx, (2 + std::cos(v)) * cy, std::sin(v)});
            if (with_attributes) {
                m.normals.insert(m.normals.end(), {std::cos(v) * cx, std::cos(v) * cy, std::sin(v)});
                m.colours.insert(m.colours.end(), {0.5 + 0.5 * cx, 0.5 + 0.5 * cy, 0.25, 1.0});
            }
        }
    }
    // The modulo joins the last ring and segment to the first: with 3 rings of 4 segments, at(3,
    // 4) is vertex 0 and at(2, 4) is vertex 8.
    auto at = [&](int r, int s) { return ((r % rings) * segments) + (s % segments); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Going along r first and s second makes the triangles face outward: at (3, 0, 0)
            // these directions are +y and +z, whose cross product is +x.
            const int a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    }
    return m;
}

}  // namespace EXPORT_TEST
