// Cutting one polygon of a store by a plane.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "csg/cut_points.h"
#include "csg/ibsp.h"
#include "csg/placement.h"
#include "csg/shared_corners.h"
#include "csg/work_state.h"

namespace {

constexpr std::int32_t COPLANAR = 0;
constexpr std::int32_t FRONT = 1;
constexpr std::int32_t BACK = 2;
constexpr std::int32_t SPANNING = 3;

constexpr double base_plane_epsilon = 1e-11;

inline std::int32_t classify(double t) {
    // NaN compares false both ways and so counts as coplanar.
    const double plane_epsilon = base_plane_epsilon * CSG::tolerance_scale;
    return t < -plane_epsilon ? BACK : (t > plane_epsilon ? FRONT : COPLANAR);
}

inline void append(IntegerList& list, std::int32_t row) { list.items[static_cast<std::size_t>(list.count++)] = row; }

// Piece buffers reused across calls: a piece never has more than n + (number
// of crossings) <= 2n corners.
std::vector<std::int32_t> front_piece;
std::vector<std::int32_t> back_piece;

// Whether a piece is worth making. Corners that repeat the position of the
// corner before them (a cut reusing a vertex already at a corner) are dropped
// first. A piece whose corners all lie within the plane tolerance of one line
// is a needle folded onto itself (two cuts nearly at one point of an edge
// make one): it carries no surface at the engine's resolution, and as a node
// of a tree its plane would split space where no surface is, so that the
// points on one side of it were taken for outside a solid they lie in. Such
// a piece is not made.
bool worth_making(std::vector<std::int32_t>& piece, const IBSP& store, double tolerance) {
    const auto at = [&](std::int32_t v) { return store.positions.data() + 3 * static_cast<std::size_t>(v); };
    const auto same = [&](std::int32_t a, std::int32_t b) {
        const double* p = at(a);
        const double* q = at(b);
        return a == b || (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]);
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (kept > 0 && same(piece[kept - 1], piece[i])) continue;
        piece[kept++] = piece[i];
    }
    while (kept > 1 && same(piece[kept - 1], piece[0])) --kept;
    piece.resize(kept);
    if (kept < 3) return false;
    // The line from the first corner to the corner farthest from it.
    const double* a = at(piece[0]);
    const double* b = a;
    double farthest = 0;
    for (const std::int32_t v : piece) {
        const double* q = at(v);
        const double d =
            ((q[0] - a[0]) * (q[0] - a[0]) + (q[1] - a[1]) * (q[1] - a[1])) + (q[2] - a[2]) * (q[2] - a[2]);
        if (d > farthest) {
            farthest = d;
            b = q;
        }
    }
    // NaN positions make no needle: such a piece is made as before.
    if (!(farthest > 0)) return !(farthest == 0);
    const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    const double limit = tolerance * tolerance * farthest;
    for (const std::int32_t v : piece) {
        const double* q = at(v);
        const double wx = q[0] - a[0], wy = q[1] - a[1], wz = q[2] - a[2];
        const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
        // |u x w|^2 / |u|^2 is the squared distance of the corner from the line.
        if (!(((cx * cx + cy * cy) + cz * cz) <= limit)) return true;
    }
    return false;
}

// A polygon wholly within near_parallel_distance of a plane it does not
// reach: where its own plane is parallel to that one (a copy moved, not
// turned), the nearest such offset is kept.
void note_near_parallel(const IBSP& store, std::size_t row, double nx, double ny, double nz, double offset) {
    const double* pl = store.planes.data() + 5 * row;
    const double dot = (pl[0] * nx + pl[1] * ny) + pl[2] * nz;
    if (std::fabs(dot) > 1 - 1e-9) CSG::nearest_parallel_offset = std::min(CSG::nearest_parallel_offset, offset);
}

}  // namespace

std::int32_t IBSP::split_polygon(std::int32_t row, IntegerList& coplanar_front, IntegerList& coplanar_back,
                                 IntegerList& front, IntegerList& back, IBSP& store, double nx, double ny, double nz,
                                 double d, bool make_front, bool make_back) {
    const auto r = static_cast<std::size_t>(row);
    const std::int32_t n = store.vertex_counts[r];
    const std::int32_t* idx = store.index_arrays[r];
    std::int32_t polygon_class = COPLANAR;
    double farthest = 0;  // of the polygon's corners from the plane
    if (n > 0 && idx != nullptr) {
        const double* pos = store.positions.data();
        for (std::int32_t i = 0; i < n; ++i) {
            const double* p = pos + 3 * static_cast<std::size_t>(idx[i]);
            const double t = ((p[0] * nx + p[1] * ny) + p[2] * nz) - d;
            farthest = std::max(farthest, std::fabs(t));
            const std::int32_t c = classify(t);
            polygon_class |= CSG::shared_corners_mode ? CSG::shared_side(store, idx[i], nx, ny, nz, d, c,
                                                                         base_plane_epsilon * CSG::tolerance_scale)
                                                      : c;
        }
    }
    switch (polygon_class) {
        case COPLANAR: {
            const double* pl = store.planes.data() + 5 * r;
            const double dot = (pl[0] * nx + pl[1] * ny) + pl[2] * nz;
            append(dot > 0 ? coplanar_front : coplanar_back, row);
            return COPLANAR;
        }
        case FRONT:
        case BACK:
            if (farthest < CSG::near_parallel_distance * CSG::tolerance_scale)
                note_near_parallel(store, r, nx, ny, nz, farthest);
            append(polygon_class == FRONT ? front : back, row);
            return COPLANAR;
        default:
            break;
    }

    // Spanning: record the vertex classes, then walk the edges.
    if (vertex_class_buffer.size() < static_cast<std::size_t>(n))
        vertex_class_buffer.resize(static_cast<std::size_t>(n), 0);
    std::int32_t* classes = vertex_class_buffer.data();
    {
        const double* pos = store.positions.data();
        for (std::int32_t i = 0; i < n; ++i) {
            const double* p = pos + 3 * static_cast<std::size_t>(idx[i]);
            const std::int32_t c = classify(((p[0] * nx + p[1] * ny) + p[2] * nz) - d);
            classes[i] = CSG::shared_corners_mode ? CSG::shared_side(store, idx[i], nx, ny, nz, d, c,
                                                                     base_plane_epsilon * CSG::tolerance_scale)
                                                  : c;
        }
    }
    front_piece.clear();
    back_piece.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t j = (i + 1) % n;
        const std::int32_t ci = classes[i];
        const std::int32_t cj = classes[j];
        const std::int32_t vi = idx[i];
        if (ci != BACK) front_piece.push_back(vi);
        if (ci != FRONT) back_piece.push_back(vi);
        if ((ci | cj) == SPANNING) {
            const std::int32_t vj = idx[j];
            // Read before add_vertex: the position and colour vectors may grow.
            const double* p = store.positions.data() + 3 * static_cast<std::size_t>(vi);
            const double* q = store.positions.data() + 3 * static_cast<std::size_t>(vj);
            const double px = p[0], py = p[1], pz = p[2];
            const double dx = q[0] - px, dy = q[1] - py, dz = q[2] - pz;
            const double slope = (dx * nx + dy * ny) + dz * nz;
            const double t = (d - ((px * nx + py * ny) + pz * nz)) / slope;
            if (CSG::shared_corners_mode) {
                const std::int32_t shared = CSG::shared_cut(store, store.planes.data() + 5 * r, vi, vj, nx, ny, nz, d,
                                                            t, base_plane_epsilon * CSG::tolerance_scale);
                front_piece.push_back(shared);
                back_piece.push_back(shared);
                continue;
            }
            // A shallow crossing reuses a vertex already on the edge and the plane.
            if (std::fabs(slope) < CSG::shallow_crossing_sine * std::sqrt((dx * dx + dy * dy) + dz * dz)) {
                const std::int32_t shared =
                    CSG::find_cut_point(store, vi, vj, nx, ny, nz, d, t, base_plane_epsilon * CSG::tolerance_scale);
                if (shared >= 0) {
                    front_piece.push_back(shared);
                    back_piece.push_back(shared);
                    continue;
                }
            }
            const double* cp = store.colours.data() + 4 * static_cast<std::size_t>(vi);
            const double* cq = store.colours.data() + 4 * static_cast<std::size_t>(vj);
            const double cr = cp[0] + t * (cq[0] - cp[0]);
            const double cg = cp[1] + t * (cq[1] - cp[1]);
            const double cb = cp[2] + t * (cq[2] - cp[2]);
            const double ca = cp[3] + t * (cq[3] - cp[3]);
            const std::int32_t v = IBSP::add_vertex(store, dx * t + px, dy * t + py, dz * t + pz, cr, cg, cb, ca);
            CSG::note_cut_point(store, v, nx, ny, nz, d);
            front_piece.push_back(v);
            back_piece.push_back(v);
        }
    }
    const double tolerance = base_plane_epsilon * CSG::tolerance_scale;
    if (make_front && worth_making(front_piece, store, tolerance)) {
        const auto nf = static_cast<std::int32_t>(front_piece.size());
        std::int32_t* fa = IBSP::allocate_indices(store, nf);
        std::memcpy(fa, front_piece.data(), sizeof(std::int32_t) * front_piece.size());
        append(front, IBSP::add_polygon(store, row, fa, nf));
    }
    if (make_back && worth_making(back_piece, store, tolerance)) {
        const auto nb = static_cast<std::int32_t>(back_piece.size());
        std::int32_t* ba = IBSP::allocate_indices(store, nb);
        std::memcpy(ba, back_piece.data(), sizeof(std::int32_t) * back_piece.size());
        append(back, IBSP::add_polygon(store, row, ba, nb));
    }
    if (row >= store.seed_polygon_count) IBSP::release_indices(store, row);
    return SPANNING;
}
