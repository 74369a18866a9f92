// The member table: one row per id of postfix_member_table, with what a mesh,
// a shape, an array and a type value target get, and a last row for the
// not-a-member id. A family still to be built has its case cell with a null
// function, which ends in the failure line; it lands by naming its case
// function in the cells of its rows.
#include <array>
#include <iterator>
#include <vector>

#include "builtins/members/member_cases.h"
#include "builtins/members/member_texts.h"
#include "vocabulary/keyword_ids.h"
#include "vocabulary/keyword_rows.h"

namespace MEMBERS {

namespace {

namespace TX = MEMBER_TEXT;

// The cell builders are constexpr so that the whole table is a compile-time constant, which the
// order check and the index below need. The function given here must accept the target type of the
// column it is placed in: the cases cast the target's value without testing its type, so a mesh
// case in the array column would read an array as a mesh.
constexpr MemberCell run(MemberCase c) { return {MemberRoute::CASE, c, {}}; }
// Carries no function, so the route has to be looked at before run is called. The type value
// column uses this cell in every row except the four introspection members, PRINT, SIZE_OF,
// TYPE_OF and TO_STRING.
constexpr MemberCell unsupported() { return {MemberRoute::UNSUPPORTED, nullptr, {}}; }
// Equal to a default MemberCell, so a cell left out of a row would also end in the failure line.
// It differs from unsupported() in what the user sees: the type is not named as the reason, only
// the failed call. GRID on an array ends this way, while TWIST on an array names the type.
constexpr MemberCell failure() { return {MemberRoute::FAILURE, nullptr, {}}; }
// The cell keeps a view and not a copy, so the text must live as long as the table. The
// MEMBER_TEXT constants do, as they view string literals; a view of a temporary string would
// dangle.
constexpr MemberCell notice(std::string_view text) { return {MemberRoute::NOTICE, nullptr, text}; }

// One shared cell for the shape column of the linear, ring, grid, general and butterfly rows. When
// a single family gains a shape case, replace the cell in that family's rows; changing this
// constant changes all five families at once.
constexpr MemberCell instancing = notice(TX::instancing_2d);
// Shared by the shape column of the six boolean rows, UNION to BOOLEAN, so a shape target gets the
// same notice whichever boolean it asks for.
constexpr MemberCell booleans = notice(TX::booleans_2d);

// clang-format off
constexpr MemberRow rows[] = {
    // id                            mesh                            shape                          array                        type value
    {KW::ID_EXTRUSION_XYZ,            unsupported(),                  run(extrude_shape),            unsupported(),               unsupported()},
    {KW::ID_EXTRUSION_X,              unsupported(),                  run(extrude_shape),            unsupported(),               unsupported()},
    {KW::ID_EXTRUSION_Y,              unsupported(),                  run(extrude_shape),            unsupported(),               unsupported()},
    {KW::ID_EXTRUSION_Z,              unsupported(),                  run(extrude_shape),            unsupported(),               unsupported()},
    {KW::ID_TOROID,                   unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_REVOLUTION,               unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_P_REVOLUTION,             unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_RAIL_XY,                  unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_RAIL_XZ,                  unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_RAIL_YZ,                  unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_O_RAIL_XY,                unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_O_RAIL_XZ,                unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_O_RAIL_YZ,                unsupported(),                  run(sweep_shape),              unsupported(),               unsupported()},
    {KW::ID_DUO,                      run(duplicate_mesh),            run(duplicate_shape),          notice(TX::array_duplicate), unsupported()},
    {KW::ID_AUTO_LINEAR,              run(linear_mesh),               instancing,                    run(linear_array),           unsupported()},
    {KW::ID_FAST_LINEAR,              run(linear_mesh),               instancing,                    run(linear_array),           unsupported()},
    {KW::ID_UNION_LINEAR,             run(linear_mesh),               instancing,                    run(linear_array),           unsupported()},
    {KW::ID_VECTOR_LINEAR,            run(linear_mesh),               instancing,                    run(linear_array),           unsupported()},
    {KW::ID_AUTO_RADIAL_RING,         run(ring_mesh),                 instancing,                    run(ring_array),             unsupported()},
    {KW::ID_FAST_RADIAL_RING,         run(ring_mesh),                 instancing,                    run(ring_array),             unsupported()},
    {KW::ID_UNION_RADIAL_RING,        run(ring_mesh),                 instancing,                    run(ring_array),             unsupported()},
    {KW::ID_VECTOR_RADIAL_RING,       run(ring_mesh),                 instancing,                    run(ring_array),             unsupported()},
    {KW::ID_AUTO_CARTESIAN_GRID,      run(grid_mesh),                 instancing,                    failure(),                   unsupported()},
    {KW::ID_FAST_CARTESIAN_GRID,      run(grid_mesh),                 instancing,                    failure(),                   unsupported()},
    {KW::ID_UNION_CARTESIAN_GRID,     run(grid_mesh),                 instancing,                    failure(),                   unsupported()},
    {KW::ID_VECTOR_CARTESIAN_GRID,    run(grid_mesh),                 instancing,                    failure(),                   unsupported()},
    {KW::ID_AUTO_GENERAL_INSTANCE,    run(general_mesh),              instancing,                    failure(),                   unsupported()},
    {KW::ID_FAST_GENERAL_INSTANCE,    run(general_mesh),              instancing,                    failure(),                   unsupported()},
    {KW::ID_UNION_GENERAL_INSTANCE,   run(general_mesh),              instancing,                    failure(),                   unsupported()},
    {KW::ID_VECTOR_GENERAL_INSTANCE,  run(general_mesh),              instancing,                    failure(),                   unsupported()},
    {KW::ID_AUTO_AXIS_SPIRAL,         run(spiral_mesh),               unsupported(),                 run(spiral_array),           unsupported()},
    {KW::ID_FAST_AXIS_SPIRAL,         run(spiral_mesh),               unsupported(),                 run(spiral_array),           unsupported()},
    {KW::ID_UNION_AXIS_SPIRAL,        run(spiral_mesh),               unsupported(),                 run(spiral_array),           unsupported()},
    {KW::ID_VECTOR_AXIS_SPIRAL,       run(spiral_mesh),               unsupported(),                 run(spiral_array),           unsupported()},
    {KW::ID_AUTO_BUTTERFLY,           run(butterfly_mesh),            instancing,                    failure(),                   unsupported()},
    {KW::ID_FAST_BUTTERFLY,           run(butterfly_mesh),            instancing,                    failure(),                   unsupported()},
    {KW::ID_UNION_BUTTERFLY,          run(butterfly_mesh),            instancing,                    failure(),                   unsupported()},
    {KW::ID_VECTOR_BUTTERFLY,         run(butterfly_mesh),            instancing,                    failure(),                   unsupported()},
    {KW::ID_UNION,                    run(mesh_boolean),              booleans,                      run(array_boolean),          unsupported()},
    {KW::ID_DIFFERENCE,               run(mesh_boolean),              booleans,                      run(array_boolean),          unsupported()},
    {KW::ID_INTERSECT,                run(mesh_boolean),              booleans,                      run(array_boolean),          unsupported()},
    {KW::ID_XOR,                      run(mesh_boolean),              booleans,                      run(array_boolean),          unsupported()},
    {KW::ID_COMPLEMENT,               run(mesh_complement),           booleans,                      run(array_complement),       unsupported()},
    {KW::ID_BOOLEAN,                  run(mesh_chain),                booleans,                      run(array_chain),            unsupported()},
    {KW::ID_MINIMUM,                  run(mesh_coordinate_measure),   run(shape_coordinate_measure), failure(),                   unsupported()},
    {KW::ID_MAXIMUM,                  run(mesh_coordinate_measure),   run(shape_coordinate_measure), failure(),                   unsupported()},
    {KW::ID_AVERAGE,                  run(mesh_coordinate_measure),   run(shape_coordinate_measure), failure(),                   unsupported()},
    {KW::ID_AABB_MIDDLE,              run(mesh_coordinate_measure),   run(shape_coordinate_measure), failure(),                   unsupported()},
    {KW::ID_AABB_EXTENT,              run(mesh_coordinate_measure),   run(shape_coordinate_measure), failure(),                   unsupported()},
    {KW::ID_AREA,                     run(mesh_area_or_volume),       run(shape_area_pending),       failure(),                   unsupported()},
    {KW::ID_VOLUME,                   run(mesh_area_or_volume),       unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_PERIMETER,                unsupported(),                  run(shape_area_pending),       failure(),                   unsupported()},
    {KW::ID_CONVEX_HULL,              run(mesh_convex_hull),          run(shape_convex_hull),        failure(),                   unsupported()},
    {KW::ID_GOURAUD_CONVEX_HULL,      run(mesh_convex_hull),          run(shape_convex_hull),        failure(),                   unsupported()},
    {KW::ID_TAPER,                    run(mesh_deformer),             failure(),                     failure(),                   unsupported()},
    {KW::ID_TWIST,                    run(mesh_deformer),             unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_SHEAR,                    run(mesh_deformer),             failure(),                     failure(),                   unsupported()},
    {KW::ID_BEVEL_OPERATOR,           run(mesh_tag_operator),         failure(),                     failure(),                   unsupported()},
    {KW::ID_ROUND_OPERATOR,           run(mesh_tag_operator),         failure(),                     failure(),                   unsupported()},
    {KW::ID_MERGE_MANIFOLD_VERTEX,    run(mesh_tag_operator),         failure(),                     failure(),                   unsupported()},
    {KW::ID_STRIP_SHARED_VERTEX,      run(mesh_tag_operator),         failure(),                     failure(),                   unsupported()},
    {KW::ID_NON_MANIFOLD_MERGE,       run(mesh_merge),                failure(),                     run(array_merge),            unsupported()},
    {KW::ID_TESSELATE,                run(mesh_tesselate),            unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_SPLIT_PUSH_OPERATOR,      notice(TX::split_push_pending), failure(),                     failure(),                   unsupported()},
    {KW::ID_STRAIGHT_LINE_SKELETON,   unsupported(),                  run(shape_skeleton_roof),      failure(),                   unsupported()},
    {KW::ID_DICE_OPERATOR,            notice(TX::dice_pending),       unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_SLICE,                    run(mesh_slice),                unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_BINARY_CUT,               run(mesh_cut),                  unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_PRINT,                    run(print_target),              run(print_target),             unsupported(),               run(print_target)},
    {KW::ID_SIZE_OF,                  run(size_of_target),            run(size_of_target),           unsupported(),               run(size_of_target)},
    {KW::ID_TYPE_OF,                  run(type_of_target),            run(type_of_target),           unsupported(),               run(type_of_target)},
    {KW::ID_TO_STRING,                run(target_to_string),          run(target_to_string),         unsupported(),               run(target_to_string)},
    {KW::ID_LESS_THAN,                run(mesh_threshold_selection),  unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_LESS_THAN_OR_EQUAL_TO,    run(mesh_threshold_selection),  unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_GREATER_THAN,             run(mesh_threshold_selection),  unsupported(),                 unsupported(),               unsupported()},
    {KW::ID_GREATER_THAN_OR_EQUAL_TO, run(mesh_threshold_selection),  unsupported(),                 unsupported(),               unsupported()},
    {KEYWORD_NONE,                    unsupported(),                  unsupported(),                 unsupported(),               unsupported()},
};
// clang-format on

// Ids strictly increasing, the not-a-member row last.
constexpr bool rows_in_id_order() {
    // Starts at 1 because each row is compared with the one before it. Neighbours are enough: if
    // every step rises, no id can appear twice anywhere in the table.
    for (std::size_t k = 1; k < std::size(rows); ++k) {
        // Equality counts as a failure too, which is what rules out duplicates. For ids 5, 6, 6
        // the pair at k = 2 gives 6 <= 6 and the check returns false. Without it, a second row for
        // an id would silently replace the first in the index.
        if (rows[k].id <= rows[k - 1].id) return false;
    }
    // Together with the rising order this means KEYWORD_NONE must be greater than every member id
    // in the table. member_row relies on the position, since it takes the last row as its answer
    // for ids without a row.
    return rows[std::size(rows) - 1].id == KEYWORD_NONE;
}
// Stops the build when a row is added out of place, so the order never has to be tested at run
// time. It does not notice an id that has no row at all; such an id compiles and is answered by
// the last row.
static_assert(rows_in_id_order(), "one member row per id, in id order, KEYWORD_NONE last");

// Position of each id's row in the table; -1 for an id without a row.
constexpr std::array<int, KW::keyword_count> build_index() {
    // Turns the lookup by id into one array access instead of a search. The array has one slot per
    // keyword, members or not, so most of the work is marking which slots mean something.
    std::array<int, KW::keyword_count> index{};
    // Zero is a real position, the row of EXTRUSION_XYZ. Without this fill, each keyword that has
    // no row would keep the initial zero and be handled as an extrusion.
    index.fill(-1);
    // The bound k + 1 leaves out the last row, so KEYWORD_NONE is never used as a subscript and
    // need not fit the array. Every other id must lie in 0 to keyword_count - 1; as this runs at
    // compile time, one outside breaks the build. For example, the thirteen extrusion and sweep
    // rows take positions 0 to 12, so the slot of DUO receives 13.
    for (std::size_t k = 0; k + 1 < std::size(rows); ++k)
        index[static_cast<std::size_t>(rows[k].id)] = static_cast<int>(k);
    return index;
}
// Being constexpr, this forces build_index to run during compilation, so no start-up order between
// source files can expose a half-filled index. It has to follow rows, and it is rebuilt by itself
// when rows are added or moved.
constexpr std::array<int, KW::keyword_count> row_index = build_index();

}  // namespace

// Gives callers the rows as a vector without exposing the constexpr array. The vector keeps the
// order of rows, so the positions in row_index fit both.
const std::vector<MemberRow>& member_table() {
    // Filled on the first call and kept until the program ends; the language makes this first
    // initialization happen once even with several threads. References to its rows stay valid
    // because the vector is const and never grows.
    static const std::vector<MemberRow> table(std::begin(rows), std::end(rows));
    return table;
}

// Always returns a row, so a caller needs no null test. An id that is negative, too large, or a
// keyword without a member row gets the last row, whose four cells are all unsupported().
const MemberRow& member_row(KeywordId id) {
    const std::vector<MemberRow>& table = member_table();
    // The range test must come before the subscript: a negative id cast to size_t would become a
    // huge index. Ids outside the range take the same -1 as keywords without a row, so the next
    // line has one case to handle. DUO, for instance, yields 13.
    const int at = id >= 0 && id < KW::keyword_count ? row_index[static_cast<std::size_t>(id)] : -1;
    // Only a negative position selects the last row; 0 is a valid hit and must not be treated as a
    // miss.
    return at < 0 ? table.back() : table[static_cast<std::size_t>(at)];
}

}  // namespace MEMBERS
