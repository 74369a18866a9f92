#include "kernel/written_mesh_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/util.h"
#include "csg/gap_fill.h"
#include "csg/placement.h"
#include "kernel/assembly_stages.h"
#include "post/console_line.h"
#include "post/folded_seams.h"
#include "post/merge_vertices.h"
#include "post/resolve_t_junctions.h"

namespace {

// Corners of a face list, by encoding: count-prefixed polygons or triangles;
// calls visit(a, b) for every directed side. False for another encoding or an
// index outside the vertices.
template <typename Visit>
bool each_side(const MSH& mesh, Visit&& visit) {
    const std::size_t vertices = mesh.V.size() / 3;
    std::vector<std::int32_t> sides;
    if (mesh.T == 0) {
        sides = GEOM::polygon_edges(mesh.I);
    } else if (mesh.T == 3) {
        sides = GEOM::triangle_edges(mesh.I);
    } else {
        return false;
    }
    for (std::size_t k = 0; k + 1 < sides.size(); k += 2) {
        const std::int32_t a = sides[k], b = sides[k + 1];
        if (a < 0 || b < 0 || static_cast<std::size_t>(std::max(a, b)) >= vertices) return false;
        visit(a, b);
    }
    return true;
}

// The sides of the mesh (by exact position) used equally often each way by
// more than one face each way: where its solids touch along a line. Ends as
// (x, y, z) twice; at most a few thousand, else none (the check then stays strict).
std::vector<std::array<double, 6>> touching_edges(const MSH& mesh) {
    const auto position = [&](std::int32_t v) {
        const std::size_t i = 3 * static_cast<std::size_t>(v);
        return std::array<double, 3>{mesh.V[i], mesh.V[i + 1], mesh.V[i + 2]};
    };
    std::map<std::pair<std::array<double, 3>, std::array<double, 3>>, int> uses;
    if (mesh.D != 3 || !each_side(mesh, [&](std::int32_t a, std::int32_t b) {
            const std::array<double, 3> pa = position(a), pb = position(b);
            if (pa != pb) ++uses[{pa, pb}];
        }))
        return {};
    std::vector<std::array<double, 6>> touching;
    for (const auto& [side, count] : uses) {
        if (count < 2 || !(side.first < side.second)) continue;
        const auto back = uses.find({side.second, side.first});
        if (back == uses.end() || back->second != count) continue;
        touching.push_back(
            {side.first[0], side.first[1], side.first[2], side.second[0], side.second[1], side.second[2]});
    }
    constexpr std::size_t most = 4096;
    if (touching.size() > most) touching.clear();
    return touching;
}

// Whether two triangles have the same three corners (numbered by position,
// in either orientation).
bool repeats_a_triangle(const MSH& triangles, const std::vector<std::int32_t>& point) {
    std::vector<std::array<std::int32_t, 3>> corners;
    corners.reserve(triangles.I.size() / 3);
    for (std::size_t t = 0; t + 2 < triangles.I.size(); t += 3) {
        std::array<std::int32_t, 3> c{};
        for (std::size_t k = 0; k < 3; ++k) c[k] = point[static_cast<std::size_t>(triangles.I[t + k])];
        std::sort(c.begin(), c.end());
        corners.push_back(c);
    }
    std::sort(corners.begin(), corners.end());
    return std::adjacent_find(corners.begin(), corners.end()) != corners.end();
}

// Whether both points lie within `reach` of one of the touching edges.
bool along_touching_edge(const std::array<double, 3>& p, const std::array<double, 3>& q,
                         const std::vector<std::array<double, 6>>& touching, double reach) {
    const auto near = [&](const std::array<double, 3>& w, const std::array<double, 6>& e) {
        const double dx = e[3] - e[0], dy = e[4] - e[1], dz = e[5] - e[2];
        const double wx = w[0] - e[0], wy = w[1] - e[1], wz = w[2] - e[2];
        const double length_squared = (dx * dx + dy * dy) + dz * dz;
        const double t =
            length_squared > 0 ? std::clamp(((wx * dx + wy * dy) + wz * dz) / length_squared, 0.0, 1.0) : 0.0;
        const double ex = wx - dx * t, ey = wy - dy * t, ez = wz - dz * t;
        return (ex * ex + ey * ey) + ez * ez <= reach * reach;
    };
    return std::any_of(touching.begin(), touching.end(),
                       [&](const std::array<double, 6>& e) { return near(p, e) && near(q, e); });
}

// The directed edges of a triangle list between its vertices numbered by
// exact position.
struct PositionEdges {
    std::vector<std::array<double, 3>> positions;  // per number: its position
    std::vector<std::int32_t> point;               // per vertex: the number of its position
    // Each directed edge between two numbers (first << 32 | second) with how
    // often it is used, in the order of the keys.
    std::vector<std::pair<std::uint64_t, int>> uses;
    bool valid = true;  // every corner names a vertex

    static std::uint64_t key(std::int32_t a, std::int32_t b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    }
    // How often the edge from a to b is used.
    int count(std::int32_t a, std::int32_t b) const {
        const std::uint64_t k = key(a, b);
        const auto at =
            std::lower_bound(uses.begin(), uses.end(), k,
                             [](const std::pair<std::uint64_t, int>& e, std::uint64_t v) { return e.first < v; });
        return at != uses.end() && at->first == k ? at->second : 0;
    }
};

// Sorting instead of ordered maps: the meshes checked run to hundreds of
// thousands of triangles.
PositionEdges position_edges(const MSH& triangles) {
    PositionEdges edges;
    const std::size_t vertices = triangles.V.size() / 3;
    const auto position = [&](std::size_t v) {
        return std::array<double, 3>{triangles.V[3 * v], triangles.V[3 * v + 1], triangles.V[3 * v + 2]};
    };
    std::vector<std::int32_t> order(vertices);
    for (std::size_t v = 0; v < vertices; ++v) order[v] = static_cast<std::int32_t>(v);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        const std::array<double, 3> p = position(static_cast<std::size_t>(a));
        const std::array<double, 3> q = position(static_cast<std::size_t>(b));
        return p < q || (!(q < p) && a < b);
    });
    edges.point.resize(vertices);
    for (const std::int32_t v : order) {
        const std::array<double, 3> p = position(static_cast<std::size_t>(v));
        if (edges.positions.empty() || edges.positions.back() < p) edges.positions.push_back(p);
        edges.point[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(edges.positions.size() - 1);
    }
    std::vector<std::uint64_t> keys;
    keys.reserve(triangles.I.size());
    for (std::size_t t = 0; t + 2 < triangles.I.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t a = triangles.I[t + k];
            const std::int32_t b = triangles.I[t + (k + 1) % 3];
            if (a < 0 || b < 0 || static_cast<std::size_t>(std::max(a, b)) >= vertices) {
                edges.valid = false;
                return edges;
            }
            const std::int32_t pa = edges.point[static_cast<std::size_t>(a)];
            const std::int32_t pb = edges.point[static_cast<std::size_t>(b)];
            if (pa != pb) keys.push_back(PositionEdges::key(pa, pb));
        }
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        edges.uses.emplace_back(keys[i], static_cast<int>(j - i));
        i = j;
    }
    return edges;
}

// The mesh's triangles as the writing stages give them: the planar-set
// optimisation of the current mesh mode, T-junction resolution and the
// manifold vertex merge; none where the optimisation gives no triangles.
// `optimised`, where given, receives a copy of the optimisation's pair where
// it printed nothing (a later optimisation of the mesh that takes it would
// not print its lines), else nothing.
MeshPair written_pair(const MSH& mesh, MeshPair* optimised = nullptr) {
    const std::uint64_t muted = UTIL::muted_console_writes();
    MeshPair pair = DRIVER::optimise_by_mode(mesh);
    if (pair.size() != 2 || pair[1].T != 3 || pair[1].I.empty()) return {};
    if (optimised != nullptr && UTIL::muted_console_writes() == muted) {
        optimised->clear();
        for (const MSH& part : pair) optimised->push_back(MSH::copy(part));
    }
    POST::resolve_t_junctions(pair[0], pair[1]);
    POST::merge_vertices(pair[0], pair[1], true);
    return pair;
}

// The edges that the mesh as computed near the origin is written with, used
// as often each way by more than one face each way, moved by `offset` to
// where the mesh lies (ends as (x, y, z) twice).
std::vector<std::array<double, 6>> shared_as_computed(const MSH& as_computed, const std::array<double, 3>& offset) {
    const MeshPair pair = written_pair(as_computed);
    if (pair.size() != 2) return {};
    std::vector<std::array<double, 6>> shared = touching_edges(pair[1]);
    for (std::array<double, 6>& edge : shared) {
        for (std::size_t k = 0; k < 6; ++k) edge[k] += offset[k % 3];
    }
    return shared;
}

}  // namespace

namespace DRIVER {

bool stays_closed_when_written(const MSH& mesh, const MSH* as_computed) {
    const UTIL::ConsoleMute quiet;
    // The needle repair of the written mesh only where the retries allow it;
    // the mesh is written with it on.
    const bool needles = POST::contract_folded_needles;
    POST::contract_folded_needles = CSG::written_check_repairs_needles;
    const struct Restore {
        bool value;
        ~Restore() { POST::contract_folded_needles = value; }
    } restore{needles};
    // The stages may report cases they repair or drop on the way (printed
    // again when the mesh is written): what counts is that they leave the
    // mesh closed and of its volume.
    MeshPair optimised;
    const MeshPair pair = written_pair(mesh, &optimised);
    if (pair.size() != 2) return false;
    // The stages keep the volume but for roundings: one that moved the
    // surface by more (a tenth of a nanometre over the whole surface of
    // a unit mesh) made it another solid.
    double extent = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        double low = 0, high = 0;
        for (std::size_t v = k; v < mesh.V.size(); v += 3) {
            low = v == k ? mesh.V[v] : std::min(low, mesh.V[v]);
            high = v == k ? mesh.V[v] : std::max(high, mesh.V[v]);
        }
        extent = std::max(extent, high - low);
    }
    // (times the tolerance factor of the placement: far away the stages weld
    // and place corners within tolerances that grow with the coordinates).
    const double volume_tolerance = 1e-10 * MSH::surface_area(mesh) * extent * CSG::tolerance_scale;
    // The volumes are summed about the mesh's first corner: far from the
    // origin, sums about the origin would cancel away more than the tolerance.
    const auto volume_about_first_corner = [&](const MSH& m) {
        if (mesh.V.size() < 3) return MSH::volume(m);
        MSH moved;
        moved.V = m.V;
        moved.I = m.I;
        moved.T = m.T;
        moved.D = m.D;
        for (std::size_t v = 0; v + 2 < moved.V.size(); v += 3) {
            for (std::size_t k = 0; k < 3; ++k) moved.V[v + k] -= mesh.V[k];
        }
        return MSH::volume(moved);
    };
    if (!(std::fabs(volume_about_first_corner(pair[1]) - volume_about_first_corner(mesh)) <= volume_tolerance))
        return false;
    const MSH& triangles = pair[1];
    // Vertices numbered by exact position; every directed edge between two
    // positions used once, and once the other way (or, along a line where
    // the result's solids touch, as often each way).
    const PositionEdges edges = position_edges(triangles);
    if (!edges.valid) return false;
    // Read only where an edge is used more than once each way.
    std::vector<std::array<double, 6>> touching;
    std::vector<std::array<double, 6>> touching_as_computed;
    bool computed = false;
    bool looked = false;
    const double reach = 1e-10 * CSG::tolerance_scale;
    for (const auto& [edge, count] : edges.uses) {
        const auto first = static_cast<std::int32_t>(edge >> 32);
        const auto second = static_cast<std::int32_t>(edge & 0xFFFFFFFFu);
        const int returned = edges.count(second, first);
        if (count == 1 && returned == 1) continue;
        // An edge used as often each way by more than two faces is where
        // solids touch along a line: written so where the result has it.
        if (count != returned) return false;
        if (!looked) {
            // Not where faces lie on each other: a surface laid twice uses
            // its edges twice each way too.
            if (repeats_a_triangle(triangles, edges.point)) return false;
            touching = touching_edges(mesh);
            looked = true;
        }
        const auto& p = edges.positions[static_cast<std::size_t>(first)];
        const auto& q = edges.positions[static_cast<std::size_t>(second)];
        if (along_touching_edge(p, q, touching, reach)) continue;
        // Or where the result as computed is written with such an edge too:
        // solids touching along a line whose sides the result splits at
        // other corners (the writing stages join them), as at the origin.
        if (as_computed == nullptr || as_computed->V.size() < 3 || as_computed->V.size() != mesh.V.size()) return false;
        if (!computed) {
            const std::array<double, 3> offset{mesh.V[0] - as_computed->V[0], mesh.V[1] - as_computed->V[1],
                                               mesh.V[2] - as_computed->V[2]};
            touching_as_computed = shared_as_computed(*as_computed, offset);
            computed = true;
        }
        if (!along_touching_edge(p, q, touching_as_computed, reach)) return false;
    }
    // Writing the mesh optimises it once more: it takes this optimisation.
    if (optimised.size() == 2) DRIVER::keep_optimisation(mesh, std::move(optimised));
    return true;
}

}  // namespace DRIVER
