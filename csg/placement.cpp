#include "csg/placement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/msh.h"

namespace CSG {

double tolerance_scale = 1.0;

// A two-hundredth of the magnitude: the tolerances then stay some four
// hundred units in the last place of the coordinates, enough for the rounding
// that placing a model far away leaves in its corners (a corner within a unit
// in the last place of where it was, a flat face no longer quite flat), while
// a feature ten thousand units in the last place thin (a micrometre slab at
// 1e6) is still twenty tolerances thick where it meets shallow faces. An
// operation run inside another (on coordinates already moved near the
// origin) keeps the outer operation's factor: its coordinates carry the
// rounding of the outer magnitude.
ScaledTolerances::ScaledTolerances(const PlacementShift& shift) : saved(tolerance_scale) {
    tolerance_scale = std::max(saved, shift.magnitude * 0.005);
}

ScaledTolerances::~ScaledTolerances() { tolerance_scale = saved; }

PlacementShift placement_shift(const std::vector<const MSH*>& meshes) {
    PlacementShift shift;
    std::array<double, 3> low;
    std::array<double, 3> high;
    low.fill(std::numeric_limits<double>::infinity());
    high.fill(-std::numeric_limits<double>::infinity());
    bool any = false;
    for (const MSH* mesh : meshes) {
        if (mesh == nullptr || mesh->D != 3) continue;
        const std::size_t values = mesh->V.size() / 3 * 3;
        for (std::size_t k = 0; k < values; k += 3) {
            for (std::size_t j = 0; j < 3; ++j) {
                const double x = mesh->V[k + j];
                if (!std::isfinite(x)) {
                    PlacementShift none;
                    none.finite = false;
                    return none;
                }
                low[j] = std::min(low[j], x);
                high[j] = std::max(high[j], x);
                shift.magnitude = std::max(shift.magnitude, std::fabs(x));
            }
            any = true;
        }
    }
    if (!any) return shift;
    double half_extent = 1.0;
    for (std::size_t j = 0; j < 3; ++j) half_extent = std::max(half_extent, 0.5 * (high[j] - low[j]));
    for (std::size_t j = 0; j < 3; ++j) {
        const double centre = 0.5 * low[j] + 0.5 * high[j];
        if (std::fabs(centre) > 64.0 * half_extent) {
            shift.offset[j] = centre;
            shift.active = true;
        }
    }
    return shift;
}

namespace {

const PlacementShift no_shift{};
const PlacementShift* running = &no_shift;

}  // namespace

const PlacementShift& running_shift() { return *running; }

RunningShift::RunningShift(const PlacementShift& shift) : saved(running) { running = &shift; }

RunningShift::~RunningShift() { running = saved; }

void apply_shift(MSH& mesh, const PlacementShift& shift, double sign) {
    if (!shift.active || mesh.D != 3) return;
    const std::size_t values = mesh.V.size() / 3 * 3;
    for (std::size_t k = 0; k < values; k += 3) {
        for (std::size_t j = 0; j < 3; ++j) mesh.V[k + j] += sign * shift.offset[j];
    }
}

}  // namespace CSG
