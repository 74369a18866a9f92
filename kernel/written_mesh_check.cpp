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

namespace DRIVER {

bool stays_closed_when_written(const MSH& mesh) {
    const UTIL::ConsoleMute quiet;
    // The needle repair of the written mesh only where the retries allow it;
    // the mesh is written with it on.
    const bool needles = POST::contract_folded_needles;
    POST::contract_folded_needles = CSG::written_check_repairs_needles;
    const struct Restore {
        bool value;
        ~Restore() { POST::contract_folded_needles = value; }
    } restore{needles};
    // A stage that reports an unhandled case would print it when the mesh is
    // written: such a mesh does not count as closed.
    const std::int64_t reports = POST::unhandled_case_reports;
    MeshPair pair = optimise_by_mode(mesh);
    if (pair.size() != 2 || pair[1].T != 3 || pair[1].I.empty()) return false;
    POST::resolve_t_junctions(pair[0], pair[1]);
    POST::merge_vertices(pair[0], pair[1], true);
    if (POST::unhandled_case_reports != reports) return false;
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
    // positions used once, and once the other way.
    std::map<std::array<double, 3>, std::int32_t> numbers;
    std::vector<std::int32_t> point(triangles.V.size() / 3);
    for (std::size_t v = 0; v < point.size(); ++v) {
        const std::array<double, 3> p{triangles.V[3 * v], triangles.V[3 * v + 1], triangles.V[3 * v + 2]};
        point[v] = numbers.emplace(p, static_cast<std::int32_t>(numbers.size())).first->second;
    }
    std::map<std::pair<std::int32_t, std::int32_t>, int> uses;
    for (std::size_t t = 0; t + 2 < triangles.I.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t a = triangles.I[t + k];
            const std::int32_t b = triangles.I[t + (k + 1) % 3];
            if (a < 0 || b < 0 || static_cast<std::size_t>(std::max(a, b)) >= point.size()) return false;
            const std::int32_t pa = point[static_cast<std::size_t>(a)];
            const std::int32_t pb = point[static_cast<std::size_t>(b)];
            if (pa != pb) ++uses[{pa, pb}];
        }
    }
    for (const auto& [edge, count] : uses) {
        const auto back = uses.find({edge.second, edge.first});
        if (count != 1 || back == uses.end() || back->second != 1) return false;
    }
    return true;
}

}  // namespace DRIVER
