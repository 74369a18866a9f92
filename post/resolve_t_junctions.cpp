#include "post/resolve_t_junctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/kernel_settings.h"
#include "csg/placement.h"
#include "post/folded_seams.h"
#include "post/merge_vertices.h"
#include "post/on_edge.h"
#include "post/t_junction_splitters.h"
#include "post/t_junction_texts.h"

namespace POST {

namespace {

using Point = std::array<double, 3>;
using IndexList = std::vector<std::int32_t>;

std::uint64_t edge_key(std::int32_t first, std::int32_t second) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(second));
}

bool in_range(std::int32_t v, std::size_t count) { return v >= 0 && static_cast<std::size_t>(v) < count; }

// Point of vertex v in a coordinate list (x, y, z at 3v); the origin for an index
// outside it.
Point point_of(const std::vector<double>& coordinates, std::int32_t v) {
    if (v < 0 || 3 * static_cast<std::size_t>(v) + 2 >= coordinates.size()) return {0, 0, 0};
    const std::size_t at = 3 * static_cast<std::size_t>(v);
    return {coordinates[at], coordinates[at + 1], coordinates[at + 2]};
}

// Value k of vertex v in a list of `width` values a vertex; 0 outside the list.
double value_of(const std::vector<double>& values, std::size_t width, std::int32_t v, std::size_t k) {
    if (v < 0) return 0;
    const std::size_t at = width * static_cast<std::size_t>(v) + k;
    return at < values.size() ? values[at] : 0;
}

double distance(const Point& p, const Point& q) {
    const double dx = p[0] - q[0];
    const double dy = p[1] - q[1];
    const double dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The state of one resolution: the merged working copies, the open seams and
// what the split triangles add.
struct Resolution {
    const MSH& polygons;   // as they came in: unmerged indices
    const MSH& triangles;  // as they came in: unmerged indices, source list
    MSH A;                 // merged copy of the polygon mesh
    MSH B;                 // merged copy of the triangle mesh
    std::size_t nv = 0;
    bool has_normals = false;
    bool has_colours = false;

    Resolution(const MSH& polygon_mesh, const MSH& triangle_mesh)
        : polygons(polygon_mesh),
          triangles(triangle_mesh),
          A(MSH::duplicate(polygon_mesh)),
          B(MSH::duplicate(triangle_mesh)) {}

    std::vector<bool> open;
    IndexList candidates;
    std::vector<double> candidate_points;
    // Built on first use, once the candidates are all known.
    std::unique_ptr<CandidateIndex> candidate_index;
    const CandidateIndex* index() {
        if (!candidate_index) candidate_index = std::make_unique<CandidateIndex>(candidate_points);
        return candidate_index.get();
    }
    IndexList vertex_operand;
    IndexList vertex_group;
    std::unordered_map<std::uint64_t, std::int32_t> edge_slot;
    std::vector<IndexList> insertions;
    std::array<IndexList, 3> scratch;

    IndexList new_triangles;
    IndexList new_sources;
    std::vector<double> new_points;
    std::vector<double> new_normals;
    std::vector<double> new_colours;
    IndexList new_origins;
    // Numbers of the output triangles that a split produced.
    std::vector<std::size_t> split_made;

    bool is_open(std::int32_t v) const { return in_range(v, open.size()) && open[static_cast<std::size_t>(v)]; }

    // Slot of a directed edge, or -1 when it has none.
    std::int32_t slot_of(std::int32_t first, std::int32_t second) const {
        const auto found = edge_slot.find(edge_key(first, second));
        return found == edge_slot.end() ? -1 : found->second;
    }

    void mark_open_edges(const IndexList& open_edges) {
        open.assign(nv, false);
        for (const std::int32_t v : open_edges) {
            if (in_range(v, nv)) open[static_cast<std::size_t>(v)] = true;
        }
        for (std::size_t v = 0; v < nv; ++v) {
            if (!open[v]) continue;
            candidates.push_back(static_cast<std::int32_t>(v));
            const Point p = point_of(A.V, static_cast<std::int32_t>(v));
            candidate_points.insert(candidate_points.end(), p.begin(), p.end());
        }
    }

    // Operand and group of every vertex from the polygon its triangles come from;
    // a later triangle overwrites an earlier one.
    void assign_vertex_owners() {
        vertex_operand.assign(nv, -1);
        vertex_group.assign(nv, -1);
        const IndexList& sources = triangles.triangle_faces;
        if (sources.empty() || B.I.empty()) return;
        const std::size_t count = std::min(triangles.I.size() / 3, sources.size());
        for (std::size_t t = 0; t < count; ++t) {
            const std::int32_t s = sources[t];
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int32_t corner = triangles.I[3 * t + k];
                if (!in_range(corner, nv)) continue;
                if (in_range(s, polygons.O.size())) {
                    vertex_operand[static_cast<std::size_t>(corner)] = polygons.O[static_cast<std::size_t>(s)];
                }
                if (in_range(s, polygons.G.size())) {
                    vertex_group[static_cast<std::size_t>(corner)] = polygons.G[static_cast<std::size_t>(s)];
                }
            }
        }
    }

    void build_edge_slots(const IndexList& open_edges) {
        for (std::size_t t = 0; t + 2 < B.I.size(); t += 3) {
            const std::int32_t a = B.I[t], b = B.I[t + 1], c = B.I[t + 2];
            if (!is_open(a) && !is_open(b) && !is_open(c)) continue;
            edge_slot[edge_key(a, b)] = -1;
            edge_slot[edge_key(b, c)] = -1;
            edge_slot[edge_key(c, a)] = -1;
        }
        for (std::size_t e = 0; e + 1 < open_edges.size(); e += 2) {
            edge_slot[edge_key(open_edges[e], open_edges[e + 1])] = static_cast<std::int32_t>(e / 2);
        }
        insertions.assign(open_edges.size() / 2, IndexList{});
    }

    std::int32_t operand_of(std::int32_t v) const {
        return in_range(v, vertex_operand.size()) ? vertex_operand[static_cast<std::size_t>(v)] : -1;
    }
    std::int32_t group_of(std::int32_t v) const {
        return in_range(v, vertex_group.size()) ? vertex_group[static_cast<std::size_t>(v)] : -1;
    }

    // The entries of B's triangle list (within the source list) by merged
    // vertex, in list order: entries_from[w] .. entries_from[w + 1] of
    // entries. Built on first use; B's list does not change after the merge.
    std::vector<std::size_t> entries_from;
    std::vector<std::size_t> entries;
    void index_entries() {
        const std::size_t count = std::min(B.I.size(), triangles.I.size());
        std::size_t vertices = 0;
        for (std::size_t p = 0; p < count; ++p) {
            if (B.I[p] >= 0) vertices = std::max(vertices, static_cast<std::size_t>(B.I[p]) + 1);
        }
        entries_from.assign(vertices + 1, 0);
        for (std::size_t p = 0; p < count; ++p) {
            if (B.I[p] >= 0) ++entries_from[static_cast<std::size_t>(B.I[p]) + 1];
        }
        for (std::size_t v = 0; v < vertices; ++v) entries_from[v + 1] += entries_from[v];
        entries.resize(entries_from[vertices]);
        std::vector<std::size_t> next(entries_from.begin(), entries_from.end() - 1);
        for (std::size_t p = 0; p < count; ++p) {
            if (B.I[p] >= 0) entries[next[static_cast<std::size_t>(B.I[p])]++] = p;
        }
    }

    // Unmerged index at the same point as w whose operand and group are given,
    // found through the first entry of B's triangle list equal to w; -1 if none.
    std::int32_t same_owner_copy(std::int32_t w, std::int32_t operand, std::int32_t group) {
        if (entries_from.empty()) index_entries();
        if (w < 0 || static_cast<std::size_t>(w) + 1 >= entries_from.size()) return -1;
        const auto v = static_cast<std::size_t>(w);
        for (std::size_t k = entries_from[v]; k < entries_from[v + 1]; ++k) {
            const std::int32_t o = triangles.I[entries[k]];
            if (operand_of(o) == operand && group_of(o) == group) return o;
        }
        return -1;
    }

    // A new vertex at w's point, its normal and colour interpolated along the
    // edge s -> e on which w lies; its index.
    std::int32_t make_vertex(std::int32_t w, std::int32_t s, std::int32_t e) {
        const auto index = static_cast<std::int32_t>(nv + new_origins.size());
        new_origins.push_back(w);
        const Point p = point_of(B.V, w);
        new_points.insert(new_points.end(), p.begin(), p.end());
        if (!has_normals && !has_colours) return index;
        const Point ps = point_of(B.V, s);
        const Point pe = point_of(B.V, e);
        const double t = distance(p, ps) / distance(pe, ps);
        if (has_normals) {
            std::array<double, 3> n{};
            for (std::size_t k = 0; k < 3; ++k) {
                n[k] = (1 - t) * value_of(B.N, 3, s, k) + t * value_of(B.N, 3, e, k);
            }
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (const double component : n) new_normals.push_back(component / length);
        }
        if (has_colours) {
            for (std::size_t k = 0; k < 4; ++k) {
                const double cs = value_of(B.C, 4, s, k);
                new_colours.push_back(cs + t * (value_of(B.C, 4, e, k) - cs));
            }
        }
        return index;
    }

    void split_triangle(std::size_t t);
    void cancel_reversed_pairs();
    void find_vertices_on_two_edges(std::size_t triangle_count);
    bool split_at_nearest_edges(std::size_t t, IndexList& split, IndexList& edge_starts, bool mono,
                                const std::array<IndexList*, 3>& lists);

    // Vertices found on each searched edge (keyed by its corners, lower
    // first), in order from the lower corner; and the pairs of vertex and
    // edge on which a vertex is not inserted because it lies nearer another.
    std::unordered_map<std::uint64_t, IndexList> on_edge;
    std::unordered_map<std::uint64_t, IndexList> rejected;
    IndexList rebuild_polygon_faces() const;
};

// The edges a split of triangle t searches: the one between its two open
// corners, or all three when all are open (none with fewer).
std::vector<std::array<std::int32_t, 2>> searched_edges(const MSH& B, std::size_t t, const std::vector<bool>& open) {
    const std::int32_t a = B.I[3 * t], b = B.I[3 * t + 1], c = B.I[3 * t + 2];
    const auto is_open = [&](std::int32_t v) { return in_range(v, open.size()) && open[static_cast<std::size_t>(v)]; };
    const bool oa = is_open(a), ob = is_open(b), oc = is_open(c);
    if (oa && ob && oc) return {{a, b}, {b, c}, {c, a}};
    if (oc && oa) return {{c, a}};
    if (ob && oc) return {{b, c}};
    if (oa && ob) return {{a, b}};
    return {};
}

std::uint64_t undirected_key(std::int32_t first, std::int32_t second) {
    return first < second ? edge_key(first, second) : edge_key(second, first);
}

// A vertex found on more than one searched edge (near the sharp corner of a
// needle triangle) is inserted only on the edges it belongs to; inserted into
// both it gives triangles with repeated corners and a seam folded back on
// itself. The decision is made per edge, so the triangles on both sides of an
// edge agree.
void Resolution::find_vertices_on_two_edges(std::size_t triangle_count) {
    std::unordered_map<std::int32_t, IndexList> edges_of_vertex;
    std::vector<std::uint64_t> keys;
    for (std::size_t t = 0; t < triangle_count; ++t) {
        for (const auto& [e, f] : searched_edges(B, t, open)) {
            const std::uint64_t key = undirected_key(e, f);
            if (on_edge.count(key) != 0) continue;
            const std::int32_t low = std::min(e, f), high = std::max(e, f);
            IndexList& found = on_edge[key];
            found =
                vertices_on_edge(point_of(B.V, low), point_of(B.V, high), triangles.I[3 * t], triangles.I[3 * t + 1],
                                 triangles.I[3 * t + 2], candidates, candidate_points, index());
            for (const std::int32_t v : found) {
                IndexList& edges = edges_of_vertex[v];
                if (edges.empty()) keys.push_back(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
                edges.push_back(low);
                edges.push_back(high);
            }
        }
    }
    for (const std::uint64_t k : keys) {
        const auto v = static_cast<std::int32_t>(k);
        const IndexList& edges = edges_of_vertex[v];
        if (edges.size() < 4) continue;
        const Point p = point_of(A.V, v);
        std::vector<long double> distances;
        for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
            distances.push_back(distance_from_line(point_of(B.V, edges[i]), point_of(B.V, edges[i + 1]), p));
        }
        const long double nearest = *std::min_element(distances.begin(), distances.end());
        for (std::size_t i = 0; i < distances.size(); ++i) {
            if (!belongs_to_edge(distances[i], nearest))
                rejected[edge_key(edges[2 * i], edges[2 * i + 1])].push_back(v);
        }
    }
    // No point lies strictly inside two edges of one triangle: a vertex found
    // on two edges of the same triangle (within the tolerance of both, close
    // to their common corner) belongs to the nearer one only, or the
    // triangle's split repeats it as a corner and its pieces overlap.
    for (std::size_t t = 0; t < triangle_count; ++t) {
        const std::vector<std::array<std::int32_t, 2>> searched = searched_edges(B, t, open);
        if (searched.size() < 2) continue;
        for (std::size_t i = 0; i < searched.size(); ++i) {
            const std::uint64_t key_i = undirected_key(searched[i][0], searched[i][1]);
            for (const std::int32_t v : on_edge[key_i]) {
                std::size_t best = i;
                long double best_distance = -1;
                bool shared = false;
                for (std::size_t j = 0; j < searched.size(); ++j) {
                    const std::uint64_t key_j = undirected_key(searched[j][0], searched[j][1]);
                    const IndexList& list = on_edge[key_j];
                    if (std::find(list.begin(), list.end(), v) == list.end()) continue;
                    if (j != i) shared = true;
                    const long double d = distance_from_line(point_of(B.V, searched[j][0]),
                                                             point_of(B.V, searched[j][1]), point_of(A.V, v));
                    if (best_distance < 0 || d < best_distance) {
                        best = j;
                        best_distance = d;
                    }
                }
                if (shared && best != i) rejected[key_i].push_back(v);
            }
        }
    }
}

// Splits triangle t when a vertex found on one of its searched edges belongs
// to another edge: the splitter gets the triangle in a frame of reference
// where every kept vertex lies on its own edge only, in the order found.
// True then; false (nothing done) otherwise.
bool Resolution::split_at_nearest_edges(std::size_t t, IndexList& split, IndexList& edge_starts, bool mono,
                                        const std::array<IndexList*, 3>& lists) {
    if (rejected.empty()) return false;
    const std::int32_t corners[4] = {B.I[3 * t], B.I[3 * t + 1], B.I[3 * t + 2], B.I[3 * t]};
    bool any = false;
    for (const auto& [e, f] : searched_edges(B, t, open)) any = any || rejected.count(undirected_key(e, f)) != 0;
    if (!any) return false;

    const std::vector<std::array<std::int32_t, 2>> searched = searched_edges(B, t, open);
    const std::array<Point, 4> frame{Point{0, 0, 0}, Point{1, 0, 0}, Point{0, 1, 0}, Point{0, 0, 0}};
    IndexList placed;
    std::vector<double> placed_points;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::int32_t e = corners[k], f = corners[k + 1];
        if (std::find(searched.begin(), searched.end(), std::array<std::int32_t, 2>{e, f}) == searched.end()) continue;
        const std::uint64_t key = undirected_key(e, f);
        const auto no = rejected.find(key);
        IndexList kept;
        for (const std::int32_t v : on_edge[key]) {
            if (no == rejected.end() || std::find(no->second.begin(), no->second.end(), v) == no->second.end())
                kept.push_back(v);
        }
        if (e > f) std::reverse(kept.begin(), kept.end());
        // Vertex i of the n on an edge sits at (i + 1) / (n + 1) along it.
        const double n = static_cast<double>(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const double at = (static_cast<double>(i) + 1) / (n + 1);
            placed.push_back(kept[i]);
            for (std::size_t j = 0; j < 3; ++j)
                placed_points.push_back(frame[k][j] + at * (frame[k + 1][j] - frame[k][j]));
        }
    }
    const std::int32_t a0 = triangles.I[3 * t], b0 = triangles.I[3 * t + 1], c0 = triangles.I[3 * t + 2];
    if (mono) {
        resolve_t_junction_mono(split, a0, b0, c0, is_open(corners[0]), is_open(corners[1]), is_open(corners[2]),
                                frame[0], frame[1], frame[2], placed, placed_points, *lists[0], *lists[1], *lists[2],
                                true);
    } else {
        resolve_t_junction_multi(split, a0, b0, c0, placed, placed_points, frame[0], frame[1], frame[2], edge_starts,
                                 *lists[0], *lists[1], *lists[2], true);
    }
    return true;
}

void Resolution::split_triangle(std::size_t t) {
    const std::int32_t a = B.I[3 * t], b = B.I[3 * t + 1], c = B.I[3 * t + 2];
    const std::int32_t a0 = triangles.I[3 * t], b0 = triangles.I[3 * t + 1], c0 = triangles.I[3 * t + 2];
    const bool open_a = is_open(a), open_b = is_open(b), open_c = is_open(c);
    const int open_count = static_cast<int>(open_a) + static_cast<int>(open_b) + static_cast<int>(open_c);
    const std::int32_t source = triangles.triangle_faces[t];

    const Point pa = point_of(B.V, a), pb = point_of(B.V, b), pc = point_of(B.V, c);
    const std::int32_t slots[3] = {slot_of(a, b), slot_of(b, c), slot_of(c, a)};
    std::array<IndexList*, 3> lists{};
    for (std::size_t k = 0; k < 3; ++k) {
        lists[k] = slots[k] >= 0 ? &insertions[static_cast<std::size_t>(slots[k])] : &scratch[k];
    }

    IndexList split;
    IndexList edge_starts;
    if (open_count < 2 || split_at_nearest_edges(t, split, edge_starts, open_count == 2, lists)) {
        // Nothing to split, or split already with every vertex on its nearest edge.
    } else if (open_count == 3) {
        resolve_t_junction_multi(split, a0, b0, c0, candidates, candidate_points, pa, pb, pc, edge_starts, *lists[0],
                                 *lists[1], *lists[2], true, index());
    } else {
        resolve_t_junction_mono(split, a0, b0, c0, open_a, open_b, open_c, pa, pb, pc, candidates, candidate_points,
                                *lists[0], *lists[1], *lists[2], true, index());
    }
    if (split.size() < 3) {
        new_triangles.insert(new_triangles.end(), {a0, b0, c0});
        new_sources.push_back(source);
        return;
    }
    new_sources.insert(new_sources.end(), split.size() / 3, source);
    for (std::size_t k = 0; k < split.size() / 3; ++k) split_made.push_back(new_triangles.size() / 3 + k);

    const std::int32_t operand = operand_of(a0);
    const std::int32_t group = group_of(a0);
    IndexList appended;
    appended.reserve(split.size());
    // The vertex made for each split point that needed one: a point the split
    // names again takes the same vertex.
    std::unordered_map<std::int32_t, std::int32_t> made;
    for (std::size_t u = 0; u < split.size(); ++u) {
        const std::int32_t w = split[u];
        std::int32_t chosen = -1;
        if (w == a0 || w == b0 || w == c0 || (operand_of(w) == operand && group_of(w) == group)) {
            chosen = w;
        } else if (const std::int32_t o = same_owner_copy(w, operand, group); o != -1) {
            chosen = o;
            for (std::size_t k = 0; k < 3; ++k) {
                if (slots[k] < 0) continue;
                std::replace(lists[k]->begin(), lists[k]->end(), w, o);
            }
        } else {
            if (const auto found = made.find(w); found != made.end()) chosen = found->second;
            if (chosen == -1) {
                // The edge w lies on: for a mono split the one between the open
                // corners, for a multi split the one its edge start names.
                std::int32_t s = c0, e = a0;
                if (open_count == 2) {
                    if (open_a && open_b) {
                        s = a0, e = b0;
                    } else if (open_b && open_c) {
                        s = b0, e = c0;
                    }
                } else if (u < edge_starts.size()) {
                    const std::int32_t start = edge_starts[u];
                    if (start == a0) {
                        s = a0, e = b0;
                    } else if (start == b0) {
                        s = b0, e = c0;
                    }
                }
                chosen = make_vertex(w, s, e);
                made.emplace(w, chosen);
            }
        }
        appended.push_back(chosen);
        new_triangles.push_back(chosen);
    }
}

// A triangle by its corner points, turned to start at the least point: two
// triangles on the same points with the same orientation have the same key.
using TriangleKey = std::array<Point, 3>;

TriangleKey triangle_key(const Point& p, const Point& q, const Point& r) {
    const TriangleKey corners{p, q, r};
    std::size_t first = 0;
    for (std::size_t k = 1; k < 3; ++k) {
        if (corners[k] < corners[first]) first = k;
    }
    return {corners[first], corners[(first + 1) % 3], corners[(first + 2) % 3]};
}

// A piece a split cuts off can lie exactly on a triangle of another face with
// the opposite orientation: a filled sliver whose sides run along the edges
// of that face, the split cutting the same sliver out of it. The two enclose
// nothing and bound nothing else; both are dropped, so that every edge they
// used stays used once each way.
void Resolution::cancel_reversed_pairs() {
    const std::size_t count = new_triangles.size() / 3;
    if (split_made.empty() || new_sources.size() != count) return;
    const auto point = [&](std::int32_t v) {
        if (in_range(v, nv)) return point_of(triangles.V, v);
        const std::size_t at = 3 * (static_cast<std::size_t>(v) - nv);
        return Point{new_points[at], new_points[at + 1], new_points[at + 2]};
    };
    const auto usable = [&](std::size_t t) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t v = new_triangles[3 * t + k];
            if (v < 0 || static_cast<std::size_t>(v) >= nv + new_origins.size()) return false;
        }
        return true;
    };
    // The split pieces, keyed by their reverse.
    std::map<TriangleKey, std::vector<std::size_t>> wanted;
    for (const std::size_t t : split_made) {
        if (!usable(t)) continue;
        const Point a = point(new_triangles[3 * t]), b = point(new_triangles[3 * t + 1]),
                    c = point(new_triangles[3 * t + 2]);
        if (a == b || b == c || c == a) continue;
        wanted[triangle_key(a, c, b)].push_back(t);
    }
    if (wanted.empty()) return;
    std::vector<bool> dropped(count, false);
    std::size_t drops = 0;
    for (std::size_t t = 0; t < count; ++t) {
        if (dropped[t] || !usable(t)) continue;
        const auto found = wanted.find(triangle_key(point(new_triangles[3 * t]), point(new_triangles[3 * t + 1]),
                                                    point(new_triangles[3 * t + 2])));
        if (found == wanted.end()) continue;
        for (const std::size_t s : found->second) {
            if (s == t || dropped[s]) continue;
            dropped[s] = true;
            dropped[t] = true;
            drops += 2;
            break;
        }
    }
    if (drops == 0) return;
    IndexList kept_triangles;
    IndexList kept_sources;
    kept_triangles.reserve(3 * (count - drops));
    kept_sources.reserve(count - drops);
    for (std::size_t t = 0; t < count; ++t) {
        if (dropped[t]) continue;
        kept_triangles.insert(kept_triangles.end(), new_triangles.begin() + static_cast<std::ptrdiff_t>(3 * t),
                              new_triangles.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        kept_sources.push_back(new_sources[t]);
    }
    new_triangles = std::move(kept_triangles);
    new_sources = std::move(kept_sources);
}

IndexList Resolution::rebuild_polygon_faces() const {
    IndexList faces;
    if (A.I.empty()) return faces;
    const std::int32_t face_count = std::max<std::int32_t>(A.I[0], 0);
    const std::size_t size_end = std::min(static_cast<std::size_t>(face_count) + 1, A.I.size());
    const std::size_t corner_end = std::min(A.I.size(), polygons.I.size());
    faces.assign(size_end, 0);
    faces[0] = A.I[0];
    // The first vertex made at each point, by the point's index.
    std::unordered_map<std::int32_t, std::size_t> first_made;
    for (std::size_t k = 0; k < new_origins.size(); ++k) first_made.emplace(new_origins[k], k);
    std::size_t position = size_end;
    for (std::size_t f = 1; f < size_end; ++f) {
        const std::size_t size = A.I[f] < 0 ? 0 : static_cast<std::size_t>(A.I[f]);
        if (size > corner_end - std::min(position, corner_end)) break;  // face runs past the list
        std::int32_t new_size = 0;
        for (std::size_t k = 0; k < size; ++k) {
            faces.push_back(polygons.I[position + k]);
            ++new_size;
            const std::int32_t here = A.I[position + k];
            const std::int32_t next = A.I[position + (k + 1) % size];
            if (!is_open(here) || !is_open(next)) continue;
            const std::int32_t slot = slot_of(here, next);
            if (slot < 0) continue;
            for (const std::int32_t w : insertions[static_cast<std::size_t>(slot)]) {
                if (const auto origin = first_made.find(w); origin != first_made.end()) {
                    faces.push_back(static_cast<std::int32_t>(nv) + static_cast<std::int32_t>(origin->second));
                } else if (in_range(w, nv)) {
                    faces.push_back(w);
                } else {
                    continue;
                }
                ++new_size;
            }
        }
        faces[f] = new_size;
        position += size;
    }
    return faces;
}

// Edges of the triangles used once that are no open edge of the polygons. A
// polygon whose boundary touches itself (one of its corners lying on one of
// its own edges) has a triangulation without the zero-area triangle there:
// its triangles run along that edge through the corner, while the triangle
// beside the edge runs along it whole. The polygons are closed there, the
// triangles are not.
IndexList open_only_in_triangles(const IndexList& triangles, const IndexList& polygon_open) {
    IndexList seams;
    const IndexList edges = GEOM::boundary_edges(GEOM::triangle_edges(triangles));
    std::unordered_map<std::uint64_t, char> known;
    for (std::size_t e = 0; e + 1 < polygon_open.size(); e += 2)
        known.emplace(undirected_key(polygon_open[e], polygon_open[e + 1]), 1);
    for (std::size_t e = 0; e + 1 < edges.size(); e += 2) {
        if (known.count(undirected_key(edges[e], edges[e + 1])) == 0)
            seams.insert(seams.end(), {edges[e], edges[e + 1]});
    }
    return seams;
}

std::size_t shared_vertex_count(const MSH& polygons) {
    std::size_t count = polygons.V.size() / 3;
    if (polygons.D > 0) count = std::min(count, polygons.V.size() / static_cast<std::size_t>(polygons.D));
    return count;
}

void resolve_in_place(MSH& polygons, MSH& triangles) {
    // The seams are read from count-prefixed polygons; a pair whose polygon mesh
    // holds fixed-size faces (a directive in another mesh mode) is left as it is.
    if (polygons.T == 3 || polygons.T == 4) return;
    Resolution r(polygons, triangles);
    r.nv = shared_vertex_count(polygons);
    r.has_normals = !polygons.N.empty() && !triangles.N.empty();
    r.has_colours = !polygons.C.empty() && !triangles.C.empty();
    // Open vertices at nearly equal positions (a few units in the last place
    // apart, where the rims of nearly coincident operands meet) are one point
    // to the resolution: it tests that point against the edges, inserts it
    // and places new vertices there. Taking the point by position, not by
    // number, makes that one decision for the cluster the same however its
    // members were numbered (by the planar sets they came from, say); near
    // the tip of a needle, points 1e-16 apart can lie on different edges.
    merge_vertices(r.A, r.B, false, MergeTarget::least_position);

    const IndexList open_edges = GEOM::boundary_edges(GEOM::polygon_edges(r.A.I));
    const IndexList triangle_seams = open_only_in_triangles(r.B.I, open_edges);
    if (open_edges.empty() && triangle_seams.empty()) {
        // Both meshes stay as they are: the seam repair below edits only the
        // triangles, and here no split gives it a seam to close; run here, it
        // would drop faces lying back to back (boxes touching without a
        // boolean) from the triangles and leave them in the polygons.
        print_line(TJ_TEXT::nothing_to_do);
        return;
    }
    // The ends of those edges take part like the polygons' open corners; the
    // edges have no insertion list, so the polygons stay as they are.
    IndexList marked = open_edges;
    marked.insert(marked.end(), triangle_seams.begin(), triangle_seams.end());
    r.mark_open_edges(marked);
    r.assign_vertex_owners();
    r.build_edge_slots(open_edges);

    // Triangles beyond the source list have no source: they are copied through
    // unsplit and add no source entry.
    const std::size_t triangle_count = std::min(r.B.I.size(), triangles.I.size()) / 3;
    r.find_vertices_on_two_edges(std::min(triangle_count, triangles.triangle_faces.size()));
    for (std::size_t t = 0; t < triangle_count; ++t) {
        if (t < triangles.triangle_faces.size()) {
            r.split_triangle(t);
        } else {
            r.new_triangles.insert(r.new_triangles.end(), triangles.I.begin() + static_cast<std::ptrdiff_t>(3 * t),
                                   triangles.I.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        }
    }
    // Without booleans (mesh mode UNION) operands that touch keep their faces
    // back to back, and the triangles keep every polygon's triangles: split
    // pieces lying on a triangle turned the other way, and the folds that the
    // seam repair drops, are dropped only where booleans clip.
    const bool booleans_clip = kernel_settings.mesh_mode != MESH_MODE_UNION;
    if (booleans_clip) r.cancel_reversed_pairs();
    IndexList faces = r.rebuild_polygon_faces();

    triangles.V.insert(triangles.V.end(), r.new_points.begin(), r.new_points.end());
    if (booleans_clip) repair_folded_seams(r.new_triangles, r.new_sources, triangles.V);
    triangles.N.insert(triangles.N.end(), r.new_normals.begin(), r.new_normals.end());
    triangles.C.insert(triangles.C.end(), r.new_colours.begin(), r.new_colours.end());
    triangles.I = std::move(r.new_triangles);
    triangles.triangle_faces = std::move(r.new_sources);
    polygons.V = triangles.V;
    polygons.N.insert(polygons.N.end(), r.new_normals.begin(), r.new_normals.end());
    polygons.C = triangles.C;
    polygons.I = std::move(faces);
}

}  // namespace

void resolve_t_junctions(MSH& polygons, MSH& triangles) { CSG::run_placed_pair(polygons, triangles, resolve_in_place); }

}  // namespace POST
