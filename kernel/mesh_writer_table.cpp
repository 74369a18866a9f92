/*
 * Adapts the export writers, each with its own argument list, to the single MeshWriter signature
 * and lists them in one constant table. A caller walks mesh_writer_rows, builds a path from a
 * row's suffix and calls the row's function with a MeshRecord. Most adapters only pick arrays out
 * of the record; the viewer page also prepares a scaled copy of the mesh. Writers that index their
 * colours share one palette per mesh through welded_colours.
 */
#include "kernel/mesh_writer_table.h"

#include <array>

#include "export/amf_writer.h"
#include "export/collada_writer.h"
#include "export/colour_weld.h"
#include "export/gltf_writer.h"
#include "export/gts_writer.h"
#include "export/json_writer.h"
#include "export/obj_off_writer.h"
#include "export/ply_stl_writer.h"
#include "export/rib_writer.h"
#include "export/threemf_writer.h"
#include "export/usd_writer.h"
#include "export/webgl/page_writer.h"
#include "kernel/output_files.h"

namespace DRIVER {

namespace {

using EXPORT::WriteResult;

// Adapters from the record to each writer's own arguments.

WriteResult write_obj(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_obj(path, r.name, r.part_names, r.face_counts, m.V, m.I, m.T, m.D, r.normals, r.colours);
}

WriteResult write_off(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_off(path, m.V, m.I, m.T, m.D, r.normals, r.colours);
}

WriteResult write_ply(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_ply(path, m.V, m.I, m.T, m.D, r.normals, r.colours, r.binary);
}

WriteResult write_json(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_json(path, r.part_names, r.vertex_counts, r.face_counts, m.V, m.I, m.T, m.D, r.normals,
                              r.colours);
}

WriteResult write_rib(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_rib(path, r.part_names, m.V, m.I, m.T, m.D, r.normals, r.colours);
}

WriteResult write_usda(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_usda(path, r.name, r.part_names, r.vertex_counts, r.face_counts, m.V, m.I, m.T, m.D, r.normals,
                              r.colours, r.out_of_order);
}

WriteResult write_stl(const std::string& path, const MeshRecord& r) {
    return EXPORT::write_stl(path, r.mesh.V, r.mesh.I, r.binary);
}

WriteResult write_gts(const std::string& path, const MeshRecord& r) {
    // GTS files describe triangles by numbered edges, so an edge shared by two triangles has to
    // appear once in the list.
    const std::vector<std::int32_t> edges = GEOM::distinct_edges(GEOM::triangle_edges(r.mesh.I));
    return EXPORT::write_gts(path, r.mesh.V, r.mesh.I, edges);
}

WriteResult write_amf(const std::string& path, const MeshRecord& r) {
    return EXPORT::write_amf(path, r.mesh.V, r.mesh.I, r.colours);
}

WriteResult write_3mf(const std::string& path, const MeshRecord& r) {
    // A reference into the store behind the record: whichever palette writer runs first does the
    // welding, and the others reuse its result.
    const WeldedColours& welded = welded_colours(r);
    return EXPORT::write_3mf_model(path, r.mesh.V, r.mesh.I, welded.palette, welded.indices);
}

WriteResult write_dae(const std::string& path, const MeshRecord& r) {
    const WeldedColours& welded = welded_colours(r);
    return EXPORT::write_dae(path, r.part_names, r.vertex_counts, r.face_counts, r.mesh.V, r.mesh.I, r.normals,
                             welded.palette, welded.indices);
}

WriteResult write_gltf(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_gltf(path, r.name, r.part_names, r.vertex_counts, r.face_counts, m.V, m.I, m.D, r.normals,
                              r.colours);
}

WriteResult write_glb(const std::string& path, const MeshRecord& r) {
    const MSH& m = r.mesh;
    return EXPORT::write_glb(path, r.name, r.part_names, r.vertex_counts, r.face_counts, m.V, m.I, m.D, r.normals,
                             r.colours);
}

// The viewer page: the triangle mesh centred and scaled to unit size along
// its largest extent, with its own normals and welded colours.
WriteResult write_viewer_page(const std::string& path, const MeshRecord& r) {
    const MSH& mesh = r.mesh;
    // Centring and scaling change the mesh in place, so they work on a copy; the record's mesh is
    // const and is read by the other writers too.
    MSH page = MSH::duplicate(mesh);
    MSH::centre(page, true, true, true);
    // An axis the mesh lacks, or one beyond the end of bounds, keeps the extent 0 and so cannot
    // win over a real one.
    double extent[3] = {0.0, 0.0, 0.0};
    if (mesh.D > 0) {
        const std::size_t d = static_cast<std::size_t>(mesh.D);
        for (std::size_t k = 0; k < 3 && k < d; ++k) {
            // The extents follow the first 4 * d values of bounds: for d = 3 they are read from
            // indices 12, 13 and 14.
            const std::size_t at = 4 * d + k;
            if (at < mesh.bounds.size()) extent[k] = mesh.bounds[at];
        }
    }
    // The >= tests give ties to the earlier axis: extents 4, 4, 2 scale along x, and 2, 5, 3 along
    // y. The sizes come from the source mesh, since moving the copy to the centre does not change
    // them.
    if (extent[0] >= extent[1] && extent[0] >= extent[2]) {
        MSH::fit_size_x(page, 1.0);
    } else if (extent[1] >= extent[0] && extent[1] >= extent[2]) {
        MSH::fit_size_y(page, 1.0);
    } else {
        MSH::fit_size_z(page, 1.0);
    }
    std::vector<double> palette;
    std::vector<std::int32_t> indices;
    // Welds the mesh's own colours instead of using welded_colours, whose palette is empty without
    // -c. The page therefore shows colours and normals whichever of -c and -n were given.
    EXPORT::weld_by_text_key(mesh.C, palette, indices);
    WriteResult result =
        EXPORT::write_webgl_page(path, r.title, page.V, mesh.I, mesh.T, mesh.D, mesh.N, palette, indices, r.compress);
    // The writer reads page.V, so the copy is released only after the call has returned.
    MSH::destroy(page);
    return result;
}

WriteResult write_explorer(const std::string& path, const MeshRecord& r) {
    WriteResult result;
    result.written = write_explorer_page(path, r.title, r.mesh);
    return result;
}

// A named object outside the array, because the glTF row has to point at it as its binary form;
// the table then holds a copy of it as a row of its own.
constexpr WriterRow glb_row{OPT_GLB, ".glb", WriterTopology::triangles, write_glb};

// Rows of one topology are written in this order, but the caller walks the two topologies
// separately, so their order relative to each other has no effect. The array's length is deduced,
// so a new row needs no count changed.
constexpr std::array rows{
    WriterRow{OPT_OBJ, ".obj", WriterTopology::polygons_and_triangles, write_obj},
    WriterRow{OPT_OFF, ".off", WriterTopology::polygons_and_triangles, write_off},
    WriterRow{OPT_PLY, ".ply", WriterTopology::polygons_and_triangles, write_ply},
    WriterRow{OPT_JSN, ".json", WriterTopology::polygons_and_triangles, write_json},
    WriterRow{OPT_RIB, ".rib", WriterTopology::polygons_and_triangles, write_rib},
    WriterRow{OPT_USD, ".usd", WriterTopology::polygons_and_triangles, write_usda},
    WriterRow{OPT_STL, ".stl", WriterTopology::triangles, write_stl},
    WriterRow{OPT_GTS, ".gts", WriterTopology::triangles, write_gts},
    WriterRow{OPT_AMF, ".amf", WriterTopology::triangles, write_amf},
    WriterRow{OPT_3MF, ".3mf", WriterTopology::triangles, write_3mf},
    WriterRow{OPT_DAE, ".dae", WriterTopology::triangles, write_dae},
    WriterRow{OPT_GLTF, ".gltf", WriterTopology::triangles, write_gltf, &glb_row},
    glb_row,
    WriterRow{OPT_WGL, ".html", WriterTopology::triangles, write_viewer_page},
    WriterRow{OPT_XGL, "_EXPLORER.html", WriterTopology::triangles, write_explorer},
};

}  // namespace

// The record is const, yet its welded member is a reference, so the store behind it can still be
// filled. The made flag marks completion because an empty palette is a valid result and could not
// tell "done" from "not yet done". Nothing here locks, so two threads must not make the first call
// for one record together.
const WeldedColours& welded_colours(const MeshRecord& record) {
    if (!record.welded.made) {
        EXPORT::weld_by_text_key(record.colours, record.welded.palette, record.welded.indices);
        record.welded.made = true;
    }
    return record.welded;
}

// The span refers to a constant with static storage, so it stays valid for the whole run.
std::span<const WriterRow> mesh_writer_rows() { return rows; }

}  // namespace DRIVER
