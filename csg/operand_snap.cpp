#include "csg/operand_snap.h"

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "csg/closed_surface.h"
#include "csg/ibsp.h"

namespace {

// Vertices of a mesh hashed by the cube of side `cell` holding them, so that
// the vertices within one cell side of a point lie in the 27 cubes around it.
class SnapGrid {
public:
    SnapGrid(const MSH& mesh, double cell) : mesh_(mesh), inverse_(1.0 / cell) {
        const auto stride = static_cast<std::size_t>(mesh.D);
        const std::size_t count = mesh.V.size() / stride;
        for (std::size_t v = 0; v < count; ++v) {
            const double* p = mesh.V.data() + stride * v;
            cells_[key(slot(p[0]), slot(p[1]), slot(p[2]))].push_back(v);
        }
    }

    // The row of the nearest vertex within `radius` of p (the lowest row among
    // equally near ones), or -1.
    std::int64_t nearest(const double* p, double radius) const {
        const auto stride = static_cast<std::size_t>(mesh_.D);
        const std::int64_t ix = slot(p[0]), iy = slot(p[1]), iz = slot(p[2]);
        const double limit = radius * radius;
        std::int64_t best = -1;
        double best_squared = 0;
        for (std::int64_t ax = ix - 1; ax <= ix + 1; ++ax) {
            for (std::int64_t ay = iy - 1; ay <= iy + 1; ++ay) {
                for (std::int64_t az = iz - 1; az <= iz + 1; ++az) {
                    const auto found = cells_.find(key(ax, ay, az));
                    if (found == cells_.end()) continue;
                    for (const std::size_t u : found->second) {
                        const double* q = mesh_.V.data() + stride * u;
                        const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
                        const double d2 = (dx * dx + dy * dy) + dz * dz;
                        if (!(d2 <= limit)) continue;
                        const auto row = static_cast<std::int64_t>(u);
                        if (best < 0 || d2 < best_squared || (d2 == best_squared && row < best)) {
                            best = row;
                            best_squared = d2;
                        }
                    }
                }
            }
        }
        return best;
    }

private:
    // Cell numbers are clamped far inside the 64-bit range: cells that share
    // a clamped number only bring extra candidates.
    std::int64_t slot(double value) const {
        constexpr double limit = 1e18;
        const double c = std::floor(value * inverse_);
        if (!(c > -limit)) return static_cast<std::int64_t>(-limit);
        if (!(c < limit)) return static_cast<std::int64_t>(limit);
        return static_cast<std::int64_t>(c);
    }

    static std::uint64_t key(std::int64_t ix, std::int64_t iy, std::int64_t iz) {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (const std::int64_t i : {ix, iy, iz}) h = (h ^ static_cast<std::uint64_t>(i)) * 0x100000001B3ull;
        return h;
    }

    const MSH& mesh_;
    double inverse_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
};

// Closure and signed volume (positive for an outward-facing surface) of the
// polygons of a mesh as the engine reads them.
struct SnapMeasure {
    bool closed = false;
    double volume = 0;
};

SnapMeasure measure_snap_mesh(const MSH& mesh, double tolerance) {
    IBSP store;
    IBSP::build_from_mesh(store, mesh);
    SnapMeasure m;
    m.closed = CSG::closed_surface(store, tolerance);
    for (std::size_t r = 0; r < store.index_arrays.size(); ++r) {
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        const double sign = store.planes[5 * r + 4] > 0 ? 1.0 : -1.0;
        if (n < 3) continue;
        const double* a = store.positions.data() + 3 * static_cast<std::size_t>(idx[0]);
        for (std::int32_t i = 1; i + 1 < n; ++i) {
            const double* b = store.positions.data() + 3 * static_cast<std::size_t>(idx[i]);
            const double* c = store.positions.data() + 3 * static_cast<std::size_t>(idx[i + 1]);
            const double cx = b[1] * c[2] - b[2] * c[1], cy = b[2] * c[0] - b[0] * c[2], cz = b[0] * c[1] - b[1] * c[0];
            m.volume += sign * ((a[0] * cx + a[1] * cy) + a[2] * cz) / 6.0;
        }
    }
    IBSP::destroy(store);
    return m;
}

}  // namespace

namespace CSG {

bool snap_operand(MSH& snapped, const MSH& operand, const MSH& onto, double radius) {
    if (operand.D < 3 || onto.D < 3 || !(radius > 0) || !std::isfinite(radius)) return false;
    const SnapGrid grid(onto, radius);
    const auto stride = static_cast<std::size_t>(operand.D);
    const auto onto_stride = static_cast<std::size_t>(onto.D);
    const std::size_t count = operand.V.size() / stride;
    MSH moved = MSH::copy(operand);
    bool any = false;
    for (std::size_t v = 0; v < count; ++v) {
        double* p = moved.V.data() + stride * v;
        const std::int64_t target = grid.nearest(p, radius);
        if (target < 0) continue;
        const double* q = onto.V.data() + onto_stride * static_cast<std::size_t>(target);
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
        any = true;
    }
    if (!any) return false;
    // Normals per vertex stay (the corners move by less than the radius);
    // anything else held in N (planes per face) no longer fits the corners.
    if (moved.N.size() != moved.V.size()) moved.N.clear();
    if (!moved.bounds.empty()) OBJ::compute_bounds(moved.V, moved.D, moved);
    moved.triangles.clear();
    moved.triangle_faces.clear();
    snapped = std::move(moved);
    return true;
}

bool retry_with_snapped_operand(MSH& result, SnapOperation op, const MSH& first, const MSH& second, double scale,
                                const std::function<SnapAttempt(const MSH& snapped, MSH& result)>& attempt) {
    const double tolerance = 1e-11 * scale;
    const double va = measure_snap_mesh(first, tolerance).volume;
    const double vb = measure_snap_mesh(second, tolerance).volume;
    // Rounding of the volumes compared.
    const double slack = 1e-12 * (std::fabs(va) + std::fabs(vb));
    MSH previous;
    for (const double radius : operand_snap_radii) {
        MSH snapped;
        if (!snap_operand(snapped, second, first, radius * scale)) continue;
        // A larger radius that moves no further vertex gives the same result.
        if (!previous.V.empty() && snapped.V == previous.V) continue;
        const SnapMeasure b = measure_snap_mesh(snapped, tolerance);
        if (!b.closed || !(std::fabs(b.volume - vb) <= operand_snap_volume_change * std::fabs(vb))) {
            previous = std::move(snapped);
            continue;
        }
        MSH candidate;
        const SnapAttempt outcome = attempt(snapped, candidate);
        if (outcome == SnapAttempt::Abandoned) return false;
        previous = std::move(snapped);
        if (outcome != SnapAttempt::Kept) continue;
        const double v = measure_snap_mesh(candidate, tolerance).volume;
        bool sound = v >= -slack;
        switch (op) {
            case SnapOperation::Union:
                sound = sound && v >= std::max(va, b.volume) - slack;
                break;
            case SnapOperation::Difference:
                sound = sound && v <= va + slack;
                break;
            case SnapOperation::Intersect:
                sound = sound && v <= std::min(va, b.volume) + slack;
                break;
        }
        if (!sound) continue;
        result = std::move(candidate);
        return true;
    }
    return false;
}

}  // namespace CSG
