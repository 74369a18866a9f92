// One Catmull-Clark step over the half-edge form of a MeshData.
//
// The new quads and their half-edges are never built as records: around an
// input vertex P the step's new neighbourhood is fully known from the input
// mesh. The quads at P are, in creation order, one a half-edge h leaving P
// (input half-edges in id order): (P, edge point of h, face point of h's face,
// edge point of h's prev), and P's new half-edges are P -> E(h) and E(prev) -> P
// of each. Such a pair of new half-edges finds a twin exactly when the input
// edge has one, except for a loop edge (origin = destination), whose two new
// half-edges at P pair with each other. So the vertex rule reads the input
// mesh directly, in the order in which the new records would list the terms.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "post/half_edge_mesh.h"

namespace {

MeshData empty_quads() { return MeshData({}, {}, 4, 3); }

// Adds value x scale to `acc` for `width` consecutive values.
inline void add_scaled(double* acc, const double* value, double scale, std::size_t width) {
    for (std::size_t k = 0; k < width; ++k) acc[k] += value[k] * scale;
}

}  // namespace

namespace POST {

bool catmull_clark_subdivide(MeshData& result, const MeshData& data) {
    const std::int32_t T = data.face_size;
    if (T != 3 && T != 4) {
        result = empty_quads();
        return false;
    }
    // Each corner becomes a quad: the face list grows fourfold (checked before
    // anything is built).
    if (4 * static_cast<std::int64_t>(data.faces.size()) > SUBDIVISION_MAX_FACE_ENTRIES) {
        result = empty_quads();
        return false;
    }
    HalfEdgeMesh mesh;
    if (!HalfEdgeMesh::build(mesh, data)) {
        result = empty_quads();
        return false;
    }
    const std::size_t V = mesh.vertices.size();
    const std::size_t F = mesh.faces.size();
    const std::size_t H = mesh.half_edges.size();
    if (V == 0 || F == 0) {
        result = empty_quads();
        return true;
    }
    std::size_t E = 0;
    for (const HalfEdge& h : mesh.half_edges) {
        if (h.twin == -1 || h.id < h.twin) ++E;
    }
    const auto total = static_cast<std::int64_t>(V + F + E);
    if (total > SUBDIVISION_MAX_VERTICES || 4 * static_cast<std::int64_t>(H) > SUBDIVISION_MAX_FACE_ENTRIES) {
        result = empty_quads();
        return false;
    }

    MeshData out = empty_quads();
    const auto N = static_cast<std::size_t>(total);
    out.positions.assign(3 * N, 0.0);
    out.normals.assign(3 * N, 0.0);
    out.colours.assign(4 * N, 0.0);
    double* pos = out.positions.data();
    double* nor = out.normals.data();
    double* col = out.colours.data();
    for (std::size_t i = 0; i < V; ++i) {
        const HalfEdgeVertex& v = mesh.vertices[i];
        add_scaled(pos + 3 * i, v.position.data(), 1.0, 3);
        add_scaled(nor + 3 * i, v.normal.data(), 1.0, 3);
        add_scaled(col + 4 * i, v.colour.data(), 1.0, 4);
    }

    // Face points: each corner's values times 1/s, added in corner order.
    for (std::size_t f = 0; f < F; ++f) {
        HalfEdgeFace& face = mesh.faces[f];
        const std::size_t p = V + f;
        face.face_point = static_cast<std::int32_t>(p);
        const double inv = 1.0 / static_cast<double>(face.corner_count);
        for (std::int32_t k = 0; k < face.corner_count; ++k) {
            const HalfEdgeVertex& c = mesh.vertices[static_cast<std::size_t>(mesh.corner(face, k))];
            add_scaled(pos + 3 * p, c.position.data(), inv, 3);
            add_scaled(nor + 3 * p, c.normal.data(), inv, 3);
            add_scaled(col + 4 * p, c.colour.data(), inv, 4);
        }
    }

    // Edge points in half-edge id order, one a twin pair or boundary half-edge,
    // at the midpoint (moved below for interior edges).
    std::size_t next_point = V + F;
    for (HalfEdge& h : mesh.half_edges) {
        if (h.edge_point != -1) continue;
        const std::size_t p = next_point++;
        h.edge_point = static_cast<std::int32_t>(p);
        if (h.twin != -1) mesh.half_edges[static_cast<std::size_t>(h.twin)].edge_point = static_cast<std::int32_t>(p);
        for (const std::int32_t end : {h.origin, h.destination}) {
            const HalfEdgeVertex& c = mesh.vertices[static_cast<std::size_t>(end)];
            add_scaled(pos + 3 * p, c.position.data(), 0.5, 3);
            add_scaled(nor + 3 * p, c.normal.data(), 0.5, 3);
            add_scaled(col + 4 * p, c.colour.data(), 0.5, 4);
        }
    }

    // New quads: one a face corner, in the order face, corner, with the source face's tags.
    out.faces.resize(4 * H);
    const std::vector<std::int32_t>* lists[5] = {&data.O, &data.G, &data.F, &data.K, &data.source_face};
    std::vector<std::int32_t>* targets[5] = {&out.O, &out.G, &out.F, &out.K, &out.source_face};
    for (std::size_t l = 0; l < 5; ++l) {
        if (lists[l]->size() == F) targets[l]->resize(H);
    }
    std::size_t q = 0;
    for (std::size_t f = 0; f < F; ++f) {
        const HalfEdgeFace& face = mesh.faces[f];
        for (std::int32_t k = 0; k < face.corner_count; ++k, ++q) {
            const HalfEdge& h = mesh.half_edges[static_cast<std::size_t>(face.first_half_edge + k)];
            std::int32_t* quad = out.faces.data() + 4 * q;
            quad[0] = h.origin;
            quad[1] = h.edge_point;
            quad[2] = face.face_point;
            quad[3] = mesh.half_edges[static_cast<std::size_t>(h.prev)].edge_point;
            for (std::size_t l = 0; l < 5; ++l) {
                if (!targets[l]->empty()) (*targets[l])[q] = (*lists[l])[f];
            }
        }
    }

    // Interior edge points: 3/8 of each end and 1/16 of the far corners on
    // either side, computed by the later half-edge of each pair.
    auto at = [&](std::int32_t vertex) { return mesh.vertices[static_cast<std::size_t>(vertex)].position.data(); };
    for (const HalfEdge& h : mesh.half_edges) {
        if (h.twin == -1 || h.id < h.twin) continue;
        const HalfEdge& t = mesh.half_edges[static_cast<std::size_t>(h.twin)];
        const double* o = at(h.origin);
        const double* d = at(h.destination);
        const double* po = at(mesh.half_edges[static_cast<std::size_t>(h.prev)].origin);
        const double* nd = at(mesh.half_edges[static_cast<std::size_t>(h.next)].destination);
        const double* tpo = at(mesh.half_edges[static_cast<std::size_t>(t.prev)].origin);
        const double* tnd = at(mesh.half_edges[static_cast<std::size_t>(t.next)].destination);
        double* p = pos + 3 * static_cast<std::size_t>(h.edge_point);
        for (std::size_t k = 0; k < 3; ++k) {
            p[k] = 0.375 * o[k] + 0.375 * d[k] + 0.0625 * po[k] + 0.0625 * nd[k] + 0.0625 * tpo[k] + 0.0625 * tnd[k];
        }
    }

    // Vertex points. m = the quads at P; P stays where it is when it has none
    // or when one of its new half-edges has no twin, which happens exactly at
    // the ends of an input half-edge without twin that is not a loop.
    std::vector<std::int32_t> m(V, 0);
    std::vector<char> fixed(V, 0);
    for (const HalfEdge& h : mesh.half_edges) {
        ++m[static_cast<std::size_t>(h.origin)];
        if (h.twin == -1 && h.origin != h.destination) {
            fixed[static_cast<std::size_t>(h.origin)] = 1;
            fixed[static_cast<std::size_t>(h.destination)] = 1;
        }
    }
    auto moving = [&](std::size_t v) { return m[v] > 0 && !fixed[v]; };
    std::vector<double> acc(3 * V, 0.0);
    // Q: the four corners of every quad at P, times 1/c with c = 4m.
    for (const HalfEdge& h : mesh.half_edges) {
        const auto P = static_cast<std::size_t>(h.origin);
        if (!moving(P)) continue;
        const double inv = 1.0 / static_cast<double>(4 * m[P]);
        const std::size_t corners[4] = {P, static_cast<std::size_t>(h.edge_point),
                                        V + static_cast<std::size_t>(h.face),
                                        static_cast<std::size_t>(mesh.half_edges[static_cast<std::size_t>(h.prev)].edge_point)};
        for (const std::size_t c : corners) {
            const double* value = c == P ? at(h.origin) : pos + 3 * c;
            for (std::size_t k = 0; k < 3; ++k) acc[3 * P + k] += value[k] * inv;
        }
    }
    // R: the far end of each of P's 2m new half-edges, divided by 2m, times 2.
    for (const HalfEdge& h : mesh.half_edges) {
        const auto P = static_cast<std::size_t>(h.origin);
        if (!moving(P)) continue;
        const auto count = static_cast<double>(2 * m[P]);
        for (const std::int32_t e : {h.edge_point, mesh.half_edges[static_cast<std::size_t>(h.prev)].edge_point}) {
            const double* value = pos + 3 * static_cast<std::size_t>(e);
            for (std::size_t k = 0; k < 3; ++k) acc[3 * P + k] += value[k] / count * 2.0;
        }
    }
    for (std::size_t v = 0; v < V; ++v) {
        if (!moving(v)) continue;
        const double inv = 1.0 / static_cast<double>(m[v]);
        const double weight = static_cast<double>(m[v]) - 3.0;
        const double* old = mesh.vertices[v].position.data();
        for (std::size_t k = 0; k < 3; ++k) pos[3 * v + k] = inv * (acc[3 * v + k] + weight * old[k]);
    }
    result = std::move(out);
    return true;
}

}  // namespace POST
