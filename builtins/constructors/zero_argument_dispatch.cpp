// A constructor keyword written bare: the shape or solid built with the
// keyword's default arguments, as a new entity of the root frame's store.

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "builtins/constructors/constructors.h"
#include "builtins/constructors/shape_defaults.h"
#include "builtins/constructors/text_cases.h"
#include "core/util.h"
#include "primitives/prim.h"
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
    case 47:  // CUBE
    case 52:  // HEXAHEDRON
        make_cube(out);
        break;
    case 48: make_tetrahedron(out); break;
    case 49: make_octahedron(out); break;
    case 50: make_dodecahedron(out); break;
    case 51: make_icosahedron(out); break;
    case 53: make_cone(out, 32, 0, 0.5, 1); break;             // CONE
    case 74: make_cone(out, 32, 1, 0.5, 1); break;             // P-CONE
    case 54: make_cylinder(out, 32, 0, 0.5, 1); break;         // CYLINDER
    case 75: make_cylinder(out, 32, 1, 0.5, 1); break;         // P-CYLINDER
    case 55: make_cylicone(out, 32, 0, 0.5, 0.25, 1); break;   // CYLICONE
    case 76: make_cylicone(out, 32, 1, 0.5, 0.25, 1); break;   // P-CYLICONE
    case 56: make_sphere(out, 32, 16, 1); break;               // SPHERE
    case 77: make_sphere(out, 32, 16, 0); break;               // C-SPHERE
    case 57: make_capsule(out, 32, 16, 1, 0.25, 0.5); break;   // CAPSULE
    case 78: make_capsule(out, 32, 16, 0, 0.25, 0.5); break;   // C-CAPSULE
    case 58:                                                   // ELLIPSOID
    case 79:                                                   // C-ELLIPSOID
        make_sphere(out, 32, 16, id == 58 ? 1 : 0);
        scale_mesh(out, 0.5, 1, 0.5);
        break;
    case 59: make_torus(out, 32, 16, 0.35, 0.15); break;
    case 60: make_pyramid(out); break;
    case 61: make_gable(out); break;
    case 62: make_diamond(out); break;
    case 63: make_wedge(out); break;
    case 64: make_bracket(out); break;
    case 65: make_taper_top_box(out, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0); break;
    case 66: make_round_top_box(out, 16, 0, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0); break;  // ROUND-TOP-BOX
    case 67: make_round_top_box(out, 16, 1, 1, 1, -0.5, 0, 0.5, 1, 0, 0, 0); break;  // BEZIER-TOP-BOX
    case 68:  // M-CUBE
    case 73:  // M-HEXAHEDRON
        make_manifold_cube(out);
        break;
    case 69: make_manifold_tetrahedron(out); break;
    case 70: make_manifold_octahedron(out); break;
    case 71: make_manifold_dodecahedron(out); break;
    case 72: make_manifold_icosahedron(out); break;
    case 108: make_octant_cube(out); break;
    case 109: make_manifold_octant_cube(out); break;
    case 110: make_subdivided_cube(out, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1); break;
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
    if (id >= 0 && id <= 163) build_default(id, result_mesh, result_shape);
    if (Entity* entity = store_result(frame, id, result_mesh, result_shape)) return entity;
    UTIL::print_error(UTIL::concat(CTOR_TEXT::zero_argument_failure_prefix, KW::keyword_display_name(id),
                                   CTOR_TEXT::zero_argument_failure_suffix));
    return nullptr;
}

}  // namespace PRIM
