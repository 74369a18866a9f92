/*
 * Builds half-edge connectivity from a face list, turns such records back into a mesh of
 * fixed-size faces, and numbers the connected regions of faces. The build checks its input, counts
 * what meets at each vertex, and turns the counts into offsets, so that each vertex owns one
 * contiguous run of half-edges and one of faces. Twins are paired from the half-edge runs once
 * these are full, while the region search walks the face runs. The half-edges of a face have
 * consecutive ids, which corner lookup and the conversion back both rely on.
 */
#include "post/half_edge_mesh.h"

#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>
#include <unordered_map>

#include "post/face_layout.h"

namespace {

// Ids and run offsets are stored as 32-bit integers, so no list they index may hold more entries
// than this.
constexpr std::int64_t max_records = std::numeric_limits<std::int32_t>::max();

// Exclusive prefix sums of `counts` into `start` (one entry more than counts).
void prefix_sums(const std::vector<std::int32_t>& counts, std::vector<std::int32_t>& start) {
    // Counts 2, 0, 3 give starts 0, 2, 2, 5: run i lies between start[i] and start[i + 1], and a
    // vertex that nothing uses gets an empty run. The extra last entry spares the last vertex a
    // special case.
    start.assign(counts.size() + 1, 0);
    for (std::size_t i = 0; i < counts.size(); ++i) start[i + 1] = start[i] + counts[i];
}

bool all_finite(const std::vector<double>& values) {
    for (const double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Pairs the half-edges around each vertex, vertex by vertex in index order:
// a half-edge without twin takes the first other half-edge of the same run
// that has none and runs the opposite way. Runs are in creation order, so
// the half-edges before u in its run that could pair with it are already
// paired, and the search starts after u. Where more than two faces share an
// edge the pairs form in run order and the rest stay on the boundary.
//
// A short run is scanned pairwise. A long run (a vertex of high valence) is
// walked once with, for each far end, the queue of half-edges still waiting
// for a partner: they all run the same way, and the first half-edge running
// the other way pairs with the oldest of them, as the scan would.
constexpr std::size_t PAIRWISE_RUN = 32;

// Takes time quadratic in the run length, which is why the caller uses it for short runs only.
void match_run_pairwise(std::vector<HalfEdge>& h, std::span<const std::int32_t> run) {
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto u = static_cast<std::size_t>(run[i]);
        if (h[u].twin != -1) continue;
        for (std::size_t j = i + 1; j < run.size(); ++j) {
            const auto w = static_cast<std::size_t>(run[j]);
            // A half-edge from a vertex to itself stands twice in that vertex's run and would
            // match its own reversed ends, hence the test for w == u.
            if (w == u || h[w].twin != -1) continue;
            if (h[w].origin == h[u].destination && h[w].destination == h[u].origin) {
                h[u].twin = static_cast<std::int32_t>(w);
                h[w].twin = static_cast<std::int32_t>(u);
                break;
            }
        }
    }
}

// The map is handed in by the caller so that it can be reused from vertex to vertex; its contents
// belong to one run and are cleared first.
void match_run_queued(std::vector<HalfEdge>& h, std::int32_t v, std::span<const std::int32_t> run,
                      std::unordered_map<std::int32_t, std::deque<std::int32_t>>& waiting) {
    waiting.clear();
    for (const std::int32_t x : run) {
        HalfEdge& e = h[static_cast<std::size_t>(x)];
        if (e.twin != -1) continue;
        // The run holds half-edges leaving v and arriving at v, so the end that is not v names the
        // edge. For a half-edge from v to itself this gives v.
        const std::int32_t far = e.origin == v ? e.destination : e.origin;
        std::deque<std::int32_t>& queue = waiting[far];
        if (!queue.empty()) {
            const std::int32_t u = queue.front();
            // A loop edge is listed twice in its vertex's run; it never pairs with itself.
            if (u == x) continue;
            const HalfEdge& f = h[static_cast<std::size_t>(u)];
            // For v = 5, let half-edges 3 and 7 run from 5 to 9 and half-edge 12 from 9 to 5. Then
            // 3 and 7 wait in that order, 12 pairs with 3, and 7 stays without a twin unless
            // another half-edge from 9 to 5 follows.
            if (f.origin == e.destination && f.destination == e.origin) {
                queue.pop_front();
                e.twin = u;
                h[static_cast<std::size_t>(u)].twin = x;
                continue;
            }
        }
        // Reached when the queue is empty or its front runs the same way as x, so the half-edges
        // in one queue keep a single direction and testing the front is enough.
        queue.push_back(x);
    }
}

// An edge between two different vertices is in the runs of both. Its pairs form at the
// lower-numbered end, and at the other end those half-edges are skipped because their twin is set.
void match_twins(HalfEdgeMesh& mesh) {
    const auto n = static_cast<std::int32_t>(mesh.vertices.size());
    std::unordered_map<std::int32_t, std::deque<std::int32_t>> waiting;
    for (std::int32_t v = 0; v < n; ++v) {
        const std::span<const std::int32_t> run = mesh.half_edges_of(v);
        if (run.size() <= PAIRWISE_RUN) {
            match_run_pairwise(mesh.half_edges, run);
        } else {
            match_run_queued(mesh.half_edges, v, run, waiting);
        }
    }
}

}  // namespace

// Blends position, normal and colour linearly: 2 and 6 at t = 0.25 give 3. t is not clamped, and
// the normal is not brought back to unit length. The id becomes -1 because the new vertex has no
// place in a vertex list yet; to_quad_mesh drops faces that use a vertex with such an id.
HalfEdgeVertex& HalfEdgeVertex::interpolate(HalfEdgeVertex& result, const HalfEdgeVertex& a, const HalfEdgeVertex& b,
                                            double t) {
    result.id = -1;
    for (std::size_t k = 0; k < 3; ++k) result.position[k] = a.position[k] + (b.position[k] - a.position[k]) * t;
    for (std::size_t k = 0; k < 3; ++k) result.normal[k] = a.normal[k] + (b.normal[k] - a.normal[k]) * t;
    for (std::size_t k = 0; k < 4; ++k) result.colour[k] = a.colour[k] + (b.colour[k] - a.colour[k]) * t;
    return result;
}

// Gives the half-edges that leave the vertex and those that arrive at it, in creation order. The
// vertex must be in range, and the span points into the mesh's own array, so it must not be used
// after the mesh is rebuilt.
std::span<const std::int32_t> HalfEdgeMesh::half_edges_of(std::int32_t vertex) const {
    const auto v = static_cast<std::size_t>(vertex);
    const auto from = static_cast<std::size_t>(vertex_half_edge_start[v]);
    const auto to = static_cast<std::size_t>(vertex_half_edge_start[v + 1]);
    return {vertex_half_edges.data() + from, to - from};
}

// A face that names the vertex at several corners is listed once for each of them.
std::span<const std::int32_t> HalfEdgeMesh::faces_of(std::int32_t vertex) const {
    const auto v = static_cast<std::size_t>(vertex);
    const auto from = static_cast<std::size_t>(vertex_face_start[v]);
    const auto to = static_cast<std::size_t>(vertex_face_start[v + 1]);
    return {vertex_faces.data() + from, to - from};
}

// k must lie in 0 ... corner_count - 1; it is not wrapped, and a larger k would read a half-edge
// of another face.
std::int32_t HalfEdgeMesh::corner(const HalfEdgeFace& face, std::int32_t k) const {
    return half_edges[static_cast<std::size_t>(face.first_half_edge + k)].origin;
}

// The mesh is reset first and every refusal comes before anything is filled in, so a false result
// leaves an empty mesh.
bool HalfEdgeMesh::build(HalfEdgeMesh& mesh, const MeshData& data) {
    mesh = HalfEdgeMesh();
    if (data.stride != 3) return false;
    const std::size_t n = data.positions.size() / 3;
    if (static_cast<std::int64_t>(n) > max_records || !all_finite(data.positions)) return false;
    POST::FaceLayout layout;
    // Passing n as the vertex count makes this call refuse any index outside the vertices; the
    // loops below index by face entries without checking again.
    if (!POST::read_face_layout(data.faces, data.face_size, static_cast<std::int64_t>(n), layout)) return false;
    const std::size_t face_count = layout.size.size();
    std::int64_t corner_total = 0;
    // Summed in 64 bits so that the limit test below sees the true total and not one that has
    // wrapped.
    for (const std::int32_t s : layout.size) corner_total += s;
    // Every half-edge appears twice in the vertex runs.
    if (2 * corner_total > max_records || static_cast<std::int64_t>(face_count) > max_records) return false;
    const auto half_edge_count = static_cast<std::size_t>(corner_total);

    // Vertices; normals and colours only when complete.
    const bool has_normals = data.normals.size() == 3 * n;
    const bool has_colours = data.colours.size() == 4 * n;
    mesh.vertices.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        HalfEdgeVertex& v = mesh.vertices[i];
        v.id = static_cast<std::int32_t>(i);
        for (std::size_t k = 0; k < 3; ++k) v.position[k] = data.positions[3 * i + k];
        if (has_normals) {
            for (std::size_t k = 0; k < 3; ++k) v.normal[k] = data.normals[3 * i + k];
        }
        if (has_colours) {
            for (std::size_t k = 0; k < 4; ++k) v.colour[k] = data.colours[4 * i + k];
        }
    }

    // Incidence counts first, so that each vertex's runs are contiguous.
    std::vector<std::int32_t> edge_counts(n, 0);
    std::vector<std::int32_t> face_counts(n, 0);
    for (std::size_t f = 0; f < face_count; ++f) {
        const auto start = static_cast<std::size_t>(layout.start[f]);
        const auto s = static_cast<std::size_t>(layout.size[f]);
        // A face without corners skips this loop, so the remainder by s is never taken with s = 0.
        for (std::size_t k = 0; k < s; ++k) {
            const auto a = static_cast<std::size_t>(data.faces[start + k]);
            const auto b = static_cast<std::size_t>(data.faces[start + (k + 1) % s]);
            ++edge_counts[a];
            // Both ends are counted because each half-edge is entered in two runs, whereas a face
            // is entered once for each corner. These counts must match the filling loops below
            // exactly, or a run would spill into the next one.
            ++edge_counts[b];
            ++face_counts[a];
        }
    }
    prefix_sums(edge_counts, mesh.vertex_half_edge_start);
    prefix_sums(face_counts, mesh.vertex_face_start);
    mesh.vertex_half_edges.assign(2 * half_edge_count, -1);
    mesh.vertex_faces.assign(half_edge_count, -1);
    // The cursors are copies of the run starts that advance as entries are written, which leaves
    // the starts themselves intact for lookups. The final offset is left out because no run begins
    // there.
    std::vector<std::int32_t> edge_cursor(mesh.vertex_half_edge_start.begin(), mesh.vertex_half_edge_start.end() - 1);
    std::vector<std::int32_t> face_cursor(mesh.vertex_face_start.begin(), mesh.vertex_face_start.end() - 1);

    // The per-face lists that have one entry a face give the tags.
    const std::vector<std::int32_t>* lists[5] = {&data.O, &data.G, &data.F, &data.K, &data.source_face};

    mesh.half_edges.resize(half_edge_count);
    mesh.faces.resize(face_count);
    std::int32_t next_id = 0;
    for (std::size_t f = 0; f < face_count; ++f) {
        HalfEdgeFace& face = mesh.faces[f];
        const auto start = static_cast<std::size_t>(layout.start[f]);
        const std::int32_t s = layout.size[f];
        face.id = static_cast<std::int32_t>(f);
        face.first_half_edge = next_id;
        face.corner_count = s;
        for (std::size_t l = 0; l < 5; ++l) {
            // A list of any other length cannot be matched to the faces, so that tag keeps its
            // default value.
            if (lists[l]->size() == face_count) face.tags[l] = (*lists[l])[f];
        }
        for (std::int32_t k = 0; k < s; ++k) {
            const std::int32_t id = next_id + k;
            HalfEdge& h = mesh.half_edges[static_cast<std::size_t>(id)];
            h.id = id;
            h.origin = data.faces[start + static_cast<std::size_t>(k)];
            h.destination = data.faces[start + static_cast<std::size_t>((k + 1) % s)];
            h.face = static_cast<std::int32_t>(f);
            // Both links wrap within the face. With next_id = 4 and s = 3 the ids are 4, 5 and 6:
            // at k = 2 next is 4, and at k = 0 prev is 6. Adding s before taking the remainder
            // keeps the value for prev from going negative.
            h.next = next_id + (k + 1) % s;
            h.prev = next_id + (k + s - 1) % s;
            mesh.vertex_half_edges[static_cast<std::size_t>(edge_cursor[static_cast<std::size_t>(h.origin)]++)] = id;
            mesh.vertex_half_edges[static_cast<std::size_t>(edge_cursor[static_cast<std::size_t>(h.destination)]++)] =
                id;
        }
        for (std::int32_t k = 0; k < s; ++k) {
            const auto v = static_cast<std::size_t>(data.faces[start + static_cast<std::size_t>(k)]);
            mesh.vertex_faces[static_cast<std::size_t>(face_cursor[v]++)] = static_cast<std::int32_t>(f);
        }
        next_id += s;
    }
    // Pairing reads the half-edge runs, so it has to wait until every face has been entered.
    match_twins(mesh);
    return true;
}

// Writes faces of face_size corners, whatever that size is. Empty input or a size that is not
// positive gives an empty mesh.
MeshData& HalfEdgeMesh::to_quad_mesh(MeshData& result, std::int32_t face_size,
                                     const std::vector<HalfEdgeVertex>& vertices,
                                     const std::vector<HalfEdge>& half_edges, const std::vector<HalfEdgeFace>& faces) {
    result = MeshData({}, {}, face_size, 3);
    if (vertices.empty() || half_edges.empty() || faces.empty() || face_size <= 0) return result;
    std::vector<double> positions;
    std::vector<double> normals;
    std::vector<double> colours;
    positions.reserve(3 * vertices.size());
    normals.reserve(3 * vertices.size());
    colours.reserve(4 * vertices.size());
    for (const HalfEdgeVertex& v : vertices) {
        positions.insert(positions.end(), v.position.begin(), v.position.end());
        normals.insert(normals.end(), v.normal.begin(), v.normal.end());
        colours.insert(colours.end(), v.colour.begin(), v.colour.end());
    }
    std::vector<std::int32_t> corner_ids;
    std::vector<std::int32_t> tags[5];
    const auto vertex_count = static_cast<std::int64_t>(vertices.size());
    const auto edge_count = static_cast<std::int64_t>(half_edges.size());
    for (const HalfEdgeFace& face : faces) {
        // Faces with too few corners are left out, and those with more keep only their first
        // face_size corners: a five-corner face written with size 4 loses its last one. The sum is
        // formed in 64 bits so that it cannot overflow.
        if (face.corner_count < face_size || face.first_half_edge < 0 ||
            std::int64_t{face.first_half_edge} + face_size > edge_count) {
            continue;
        }
        bool usable = true;
        const std::size_t before = corner_ids.size();
        for (std::int32_t k = 0; k < face_size && usable; ++k) {
            const std::int32_t v = half_edges[static_cast<std::size_t>(face.first_half_edge + k)].origin;
            if (v < 0 || v >= vertex_count) {
                usable = false;
                break;
            }
            // The face list receives the vertex's stored id, not its place in the list, so ids
            // must agree with the order of the vertices for the faces to keep their shape.
            const std::int32_t id = vertices[static_cast<std::size_t>(v)].id;
            usable = id >= 0 && id < vertex_count;
            corner_ids.push_back(id);
        }
        if (!usable) {
            // Takes back the corners already written for this face; otherwise every later face
            // would be shifted, and the tags would no longer line up with the faces.
            corner_ids.resize(before);
            continue;
        }
        for (std::size_t l = 0; l < 5; ++l) tags[l].push_back(face.tags[l]);
    }
    result = MeshData::from_arrays(std::move(positions), std::move(normals), std::move(colours), std::move(corner_ids),
                                   face_size, 3);
    result.O = std::move(tags[0]);
    result.G = std::move(tags[1]);
    result.F = std::move(tags[2]);
    result.K = std::move(tags[3]);
    result.source_face = std::move(tags[4]);
    return result;
}

// Gives one region number for each face, where faces that share a vertex, directly or through
// other faces, get the same number. It floods from vertex to vertex with an explicit stack, so a
// large region cannot exhaust the call stack.
void HalfEdgeMesh::connected_regions(std::vector<std::int32_t>& result, const HalfEdgeMesh& mesh) {
    result.clear();
    if (mesh.faces.empty()) return;
    const std::size_t n = mesh.vertices.size();
    std::vector<std::int32_t> region(n, -1);
    // Regions are the components of the symmetric relation "corners of one
    // face", so a vertex seen while growing one region is never reached from
    // another: one visited flag a vertex serves every region.
    std::vector<char> visited(n, 0);
    std::vector<std::int32_t> stack;
    std::int32_t r = 0;
    auto push_neighbours = [&](std::int32_t v) {
        for (const std::int32_t f : mesh.faces_of(v)) {
            const HalfEdgeFace& face = mesh.faces[static_cast<std::size_t>(f)];
            for (std::int32_t k = 0; k < face.corner_count; ++k) {
                const std::int32_t c = mesh.corner(face, k);
                if (c == v || visited[static_cast<std::size_t>(c)]) continue;
                // Marking a vertex when it is pushed, not when it is popped, keeps it from
                // entering the stack twice.
                visited[static_cast<std::size_t>(c)] = 1;
                stack.push_back(c);
            }
        }
    };
    for (std::size_t seed = 0; seed < n; ++seed) {
        if (region[seed] != -1) continue;
        region[seed] = r;
        visited[seed] = 1;
        push_neighbours(static_cast<std::int32_t>(seed));
        while (!stack.empty()) {
            const std::int32_t v = stack.back();
            stack.pop_back();
            if (region[static_cast<std::size_t>(v)] == -1) region[static_cast<std::size_t>(v)] = r;
            push_neighbours(v);
        }
        // Numbers follow the lowest vertex of each region, and a vertex without faces uses one up
        // too. With triangles on vertices 0 to 2 and 4 to 6 and vertex 3 unused, the faces get 0
        // and 2, so the numbers in the result can have gaps.
        ++r;
    }
    result.reserve(mesh.faces.size());
    for (const HalfEdgeFace& face : mesh.faces) {
        // All corners of a face are in one region, so the first one decides. A face without
        // corners gets -1.
        result.push_back(face.corner_count > 0 ? region[static_cast<std::size_t>(mesh.corner(face, 0))] : -1);
    }
}
