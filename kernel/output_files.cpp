/*
 * Names and writes the mesh files of one finished script. write_mesh_files derives a stem from the
 * script path, wraps the polygon and the triangle mesh in one MeshRecord each, and runs the
 * requested rows of the writer table over them while a FileLog gathers the failures. The set
 * behind files_of_run outlives the single script, which lets a later script's overwrite be
 * reported; begin_output_run empties it and belongs before the first script of a run.
 */
#include "kernel/output_files.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "core/util.h"
#include "export/output_file.h"
#include "export/webgl/viewer_texts.h"
#include "kernel/batch_texts.h"
#include "kernel/console_texts.h"
#include "kernel/mesh_writer_table.h"

namespace DRIVER {

namespace {

constexpr std::size_t kExtensionLength = 5;

// Cuts the last five characters without checking what they are. A text of five characters or fewer
// has no name left and gives an empty string.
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

// All four lists are filled together or stay empty, so a writer never sees names without a count
// for each. Three names with only two polygon counts give four empty lists.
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
    // A function-local static, so the set is created on first use and shared by all scripts of the
    // process.
    static std::set<std::string> files;
    return files;
}

// Makes different spellings of one path compare equal: "out/./a.obj" and "out/a.obj" give the same
// key. The normalisation works on the text alone, so symbolic links are not resolved. If the
// absolute path cannot be found, the error_code overload returns an empty path instead of
// throwing, and the path as given is used.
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
    // Moves the list out, so it is to be called once, after the last record.
    std::vector<std::string> take() { return std::move(failed_); }

private:
    std::vector<std::string> failed_;
};

}  // namespace

void begin_output_run() { files_of_run().clear(); }

std::string output_mesh_name(const std::string& script_path) { return without_extension(UTIL::base_name(script_path)); }

// The directory is joined as it stands and must end in '/', as read_option_words ensures.
// "jobs/gear.abcd" gives "out/gear" with the directory "out/", and "jobs/gear" without one, which
// puts the files beside the script.
std::string output_stem(const std::string& script_path, const std::string& output_directory) {
    if (output_directory.empty()) return without_extension(script_path);
    return output_directory + output_mesh_name(script_path);
}

bool write_explorer_page(const std::string& path, const std::string& title, const MSH& triangles) {
    MSH page = MSH::duplicate(triangles);
    MSH::centre(page, true, true, true);
    // The test D > 0 comes first because it guards the division. With D = 3, 300 values in N call
    // for 300 in V and 400 in C.
    const bool one_per_vertex = triangles.D > 0 && triangles.N.size() == page.V.size() &&
                                triangles.C.size() == 4 * (triangles.N.size() / static_cast<std::size_t>(triangles.D));
    MSH::destroy(page);
    if (!one_per_vertex) return true;  // nothing to show: no page, no failure
    const std::string text =
        UTIL::concat("<!DOCTYPE html>\n<html lang=\"en-GB\">\n<head>\n<title>", title,
                     "</title>\n<meta charset=\"utf-8\">\n<style>\n", viewer_style_sheet,
                     "</style>\n</head>\n<body oncontextmenu=\"event.preventDefault(); return false;\" "
                     "style=\"font-family:arial\">\n",
                     "<script>\n", viewer_matrix_script, "</script>\n<script>\n", "</script>\n", "</body>\n</html>\n");
    // Through the writers' output file: a temporary file renamed over the name.
    EXPORT::OutputFile out;
    if (!out.open(path, "wb")) return false;
    out.put(text);
    // The result of close decides success, so a write that fails late is still returned as false
    // and ends up in the caller's list of failures.
    return out.close().written;
}

std::vector<std::string> write_mesh_files(const std::string& script_path, const RunOptions& options,
                                          const MSH& polygons, const MSH& triangles, const ElementMap& elements) {
    const std::string base = UTIL::base_name(script_path);
    const std::string name = output_mesh_name(script_path);
    const std::string stem = output_stem(script_path, options.output_directory);
    if (options.has(OPT_V)) print_line(UTIL::concat(TEXT::path_open, UTIL::directory_name(stem), TEXT::quote_close));

    const ElementLists lists = element_lists(options, elements);
    // The records below keep references, not copies, so this empty list, the element lists and the
    // names must live until the last writer has run.
    const std::vector<double> none;
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // the record would refer to a vector that is already destroyed.
    const auto normals = [&](const MSH& m) -> const std::vector<double>& { return options.has(OPT_N) ? m.N : none; };
    const auto colours = [&](const MSH& m) -> const std::vector<double>& { return options.has(OPT_C) ? m.C : none; };
    // One store per mesh, because the two meshes carry separate colour arrays; sharing one would
    // give the second mesh the palette of the first.
    WeldedColours polygon_colours;
    WeldedColours triangle_colours;
    const auto record = [&](const MSH& m, const std::vector<std::int32_t>& face_counts, WeldedColours& welded) {
        return MeshRecord{.mesh = m,
                          .name = name,
                          .title = base,
                          .part_names = lists.names,
                          .vertex_counts = lists.vertex_counts,
                          .face_counts = face_counts,
                          .normals = normals(m),
                          .colours = colours(m),
                          .welded = welded,
                          .binary = options.has(OPT_B),
                          .out_of_order = options.has(OPT_OOO),
                          .compress = options.has(OPT_COMPRESS)};
    };
    const MeshRecord polygon_record = record(polygons, lists.polygon_counts, polygon_colours);
    const MeshRecord triangle_record = record(triangles, lists.triangle_counts, triangle_colours);
    FileLog log;
    const auto write = [&](const WriterRow& row, const std::string& head, const MeshRecord& mesh) {
        if (!options.has(row.option)) return;
        // With GLTF and B the glTF row writes ".glb" in place of ".gltf". When GLB is given as
        // well, it stays with the text form and the GLB row writes the binary file, so the same
        // path is not written twice.
        const bool binary_form =
            row.binary_form != nullptr && options.has(OPT_B) && !options.has(row.binary_form->option);
        const WriterRow& form = binary_form ? *row.binary_form : row;
        const std::string path = head + form.suffix;
        // A failed writer is only noted in the log; the rows after it still run.
        log.record(path, form.write(path, mesh));
    };

    // The formats with a polygon and a triangle variant, then the triangle-only formats.
    struct Variant {
        OptionCode topology;
        const char* tag;
        const MeshRecord* record;
    };
    // With the stem "gear", PLY, P and T give gear_NGON.ply and then gear_TESS.ply. With neither P
    // nor T, the formats of this group write nothing.
    const Variant variants[2] = {{OPT_P, "_NGON", &polygon_record}, {OPT_T, "_TESS", &triangle_record}};
    for (const Variant& v : variants) {
        if (!options.has(v.topology)) continue;
        for (const WriterRow& row : mesh_writer_rows()) {
            if (row.topology == WriterTopology::polygons_and_triangles) write(row, stem + v.tag, *v.record);
        }
    }
    // These rows depend on their own option alone: P and T are not consulted, and the name carries
    // no tag.
    for (const WriterRow& row : mesh_writer_rows()) {
        if (row.topology == WriterTopology::triangles) write(row, stem, triangle_record);
    }
    return log.take();
}

}  // namespace DRIVER
