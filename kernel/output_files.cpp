#include "kernel/output_files.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "core/util.h"
#include "export/amf_writer.h"
#include "export/collada_writer.h"
#include "export/colour_weld.h"
#include "export/gltf_writer.h"
#include "export/gts_writer.h"
#include "export/json_writer.h"
#include "export/obj_off_writer.h"
#include "export/output_file.h"
#include "export/ply_stl_writer.h"
#include "export/rib_writer.h"
#include "export/threemf_writer.h"
#include "export/usd_writer.h"
#include "export/webgl/page_writer.h"
#include "export/webgl/viewer_texts.h"
#include "kernel/batch_texts.h"
#include "kernel/console_texts.h"

namespace DRIVER {

namespace {

constexpr std::size_t kExtensionLength = 5;

std::string without_extension(const std::string& text) {
    return text.size() > kExtensionLength ? text.substr(0, text.size() - kExtensionLength) : std::string();
}

// The lists handed to the writers that group faces by element: copies of the
// element map with MOD when every count list matches the names, else empty.
struct ElementLists {
    std::vector<std::string> names;
    std::vector<std::int32_t> vertex_counts;
    std::vector<std::int32_t> polygon_counts;
    std::vector<std::int32_t> triangle_counts;
};

ElementLists element_lists(const RunOptions& options, const ElementMap& elements) {
    ElementLists lists;
    const std::size_t n = elements.names.size();
    if (options.has(OPT_MOD) && elements.vertex_counts.size() == n && elements.polygon_counts.size() == n &&
        elements.triangle_counts.size() == n) {
        lists.names = elements.names;
        lists.vertex_counts = elements.vertex_counts;
        lists.polygon_counts = elements.polygon_counts;
        lists.triangle_counts = elements.triangle_counts;
    }
    return lists;
}

// The files written so far in this run, by normalised absolute path: two
// scripts of one name sent to one directory write the same files.
std::set<std::string>& files_of_run() {
    static std::set<std::string> files;
    return files;
}

std::string run_file_key(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return (absolute.empty() ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

// Collects the outcome of each writer call.
class FileLog {
public:
    void record(const std::string& path, const EXPORT::WriteResult& result) {
        if (result.written) {
            // Reported once the file is replaced; the earlier script's file is gone.
            if (!files_of_run().insert(run_file_key(path)).second) {
                print_line(UTIL::concat(TEXT::replaced_file, path, TEXT::quote_close));
            }
            return;
        }
        UTIL::print_error(UTIL::concat(TEXT::write_failed, path, "'"));
        failed_.push_back(path);
    }
    std::vector<std::string> take() { return std::move(failed_); }

private:
    std::vector<std::string> failed_;
};

// The viewer page: the triangle mesh centred and scaled to unit size along
// its largest extent, with its own normals and welded colours.
EXPORT::WriteResult write_viewer_page(const std::string& path, const std::string& title, const MSH& mesh,
                                      bool compact) {
    MSH page = MSH::duplicate(mesh);
    MSH::centre(page, true, true, true);
    double extent[3] = {0.0, 0.0, 0.0};
    if (mesh.D > 0) {
        const std::size_t d = static_cast<std::size_t>(mesh.D);
        for (std::size_t k = 0; k < 3 && k < d; ++k) {
            const std::size_t at = 4 * d + k;
            if (at < mesh.bounds.size()) extent[k] = mesh.bounds[at];
        }
    }
    if (extent[0] >= extent[1] && extent[0] >= extent[2]) {
        MSH::fit_size_x(page, 1.0);
    } else if (extent[1] >= extent[0] && extent[1] >= extent[2]) {
        MSH::fit_size_y(page, 1.0);
    } else {
        MSH::fit_size_z(page, 1.0);
    }
    std::vector<double> palette;
    std::vector<std::int32_t> indices;
    EXPORT::weld_by_text_key(mesh.C, palette, indices);
    EXPORT::WriteResult result =
        EXPORT::write_webgl_page(path, title, page.V, mesh.I, mesh.T, mesh.D, mesh.N, palette, indices, compact);
    MSH::destroy(page);
    return result;
}

}  // namespace

void begin_output_run() { files_of_run().clear(); }

std::string output_mesh_name(const std::string& script_path) {
    return without_extension(UTIL::base_name(script_path));
}

std::string output_stem(const std::string& script_path, const std::string& output_directory) {
    if (output_directory.empty()) return without_extension(script_path);
    return output_directory + output_mesh_name(script_path);
}

bool write_explorer_page(const std::string& path, const std::string& title, const MSH& triangles) {
    MSH page = MSH::duplicate(triangles);
    MSH::centre(page, true, true, true);
    const bool one_per_vertex = triangles.D > 0 && triangles.N.size() == page.V.size() &&
                                triangles.C.size() == 4 * (triangles.N.size() / static_cast<std::size_t>(triangles.D));
    MSH::destroy(page);
    if (!one_per_vertex) return true;  // nothing to show: no page, no failure
    const std::string text = UTIL::concat(
        "<!DOCTYPE html>\n<html lang=\"en-GB\">\n<head>\n<title>", title,
        "</title>\n<meta charset=\"utf-8\">\n<style>\n", viewer_style_sheet,
        "</style>\n</head>\n<body oncontextmenu=\"event.preventDefault(); return false;\" "
        "style=\"font-family:arial\">\n",
        "<script>\n", viewer_matrix_script, "</script>\n<script>\n", "</script>\n", "</body>\n</html>\n");
    // Through the writers' output file: a temporary file renamed over the name.
    EXPORT::OutputFile out;
    if (!out.open(path, "wb")) return false;
    out.put(text);
    return out.close().written;
}

std::vector<std::string> write_mesh_files(const std::string& script_path, const RunOptions& options,
                                          const MSH& polygons, const MSH& triangles, const ElementMap& elements) {
    const std::string base = UTIL::base_name(script_path);
    const std::string name = output_mesh_name(script_path);
    const std::string stem = output_stem(script_path, options.output_directory);
    if (options.has(OPT_V)) print_line(UTIL::concat(TEXT::path_open, UTIL::directory_name(stem), TEXT::quote_close));

    const ElementLists lists = element_lists(options, elements);
    const std::vector<double> none;
    const bool binary = options.has(OPT_B);
    const auto normals = [&](const MSH& m) -> const std::vector<double>& { return options.has(OPT_N) ? m.N : none; };
    const auto colours = [&](const MSH& m) -> const std::vector<double>& { return options.has(OPT_C) ? m.C : none; };
    FileLog log;

    // The formats with a polygon and a triangle variant.
    struct Variant {
        OptionCode topology;
        const MSH* mesh;
        const char* tag;
        const std::vector<std::int32_t>* face_counts;
    };
    const Variant variants[2] = {{OPT_P, &polygons, "_NGON", &lists.polygon_counts},
                                 {OPT_T, &triangles, "_TESS", &lists.triangle_counts}};
    for (const Variant& v : variants) {
        if (!options.has(v.topology)) continue;
        const MSH& m = *v.mesh;
        const std::string head = stem + v.tag;
        if (options.has(OPT_OBJ)) {
            const std::string path = head + ".obj";
            log.record(path, EXPORT::write_obj(path, name, lists.names, *v.face_counts, m.V, m.I, m.T, m.D,
                                               normals(m), colours(m)));
        }
        if (options.has(OPT_OFF)) {
            const std::string path = head + ".off";
            log.record(path, EXPORT::write_off(path, m.V, m.I, m.T, m.D, normals(m), colours(m)));
        }
        if (options.has(OPT_PLY)) {
            const std::string path = head + ".ply";
            log.record(path, EXPORT::write_ply(path, m.V, m.I, m.T, m.D, normals(m), colours(m), binary));
        }
        if (options.has(OPT_JSN)) {
            const std::string path = head + ".json";
            log.record(path, EXPORT::write_json(path, lists.names, lists.vertex_counts, *v.face_counts, m.V, m.I,
                                                m.T, m.D, normals(m), colours(m)));
        }
        if (options.has(OPT_RIB)) {
            const std::string path = head + ".rib";
            log.record(path, EXPORT::write_rib(path, lists.names, m.V, m.I, m.T, m.D, normals(m), colours(m)));
        }
        if (options.has(OPT_USD)) {
            const std::string path = head + ".usd";
            log.record(path, EXPORT::write_usda(path, name, lists.names, lists.vertex_counts, *v.face_counts, m.V,
                                                m.I, m.T, m.D, normals(m), colours(m), options.has(OPT_OOO)));
        }
    }

    const MSH& r = triangles;
    if (options.has(OPT_STL)) {
        const std::string path = stem + ".stl";
        log.record(path, EXPORT::write_stl(path, r.V, r.I, binary));
    }
    if (options.has(OPT_GTS)) {
        const std::string path = stem + ".gts";
        const std::vector<std::int32_t> edges = GEOM::distinct_edges(GEOM::triangle_edges(r.I));
        log.record(path, EXPORT::write_gts(path, r.V, r.I, edges));
    }
    if (options.has(OPT_AMF)) {
        const std::string path = stem + ".amf";
        log.record(path, EXPORT::write_amf(path, r.V, r.I, colours(r)));
    }
    std::vector<double> palette;
    std::vector<std::int32_t> colour_indices;
    if (options.has(OPT_C) && (options.has(OPT_3MF) || options.has(OPT_DAE))) {
        EXPORT::weld_by_text_key(r.C, palette, colour_indices);
    }
    if (options.has(OPT_3MF)) {
        const std::string path = stem + ".3mf";
        log.record(path, EXPORT::write_3mf_model(path, r.V, r.I, palette, colour_indices));
    }
    if (options.has(OPT_DAE)) {
        const std::string path = stem + ".dae";
        log.record(path, EXPORT::write_dae(path, lists.names, lists.vertex_counts, lists.triangle_counts, r.V, r.I,
                                           normals(r), palette, colour_indices));
    }
    if (options.has(OPT_GLTF)) {
        if (binary && !options.has(OPT_GLB)) {
            const std::string path = stem + ".glb";
            log.record(path, EXPORT::write_glb(path, name, lists.names, lists.vertex_counts, lists.triangle_counts,
                                               r.V, r.I, r.D, normals(r), colours(r)));
        } else {
            const std::string path = stem + ".gltf";
            log.record(path, EXPORT::write_gltf(path, name, lists.names, lists.vertex_counts, lists.triangle_counts,
                                                r.V, r.I, r.D, normals(r), colours(r)));
        }
    }
    if (options.has(OPT_GLB)) {
        const std::string path = stem + ".glb";
        log.record(path, EXPORT::write_glb(path, name, lists.names, lists.vertex_counts, lists.triangle_counts, r.V,
                                           r.I, r.D, normals(r), colours(r)));
    }
    if (options.has(OPT_WGL)) {
        const std::string path = stem + ".html";
        log.record(path, write_viewer_page(path, base, r, options.has(OPT_COMPRESS)));
    }
    if (options.has(OPT_XGL)) {
        const std::string path = stem + "_EXPLORER.html";
        EXPORT::WriteResult result;
        result.written = write_explorer_page(path, base, r);
        log.record(path, result);
    }
    return log.take();
}

}  // namespace DRIVER
