// Reads the vertices and faces of an OBJ file as keth writes it, for tests
// that check what a run wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TESTSUPPORT {

struct ObjFile {
    std::vector<std::string> point_texts;          // "x y z" as written, one a vertex
    std::vector<double> coordinates;               // x, y, z of every vertex
    std::vector<std::vector<std::int32_t>> faces;  // zero-based corner indices
};

// The "v" and "f" lines of the file (corner words "i", "i/t" or "i/t/n");
// an empty record when the file cannot be read.
ObjFile read_obj_file(const std::string& path);

}  // namespace TESTSUPPORT
