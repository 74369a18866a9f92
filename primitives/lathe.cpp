// The lathe: profiles turned about the y axis, and the unsharing of face
// corners for flat-shaded solids.
//
// Vertex layout: bottom pole (vertex 0), then one ring of N vertices per
// profile point (the first point of the first profile and the last point of
// the last profile excepted), then the top pole. Ring r holds vertices
// 1 + r*N + k. Both poles are always written, also for capped ends.
// Face order: bottom end, bands from the bottom up, top end.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "primitives/generator_support.h"
#include "primitives/prim.h"

namespace PRIM {
namespace {

using detail::pi;

// Point count of a profile (an odd trailing value is ignored).
std::int64_t point_count(const Profile& profile) { return static_cast<std::int64_t>(profile.size() / 2); }

// The points of one profile that get a ring: rings consecutive points from first_point.
struct ProfileRings {
    std::size_t first_point = 0;  // first point of the profile that gets a ring
    std::int64_t rings = 0;       // rings of this profile
};

}  // namespace

MSH& revolve_profiles(MSH& out, std::int32_t N, std::uint8_t bottom_polar, std::uint8_t top_polar,
                      const ProfileList& profiles) {
    const std::size_t m = profiles.size();
    if (m == 0 || N < 3) {
        detail::make_empty(out);
        return out;
    }

    // Which points of each profile get a ring. One profile: all but its two
    // ends; several: all but the first point of the first profile and the
    // last point of the last profile.
    std::vector<ProfileRings> layout(m);
    if (m == 1) {
        const std::int64_t n = point_count(profiles[0]);
        if (n < 3) {  // two points give no ring and no face list
            detail::make_empty(out);
            return out;
        }
        layout[0] = {1, n - 2};
    } else {
        for (std::size_t j = 0; j < m; ++j) {
            const std::int64_t n = point_count(profiles[j]);
            const bool end_profile = (j == 0 || j + 1 == m);
            if ((end_profile && n < 2) || n < 1) {
                detail::make_empty(out);
                return out;
            }
            layout[j] = {j == 0 ? std::size_t{1} : std::size_t{0}, end_profile ? n - 1 : n};
        }
    }

    // Sizes in 64 bits before anything is allocated.
    std::int64_t rings = 0;
    std::int64_t bands = 0;
    for (const ProfileRings& p : layout) {
        rings += p.rings;
        bands += p.rings - 1;
    }
    if (rings > max_generated_vertices || N > max_generated_vertices) {  // keeps the products in 64 bits
        detail::make_empty(out);
        return out;
    }
    const std::int64_t n_seg = N;
    const std::int64_t vertex_count = rings * n_seg + 2;
    const std::int64_t bottom_faces = bottom_polar ? n_seg : 1;
    const std::int64_t top_faces = top_polar ? n_seg : 1;
    const std::int64_t face_count = bottom_faces + bands * n_seg + top_faces;
    const std::int64_t corner_count =
        (bottom_polar ? 3 * n_seg : n_seg) + 4 * bands * n_seg + (top_polar ? 3 * n_seg : n_seg);
    const std::int64_t entries = 1 + face_count + corner_count;
    if (!within_budget(vertex_count, entries)) {
        detail::make_empty(out);
        return out;
    }

    // Angle tables: theta_k = k * (pi + pi) / N - pi.
    std::vector<double> sines(static_cast<std::size_t>(N));
    std::vector<double> cosines(static_cast<std::size_t>(N));
    for (std::int32_t k = 0; k < N; ++k) {
        const double theta = static_cast<double>(k) * (pi + pi) / static_cast<double>(N) - pi;
        sines[static_cast<std::size_t>(k)] = std::sin(theta);
        cosines[static_cast<std::size_t>(k)] = std::cos(theta);
    }

    std::vector<double> V;
    V.reserve(static_cast<std::size_t>(vertex_count * 3));
    const Profile& first = profiles.front();
    const Profile& last = profiles.back();
    V.insert(V.end(), {0.0, first[1], 0.0});
    for (std::size_t j = 0; j < m; ++j) {
        const Profile& profile = profiles[j];
        const std::size_t begin = layout[j].first_point;
        const std::size_t end = begin + static_cast<std::size_t>(layout[j].rings);
        for (std::size_t p = begin; p < end; ++p) {
            const double x = profile[2 * p];
            const double y = profile[2 * p + 1];
            for (std::int32_t k = 0; k < N; ++k) {
                const std::size_t kk = static_cast<std::size_t>(k);
                V.push_back(-x * sines[kk]);
                V.push_back(y);
                V.push_back(x * cosines[kk]);
            }
        }
    }
    const std::size_t last_point = static_cast<std::size_t>(point_count(last)) - 1;
    V.insert(V.end(), {0.0, last[2 * last_point + 1], 0.0});

    // Counted face list: header first, then the corners in the same order.
    std::vector<std::int32_t> I;
    I.reserve(static_cast<std::size_t>(entries));
    I.push_back(static_cast<std::int32_t>(face_count));
    const auto push_sizes = [&I](std::int64_t count, std::int32_t size) {
        for (std::int64_t f = 0; f < count; ++f) I.push_back(size);
    };
    push_sizes(bottom_faces, bottom_polar ? 3 : N);
    push_sizes(bands * n_seg, 4);
    push_sizes(top_faces, top_polar ? 3 : N);

    const auto ring_vertex = [N](std::int64_t ring, std::int32_t k) {
        return static_cast<std::int32_t>(1 + ring * N + (k % N));
    };
    const std::int64_t last_ring = rings - 1;
    const auto top_pole = static_cast<std::int32_t>(vertex_count - 1);

    // Bottom end on the first ring.
    if (bottom_polar) {
        for (std::int32_t k = 0; k < N; ++k) I.insert(I.end(), {0, ring_vertex(0, k), ring_vertex(0, k + 1)});
    } else {
        for (std::int32_t k = 0; k < N; ++k) I.push_back(ring_vertex(0, k));
    }
    // Bands between consecutive rings of the same profile only.
    std::vector<std::int32_t> groups;
    if (m > 1) {
        groups.reserve(static_cast<std::size_t>(face_count));
        groups.insert(groups.end(), static_cast<std::size_t>(bottom_faces), 0);
    }
    std::int64_t ring_base = 0;
    for (std::size_t j = 0; j < m; ++j) {
        for (std::int64_t a = ring_base; a + 1 < ring_base + layout[j].rings; ++a) {
            const std::int64_t b = a + 1;
            for (std::int32_t k = 0; k < N; ++k) {
                I.insert(I.end(), {ring_vertex(a, k), ring_vertex(b, k), ring_vertex(b, k + 1), ring_vertex(a, k + 1)});
            }
            if (m > 1) groups.insert(groups.end(), static_cast<std::size_t>(N), static_cast<std::int32_t>(j));
        }
        ring_base += layout[j].rings;
    }
    // Top end on the last ring.
    if (top_polar) {
        for (std::int32_t k = 0; k < N; ++k) {
            if (m == 1) {
                I.insert(I.end(), {top_pole, ring_vertex(last_ring, k + 1), ring_vertex(last_ring, k)});
            } else {
                I.insert(I.end(), {ring_vertex(last_ring, k), top_pole, ring_vertex(last_ring, k + 1)});
            }
        }
    } else {
        for (std::int32_t k = N - 1; k >= 0; --k) I.push_back(ring_vertex(last_ring, k));
    }
    if (m > 1) groups.insert(groups.end(), static_cast<std::size_t>(top_faces), static_cast<std::int32_t>(m - 1));

    detail::make_counted_mesh(out, std::move(V), std::move(I));
    out.G = std::move(groups);
    return out;
}

void unshare_vertices(MSH& mesh) {
    if (mesh.V.empty()) return;
    std::size_t first_entry = 0;
    if (mesh.T == 0) {
        const std::int64_t faces = mesh.I.empty() ? 0 : mesh.I[0];
        first_entry = static_cast<std::size_t>(
            std::min<std::int64_t>(1 + std::max<std::int64_t>(faces, 0), static_cast<std::int64_t>(mesh.I.size())));
    }
    const std::size_t vertex_total = mesh.V.size() / 3;
    std::vector<double> coordinates;
    coordinates.reserve((mesh.I.size() - first_entry) * 3);
    std::int32_t next = 0;
    for (std::size_t e = first_entry; e < mesh.I.size(); ++e) {
        const std::int32_t index = mesh.I[e];
        if (index >= 0 && static_cast<std::size_t>(index) < vertex_total) {
            const std::size_t at = static_cast<std::size_t>(index) * 3;
            coordinates.insert(coordinates.end(), {mesh.V[at], mesh.V[at + 1], mesh.V[at + 2]});
        } else {
            // An index outside the vertices has no coordinates to copy.
            coordinates.insert(coordinates.end(), {0.0, 0.0, 0.0});
        }
        mesh.I[e] = next++;
    }
    mesh.V = std::move(coordinates);
}

}  // namespace PRIM
