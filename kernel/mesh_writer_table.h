// The mesh files of a finished script as one table: each row names the option
// that asks for a file, the file's suffix, which meshes the file is written
// for, and the writer, which reads everything it needs from one record of the
// mesh's arrays. write_mesh_files walks the rows in table order, so a new
// format is one row here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/msh.h"
#include "export/write_result.h"
#include "kernel/option_words.h"

namespace DRIVER {

// Which meshes a row writes.
enum class WriterTopology {
    // The polygon mesh with -p and the triangle mesh with -t, named
    // stem + "_NGON" or "_TESS" + suffix; all such rows run for the polygon
    // mesh first, then for the triangle mesh.
    polygons_and_triangles,
    // The triangle mesh alone, named stem + suffix, after the rows above.
    triangles,
};

// The distinct colours of a mesh and one colour number per vertex, welded on
// first use by the writers that index their colours.
struct WeldedColours {
    bool made = false;
    std::vector<double> palette;
    std::vector<std::int32_t> indices;
};

// What every writer of one mesh reads: references to the mesh, its arrays as
// the run's options select them, the per-element lists and the switches.
struct MeshRecord {
    const MSH& mesh;                                 // the whole mesh (viewer pages read it as built)
    const std::string& name;                         // the script's file name without its extension
    const std::string& title;                        // the script's file name (page titles)
    const std::vector<std::string>& part_names;      // element names with -mod, else empty
    const std::vector<std::int32_t>& vertex_counts;  // vertices per element, or empty
    const std::vector<std::int32_t>& face_counts;    // polygons or triangles per element, as the mesh
    const std::vector<double>& normals;              // the mesh's normals with -n, else empty
    const std::vector<double>& colours;              // the mesh's colours with -c, else empty
    WeldedColours& welded;                           // filled by welded_colours on first use
    bool binary = false;                             // -b
    bool out_of_order = false;                       // -ooo
    bool compress = false;                           // -compress
};

// The record's colours welded into a palette (empty without -c), made once.
const WeldedColours& welded_colours(const MeshRecord& record);

using MeshWriter = EXPORT::WriteResult (*)(const std::string& path, const MeshRecord& record);

struct WriterRow {
    OptionCode option;
    const char* suffix;
    WriterTopology topology;
    MeshWriter write;
    // A text format whose binary form has an option of its own: with -b, and
    // unless that option is given as well, the row writes the binary form.
    const WriterRow* binary_form = nullptr;
};

// Every mesh writer in the order the files are written.
std::span<const WriterRow> mesh_writer_rows();

}  // namespace DRIVER
