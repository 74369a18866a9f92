/*
 * Runs script code over the finished pair, one interpreter evaluation per matching directive. The
 * text is cut at its outer braces into head and body, the body is validated, the head's argument
 * names the single mesh of a record, and the evaluated result is rebuilt into both meshes. The
 * pair is passed by reference, so a directive works on what the one before it left. The mesh mode
 * in kernel_settings is shared state, changed just around the evaluation.
 */
#include "kernel/post_operation.h"

#include <numeric>

#include "core/util.h"
#include "frontend/validation.h"
#include "interop/ccpp.h"
#include "interpreter/evaluation.h"
#include "interpreter/profiling.h"
#include "kernel/assembly_stages.h"
#include "kernel/console_texts.h"
#include "kernel/kernel_settings.h"
#include "kernel/post_stage_texts.h"

namespace DRIVER {

namespace {

// The head texts end in an open bracket that this closes: "POST-ARGS[" with "m" prints
// "POST-ARGS[m];".
void print_bracketed(std::string_view head, const std::string& text) {
    print_line(UTIL::concat(head, text, TEXT::post_line_close));
}

bool is_blank(char c) { return c == '\0' || c == '\t' || c == '\n' || c == ' '; }

// Runs of blanks give no empty pieces: " a  b " becomes {"a", "b"}, and text of blanks alone gives
// an empty list.
std::vector<std::string> split_at_blanks(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (!is_blank(c)) {
            piece.push_back(c);
        } else if (!piece.empty()) {
            pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is emptied before the next word
            // is gathered.
            piece.clear();
        }
    }
    // The last word may have no blank after it to close it.
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// Compares ASCII ranges, so the locale has no influence. A leading digit is accepted: "1a" passes,
// "a-b" and the empty word do not.
bool is_symbolic_name(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The one-mesh record that binds the bound mesh to the symbolic name.
CCPP bound_record(const MSH& bound, const std::string& name, const std::vector<std::string>& identifiers) {
    CCPP record;
    record.active = 1;
    record.empty = 0;
    record.mode = MESH_MODE_UNION;
    record.meshes.push_back(bound);
    // The three entity lists run in parallel with one element each, as do the two variable lists.
    record.entity_types = {static_cast<std::int32_t>(ET::MSH)};
    record.entity_depths = {0};
    record.entity_values = {0};
    record.variable_names = {name};
    record.variable_entities = {0};
    record.identifiers = identifiers;
    record.result = 0;
    return record;
}

// True when the cached triangles name every face of the mesh as a source,
// so that they triangulate all of it.
bool cached_triangles_cover_faces(const MSH& mesh) {
    const std::int64_t faces = MSH::face_count(mesh);
    // Each triangle needs one source: 6 indices go with exactly 2 entries.
    if (mesh.triangles.size() % 3 != 0 || mesh.triangle_faces.size() != mesh.triangles.size() / 3) return false;
    if (faces == 0) return true;
    std::vector<bool> seen(static_cast<std::size_t>(faces), false);
    for (std::int32_t f : mesh.triangle_faces) {
        // Sources out of range are passed over, not refused. With 2 faces and sources {0, 0}, face
        // 1 stays unseen and the answer is false.
        if (f >= 0 && f < faces) seen[static_cast<std::size_t>(f)] = true;
    }
    for (bool s : seen) {
        if (!s) return false;
    }
    return true;
}

// A mesh made afresh by the body (a constructor, a boolean) carries no cached
// triangles: its faces are triangulated here, each with its source face.
void ensure_cached_triangles(MSH& mesh) {
    if (cached_triangles_cover_faces(mesh)) return;
    std::vector<std::int32_t> per_face(static_cast<std::size_t>(MSH::face_count(mesh)));
    std::iota(per_face.begin(), per_face.end(), 0);
    if (mesh.T == 0) {
        mesh.triangles = GEOM::fan_triangulate(mesh.I);
        mesh.triangle_faces = GEOM::repeat_per_triangle(per_face, mesh.I);
    } else if (mesh.T == 4) {
        mesh.triangles = GEOM::split_quads(mesh.I);
        mesh.triangle_faces.clear();
        // Each quad is split into two triangles, so faces 0 and 1 give the sources 0, 0, 1, 1.
        for (std::int32_t f : per_face) mesh.triangle_faces.insert(mesh.triangle_faces.end(), 2, f);
    } else if (mesh.T == 3) {
        // Takes just three indices per counted face, which keeps triangles and triangle_faces in
        // step.
        mesh.triangles = std::vector<std::int32_t>(mesh.I.begin(),
                                                   mesh.I.begin() + static_cast<std::ptrdiff_t>(3 * per_face.size()));
        mesh.triangle_faces = per_face;
    }
}

// Replaces the pair by the body's result; false when it has no vertices.
bool take_result(EvaluationResult& result, MSH& polygons, MSH& triangles) {
    // Parts take precedence: the single mesh is read only when there are none.
    MSH h = result.parts.empty() ? MSH::copy(result.mesh) : MSH::merge_vector(result.parts);
    // Leaves before the pair is touched, which is how a null return keeps the old meshes.
    if (h.V.empty()) return false;
    ensure_cached_triangles(h);
    // The triangle mesh is built on the same vertices, with the cached triangles as its faces, so
    // both meshes number their vertices alike.
    MSH j = MSH::init(h.V, h.triangles, 3, 3);
    j.C = h.C;
    j.triangle_faces = h.triangle_faces;
    OBJ::compute_bounds(h.V, h.D, h);
    OBJ::compute_bounds(j.V, j.D, j);
    GEOM::compute_vertex_normals_robust(h.V, h.I, h.T, h.N, h.D);
    GEOM::compute_vertex_normals(j.V, j.I, j.T, j.N, j.D);
    orient_normals_like(h, j);
    // The pair is first handed on here; all steps before work on the local meshes.
    MSH::copy_face_attributes(h, j, polygons, triangles);
    // The faces came with the result's encoding: the polygon mesh takes it too.
    polygons.T = h.T;
    polygons.D = h.D;
    return true;
}

// NEXT also follows a directive that was skipped or failed; END_STAGE drops all directives after
// it.
enum class Outcome { NEXT, END_STAGE };

Outcome run_one(const std::string& directive, const std::string& upper, const std::vector<std::string>& parameters,
                MSH& polygons, MSH& triangles, const std::vector<std::string>& identifiers) {
    print_bracketed(TEXT::post_detected, directive);
    // Offsets found in the upper-cased text are used on the original, so upper-casing must keep
    // the length.
    const std::size_t open = upper.find('{');
    // Searching from the end keeps nested braces in the body: "{ f{1} }" gives " f{1} ".
    const std::size_t close = upper.rfind('}');
    if (open == std::string::npos || close == std::string::npos) return Outcome::NEXT;
    const std::string head = directive.substr(0, open);
    std::string body = close > open ? directive.substr(open + 1, close - open - 1) : directive.substr(open + 1);
    print_bracketed(TEXT::post_head, head);
    print_bracketed(TEXT::post_body, body);

    // Validated before the script's parameters are put in front, so a parameter section found here
    // comes from the body itself and earns the warning.
    const ScriptSections sections = PARSE::validate_script(body, false);
    const auto bucket = [&](std::size_t i) { return i < sections.size() ? sections[i] : std::vector<std::string>{}; };
    const std::vector<std::string> errors = bucket(PARSE::SECTION_ERRORS);
    for (const std::string& error : errors) print_bracketed(TEXT::post_error, error);
    if (!bucket(PARSE::SECTION_PARAMETERS).empty()) print_line(TEXT::post_parameters_warning);
    // Every error has been printed by now; the directive is skipped, but later ones still run.
    if (!errors.empty()) return Outcome::NEXT;

    if (!parameters.empty()) {
        // Parameters "a=1" and "b=2" become "a=1;b=2;" ahead of the body.
        std::string definitions;
        for (const std::string& p : parameters) definitions += p + ";";
        print_bracketed(TEXT::post_pram, definitions);
        body = definitions + body;
    }

    std::string name;
    const std::size_t args_open = head.find('(');
    const std::size_t args_close = head.rfind(')');
    if (args_open != std::string::npos && args_close != std::string::npos) {
        const std::string text = args_close > args_open ? head.substr(args_open + 1, args_close - args_open - 1) : "";
        const std::vector<std::string> args = split_at_blanks(text);
        std::string joined;
        // The joined text is for the console only. "a b" prints as "a,b" but counts as two
        // arguments, so no name is taken.
        for (std::size_t k = 0; k < args.size(); ++k) joined += (k > 0 ? "," : "") + args[k];
        print_bracketed(TEXT::post_args, text);
        print_bracketed(TEXT::post_eval, joined);
        if (args.size() == 1 && is_symbolic_name(args[0])) name = args[0];
    }
    if (name.empty()) {
        print_line(TEXT::post_invalid_name);
        print_line(TEXT::post_skipping);
        return Outcome::END_STAGE;
    }
    print_bracketed(TEXT::post_invoking, name);

    MSH bound = MSH::duplicate(polygons);
    // The triangle mesh's faces become the cached triangles of the bound mesh, so the body gets
    // the pair's current triangulation.
    bound.triangles = triangles.I;
    bound.triangle_faces = triangles.triangle_faces;
    CCPP record = bound_record(bound, name, identifiers);
    UTIL::print_text(CCPP::to_text(record));

    // Booleans inside a post body never clip, whatever the script's mode.
    const std::int32_t saved_mode = kernel_settings.mesh_mode;
    kernel_settings.mesh_mode = MESH_MODE_UNION;
    EvaluationResult result = CORE::evaluate_script(body, record, false);
    kernel_settings.mesh_mode = saved_mode;
    if (!take_result(result, polygons, triangles)) print_line(TEXT::post_null_return);
    // Destroyed only after take_result has read the meshes out of it.
    EvaluationResult::destroy(result);
    CCPP::destroy(record);
    return Outcome::NEXT;
}

}  // namespace

void run_post_operation(const std::vector<std::string>& directives, const std::vector<std::string>& parameters,
                        MSH& polygons, MSH& triangles, const std::vector<std::string>& identifiers) {
    for (const std::string& directive : directives) {
        const std::string upper = UTIL::to_upper(directive);
        // Only the match ignores case; run_one still cuts head and body from the original text.
        if (!upper.starts_with(TEXT::post_word)) continue;
        PROFILE::begin_step(directive);
        // A refused symbolic name ends the stage without a timing line.
        if (run_one(directive, upper, parameters, polygons, triangles, identifiers) == Outcome::END_STAGE) return;
        PROFILE::end_step();
    }
}

}  // namespace DRIVER
