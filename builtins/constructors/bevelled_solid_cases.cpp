// Cases of the bevelled and rounded solids: B- and R- cubes, cones,
// cylinders and cylicones with their pole forms, and the bevelled and
// rounded polyhedra and prisms, bare and with arguments. Where a bevel or
// radius comes with a size s it is divided by s and the unit solid scaled
// by s, so that it keeps its width in the final solid.

#include <cmath>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "primitives/prim.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

namespace TX = CTOR_TEXT::BEVELLED;

using BevelGenerator = MSH& (*)(MSH&, double);
using RoundGenerator = MSH& (*)(MSH&, std::int32_t, double);

// The bevelled polyhedra and prisms, B-PYRAMID to B-HEXAHEDRON.
BevelGenerator bevel_generator(KeywordId id) {
    static constexpr BevelGenerator generators[] = {
        make_bevelled_pyramid,     make_bevelled_gable,       make_bevelled_wedge,      make_bevelled_diamond,
        make_bevelled_bracket,     make_bevelled_tetrahedron, make_bevelled_octahedron, make_bevelled_dodecahedron,
        make_bevelled_icosahedron, make_bevelled_hexahedron,
    };
    if (id < KW::ID_B_PYRAMID || id > KW::ID_B_HEXAHEDRON) return nullptr;
    return generators[id - KW::ID_B_PYRAMID];
}

// The rounded polyhedra and prisms, R-PYRAMID to R-HEXAHEDRON.
RoundGenerator round_generator(KeywordId id) {
    static constexpr RoundGenerator generators[] = {
        make_rounded_pyramid,     make_rounded_gable,       make_rounded_wedge,      make_rounded_diamond,
        make_rounded_bracket,     make_rounded_tetrahedron, make_rounded_octahedron, make_rounded_dodecahedron,
        make_rounded_icosahedron, make_rounded_hexahedron,
    };
    if (id < KW::ID_R_PYRAMID || id > KW::ID_R_HEXAHEDRON) return nullptr;
    return generators[id - KW::ID_R_PYRAMID];
}

// A size by which a bevel or radius is divided: below 1e-11 in magnitude
// (or not a number) it would give infinite or undefined coordinates.
bool usable_divisor(double s) { return std::fabs(s) >= 1e-11; }

template <typename Generate>
void build_into(ConstructorCall& call, Generate generate) {
    MSH out;
    generate(out);
    MSH::assign(call.result_mesh, out);
}

void scale_all(ConstructorCall& call, double s) { scale_mesh(call.result_mesh, s, s, s); }

// B-CUBE: 1, 2, 4 or 7 numbers; the all-numeric test comes before the count.
CaseOutcome bevelled_cube(ConstructorCall& call) {
    const std::string_view forms[] = {TX::bevelled_cube_form};
    if (!call.args.all_numeric) {
        call.report_forms(forms);
        return CaseOutcome::rejected;
    }
    const auto& d = call.args.d;
    const auto generate = [&](double x, double y, double z, double w, double h, double dd, double b) {
        build_into(call, [&](MSH& out) { make_bevelled_cube(out, x, y, z, w, h, dd, b); });
    };
    const CaseForm cases[] = {
        {"D", [&] { generate(-0.5, -0.5, -0.5, 1, 1, 1, d[0]); }},
        {"DD", [&] { generate(-d[0] / 2, -d[0] / 2, -d[0] / 2, d[0], d[0], d[0], d[1]); }},
        {"DDDD", [&] { generate(-d[0] / 2, -d[1] / 2, -d[2] / 2, d[0], d[1], d[2], d[3]); }},
        {"DDDDDDD", [&] { generate(d[0], d[1], d[2], d[3], d[4], d[5], d[6]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::forms_only,
                     TX::bevelled_cube_counts, forms);
}

CaseOutcome bevelled_cone_or_cylinder(ConstructorCall& call, bool cylinder, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, double r, double h, double b) {
        build_into(call, [&](MSH& out) {
            if (cylinder) {
                make_bevelled_cylinder(out, n, polar, r, h, b);
            } else {
                make_bevelled_cone(out, n, polar, r, h, b);
            }
        });
    };
    const CaseForm cases[] = {
        {"D", [&] { generate(32, 0.5, 1, d[0]); }},
        {"ID", [&] { generate(i[0], 0.5, 1, d[1]); }},
        {"DDD", [&] { generate(32, d[0], d[1], d[2]); }},
        {"DDID", [&] { generate(i[2], d[0], d[1], d[3]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::bevelled_cone_counts, TX::bevelled_cone_forms);
}

CaseOutcome bevelled_cylicone(ConstructorCall& call, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, double rb, double rt, double h, double b) {
        build_into(call, [&](MSH& out) { make_bevelled_cylicone(out, n, polar, rb, rt, h, b); });
    };
    const CaseForm cases[] = {
        {"D", [&] { generate(32, 0.5, 0.25, 1, d[0]); }},
        {"DDD", [&] { generate(32, d[0], d[1], 1, d[2]); }},
        {"DDID", [&] { generate(i[2], d[0], d[1], 1, d[3]); }},
        {"DDDID", [&] { generate(i[3], d[0], d[1], d[2], d[4]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::bevelled_cylicone_counts, TX::bevelled_cylicone_forms);
}

// The bevelled polyhedra and prisms: (b) or (s, b), all numeric.
CaseOutcome bevelled_polyhedron(ConstructorCall& call, BevelGenerator generator) {
    const std::string_view forms[] = {TX::bevelled_polyhedron_form};
    if (!call.args.all_numeric) {
        call.report_forms(forms);
        return CaseOutcome::rejected;
    }
    const auto& d = call.args.d;
    const CaseForm cases[] = {
        {"D", [&] { build_into(call, [&](MSH& out) { generator(out, d[0]); }); }},
        {"DD",
         [&] {
             if (!usable_divisor(d[0])) return;  // the result stays empty
             build_into(call, [&](MSH& out) { generator(out, d[1] / d[0]); });
             scale_all(call, d[0]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::forms_only,
                     TX::bevelled_polyhedron_counts, forms);
}

CaseOutcome rounded_cube(ConstructorCall& call) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t c, double x, double y, double z, double w, double h, double dd, double rr) {
        build_into(call, [&](MSH& out) { make_rounded_cube(out, c, x, y, z, w, h, dd, rr); });
    };
    const CaseForm cases[] = {
        {"D",
         [&] {
             generate(8, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
             scale_all(call, d[0]);
         }},
        {"DI", [&] { generate(i[1], -0.5, -0.5, -0.5, 1, 1, 1, d[0]); }},
        {"DDI", [&] { generate(i[2], -d[0] / 2, -d[0] / 2, -d[0] / 2, d[0], d[0], d[0], d[1]); }},
        {"DDDDI", [&] { generate(i[4], -d[0] / 2, -d[1] / 2, -d[2] / 2, d[0], d[1], d[2], d[3]); }},
        {"DDDDDDDI", [&] { generate(i[7], d[0], d[1], d[2], d[3], d[4], d[5], d[6]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms,
                     TX::rounded_cube_counts, TX::rounded_cube_forms);
}

CaseOutcome rounded_cone_or_cylinder(ConstructorCall& call, bool cylinder, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, std::int32_t c, double r, double h, double rr) {
        build_into(call, [&](MSH& out) {
            if (cylinder) {
                make_rounded_cylinder(out, n, c, polar, r, h, rr);
            } else {
                make_rounded_cone(out, n, c, polar, r, h, rr);
            }
        });
    };
    const CaseForm cases[] = {
        {"I", [&] { generate(i[0], 8, 0.5, 1, 0.125); }},
        {"DI", [&] { generate(32, i[1], 0.5, 1, d[0]); }},
        {"IDI", [&] { generate(i[0], i[2], 0.5, 1, d[1]); }},
        {"DDDI", [&] { generate(32, i[3], d[0], d[1], d[2]); }},
        {"DDIDI", [&] { generate(i[2], i[4], d[0], d[1], d[3]); }},
    };
    return run_forms(call, cases, CountRejection::cardinality_types_forms, TypeRejection::types_forms,
                     TX::rounded_cone_counts, TX::rounded_cone_forms);
}

// No cardinality report: a count that no form has is a type rejection.
CaseOutcome rounded_cylicone(ConstructorCall& call, std::uint8_t polar) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const auto generate = [&](std::int32_t n, std::int32_t c, double rb, double rt, double h, double rr) {
        build_into(call, [&](MSH& out) { make_rounded_cylicone(out, n, c, polar, rb, rt, h, rr); });
    };
    const CaseForm cases[] = {
        {"I", [&] { generate(i[0], 8, 0.5, 0.25, 1, 0.125); }},
        {"DI", [&] { generate(32, i[1], 0.5, 0.25, 1, d[0]); }},
        {"DDDI", [&] { generate(32, i[3], d[0], d[1], 1, d[2]); }},
        {"DDIDI", [&] { generate(i[2], i[4], d[0], d[1], 1, d[3]); }},
        {"DDDIDI", [&] { generate(i[3], i[5], d[0], d[1], d[2], d[4]); }},
    };
    bool count_known = false;
    for (const CaseForm& form : cases) count_known = count_known || form.kinds.size() == call.args.count();
    if (!count_known) {
        call.reject_type(TypeRejection::types_forms, TX::rounded_cylicone_forms);
        return CaseOutcome::rejected;
    }
    return run_forms(call, cases, CountRejection::forms_only, TypeRejection::types_forms, "",
                     TX::rounded_cylicone_forms);
}

// The rounded polyhedra and prisms: (s), (rr, c) or (s, rr, c).
CaseOutcome rounded_polyhedron(ConstructorCall& call, RoundGenerator generator) {
    const auto& d = call.args.d;
    const auto& i = call.args.i;
    const CaseForm cases[] = {
        {"D",
         [&] {
             build_into(call, [&](MSH& out) { generator(out, 8, 0.125); });
             scale_all(call, d[0]);
         }},
        {"DI", [&] { build_into(call, [&](MSH& out) { generator(out, i[1], d[0]); }); }},
        {"DDI",
         [&] {
             if (!usable_divisor(d[0])) return;  // the result stays empty
             build_into(call, [&](MSH& out) { generator(out, i[2], d[1] / d[0]); });
             scale_all(call, d[0]);
         }},
    };
    return run_forms(call, cases, CountRejection::cardinality_forms, TypeRejection::types_forms,
                     TX::rounded_polyhedron_counts, TX::rounded_polyhedron_forms);
}

}  // namespace

CaseOutcome run_bevelled_solid_case(ConstructorCall& call) {
    if (const BevelGenerator g = bevel_generator(call.id)) return bevelled_polyhedron(call, g);
    if (const RoundGenerator g = round_generator(call.id)) return rounded_polyhedron(call, g);
    switch (call.id) {
        case KW::ID_B_CUBE:
            return bevelled_cube(call);
        case KW::ID_B_CONE:
            return bevelled_cone_or_cylinder(call, false, 0);
        case KW::ID_B_P_CONE:
            return bevelled_cone_or_cylinder(call, false, 1);
        case KW::ID_B_CYLINDER:
            return bevelled_cone_or_cylinder(call, true, 0);
        case KW::ID_B_P_CYLINDER:
            return bevelled_cone_or_cylinder(call, true, 1);
        case KW::ID_B_CYLICONE:
            return bevelled_cylicone(call, 0);
        case KW::ID_B_P_CYLICONE:
            return bevelled_cylicone(call, 1);
        case KW::ID_R_CUBE:
            return rounded_cube(call);
        case KW::ID_R_CONE:
            return rounded_cone_or_cylinder(call, false, 0);
        case KW::ID_R_P_CONE:
            return rounded_cone_or_cylinder(call, false, 1);
        case KW::ID_R_CYLINDER:
            return rounded_cone_or_cylinder(call, true, 0);
        case KW::ID_R_P_CYLINDER:
            return rounded_cone_or_cylinder(call, true, 1);
        case KW::ID_R_CYLICONE:
            return rounded_cylicone(call, 0);
        case KW::ID_R_P_CYLICONE:
            return rounded_cylicone(call, 1);
        default:
            return CaseOutcome::no_case;
    }
}

bool build_bevelled_solid_default(KeywordId id, MSH& out) {
    if (const BevelGenerator g = bevel_generator(id)) {
        g(out, 0.125);
        return true;
    }
    if (const RoundGenerator g = round_generator(id)) {
        g(out, 8, 0.125);
        return true;
    }
    switch (id) {
        case KW::ID_B_CUBE:
            make_bevelled_cube(out, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
            return true;
        case KW::ID_B_CONE:
            make_bevelled_cone(out, 32, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_B_P_CONE:
            make_bevelled_cone(out, 32, 1, 0.5, 1, 0.125);
            return true;
        case KW::ID_B_CYLINDER:
            make_bevelled_cylinder(out, 32, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_B_P_CYLINDER:
            make_bevelled_cylinder(out, 32, 1, 0.5, 1, 0.125);
            return true;
        case KW::ID_B_CYLICONE:
            make_bevelled_cylicone(out, 32, 0, 0.5, 0.25, 1, 0.125);
            return true;
        case KW::ID_B_P_CYLICONE:
            make_bevelled_cylicone(out, 32, 1, 0.5, 0.25, 1, 0.125);
            return true;
        case KW::ID_R_CUBE:
            make_rounded_cube(out, 8, -0.5, -0.5, -0.5, 1, 1, 1, 0.125);
            return true;
        case KW::ID_R_CONE:
            make_rounded_cone(out, 32, 8, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_R_P_CONE:
            make_rounded_cone(out, 32, 8, 1, 0.5, 1, 0.125);
            return true;
        case KW::ID_R_CYLINDER:
            make_rounded_cylinder(out, 32, 8, 0, 0.5, 1, 0.125);
            return true;
        case KW::ID_R_P_CYLINDER:
            make_rounded_cylinder(out, 32, 8, 1, 0.5, 1, 0.125);
            return true;
        case KW::ID_R_CYLICONE:
            make_rounded_cylicone(out, 32, 8, 0, 0.5, 0.25, 1, 0.125);
            return true;
        case KW::ID_R_P_CYLICONE:
            make_rounded_cylicone(out, 32, 8, 1, 0.5, 0.25, 1, 0.125);
            return true;
        default:
            return false;
    }
}

}  // namespace PRIM
