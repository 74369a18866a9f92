// Cases of the plain solids called with arguments: the polyhedra and boxes,
// the rotational solids with their pole and capped forms, the manifold
// solids, the torus, the shaped-top boxes and the octant and subdivided
// cubes. Each case picks its form by the argument count, fills the
// generator's parameters from the arguments and defaults, and scales or
// places the unit solid.

#include <cmath>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "primitives/prim.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

namespace TX = CTOR_TEXT::PLAIN;

using Generator = MSH& (*)(MSH&);

// The parameterless generator of a fixed solid; null for other ids.
Generator fixed_solid_generator(KeywordId id) {
    // Ids listed here take a single scale factor when called with arguments, see fixed_solid.
    // HEXAHEDRON shares make_cube with CUBE but sits in this switch, so it does not get the box
    // forms with three or six numbers.
    switch (id) {
        case KW::ID_TETRAHEDRON:
            return make_tetrahedron;
        case KW::ID_OCTAHEDRON:
            return make_octahedron;
        case KW::ID_DODECAHEDRON:
            return make_dodecahedron;
        case KW::ID_ICOSAHEDRON:
            return make_icosahedron;
        case KW::ID_HEXAHEDRON:
            return make_cube;
        case KW::ID_PYRAMID:
            return make_pyramid;
        case KW::ID_GABLE:
            return make_gable;
        case KW::ID_DIAMOND:
            return make_diamond;
        case KW::ID_WEDGE:
            return make_wedge;
        case KW::ID_BRACKET:
            return make_bracket;
        case KW::ID_M_TETRAHEDRON:
            return make_manifold_tetrahedron;
        case KW::ID_M_OCTAHEDRON:
            return make_manifold_octahedron;
        case KW::ID_M_DODECAHEDRON:
            return make_manifold_dodecahedron;
        case KW::ID_M_ICOSAHEDRON:
            return make_manifold_icosahedron;
        case KW::ID_M_HEXAHEDRON:
            return make_manifold_cube;
        default:
            // Null is the signal for run_plain_solid_case to go on to the next lookup, so an id
            // must not be listed here if it has a richer set of forms further down.
            return nullptr;
    }
}

// The parameterless generator of a cube that also accepts box sizes; null for other ids. CUBE and
// O-CUBE differ only in the generator and, through cube_box, in what a wrong count reports.
Generator cube_box_generator(KeywordId id) {
    switch (id) {
        case KW::ID_CUBE:
            return make_cube;
        case KW::ID_M_CUBE:
            return make_manifold_cube;
        case KW::ID_O_CUBE:
            return make_octant_cube;
        case KW::ID_M_O_CUBE:
            return make_manifold_octant_cube;
        default:
            return nullptr;
    }
}

// Builds with `generate` into a fresh mesh and assigns it to the result.
template <typename Generate>
void build_into(ConstructorCall& call, Generate generate) {
    // The generator works on a local mesh and the call's result is set only after it returns. The
    // template parameter takes both the plain function pointers of the fixed solids and lambdas
    // that capture sizes and segment counts.
    MSH out;
    generate(out);
    MSH::assign(call.result_mesh, out);
}

// Exactly one DBL s: the unit solid scaled by s; anything else the forms
// report alone.
CaseOutcome fixed_solid(ConstructorCall& call, Generator generator) {
    const std::string_view forms[] = {TX::fixed_solid_form};
    const CaseForm cases[] = {{"D", [&] {
                                   build_into(call, generator);
                                   // Scaling acts on call.result_mesh, so it has to follow
                                   // build_into; done first, it would be lost when the generated
                                   // solid is assigned. A single s on the three axes keeps the
                                   // proportions.
                                   const double s = call.args.d[0];
                                   scale_mesh(call.result_mesh, s, s, s);
                               }}};
    return run_forms(call, cases, CountRejection::forms_only, TypeRejection::forms_only, "", forms);
}

// CUBE, M-CUBE, O-CUBE, M-O-CUBE: 1, 3 or 6 numbers. The all-numeric test
// comes before the count.
CaseOutcome cube_box(ConstructorCall& call, Generator generator) {
    const std::string_view forms[] = {TX::cube_box_form};
    // A call with two arguments, one of them not a number, therefore reports the forms and not the
    // count. Returning rejected is enough to fail the call, since the dispatcher accepts nothing
    // but built.
    if (!call.args.all_numeric) {
        call.report_forms(forms);
        return CaseOutcome::rejected;
    }
    const auto& d = call.args.d;
    // args.d is indexed by argument position. Each lambda reads as far as its own signature is
    // long, so it may run only for a call with that many arguments; the counts 1, 3 and 6 differ,
    // which lets the count alone select the form.
    const CaseForm cases[] = {
        {"D",
         [&] {
             build_into(call, generator);
             scale_mesh(call.result_mesh, d[0], d[0], d[0]);
         }},
        {"DDD",
         [&] {
             build_into(call, generator);
             scale_mesh(call.result_mesh, d[0], d[1], d[2]);
         }},
        {"DDDDDD",
         [&] {
             build_into(call, generator);
             scale_mesh(call.result_mesh, d[3], d[4], d[5]);
             // The first three numbers are the low corner and the last three the sizes, for a unit
             // cube centred on the origin. With 0 0 0 2 4 6 the cube is scaled by 2, 4, 6 and
             // moved by 1, 2, 3, which puts its low corner at 0, 0, 0. Moving before scaling would
             // scale the offset too.
             move_mesh(call.result_mesh, d[0] + d[3] / 2, d[1] + d[4] / 2, d[2] + d[5] / 2);
         }},
    };
    // Only the reaction to a wrong count depends on this: the octant cubes list the forms after
    // the count message, while CUBE and M-CUBE give the count message alone.
    const bool octant = call.id == KW::ID_O_CUBE || call.id == KW::ID_M_O_CUBE;
    return run_forms(call, cases, octant ? CountRejection::cardinality_forms : CountRejection::cardinality_only,
                     TypeRejection::forms_only, TX::cube_box_counts, forms);
}

// Shared by CONE, CYLINDER and their P- forms; `polar` goes through to the generator as 0 or 1.
// The script gives radius, height, segments, whereas the generators want the segment count first,
// so the local lambda puts them in order.
CaseOutcome cone_or_cylinder(ConstructorCall& call, bool cylinder, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, double r, double h) {
        build_into(call, [&](MSH& out) {
            if (cylinder) {
                make_cylinder(out, n, polar, r, h);
            } else {
                make_cone(out, n, polar, r, h);
            }
        });
    };
    // Integer and floating values share the argument positions, so the count of the DDI form is
    // i[2] and not i[0]. A lone integer keeps the default size: CONE 8 gives 8 segments with
    // radius 0.5 and height 1. Without a count, 32 segments are used.
    const CaseForm cases[] = {
        {"I", [&] { generate(i[0], 0.5, 1); }},
        {"DD", [&] { generate(32, d[0], d[1]); }},
        {"DDI", [&] { generate(i[2], d[0], d[1]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms, TX::cone_counts,
                     TX::cone_forms);
}

// Like the cone, but with a bottom radius, a top radius and a height. No form takes a segment
// count alone, because the two radii are always required.
CaseOutcome cylicone(ConstructorCall& call, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, double rb, double rt, double h) {
        build_into(call, [&](MSH& out) { make_cylicone(out, n, polar, rb, rt, h); });
    };
    // The height is 1 until the four-argument form, where it comes before the count. So 0.5 0.25
    // 16 means 16 segments at height 1, and 0.5 0.25 2 16 means the same radii and count at height
    // 2.
    const CaseForm cases[] = {
        {"DD", [&] { generate(32, d[0], d[1], 1); }},
        {"DDI", [&] { generate(i[2], d[0], d[1], 1); }},
        {"DDDI", [&] { generate(i[3], d[0], d[1], d[2]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::cylicone_counts, TX::cylicone_forms);
}

// The number d[0] is a factor on the generated sphere and is not a generator parameter, so the
// forms with a size build first and scale afterwards. The form of two integers leaves the sphere
// at its generated size.
CaseOutcome sphere(ConstructorCall& call, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, std::int32_t m) {
        build_into(call, [&](MSH& out) { make_sphere(out, n, m, polar); });
    };
    // The position of the counts shifts with the leading factor: 24 12 reads i[0] and i[1], while
    // 2 24 12 reads i[1] and i[2] and then scales by 2.
    const CaseForm cases[] = {
        {"D",
         [&] {
             generate(32, 16);
             scale_mesh(call.result_mesh, d[0], d[0], d[0]);
         }},
        {"II", [&] { generate(i[0], i[1]); }},
        {"DII",
         [&] {
             generate(i[1], i[2]);
             scale_mesh(call.result_mesh, d[0], d[0], d[0]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::sphere_counts, TX::sphere_forms);
}

// An ellipsoid is the sphere generator's mesh scaled by a separate factor on each axis, so a
// change to make_sphere reaches these keywords as well.
CaseOutcome ellipsoid(ConstructorCall& call, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, std::int32_t m) {
        build_into(call, [&](MSH& out) { make_sphere(out, n, m, polar); });
        // Both forms open with the three factors, so the scaling can live in the shared lambda. A
        // new form without them at positions 0 to 2 would need its own scaling.
        scale_mesh(call.result_mesh, d[0], d[1], d[2]);
    };
    const CaseForm cases[] = {
        {"DDD", [&] { generate(32, 16); }},
        {"DDDII", [&] { generate(i[3], i[4]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::ellipsoid_counts, TX::ellipsoid_forms);
}

// The 7 and 9 forms place the capsule between the points p0 and p1: the
// hemisphere centres, at y = -L/2 and L/2 as generated, are lifted to the
// origin and (0, L, 0), turned towards p1 - p0 and moved to p0.
CaseOutcome capsule(ConstructorCall& call, std::uint8_t polar) {
    // The short forms take radius and centre distance, the long ones radius and two points. In the
    // long forms d[0] is the radius, d[1] to d[3] are p0 and d[4] to d[6] are p1.
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, std::int32_t m, double r, double L) {
        build_into(call, [&](MSH& out) { make_capsule(out, n, m, polar, r, L); });
    };
    const auto between_points = [&](std::int32_t n, std::int32_t m) {
        const double dx = d[4] - d[1];
        const double dy = d[5] - d[2];
        const double dz = d[6] - d[3];
        // L is the distance between the hemisphere centres and does not include the caps. For p0 =
        // 0 0 0 and p1 = 3 4 0 it is 5, so the generated centres lie at y = -2.5 and 2.5 and the
        // lift below brings them to 0 and 5.
        const double L = std::sqrt(dx * dx + dy * dy + dz * dz);
        generate(n, m, d[0], L);
        move_mesh(call.result_mesh, 0, L / 2, 0);
        // The turn is about the origin, so the first centre must already be there; otherwise it
        // would swing away and the last move would not bring it to p0. For the same reason the
        // move to p0 comes after the turn.
        MSH::orient_to_direction(call.result_mesh, dx, dy, dz, L);
        move_mesh(call.result_mesh, d[1], d[2], d[3]);
    };
    const CaseForm cases[] = {
        {"DD", [&] { generate(32, 16, d[0], d[1]); }},
        {"DDII", [&] { generate(i[2], i[3], d[0], d[1]); }},
        {"DDDDDDD", [&] { between_points(32, 16); }},
        {"DDDDDDDII", [&] { between_points(i[7], i[8]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::capsule_counts, TX::capsule_forms);
}

// No polar flag here, unlike the other round solids. The two sizes go to the generator in script
// order, and the counts default to 32 and 16 when the call leaves them out.
CaseOutcome torus(ConstructorCall& call) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const CaseForm cases[] = {
        {"DD", [&] { build_into(call, [&](MSH& out) { make_torus(out, 32, 16, d[0], d[1]); }); }},
        {"DDII", [&] { build_into(call, [&](MSH& out) { make_torus(out, i[2], i[3], d[0], d[1]); }); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms, TX::torus_counts,
                     TX::torus_forms);
}

// The nine numbers go straight to the generator in script order with no scaling or move
// afterwards. There is a single form, so a wrong count and a wrong type both lead to the same
// report.
CaseOutcome taper_top_box(ConstructorCall& call) {
    const auto& d = call.args.d;
    const std::string_view forms[] = {TX::taper_top_box_form};
    const CaseForm cases[] = {{"DDDDDDDDD", [&] {
                                   build_into(call, [&](MSH& out) {
                                       make_taper_top_box(out, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]);
                                   });
                               }}};
    return run_forms(call, cases, CountRejection::forms_only, TypeRejection::forms_only, "", forms);
}

// The segment count comes last in the script call and first in the
// generator call.
CaseOutcome round_top_box(ConstructorCall& call, std::uint8_t bezier) {
    // ROUND-TOP-BOX and BEZIER-TOP-BOX differ only in the `bezier` flag. The nine sizes have the
    // same order as in taper_top_box, with the segment count added as the tenth argument, hence
    // i[9].
    const auto& d = call.args.d;
    const std::string_view forms[] = {TX::round_top_box_form};
    const CaseForm cases[] = {{"DDDDDDDDDI", [&] {
                                   build_into(call, [&](MSH& out) {
                                       make_round_top_box(out, call.args.i[9], bezier, d[0], d[1], d[2], d[3], d[4],
                                                          d[5], d[6], d[7], d[8]);
                                   });
                               }}};
    return run_forms(call, cases, CountRejection::forms_only, TypeRejection::forms_only, "", forms);
}

// Each form is reduced to three counts, a low corner and three sizes. A single count is repeated
// for the three axes.
CaseOutcome subdivided_cube(ConstructorCall& call) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t nx, std::int32_t ny, std::int32_t nz, double x, double y, double z, double w,
                              double h, double dd) {
        build_into(call, [&](MSH& out) { make_subdivided_cube(out, nx, ny, nz, x, y, z, w, h, dd); });
    };
    // Except for the last form, the cube is centred by starting at minus half its size. With 2 4 6
    // 3 the corner is -1, -2, -3, the sizes are 2, 4, 6 and each axis gets the count 3. The
    // nine-argument form takes its corner from the call as it is.
    const CaseForm cases[] = {
        {"I", [&] { generate(i[0], i[0], i[0], -0.5, -0.5, -0.5, 1, 1, 1); }},
        {"DI", [&] { generate(i[1], i[1], i[1], -d[0] / 2, -d[0] / 2, -d[0] / 2, d[0], d[0], d[0]); }},
        {"III", [&] { generate(i[0], i[1], i[2], -0.5, -0.5, -0.5, 1, 1, 1); }},
        {"DDDI", [&] { generate(i[3], i[3], i[3], -d[0] / 2, -d[1] / 2, -d[2] / 2, d[0], d[1], d[2]); }},
        {"DDDIII", [&] { generate(i[3], i[4], i[5], -d[0] / 2, -d[1] / 2, -d[2] / 2, d[0], d[1], d[2]); }},
        {"DDDDDDIII", [&] { generate(i[6], i[7], i[8], d[0], d[1], d[2], d[3], d[4], d[5]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms,
                     TX::subdivided_cube_counts, TX::subdivided_cube_forms);
}

}  // namespace

// The two generator lookups come first and the switch handles the solids whose shape depends on
// parameters. The id groups do not overlap, so the order of the lookups does not change the
// outcome.
CaseOutcome run_plain_solid_case(ConstructorCall& call) {
    if (const Generator g = fixed_solid_generator(call.id)) return fixed_solid(call, g);
    if (const Generator g = cube_box_generator(call.id)) return cube_box(call, g);
    switch (call.id) {
        case KW::ID_CONE:
            return cone_or_cylinder(call, false, 0);
        case KW::ID_P_CONE:
            return cone_or_cylinder(call, false, 1);
        case KW::ID_CYLINDER:
            return cone_or_cylinder(call, true, 0);
        case KW::ID_P_CYLINDER:
            return cone_or_cylinder(call, true, 1);
        case KW::ID_CYLICONE:
            return cylicone(call, 0);
        case KW::ID_P_CYLICONE:
            return cylicone(call, 1);
        case KW::ID_SPHERE:
            // The flag runs the other way round from the cones and cylinders: for spheres,
            // ellipsoids and capsules the plain keyword passes 1 and the C- keyword 0, while CONE
            // passes 0 and P-CONE 1.
            return sphere(call, 1);
        case KW::ID_C_SPHERE:
            return sphere(call, 0);
        case KW::ID_ELLIPSOID:
            return ellipsoid(call, 1);
        case KW::ID_C_ELLIPSOID:
            return ellipsoid(call, 0);
        case KW::ID_CAPSULE:
            return capsule(call, 1);
        case KW::ID_C_CAPSULE:
            return capsule(call, 0);
        case KW::ID_TORUS:
            return torus(call);
        case KW::ID_TAPER_TOP_BOX:
            return taper_top_box(call);
        case KW::ID_ROUND_TOP_BOX:
            return round_top_box(call, 0);
        case KW::ID_BEZIER_TOP_BOX:
            return round_top_box(call, 1);
        case KW::ID_S_CUBE:
            return subdivided_cube(call);
        default:
            // This prints nothing here; the dispatcher handles no_case like a rejection and prints
            // its own failure message.
            return CaseOutcome::no_case;
    }
}

// The bare plain solids from their fixed default arguments.
void build_plain_solid_default(KeywordId id, MSH& mesh, SHP&) {
    // The solid is built locally and handed over after the switch, so an id without a case leaves
    // `mesh` as the caller passed it.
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
            // The same values as the one-integer form in cone_or_cylinder with 32 segments. The
            // defaults are written out in both places, so a change to one must be repeated in the
            // other.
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
            // The centres lie at y = -0.25 and 0.25 and the radius adds 0.25 at each end, so the
            // bare capsule runs from -0.5 to 0.5, a total height of 1.
            make_capsule(out, 32, 16, 1, 0.25, 0.5);
            break;
        case KW::ID_C_CAPSULE:
            make_capsule(out, 32, 16, 0, 0.25, 0.5);
            break;
        case KW::ID_ELLIPSOID:
        case KW::ID_C_ELLIPSOID:
            // The flag must agree with the one run_plain_solid_case passes to ellipsoid, or the
            // bare keyword and the called one would differ in polar form.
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
            // Segment count and bezier flag come first, then the same nine numbers as the bare
            // TAPER-TOP-BOX. The next case changes only the flag.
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
            // This equals S-CUBE called with the single integer 4.
            make_subdivided_cube(out, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1);
            break;
        default:
            // Returning here skips the assignment below, so `mesh` is not overwritten with an
            // empty one.
            return;
    }
    MSH::assign(mesh, out);
}

}  // namespace PRIM
