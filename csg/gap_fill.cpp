#include "csg/gap_fill.h"

#include "csg/placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/msh.h"
#include "csg/closed_surface.h"
#include "csg/seam_weld.h"
#include "csg/shared_corners.h"

namespace {

CSG::WrittenMeshCheck written_mesh_check = nullptr;

using Loop = std::vector<std::int32_t>;

// The store as a result store: the rows with three corners or more and the
// vertices they use.
IBSP result_rows(const IBSP& store) {
    IBSP base = IBSP::copy(store);
    base.vertex_count = static_cast<std::int32_t>(CSG::vertex_rows_of(store));
    std::vector<std::int32_t> rows;
    for (std::size_t r = 0; r < CSG::polygon_rows_of(store); ++r) {
        if (CSG::corner_count(store, r) >= 3) rows.push_back(static_cast<std::int32_t>(r));
    }
    return IBSP::used_subset(base, rows);
}

// The open sub-edges chained into loops (each the vertex rows of its points
// in the direction the surface runs); empty when they do not chain up.
std::vector<Loop> boundary_loops(const std::vector<std::array<std::int32_t, 2>>& open) {
    std::unordered_map<std::int32_t, std::vector<std::size_t>> leaving;
    for (std::size_t e = 0; e < open.size(); ++e) leaving[open[e][0]].push_back(e);
    std::vector<char> taken(open.size(), 0);
    std::vector<Loop> loops;
    for (std::size_t first = 0; first < open.size(); ++first) {
        if (taken[first] != 0) continue;
        Loop loop;
        std::size_t e = first;
        while (true) {
            taken[e] = 1;
            loop.push_back(open[e][0]);
            const std::int32_t end = open[e][1];
            if (end == open[first][0]) break;
            std::vector<std::size_t>& next = leaving[end];
            while (!next.empty() && taken[next.back()] != 0) next.pop_back();
            if (next.empty() || loop.size() > open.size()) return {};
            e = next.back();
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

// The largest distance of a loop's points from the line through its two
// points farthest apart (found from the first point, then from the farthest).
double loop_width(const IBSP& store, const Loop& loop) {
    const auto at = [&](std::int32_t v) { return store.positions.data() + 3 * static_cast<std::size_t>(v); };
    const auto distance = [](const double* p, const double* q) {
        return std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
    };
    const auto farthest = [&](const double* from) {
        const double* best = from;
        for (const std::int32_t v : loop) {
            if (distance(from, at(v)) > distance(from, best)) best = at(v);
        }
        return best;
    };
    const double* a = farthest(at(loop.front()));
    const double* b = farthest(a);
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double length_squared = (dx * dx + dy * dy) + dz * dz;
    double width = 0;
    for (const std::int32_t v : loop) {
        const double* w = at(v);
        const double wx = w[0] - a[0], wy = w[1] - a[1], wz = w[2] - a[2];
        const double t = length_squared > 0 ? ((wx * dx + wy * dy) + wz * dz) / length_squared : 0.0;
        width = std::max(width, std::hypot(wx - dx * t, wy - dy * t, wz - dz * t));
    }
    return width;
}

// For every vertex row, the first polygon row that uses it (0 when none does).
std::vector<std::size_t> first_rows(const IBSP& store) {
    std::vector<std::size_t> first(CSG::vertex_rows_of(store), 0);
    std::vector<char> seen(first.size(), 0);
    for (std::size_t r = 0; r < CSG::polygon_rows_of(store); ++r) {
        for (std::int32_t i = 0; i < CSG::corner_count(store, r); ++i) {
            const std::int32_t v = store.index_arrays[r][i];
            if (v < 0 || static_cast<std::size_t>(v) >= first.size() || seen[static_cast<std::size_t>(v)] != 0)
                continue;
            seen[static_cast<std::size_t>(v)] = 1;
            first[static_cast<std::size_t>(v)] = r;
        }
    }
    return first;
}

// Appends to the store one polygon closing the loop: it runs against the
// loop, so that its edges match the open ones, with its plane from the
// corners (Newell's sums) and the attributes of row `like` (one next to it).
// False when the loop spans no area.
bool add_patch(IBSP& store, const Loop& loop, std::size_t like) {
    const Loop reversed(loop.rbegin(), loop.rend());
    const std::size_t n = reversed.size();
    double normal[3] = {0, 0, 0};
    double centre[3] = {0, 0, 0};
    const auto at = [&](std::int32_t v) { return store.positions.data() + 3 * static_cast<std::size_t>(v); };
    for (std::size_t i = 0; i < n; ++i) {
        const double* p = at(reversed[i]);
        const double* q = at(reversed[(i + 1) % n]);
        normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
        normal[1] += (p[2] - q[2]) * (p[0] + q[0]);
        normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
        for (std::size_t k = 0; k < 3; ++k) centre[k] += p[k] / static_cast<double>(n);
    }
    const double length = std::hypot(normal[0], normal[1], normal[2]);
    if (!(length > 0) || !std::isfinite(length)) return false;
    for (double& c : normal) c /= length;
    if (!store.storage) store.storage = std::make_shared<IndexArena>();
    std::int32_t* corners = store.storage->allocate(n);
    std::copy(reversed.begin(), reversed.end(), corners);
    store.planes.insert(store.planes.end(),
                        {normal[0], normal[1], normal[2],
                         (normal[0] * centre[0] + normal[1] * centre[1]) + normal[2] * centre[2], 1.0});
    store.index_arrays.push_back(corners);
    store.vertex_counts.push_back(static_cast<std::int32_t>(n));
    for (std::vector<std::int32_t>* column : {&store.O, &store.F, &store.G, &store.K}) {
        column->push_back(column->size() > like ? (*column)[like] : 0);
    }
    store.polygon_count = static_cast<std::int32_t>(store.index_arrays.size());
    return true;
}

// Longest loop split into triangles: the split searches all pairs of points.
constexpr std::size_t split_loop_limit = 256;

// The loop split into triangles, each along the shortest diagonal between two
// of its points that do not follow each other (a point the loop passes twice
// first, so that a loop folding through a point comes apart there), when
// every triangle is no higher than `width` over its longest side: a gap that
// bends along the seam, or folds, is a hair's breadth across although the
// line through its ends is far from its middle. False where a triangle is
// higher or the loop is longer than split_loop_limit.
bool thin_triangles(const IBSP& store, const Loop& loop, double width, std::vector<Loop>& triangles) {
    if (loop.size() < 3 || loop.size() > split_loop_limit) return false;
    const auto at = [&](std::int32_t v) { return store.positions.data() + 3 * static_cast<std::size_t>(v); };
    const auto distance = [&](std::int32_t v, std::int32_t w) {
        const double* p = at(v);
        const double* q = at(w);
        return std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
    };
    std::vector<Loop> pending = {loop};
    while (!pending.empty()) {
        const Loop piece = std::move(pending.back());
        pending.pop_back();
        const std::size_t n = piece.size();
        if (n < 3) return false;
        if (n == 3) {
            const double* a = at(piece[0]);
            const double* b = at(piece[1]);
            const double* c = at(piece[2]);
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double wx = c[0] - a[0], wy = c[1] - a[1], wz = c[2] - a[2];
            const double twice_area = std::hypot(uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx);
            const double longest =
                std::max({distance(piece[0], piece[1]), distance(piece[1], piece[2]), distance(piece[2], piece[0])});
            if (!(longest > 0) || !(twice_area <= width * longest)) return false;
            triangles.push_back(piece);
            continue;
        }
        std::size_t best_i = 0, best_j = 0;
        double best = -1;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1) continue;
                const double d = piece[i] == piece[j] ? 0.0 : distance(piece[i], piece[j]);
                if (best < 0 || d < best) {
                    best = d;
                    best_i = i;
                    best_j = j;
                }
            }
        }
        // A point passed twice splits the loop into the two loops through it;
        // a diagonal into the two loops sharing it.
        const bool same = piece[best_i] == piece[best_j];
        Loop one(piece.begin() + static_cast<std::ptrdiff_t>(best_i),
                 piece.begin() + static_cast<std::ptrdiff_t>(best_j) + (same ? 0 : 1));
        Loop other(piece.begin() + static_cast<std::ptrdiff_t>(best_j), piece.end());
        other.insert(other.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(best_i) + (same ? 0 : 1));
        for (Loop* part : {&one, &other}) {
            if (part->size() < 3) return false;
            pending.push_back(std::move(*part));
        }
    }
    return true;
}

// How a store bounds a surface at `tolerance`: open, closed but with parts
// laid onto each other, or closed without them (and so is the mesh it
// converts to).
enum class Closure { Open, Layered, Closed };
Closure closure_of(const IBSP& store, double tolerance) {
    if (!CSG::closed_surface(store, tolerance)) return Closure::Open;
    if (CSG::layers_collapsed(store)) return Closure::Layered;
    MSH mesh;
    IBSP::convert_to_mesh(mesh, store);
    IBSP check;
    IBSP::build_from_mesh(check, mesh);
    const bool closed = CSG::closed_surface(check, tolerance);
    IBSP::destroy(check);
    return closed ? Closure::Closed : Closure::Open;
}

// Whether the store bounds a closed surface at `tolerance` without parts laid
// onto each other, and so does the mesh it converts to.
bool closed_without_layers(const IBSP& store, double tolerance) {
    return closure_of(store, tolerance) == Closure::Closed;
}

// A filled store closed at the tolerance but laid onto itself: a patch's side
// doubling an edge of the store, where the corners around a sliver's tip lie
// closer together than the patches can keep apart.
struct Layered {
    IBSP store;
    std::size_t patches_from = 0;
    bool found = false;
};

// The compacted store with every open loop filled, when the loops are no
// wider than `width` (or, with `split`, split into triangles no higher than
// `width`) and the filled store is closed at `tolerance` without parts laid
// onto each other, its patches in the rows from `patches_from` on; false
// otherwise, with a filled store closed but laid onto itself in `layered`
// (where it has none yet). `known_open`, where given, are the open sub-edges
// of `store` at `tolerance`, which is then a weld's result (every row with
// three corners or more, every vertex used: its result rows are numbered as
// it is).
bool filled(const IBSP& store, double width, double tolerance, bool split, IBSP& out, std::size_t& patches_from,
            Layered& layered, const std::vector<std::array<std::int32_t, 2>>* known_open = nullptr) {
    IBSP patched = result_rows(store);
    std::vector<std::array<std::int32_t, 2>> open;
    if (known_open != nullptr && CSG::polygon_rows_of(patched) == CSG::polygon_rows_of(store) &&
        CSG::vertex_rows_of(patched) == CSG::vertex_rows_of(store)) {
        open = *known_open;
    } else if (!patched.index_arrays.empty() && CSG::surface_boundary(patched, tolerance, &open)) {
        return false;
    }
    if (patched.index_arrays.empty() || open.empty()) return false;
    const std::vector<Loop> loops = boundary_loops(open);
    if (loops.empty()) return false;
    // Each loop with the polygons that close it.
    std::vector<std::pair<std::size_t, std::vector<Loop>>> patches;
    for (const Loop& loop : loops) {
        std::vector<Loop> pieces;
        if (split) {
            if (!thin_triangles(patched, loop, width, pieces)) return false;
        } else {
            if (loop.size() < 3 || !(loop_width(patched, loop) <= width)) return false;
            pieces.push_back(loop);
        }
        patches.emplace_back(static_cast<std::size_t>(loop.front()), std::move(pieces));
    }
    const std::vector<std::size_t> first = first_rows(patched);
    const std::size_t start = CSG::polygon_rows_of(patched);
    for (const auto& [front, pieces] : patches) {
        for (const Loop& piece : pieces) {
            if (!add_patch(patched, piece, first[front])) return false;
        }
    }
    const Closure closure = closure_of(patched, tolerance);
    if (closure != Closure::Closed) {
        if (closure == Closure::Layered && !layered.found) {
            layered.store = std::move(patched);
            layered.patches_from = start;
            layered.found = true;
        }
        return false;
    }
    out = std::move(patched);
    patches_from = start;
    return true;
}

// The filled store with every row of the planar sets next to the patches
// (the sets, by operand and source face, of the rows that share a corner
// with a patch, and the patches) numbered as a source face of its own, or,
// with `whole`, every row: the mesh post-processing then triangulates those
// rows one by one instead of merging each set into whole polygons. Where
// coplanar pieces of a set overlap in a needle that a patch folds back over,
// their merge drops or doubles sides around the needle's tip, while the
// pieces themselves pair up with the patch side for side. Nothing moves.
IBSP sets_apart(const IBSP& patched, std::size_t patches_from, bool whole) {
    IBSP apart = IBSP::copy(patched);
    const std::size_t rows = std::min(CSG::polygon_rows_of(apart), apart.F.size());
    std::vector<char> at_patch(CSG::vertex_rows_of(apart), 0);
    for (std::size_t r = patches_from; r < rows; ++r) {
        for (std::int32_t i = 0; i < CSG::corner_count(apart, r); ++i) {
            const std::int32_t v = apart.index_arrays[r][i];
            if (v >= 0 && static_cast<std::size_t>(v) < at_patch.size()) at_patch[static_cast<std::size_t>(v)] = 1;
        }
    }
    const auto key = [&](std::size_t r) {
        const std::int32_t o = r < apart.O.size() ? apart.O[r] : 0;
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(o)) << 32) |
               static_cast<std::uint32_t>(apart.F[r]);
    };
    std::unordered_set<std::uint64_t> near_patch;
    for (std::size_t r = 0; r < rows; ++r) {
        bool touches = r >= patches_from;
        for (std::int32_t i = 0; i < CSG::corner_count(apart, r) && !touches; ++i) {
            const std::int32_t v = apart.index_arrays[r][i];
            touches =
                v >= 0 && static_cast<std::size_t>(v) < at_patch.size() && at_patch[static_cast<std::size_t>(v)] != 0;
        }
        if (touches) near_patch.insert(key(r));
    }
    std::int32_t next = 0;
    for (const std::int32_t f : apart.F) next = std::max(next, f);
    for (std::size_t r = 0; r < rows; ++r) {
        if (whole || near_patch.count(key(r)) != 0) apart.F[r] = ++next;
    }
    return apart;
}

// Replaces the store with the closed `candidate` made from it by moving
// vertices within `radius`, where the soundness decision of a weld keeps it
// (without emptying a thin result) and the written mesh check, where one is
// wired, passes the mesh it converts to.
bool keep_written(IBSP& store, IBSP&& candidate, double radius) {
    IBSP kept = IBSP::copy(store);
    if (!CSG::keep_if_sound(kept, std::move(candidate), radius, false)) return false;
    if (written_mesh_check != nullptr) {
        MSH mesh;
        IBSP::convert_to_mesh(mesh, kept);
        if (!CSG::stays_closed_when_written(mesh)) return false;
    }
    store = std::move(kept);
    return true;
}

}  // namespace

namespace CSG {

bool written_check_repairs_needles = false;
bool written_check_separates_facing_sets = false;

void set_written_mesh_check(WrittenMeshCheck check) { written_mesh_check = check; }

bool stays_closed_when_written(const MSH& given) {
    if (written_mesh_check == nullptr) return true;
    // The mesh as the last retry keeps it: with its facing sets separated
    // where that retry asks for it, here, where it was computed, as the
    // retry separates them (far from the origin the area vectors of slivers
    // would point otherwise).
    MSH separated;
    if (written_check_separates_facing_sets) {
        separated = MSH::duplicate(given);
        if (!separate_facing_sets(separated)) separated = MSH{};
    }
    const MSH& mesh = separated.V.empty() ? given : separated;
    // The writing stages run outside every operation: they read the rounding
    // the result carries themselves, from where it lies.
    const OutsidePlacedOperations outside;
    // A result of moved operands is written where it lies, not where it was computed.
    const PlacementShift& shift = running_shift();
    if (shift.carried && !shift.active) {
        // They find the magnitude of that rounding from where they start.
        const double scale = tolerance_scale;
        tolerance_scale = 1.0;
        const bool closed = written_mesh_check(mesh, nullptr);
        tolerance_scale = scale;
        return closed;
    }
    if (!shift.active) return written_mesh_check(mesh, nullptr);
    MSH placed = MSH::copy(mesh);
    apply_shift(placed, shift, 1.0);
    return written_mesh_check(placed, &mesh);
}

double weld_sweep(const IBSP& store, const std::vector<std::int32_t>& joined) {
    const auto at = [&](std::int32_t v) { return store.positions.data() + 3 * static_cast<std::size_t>(v); };
    const auto move_along = [&](std::int32_t v, const double* u) {
        const std::int32_t to =
            v >= 0 && static_cast<std::size_t>(v) < joined.size() ? joined[static_cast<std::size_t>(v)] : -1;
        if (to < 0 || to == v) return 0.0;
        const double* p = at(v);
        const double* q = at(to);
        return ((q[0] - p[0]) * u[0] + (q[1] - p[1]) * u[1]) + (q[2] - p[2]) * u[2];
    };
    double sweep = 0;
    for (std::size_t r = 0; r < polygon_rows_of(store); ++r) {
        const std::int32_t n = corner_count(store, r);
        const std::int32_t* idx = store.index_arrays[r];
        for (std::int32_t i = 1; i + 1 < n; ++i) {
            const double* a = at(idx[0]);
            const double* b = at(idx[i]);
            const double* c = at(idx[i + 1]);
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double wx = c[0] - a[0], wy = c[1] - a[1], wz = c[2] - a[2];
            const double nv[3] = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
            const double twice_area = std::hypot(nv[0], nv[1], nv[2]);
            if (!(twice_area > 0)) continue;
            const double unit[3] = {nv[0] / twice_area, nv[1] / twice_area, nv[2] / twice_area};
            const double mean =
                (move_along(idx[0], unit) + move_along(idx[i], unit) + move_along(idx[i + 1], unit)) / 3.0;
            sweep += twice_area * std::fabs(mean);
        }
    }
    return sweep;
}

bool fill_small_gaps(IBSP& store, double radius, double width, double tolerance, double volume_budget,
                     const OpenWeld* welded) {
    IBSP patched;
    std::size_t patches_from = 0;
    // The store welded within the radius, with its open sub-edges where the
    // caller has them.
    Layered layered;
    const auto from_weld = [&](bool split) {
        if (welded != nullptr && welded->matches(radius, tolerance))
            return filled(welded->welded, width, tolerance, split, patched, patches_from, layered, &welded->open);
        return filled(weld_vertices(store, radius), width, tolerance, split, patched, patches_from, layered);
    };
    // Loops closed with one polygon each first, then split into thin
    // triangles: the first that fills, from the welded store or the store as
    // it is, and is kept.
    bool any = false;
    for (const bool split : {false, true}) {
        if (!from_weld(split) && !filled(store, width, tolerance, split, patched, patches_from, layered)) continue;
        if (keep_written(store, IBSP::copy(patched), radius)) return true;
        any = true;
    }
    // A filled store laid onto itself may come apart in the welds below,
    // which join the corners around the tips of slivers.
    if (!any && layered.found) {
        patched = std::move(layered.store);
        patches_from = layered.patches_from;
        any = true;
    }
    if (!any) return false;
    // Where the filled result is refused, the points around the tip of a
    // sliver may lie so close together, in folds, that the written mesh
    // cannot place them consistently: the filled result is welded within
    // growing radii up to the fill width, first only where a weld joins a
    // corner of a patch (moving least), then wholly, and kept from the first
    // weld that moves something, stays closed, moves the surface by no more
    // than the budget and passes.
    std::vector<char> on_patch(CSG::vertex_rows_of(patched), 0);
    for (std::size_t r = patches_from; r < CSG::polygon_rows_of(patched); ++r) {
        for (std::int32_t i = 0; i < CSG::corner_count(patched, r); ++i) {
            const std::int32_t v = patched.index_arrays[r][i];
            if (v >= 0 && static_cast<std::size_t>(v) < on_patch.size()) on_patch[static_cast<std::size_t>(v)] = 1;
        }
    }
    const auto patch_join = [&](std::size_t v, std::int32_t to) {
        return on_patch[v] != 0 ||
               (static_cast<std::size_t>(to) < on_patch.size() && on_patch[static_cast<std::size_t>(to)] != 0);
    };
    const double before = signed_volume(patched);
    for (const bool local : {true, false}) {
        if (!(volume_budget > 0)) break;
        for (const double fraction : tip_weld_fractions) {
            std::vector<std::int32_t> joined;
            IBSP welded = weld_vertices(patched, fraction * width, &joined);
            bool moves = false;
            for (std::size_t v = 0; v < joined.size() && v < on_patch.size(); ++v) {
                const std::int32_t to = joined[v];
                if (to < 0 || to == static_cast<std::int32_t>(v)) continue;
                if (local && !patch_join(v, to)) {
                    joined[v] = static_cast<std::int32_t>(v);
                } else {
                    moves = true;
                }
            }
            if (!moves) continue;
            if (local) welded = join_vertices(patched, joined);
            if (!closed_without_layers(welded, tolerance) || !(weld_sweep(patched, joined) <= volume_budget) ||
                !(std::fabs(signed_volume(welded) - before) <= volume_budget))
                continue;
            if (keep_written(store, std::move(welded), radius)) return true;
        }
    }
    // Failing that, the filled result as it is, with the planar sets around
    // the patches (then all of them) left unmerged in the written mesh.
    for (const bool whole : {false, true}) {
        if (keep_written(store, sets_apart(patched, patches_from, whole), radius)) return true;
    }
    return false;
}

}  // namespace CSG
