/*
 * Builds the elements of a source file one after another and writes their meshes to one result
 * file. For each element the kernel settings are reset and its directives applied, then the script
 * is evaluated, turned into a polygon and triangle pair, finished, and passed through the user's
 * post stages. Results go into lists indexed by element, so a failed element keeps its position.
 * The stages act on shared kernel settings and on a shared profile log, which is why the order of
 * the calls matters. Timings are gathered along the way and returned as the log text.
 */
#include "interop/element_assembly.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "core/kernel_settings.h"
#include "core/msh_orient.h"
#include "core/util.h"
#include "csg/engine_settings.h"
#include "csg/work_state.h"
#include "frontend/validation.h"
#include "interop/ccpp.h"
#include "interop/element_source.h"
#include "interop/interop_texts.h"
#include "interop/kernel_stages.h"
#include "interop/result_files.h"
#include "interpreter/profiling.h"
#include "primitives/prim.h"
#include "shapes/text_2d.h"
#include "vocabulary/globals.h"

namespace INTEROP {

namespace {

// System clock in microseconds, carried as nanoseconds.
std::int64_t clock_ns() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 1000;
}

// Truncates: 1999999 ns counts as 1 ms.
std::int64_t whole_ms(std::int64_t ns) { return ns / 1000000; }

std::string percent_of(std::int64_t part_ms, std::int64_t total_ms) {
    // An element faster than one millisecond has a total of 0, which must not become a divisor.
    if (total_ms <= 0) return "0";
    const double share = static_cast<double>(part_ms) / static_cast<double>(total_ms) * 100.0;
    return std::to_string(static_cast<std::int64_t>(share));
}

std::string duration_line(std::string_view head, std::int64_t part_ns, std::int64_t total_ms) {
    // The share is taken from the truncated milliseconds, so 1.9 ms of a 4 ms total is shown as 1
    // ms and 25 percent.
    const std::int64_t ms = whole_ms(part_ns);
    return UTIL::concat(head, std::to_string(ms), TEXT::ms_percent_open, percent_of(ms, total_ms), TEXT::percent_close);
}

bool has_vertex(const MSH& mesh) { return !mesh.V.empty(); }

const std::vector<std::string>& bucket(const ScriptSections& sections, std::size_t index) {
    static const std::vector<std::string> none;
    return index < sections.size() ? sections[index] : none;
}

MSH crossing_capsule(double angle) {
    MSH capsule;
    PRIM::make_capsule(capsule, 16, 8, 1, 0.05, 0.5);
    if (capsule.D > 2) {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (std::size_t at = 0; at + 1 < capsule.V.size(); at += static_cast<std::size_t>(capsule.D)) {
            // Both coordinates are read before either is written, since the new y still needs the
            // old x.
            const double x = capsule.V[at];
            const double y = capsule.V[at + 1];
            capsule.V[at] = x * c - y * s;
            capsule.V[at + 1] = x * s + y * c;
        }
    }
    MSH::set_colour(capsule, 1, 0.25, 0.25, 1);
    return capsule;
}

// The grey word "ERROR" under the cross: a tenth of the text solid's size,
// centred along x, its baseline cell moved down by half a unit.
MSH error_word() {
    MSH word;
    PRIM::make_text_3d(word, std::string(TEXT::placeholder_word));
    MSH::centre(word, true, false, false);
    // Scaled before it is lowered; in the other order the shift of 0.5 would shrink to 0.05.
    for (double& coordinate : word.V) coordinate *= 0.1;
    if (word.D >= 2) {
        const auto stride = static_cast<std::size_t>(word.D);
        for (std::size_t at = 1; at < word.V.size(); at += stride) word.V[at] -= 0.5;
    }
    MSH::set_colour(word, 0.5, 0.5, 0.5, 1);
    return word;
}

// The mode line of the log and the mode recorded for the element.
std::int32_t record_mode(std::string& log) {
    // A mode that is neither union nor basic is logged as optimal, but the number returned is the
    // setting itself.
    if (kernel_settings.mesh_mode == MESH_MODE_UNION) {
        log += TEXT::mode_union;
    } else if (kernel_settings.mesh_mode == MESH_MODE_BASIC) {
        log += TEXT::mode_basic;
    } else {
        log += TEXT::mode_optimal;
    }
    return kernel_settings.mesh_mode;
}

// Parallel lists with one slot per element. A failed element leaves its meshes and text empty,
// though its mode is still recorded.
struct ElementLists {
    std::vector<MSH> polygons;
    std::vector<MSH> triangles;
    std::vector<std::int32_t> modes;
    std::vector<std::string> texts;
};

// Builds element i into the lists; false when it failed (reported). A
// precomputed prefix is used when it was computed under the element's mode.
bool build_element(const std::string& text, const CCPP* prefix, std::size_t i, ElementLists& lists, std::string& log) {
    if (!stages.complete()) {
        lists.modes[i] = record_mode(log);
        UTIL::print_error(TEXT::null_after_assembly);
        return false;
    }
    const ScriptSections sections = PARSE::validate_script(text, false);
    // Clears what the previous element's directives set. The directives of this element follow,
    // and the mode is recorded after them because they can change it.
    stages.reset_kernel_settings(false, false);
    const std::vector<std::string>& directives = bucket(sections, PARSE::SECTION_DIRECTIVES);
    stages.apply_kernel_directives(directives);
    lists.modes[i] = record_mode(log);

    const std::int64_t start = clock_ns();
    // An element in which a boolean was abandoned has no trustworthy mesh.
    const std::int64_t abandoned_before = CSG::abandoned_operations;
    EvaluationResult result = prefix != nullptr && prefix->mode == kernel_settings.mesh_mode
                                  ? CORE::evaluate_script(text, *prefix, true)
                                  : stages.assemble_mesh(text);
    // The result is not read again: its mesh is taken, not copied.
    MSH working = std::move(result.mesh);
    const std::int64_t assembly_end = clock_ns();
    bool any_part = false;
    for (const MSH& part : result.parts) any_part = any_part || has_vertex(part);
    // Vertices in either the main mesh or one of the parts are enough to go on.
    if ((!any_part && !has_vertex(working)) || CSG::abandoned_operations != abandoned_before) {
        UTIL::print_error(TEXT::null_after_assembly);
        EvaluationResult::destroy(result);
        return false;
    }

    const std::int64_t optimisation_start = clock_ns();
    if (kernel_settings.mesh_mode == MESH_MODE_BASIC) {
        MSH::split_corners(working);
        for (MSH& part : result.parts) MSH::split_corners(part);
    }
    std::vector<MSH> pair = stages.make_mesh_pair(working, result.parts);
    // Slot 0 is the polygon mesh and slot 1 the triangle mesh; the code below indexes both without
    // further checks.
    if (pair.size() != 2 || !has_vertex(pair[0]) || !has_vertex(pair[1])) {
        UTIL::print_error(TEXT::null_after_optimisation);
        EvaluationResult::destroy(result);
        return false;
    }
    stages.finalise_mesh_pair(pair[0], pair[1], kernel_settings.mesh_mode);
    // Copied rather than moved, because the post operation below still reads the identifiers.
    pair[0].strings = result.identifiers;
    const std::int64_t stage_end = clock_ns();
    profile_log << (stage_end - optimisation_start) << '|' << TEXT::stage_label << '\n';

    const std::int64_t user_start = clock_ns();
    // Raised while the user's directives run and lowered after them. A return added in between
    // would leave it raised for the next element.
    post_stage_active = 1;
    stages.apply_post_directives(directives, pair[0], pair[1]);
    stages.run_post_operation(directives, bucket(sections, PARSE::SECTION_PARAMETERS), pair[0], pair[1],
                              result.identifiers);
    // Comes last, so it acts on the meshes as the post operation left them.
    stages.apply_unit_directive(directives, pair[0], pair[1]);
    post_stage_active = 0;
    const std::int64_t user_end = clock_ns();
    profile_log << (user_end - user_start) << '|' << TEXT::user_stage_label << '\n';
    // The optimisation time in the log therefore includes the user stages.
    const std::int64_t optimisation_end = user_end;

    const std::int64_t interop_start = clock_ns();
    lists.polygons[i] = std::move(pair[0]);
    lists.triangles[i] = std::move(pair[1]);
    lists.texts[i] = DRIVER::profile_summary();
    const std::int64_t end = clock_ns();
    // Returns made after the evaluation release the result first; a new exit has to do the same.
    EvaluationResult::destroy(result);

    log += done_block(end - start, assembly_end - start, optimisation_end - optimisation_start, end - interop_start);
    return true;
}

}  // namespace

std::string done_block(std::int64_t total_ns, std::int64_t assemble_ns, std::int64_t optimise_ns,
                       std::int64_t interop_ns) {
    // The total is the base of the three percentages: with 200 ms in all, 150 ms shows as 75 and 9
    // ms as 4. Being truncated, they need not add up to 100.
    const std::int64_t total_ms = whole_ms(total_ns);
    return UTIL::concat(TEXT::done_open, std::to_string(total_ms), TEXT::done_ms_open,
                        duration_line(TEXT::arrow_assemble, assemble_ns, total_ms),
                        duration_line(TEXT::arrow_optimise, optimise_ns, total_ms),
                        duration_line(TEXT::arrow_interop, interop_ns, total_ms), TEXT::block_close);
}

void make_failure_placeholder(MSH& polygons, MSH& triangles) {
    // With a rotation sign of 1 the capsules are turned by -45 and 45 degrees, which makes them
    // cross at a right angle.
    MSH first = crossing_capsule(kernel_settings.rotation_sign_z * std::numbers::pi * -0.25);
    MSH second = crossing_capsule(kernel_settings.rotation_sign_z * std::numbers::pi * 0.25);
    MSH word = error_word();
    MSH* members[] = {&first, &second, &word};
    MSH merged = MSH::merge_list(members, 3);
    polygons = MSH::copy(merged);
    // Triangulation works on its own duplicate, so the polygon mesh keeps its faces.
    MSH triangulated = MSH::duplicate(merged);
    triangles = MSH::copy(MSH::triangulate(triangulated, 3));
    // The check is needed because an element also fails when the stages are incomplete, and the
    // placeholder is then made without them.
    if (stages.finalise_mesh_pair != nullptr) stages.finalise_mesh_pair(polygons, triangles, MESH_MODE_UNION);
}

namespace {

// The element loop of both assemblies; `prefix` is null without a prefix file.
std::string assemble(const std::string& input_path, const std::string& output_path, const CCPP* prefix,
                     std::int32_t writer, bool placeholder) {
    const std::string text = UTIL::read_text_file(input_path);
    // The input is already in memory at this point. Emptying the output now keeps an older result
    // from passing for this run's if the loop does not reach the writer.
    UTIL::write_text_file("", output_path);
    const ElementSource source = read_element_source(text);
    const std::string count_line = UTIL::concat(TEXT::elements_count, source.count_item);
    print_line(count_line);
    std::string log = UTIL::concat(count_line, "\n");

    const std::size_t n = source.count;
    ElementLists lists;
    // Sized up front, so the slot of a failed element exists and later elements do not move up.
    lists.polygons.resize(n);
    lists.triangles.resize(n);
    lists.modes.assign(n, 0);
    lists.texts.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Blocks are counted from 1 because item 0 is the count line, while the printed index
        // starts at 0.
        const std::string element = element_text(source, i + 1);
        print_line(UTIL::concat(TEXT::element_source_open, std::to_string(i), TEXT::element_source_middle, element,
                                TEXT::element_source_close));
        if (!build_element(element, prefix, i, lists, log)) {
            // In the other cases the failed element goes to the writer with empty meshes.
            if (writer == WRITER_ELEMENT_RESULTS && placeholder) {
                make_failure_placeholder(lists.polygons[i], lists.triangles[i]);
            }
            log += TEXT::element_failed;
        }
        // The DONE block ends without a line feed, so one is added between elements but not after
        // the last.
        if (i + 1 < n) log += "\n";
    }

    const auto count = static_cast<std::int32_t>(n);
    if (writer == WRITER_ELEMENT_RESULTS) {
        write_element_results(count, lists.polygons, lists.triangles, output_path, lists.modes, lists.texts);
    } else {
        write_compact_element_results(count, lists.polygons, lists.triangles, output_path);
    }
    return log;
}

}  // namespace

std::string assemble_elements(const std::string& input_path, const std::string& output_path, std::int32_t writer,
                              bool placeholder) {
    return assemble(input_path, output_path, nullptr, writer, placeholder);
}

std::string assemble_elements_with_ccpp(const std::string& input_path, const std::string& output_path,
                                        const std::string& ccpp_path, std::int32_t writer, bool placeholder) {
    // A file that fails to load leaves the record inactive with mode -1, which
    // no element's mode equals: every element is then evaluated whole.
    CCPP record = CCPP::load(ccpp_path);
    std::string log = assemble(input_path, output_path, &record, writer, placeholder);
    CCPP::destroy(record);
    return log;
}

}  // namespace INTEROP
