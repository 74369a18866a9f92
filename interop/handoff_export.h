// Export from a hand-off file: the mesh files of a merged parallel result,
// written in the formats and with the stem that the file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace INTEROP {

// The content of a hand-off file.
struct ExportHandoff {
    std::vector<double> coordinates;       // 3 per vertex
    std::vector<double> normals;           // of the polygon meshes, 3 per vertex
    std::vector<double> triangle_normals;  // of the triangle meshes, 3 per vertex
    std::vector<double> colours;           // RGBA per vertex
    std::vector<std::int32_t> polygons;    // count-prefixed polygon list
    std::vector<std::int32_t> triangles;   // 3 per triangle
    std::vector<double> bounds;            // read and not used
    std::string option_text;
    std::string script_name;
    std::string output_directory;
    std::vector<std::int32_t> name_lengths;  // per element
    std::vector<std::int32_t> name_offsets;  // per element, into name_bytes
    std::string name_bytes;
    std::vector<std::int32_t> vertex_counts, polygon_counts, triangle_counts;  // per element
};

// Reads and checks a hand-off file: counts not negative and consistent with
// one another, the file exactly as long as they announce, a well-formed
// polygon list, every index below the vertex count, every element name
// inside the name bytes and element sizes that add up to the merged mesh.
// False (with `handoff` unspecified) when any check fails.
bool read_handoff_file(const std::string& path, ExportHandoff& handoff);

// The optional sections of a hand-off file that a reading keeps.
struct HandoffSections {
    bool normals = true;
    bool triangle_normals = true;
    bool colours = true;
    bool polygons = true;
};

// The sections that the export with `option_text` writes from: polygons for
// the polygon files ("P"), normals ("N") of the kind of mesh written, colours
// ("C"); the viewer page ("WGL") takes triangle normals and colours always.
HandoffSections sections_for_options(std::string_view option_text);

// read_handoff_file keeping only the sections that the file's own option
// text exports (the others stay empty): those are checked by their sizes
// alone, the polygon list also by its form and indices. A merged mesh of
// tens of megabytes is mostly normals and colours that most exports never
// write.
bool read_handoff_for_export(const std::string& path, ExportHandoff& handoff);

// The same checks on the bytes of a hand-off file.
bool parse_handoff(const std::string& bytes, ExportHandoff& handoff);

// Empty on success ("DONE." printed), else the error text (already printed).
std::string export_from_handoff_file(const std::string& path);

}  // namespace INTEROP
