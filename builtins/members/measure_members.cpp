// The measures: smallest, largest, mean, middle and span of one coordinate,
// surface area and enclosed volume. Each answers a new DBL and never changes
// its target.
#include <cmath>

#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "interpreter/diagnostics.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

MemberOutcome dbl(const MemberCall& call, double value) {
    return member_result(CORE::make_double_entity(call.scope, value));
}

// A return of true means the refusal has already been reported, so the caller only has to return
// member_failure.
bool refuse_arguments(const MemberCall& call) {
    if (call.argument_count == 0) return false;
    report_invalid(call, {TX::sig_none});
    return true;
}

// The per-coordinate measure over V (D values per vertex), axes 1 to max_axis.
MemberOutcome coordinate_measure(const MemberCall& call, const std::vector<double>& V, std::int32_t D,
                                 std::int32_t max_axis) {
    // An empty target measures 0 before the arguments and the axis are checked, so mistakes in
    // either go unreported for it.
    if (V.empty()) return dbl(call, 0.0);
    if (refuse_arguments(call)) return member_failure();
    // Meshes pass a max_axis of 3 and shapes 2, so a z measure of a shape is refused whatever its
    // D.
    if (call.axis_code < 1 || call.axis_code > max_axis) {
        CORE::report_invalid_axis_specifier(call.scope, call.keyword_id, call.word, call.arguments, call.axis_code,
                                            call.target->type);
        return member_failure();
    }
    const std::int32_t c = call.axis_code - 1;
    // The axis is valid but the vertices lack that coordinate, as with z on a mesh whose D is 2.
    // Since c is at least 0, the test also catches a D of 0, with which the loop below would never
    // advance.
    if (D <= c) return dbl(call, 0.0);
    const auto stride = static_cast<std::size_t>(D);
    // Starting from the infinities lets the first ordinary value replace both bounds.
    double lo = INFINITY;
    double hi = -INFINITY;
    double sum = 0;
    for (std::size_t i = 0; i < V.size(); i += stride) {
        // A last vertex cut short of its coordinate is not read.
        if (i + static_cast<std::size_t>(c) >= V.size()) break;
        const double x = V[i + static_cast<std::size_t>(c)];
        if (x < lo) lo = x;
        if (x > hi) hi = x;
        sum += x;
    }
    switch (call.keyword_id) {
        case ID::minimum:
            return dbl(call, lo);
        case ID::maximum:
            return dbl(call, hi);
        case ID::average:
            // The mean is taken over vertices, so a point stored several times counts each time.
            return dbl(call, sum / static_cast<double>(V.size() / stride));
        case ID::middle:
            // With lo 2 and hi 8 the middle is 6 * 0.5 + 2 = 5, while the span in the default case
            // is 6.
            return dbl(call, (hi - lo) * 0.5 + lo);
        default:
            return dbl(call, hi - lo);
    }
}

}  // namespace

MemberOutcome mesh_coordinate_measure(const MemberCall& call) {
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    return coordinate_measure(call, mesh.V, mesh.D, 3);
}

MemberOutcome shape_coordinate_measure(const MemberCall& call) {
    const SHP& shape = *static_cast<const SHP*>(call.target->value);
    return coordinate_measure(call, shape.V, shape.D, 2);
}

// Keywords other than volume get the surface area. As with the coordinate measures, an empty mesh
// answers 0 before its arguments are checked.
MemberOutcome mesh_area_or_volume(const MemberCall& call) {
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    if (mesh.V.empty()) return dbl(call, 0.0);
    if (refuse_arguments(call)) return member_failure();
    return dbl(call, call.keyword_id == ID::volume ? MSH::volume(mesh) : MSH::surface_area(mesh));
}

// Unlike mesh_slice, this fails after its notice. Given arguments, it reports only those and never
// reaches the notice.
MemberOutcome shape_area_pending(const MemberCall& call) {
    if (refuse_arguments(call)) return member_failure();
    CORE::report_unimplemented_feature(call.scope, call.keyword_id, call.word, call.arguments,
                                       std::string(TX::measures_2d));
    return member_failure();
}

}  // namespace MEMBERS
