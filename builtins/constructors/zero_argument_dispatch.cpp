// A constructor keyword written bare: the shape or solid built with the
// keyword's default arguments, as a new entity of the root frame's store.

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "builtins/constructors/constructors.h"
#include "builtins/constructors/shape_defaults.h"
#include "builtins/constructors/text_cases.h"
#include "core/util.h"
#include "primitives/prim.h"
#include "vocabulary/keyword_ids.h"
#include "vocabulary/keyword_tables.h"

namespace PRIM {
namespace {

// Builds the default value of the id into mesh (solids) or shape (2-D).
// The 2-D shapes (0-29, 36-46) and the extrusion, toroid, revolution and
// rail sweeps (145-157) are built by build_shape_default, the bevelled and
// rounded solids (80-107, 117-122) by build_bevelled_solid_default, the
// subdivided solids, boxes and spheres (111-116, 123-144) by
// build_subdivided_default, the glyphs and texts (30-35, 158-163) by
// build_text_default. The ids without a zero-argument form build nothing, so
// the dispatch reports them through its failure line:
//   164-167  RAIL-XYZ, ORAIL-XYZ, SWEEP, GC: no zero-argument form at all
void build_default(KeywordId id, MSH& mesh, SHP& shape) {
    MSH out;
    switch (id) {
        case KW::ID_CUBE:
        case KW::ID_HEXAHEDRON:
            make_cube(out);
            break;
        case KW::ID_TETRAHEDRON:
            make_tetrahedron(out);
            break;
        case KW::ID_OCTAHEDRON:
            make_octahedron(out);
            break;
        case KW::ID_DODECAHEDRON:
            make_dodecahedron(out);
            break;
        case KW::ID_ICOSAHEDRON:
            make_icosahedron(out);
            break;
        case KW::ID_CONE:
            make_cone(out, 32, 0, 0.5, 1);
            break;
        case KW::ID_P_CONE:
            make_cone(out, 32, 1, 0.5, 1);
            break;
        case KW::ID_CYLINDER:
            make_cylinder(out, 32, 0, 0.5, 1);
            break;
        case KW::ID_P_CYLINDER:
            make_cylinder(out, 32, 1, 0.5, 1);
            break;
        case KW::ID_CYLICONE:
            make_cylicone(out, 32, 0, 0.5, 0.25, 1);
            break;
        case KW::ID_P_CYLICONE:
            make_cylicone(out, 32, 1, 0.5, 0.25, 1);
            break;
        case KW::ID_SPHERE:
            make_sphere(out, 32, 16, 1);
            break;
        case KW::ID_C_SPHERE:
            make_sphere(out, 32, 16, 0);
            break;
        case KW::ID_CAPSULE:
            make_capsule(out, 32, 16, 1, 0.25, 0.5);
            break;
        case KW::ID_C_CAPSULE:
            make_capsule(out, 32, 16, 0, 0.25, 0.5);
            break;
        case KW::ID_ELLIPSOID:
        case KW::ID_C_ELLIPSOID:
            make_sphere(out, 32, 16, id == KW::ID_ELLIPSOID ? 1 : 0);
            scale_mesh(out, 0.5, 1, 0.5);
            break;
        case KW::ID_TORUS:
            make_torus(out, 32, 16, 0.35, 0.15);
            break;
        case KW::ID_PYRAMID:
            make_pyramid(out);
            break;
        case KW::ID_GABLE:
            make_gable(out);
            break;
        case KW::ID_DIAMOND:
            make_diamond(out);
            break;
        case KW::ID_WEDGE:
            make_wedge(out);
            break;
        case KW::ID_BRACKET:
            make_bracket(out);
            break;
        case KW::ID_TAPER_TOP_BOX:
            make_taper_top_box(out, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0);
            break;
        case KW::ID_ROUND_TOP_BOX:
            make_round_top_box(out, 16, 0, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0);
            break;
        case KW::ID_BEZIER_TOP_BOX:
            make_round_top_box(out, 16, 1, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0);
            break;
        case KW::ID_M_CUBE:
        case KW::ID_M_HEXAHEDRON:
            make_manifold_cube(out);
            break;
        case KW::ID_M_TETRAHEDRON:
            make_manifold_tetrahedron(out);
            break;
        case KW::ID_M_OCTAHEDRON:
            make_manifold_octahedron(out);
            break;
        case KW::ID_M_DODECAHEDRON:
            make_manifold_dodecahedron(out);
            break;
        case KW::ID_M_ICOSAHEDRON:
            make_manifold_icosahedron(out);
            break;
        case KW::ID_O_CUBE:
            make_octant_cube(out);
            break;
        case KW::ID_M_O_CUBE:
            make_manifold_octant_cube(out);
            break;
        case KW::ID_S_CUBE:
            make_subdivided_cube(out, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1);
            break;
        default:
            if (build_bevelled_solid_default(id, out)) break;
            if (build_subdivided_default(id, out)) break;
            if (build_text_default(id, mesh, shape)) return;
            build_shape_default(id, mesh, shape);
            return;
    }
    MSH::assign(mesh, out);
}

}  // namespace

Entity* invoke_zero_argument_builtin(DTS* frame, const std::string& word) {
    // The working result takes a mesh serial number on every call.
    MSH result_mesh;
    SHP result_shape;
    const KeywordId id = KW::lookup_keyword(word, zero_argument_constructor_table);
    if (id >= 0 && id <= KW::ID_R_TEXT_3D) build_default(id, result_mesh, result_shape);
    if (Entity* entity = store_result(frame, id, result_mesh, result_shape)) return entity;
    UTIL::print_error(UTIL::concat(CTOR_TEXT::zero_argument_failure_prefix, KW::keyword_display_name(id),
                                   CTOR_TEXT::zero_argument_failure_suffix));
    return nullptr;
}

}  // namespace PRIM
