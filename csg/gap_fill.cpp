#include "csg/gap_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/msh.h"
#include "csg/closed_surface.h"
#include "csg/seam_weld.h"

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

// The compacted store with every open loop filled, when the loops are no
// wider than `width` and the filled store is closed at `tolerance` without
// parts laid onto each other; false otherwise.
bool filled(const IBSP& store, double width, double tolerance, IBSP& out) {
    IBSP patched = result_rows(store);
    std::vector<std::array<std::int32_t, 2>> open;
    if (patched.index_arrays.empty() || CSG::surface_boundary(patched, tolerance, &open) || open.empty()) return false;
    const std::vector<Loop> loops = boundary_loops(open);
    if (loops.empty()) return false;
    for (const Loop& loop : loops) {
        if (loop.size() < 3 || !(loop_width(patched, loop) <= width)) return false;
    }
    const std::vector<std::size_t> first = first_rows(patched);
    for (const Loop& loop : loops) {
        if (!add_patch(patched, loop, first[static_cast<std::size_t>(loop.front())])) return false;
    }
    if (!CSG::closed_surface(patched, tolerance) || CSG::layers_collapsed(patched)) return false;
    // The mesh the result becomes must be closed too.
    MSH mesh;
    IBSP::convert_to_mesh(mesh, patched);
    IBSP check;
    IBSP::build_from_mesh(check, mesh);
    const bool closed = CSG::closed_surface(check, tolerance);
    IBSP::destroy(check);
    if (!closed) return false;
    out = std::move(patched);
    return true;
}

}  // namespace

namespace CSG {

void set_written_mesh_check(WrittenMeshCheck check) { written_mesh_check = check; }

bool fill_small_gaps(IBSP& store, double radius, double width, double tolerance) {
    IBSP patched;
    if (!filled(weld_vertices(store, radius), width, tolerance, patched) && !filled(store, width, tolerance, patched))
        return false;
    IBSP kept = IBSP::copy(store);
    if (!keep_if_sound(kept, std::move(patched), radius, false)) return false;
    if (written_mesh_check != nullptr) {
        MSH mesh;
        IBSP::convert_to_mesh(mesh, kept);
        if (!written_mesh_check(mesh)) return false;
    }
    store = std::move(kept);
    return true;
}

}  // namespace CSG
