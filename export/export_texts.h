// Fixed texts of the mesh exporters: the comment header of the text formats,
// the fixed lines of each format and the error lines the writers print.
#pragma once

#include <string_view>

namespace EXPORT::TEXT {

// A mesh file that could not be written: this, the path, then "'".
inline constexpr std::string_view write_failed = "could not write file '";

// Comment header shared by the OBJ, OFF (and, with other prefixes, PLY and STL) writers.
inline constexpr std::string_view comment_prefix = "# ";
inline constexpr std::string_view comment_detail_prefix = "#   - ";
inline constexpr std::string_view ply_comment_prefix = "comment ";
inline constexpr std::string_view ply_comment_detail_prefix = "comment   - ";
inline constexpr std::string_view header_vertex = "vertex : ";
inline constexpr std::string_view header_faces = "faces : ";
inline constexpr std::string_view header_triangles = "triangles : ";
inline constexpr std::string_view header_topology = "topology : ";
inline constexpr std::string_view header_dimension = "dimension : ";
inline constexpr std::string_view header_normals = "normals : ";
inline constexpr std::string_view header_colours = "colours : ";
inline constexpr std::string_view topology_triangles = "triangles";
inline constexpr std::string_view topology_quads = "quads";
inline constexpr std::string_view topology_polygons = "polygons";
inline constexpr std::string_view topology_points = "points";
inline constexpr std::string_view normals_present = "per-vertex-NXYZ";
inline constexpr std::string_view colours_present = "per-vertex-RGBA";
inline constexpr std::string_view absent = "none";

// OFF keywords by (normals, colours).
inline constexpr std::string_view off_plain = "OFF";
inline constexpr std::string_view off_normals = "NOFF";
inline constexpr std::string_view off_colours = "COFF";
inline constexpr std::string_view off_both = "CNOFF";

// PLY header lines.
inline constexpr std::string_view ply_magic = "ply";
inline constexpr std::string_view ply_format_ascii = "format ascii 1.0";
inline constexpr std::string_view ply_format_little = "format binary_little_endian 1.0";
inline constexpr std::string_view ply_format_big = "format binary_big_endian 1.0";
inline constexpr std::string_view ply_element_vertex = "element vertex ";
inline constexpr std::string_view ply_element_face = "element face ";
inline constexpr std::string_view ply_position_properties = "property double x\nproperty double y\nproperty double z\n";
inline constexpr std::string_view ply_normal_properties =
    "property double nx\nproperty double ny\nproperty double nz\n";
inline constexpr std::string_view ply_colour_properties =
    "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n";
inline constexpr std::string_view ply_face_property = "property list int int vertex_index";
inline constexpr std::string_view ply_end_header = "end_header";

// Text STL lines.
inline constexpr std::string_view stl_solid = "solid object";
inline constexpr std::string_view stl_endsolid = "endsolid object";
inline constexpr std::string_view stl_facet_normal = "facet normal ";
inline constexpr std::string_view stl_outer_loop = "outer loop";
inline constexpr std::string_view stl_vertex = "vertex ";
inline constexpr std::string_view stl_endloop = "endloop";
inline constexpr std::string_view stl_endfacet = "endfacet";

// glTF / GLB.
inline constexpr std::string_view gltf_data_uri_prefix = "data:application/octet-stream;base64,";

// Error lines (printed through UTIL::print_error; the path stands last, between apostrophes).
inline constexpr std::string_view error_inconsistent_arrays =
    "Mesh Export : Inconsistent Mesh Arrays, File Not Written : '";
inline constexpr std::string_view error_size_limit =
    "Mesh Export : Data Exceeds The 32-Bit Limits Of The Format, File Not Written : '";
inline constexpr std::string_view error_non_finite = "Mesh Export : Non-Finite Vertex Positions, File Not Written : '";
inline constexpr std::string_view error_chunk_input = "Index Chunking : Invalid Index List, No Chunks Made";
inline constexpr std::string_view error_suffix = "'";

}  // namespace EXPORT::TEXT
