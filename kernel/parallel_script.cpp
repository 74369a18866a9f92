/*
 * Splits a script into element scripts, runs each one on its own and merges the finished meshes
 * back into one polygon and triangle pair. The three entry points have to be called in order on
 * the same ParallelScript: the first fills names, sources and validations, the second adds results
 * and meshes, and the third reads what both left. These per-element lists share one index, so
 * position k means the same element throughout. Kernel settings are global, which is why
 * evaluation and pairing reset them before working on each element.
 */
#include "kernel/parallel_script.h"

#include "core/util.h"
#include "interop/decomposition.h"
#include "interop/prefix_compute.h"
#include "kernel/assembly_stages.h"
#include "kernel/batch_loop.h"
#include "kernel/batch_texts.h"
#include "kernel/console_texts.h"
#include "kernel/kernel_directives.h"
#include "kernel/kernel_settings.h"

namespace DRIVER {

namespace {

const std::vector<std::string>& bucket_of(const ScriptSections& sections, std::size_t i) {
    // The empty list is static so that the returned reference stays valid when the section is
    // absent.
    static const std::vector<std::string> none;
    return i < sections.size() ? sections[i] : none;
}

void print_bucket(const std::vector<std::string>& bucket, std::string_view prefix) {
    for (const std::string& text : bucket) print_line(UTIL::concat(prefix, text));
}

// Every element starts from the same settings: the defaults with the option
// overrides, then the script's directives, then the element's own.
void reset_for_element(const RunOptions& options, const ScriptSections& sections,
                       const ScriptSections* element_sections) {
    reset_kernel_settings(options.has(OPT_NO_OP), options.has(OPT_NO_BO));
    apply_kernel_directives(bucket_of(sections, PARSE::SECTION_DIRECTIVES));
    if (element_sections != nullptr) apply_kernel_directives(bucket_of(*element_sections, PARSE::SECTION_DIRECTIVES));
}

// The element's name as its script's first line carries it ("// " + name).
std::string name_from_source(const std::string& source) {
    const std::vector<std::string> lines = UTIL::split(source, '\n');
    // Skipping three characters turns "// wing" into "wing"; a first line of three characters or
    // fewer gives an empty name.
    if (lines.empty() || lines.front().size() <= 3) return std::string();
    return lines.front().substr(3);
}

}  // namespace

bool decompose_parallel_script(const ScriptSections& sections, const RunOptions& options, ParallelScript& build) {
    // The loops below append, so a fresh value is needed to drop the elements of an earlier call.
    build = ParallelScript{};
    const bool ccpp = options.has(OPT_CCPP);
    const std::vector<std::vector<std::string>> entries = INTEROP::decompose_parallel_assembly(sections, ccpp);
    std::size_t first_element = 0;
    if (ccpp && !entries.empty()) {
        // With CCPP the first entry is the shared prefix and not an element, so the element loop
        // starts at 1: four entries give three elements.
        build.prefix_text = entries.front().empty() ? std::string() : entries.front().front();
        build.prefix_complete = true;
        // The relaxed flag is passed whatever the run's options say, because a prefix may lack its
        // RETURN.
        build.prefix_sections = PARSE::validate_script(build.prefix_text, true);
        const std::vector<std::string>& errors = bucket_of(build.prefix_sections, PARSE::SECTION_ERRORS);
        build.prefix_ok = !build.prefix_text.empty() && errors.empty();
        print_bucket(errors, TEXT::error_item);
        first_element = 1;
    }
    for (std::size_t k = first_element; k < entries.size(); ++k) {
        const std::vector<std::string>& entry = entries[k];
        // A missing name or source is stored as an empty string, which keeps both lists at the
        // same length and index.
        build.names.push_back(entry.empty() ? std::string() : entry[0]);
        build.sources.push_back(entry.size() > 1 ? entry[1] : std::string());
    }

    const bool relax = options.has(OPT_RELAX);
    const bool strict = options.has(OPT_STRICT);
    bool element_errors = false;
    for (std::size_t k = 0; k < build.sources.size(); ++k) {
        build.element_sections.push_back(PARSE::validate_script(build.sources[k], relax));
        const ScriptSections& found = build.element_sections.back();
        const std::vector<std::string>& errors = bucket_of(found, PARSE::SECTION_ERRORS);
        const std::vector<std::string>& warnings = bucket_of(found, PARSE::SECTION_WARNINGS);
        const std::vector<std::string>& notes = bucket_of(found, PARSE::SECTION_NOTES);
        if (errors.empty() && warnings.empty() && notes.empty()) continue;
        // RELAX alone keeps the findings silent, while STRICT prints them even together with
        // RELAX. V adds the element's name, the warnings and the notes to the errors.
        if (strict || !relax) {
            if (options.has(OPT_V)) {
                print_line(UTIL::concat(TEXT::element_head, build.names[k], TEXT::element_close));
                print_bucket(errors, TEXT::error_item);
                print_bucket(warnings, TEXT::warning_item);
                print_bucket(notes, TEXT::note_item);
            } else {
                print_bucket(errors, TEXT::error_item);
            }
        }
        // The loop goes on after an error, so the later elements are still validated and their
        // findings printed.
        if (strict && !errors.empty()) element_errors = true;
    }
    return !element_errors;
}

bool evaluate_parallel_elements(const ScriptSections& sections, const RunOptions& options, ParallelScript& build) {
    const bool ccpp = options.has(OPT_CCPP);
    if (ccpp && build.prefix_complete) {
        if (build.prefix_ok) {
            reset_for_element(options, sections, &build.prefix_sections);
            CCPP computed = INTEROP::compute_ccpp(build.prefix_text);
            CCPP::assign(build.record, computed);
            CCPP::destroy(computed);
        } else {
            print_line(TEXT::ccpp_malformed_prefix);
        }
    }
    bool content = false;
    for (std::size_t k = 0; k < build.sources.size(); ++k) {
        reset_for_element(options, sections, &build.element_sections[k]);
        // The record fits an element only if its mesh mode equals the one the prefix was computed
        // in; otherwise the element is assembled from its complete source. The test reads the
        // global settings and therefore has to follow this element's reset.
        const bool use_record = ccpp && !build.prefix_text.empty() && build.record.empty == 0 &&
                                build.record.mode == kernel_settings.mesh_mode;
        build.results.push_back(use_record ? CORE::evaluate_script(build.sources[k], build.record, true)
                                           : assemble_mesh(build.sources[k]));
        const EvaluationResult& result = build.results.back();
        build.meshes.push_back(MSH::copy(result.mesh));
        content = content || has_content(result.mesh);
        for (const MSH& part : result.parts) content = content || has_content(part);
    }
    return content;
}

bool pair_parallel_elements(const ScriptSections& sections, const RunOptions& options, ParallelScript& build,
                            MeshPair& pair, ElementMap& elements) {
    const std::size_t n = build.results.size();
    std::vector<MeshPair> pairs;
    pairs.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        reset_for_element(options, sections, &build.element_sections[k]);
        pairs.push_back(make_mesh_pair(build.meshes[k], build.results[k].parts));
    }

    // There is one slot per element, finished or not. A skipped element leaves its slot empty, so
    // slot k still belongs to element k when the counts are taken below.
    std::vector<MSH> polygon_slots(n, MSH::init({}, {}, -1, -1));
    std::vector<MSH> triangle_slots(n, MSH::init({}, {}, -1, -1));
    bool finished = false;
    for (std::size_t k = 0; k < n; ++k) {
        MeshPair& element = pairs[k];
        if (element.size() != 2 || !is_valid_triangle_mesh(element[1]) || element[0].V.empty()) continue;
        reset_for_element(options, sections, &build.element_sections[k]);
        const ScriptSections& own = build.element_sections[k];
        finish_batch_pair(options, bucket_of(own, PARSE::SECTION_DIRECTIVES), bucket_of(own, PARSE::SECTION_PARAMETERS),
                          element[0], element[1], build.results[k].identifiers);
        MSH::assign(polygon_slots[k], element[0]);
        MSH::assign(triangle_slots[k], element[1]);
        finished = true;
    }
    for (std::size_t k = 0; k < n; ++k) {
        // The triangle lists travel through the merge on the polygon slots. The merged triangle
        // mesh then takes its indices and source faces from there instead of from its own merge,
        // and the polygon mesh drops them.
        polygon_slots[k].triangles = triangle_slots[k].I;
        polygon_slots[k].triangle_faces = triangle_slots[k].triangle_faces;
    }

    pair.clear();
    pair.push_back(MSH::merge_vector(polygon_slots));
    pair.push_back(MSH::merge_vector(triangle_slots));
    pair[1].I = pair[0].triangles;
    pair[1].triangle_faces = pair[0].triangle_faces;
    pair[0].triangles.clear();
    pair[0].triangle_faces.clear();
    OBJ::compute_bounds(pair[0].V, pair[0].D, pair[0]);
    OBJ::compute_bounds(pair[1].V, pair[1].D, pair[1]);

    elements = ElementMap{};
    for (std::size_t k = 0; k < n; ++k) {
        // An element is named only when both its meshes have faces. The counts rely on three
        // coordinates per vertex and three indices per triangle: 24 coordinates are 8 vertices, 36
        // indices are 12 triangles.
        const bool both = !polygon_slots[k].I.empty() && !triangle_slots[k].I.empty();
        elements.names.push_back(both ? name_from_source(build.sources[k]) : std::string());
        elements.vertex_counts.push_back(static_cast<std::int32_t>(triangle_slots[k].V.size() / 3));
        // |I| / T for triangles and quads, the count header for polygons.
        elements.polygon_counts.push_back(static_cast<std::int32_t>(MSH::face_count(polygon_slots[k])));
        elements.triangle_counts.push_back(static_cast<std::int32_t>(triangle_slots[k].I.size() / 3));
    }
    return finished;
}

}  // namespace DRIVER
