// Spheres of radius 0.5 made by subdividing the triangles of a polyhedron:
// recursive midpoint subdivision (icosphere, octasphere, tetrasphere) and
// geodesic subdivision of a chosen frequency (geosphere). Edges are matched
// through a map from vertex pairs grouped by their lower vertex, so each level
// costs time in proportion to its triangles.

#include <algorithm>
#include <cmath>

#include "primitives/generator_support.h"
#include "primitives/prim.h"
#include "primitives/subdivided_solids.h"
#include "core/util.h"

namespace PRIM {
namespace {

// Printed when a triangle's edge has no recorded points (an open base).
constexpr const char* missing_edge_line = "CRITICAL-ERROR!";

// Map from a vertex pair (a, b), a < b, to a vertex index. The pairs are
// grouped by their lower vertex (counted, then placed), so that a look-up
// scans the few pairs of one vertex, near the pairs of its neighbours.
class VertexPairMap {
public:
    // triples: a, b, value for every pair; a lies below vertex_count.
    VertexPairMap(std::size_t vertex_count, const std::vector<std::int32_t>& triples)
        : first_(vertex_count + 1, 0), entries_(triples.size() / 3 * 2) {
        for (std::size_t t = 0; t + 2 < triples.size(); t += 3) ++first_[static_cast<std::size_t>(triples[t]) + 1];
        for (std::size_t v = 0; v < vertex_count; ++v) first_[v + 1] += first_[v];
        std::vector<std::int32_t> next(first_.begin(), first_.end() - 1);
        for (std::size_t t = 0; t + 2 < triples.size(); t += 3) {
            const auto at = static_cast<std::size_t>(next[static_cast<std::size_t>(triples[t])]++);
            entries_[2 * at] = triples[t + 1];
            entries_[2 * at + 1] = triples[t + 2];
        }
    }

    // The value of the pair of x and y (either order), or -1 when there is none.
    std::int32_t find(std::int32_t x, std::int32_t y) const {
        const std::int32_t a = std::min(x, y);
        const std::int32_t b = std::max(x, y);
        if (a < 0 || static_cast<std::size_t>(a) + 1 >= first_.size()) return -1;
        const auto end = static_cast<std::size_t>(first_[static_cast<std::size_t>(a) + 1]);
        for (auto k = static_cast<std::size_t>(first_[static_cast<std::size_t>(a)]); k < end; ++k) {
            if (entries_[2 * k] == b) return entries_[2 * k + 1];
        }
        return -1;
    }

private:
    std::vector<std::int32_t> first_;    // per lower vertex: its first pair
    std::vector<std::int32_t> entries_;  // per pair: the upper vertex and the value
};

// Scales vertices first .. end-1 onto the sphere of radius 0.5.
void project(std::vector<double>& V, std::size_t first, std::size_t end) {
    for (std::size_t v = first; v < end; ++v) {
        double& x = V[3 * v];
        double& y = V[3 * v + 1];
        double& z = V[3 * v + 2];
        const double c = (1 / std::sqrt(z * z + (y * y + x * x))) * 0.5;
        x = c * x;
        y = c * y;
        z = c * z;
    }
}

// Counted list [n, 3 repeated n times, the corners] of a triangle list.
std::vector<std::int32_t> counted_triangles(const std::vector<std::int32_t>& corners) {
    const std::size_t n = corners.size() / 3;
    std::vector<std::int32_t> list;
    list.reserve(1 + n + corners.size());
    list.push_back(static_cast<std::int32_t>(n));
    list.insert(list.end(), n, 3);
    list.insert(list.end(), corners.begin(), corners.end());
    return list;
}

// The corners of a counted list of triangles.
std::vector<std::int32_t> triangle_corners(const std::vector<std::int32_t>& counted) {
    if (counted.empty() || counted[0] < 0) return {};
    const auto skip = static_cast<std::ptrdiff_t>(1 + counted[0]);
    if (static_cast<std::ptrdiff_t>(counted.size()) < skip) return {};
    return {counted.begin() + skip, counted.end()};
}

MSH& refuse(MSH& out) {
    detail::make_empty(out);
    return out;
}

}  // namespace

MSH& subdivide_onto_sphere(MSH& out, std::int32_t level, const std::vector<double>& vertices,
                           const std::vector<std::int32_t>& counted_faces, const std::vector<std::int32_t>& triangles,
                           std::uint8_t project_once) {
    if (level < 0) return refuse(out);
    if (level == 0) {
        detail::make_counted_mesh(out, vertices, counted_faces);
        return out;
    }
    // Sizes in 64 bits, level by level, refused as soon as they leave the
    // budget: a level adds a vertex per edge and splits every triangle in four.
    std::int64_t vertex_total = static_cast<std::int64_t>(vertices.size() / 3);
    std::int64_t face_total = static_cast<std::int64_t>(triangles.size() / 3);
    std::int64_t edge_total = face_total * 3 / 2;
    if (face_total == 0) return refuse(out);
    for (std::int32_t l = 0; l < level; ++l) {
        vertex_total += edge_total;
        edge_total = 2 * edge_total + 3 * face_total;
        face_total *= 4;
        if (!within_budget(vertex_total, 1 + 4 * face_total)) return refuse(out);
    }

    std::vector<double> V = vertices;
    V.reserve(static_cast<std::size_t>(3 * vertex_total));
    std::vector<std::int32_t> T = triangles;
    if (!project_once) project(V, 0, V.size() / 3);
    std::vector<std::int32_t> next;
    for (std::int32_t l = 0; l < level; ++l) {
        const std::size_t level_start = V.size() / 3;
        std::vector<std::int32_t> created;  // a, b, midpoint of every edge
        created.reserve(T.size() / 2 * 3);
        const auto add_midpoint = [&V](std::int32_t a, std::int32_t b) {
            const auto index = static_cast<std::int32_t>(V.size() / 3);
            const std::size_t pa = 3 * static_cast<std::size_t>(a);
            const std::size_t pb = 3 * static_cast<std::size_t>(b);
            for (std::size_t k = 0; k < 3; ++k) V.push_back((V[pb + k] - V[pa + k]) * 0.5 + V[pa + k]);
            return index;
        };
        // Each edge gets its vertex where it runs from the lower number up.
        for (std::size_t t = 0; t + 2 < T.size(); t += 3) {
            for (std::size_t c = 0; c < 3; ++c) {
                const std::int32_t a = T[t + c];
                const std::int32_t b = T[t + (c + 1) % 3];
                if (a < b) created.insert(created.end(), {a, b, add_midpoint(a, b)});
            }
        }
        const VertexPairMap midpoints(level_start, created);
        const auto midpoint = [&](std::int32_t a, std::int32_t b) {
            const std::int32_t found = midpoints.find(a, b);
            // An edge without its partner (an open base) gets a vertex of its own.
            return found >= 0 ? found : add_midpoint(std::min(a, b), std::max(a, b));
        };
        // The last level is written straight into the counted list.
        const bool last = l + 1 == level;
        const std::size_t children = T.size() / 3 * 4;
        next.clear();
        next.reserve(T.size() * 4 + (last ? 1 + children : 0));
        if (last) {
            next.push_back(static_cast<std::int32_t>(children));
            next.insert(next.end(), children, 3);
        }
        for (std::size_t t = 0; t + 2 < T.size(); t += 3) {
            const std::int32_t a = T[t];
            const std::int32_t b = T[t + 1];
            const std::int32_t c = T[t + 2];
            const std::int32_t P = midpoint(a, b);
            const std::int32_t Q = midpoint(b, c);
            const std::int32_t R = midpoint(c, a);
            next.insert(next.end(), {a, P, R, P, b, Q, Q, c, R, P, Q, R});
        }
        T.swap(next);
        if (!project_once) project(V, level_start, V.size() / 3);
    }
    if (project_once) project(V, 0, V.size() / 3);
    detail::make_counted_mesh(out, std::move(V), std::move(T));
    return out;
}

MSH& make_icosphere(MSH& out, std::int32_t level, std::uint8_t project_once) {
    return subdivide_onto_sphere(out, level, build_icosahedron_vertices(), build_icosahedron_faces(0),
                                 build_icosahedron_faces(3), project_once);
}

MSH& make_octasphere(MSH& out, std::int32_t level, std::uint8_t project_once) {
    const PolyhedronTable& base = polyhedron_table(PolyhedronKind::octahedron);
    return subdivide_onto_sphere(out, level, base.vertices, base.faces, triangle_corners(base.faces), project_once);
}

MSH& make_tetrasphere(MSH& out, std::int32_t level, std::uint8_t project_once) {
    const PolyhedronTable& base = polyhedron_table(PolyhedronKind::tetrahedron);
    return subdivide_onto_sphere(out, level, base.vertices, base.faces, triangle_corners(base.faces), project_once);
}

std::vector<std::int32_t> fan_triangulate_faces(std::vector<double>& vertices,
                                                const std::vector<std::int32_t>& counted_faces,
                                                std::vector<std::int32_t>& groups) {
    std::vector<std::int32_t> fans;
    if (counted_faces.empty() || counted_faces[0] <= 0) return fans;
    const auto faces = static_cast<std::size_t>(counted_faces[0]);
    if (counted_faces.size() < 1 + faces) return fans;
    std::vector<std::int32_t> fan_groups;
    const bool regroup = groups.size() == faces;
    const std::size_t vertex_total = vertices.size() / 3;
    std::size_t at = 1 + faces;
    for (std::size_t f = 0; f < faces; ++f) {
        const std::int32_t n = counted_faces[1 + f];
        if (n < 1 || at + static_cast<std::size_t>(n) > counted_faces.size()) break;
        const auto centre = static_cast<std::int32_t>(vertices.size() / 3);
        double sum[3] = {0, 0, 0};
        for (std::int32_t k = 0; k < n; ++k) {
            const auto corner = static_cast<std::size_t>(counted_faces[at + static_cast<std::size_t>(k)]);
            if (corner >= vertex_total) continue;
            for (std::size_t axis = 0; axis < 3; ++axis) sum[axis] += vertices[3 * corner + axis];
        }
        const double inverse = 1 / static_cast<double>(n);
        for (const double s : sum) vertices.push_back(s * inverse);
        for (std::int32_t k = 0; k < n; ++k) {
            fans.insert(fans.end(), {counted_faces[at + static_cast<std::size_t>(k)],
                                     counted_faces[at + static_cast<std::size_t>((k + 1) % n)], centre});
            if (regroup) fan_groups.push_back(groups[f]);
        }
        at += static_cast<std::size_t>(n);
    }
    if (regroup) groups = std::move(fan_groups);
    return fans;
}

MSH& make_geosphere(MSH& out, std::int32_t letter, std::int32_t level, std::uint8_t project_flag, std::uint8_t shared) {
    if (level < 0) return refuse(out);
    std::vector<double> V;
    std::vector<std::int32_t> base_faces;
    bool fans = false;
    switch (letter & 0xFF) {
        case 'I':
        case 'i':
            V = build_icosahedron_vertices();
            base_faces = build_icosahedron_faces(0);
            break;
        case 'O':
        case 'o':
        case 'T':
        case 't':
        case 'D':
        case 'd':
        case 'H':
        case 'h': {
            const int code = letter & 0xFF;
            const PolyhedronKind kind = (code == 'O' || code == 'o')   ? PolyhedronKind::octahedron
                                        : (code == 'T' || code == 't') ? PolyhedronKind::tetrahedron
                                        : (code == 'D' || code == 'd') ? PolyhedronKind::dodecahedron
                                                                       : PolyhedronKind::hexahedron;
            const PolyhedronTable& base = polyhedron_table(kind);
            V = base.vertices;
            base_faces = base.faces;
            fans = kind == PolyhedronKind::dodecahedron || kind == PolyhedronKind::hexahedron;
            break;
        }
        default:
            return refuse(out);
    }
    const std::int32_t base_count = base_faces.empty() ? 0 : base_faces[0];
    std::vector<std::int32_t> groups = detail::sequential_groups(base_count);

    if (level == 0) {
        detail::make_counted_mesh(out, std::move(V), std::move(base_faces));
        if (!shared) {
            out.G = std::move(groups);
            unshare_vertices(out);
        }
        return out;
    }

    const std::vector<std::int32_t> T =
        fans ? fan_triangulate_faces(V, base_faces, groups) : triangle_corners(base_faces);
    const std::int64_t L = level;
    const std::int64_t triangle_count = static_cast<std::int64_t>(T.size() / 3);
    const std::int64_t base_vertices = static_cast<std::int64_t>(V.size() / 3);
    // A frequency beyond the vertex budget alone is too large; below it the
    // products stay within 64 bits.
    if (L > max_generated_vertices) return refuse(out);
    const std::int64_t vertex_total =
        base_vertices + triangle_count * 3 / 2 * (L - 1) + triangle_count * (L - 1) * (L - 2) / 2;
    const std::int64_t face_total = triangle_count * L * L;
    if (!within_budget(vertex_total, 1 + 4 * face_total)) return refuse(out);
    V.reserve(static_cast<std::size_t>(3 * vertex_total));

    // Edge points, L - 1 per edge, from the lower-numbered end.
    const double step = 1 / static_cast<double>(L);
    std::vector<std::int32_t> created;  // a, b, first point of every edge
    for (std::size_t t = 0; t + 2 < T.size(); t += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::int32_t a = T[t + c];
            const std::int32_t b = T[t + (c + 1) % 3];
            if (a >= b || L < 2) continue;
            created.insert(created.end(), {a, b, static_cast<std::int32_t>(V.size() / 3)});
            const std::size_t pa = 3 * static_cast<std::size_t>(a);
            const std::size_t pb = 3 * static_cast<std::size_t>(b);
            for (std::int64_t k = 1; k < L; ++k) {
                const double f = static_cast<double>(k) * step;
                for (std::size_t axis = 0; axis < 3; ++axis)
                    V.push_back(f * (V[pb + axis] - V[pa + axis]) + V[pa + axis]);
            }
        }
    }
    const VertexPairMap edge_points(static_cast<std::size_t>(base_vertices), created);
    // Interior points, row by row from the edge a-b towards c.
    const std::int64_t interior_per_triangle = L >= 3 ? (L - 1) * (L - 2) / 2 : 0;
    const auto first_interior = static_cast<std::int32_t>(V.size() / 3);
    if (L >= 3) {
        for (std::size_t t = 0; t + 2 < T.size(); t += 3) {
            const std::size_t A = 3 * static_cast<std::size_t>(T[t]);
            const std::size_t B = 3 * static_cast<std::size_t>(T[t + 1]);
            const std::size_t C = 3 * static_cast<std::size_t>(T[t + 2]);
            for (std::int64_t r = 0; r <= L - 3; ++r) {
                const double f = static_cast<double>(r + 1) * step;
                double S[3], E[3];
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    S[axis] = (V[C + axis] - V[A + axis]) * f + V[A + axis];
                    E[axis] = f * (V[C + axis] - V[B + axis]) + V[B + axis];
                }
                for (std::int64_t h = 1; h <= L - 2 - r; ++h) {
                    const double s = static_cast<double>(h) / static_cast<double>(L - 1 - r);
                    for (std::size_t axis = 0; axis < 3; ++axis) V.push_back(s * (E[axis] - S[axis]) + S[axis]);
                }
            }
        }
    }

    // The counted list is filled in place: the header, then the corners.
    std::vector<std::int32_t> faces;
    faces.reserve(static_cast<std::size_t>(1 + 4 * face_total));
    faces.push_back(static_cast<std::int32_t>(face_total));
    faces.insert(faces.end(), static_cast<std::size_t>(face_total), 3);
    const std::size_t corners_start = faces.size();
    // Groups are kept only when the result carries them.
    std::vector<std::int32_t> face_groups;
    if (!shared) face_groups.reserve(static_cast<std::size_t>(face_total));
    const auto interior_base = [&](std::size_t triangle) {
        return static_cast<std::int64_t>(first_interior) + static_cast<std::int64_t>(triangle) * interior_per_triangle;
    };
    // The lattice point with weights (i, j, k) / L on the corners of a triangle.
    struct Lattice {
        std::int32_t a, b, c;
        std::int32_t ab, bc, ca;  // first point of each edge, or -1
        std::int64_t interior;    // first interior point
        std::int64_t L;
        std::int32_t edge(std::int32_t x, std::int32_t y, std::int32_t first, std::int64_t m) const {
            return static_cast<std::int32_t>(x < y ? first + m - 1 : first + (L - m) - 1);
        }
        std::int32_t at(std::int64_t i, std::int64_t j, std::int64_t k) const {
            if (j == 0 && k == 0) return a;
            if (i == 0 && k == 0) return b;
            if (i == 0 && j == 0) return c;
            if (k == 0) return edge(a, b, ab, j);
            if (i == 0) return edge(b, c, bc, k);
            if (j == 0) return edge(c, a, ca, i);
            const std::int64_t r = k - 1;
            return static_cast<std::int32_t>(interior + r * (L - 2) - r * (r - 1) / 2 + (j - 1));
        }
    };
    const auto lattice_of = [&](std::size_t triangle) {
        const std::size_t t = 3 * triangle;
        Lattice p{T[t], T[t + 1], T[t + 2], -1, -1, -1, interior_base(triangle), L};
        p.ab = edge_points.find(p.a, p.b);
        p.bc = edge_points.find(p.b, p.c);
        p.ca = edge_points.find(p.c, p.a);
        return p;
    };
    const auto emit = [&](std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t group) {
        faces.insert(faces.end(), {x, y, z});
        if (!shared) face_groups.push_back(group);
    };
    const std::size_t triangles_in = T.size() / 3;
    const auto group_of = [&groups](std::size_t triangle) { return triangle < groups.size() ? groups[triangle] : 0; };

    // Pass 1: the corner triangles and the ring along the sides.
    for (std::size_t tri = 0; tri < triangles_in; ++tri) {
        const std::int32_t g = group_of(tri);
        if (L == 1) {
            emit(T[3 * tri], T[3 * tri + 1], T[3 * tri + 2], g);
            continue;
        }
        const Lattice p = lattice_of(tri);
        if (p.ab < 0 || p.bc < 0 || p.ca < 0) {
            UTIL::print_line(missing_edge_line);
            continue;
        }
        if (L == 2) {
            emit(p.a, p.at(1, 1, 0), p.at(1, 0, 1), g);
            emit(p.b, p.at(0, 1, 1), p.at(1, 1, 0), g);
            emit(p.c, p.at(1, 0, 1), p.at(0, 1, 1), g);
            emit(p.at(1, 1, 0), p.at(0, 1, 1), p.at(1, 0, 1), g);
            continue;
        }
        emit(p.a, p.at(L - 1, 1, 0), p.at(L - 1, 0, 1), g);
        emit(p.b, p.at(0, L - 1, 1), p.at(1, L - 1, 0), g);
        emit(p.c, p.at(1, 0, L - 1), p.at(0, 1, L - 1), g);
        // Side X -> Y with third corner Z; [x, y, z] weights on X, Y, Z.
        for (int side = 0; side < 3; ++side) {
            const auto w = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
                if (side == 0) return p.at(x, y, z);
                if (side == 1) return p.at(z, x, y);
                return p.at(y, z, x);
            };
            const auto e = [&](std::int64_t k) { return w(L - k, k, 0); };
            const auto gk = [&](std::int64_t k) { return w(L - 1 - k, k, 1); };
            emit(e(1), gk(1), w(L - 1, 0, 1), g);
            for (std::int64_t k = 1; k <= L - 2; ++k) {
                emit(e(k), e(k + 1), gk(k), g);
                if (k <= L - 3) emit(e(k + 1), gk(k + 1), gk(k), g);
            }
        }
    }
    // Pass 2: the inner triangle of frequency L - 3 of every base triangle.
    if (L >= 4) {
        const std::int64_t M = L - 3;
        for (std::size_t tri = 0; tri < triangles_in; ++tri) {
            const std::int32_t g = group_of(tri);
            const Lattice p = lattice_of(tri);
            const auto Q = [&p](std::int64_t i, std::int64_t j, std::int64_t k) { return p.at(i + 1, j + 1, k + 1); };
            for (std::int64_t s = 0; s < M; ++s) {
                for (std::int64_t j = 0; j <= M - 1 - s; ++j) {
                    emit(Q(M - s - j, j, s), Q(M - s - j - 1, j + 1, s), Q(M - s - j - 1, j, s + 1), g);
                }
                for (std::int64_t j = 0; j <= M - 2 - s; ++j) {
                    emit(Q(M - s - j - 1, j + 1, s), Q(M - s - j - 2, j + 1, s + 1), Q(M - s - j - 1, j, s + 1), g);
                }
            }
        }
    }

    if (project_flag) project(V, 0, V.size() / 3);
    const auto face_count = static_cast<std::int32_t>((faces.size() - corners_start) / 3);
    if (face_count != face_total) {
        // Triangles were skipped for a missing edge: the header is rewritten.
        faces = counted_triangles(
            std::vector<std::int32_t>(faces.begin() + static_cast<std::ptrdiff_t>(corners_start), faces.end()));
    }
    detail::make_counted_mesh(out, std::move(V), std::move(faces));
    if (!shared) {
        out.G = std::move(face_groups);
        out.F = detail::sequential_groups(face_count);
    }
    return out;
}

}  // namespace PRIM
