// The member table: for every id of postfix_member_table, what a mesh, a
// shape, an array and a type value target get. A family still to be built has
// its case cell with a null function, which ends in the failure line; it lands
// by naming its case function in the cell.
#include <vector>

#include "builtins/members/member_cases.h"
#include "builtins/members/member_ids.h"
#include "builtins/members/member_texts.h"

namespace MEMBERS {

namespace {

namespace ID = MEMBER_ID;
namespace TX = MEMBER_TEXT;

constexpr MemberCell run(MemberCase c) { return {MemberRoute::CASE, c, {}}; }
constexpr MemberCell unsupported() { return {MemberRoute::UNSUPPORTED, nullptr, {}}; }
constexpr MemberCell failure() { return {MemberRoute::FAILURE, nullptr, {}}; }
constexpr MemberCell notice(std::string_view text) { return {MemberRoute::NOTICE, nullptr, text}; }

MemberRow row(KeywordId first, KeywordId last, MemberCell mesh, MemberCell shape, MemberCell array,
              MemberCell type_value = unsupported()) {
    return {first, last, mesh, shape, array, type_value};
}

std::vector<MemberRow> build_table() {
    const MemberCell instancing = notice(TX::instancing_2d);
    const MemberCell booleans = notice(TX::booleans_2d);
    return {
        //  ids                                              mesh                  shape               array
        row(ID::first_extrusion, ID::last_axis_extrusion, unsupported(), run(extrude_shape), unsupported()),
        row(ID::toroid, ID::last_extrusion, unsupported(), run(sweep_shape), unsupported()),
        row(ID::duplicate, ID::duplicate, run(duplicate_mesh), run(duplicate_shape), notice(TX::array_duplicate)),
        row(ID::first_linear, ID::last_linear, run(linear_mesh), instancing, run(linear_array)),
        row(ID::first_ring, ID::last_ring, run(ring_mesh), instancing, run(ring_array)),
        row(ID::first_grid, ID::last_grid, run(grid_mesh), instancing, failure()),
        row(ID::first_general, ID::last_general, run(general_mesh), instancing, failure()),
        row(ID::first_spiral, ID::last_spiral, run(spiral_mesh), unsupported(), run(spiral_array)),
        row(ID::first_butterfly, ID::last_butterfly, run(butterfly_mesh), instancing, failure()),
        row(ID::boolean_union, ID::boolean_xor, run(mesh_boolean), booleans, run(array_boolean)),
        row(ID::boolean_complement, ID::boolean_complement, run(mesh_complement), booleans, run(array_complement)),
        row(ID::boolean_chain, ID::boolean_chain, run(mesh_chain), booleans, run(array_chain)),
        row(ID::first_coordinate_measure, ID::last_coordinate_measure, run(mesh_coordinate_measure),
            run(shape_coordinate_measure), failure()),
        row(ID::area, ID::area, run(mesh_area_or_volume), run(shape_area_pending), failure()),
        row(ID::volume, ID::volume, run(mesh_area_or_volume), unsupported(), unsupported()),
        row(ID::perimeter, ID::perimeter, unsupported(), run(shape_area_pending), failure()),
        row(ID::convex_hull, ID::gouraud_convex_hull, run(mesh_convex_hull), run(shape_convex_hull), failure()),
        row(ID::taper, ID::taper, run(mesh_deformer), failure(), failure()),
        row(ID::twist, ID::twist, run(mesh_deformer), unsupported(), unsupported()),
        row(ID::shear, ID::shear, run(mesh_deformer), failure(), failure()),
        row(ID::bevel, ID::strip_shared_vertex, run(mesh_tag_operator), failure(), failure()),
        row(ID::non_manifold_merge, ID::non_manifold_merge, run(mesh_merge), failure(), run(array_merge)),
        row(ID::tesselate, ID::tesselate, run(mesh_tesselate), unsupported(), unsupported()),
        row(ID::split_push, ID::split_push, notice(TX::split_push_pending), failure(), failure()),
        row(ID::straight_line_skeleton, ID::straight_line_skeleton, unsupported(), run(shape_skeleton_roof), failure()),
        row(ID::dice, ID::dice, notice(TX::dice_pending), unsupported(), unsupported()),
        row(ID::slice, ID::slice, run(mesh_slice), unsupported(), unsupported()),
        row(ID::binary_cut, ID::binary_cut, run(mesh_cut), unsupported(), unsupported()),
        row(ID::print, ID::print, run(print_target), run(print_target), unsupported(), run(print_target)),
        row(ID::size_of, ID::size_of, run(size_of_target), run(size_of_target), unsupported(), run(size_of_target)),
        row(ID::type_of, ID::type_of, run(type_of_target), run(type_of_target), unsupported(), run(type_of_target)),
        row(ID::to_string, ID::to_string, run(target_to_string), run(target_to_string), unsupported(),
            run(target_to_string)),
        row(ID::first_comparison, ID::last_comparison, run(mesh_threshold_selection), unsupported(), unsupported()),
        row(KEYWORD_NONE, KEYWORD_NONE, unsupported(), unsupported(), unsupported()),
    };
}

}  // namespace

const std::vector<MemberRow>& member_table() {
    static const std::vector<MemberRow> table = build_table();
    return table;
}

const MemberRow& member_row(KeywordId id) {
    const std::vector<MemberRow>& table = member_table();
    for (const MemberRow& r : table) {
        if (id >= r.first && id <= r.last) return r;
    }
    return table.back();
}

}  // namespace MEMBERS
