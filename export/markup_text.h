// Text forms of names inside the markup formats (XML, JSON, USD), and the
// part-list check shared by the writers that write one object per part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace EXPORT {

// The text with & < > " ' replaced by their XML entities; usable in attribute
// values and element content. A text without them is returned unchanged.
std::string xml_escaped(std::string_view text);

// The text as the inside of a JSON string: " and \ escaped with a backslash,
// control characters as \u00XX. A text without them is returned unchanged.
std::string json_escaped(std::string_view text);

// A USD prim name: letters, digits and '_' are kept, every other byte becomes
// '_', and a leading digit gets a '_' before it; an empty text gives "_".
std::string usd_identifier(std::string_view text);

// Where each part's vertices and faces start (part p covers vertex_start[p] ..
// vertex_start[p + 1] - 1 and faces face_start[p] .. face_start[p + 1] - 1).
struct PartRanges {
    std::vector<std::int64_t> vertex_start;
    std::vector<std::int64_t> face_start;
};

// True when the arrays keep the mesh invariants (mesh_arrays_consistent) and
// the part lists describe the mesh: one vertex count and one face count per
// name, none negative, the parts fitting within the vertices and the faces,
// and every face of a part using only that part's vertices (for a T without
// faces only the vertex counts are checked). Fills `ranges`.
bool parted_mesh_consistent(const std::vector<double>& positions, const std::vector<std::int32_t>& faces,
                            std::int32_t T, std::int32_t D, const std::vector<double>& normals,
                            const std::vector<double>& colours, const std::vector<std::string>& part_names,
                            const std::vector<std::int32_t>& part_vertex_counts,
                            const std::vector<std::int32_t>& part_face_counts, PartRanges& ranges);

}  // namespace EXPORT
