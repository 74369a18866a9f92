#include "csg/operand_snap.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "csg/closed_surface.h"
#include "csg/ibsp.h"
#include "csg/placement.h"

namespace {

// Hash of a cell of integer coordinates.
std::uint64_t cell_key(std::int64_t ix, std::int64_t iy, std::int64_t iz) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::int64_t i : {ix, iy, iz}) h = (h ^ static_cast<std::uint64_t>(i)) * 0x100000001B3ull;
    return h;
}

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

    static std::uint64_t key(std::int64_t ix, std::int64_t iy, std::int64_t iz) { return cell_key(ix, iy, iz); }

    const MSH& mesh_;
    double inverse_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
};

// Closure and signed volume (positive for an outward-facing surface) of the
// polygons of a mesh as the engine reads them.
struct SnapMeasure {
    bool closed = false;
    double volume = 0;
    double area = 0;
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
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double wx = c[0] - a[0], wy = c[1] - a[1], wz = c[2] - a[2];
            const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
            m.area += 0.5 * std::sqrt((nx * nx + ny * ny) + nz * nz);
        }
    }
    IBSP::destroy(store);
    return m;
}

// The mean over a triangle of the magnitude of a function linear over it
// with the corner values a, b and c. Where one corner's value has the sign
// the other two lack, the part of the triangle on its side is the corner's
// triangle cut off where the function is zero on its two sides.
double mean_magnitude(double a, double b, double c) {
    const double mean = ((a + b) + c) / 3.0;
    for (const double sign : {1.0, -1.0}) {
        const std::array<double, 3> v = {sign * a, sign * b, sign * c};
        for (std::size_t k = 0; k < 3; ++k) {
            const double lone = v[k], p = v[(k + 1) % 3], q = v[(k + 2) % 3];
            if (!(lone > 0 && p <= 0 && q <= 0)) continue;
            // Mean of the positive part: lone^3 / (3 (lone - p) (lone - q)).
            const double positive = lone * (lone / (lone - p)) * (lone / (lone - q)) / 3.0;
            return 2.0 * positive - sign * mean;
        }
    }
    return std::fabs(mean);
}

// Bit pattern of a position, for finding a vertex's move by its position.
struct PositionKey {
    std::uint64_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& k) const {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (const std::uint64_t v : {k.x, k.y, k.z}) h = (h ^ v) * 0x100000001B3ull;
        return static_cast<std::size_t>(h);
    }
};

PositionKey position_key(const double* p) {
    PositionKey k{};
    std::memcpy(&k.x, p, sizeof(double));
    std::memcpy(&k.y, p + 1, sizeof(double));
    std::memcpy(&k.z, p + 2, sizeof(double));
    return k;
}

// A bound of the volume between an operand and its snapped copy: over the
// operand's polygons as the engine reads them, each fan triangle's area times
// the mean move of its corners along its normal. A result on the snapped copy
// differs from the result on the operand by at most about this much, so it
// is what decides whether the snap changes a result by more than a rounding.
// A corner whose move is not known counts as moved by `radius` along the
// normal, in the direction that makes the bound larger. With `magnitudes`,
// the mean over the triangle of the magnitude of its move is taken instead
// (to first order, the volume between the triangle and its moved copy),
// which also counts a triangle tilting about a line through it.
double swept_volume_bound(const MSH& operand, const MSH& snapped, double radius, bool magnitudes = false) {
    const auto stride = static_cast<std::size_t>(operand.D);
    const std::size_t count = std::min(operand.V.size(), snapped.V.size()) / stride;
    std::unordered_map<PositionKey, std::array<double, 3>, PositionKeyHash> moves;
    for (std::size_t v = 0; v < count; ++v) {
        const double* p = operand.V.data() + stride * v;
        const double* q = snapped.V.data() + stride * v;
        moves[position_key(p)] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    }
    IBSP store;
    IBSP::build_from_mesh(store, operand);
    double bound = 0;
    for (std::size_t r = 0; r < store.index_arrays.size(); ++r) {
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        if (n < 3) continue;
        const auto corner = [&](std::int32_t i) {
            return store.positions.data() + 3 * static_cast<std::size_t>(idx[i]);
        };
        // The move of a corner along the unit normal u; a corner whose move
        // is not known adds `radius` to `unknown` instead.
        const auto along = [&](const double* p, const double* u, double& unknown) {
            const auto found = moves.find(position_key(p));
            if (found == moves.end()) {
                unknown += radius;
                return 0.0;
            }
            const std::array<double, 3>& e = found->second;
            return (e[0] * u[0] + e[1] * u[1]) + e[2] * u[2];
        };
        const double* a = corner(0);
        for (std::int32_t i = 1; i + 1 < n; ++i) {
            const double* b = corner(i);
            const double* c = corner(i + 1);
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double wx = c[0] - a[0], wy = c[1] - a[1], wz = c[2] - a[2];
            const double nv[3] = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
            const double twice_area = std::sqrt((nv[0] * nv[0] + nv[1] * nv[1]) + nv[2] * nv[2]);
            if (!(twice_area > 0)) continue;
            const double unit[3] = {nv[0] / twice_area, nv[1] / twice_area, nv[2] / twice_area};
            double unknown = 0;
            const double ma = along(a, unit, unknown), mb = along(b, unit, unknown), mc = along(c, unit, unknown);
            const double known = magnitudes ? 3.0 * mean_magnitude(ma, mb, mc) : std::fabs(ma + mb + mc);
            bound += 0.5 * twice_area * (known + unknown) / 3.0;
        }
    }
    IBSP::destroy(store);
    return bound;
}

// The rows of a store as the engine reads a mesh: each row's plane (unit
// normal and offset) and the box of its corners.
struct PlanedRow {
    std::array<double, 4> plane;
    std::array<double, 6> box;  // lowest x, y, z, then highest
};

std::vector<PlanedRow> planed_rows(const IBSP& store) {
    std::vector<PlanedRow> rows;
    rows.reserve(store.index_arrays.size());
    for (std::size_t r = 0; r < store.index_arrays.size(); ++r) {
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        PlanedRow row{};
        const double* pl = store.planes.data() + 5 * r;
        row.plane = {pl[0], pl[1], pl[2], pl[3]};
        for (std::int32_t i = 0; i < n; ++i) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[i]);
            for (std::size_t k = 0; k < 3; ++k) {
                row.box[k] = i == 0 ? p[k] : std::min(row.box[k], p[k]);
                row.box[k + 3] = i == 0 ? p[k] : std::max(row.box[k + 3], p[k]);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Normals within a thousandth of each other fall into one cell of this width
// or a neighbouring one.
constexpr double normal_cell = 1e-3;

std::array<std::int64_t, 3> normal_cell_of(const double* n) {
    std::array<std::int64_t, 3> c{};
    for (std::size_t k = 0; k < 3; ++k) c[k] = static_cast<std::int64_t>(std::floor(n[k] / normal_cell));
    return c;
}

// Lays every face of `moved` (as the engine reads it) that lies wholly
// within `radius` of the plane of a face of `onto`, nearly parallel to it
// and overlapping it, into that plane (see snap_operand): its corners that
// are not `fixed` are projected onto the plane and become fixed. Whether a
// corner moved.
bool lay_faces_into_planes(MSH& moved, const MSH& onto, double radius, std::vector<char>& fixed) {
    IBSP onto_store;
    IBSP::build_from_mesh(onto_store, onto);
    const std::vector<PlanedRow> targets = planed_rows(onto_store);
    IBSP::destroy(onto_store);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> by_normal;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const std::array<double, 4>& pl = targets[t].plane;
        if (!std::isfinite(pl[0]) || !std::isfinite(pl[1]) || !std::isfinite(pl[2]) || !std::isfinite(pl[3])) continue;
        const auto c = normal_cell_of(pl.data());
        by_normal[cell_key(c[0], c[1], c[2])].push_back(t);
    }
    // The mesh's vertices by position: a corner of a row moves every vertex at its position.
    const auto stride = static_cast<std::size_t>(moved.D);
    std::unordered_map<PositionKey, std::vector<std::size_t>, PositionKeyHash> at_position;
    for (std::size_t v = 0; v + 3 <= moved.V.size() && v / stride < fixed.size(); v += stride)
        at_position[position_key(&moved.V[v])].push_back(v / stride);
    IBSP store;
    IBSP::build_from_mesh(store, moved);
    const std::vector<PlanedRow> rows = planed_rows(store);
    bool any = false;
    std::vector<std::array<double, 3>> corners;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        if (n < 3) continue;
        corners.clear();
        for (std::int32_t i = 0; i < n; ++i) {
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(idx[i]);
            corners.push_back({p[0], p[1], p[2]});
        }
        const PlanedRow& row = rows[r];
        const std::array<double, 4>* into = nullptr;
        for (const double sign : {1.0, -1.0}) {
            const double n_signed[3] = {sign * row.plane[0], sign * row.plane[1], sign * row.plane[2]};
            if (!std::isfinite(n_signed[0]) || !std::isfinite(n_signed[1]) || !std::isfinite(n_signed[2])) break;
            const auto c = normal_cell_of(n_signed);
            for (std::int64_t dx = -1; dx <= 1 && into == nullptr; ++dx) {
                for (std::int64_t dy = -1; dy <= 1 && into == nullptr; ++dy) {
                    for (std::int64_t dz = -1; dz <= 1 && into == nullptr; ++dz) {
                        const auto found = by_normal.find(cell_key(c[0] + dx, c[1] + dy, c[2] + dz));
                        if (found == by_normal.end()) continue;
                        for (const std::size_t t : found->second) {
                            const PlanedRow& target = targets[t];
                            bool overlaps = true;
                            for (std::size_t k = 0; k < 3 && overlaps; ++k)
                                overlaps = row.box[k] <= target.box[k + 3] + radius &&
                                           target.box[k] <= row.box[k + 3] + radius;
                            if (!overlaps) continue;
                            const std::array<double, 4>& pl = target.plane;
                            const bool within = std::all_of(corners.begin(), corners.end(), [&](const auto& p) {
                                return std::fabs(((p[0] * pl[0] + p[1] * pl[1]) + p[2] * pl[2]) - pl[3]) <= radius;
                            });
                            if (!within) continue;
                            into = &pl;
                            break;
                        }
                    }
                }
            }
            if (into != nullptr) break;
        }
        if (into == nullptr) continue;
        const std::array<double, 4>& pl = *into;
        for (const auto& p : corners) {
            const double f = ((p[0] * pl[0] + p[1] * pl[1]) + p[2] * pl[2]) - pl[3];
            if (f == 0) continue;
            const auto found = at_position.find(position_key(p.data()));
            if (found == at_position.end()) continue;
            for (const std::size_t v : found->second) {
                if (fixed[v] != 0) continue;
                fixed[v] = 1;
                double* q = moved.V.data() + stride * v;
                q[0] = p[0] - f * pl[0];
                q[1] = p[1] - f * pl[1];
                q[2] = p[2] - f * pl[2];
                any = true;
            }
        }
    }
    IBSP::destroy(store);
    return any;
}

}  // namespace

namespace CSG {

double operand_volume(const MSH& mesh) { return measure_snap_mesh(mesh, 0.0).volume; }

bool snap_operand(MSH& snapped, const MSH& operand, const MSH& onto, double radius, bool onto_planes, bool* laid) {
    if (operand.D < 3 || onto.D < 3 || !(radius > 0) || !std::isfinite(radius)) return false;
    const SnapGrid grid(onto, radius);
    const auto stride = static_cast<std::size_t>(operand.D);
    const auto onto_stride = static_cast<std::size_t>(onto.D);
    const std::size_t count = operand.V.size() / stride;
    MSH moved = MSH::copy(operand);
    bool any = false;
    std::vector<char> fixed(count, 0);
    for (std::size_t v = 0; v < count; ++v) {
        double* p = moved.V.data() + stride * v;
        const std::int64_t target = grid.nearest(p, radius);
        if (target < 0) continue;
        fixed[v] = 1;
        const double* q = onto.V.data() + onto_stride * static_cast<std::size_t>(target);
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
        any = true;
    }
    const bool into_planes = onto_planes && lay_faces_into_planes(moved, onto, radius, fixed);
    if (laid != nullptr) *laid = into_planes;
    if (into_planes) any = true;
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

}  // namespace CSG

namespace {

// Whether a result of volume v of `op` on operands of volumes va and vb is of
// no negative volume, a union at least as large as either operand, an
// intersection at most as large and a difference at most as large as the
// first, within `slack`.
bool within_operand_bounds(CSG::SnapOperation op, double va, double vb, double v, double slack) {
    bool sound = v >= -slack;
    switch (op) {
        case CSG::SnapOperation::Union:
            sound = sound && v >= std::max(va, vb) - slack;
            break;
        case CSG::SnapOperation::Difference:
            sound = sound && v <= va + slack;
            break;
        case CSG::SnapOperation::Intersect:
            sound = sound && v <= std::min(va, vb) + slack;
            break;
    }
    return sound;
}

// The loop shared by the snap and the pairing retries: each radius in turn,
// a snapped operand that is closed, keeps the operand's volume and passes
// `admissible`, and the first result of `attempt` on it that is sound.
bool retry_with(MSH& result, CSG::SnapOperation op, const MSH& first, const MSH& second, double scale,
                const std::function<bool(const MSH& snapped, double radius, double volume, bool laid)>& admissible,
                const std::function<CSG::SnapAttempt(const MSH& snapped, MSH& result)>& attempt,
                std::span<const double> radii = CSG::operand_snap_radii, bool onto_planes = false) {
    const double tolerance = 1e-11 * scale;
    const double va = measure_snap_mesh(first, tolerance).volume;
    const double vb = measure_snap_mesh(second, tolerance).volume;
    // Rounding of the volumes compared.
    const double slack = 1e-12 * (std::fabs(va) + std::fabs(vb));
    MSH previous;
    for (const double radius : radii) {
        MSH snapped;
        bool laid = false;
        if (!CSG::snap_operand(snapped, second, first, radius * scale, onto_planes, &laid)) continue;
        // A larger radius that moves no further vertex gives the same result.
        if (!previous.V.empty() && snapped.V == previous.V) continue;
        const SnapMeasure b = measure_snap_mesh(snapped, tolerance);
        // Far from the origin the corners of both operands were rounded
        // where they lie, which moves each surface by up to a unit in the
        // last place there: copies that snap whole differ in volume by that
        // over their area, whatever the snap.
        const double placement_rounding = 2.0 * b.area * CSG::running_shift().magnitude * DBL_EPSILON;
        if (!b.closed ||
            !(std::fabs(b.volume - vb) <= CSG::operand_snap_volume_change * std::fabs(vb) + placement_rounding) ||
            !admissible(snapped, radius * scale, vb, laid)) {
            previous = std::move(snapped);
            continue;
        }
        MSH candidate;
        const CSG::SnapAttempt outcome = attempt(snapped, candidate);
        if (outcome == CSG::SnapAttempt::Abandoned) return false;
        previous = std::move(snapped);
        if (outcome != CSG::SnapAttempt::Kept) continue;
        if (!within_operand_bounds(op, va, b.volume, measure_snap_mesh(candidate, tolerance).volume, slack)) continue;
        result = std::move(candidate);
        return true;
    }
    return false;
}

// The polygons of a mesh as the engine reads them, each as the sorted bit
// patterns of its corners' positions.
std::vector<std::vector<PositionKey>> polygon_corner_sets(const MSH& mesh) {
    IBSP store;
    IBSP::build_from_mesh(store, mesh);
    std::vector<std::vector<PositionKey>> sets;
    sets.reserve(store.index_arrays.size());
    for (std::size_t r = 0; r < store.index_arrays.size(); ++r) {
        const std::int32_t* idx = store.index_arrays[r];
        const std::int32_t n = idx != nullptr ? store.vertex_counts[r] : 0;
        std::vector<PositionKey> corners;
        corners.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (std::int32_t i = 0; i < n; ++i)
            corners.push_back(position_key(store.positions.data() + 3 * static_cast<std::size_t>(idx[i])));
        std::sort(corners.begin(), corners.end(), [](const PositionKey& p, const PositionKey& q) {
            return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
        });
        sets.push_back(std::move(corners));
    }
    IBSP::destroy(store);
    return sets;
}

struct CornerSetHash {
    std::size_t operator()(const std::vector<PositionKey>& corners) const {
        std::size_t h = 0x9E3779B97F4A7C15ull;
        for (const PositionKey& k : corners) h = (h ^ PositionKeyHash{}(k)) * 0x100000001B3ull;
        return h;
    }
};

}  // namespace

bool CSG::faces_pair_up(const MSH& snapped, const MSH& operand, const MSH& onto) {
    if (snapped.D < 3 || operand.D < 3) return false;
    std::unordered_set<PositionKey, PositionKeyHash> original;
    const auto stride = static_cast<std::size_t>(operand.D);
    for (std::size_t v = 0; v + stride <= operand.V.size(); v += stride) original.insert(position_key(&operand.V[v]));
    std::unordered_map<std::vector<PositionKey>, std::int64_t, CornerSetHash> faces_of_onto;
    for (std::vector<PositionKey>& corners : polygon_corner_sets(onto)) ++faces_of_onto[std::move(corners)];
    bool any = false;
    for (const std::vector<PositionKey>& corners : polygon_corner_sets(snapped)) {
        const bool moved =
            std::any_of(corners.begin(), corners.end(), [&](const PositionKey& k) { return original.count(k) == 0; });
        if (!moved) continue;
        const auto found = faces_of_onto.find(corners);
        if (found == faces_of_onto.end() || found->second <= 0) return false;
        --found->second;
        any = true;
    }
    return any;
}

double CSG::moved_volume_bound(const MSH& operand, const MSH& snapped, double radius) {
    return swept_volume_bound(operand, snapped, radius, true);
}

bool CSG::retry_with_snapped_operand(MSH& result, SnapOperation op, const MSH& first, const MSH& second, double scale,
                                     const std::function<SnapAttempt(const MSH& snapped, MSH& result)>& attempt) {
    // Faces laid into the planes of the first operand's faces move by the
    // hair that tilts or moves them off those planes: by as much as the
    // pairing of a copy may move it.
    const auto rounding = [&](const MSH& snapped, double radius, double volume, bool laid) {
        const double change = laid ? operand_pair_volume_change : operand_snap_volume_change;
        return swept_volume_bound(second, snapped, radius) <= change * std::fabs(volume);
    };
    return retry_with(result, op, first, second, scale, rounding, attempt, CSG::operand_snap_radii, true);
}

bool CSG::retry_with_paired_operand(MSH& result, SnapOperation op, const MSH& first, const MSH& second, double scale,
                                    const std::function<SnapAttempt(const MSH& snapped, MSH& result)>& attempt,
                                    double volume_change, std::span<const double> radii) {
    const double budget = volume_change * std::min(std::fabs(operand_volume(first)), std::fabs(operand_volume(second)));
    const auto paired = [&](const MSH& snapped, double radius, double /*volume*/, bool /*laid*/) {
        return moved_volume_bound(second, snapped, radius) <= budget && faces_pair_up(snapped, second, first);
    };
    return retry_with(result, op, first, second, scale, paired, attempt, radii);
}

bool CSG::retry_as_given(MSH& result, SnapOperation op, const MSH& first, const MSH& second, double scale,
                         const std::function<SnapAttempt(MSH& result)>& attempt) {
    const double tolerance = 1e-11 * scale;
    const double va = measure_snap_mesh(first, tolerance).volume;
    const double vb = measure_snap_mesh(second, tolerance).volume;
    MSH candidate;
    if (attempt(candidate) != SnapAttempt::Kept) return false;
    const double slack = 1e-12 * (std::fabs(va) + std::fabs(vb));
    if (!within_operand_bounds(op, va, vb, measure_snap_mesh(candidate, tolerance).volume, slack)) return false;
    result = std::move(candidate);
    return true;
}
