// Cuts of meshes by planes and the members of the cut family: CUT keeps one
// side of an axis or general plane, returns both halves as an array or cuts
// and re-unites the mesh; SLCE returns the section at y = 0; SLS roofs a
// closed outline by its straight-line skeleton.

#include <utility>

#include "builtins/members/batch_booleans.h"
#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "builtins/members/plane_cuts.h"
#include "csg/engine_settings.h"
#include "interpreter/diagnostics.h"
#include "shapes/plane_clips.h"
#include "shapes/roofs.h"
#include "vocabulary/entity_types.h"

namespace {

using Clip = MSH& (*)(MSH&, const MSH&, char, double);

// Letters other than X and Y select the z clip, so the axis has to be checked before the call.
// mesh_cut does so by deriving the letter from an axis code of 1 to 3.
Clip clip_for(char axis) {
    if (axis == 'X') return SHAPES::clip_by_x_plane;
    if (axis == 'Y') return SHAPES::clip_by_y_plane;
    return SHAPES::clip_by_z_plane;
}

// The '+' half is element 0 and the '-' half element 1, and mode 'V' of mesh_cut hands them to the
// user in that order. Both are pushed without a test for emptiness, so the list has two elements
// even when the plane misses the mesh.
std::vector<MSH> halves(const MSH& mesh, Clip clip, double c) {
    MSH plus;
    MSH minus;
    clip(plus, mesh, '+', c);
    clip(minus, mesh, '-', c);
    std::vector<MSH> both;
    both.push_back(MSH::copy(plus));
    both.push_back(MSH::copy(minus));
    return both;
}

// Both halves clipped with the polygon planes kept for the union, then
// united again; the union's normals (the planes) are emptied.
template <typename ClipSide>
MSH cut_and_reunite(ClipSide clip_side) {
    MSH plus;
    MSH minus;
    // The flag is shared state rather than an argument, so both clips and the union have to run
    // between this line and the reset. A clip moved above it would run without the setting.
    keep_polygon_planes = 1;
    clip_side(plus, '+');
    clip_side(minus, '-');
    MSH result = CSG::union_or_merge(plus, minus);
    keep_polygon_planes = 0;
    // Left in place, the plane data would travel on in the returned mesh as if it were normals.
    result.N.clear();
    return result;
}

}  // namespace

namespace MEMBERS {

std::vector<MSH> cut_at_x(const MSH& mesh, double c) { return halves(mesh, SHAPES::clip_by_x_plane, c); }
std::vector<MSH> cut_at_y(const MSH& mesh, double c) { return halves(mesh, SHAPES::clip_by_y_plane, c); }
std::vector<MSH> cut_at_z(const MSH& mesh, double c) { return halves(mesh, SHAPES::clip_by_z_plane, c); }

// The general-plane counterpart of halves, with the same order: '+' first, then '-'. The six plane
// numbers go unchanged to both clips, so the halves differ only in the side character.
std::vector<MSH> cut_by_plane(const MSH& mesh, double nx, double ny, double nz, double px, double py, double pz) {
    MSH plus;
    MSH minus;
    SHAPES::clip_by_plane(plus, mesh, '+', nx, ny, nz, px, py, pz);
    SHAPES::clip_by_plane(minus, mesh, '-', nx, ny, nz, px, py, pz);
    std::vector<MSH> both;
    both.push_back(MSH::copy(plus));
    both.push_back(MSH::copy(minus));
    return both;
}

// A mode of '+' or '-' keeps that side and 'U' cuts and re-unites. Other modes fall through to a
// copy of the uncut mesh; that includes 'V', which mesh_cut therefore handles before calling here.
MSH slice_by_axis_plane(const MSH& mesh, char mode, char axis, double c) {
    const Clip clip = clip_for(axis);
    if (mode == '+' || mode == '-') {
        MSH result;
        clip(result, mesh, mode, c);
        return result;
    }
    // The lambda fixes the axis clip and the position and leaves only the output and the side
    // open. That is what lets cut_and_reunite serve axis planes and general planes alike.
    if (mode == 'U') return cut_and_reunite([&](MSH& out, char side) { clip(out, mesh, side, c); });
    return MSH::copy(mesh);
}

// Follows the same mode rules as slice_by_axis_plane, including the uncut copy for a mode it does
// not know.
MSH slice_by_plane(const MSH& mesh, char mode, double nx, double ny, double nz, double px, double py, double pz) {
    if (mode == '+' || mode == '-') {
        MSH result;
        SHAPES::clip_by_plane(result, mesh, mode, nx, ny, nz, px, py, pz);
        return result;
    }
    if (mode == 'U') {
        return cut_and_reunite(
            [&](MSH& out, char side) { SHAPES::clip_by_plane(out, mesh, side, nx, ny, nz, px, py, pz); });
    }
    return MSH::copy(mesh);
}

MSH section_at_y_zero(const MSH& mesh) {
    // Every face of a polygon mesh is tagged 1; the cap of the clip, which
    // comes from the clipping square, carries tag 0 and is all that the view
    // selects.
    MSH W = MSH::copy(mesh);
    // The tags are written to the copy W because the caller's mesh is const. One tag is set per
    // face, and a mesh whose T is not 0 keeps the K it was copied with.
    if (!W.I.empty() && W.T == 0) W.K.assign(static_cast<std::size_t>(MSH::face_count(W)), 1);
    MSH H;
    SHAPES::clip_by_y_plane(H, W, '+', 0);
    // The view has no vertices of its own and refers to H through host. H is a local, so the view
    // is duplicated before the return; handing back the view itself would leave host pointing at a
    // destroyed mesh.
    MSH view = MSH::init({}, {0}, 0, 3);
    view.host = &H;
    view.K = {0};
    return MSH::duplicate(view);
}

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

// Mode of the cut member from the first letter of the word as written
// (after leading underscores): '+', '-', 'U', 'V', or 0 when none fits.
char cut_mode(const std::string& word) {
    // For example, "__CUT" skips two underscores and reads 'C', which gives '+', while "NCUT"
    // reads 'N' and gives '-'.
    std::size_t at = 0;
    while (at < word.size() && word[at] == '_') ++at;
    // An empty word, or one of underscores alone, has no letter to read. The 0 returned here makes
    // mesh_cut refuse the call.
    if (at == word.size()) return 0;
    switch (word[at]) {
        case 'C':
        case 'c':
        case 'P':
        case 'p':
            return '+';
        case 'N':
        case 'n':
            return '-';
        case 'U':
        case 'u':
            return 'U';
        case 'V':
        case 'v':
            return 'V';
        default:
            return 0;
    }
}

MemberOutcome refuse_cut(const MemberCall& call) {
    report_invalid(call, {TX::sig_cut});
    return member_failure();
}

}  // namespace

// An empty mesh is handed back as the target itself before the mode and the arguments are looked
// at, so wrong arguments on it go unreported. Otherwise the axis code and the argument count
// together choose the kind of plane, and a pair that fits neither kind ends in refuse_cut.
MemberOutcome mesh_cut(const MemberCall& call) {
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    if (mesh.V.empty()) return member_result(call.target);
    const char mode = cut_mode(call.word);
    if (mode == 0 || !call.all_numbers) return refuse_cut(call);

    const std::vector<double>& d = call.numbers;
    const std::int32_t axis = call.axis_code;
    const bool axis_plane = axis >= 1 && axis <= 3;
    const bool general_plane = axis == 0 || axis == 10;
    const std::int32_t count = call.argument_count;
    if (axis_plane && count <= 1) {
        // Without an argument the cut goes through 0 on the chosen axis.
        const double c = count == 1 ? d[0] : 0.0;
        // The index is valid only because axis_plane limits the code to 1 to 3; code 2, for
        // example, reads index 1, 'Y'.
        const char axis_letter = "XYZ"[axis - 1];
        if (mode == 'V') {
            std::vector<MSH> both = axis == 1 ? cut_at_x(mesh, c) : axis == 2 ? cut_at_y(mesh, c) : cut_at_z(mesh, c);
            return member_result(CORE::mesh_list_to_array(call.scope, both));
        }
        return member_result(register_mesh(call, slice_by_axis_plane(mesh, mode, axis_letter, c)));
    }
    if (general_plane && (count == 3 || count == 6)) {
        // With three numbers px, py and pz stay 0; with six, the last three supply them.
        const double px = count == 6 ? d[3] : 0.0;
        const double py = count == 6 ? d[4] : 0.0;
        const double pz = count == 6 ? d[5] : 0.0;
        if (mode == 'V') {
            std::vector<MSH> both = cut_by_plane(mesh, d[0], d[1], d[2], px, py, pz);
            return member_result(CORE::mesh_list_to_array(call.scope, both));
        }
        return member_result(register_mesh(call, slice_by_plane(mesh, mode, d[0], d[1], d[2], px, py, pz)));
    }
    return refuse_cut(call);
}

// The notice is reported on every call, even for an empty mesh, but it does not make the call
// fail: the section, or the empty target, is still returned. The arguments are only passed to the
// report and do not affect the result.
MemberOutcome mesh_slice(const MemberCall& call) {
    CORE::report_unimplemented_feature(call.scope, call.keyword_id, call.word, call.arguments,
                                       std::string(TX::slice_pending));
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    if (mesh.V.empty()) return member_result(call.target);
    return member_result(register_mesh(call, section_at_y_zero(mesh)));
}

// The checks run in the order vertices, closed outline, arguments, and the first that fails is the
// only one reported.
MemberOutcome shape_skeleton_roof(const MemberCall& call) {
    const SHP& shape = *static_cast<const SHP*>(call.target->value);
    if (shape.V.empty()) {
        CORE::report_empty_input_target(call.scope, call.keyword_id, call.word, call.arguments, ET::SHP);
        return member_failure();
    }
    if (shape.closed == 0) {
        CORE::report_invalid_cyclicity(call.scope, call.keyword_id, call.word, call.arguments, true);
        return member_failure();
    }
    if (!call.all_numbers || call.argument_count > 2) {
        report_invalid(call, {TX::sig_roof});
        return member_failure();
    }
    const std::vector<double>& d = call.numbers;
    // The argument count selects the roof function. The check above has limited it to at most two,
    // so the last branch can read d[0] and d[1].
    MSH roof = call.argument_count == 0   ? GEOM::straight_line_skeleton_roof(shape)
               : call.argument_count == 1 ? GEOM::straight_line_skeleton_roof_to_height(shape, d[0])
                                          : GEOM::straight_line_skeleton_roof_between(shape, d[0], d[1]);
    return member_result(register_mesh(call, std::move(roof)));
}

}  // namespace MEMBERS
