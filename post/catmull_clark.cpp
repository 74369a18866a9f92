// One Catmull-Clark step.
//
// The step reads the input's half-edge structure from flat arrays instead of
// building HalfEdgeMesh records: every face has T corners, so half-edge h (its
// id, the position in the face list) belongs to face h / T, starts at corner
// faces[h] and its ring neighbours follow from h % T; only the twin and the
// edge point of each half-edge are stored. Twins pair exactly as in
// HalfEdgeMesh::build: the half-edges of one edge are all listed in the run of
// its lower vertex, in id order, and pair greedily in that order.
//
// The new quads and their half-edges are never built either: around an input
// vertex P they are known from the input. The quads at P are, in creation
// order, one a half-edge h leaving P (in id order): (P, edge point of h, face
// point of h's face, edge point of h's prev), and P's new half-edges are
// P -> E(h) and E(prev) -> P of each. Such a pair of new half-edges finds a
// twin exactly when the input edge has one, except for a loop edge (origin =
// destination), whose two new half-edges at P pair with each other. So the
// vertex rule reads the input directly, adding its terms in the order in which
// the new records would list them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "post/half_edge_mesh.h"

namespace {

MeshData empty_quads() { return MeshData({}, {}, 4, 3); }

// Runs longer than this pair through per-neighbour queues instead of a scan.
constexpr std::size_t PAIRWISE_RUN = 32;

struct Ring {
    const std::int32_t* faces;
    std::size_t T;
    std::size_t next(std::size_t h) const { return h % T + 1 == T ? h + 1 - T : h + 1; }
    std::size_t prev(std::size_t h) const { return h % T == 0 ? h + T - 1 : h - 1; }
    std::int32_t origin(std::size_t h) const { return faces[h]; }
    std::int32_t destination(std::size_t h) const { return faces[next(h)]; }
};

// Pairs the half-edges of every edge in id order: each half-edge without twin
// takes the first later one running the other way.
void pair_twins(const Ring& ring, std::size_t V, std::size_t H, std::vector<std::int32_t>& twin) {
    // Each half-edge listed once, in the run of its lower vertex.
    std::vector<std::int32_t> start(V + 1, 0);
    for (std::size_t h = 0; h < H; ++h) {
        const std::int32_t a = ring.origin(h);
        const std::int32_t b = ring.destination(h);
        ++start[static_cast<std::size_t>(a < b ? a : b) + 1];
    }
    for (std::size_t v = 0; v < V; ++v) start[v + 1] += start[v];
    std::vector<std::int32_t> run(H);
    {
        std::vector<std::int32_t> cursor(start.begin(), start.end() - 1);
        for (std::size_t h = 0; h < H; ++h) {
            const std::int32_t a = ring.origin(h);
            const std::int32_t b = ring.destination(h);
            run[static_cast<std::size_t>(cursor[static_cast<std::size_t>(a < b ? a : b)]++)] =
                static_cast<std::int32_t>(h);
        }
    }
    twin.assign(H, -1);
    std::unordered_map<std::int32_t, std::deque<std::int32_t>> waiting;
    for (std::size_t v = 0; v < V; ++v) {
        const auto first = static_cast<std::size_t>(start[v]);
        const auto last = static_cast<std::size_t>(start[v + 1]);
        if (last - first <= PAIRWISE_RUN) {
            for (std::size_t i = first; i < last; ++i) {
                const auto u = static_cast<std::size_t>(run[i]);
                if (twin[u] != -1) continue;
                const std::int32_t uo = ring.origin(u);
                const std::int32_t ud = ring.destination(u);
                for (std::size_t j = i + 1; j < last; ++j) {
                    const auto w = static_cast<std::size_t>(run[j]);
                    if (twin[w] == -1 && ring.origin(w) == ud && ring.destination(w) == uo) {
                        twin[u] = static_cast<std::int32_t>(w);
                        twin[w] = static_cast<std::int32_t>(u);
                        break;
                    }
                }
            }
            continue;
        }
        // A vertex of high valence: per far end, the half-edges still waiting
        // for a partner all run the same way; the first one running the other
        // way pairs with the oldest.
        waiting.clear();
        for (std::size_t i = first; i < last; ++i) {
            const auto x = static_cast<std::size_t>(run[i]);
            const std::int32_t xo = ring.origin(x);
            const std::int32_t xd = ring.destination(x);
            std::deque<std::int32_t>& queue = waiting[xo == static_cast<std::int32_t>(v) ? xd : xo];
            if (!queue.empty()) {
                const auto u = static_cast<std::size_t>(queue.front());
                if (ring.origin(u) == xd && ring.destination(u) == xo) {
                    queue.pop_front();
                    twin[u] = static_cast<std::int32_t>(x);
                    twin[x] = static_cast<std::int32_t>(u);
                    continue;
                }
            }
            queue.push_back(static_cast<std::int32_t>(x));
        }
    }
}

}  // namespace

namespace POST {

bool catmull_clark_subdivide(MeshData& result, const MeshData& data) {
    const std::int32_t face_size = data.face_size;
    const std::size_t H = data.faces.size();
    // Each corner becomes a quad: the face list grows fourfold.
    if ((face_size != 3 && face_size != 4) || data.stride != 3 ||
        4 * static_cast<std::int64_t>(H) > SUBDIVISION_MAX_FACE_ENTRIES) {
        result = empty_quads();
        return false;
    }
    const auto T = static_cast<std::size_t>(face_size);
    const std::size_t V = data.positions.size() / 3;
    const std::size_t F = H / T;
    bool valid = H % T == 0 && V <= static_cast<std::size_t>(SUBDIVISION_MAX_VERTICES);
    for (std::size_t k = 0; valid && k < H; ++k) {
        valid = data.faces[k] >= 0 && static_cast<std::size_t>(data.faces[k]) < V;
    }
    for (std::size_t k = 0; valid && k < data.positions.size(); ++k) valid = std::isfinite(data.positions[k]);
    if (!valid) {
        result = empty_quads();
        return false;
    }
    if (V == 0 || F == 0) {
        result = empty_quads();
        return true;
    }

    const Ring ring{data.faces.data(), T};
    std::vector<std::int32_t> twin;
    pair_twins(ring, V, H, twin);
    std::size_t E = 0;
    for (std::size_t h = 0; h < H; ++h) {
        if (twin[h] == -1 || static_cast<std::size_t>(twin[h]) > h) ++E;
    }
    const std::size_t N = V + F + E;
    if (static_cast<std::int64_t>(N) > SUBDIVISION_MAX_VERTICES) {
        result = empty_quads();
        return false;
    }

    // Normals and colours that are not complete read as zeros.
    const double* in_pos = data.positions.data();
    const double* in_nor = data.normals.size() == 3 * V ? data.normals.data() : nullptr;
    const double* in_col = data.colours.size() == 4 * V ? data.colours.data() : nullptr;

    MeshData out = empty_quads();
    out.positions.resize(3 * N);
    out.normals.resize(3 * N);
    out.colours.resize(4 * N);
    double* pos = out.positions.data();
    double* nor = out.normals.data();
    double* col = out.colours.data();
    std::copy(in_pos, in_pos + 3 * V, pos);
    if (in_nor != nullptr) std::copy(in_nor, in_nor + 3 * V, nor);
    if (in_col != nullptr) std::copy(in_col, in_col + 4 * V, col);

    // Face points: each corner's values times 1/T, added in corner order.
    const double inv_t = 1.0 / static_cast<double>(T);
    for (std::size_t f = 0; f < F; ++f) {
        double* p = pos + 3 * (V + f);
        double* n = nor + 3 * (V + f);
        double* c = col + 4 * (V + f);
        for (std::size_t k = 0; k < T; ++k) {
            const auto v = static_cast<std::size_t>(data.faces[f * T + k]);
            for (std::size_t a = 0; a < 3; ++a) p[a] += in_pos[3 * v + a] * inv_t;
            if (in_nor != nullptr) {
                for (std::size_t a = 0; a < 3; ++a) n[a] += in_nor[3 * v + a] * inv_t;
            }
            if (in_col != nullptr) {
                for (std::size_t a = 0; a < 4; ++a) c[a] += in_col[4 * v + a] * inv_t;
            }
        }
    }

    // Edge points in half-edge id order, one a twin pair or boundary
    // half-edge, at the midpoint; interior ones then move to 3/8 of each end
    // and 1/16 of the far corners on either side, as computed by the later
    // half-edge of the pair.
    std::vector<std::int32_t> edge_point(H, -1);
    std::size_t next_point = V + F;
    for (std::size_t h = 0; h < H; ++h) {
        if (edge_point[h] != -1) continue;
        const std::size_t e = next_point++;
        edge_point[h] = static_cast<std::int32_t>(e);
        if (twin[h] != -1) edge_point[static_cast<std::size_t>(twin[h])] = static_cast<std::int32_t>(e);
        for (const auto v : {static_cast<std::size_t>(ring.origin(h)), static_cast<std::size_t>(ring.destination(h))}) {
            for (std::size_t a = 0; a < 3; ++a) pos[3 * e + a] += in_pos[3 * v + a] * 0.5;
            if (in_nor != nullptr) {
                for (std::size_t a = 0; a < 3; ++a) nor[3 * e + a] += in_nor[3 * v + a] * 0.5;
            }
            if (in_col != nullptr) {
                for (std::size_t a = 0; a < 4; ++a) col[4 * e + a] += in_col[4 * v + a] * 0.5;
            }
        }
    }
    for (std::size_t h = 0; h < H; ++h) {
        if (twin[h] == -1 || static_cast<std::size_t>(twin[h]) > h) continue;
        const auto t = static_cast<std::size_t>(twin[h]);
        const double* o = in_pos + 3 * static_cast<std::size_t>(ring.origin(h));
        const double* d = in_pos + 3 * static_cast<std::size_t>(ring.destination(h));
        const double* po = in_pos + 3 * static_cast<std::size_t>(ring.origin(ring.prev(h)));
        const double* nd = in_pos + 3 * static_cast<std::size_t>(ring.destination(ring.next(h)));
        const double* tpo = in_pos + 3 * static_cast<std::size_t>(ring.origin(ring.prev(t)));
        const double* tnd = in_pos + 3 * static_cast<std::size_t>(ring.destination(ring.next(t)));
        double* p = pos + 3 * static_cast<std::size_t>(edge_point[h]);
        for (std::size_t a = 0; a < 3; ++a) {
            p[a] = 0.375 * o[a] + 0.375 * d[a] + 0.0625 * po[a] + 0.0625 * nd[a] + 0.0625 * tpo[a] + 0.0625 * tnd[a];
        }
    }

    // New quads, one a face corner in the order face, corner, with the source face's tags.
    out.faces.resize(4 * H);
    std::int32_t* quad = out.faces.data();
    for (std::size_t h = 0; h < H; ++h, quad += 4) {
        quad[0] = ring.origin(h);
        quad[1] = edge_point[h];
        quad[2] = static_cast<std::int32_t>(V + h / T);
        quad[3] = edge_point[ring.prev(h)];
    }
    const std::vector<std::int32_t>* lists[5] = {&data.O, &data.G, &data.F, &data.K, &data.source_face};
    std::vector<std::int32_t>* targets[5] = {&out.O, &out.G, &out.F, &out.K, &out.source_face};
    for (std::size_t l = 0; l < 5; ++l) {
        if (lists[l]->size() != F) continue;
        targets[l]->resize(H);
        std::int32_t* tag = targets[l]->data();
        for (std::size_t f = 0; f < F; ++f) {
            for (std::size_t k = 0; k < T; ++k) *tag++ = (*lists[l])[f];
        }
    }

    // Vertex points. m = the quads at P; P stays where it is when it has none
    // or when one of its new half-edges has no twin, which happens exactly at
    // the ends of an input half-edge without twin that is not a loop.
    std::vector<std::int32_t> m(V, 0);
    std::vector<char> fixed(V, 0);
    for (std::size_t h = 0; h < H; ++h) {
        const std::int32_t o = ring.origin(h);
        const std::int32_t d = ring.destination(h);
        ++m[static_cast<std::size_t>(o)];
        if (twin[h] == -1 && o != d) {
            fixed[static_cast<std::size_t>(o)] = 1;
            fixed[static_cast<std::size_t>(d)] = 1;
        }
    }
    for (std::size_t v = 0; v < V; ++v) {
        if (fixed[v]) m[v] = 0;  // from here on m = 0 marks a vertex that stays
    }
    // The new positions of the input vertices are summed in place: nothing
    // reads those slots of the output but the vertex rule itself.
    for (std::size_t v = 0; v < V; ++v) {
        if (m[v] > 0) pos[3 * v] = pos[3 * v + 1] = pos[3 * v + 2] = 0.0;
    }
    // Q: the four corners of every quad at P, times 1/c with c = 4m.
    for (std::size_t h = 0; h < H; ++h) {
        const auto P = static_cast<std::size_t>(ring.origin(h));
        if (m[P] <= 0) continue;
        const double inv = 1.0 / static_cast<double>(4 * m[P]);
        const double* corners[4] = {in_pos + 3 * P, pos + 3 * static_cast<std::size_t>(edge_point[h]),
                                    pos + 3 * (V + h / T),
                                    pos + 3 * static_cast<std::size_t>(edge_point[ring.prev(h)])};
        for (const double* value : corners) {
            for (std::size_t a = 0; a < 3; ++a) pos[3 * P + a] += value[a] * inv;
        }
    }
    // R: the far end of each of P's 2m new half-edges, divided by 2m, times 2.
    for (std::size_t h = 0; h < H; ++h) {
        const auto P = static_cast<std::size_t>(ring.origin(h));
        if (m[P] <= 0) continue;
        const auto count = static_cast<double>(2 * m[P]);
        for (const std::int32_t e : {edge_point[h], edge_point[ring.prev(h)]}) {
            const double* value = pos + 3 * static_cast<std::size_t>(e);
            for (std::size_t a = 0; a < 3; ++a) pos[3 * P + a] += value[a] / count * 2.0;
        }
    }
    for (std::size_t v = 0; v < V; ++v) {
        if (m[v] <= 0) continue;
        const double inv = 1.0 / static_cast<double>(m[v]);
        const double weight = static_cast<double>(m[v]) - 3.0;
        for (std::size_t a = 0; a < 3; ++a) pos[3 * v + a] = inv * (pos[3 * v + a] + weight * in_pos[3 * v + a]);
    }
    result = std::move(out);
    return true;
}

}  // namespace POST
