// The bare forms of the 2-D shape keywords and of the toroid, revolution
// and rail sweeps, built from their fixed default arguments.

#include "builtins/constructors/shape_defaults.h"

#include <vector>

#include "shapes/extrusions.h"
#include "shapes/shapes_2d.h"
#include "shapes/sweeps.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

// The default polygon: five points from the lower left over the top to the lower right.
std::vector<double> default_polygon() { return {-0.5, -0.5, -0.5, 0, 0, 0.5, 0.5, 0, 0.5, -0.5}; }

// Regular polygon sides of TRIANGLE, SQUARE to DECAGON and REGULAR-POLYGON;
// 0 for other ids.
std::int32_t regular_sides(KeywordId id) {
    if (id == KW::ID_TRIANGLE) return 3;
    // The id n places after ID_SQUARE gets 4 + n sides, so an id two places on gets 6. This holds
    // only while the ids in the range stay consecutive and in order of side count.
    if (id >= KW::ID_SQUARE && id <= KW::ID_DECAGON) return 4 + (id - KW::ID_SQUARE);
    if (id == KW::ID_REGULAR_POLYGON) return 16;
    return 0;
}

// Returns true once out holds the bare shape. Each case in the switch returns by itself; an id
// without a case falls through to the regular polygons at the end. On false, out has not been
// touched.
bool build_outline(KeywordId id, SHP& out) {
    switch (id) {
        case KW::ID_BOX_2D:
            make_box_2d(out, -0.5, -0.5, 1, 1);
            return true;
        case KW::ID_B_BOX_2D:
            make_bevelled_box_2d(out, -0.5, -0.5, 1, 1, 0.125);
            return true;
        case KW::ID_R_BOX_2D:
            make_rounded_box_2d(out, 8, -0.5, -0.5, 1, 1, 0.125);
            return true;
        case KW::ID_CIRCLE:
            make_circle_2d(out, 32, 0, 0, 0.5);
            return true;
        case KW::ID_OVAL:
            make_oval_2d(out, 32, -0.5, -0.25, 1, 0.5);
            return true;
        case KW::ID_ARC:
            make_arc_2d(out, 24, true, 0, 0, 0.5, 0, 270);
            return true;
        case KW::ID_O_ARC:
            make_arc_2d(out, 24, false, 0, 0, 0.5, 0, 270);
            return true;
        case KW::ID_PIE:
            make_pie_2d(out, 24, 0, 0, 0.5, 0, 270);
            return true;
        case KW::ID_ARCH:
            make_arch_2d(out, 32, true, 0.5, -0.5, 0.5);
            return true;
        case KW::ID_O_ARCH:
            make_arch_2d(out, 32, false, 0.5, -0.5, 0.5);
            return true;
        case KW::ID_CAP_2D:
            make_capsule_2d(out, 32, 0.25, 0.5);
            return true;
        case KW::ID_QUADRILATERAL:
            make_quadrilateral_2d(out, 0, -0.5, -0.5, -0.25, 0, 0.5, 0.5, -0.25);
            return true;
        case KW::ID_PARALLELOGRAM:
            make_parallelogram_2d(out, 0, -0.5, -0.5, -0.5, 0, 0.5);
            return true;
        case KW::ID_STAR_2D:
            make_star_2d(out, 8, 0.5, 0.25);
            return true;
        case KW::ID_ARROW_2D:
            make_arrow_2d(out, 0, -0.5, 0, 0.5, 0.1, 0.25, 0.5);
            return true;
        case KW::ID_POLYGON:
            make_polygon_2d(out, default_polygon(), 1);
            return true;
        // B-PATH and the B-RAIL-2D forms use this generator too. The two numbers before the bevel
        // tell them apart: 1, 1 here, 1, 0 for B-RAIL-2D, and 0, 0 for B-PATH and O-B-RAIL-2D.
        case KW::ID_B_POLYGON:
            make_bevelled_polygon_2d(out, default_polygon(), 1, 1, 0.125);
            return true;
        case KW::ID_R_POLYGON:
            make_rounded_polygon_2d(out, default_polygon(), 8, 1, 1, 0.125);
            return true;
        case KW::ID_CURVE_2D:
            make_curve_2d(out, default_polygon(), 32, 1, 1);
            return true;
        case KW::ID_BEZIER_2D:
            make_bezier_2d(out, default_polygon(), 32, 1, 1);
            return true;
        case KW::ID_RAIL_2D:
            make_rail_2d(out, 1, 1);
            return true;
        // Works in two steps: the bevelled outline goes into its own shape, and the rail is then
        // derived from that into out, so source and result stay separate objects.
        case KW::ID_B_RAIL_2D: {
            SHP bevelled;
            make_bevelled_polygon_2d(bevelled, default_polygon(), 1, 0, 0.05);
            make_rail_from_shape_2d(out, bevelled);
            return true;
        }
        case KW::ID_R_RAIL_2D: {
            SHP rounded;
            make_rounded_polygon_2d(rounded, default_polygon(), 4, 1, 0, 0.05);
            make_rail_from_shape_2d(out, rounded);
            return true;
        }
        case KW::ID_LINE:
            out = SHP::init({-0.5, -0.5, 0.5, 0.5}, 2, 0, 0);
            return true;
        // The path forms start from the default profile, not from default_polygon(); REVOLUTION
        // and P-REVOLUTION below use the same profile.
        case KW::ID_PATH:
            make_path_2d(out, make_default_profile_2d());
            return true;
        case KW::ID_B_PATH:
            make_bevelled_polygon_2d(out, make_default_profile_2d(), 0, 0, 0.05);
            return true;
        case KW::ID_R_PATH:
            make_rounded_polygon_2d(out, make_default_profile_2d(), 8, 0, 0, 0.05);
            return true;
        case KW::ID_O_CURVE_2D:
            make_curve_2d(out, make_default_profile_2d(), 32, 0, 0);
            return true;
        case KW::ID_O_BEZIER_2D:
            make_bezier_2d(out, make_default_profile_2d(), 32, 0, 0);
            return true;
        case KW::ID_O_RAIL_2D:
            // The index list names the five points of default_polygon() in order, so it has to
            // change together with that list. The offsets lie 0.025 to either side of zero, 0.05
            // apart.
            make_open_rail_2d(out, default_polygon(), 2, {0, 1, 2, 3, 4}, -0.025, 0.025);
            return true;
        case KW::ID_O_B_RAIL_2D: {
            SHP bevelled;
            make_bevelled_polygon_2d(bevelled, default_polygon(), 0, 0, 0.05);
            make_open_rail_from_shape_2d(out, bevelled, -0.025, 0.025);
            return true;
        }
        case KW::ID_O_R_RAIL_2D: {
            SHP rounded;
            make_rounded_polygon_2d(rounded, default_polygon(), 4, 0, 0, 0.05);
            make_open_rail_from_shape_2d(out, rounded, -0.025, 0.025);
            return true;
        }
        default:
            break;
    }
    // Reached only by ids without a case above. A side count of 0 is the signal that the id is no
    // 2-D shape.
    const std::int32_t sides = regular_sides(id);
    if (sides == 0) return false;
    make_regular_polygon_2d(out, sides, 0.5);
    return true;
}

// Tests the id families one after another and returns true once out is filled. An unknown id is
// turned away before anything is written to out.
bool build_sweep(KeywordId id, MSH& out) {
    // Relies on the four extrusion ids being consecutive with XYZ first and Z last. Exactly one of
    // the tests below should match; an id added inside the range needs its own line, or true would
    // come back with out still empty.
    if (id >= KW::ID_EXTRUSION_XYZ && id <= KW::ID_EXTRUSION_Z) {  // the default polygon
        SHP profile;
        make_polygon_2d(profile, default_polygon(), 1);
        if (id == KW::ID_EXTRUSION_XYZ) GC::ExtrusionXYZ(out, profile, -0.5, -0.5, 0, 0.5, 0.5, 0, 0, 0, 1, 0, 1, 0);
        if (id == KW::ID_EXTRUSION_X) GC::ExtrusionX(out, profile, -0.5, 0.5);
        if (id == KW::ID_EXTRUSION_Y) GC::ExtrusionY(out, profile, -0.5, 0.5);
        if (id == KW::ID_EXTRUSION_Z) GC::ExtrusionZ(out, profile, -0.5, 0.5);
        return true;
    }
    if (id == KW::ID_TOROID) {
        SHP profile;
        // Corner, then size: x runs from -0.5 to -0.25 and y from -0.25 to 0.25, so the profile
        // lies wholly on one side of x = 0.
        make_bevelled_box_2d(profile, -0.5, -0.25, 0.25, 0.5, 0.05);
        GC::Toroid(out, profile, 32);
        return true;
    }
    if (id == KW::ID_REVOLUTION || id == KW::ID_P_REVOLUTION) {
        SHP profile;
        make_path_2d(profile, make_default_profile_2d());
        if (id == KW::ID_REVOLUTION)
            GC::Revolution(out, profile, 32);
        else
            GC::PolarRevolution(out, profile, 32);
        return true;
    }
    // Besides refusing other ids, this keeps the index into sweeps below between 0 and 5.
    if (id < KW::ID_RAIL_XY || id > KW::ID_O_RAIL_YZ) return false;
    // RAIL-XY/XZ/YZ and O-RAIL-XY/XZ/YZ: section Q along an arch.
    SHP section;
    make_bevelled_box_2d(section, -0.125, -0.125, 0.25, 0.25, 0.025);
    SHP rail;
    // The flag is true for the RAIL ids and false for the O-RAIL ids, the same choice that
    // separates ARCH from O-ARCH.
    make_arch_2d(rail, 32, id <= KW::ID_RAIL_YZ, 0.375, -0.5, 0.5);
    using Sweep = MSH& (*)(MSH&, const SHP&, const SHP&);
    constexpr Sweep sweeps[] = {GC::RailXY, GC::RailXZ, GC::RailYZ, GC::OpenRailXY, GC::OpenRailXZ, GC::OpenRailYZ};
    // The table must follow the order of the ids: ID_RAIL_XY picks entry 0 and ID_O_RAIL_YZ entry
    // 5.
    sweeps[id - KW::ID_RAIL_XY](out, section, rail);
    return true;
}

}  // namespace

// Builds into a local shape and assigns it only on success, which is what leaves shape untouched
// for other ids. The mesh parameter is unused; it gives both default builders the same signature.
void build_outline_default(KeywordId id, MSH&, SHP& shape) {
    SHP outline;
    if (build_outline(id, outline)) SHP::assign(shape, outline);
}

// The mirror image of build_outline_default: here the mesh receives the result and the shape is
// ignored.
void build_sweep_default(KeywordId id, MSH& mesh, SHP&) {
    MSH swept;
    if (build_sweep(id, swept)) MSH::assign(mesh, swept);
}

}  // namespace PRIM
