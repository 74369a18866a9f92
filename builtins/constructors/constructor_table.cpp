// The rows of the constructor table, one per constructor keyword id in id
// order, and the lookups the dispatchers make in it.

#include "builtins/constructors/constructor_table.h"

#include <array>

#include "builtins/constructors/constructors.h"
#include "builtins/constructors/shape_defaults.h"
#include "builtins/constructors/text_cases.h"
#include "vocabulary/keyword_ids.h"
#include "vocabulary/keyword_rows.h"

namespace PRIM {
namespace {

// The bevelled, rounded and subdivided solids are built into a fresh mesh
// that is assigned to the result only when the family knows the id.
void bevelled_default(KeywordId id, MSH& mesh, SHP&) {
    MSH out;
    if (build_bevelled_solid_default(id, out)) MSH::assign(mesh, out);
}

void subdivided_default(KeywordId id, MSH& mesh, SHP&) {
    MSH out;
    if (build_subdivided_default(id, out)) MSH::assign(mesh, out);
}

void text_default(KeywordId id, MSH& mesh, SHP& shape) { build_text_default(id, mesh, shape); }

using enum ArgumentCategory;

// clang-format off
constexpr std::array<ConstructorRow, KW::first_operation_id> rows = {{
    // id                        handler                  zero-argument default      convex, arguments
    {KW::ID_BOX_2D,               run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_B_BOX_2D,             run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_R_BOX_2D,             run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_CIRCLE,               run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_OVAL,                 run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_ARC,                  run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_PIE,                  run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_ARCH,                 run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_CAP_2D,               run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_TRIANGLE,             run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_QUADRILATERAL,        run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_PARALLELOGRAM,        run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_STAR_2D,              run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_ARROW_2D,             run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_SQUARE,               run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_PENTAGON,             run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_HEXAGON,              run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_SEPTAGON,             run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_OCTAGON,              run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_NONAGON,              run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_DECAGON,              run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_REGULAR_POLYGON,      run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_POLYGON,              run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_B_POLYGON,            run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_R_POLYGON,            run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_CURVE_2D,             run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_BEZIER_2D,            run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_RAIL_2D,              run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_B_RAIL_2D,            run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_R_RAIL_2D,            run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_CHARACTER_2D,         run_text_case,           text_default,              0, character},
    {KW::ID_B_CHARACTER_2D,       run_text_case,           text_default,              0, character},
    {KW::ID_R_CHARACTER_2D,       run_text_case,           text_default,              0, character},
    {KW::ID_TEXT_2D,              run_text_case,           text_default,              0, text},
    {KW::ID_B_TEXT_2D,            run_text_case,           text_default,              0, text},
    {KW::ID_R_TEXT_2D,            run_text_case,           text_default,              0, text},
    {KW::ID_LINE,                 run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_O_ARC,                run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_O_ARCH,               run_shape_case,          build_outline_default,     0, numbers},
    {KW::ID_PATH,                 run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_B_PATH,               run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_R_PATH,               run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_O_CURVE_2D,           run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_O_BEZIER_2D,          run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_O_RAIL_2D,            run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_O_B_RAIL_2D,          run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_O_R_RAIL_2D,          run_shape_case,          build_outline_default,     0, point_list},
    {KW::ID_CUBE,                 run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_TETRAHEDRON,          run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_OCTAHEDRON,           run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_DODECAHEDRON,         run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_ICOSAHEDRON,          run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_HEXAHEDRON,           run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_CONE,                 run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_CYLINDER,             run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_CYLICONE,             run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_SPHERE,               run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_CAPSULE,              run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_ELLIPSOID,            run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_TORUS,                run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_PYRAMID,              run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_GABLE,                run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_DIAMOND,              run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_WEDGE,                run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_BRACKET,              run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_TAPER_TOP_BOX,        run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_ROUND_TOP_BOX,        run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_BEZIER_TOP_BOX,       run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_M_CUBE,               run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_M_TETRAHEDRON,        run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_M_OCTAHEDRON,         run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_M_DODECAHEDRON,       run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_M_ICOSAHEDRON,        run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_M_HEXAHEDRON,         run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_P_CONE,               run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_P_CYLINDER,           run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_P_CYLICONE,           run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_C_SPHERE,             run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_C_CAPSULE,            run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_C_ELLIPSOID,          run_plain_solid_case,    build_plain_solid_default, 1, numbers},
    {KW::ID_B_CUBE,               run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_CONE,               run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_CYLINDER,           run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_CYLICONE,           run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_PYRAMID,            run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_GABLE,              run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_WEDGE,              run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_DIAMOND,            run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_BRACKET,            run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_B_TETRAHEDRON,        run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_OCTAHEDRON,         run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_DODECAHEDRON,       run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_ICOSAHEDRON,        run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_B_HEXAHEDRON,         run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_CUBE,               run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_CONE,               run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_CYLINDER,           run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_CYLICONE,           run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_PYRAMID,            run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_GABLE,              run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_WEDGE,              run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_DIAMOND,            run_bevelled_solid_case, bevelled_default,          1, numbers},
    {KW::ID_R_BRACKET,            run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_TETRAHEDRON,        run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_OCTAHEDRON,         run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_DODECAHEDRON,       run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_ICOSAHEDRON,        run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_HEXAHEDRON,         run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_O_CUBE,               run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_M_O_CUBE,             run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_S_CUBE,               run_plain_solid_case,    build_plain_solid_default, 0, numbers},
    {KW::ID_S_CONE,               run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_CYLINDER,           run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_CYLICONE,           run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_CAPSULE,            run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_B_O_CUBE,             run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_R_O_CUBE,             run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_B_P_CONE,             run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_B_P_CYLINDER,         run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_B_P_CYLICONE,         run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_P_CONE,             run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_P_CYLINDER,         run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_R_P_CYLICONE,         run_bevelled_solid_case, bevelled_default,          0, numbers},
    {KW::ID_S_P_CONE,             run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_P_CYLINDER,         run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_P_CYLICONE,         run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_C_CAPSULE,          run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_B_CUBE,             run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_B_CONE,             run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_B_CYLINDER,         run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_B_CYLICONE,         run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_R_CUBE,             run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_R_CONE,             run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_R_CYLINDER,         run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_R_CYLICONE,         run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_B_P_CONE,           run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_B_P_CYLINDER,       run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_B_P_CYLICONE,       run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_R_P_CONE,           run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_R_P_CYLINDER,       run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_S_R_P_CYLICONE,       run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_ICOSPHERE,            run_subdivided_case,     subdivided_default,        1, numbers},
    {KW::ID_OCTASPHERE,           run_subdivided_case,     subdivided_default,        1, numbers},
    {KW::ID_TETRASPHERE,          run_subdivided_case,     subdivided_default,        1, numbers},
    {KW::ID_GEOSPHERE,            run_subdivided_case,     subdivided_default,        0, numbers},
    {KW::ID_EXTRUSION_XYZ,        run_extrusion_case,      build_sweep_default,       0, profile},
    {KW::ID_EXTRUSION_X,          run_extrusion_case,      build_sweep_default,       0, profile},
    {KW::ID_EXTRUSION_Y,          run_extrusion_case,      build_sweep_default,       0, profile},
    {KW::ID_EXTRUSION_Z,          run_extrusion_case,      build_sweep_default,       0, profile},
    {KW::ID_TOROID,               run_sweep_case,          build_sweep_default,       0, profile},
    {KW::ID_REVOLUTION,           run_sweep_case,          build_sweep_default,       0, profile},
    {KW::ID_P_REVOLUTION,         run_sweep_case,          build_sweep_default,       0, profile},
    {KW::ID_RAIL_XY,              run_sweep_case,          build_sweep_default,       0, rail},
    {KW::ID_RAIL_XZ,              run_sweep_case,          build_sweep_default,       0, rail},
    {KW::ID_RAIL_YZ,              run_sweep_case,          build_sweep_default,       0, rail},
    {KW::ID_O_RAIL_XY,            run_sweep_case,          build_sweep_default,       0, rail},
    {KW::ID_O_RAIL_XZ,            run_sweep_case,          build_sweep_default,       0, rail},
    {KW::ID_O_RAIL_YZ,            run_sweep_case,          build_sweep_default,       0, rail},
    {KW::ID_CHARACTER_3D,         run_text_case,           text_default,              0, character},
    {KW::ID_B_CHARACTER_3D,       run_text_case,           text_default,              0, character},
    {KW::ID_R_CHARACTER_3D,       run_text_case,           text_default,              0, character},
    {KW::ID_TEXT_3D,              run_text_case,           text_default,              0, text},
    {KW::ID_B_TEXT_3D,            run_text_case,           text_default,              0, text},
    {KW::ID_R_TEXT_3D,            run_text_case,           text_default,              0, text},
    {KW::ID_RAIL_XYZ,             nullptr,                 nullptr,                   0, none},
    {KW::ID_ORAIL_XYZ,            nullptr,                 nullptr,                   0, none},
    {KW::ID_SWEEP,                nullptr,                 nullptr,                   0, none},
    {KW::ID_GENERALISED_CYLINDER, nullptr,                 nullptr,                   0, none},
}};
// clang-format on

constexpr bool rows_in_id_order() {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].id != static_cast<KeywordId>(k)) return false;
    }
    return true;
}
static_assert(rows_in_id_order(), "row k of the constructor table holds id k");

}  // namespace

std::span<const ConstructorRow> constructor_rows() { return rows; }

const ConstructorRow* constructor_row(KeywordId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(id)];
}

bool keeps_array_arguments(ArgumentCategory category) { return category == point_list || category == rail; }

std::uint8_t convex_flag_of(KeywordId id) {
    const ConstructorRow* row = constructor_row(id);
    return row == nullptr ? 0 : row->convex;
}

}  // namespace PRIM
