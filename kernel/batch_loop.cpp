/*
 * Builds a list of scripts one after another and counts those that fail. Each script is validated,
 * evaluated to a mesh or decomposed into parallel elements, turned into a polygon and triangle
 * pair, finished by the option and directive steps, and written to files. A script that fails is
 * reported and the run moves on to the next. kernel_settings and the engine's state are global and
 * outlive a single script, which is why settings are reset for each one and the engine's count of
 * abandoned operations is compared before and after.
 */
#include "kernel/batch_loop.h"

#include <chrono>
#include <cstdint>
#include <new>
#include <sstream>

#include "core/util.h"
#include "csg/work_state.h"
#include "frontend/validation.h"
#include "interpreter/evaluation.h"
#include "kernel/assembly_stages.h"
#include "kernel/batch_texts.h"
#include "kernel/command_line.h"
#include "kernel/console_texts.h"
#include "kernel/kernel_directives.h"
#include "kernel/kernel_settings.h"
#include "kernel/log_files.h"
#include "kernel/output_files.h"
#include "kernel/parallel_script.h"
#include "kernel/post_directives.h"
#include "kernel/post_operation.h"
#include "kernel/unit_directive.h"
#include "post/corner_split.h"
#include "post/merge_vertices.h"
#include "post/resolve_t_junctions.h"

namespace DRIVER {

namespace {

constexpr std::string_view kExtension = ".keth";

std::int64_t clock_microseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Whole milliseconds between two clock readings (0 when the clock stepped back).
std::int64_t elapsed_ms(std::int64_t start_us, std::int64_t stop_us) {
    // Drops the fraction: 2999 microseconds count as 2 ms.
    return stop_us > start_us ? (stop_us - start_us) / 1000 : 0;
}

bool is_parallel(const std::vector<std::string>& directives) {
    for (const std::string& directive : directives) {
        // The directive is upper-cased first, so its case does not matter, but the whole string
        // has to match.
        if (UTIL::to_upper(directive) == TEXT::parallel_directive) return true;
    }
    return false;
}

void print_failure(bool verbose, std::string_view head, const std::string& path, std::string_view detail,
                   std::string_view short_line) {
    if (verbose) {
        print_line(head);
        print_line(UTIL::concat(TEXT::detail_quote_open, path, TEXT::quote_close));
        print_line(detail);
    } else {
        // The short form leaves out the path, because build_script already printed it in the
        // script's heading line when not verbose.
        print_line(short_line);
    }
}

void print_bucket(const std::vector<std::string>& bucket, std::string_view prefix) {
    for (const std::string& text : bucket) print_line(UTIL::concat(prefix, text));
}

// One script of the run; true when it was built and its files written.
bool build_script(const RunOptions& options, const std::string& word, std::size_t index) {
    const bool verbose = options.has(OPT_V);
    const std::string count = std::to_string(options.scripts.size());
    const std::string path = script_path_of(word);
    if (verbose) {
        print_line(UTIL::concat(TEXT::script_head, std::to_string(index + 1), TEXT::script_of, count));
    } else {
        print_line(UTIL::concat(TEXT::script_head, std::to_string(index + 1), TEXT::script_of, count,
                                TEXT::script_path_sep, path));
    }
    if (!UTIL::file_exists(path)) {
        print_failure(verbose, TEXT::file_not_found, path, TEXT::check_input_path, TEXT::file_not_found_short);
        return false;
    }
    // Settings are global, so they are reset for every script, and ahead of its own directives,
    // which would otherwise be undone.
    reset_kernel_settings(options.has(OPT_NO_OP), options.has(OPT_NO_BO));

    const std::int64_t open_start = clock_microseconds();
    const std::string text = UTIL::read_text_file(path);
    const std::int64_t open_ms = elapsed_ms(open_start, clock_microseconds());
    ScriptSections sections = PARSE::validate_script(text, false);
    // The lambda below returns a reference, so a missing section needs an empty list that outlives
    // the call.
    static const std::vector<std::string> kNoBucket;
    const auto bucket = [&](std::size_t i) -> const std::vector<std::string>& {
        return i < sections.size() ? sections[i] : kNoBucket;
    };
    // Refers into sections, so sections must not be resized while directives is in use.
    const std::vector<std::string>& directives = bucket(PARSE::SECTION_DIRECTIVES);
    bool has_errors = !bucket(PARSE::SECTION_ERRORS).empty();

    if (verbose) {
        print_line(UTIL::concat(TEXT::name_open, UTIL::base_name(path), TEXT::quote_close));
        print_line(UTIL::concat(TEXT::path_open, UTIL::directory_name(path), TEXT::quote_close));
        print_line(UTIL::concat(TEXT::open_time, std::to_string(open_ms), TEXT::ms_tail));
        print_line(UTIL::concat(TEXT::size_head, std::to_string(text.size()), TEXT::size_tail));
        print_bucket(bucket(PARSE::SECTION_ERRORS), TEXT::error_item);
        print_bucket(bucket(PARSE::SECTION_WARNINGS), TEXT::warning_item);
        print_bucket(bucket(PARSE::SECTION_NOTES), TEXT::note_item);
        print_line(has_errors ? TEXT::build_skipping : TEXT::build_assembling);
    } else {
        print_bucket(bucket(PARSE::SECTION_ERRORS), TEXT::error_item);
    }

    // Comes before evaluation and pairing, since those stages read the global settings, such as
    // mesh_mode in optimise_by_mode.
    apply_kernel_directives(directives);

    const bool parallel = is_parallel(directives);
    ParallelScript parallel_build;
    if (parallel) {
        print_line(TEXT::parallel_unsupported);
        print_line(TEXT::parallel_note_kethp);
        print_line(TEXT::parallel_note_sequential);
        // A failed decomposition is treated like a validation error: evaluation is skipped and the
        // common failure branch reports it.
        if (!decompose_parallel_script(sections, options, parallel_build)) has_errors = true;
    }
    // The statement lists are checked, and a parallel script decomposed from
    // them; they are not needed again (the evaluation splits the text
    // itself): freed, so a long script is not held twice more.
    for (const std::size_t listed : {PARSE::SECTION_OPERATIONS, PARSE::SECTION_FUNCTIONS}) {
        // Swapping with a temporary releases the memory, which clear() would keep as capacity. The
        // directive and parameter sections stay, as the finishing steps still read them.
        if (listed < sections.size()) std::vector<std::string>().swap(sections[listed]);
    }

    // Declared outside the branches so that each way out below can destroy it; it stays
    // default-constructed when evaluation is skipped or the script is parallel.
    EvaluationResult holder;
    MSH result = MSH::init({}, {}, -1, -1);
    const std::int64_t core_start = clock_microseconds();
    // A boolean the engine abandoned yields an empty mesh and evaluation goes
    // on, but the model is then not the one the script describes: the script
    // fails instead of writing it.
    const std::int64_t abandoned_before = CSG::abandoned_operations;
    bool built = false;
    // Errors do not return early; they leave built false, so the failure message and the cleanup
    // happen in one place.
    if (has_errors) {
        built = false;
    } else if (parallel) {
        built = evaluate_parallel_elements(sections, options, parallel_build);
    } else {
        holder = assemble_mesh(text);
        // Only the mesh is moved out. The parts and identifiers remain in holder for pairing and
        // finishing, so it must not be destroyed yet.
        result = std::move(holder.mesh);
        built = has_content(result);
        // A single part with content is enough, even when the main mesh is empty.
        for (const MSH& part : holder.parts) built = built || has_content(part);
    }
    // The counter runs on across scripts, so only a change matters: 3 before and 4 after fails
    // this script, and the next one starts from 4. The test follows both branches and so covers
    // parallel builds too.
    if (CSG::abandoned_operations != abandoned_before) built = false;
    const std::int64_t core_ms = elapsed_ms(core_start, clock_microseconds());
    if (!built) {
        print_failure(verbose, TEXT::processing_failed, path, TEXT::check_input_data, TEXT::processing_failed_short);
        EvaluationResult::destroy(holder);
        return false;
    }

    const std::int64_t post_start = clock_microseconds();
    MeshPair pair;
    ElementMap elements;
    bool finished = false;
    if (parallel) {
        finished = pair_parallel_elements(sections, options, parallel_build, pair, elements);
    } else {
        pair = make_mesh_pair(result, holder.parts);
        // The size test comes first because the other two index the pair.
        finished = pair.size() == 2 && !pair[0].V.empty() && is_valid_triangle_mesh(pair[1]);
    }
    // This finishing is for sequential scripts only; a parallel build leaves its pair and element
    // names to pair_parallel_elements. A sequential script is written as one element.
    if (finished && !parallel) {
        finish_batch_pair(options, directives, bucket(PARSE::SECTION_PARAMETERS), pair[0], pair[1], holder.identifiers);
        elements.names.push_back("entity");
    }
    const std::int64_t post_ms = elapsed_ms(post_start, clock_microseconds());
    // The identifiers were last used by finish_batch_pair, so the result can be released here,
    // before the outcome splits into two paths.
    EvaluationResult::destroy(holder);
    if (!finished) {
        print_failure(verbose, TEXT::finalising_failed, path, TEXT::post_assembly_failure,
                      TEXT::finalising_failed_short);
        return false;
    }

    if (verbose) {
        print_line(UTIL::concat(TEXT::core_time, std::to_string(core_ms), TEXT::ms_tail));
        print_line(UTIL::concat(TEXT::post_time, std::to_string(post_ms), TEXT::ms_tail));
        print_line(TEXT::export_writing);
    }
    const std::int64_t save_start = clock_microseconds();
    std::vector<std::string> unwritten = write_mesh_files(path, options, pair[0], pair[1], elements);
    // Log files are written even when a mesh file could not be, and failures of either kind make
    // the script count as failed.
    const std::vector<std::string> unwritten_logs =
        write_log_files(output_stem(path, options.output_directory), options);
    unwritten.insert(unwritten.end(), unwritten_logs.begin(), unwritten_logs.end());
    const std::int64_t save_ms = elapsed_ms(save_start, clock_microseconds());
    if (verbose) print_line(UTIL::concat(TEXT::save_time, std::to_string(save_ms), TEXT::ms_tail));
    if (!unwritten.empty()) return false;  // each unwritten file was named in an error line
    // The total adds the four measured phases, each already cut to whole milliseconds. Validation
    // and parallel decomposition fall between the clock readings and are not included.
    print_line(done_line(open_ms + core_ms + post_ms + save_ms));
    return true;
}

}  // namespace

bool has_content(const MSH& mesh) { return !mesh.V.empty() && (mesh.T == 1 || !mesh.I.empty()); }

bool is_valid_triangle_mesh(const MSH& mesh) {
    // The index list must consist of whole triangles: 6 indices pass, 7 do not.
    return !mesh.V.empty() && mesh.T == 3 && !mesh.I.empty() && mesh.I.size() % 3 == 0;
}

std::string script_path_of(const std::string& word) {
    // A word ending in the extension in any case is returned as typed, and "part" becomes
    // "part.keth". The word must be longer than the extension, so a bare ".keth" becomes
    // ".keth.keth".
    if (word.size() > kExtension.size()) {
        const std::string tail = UTIL::to_upper(std::string_view(word).substr(word.size() - kExtension.size()));
        if (tail == ".KETH") return word;
    }
    return UTIL::concat(word, kExtension);
}

std::string done_line(std::int64_t total_ms) {
    std::ostringstream seconds;
    // A stream prints up to six significant digits without trailing zeros: 1500 ms gives 1.5, and
    // 1234567 ms gives 1234.57.
    seconds << static_cast<double>(total_ms) / 1000.0;
    return UTIL::concat(TEXT::done_head, seconds.str(), TEXT::done_seconds, std::to_string(total_ms), TEXT::done_ms);
}

MeshPair make_mesh_pair(const MSH& mesh, const std::vector<MSH>& parts) {
    // Only a mesh without parts can use the pair stored by keep_optimisation. When there are
    // parts, the mesh argument is ignored and each part is optimised afresh.
    if (parts.empty()) return optimise_for_writing(mesh);
    std::vector<MSH> polygons;
    std::vector<MSH> triangles;
    polygons.reserve(parts.size());
    triangles.reserve(parts.size());
    for (const MSH& part : parts) {
        MeshPair pair = optimise_by_mode(part);
        // A skipped part is missing from both lists, so the polygon and triangle lists stay in
        // step.
        if (pair.size() != 2) continue;
        // The triangle indices and their face numbers travel on the polygon mesh, so that they are
        // merged together with its vertices and faces.
        pair[0].triangles = pair[1].I;
        pair[0].triangle_faces = pair[1].triangle_faces;
        polygons.push_back(std::move(pair[0]));
        triangles.push_back(std::move(pair[1]));
    }
    MeshPair merged;
    merged.push_back(MSH::merge_vector(polygons));
    merged.push_back(MSH::merge_vector(triangles));
    // Takes the indices merged on the polygon side in place of those merge_vector made for the
    // triangle list. The polygon mesh only carried them, so its copies are cleared next.
    merged[1].I = merged[0].triangles;
    merged[1].triangle_faces = merged[0].triangle_faces;
    merged[0].triangles.clear();
    merged[0].triangle_faces.clear();
    return merged;
}

void finish_batch_pair(const RunOptions& options, const std::vector<std::string>& directives,
                       const std::vector<std::string>& parameters, MSH& polygons, MSH& triangles,
                       const std::vector<std::string>& identifiers) {
    // Polygon normals come first because orient_normals_like copies them to the triangle mesh. The
    // lambda captures by reference, so a later call works on the meshes as they are by then.
    const auto compute_normals = [&] {
        GEOM::compute_vertex_normals_robust(polygons.V, polygons.I, polygons.T, polygons.N, polygons.D);
        GEOM::compute_vertex_normals(triangles.V, triangles.I, triangles.T, triangles.N, triangles.D);
        orient_normals_like(polygons, triangles);
    };
    OBJ::compute_bounds(polygons.V, polygons.D, polygons);
    OBJ::compute_bounds(triangles.V, triangles.D, triangles);
    if (options.has(OPT_N)) compute_normals();

    const bool rtj = options.has(OPT_RTJ);
    const bool mmv = options.has(OPT_MMV);
    const bool ssv = options.has(OPT_SSV);
    // Outside OPTIMAL mode neither step runs, and one line names whichever of the two options was
    // given.
    if (kernel_settings.mesh_mode != MESH_MODE_OPTIMAL && (rtj || mmv)) {
        print_line(UTIL::concat(TEXT::detail_prefix, rtj ? TEXT::rtj_word : "", mmv ? TEXT::mmv_word : "",
                                TEXT::needs_optimal_mode));
    } else {
        if (rtj) POST::resolve_t_junctions(polygons, triangles);
        // Vertex merging is left out when OPT_SSV is also set; T-junction resolution does not
        // depend on that option.
        if (mmv && !ssv) POST::merge_vertices(polygons, triangles, true);
    }
    if (ssv && !mmv) {
        POST::transfer_attributes(polygons, triangles);
        // Normals are computed here even without OPT_N, and replace any from above, which belonged
        // to the meshes before the transfer.
        compute_normals();
    }
    // With both options set neither step has run, so the user is told why.
    if (ssv && mmv) print_line(TEXT::mmv_ssv_exclusive);

    // Each step changes the same two meshes in place, so the order counts: the operation sees the
    // result of the post directives, and the unit directive acts on the result of both.
    apply_post_directives(directives, polygons, triangles);
    run_post_operation(directives, parameters, polygons, triangles, identifiers);
    apply_unit_directive(directives, polygons, triangles);
}

int run_batch(const std::vector<std::string>& words) {
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    const RunOptions options = read_option_words(words);
    // Returns -1 when the options are refused, which keeps it apart from the count of failed
    // scripts, where 0 means that all were built.
    if (!report_options(options)) return -1;
    begin_output_run();
    int errors = 0;
    for (std::size_t i = 0; i < options.scripts.size(); ++i) {
        bool built = false;
        // The try block sits inside the loop so that running out of memory ends one script and not
        // the run. built is still false after the throw, so the script is counted as an error.
        try {
            built = build_script(options, options.scripts[i], i);
        } catch (const std::bad_alloc&) {
            // The library's allocation failure (a script asking for more than
            // the machine gives): unwinding has freed the script's store; the
            // engine's own pools go too, and the run goes on with the next script.
            CSG::release_engine_state();
            print_line(TEXT::out_of_memory);
        }
        if (!built) ++errors;
    }
    return errors;
}

}  // namespace DRIVER
