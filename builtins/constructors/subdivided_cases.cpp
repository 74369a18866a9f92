// Cases of the subdivided solids: the S- cones, cylinders, cylicones and
// capsules with their pole, bevelled and rounded forms, the subdivided
// bevelled and rounded boxes (S-B-CUBE, S-R-CUBE and the octant forms
// B-O-CUBE, R-O-CUBE) and the subdivision spheres, bare and with arguments.
// Where a bevel or radius comes with an edge length s it is divided by s and
// the unit box scaled by s; an edge length of (nearly) zero builds nothing.

#include <cmath>
#include <cstdint>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/subdivided_texts.h"
#include "core/msh.h"
#include "primitives/subdivided_solids.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

namespace TX = CTOR_TEXT::SUBDIVIDED;

// An edge length by which a bevel or radius is divided: below 1e-11 in
// magnitude (or not a number) it would give an infinite or undefined bevel.
bool usable_divisor(double s) { return std::fabs(s) >= 1e-11; }

// Lets generate fill a fresh local mesh and then assigns that to the call's result. Scaling,
// moving and turning work on result_mesh, so they have to come after this call.
template <typename Generate>
void build_into(ConstructorCall& call, Generate generate) {
    MSH out;
    generate(out);
    MSH::assign(call.result_mesh, out);
}

// Scales the finished result in place by the same factor on each axis, so a bevel or radius
// already built in grows with the box.
void scale_all(ConstructorCall& call, double s) { scale_mesh(call.result_mesh, s, s, s); }

// S- and S-P- cones and cylinders.
CaseOutcome cone_or_cylinder(ConstructorCall& call, bool cylinder, std::uint8_t polar) {
    // In the case tables the letter at position k stands for argument k, and its value is read at
    // that same index: from d[k] for a D, from i[k] for an I. In DDII the first integer is
    // therefore i[2], not i[0].
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    // Gathers the parameters in one order for all forms; cylinder and polar are fixed per call and
    // captured, so the cases supply only the numbers.
    const auto generate = [&](std::int32_t n, std::int32_t rings, std::int32_t sides, double r, double h) {
        build_into(call, [&](MSH& out) {
            if (cylinder) {
                make_subdivided_cylinder(out, n, rings, sides, polar, r, h);
            } else {
                make_subdivided_cone(out, n, rings, sides, polar, r, h);
            }
        });
    };
    // The meaning of an integer depends on how many there are. A single one is n, with 4 rings and
    // 8 side steps filled in; two are rings and sides, with n staying at 32; three are n, rings
    // and sides. DDII and DDIII follow the same pattern after radius and height.
    const CaseForm cases[] = {
        {"I", [&] { generate(i[0], 4, 8, 0.5, 1); }},
        {"II", [&] { generate(32, i[0], i[1], 0.5, 1); }},
        {"III", [&] { generate(i[0], i[1], i[2], 0.5, 1); }},
        {"DDII", [&] { generate(32, i[2], i[3], d[0], d[1]); }},
        {"DDIII", [&] { generate(i[2], i[3], i[4], d[0], d[1]); }},
    };
    // The count and form texts are kept apart from the table above, so a form added to or removed
    // from the cases needs the matching change in the texts.
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms, TX::cone_counts,
                     TX::cone_forms);
}

CaseOutcome cylicone(ConstructorCall& call, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    // The counts nb and nt belong to the bottom and top radii rb and rt, and ns is the number of
    // side steps.
    const auto generate = [&](std::int32_t n, std::int32_t nb, std::int32_t nt, std::int32_t ns, double rb, double rt,
                              double h) {
        build_into(call, [&](MSH& out) { make_subdivided_cylicone(out, n, nb, nt, ns, polar, rb, rt, h); });
    };
    // Values left out fall back to n = 32, rings 4 and 2, 8 side steps, radii 0.5 and 0.25 and
    // height 1. A lone integer is n, but in III and DDIII the three integers are nb, nt and ns
    // while n stays 32. Only the seven-argument form sets n and the height together with the rest.
    const CaseForm cases[] = {
        {"I", [&] { generate(i[0], 4, 2, 8, 0.5, 0.25, 1); }},
        {"DD", [&] { generate(32, 4, 2, 8, d[0], d[1], 1); }},
        {"III", [&] { generate(32, i[0], i[1], i[2], 0.5, 0.25, 1); }},
        {"DDIII", [&] { generate(32, i[2], i[3], i[4], d[0], d[1], 1); }},
        {"DDDIIII", [&] { generate(i[3], i[4], i[5], i[6], d[0], d[1], d[2]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::cylicone_counts, TX::cylicone_forms);
}

// The 8 and 10 forms place the capsule between the hemisphere centres p0
// and p1: built centred on the origin along y, lifted so that p0's
// hemisphere sits on the origin, turned towards p1 - p0 and moved to p0.
CaseOutcome capsule(ConstructorCall& call, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    // Here h is the distance between the hemisphere centres, as between_points shows by passing L
    // for it; the rounded ends come on top of that.
    const auto generate = [&](std::int32_t n, std::int32_t m, std::int32_t ns, double r, double h) {
        build_into(call, [&](MSH& out) { make_subdivided_capsule(out, n, m, ns, polar, r, h); });
    };
    // Reads the radius from d[0], p0 from d[1] to d[3] and p1 from d[4] to d[6]. For p0 = (1, 0,
    // 0) and p1 = (1, 0, 2) the difference is (0, 0, 2) and L is 2: the capsule is built with h =
    // 2, lifted by 1, turned from y to z and moved by 1 along x.
    const auto between_points = [&](std::int32_t n, std::int32_t m, std::int32_t ns) {
        const double dx = d[4] - d[1];
        const double dy = d[5] - d[2];
        const double dz = d[6] - d[3];
        const double L = std::sqrt(dx * dx + dy * dy + dz * dz);
        generate(n, m, ns, d[0], L);
        // The lift brings the hemisphere centres from y = -L/2 and L/2 to y = 0 and L. It must
        // precede the turn: with p0's centre on the origin the turn leaves that end in place, and
        // the last move can carry it straight to p0.
        move_mesh(call.result_mesh, 0, L / 2, 0);
        MSH::orient_to_direction(call.result_mesh, dx, dy, dz, L);
        move_mesh(call.result_mesh, d[1], d[2], d[3]);
    };
    // Unlike the cones, a lone integer here is the side step count ns, while n and m stay 32 and
    // 16. Three integers are n, m and ns in that order, in the DDIII form as well as in the
    // ten-argument form.
    const CaseForm cases[] = {
        {"I", [&] { generate(32, 16, i[0], 0.25, 0.5); }},
        {"DDI", [&] { generate(32, 16, i[2], d[0], d[1]); }},
        {"DDIII", [&] { generate(i[2], i[3], i[4], d[0], d[1]); }},
        {"DDDDDDDI", [&] { between_points(32, 16, i[7]); }},
        {"DDDDDDDIII", [&] { between_points(i[7], i[8], i[9]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::capsule_counts, TX::capsule_forms);
}

// S-B- and S-R- cones and cylinders: radius, height, segments, bevel or
// round radius, bevel steps or corner segments, rings, side steps.
CaseOutcome seven_argument(ConstructorCall& call, KeywordId generator, std::uint8_t polar) {
    // The generator is one of four plain ids. The polar keywords pass the id of their plain
    // counterpart and differ only in polar, so the switch below needs no cases for them.
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    // There is a single form, wrapped in an array because the reporting takes a list of forms.
    const std::string_view forms[] = {TX::seven_form};
    const CaseForm cases[] = {
        {"DDIDIII", [&] {
             // The generators want the integers first and the measures last, so the arguments are
             // reordered: segments i[2], bevel steps or corner segments i[4], rings i[5], side
             // steps i[6], then polar, radius d[0], height d[1] and the bevel or round radius
             // d[3].
             build_into(call, [&](MSH& out) {
                 switch (generator) {
                     case KW::ID_S_B_CONE:
                         make_subdivided_bevelled_cone(out, i[2], i[4], i[5], i[6], polar, d[0], d[1], d[3]);
                         break;
                     case KW::ID_S_B_CYLINDER:
                         make_subdivided_bevelled_cylinder(out, i[2], i[4], i[5], i[6], polar, d[0], d[1], d[3]);
                         break;
                     case KW::ID_S_R_CONE:
                         make_subdivided_rounded_cone(out, i[2], i[4], i[5], i[6], polar, d[0], d[1], d[3]);
                         break;
                     // Stands for ID_S_R_CYLINDER, the one remaining id that run_subdivided_case
                     // passes in.
                     default:
                         make_subdivided_rounded_cylinder(out, i[2], i[4], i[5], i[6], polar, d[0], d[1], d[3]);
                         break;
                 }
             });
         }}};
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms, TX::seven_counts,
                     forms);
}

// S-B- and S-R- cylicones: radii, height, segments, bevel or round radius,
// bevel steps or corner segments, bottom and top rings, side steps.
CaseOutcome nine_argument(ConstructorCall& call, bool rounded, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const std::string_view forms[] = {TX::nine_form};
    const CaseForm cases[] = {{"DDDIDIIII", [&] {
                                   build_into(call, [&](MSH& out) {
                                       // In both cylicone generators polar is the last argument,
                                       // whereas the cone and cylinder generators take it before
                                       // the radius. Numbers convert silently between these
                                       // parameter types, so a swapped order would still compile.
                                       if (rounded) {
                                           make_subdivided_rounded_cylicone(out, i[3], i[5], i[6], i[7], i[8], d[0],
                                                                            d[1], d[2], d[4], polar);
                                       } else {
                                           make_subdivided_bevelled_cylicone(out, i[3], i[5], i[6], i[7], i[8], d[0],
                                                                             d[1], d[2], d[4], polar);
                                       }
                                   });
                               }}};
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms, TX::nine_counts,
                     forms);
}

// Box placements handed to the cube generators.
struct Box {
    // The corner with the smallest coordinates, followed by the extents along x, y and z.
    double x, y, z, w, h, d;
};
// Reaches from -0.5 to 0.5 on each axis, so scaling it by s gives a cube of edge s still centred
// on the origin.
constexpr Box unit_box = {-0.5, -0.5, -0.5, 1, 1, 1};
// Puts the middle of the box on the origin: centred(2, 4, 6) gives the corner (-1, -2, -3) with
// the extents 2, 4 and 6.
Box centred(double w, double h, double d) { return {-w / 2, -h / 2, -d / 2, w, h, d}; }

// Here s is the integer count for the bevel, not the edge length that ratio_form calls s. The
// counts nx, ny and nz subdivide the box along its axes, and b is the bevel in the units of box.
void bevelled_box(ConstructorCall& call, std::int32_t s, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                  const Box& box, double b) {
    build_into(call, [&](MSH& out) {
        make_subdivided_bevelled_cube(out, s, nx, ny, nz, box.x, box.y, box.z, box.w, box.h, box.d, b);
    });
}

// Differs from bevelled_box in its generator and in the leading count n, which gives the segments
// of the rounding.
void rounded_box(ConstructorCall& call, std::int32_t n, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                 const Box& box, double r) {
    build_into(call, [&](MSH& out) {
        make_subdivided_rounded_cube(out, n, nx, ny, nz, box.x, box.y, box.z, box.w, box.h, box.d, r);
    });
}

// The unit box with the bevel or radius b / s, scaled by s; nothing is
// built when s is (nearly) zero.
template <typename Build>
void ratio_form(ConstructorCall& call, double s, double b, Build build) {
    if (!usable_divisor(s)) return;  // the result stays empty
    // Dividing first makes up for the later scaling, so the bevel ends up at the size the caller
    // gave. With s = 2 and b = 0.25 the unit box gets a bevel of 0.125, and scaling by 2 yields an
    // edge of 2 with a bevel of 0.25.
    build(b / s);
    // Has to follow build, which replaces result_mesh; a scale applied earlier would be lost.
    scale_all(call, s);
}

// B-O-CUBE: all numeric before the count is looked at.
CaseOutcome bevelled_octant_cube(ConstructorCall& call) {
    const std::string_view forms[] = {TX::bevelled_octant_cube_form};
    // Because this test comes first, a call with a non-numeric argument gets the forms report even
    // when its argument count is wrong as well.
    if (!call.args.all_numeric) {
        call.report_forms(forms);
        return CaseOutcome::rejected;
    }
    const auto& d = call.args.d;
    // The octant form is the subdivided box with one bevel step and two divisions per axis, which
    // puts the dividing lines through the middle of each face.
    const auto octant = [&](const Box& box, double b) { bevelled_box(call, 1, 2, 2, 2, box, b); };
    // A lone number is the bevel of the unit box, not its size. With two, the edge length comes
    // first and the bevel second; with four, three extents precede the bevel.
    const CaseForm cases[] = {
        {"D", [&] { octant(unit_box, d[0]); }},
        {"DD", [&] { ratio_form(call, d[0], d[1], [&](double b) { octant(unit_box, b); }); }},
        {"DDDD", [&] { octant(centred(d[0], d[1], d[2]), d[3]); }},
        {"DDDDDDD",
         [&] {
             // The first six numbers fill the Box in member order, corner before extents, and the
             // seventh is the bevel.
             octant({d[0], d[1], d[2], d[3], d[4], d[5]}, d[6]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::forms_only,
                     TX::bevelled_octant_cube_counts, forms);
}

CaseOutcome rounded_octant_cube(ConstructorCall& call) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    // Fixes two divisions per axis as in the bevelled octant cube, but leaves the segment count n
    // to the cases.
    const auto octant = [&](std::int32_t n, const Box& box, double r) { rounded_box(call, n, 2, 2, 2, box, r); };
    // A lone number is the edge length here, while in DI the first number is the radius of a unit
    // box. DDI builds the box at its real size with the radius as given, so nothing is divided and
    // ratio_form is not needed.
    const CaseForm cases[] = {
        {"D",
         [&] {
             // The radius is fixed on the unit box and grows with the scale: an edge length of 2
             // gives a radius of 0.25.
             octant(8, unit_box, 0.125);
             scale_all(call, d[0]);
         }},
        {"DI", [&] { octant(i[1], unit_box, d[0]); }},
        {"DDI", [&] { octant(i[2], centred(d[0], d[0], d[0]), d[1]); }},
        {"DDDDI", [&] { octant(i[4], centred(d[0], d[1], d[2]), d[3]); }},
        {"DDDDDDDI",
         [&] {
             octant(i[7], {d[0], d[1], d[2], d[3], d[4], d[5]}, d[6]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms,
                     TX::rounded_octant_cube_counts, TX::rounded_octant_cube_forms);
}

CaseOutcome subdivided_bevelled_cube(ConstructorCall& call) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    // With one bevel step and four divisions per axis as defaults, D takes the bevel alone, and DD
    // and DDI take edge length and bevel. In the eight-argument form the first integer is the
    // bevel step count and the other three are the divisions along x, y and z.
    const CaseForm cases[] = {
        {"D", [&] { bevelled_box(call, 1, 4, 4, 4, unit_box, d[0]); }},
        {"DD", [&] { ratio_form(call, d[0], d[1], [&](double b) { bevelled_box(call, 1, 4, 4, 4, unit_box, b); }); }},
        {"DDI",
         [&] {
             // The one integer is used for all three axes, which suits a box whose edges are
             // equal.
             ratio_form(call, d[0], d[1], [&](double b) { bevelled_box(call, 1, i[2], i[2], i[2], unit_box, b); });
         }},
        {"DDDD", [&] { bevelled_box(call, 1, 4, 4, 4, centred(d[0], d[1], d[2]), d[3]); }},
        {"DDDDIIII", [&] { bevelled_box(call, i[4], i[5], i[6], i[7], centred(d[0], d[1], d[2]), d[3]); }},
        {"DDDDDDDIIII",
         [&] {
             // The six leading numbers are corner and extents and d[6] is the bevel, so the
             // integers start at index 7 with the bevel steps, followed by the divisions per axis.
             bevelled_box(call, i[7], i[8], i[9], i[10], {d[0], d[1], d[2], d[3], d[4], d[5]}, d[6]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms,
                     TX::bevelled_cube_counts, TX::bevelled_cube_forms);
}

CaseOutcome subdivided_rounded_cube(ConstructorCall& call) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    // Each form includes the segment count of the rounding, the first integer in it; there is no
    // form of real numbers alone as in the bevelled cube. Without further integers the box gets
    // four divisions per axis.
    const CaseForm cases[] = {
        {"DI", [&] { rounded_box(call, i[1], 4, 4, 4, unit_box, d[0]); }},
        {"DDI",
         [&] { ratio_form(call, d[0], d[1], [&](double r) { rounded_box(call, i[2], 4, 4, 4, unit_box, r); }); }},
        {"DDII",
         [&] {
             // The two integers have different roles: i[2] is the segment count of the rounding
             // and i[3] the division count shared by the three axes.
             ratio_form(call, d[0], d[1], [&](double r) { rounded_box(call, i[2], i[3], i[3], i[3], unit_box, r); });
         }},
        {"DDDDI", [&] { rounded_box(call, i[4], 4, 4, 4, centred(d[0], d[1], d[2]), d[3]); }},
        {"DDDDIIII", [&] { rounded_box(call, i[4], i[5], i[6], i[7], centred(d[0], d[1], d[2]), d[3]); }},
        {"DDDDDDDIIII",
         [&] {
             // Same layout as the eleven-argument bevelled form, with the radius in d[6] and the
             // segments of the rounding in i[7].
             rounded_box(call, i[7], i[8], i[9], i[10], {d[0], d[1], d[2], d[3], d[4], d[5]}, d[6]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms,
                     TX::rounded_cube_counts, TX::rounded_cube_forms);
}

using SphereGenerator = MSH& (*)(MSH&, std::int32_t, std::uint8_t);

// The recursive spheres have radius 0.5: the number is the diameter.
CaseOutcome recursive_sphere(ConstructorCall& call, SphereGenerator generator) {
    // The three sphere generators share one signature, so the caller passes the function itself
    // and the forms are written once.
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const CaseForm cases[] = {
        {"DI",
         [&] {
             // The two-argument form switches the generator's flag on. The sphere is built at its
             // fixed size and scaled afterwards: d[0] = 3 turns the radius of 0.5 into 1.5.
             build_into(call, [&](MSH& out) { generator(out, i[1], 1); });
             scale_all(call, d[0]);
         }},
        {"DII",
         [&] {
             // The flag is reduced to 0 or 1, and only a positive integer counts as on; zero and
             // negative values switch it off.
             build_into(call, [&](MSH& out) { generator(out, i[1], i[2] > 0 ? 1 : 0); });
             scale_all(call, d[0]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms, TX::sphere_counts,
                     TX::sphere_forms);
}

// GEOSPHERE: a character first, so its forms are tested here rather than
// by slot letters.
CaseOutcome geosphere(ConstructorCall& call) {
    // The count is settled before an argument is read, so the indices 0 to 2, and 3 and 4 in the
    // long form, exist when they are used below.
    const std::size_t count = call.args.count();
    if (count != 3 && count != 5) {
        call.reject_count(CountRejection::cardinality_forms, TX::geosphere_counts, TX::geosphere_forms);
        return CaseOutcome::rejected;
    }
    const Entity* letter = call.arguments[0];
    // The null and type tests run before char_value is called, and a null code then stands for any
    // unsuitable first argument.
    const CHR* code = letter != nullptr && letter->type == ET::CHR ? char_value(letter) : nullptr;
    // The second argument may be any number because it is the scale; the ones from index 2 on must
    // be integers. Once one test has failed, fits stays false.
    bool fits = code != nullptr && call.args.numeric[1] != 0;
    for (std::size_t k = 2; k < count; ++k) fits = fits && call.args.integer[k] != 0;
    if (!fits) {
        call.reject_type(TypeRejection::types_forms, TX::geosphere_forms);
        return CaseOutcome::rejected;
    }
    const auto& i = call.args.i;
    // Reduces the character to a signed 8-bit code before it is widened again, so 'O' arrives as
    // 79, the same value the bare form passes.
    const std::int32_t base = static_cast<std::int8_t>(code->value);
    // The three-argument form switches both flags on. In the five-argument form any nonzero
    // integer counts as on, negative ones included, unlike the flag in recursive_sphere.
    const std::uint8_t project = count == 5 ? (i[3] != 0 ? 1 : 0) : 1;
    const std::uint8_t shared = count == 5 ? (i[4] != 0 ? 1 : 0) : 1;
    build_into(call, [&](MSH& out) { make_geosphere(out, base, i[2], project, shared); });
    // The scale is the second argument, since the character occupies slot 0.
    scale_all(call, call.args.d[1]);
    // This function does its own matching instead of going through run_forms, so it has to report
    // the outcome itself.
    return CaseOutcome::built;
}

}  // namespace

// Maps each keyword to its family function, with the plain, polar, bevelled and rounded variants
// told apart by the arguments passed. The family function then matches the forms and returns the
// outcome; an id that belongs to no family yields no_case with the call untouched.
CaseOutcome run_subdivided_case(ConstructorCall& call) {
    switch (call.id) {
        case KW::ID_S_CONE:
            return cone_or_cylinder(call, false, 0);
        case KW::ID_S_P_CONE:
            return cone_or_cylinder(call, false, 1);
        case KW::ID_S_CYLINDER:
            return cone_or_cylinder(call, true, 0);
        case KW::ID_S_P_CYLINDER:
            return cone_or_cylinder(call, true, 1);
        case KW::ID_S_CYLICONE:
            return cylicone(call, 0);
        case KW::ID_S_P_CYLICONE:
            return cylicone(call, 1);
        // For the capsules the unmarked keyword is the polar one: S-CAPSULE passes 1 and
        // S-C-CAPSULE 0, the reverse of the cones, where the P in the name asks for 1.
        case KW::ID_S_CAPSULE:
            return capsule(call, 1);
        case KW::ID_S_C_CAPSULE:
            return capsule(call, 0);
        case KW::ID_S_B_CONE:
            return seven_argument(call, KW::ID_S_B_CONE, 0);
        // Passes the id of the plain cone, not its own. The switch in seven_argument does not know
        // the polar ids and would send them to its default, the rounded cylinder.
        case KW::ID_S_B_P_CONE:
            return seven_argument(call, KW::ID_S_B_CONE, 1);
        case KW::ID_S_B_CYLINDER:
            return seven_argument(call, KW::ID_S_B_CYLINDER, 0);
        case KW::ID_S_B_P_CYLINDER:
            return seven_argument(call, KW::ID_S_B_CYLINDER, 1);
        case KW::ID_S_R_CONE:
            return seven_argument(call, KW::ID_S_R_CONE, 0);
        case KW::ID_S_R_P_CONE:
            return seven_argument(call, KW::ID_S_R_CONE, 1);
        case KW::ID_S_R_CYLINDER:
            return seven_argument(call, KW::ID_S_R_CYLINDER, 0);
        case KW::ID_S_R_P_CYLINDER:
            return seven_argument(call, KW::ID_S_R_CYLINDER, 1);
        // The cylicones take two radii and two ring counts, hence the nine-argument function,
        // which needs just a flag to choose between bevelled and rounded.
        case KW::ID_S_B_CYLICONE:
            return nine_argument(call, false, 0);
        case KW::ID_S_B_P_CYLICONE:
            return nine_argument(call, false, 1);
        case KW::ID_S_R_CYLICONE:
            return nine_argument(call, true, 0);
        case KW::ID_S_R_P_CYLICONE:
            return nine_argument(call, true, 1);
        case KW::ID_B_O_CUBE:
            return bevelled_octant_cube(call);
        case KW::ID_R_O_CUBE:
            return rounded_octant_cube(call);
        case KW::ID_S_B_CUBE:
            return subdivided_bevelled_cube(call);
        case KW::ID_S_R_CUBE:
            return subdivided_rounded_cube(call);
        case KW::ID_ICOSPHERE:
            return recursive_sphere(call, make_icosphere);
        case KW::ID_OCTASPHERE:
            return recursive_sphere(call, make_octasphere);
        case KW::ID_TETRASPHERE:
            return recursive_sphere(call, make_tetrasphere);
        case KW::ID_GEOSPHERE:
            return geosphere(call);
        default:
            return CaseOutcome::no_case;
    }
}

// Builds the bare keyword straight into out and returns true, or returns false without touching
// out. The numbers repeat the fallbacks in the case tables above, so S-CONE gives the same mesh
// bare as with the single argument 32; a changed default has to be changed in both places.
bool build_subdivided_default(KeywordId id, MSH& out) {
    switch (id) {
        case KW::ID_S_CONE:
            make_subdivided_cone(out, 32, 4, 8, 0, 0.5, 1);
            return true;
        case KW::ID_S_P_CONE:
            make_subdivided_cone(out, 32, 4, 8, 1, 0.5, 1);
            return true;
        case KW::ID_S_CYLINDER:
            make_subdivided_cylinder(out, 32, 4, 8, 0, 0.5, 1);
            return true;
        case KW::ID_S_P_CYLINDER:
            make_subdivided_cylinder(out, 32, 4, 8, 1, 0.5, 1);
            return true;
        // The ring counts 4 and 2 are in the same proportion as the radii 0.5 and 0.25, which
        // makes 0.125 of radius per ring at both ends.
        case KW::ID_S_CYLICONE:
            make_subdivided_cylicone(out, 32, 4, 2, 8, 0, 0.5, 0.25, 1);
            return true;
        case KW::ID_S_P_CYLICONE:
            make_subdivided_cylicone(out, 32, 4, 2, 8, 1, 0.5, 0.25, 1);
            return true;
        // The polar flag is 1 here and 0 for S-C-CAPSULE, matching run_subdivided_case.
        case KW::ID_S_CAPSULE:
            make_subdivided_capsule(out, 32, 16, 8, 1, 0.25, 0.5);
            return true;
        case KW::ID_S_C_CAPSULE:
            make_subdivided_capsule(out, 32, 16, 8, 0, 0.25, 0.5);
            return true;
        // Differs from the bare S-B-CUBE below only in having two divisions per axis instead of
        // four; R-O-CUBE and S-R-CUBE are related in the same way.
        case KW::ID_B_O_CUBE:
            make_subdivided_bevelled_cube(out, 1, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
            return true;
        case KW::ID_R_O_CUBE:
            make_subdivided_rounded_cube(out, 8, 2, 2, 2, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
            return true;
        case KW::ID_S_B_CUBE:
            make_subdivided_bevelled_cube(out, 1, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
            return true;
        // In order: 32 segments, 1 bevel step, 4 rings, 8 side steps, polar, radius, height and
        // bevel. The rounded forms further down have 8 corner segments in place of the single
        // bevel step.
        case KW::ID_S_B_CONE:
            make_subdivided_bevelled_cone(out, 32, 1, 4, 8, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_S_B_P_CONE:
            make_subdivided_bevelled_cone(out, 32, 1, 4, 8, 1, 0.5, 1, 0.125);
            return true;
        case KW::ID_S_B_CYLINDER:
            make_subdivided_bevelled_cylinder(out, 32, 1, 4, 8, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_S_B_P_CYLINDER:
            make_subdivided_bevelled_cylinder(out, 32, 1, 4, 8, 1, 0.5, 1, 0.125);
            return true;
        // Here the polar flag is the last argument, after the bevel, as in nine_argument.
        case KW::ID_S_B_CYLICONE:
            make_subdivided_bevelled_cylicone(out, 32, 1, 4, 2, 8, 0.5, 0.25, 1, 0.125, 0);
            return true;
        case KW::ID_S_B_P_CYLICONE:
            make_subdivided_bevelled_cylicone(out, 32, 1, 4, 2, 8, 0.5, 0.25, 1, 0.125, 1);
            return true;
        case KW::ID_S_R_CUBE:
            make_subdivided_rounded_cube(out, 8, 4, 4, 4, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
            return true;
        case KW::ID_S_R_CONE:
            make_subdivided_rounded_cone(out, 32, 8, 4, 8, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_S_R_P_CONE:
            make_subdivided_rounded_cone(out, 32, 8, 4, 8, 1, 0.5, 1, 0.125);
            return true;
        case KW::ID_S_R_CYLINDER:
            make_subdivided_rounded_cylinder(out, 32, 8, 4, 8, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_S_R_P_CYLINDER:
            make_subdivided_rounded_cylinder(out, 32, 8, 4, 8, 1, 0.5, 1, 0.125);
            return true;
        case KW::ID_S_R_CYLICONE:
            make_subdivided_rounded_cylicone(out, 32, 8, 4, 2, 8, 0.5, 0.25, 1, 0.125, 0);
            return true;
        case KW::ID_S_R_P_CYLICONE:
            make_subdivided_rounded_cylicone(out, 32, 8, 4, 2, 8, 0.5, 0.25, 1, 0.125, 1);
            return true;
        // The recursive spheres get 1 as their integer and the flag switched on, as in the
        // two-argument form. No scaling follows, so the radius of 0.5 gives a diameter of 1.
        case KW::ID_ICOSPHERE:
            make_icosphere(out, 1, 1);
            return true;
        case KW::ID_OCTASPHERE:
            make_octasphere(out, 1, 1);
            return true;
        case KW::ID_TETRASPHERE:
            make_tetrasphere(out, 1, 1);
            return true;
        // Both flags are on, as in the three-argument form, and the mesh keeps the size the
        // generator gives it.
        case KW::ID_GEOSPHERE:
            make_geosphere(out, 'O', 3, 1, 1);
            return true;
        default:
            return false;
    }
}

}  // namespace PRIM
