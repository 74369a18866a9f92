// CH and GCH: the convex hull of a mesh (three-dimensional, or a prism over
// the hull of a projection onto a coordinate plane) and the hull outline of a
// shape. CH gives faceted results, GCH smooth ones.
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "builtins/members/convex_hull_3d.h"
#include "builtins/members/hull_prisms.h"
#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"
#include "interpreter/diagnostics.h"
#include "shapes/extrusions.h"
#include "shapes/geom_2d.h"
#include "vocabulary/entity_types.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

bool smooth_member(const MemberCall& call) { return call.keyword_id == ID::gouraud_convex_hull; }

}  // namespace

MemberOutcome mesh_convex_hull(const MemberCall& call) {
    const MSH& mesh = *static_cast<const MSH*>(call.target->value);
    if (mesh.V.empty()) return member_result(call.target);
    if (call.argument_count != 0) {
        report_invalid(call, {TX::sig_none});
        return member_failure();
    }
    // The result draws a serial number of its own before the operation's mesh
    // (with its own number) is assigned over it.
    MSH result;
    const bool smooth = smooth_member(call);
    switch (call.axis_code) {
        case 1:
        case 2:
        case 3:
            CORE::report_invalid_axis_specifier(call.scope, call.keyword_id, call.word, call.arguments, call.axis_code,
                                                ET::MSH);
            return member_failure();
        case 4:
        case 6:
            result = hull_prism_z(mesh, smooth);
            break;
        case 5:
        case 8:
            result = hull_prism_y(mesh, smooth);
            break;
        case 7:
        case 9:
            result = hull_prism_x(mesh, smooth);
            break;
        default:
            result = GEOM::convex_hull_mesh(mesh, smooth);
            break;
    }
    return member_result(register_mesh(call, std::move(result)));
}

MemberOutcome shape_convex_hull(const MemberCall& call) {
    const SHP& shape = *static_cast<const SHP*>(call.target->value);
    if (shape.V.empty()) {
        CORE::report_empty_input_target(call.scope, call.keyword_id, call.word, call.arguments, ET::SHP);
        return member_failure();
    }
    const std::size_t count = shape.D > 0 ? shape.V.size() / static_cast<std::size_t>(shape.D) : 0;
    if (count < 3) {
        CORE::report_insufficient_vertices(call.scope, call.keyword_id, call.word, call.arguments, 3);
        return member_failure();
    }
    if (call.argument_count != 0) {
        report_invalid(call, {TX::sig_none});
        return member_failure();
    }
    return member_result(register_shape(call, convex_hull(shape, smooth_member(call))));
}

namespace {

// Smallest and largest value of one coordinate over every vertex.
std::pair<double, double> coordinate_range(const MSH& mesh, std::size_t axis) {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    const std::size_t stride = static_cast<std::size_t>(mesh.D);
    for (std::size_t i = axis; i < mesh.V.size(); i += stride) {
        if (mesh.V[i] < low) low = mesh.V[i];
        if (mesh.V[i] > high) high = mesh.V[i];
    }
    return {low, high};
}

// One coordinate of every vertex.
std::vector<double> coordinate_list(const MSH& mesh, std::size_t axis) {
    std::vector<double> values;
    const std::size_t stride = static_cast<std::size_t>(mesh.D);
    values.reserve(mesh.V.size() / stride);
    for (std::size_t i = axis; i < mesh.V.size(); i += stride) values.push_back(mesh.V[i]);
    return values;
}

// Prisms need three-dimensional vertices, at least three of them.
bool prism_input(const MSH& mesh) {
    return !mesh.V.empty() && mesh.D > 2 && mesh.V.size() / static_cast<std::size_t>(mesh.D) > 2;
}

// The outline extruded along the frame; a hull of fewer than three corners
// (every projected vertex on one line) gives the empty MSH.
MSH extrude_outline(const std::vector<double>& outline, bool smooth, const GC::ExtrusionFrame& frame) {
    MSH out;
    if (outline.size() / 2 < 3) return out;
    GC::internal_GC::SimplexExtrusion(out, outline, 2, smooth, true, frame);
    return out;
}

}  // namespace

MSH hull_prism_z(const MSH& mesh, bool smooth) {
    if (!prism_input(mesh)) return MSH{};
    std::vector<double> outline;
    GEOM::internal_2D::convex_hull(outline, mesh.V, mesh.D);
    const auto [low, high] = coordinate_range(mesh, 2);
    return extrude_outline(outline, smooth, {0, 0, low, 0, 0, high, 1, 0, 0, 0, 1, 0});
}

MSH hull_prism_y(const MSH& mesh, bool smooth) {
    if (!prism_input(mesh)) return MSH{};
    std::vector<double> outline;
    GEOM::internal_2D::monotone_chain_hull(outline, coordinate_list(mesh, 0), coordinate_list(mesh, 2));
    const auto [low, high] = coordinate_range(mesh, 1);
    return extrude_outline(outline, smooth, {0, low, 0, 0, high, 0, 1, 0, 0, 0, 0, 1});
}

MSH hull_prism_x(const MSH& mesh, bool smooth) {
    if (!prism_input(mesh)) return MSH{};
    std::vector<double> outline;
    GEOM::internal_2D::monotone_chain_hull(outline, coordinate_list(mesh, 2), coordinate_list(mesh, 1));
    const auto [low, high] = coordinate_range(mesh, 0);
    return extrude_outline(outline, smooth, {low, 0, 0, high, 0, 0, 0, 0, 1, 0, 1, 0});
}

SHP convex_hull(const SHP& shape, bool smooth) {
    std::vector<double> outline;
    GEOM::internal_2D::convex_hull(outline, shape.V, shape.D);
    const std::size_t n = outline.size() / 2;
    SHP result = SHP::init(std::move(outline), 2, 1, 1);
    if (!smooth) {
        result.G.resize(n);
        for (std::size_t k = 0; k < n; ++k) result.G[k] = static_cast<std::int32_t>(k);
    }
    return result;
}

}  // namespace MEMBERS
