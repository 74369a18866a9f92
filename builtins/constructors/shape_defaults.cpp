// The bare forms of the 2-D shape keywords and of the toroid, revolution
// and rail sweeps, built from their fixed default arguments.

#include "builtins/constructors/shape_defaults.h"

#include <vector>

#include "shapes/extrusions.h"
#include "shapes/shapes_2d.h"
#include "shapes/sweeps.h"

namespace PRIM {
namespace {

// The default polygon: five points from the lower left over the top to the lower right.
std::vector<double> default_polygon() { return {-0.5, -0.5, -0.5, 0, 0, 0.5, 0.5, 0, 0.5, -0.5}; }

// Regular polygon sides of the ids 9 and 14 to 21; 0 for other ids.
std::int32_t regular_sides(KeywordId id) {
    if (id == 9) return 3;
    if (id >= 14 && id <= 20) return id - 10;
    if (id == 21) return 16;
    return 0;
}

bool build_outline(KeywordId id, SHP& out) {
    switch (id) {
        case 0:
            make_box_2d(out, -0.5, -0.5, 1, 1);
            return true;
        case 1:
            make_bevelled_box_2d(out, -0.5, -0.5, 1, 1, 0.125);
            return true;
        case 2:
            make_rounded_box_2d(out, 8, -0.5, -0.5, 1, 1, 0.125);
            return true;
        case 3:
            make_circle_2d(out, 32, 0, 0, 0.5);
            return true;
        case 4:
            make_oval_2d(out, 32, -0.5, -0.25, 1, 0.5);
            return true;
        case 5:
            make_arc_2d(out, 24, true, 0, 0, 0.5, 0, 270);
            return true;  // ARC
        case 37:
            make_arc_2d(out, 24, false, 0, 0, 0.5, 0, 270);
            return true;  // O-ARC
        case 6:
            make_pie_2d(out, 24, 0, 0, 0.5, 0, 270);
            return true;
        case 7:
            make_arch_2d(out, 32, true, 0.5, -0.5, 0.5);
            return true;  // ARCH
        case 38:
            make_arch_2d(out, 32, false, 0.5, -0.5, 0.5);
            return true;  // O-ARCH
        case 8:
            make_capsule_2d(out, 32, 0.25, 0.5);
            return true;
        case 10:
            make_quadrilateral_2d(out, 0, -0.5, -0.5, -0.25, 0, 0.5, 0.5, -0.25);
            return true;
        case 11:
            make_parallelogram_2d(out, 0, -0.5, -0.5, -0.5, 0, 0.5);
            return true;
        case 12:
            make_star_2d(out, 8, 0.5, 0.25);
            return true;
        case 13:
            make_arrow_2d(out, 0, -0.5, 0, 0.5, 0.1, 0.25, 0.5);
            return true;
        case 22:
            make_polygon_2d(out, default_polygon(), 1);
            return true;
        case 23:
            make_bevelled_polygon_2d(out, default_polygon(), 1, 1, 0.125);
            return true;
        case 24:
            make_rounded_polygon_2d(out, default_polygon(), 8, 1, 1, 0.125);
            return true;
        case 25:
            make_curve_2d(out, default_polygon(), 32, 1, 1);
            return true;
        case 26:
            make_bezier_2d(out, default_polygon(), 32, 1, 1);
            return true;
        case 27:
            make_rail_2d(out, 1, 1);
            return true;
        case 28: {  // B-RAIL-2D
            SHP bevelled;
            make_bevelled_polygon_2d(bevelled, default_polygon(), 1, 0, 0.05);
            make_rail_from_shape_2d(out, bevelled);
            return true;
        }
        case 29: {  // R-RAIL-2D
            SHP rounded;
            make_rounded_polygon_2d(rounded, default_polygon(), 4, 1, 0, 0.05);
            make_rail_from_shape_2d(out, rounded);
            return true;
        }
        case 36:
            out = SHP::init({-0.5, -0.5, 0.5, 0.5}, 2, 0, 0);
            return true;  // LINE
        case 39:
            make_path_2d(out, make_default_profile_2d());
            return true;
        case 40:
            make_bevelled_polygon_2d(out, make_default_profile_2d(), 0, 0, 0.05);
            return true;
        case 41:
            make_rounded_polygon_2d(out, make_default_profile_2d(), 8, 0, 0, 0.05);
            return true;
        case 42:
            make_curve_2d(out, make_default_profile_2d(), 32, 0, 0);
            return true;
        case 43:
            make_bezier_2d(out, make_default_profile_2d(), 32, 0, 0);
            return true;
        case 44:
            make_open_rail_2d(out, default_polygon(), 2, {0, 1, 2, 3, 4}, -0.025, 0.025);
            return true;
        case 45: {  // O-B-RAIL-2D
            SHP bevelled;
            make_bevelled_polygon_2d(bevelled, default_polygon(), 0, 0, 0.05);
            make_open_rail_from_shape_2d(out, bevelled, -0.025, 0.025);
            return true;
        }
        case 46: {  // O-R-RAIL-2D
            SHP rounded;
            make_rounded_polygon_2d(rounded, default_polygon(), 4, 0, 0, 0.05);
            make_open_rail_from_shape_2d(out, rounded, -0.025, 0.025);
            return true;
        }
        default:
            break;
    }
    const std::int32_t sides = regular_sides(id);
    if (sides == 0) return false;
    make_regular_polygon_2d(out, sides, 0.5);
    return true;
}

bool build_sweep(KeywordId id, MSH& out) {
    if (id >= 145 && id <= 148) {  // EXTRSUION-XYZ, EXTRUSION-X, -Y, -Z: the default polygon
        SHP profile;
        make_polygon_2d(profile, default_polygon(), 1);
        if (id == 145) GC::ExtrusionXYZ(out, profile, -0.5, -0.5, 0, 0.5, 0.5, 0, 0, 0, 1, 0, 1, 0);
        if (id == 146) GC::ExtrusionX(out, profile, -0.5, 0.5);
        if (id == 147) GC::ExtrusionY(out, profile, -0.5, 0.5);
        if (id == 148) GC::ExtrusionZ(out, profile, -0.5, 0.5);
        return true;
    }
    if (id == 149) {  // TOROID
        SHP profile;
        make_bevelled_box_2d(profile, -0.5, -0.25, 0.25, 0.5, 0.05);
        GC::Toroid(out, profile, 32);
        return true;
    }
    if (id == 150 || id == 151) {  // REVOLUTION, P-REVOLUTION
        SHP profile;
        make_path_2d(profile, make_default_profile_2d());
        if (id == 150)
            GC::Revolution(out, profile, 32);
        else
            GC::PolarRevolution(out, profile, 32);
        return true;
    }
    if (id < 152 || id > 157) return false;
    // RAIL-XY/XZ/YZ and O-RAIL-XY/XZ/YZ: section Q along an arch.
    SHP section;
    make_bevelled_box_2d(section, -0.125, -0.125, 0.25, 0.25, 0.025);
    SHP rail;
    make_arch_2d(rail, 32, id <= 154, 0.375, -0.5, 0.5);
    using Sweep = MSH& (*)(MSH&, const SHP&, const SHP&);
    constexpr Sweep sweeps[] = {GC::RailXY, GC::RailXZ, GC::RailYZ, GC::OpenRailXY, GC::OpenRailXZ, GC::OpenRailYZ};
    sweeps[id - 152](out, section, rail);
    return true;
}

}  // namespace

void build_shape_default(KeywordId id, MSH& mesh, SHP& shape) {
    SHP outline;
    if (build_outline(id, outline)) {
        SHP::assign(shape, outline);
        return;
    }
    MSH swept;
    if (build_sweep(id, swept)) MSH::assign(mesh, swept);
}

}  // namespace PRIM
