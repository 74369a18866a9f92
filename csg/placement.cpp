#include "csg/placement.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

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
namespace {

// The tolerance factor per unit of magnitude.
constexpr double magnitude_factor = 0.005;

// Placed operations running (ScaledTolerances alive, less those set aside by
// OutsidePlacedOperations).
int placed_operations = 0;

}  // namespace

double scaled_tolerance_factor(const PlacementShift& shift) {
    return std::max(tolerance_scale, shift.magnitude * magnitude_factor);
}

ScaledTolerances::ScaledTolerances(const PlacementShift& shift) : saved(tolerance_scale) {
    tolerance_scale = scaled_tolerance_factor(shift);
    ++placed_operations;
}

ScaledTolerances::~ScaledTolerances() {
    tolerance_scale = saved;
    --placed_operations;
}

OutsidePlacedOperations::OutsidePlacedOperations() : saved(placed_operations) { placed_operations = 0; }

OutsidePlacedOperations::~OutsidePlacedOperations() { placed_operations = saved; }

namespace {

bool feeding_next_step = false;

}  // namespace

FeedsNextStep::FeedsNextStep(bool feeds) : saved(feeding_next_step) { feeding_next_step = feeds; }

FeedsNextStep::~FeedsNextStep() { feeding_next_step = saved; }

bool result_feeds_next_step() { return feeding_next_step; }

namespace {

// Significant bits of its fractional part below which a coordinate tells
// nothing of its rounding: whole numbers plus short binary fractions (1,
// 0.375, 1000000.4375) are exact at every magnitude.
constexpr int informative_bits = 24;

// The rounding a coordinate carries: a double computed at a magnitude M and
// moved back keeps the spacing of doubles at M, so its lowest set bit is no
// finer than M's unit in the last place. The binary exponent p of the
// magnitudes [2^p, 2^(p+1)) whose unit in the last place is the coordinate's
// lowest set bit; nothing for a coordinate that tells nothing (zero,
// subnormal, not finite, or a whole number plus a short binary fraction).
std::optional<int> rounding_exponent(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0 || biased == 0x7ff) return std::nullopt;
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int zeros = std::countr_zero(significand);
    const int lowest = biased - 1075 + zeros;  // exponent of the lowest set bit
    // The fractional part shares the lowest set bit and is exact.
    const double fraction = x - std::trunc(x);
    if (fraction == 0.0) return std::nullopt;
    if (std::ilogb(fraction) - lowest + 1 < informative_bits) return std::nullopt;
    return lowest + 52;
}

}  // namespace

double carried_magnitude(const MSH& mesh, double floor) {
    if (mesh.D != 3 || !(floor > 0) || !std::isfinite(floor)) return 0.0;
    // A coordinate carries the rounding of a magnitude of at least `floor`
    // where p + 1 >= log2(floor).
    const int first = static_cast<int>(std::ceil(std::log2(floor))) - 1;
    std::int64_t informative = 0;
    std::vector<std::pair<double, int>> carrying;
    const std::size_t values = mesh.V.size() / 3 * 3;
    for (std::size_t k = 0; k < values; ++k) {
        const std::optional<int> p = rounding_exponent(mesh.V[k]);
        if (!p) continue;
        ++informative;
        if (*p >= first) carrying.emplace_back(mesh.V[k], *p);
    }
    // Each carrying value counts once: a model repeats its values (rings of
    // a turned solid, mirrored corners), and a value that ends in zero bits
    // by chance must not count many times.
    std::sort(carrying.begin(), carrying.end());
    carrying.erase(std::unique(carrying.begin(), carrying.end()), carrying.end());
    const auto count = static_cast<std::int64_t>(carrying.size());
    // Enough values to rule out chance (one value in a thousand ends in ten
    // zero bits): eight at least and one for every 128 coordinates, so that
    // a boolean's result, most of whose corners along its seams are computed
    // afresh, still shows the rounding of the rest.
    if (count < min_carrying_values || 128 * count < informative) return 0.0;
    // Their finest rounding, but for the eighth that is finest by chance.
    const auto eighth = carrying.begin() + static_cast<std::ptrdiff_t>((carrying.size() - 1) / 8);
    std::nth_element(carrying.begin(), eighth, carrying.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return std::ldexp(1.0, eighth->second + 1);
}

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
    // Coordinates that carry the rounding of a magnitude far above where
    // they lie (a model placed far away and moved back) count as lying at
    // that magnitude: the tolerances must cover the rounding in their corners
    // as they did where the model was. Inside a placed operation (on
    // coordinates it may have moved near the origin) the outer factor
    // already covers it: read there, the rounding of where the coordinates
    // lay would count as carried from afar.
    if (placed_operations == 0) {
        const double floor = carried_floor_factor * std::max(1.0, shift.magnitude);
        for (const MSH* mesh : meshes) {
            const double carried = mesh != nullptr ? carried_magnitude(*mesh, floor) : 0.0;
            if (carried > shift.magnitude) {
                shift.magnitude = carried;
                shift.carried = true;
            }
        }
    }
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

bool near_form(const MSH& mesh, const std::array<double, 3>& offset, MSH& near) {
    if (mesh.D != 3 || mesh.V.empty() || mesh.near_V.size() != mesh.V.size() || mesh.V.size() % 3 != 0) return false;
    const double unit = std::numeric_limits<double>::epsilon();
    for (std::size_t k = 0; k < mesh.V.size(); ++k) {
        const double at = mesh.V[k];
        const double before = mesh.near_V[k];
        const double moved = mesh.near_offset[k % 3];
        if (!std::isfinite(at) || !std::isfinite(before) || !std::isfinite(moved)) return false;
        // Near the offset the difference is exact; elsewhere within the allowance.
        const double residual = (moved - at) + before;
        if (!(std::fabs(residual) <= 4.0 * unit * std::max({std::fabs(at), std::fabs(moved), std::fabs(before)})))
            return false;
    }
    near = mesh;
    near.near_V = std::vector<double>();
    for (std::size_t k = 0; k < mesh.V.size(); ++k) {
        const std::size_t j = k % 3;
        near.V[k] = mesh.near_V[k] + (mesh.near_offset[j] - offset[j]);
    }
    return true;
}

bool near_frame(const std::vector<const MSH*>& meshes, std::vector<MSH>& near, PlacementShift& frame,
                PlacementShift& magnitude) {
    // The engine's plane tolerance at the factor 1.
    constexpr double plane_tolerance = 1e-11;
    if (meshes.empty()) return false;
    const std::array<double, 3> offset = meshes.front()->near_offset;
    std::vector<MSH> found(meshes.size());
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        if (!near_form(*meshes[m], offset, found[m])) return false;
    }
    double largest = 1.0;
    std::array<double, 3> low{found.front().V[0], found.front().V[1], found.front().V[2]};
    std::array<double, 3> high = low;
    for (const MSH& m : found) {
        for (std::size_t k = 0; k < m.V.size(); ++k) {
            largest = std::max(largest, std::fabs(m.V[k]));
            low[k % 3] = std::min(low[k % 3], m.V[k]);
            high[k % 3] = std::max(high[k % 3], m.V[k]);
        }
    }
    double half_extent = 1.0;
    for (std::size_t j = 0; j < 3; ++j) half_extent = std::max(half_extent, 0.5 * (high[j] - low[j]));
    if (largest > 64.0 * half_extent) return false;
    // Written where they lie, the results are rounded to the spacing of
    // doubles there: the tolerances stay at least four units in the last
    // place of that magnitude (the factor 1 up to 2^14), so that no detail is
    // made finer than the file keeps and no corners it keeps apart fall
    // together when moved there.
    const double spacing = std::nextafter(frame.magnitude, std::numeric_limits<double>::infinity()) - frame.magnitude;
    // Where that spacing is coarse against the meshes' size (four units in
    // the last place above a millionth of their half extent), a result
    // computed as at the origin would fall together where it is written:
    // such meshes are computed where they lie, as any others.
    if (!(4.0 * spacing <= 1e-6 * half_extent)) return false;
    near = std::move(found);
    magnitude = PlacementShift{};
    magnitude.magnitude = std::max(largest, 4.0 * spacing / plane_tolerance / magnitude_factor);
    frame.offset = offset;
    frame.active = true;
    frame.near = true;
    return true;
}

void apply_shift(MSH& mesh, const PlacementShift& shift, double sign) {
    if (!shift.active || mesh.D != 3) return;
    const std::size_t values = mesh.V.size() / 3 * 3;
    for (std::size_t k = 0; k < values; k += 3) {
        for (std::size_t j = 0; j < 3; ++j) mesh.V[k + j] += sign * shift.offset[j];
    }
}

}  // namespace CSG
