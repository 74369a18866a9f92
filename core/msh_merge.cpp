// Joining meshes into one self-contained mesh, and numbering the meshes of a
// list as operands first so that they stay distinguishable after the join.
#include <algorithm>
#include <climits>

#include "core/msh.h"
#include "core/msh_faces.h"

namespace {

// What one member contributes, measured before anything is copied.
struct Member {
    MSH* mesh = nullptr;
    std::size_t vertices = 0;
    std::size_t faces = 0;         // faces contributed
    std::size_t size_entries = 0;  // entries of the size list contributed (polygon mode)
    std::size_t corners = 0;       // vertex indices contributed
};

// Adds `offset` to every entry; the sum is formed in 64 bits. The entries
// are copied as a block and shifted where they land.
void append_shifted(std::vector<std::int32_t>& out, const std::int32_t* first, std::size_t count, std::int64_t offset) {
    // The start position is kept as an index, not a pointer, because the insert below may move the
    // buffer; the pointer is formed only afterwards. With four vertices already joined the offset
    // is 4, so the entries 0, 1, 2 land as 4, 5, 6.
    const std::size_t at = out.size();
    out.insert(out.end(), first, first + count);
    if (offset == 0) return;
    std::int32_t* shifted = out.data() + at;
    for (std::size_t i = 0; i < count; ++i) {
        shifted[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(shifted[i]) + offset);
    }
}

// Appends a member's per-face list, or `fallback(face)` per face when it has
// none or when its length is not the member's face count.
template <typename Fallback>
void append_face_list(std::vector<std::int32_t>& out, const std::vector<std::int32_t>& list, std::size_t faces,
                      Fallback fallback) {
    // A member with no faces and an empty list also matches here and appends nothing. Whichever
    // branch runs, exactly `faces` entries are added, which keeps the joined list aligned with the
    // joined faces.
    if (list.size() == faces) {
        out.insert(out.end(), list.begin(), list.end());
        return;
    }
    for (std::size_t f = 0; f < faces; ++f) {
        out.push_back(fallback(f));
    }
}

}  // namespace

// Works in two passes: the first measures each member and decides the topology and the attributes
// to carry, the second appends the data with shifted indices. Null pointers and meshes without
// coordinates are skipped. An empty mesh comes back when nothing is left, when dimensions differ
// or when the counts are too large. Members are not read-only here, since a member without normals
// may be given some.
MSH MSH::merge(const std::vector<MSH*>& meshes) {
    std::vector<Member> members;
    members.reserve(meshes.size());
    for (MSH* mesh : meshes) {
        if (mesh != nullptr && !mesh->V.empty()) {
            members.push_back(Member{mesh});
        }
    }
    if (members.empty()) {
        return MSH{};
    }
    const std::int32_t D = members.front().mesh->D;
    bool same_topology = true;
    for (const Member& m : members) {
        if (m.mesh->D != D) {
            return MSH{};
        }
        same_topology = same_topology && m.mesh->T == members.front().mesh->T;
    }
    // A positive topology shared by all members is kept; everything else becomes count-prefixed
    // polygons. Triangles joined with quads therefore give T = 0, and so do members that all have
    // T = 0.
    const std::int32_t T = same_topology && members.front().mesh->T > 0 ? members.front().mesh->T : 0;
    const bool polygons = T == 0;

    // One member with an attribute is enough to carry it. The per-vertex and per-face lists are
    // matched by position, so members that lack the attribute must then be padded or later entries
    // would belong to the wrong vertex or face.
    bool carry_n = false, carry_c = false, carry_o = false, carry_f = false, carry_k = false, carry_g = false,
         carry_tri = false, carry_tri_faces = false;
    std::size_t total_v = 0, total_vertices = 0, total_faces = 0, total_sizes = 0, total_corners = 0,
                total_triangles = 0, total_triangle_faces = 0;
    for (Member& m : members) {
        const MSH& mesh = *m.mesh;
        carry_n = carry_n || !mesh.N.empty();
        carry_c = carry_c || !mesh.C.empty();
        carry_o = carry_o || !mesh.O.empty();
        carry_f = carry_f || !mesh.F.empty();
        carry_k = carry_k || !mesh.K.empty();
        carry_g = carry_g || !mesh.G.empty();
        carry_tri = carry_tri || !mesh.triangles.empty();
        carry_tri_faces = carry_tri_faces || !mesh.triangle_faces.empty();
        m.vertices = static_cast<std::size_t>(vertex_count(mesh));
        if (mesh.T > 0) {
            // Integer division drops an incomplete last face: 7 indices with T = 3 count as 2
            // faces and 6 corners, and the seventh index is not copied.
            m.faces = mesh.I.size() / static_cast<std::size_t>(mesh.T);
            m.size_entries = polygons ? m.faces : 0;
            m.corners = m.faces * static_cast<std::size_t>(mesh.T);
        } else if (mesh.T == 0) {
            // Counts the faces the walk reaches, not the declared number. A list that breaks off
            // early contributes only the faces before the break, and the sizes and corners copied
            // later use this same count.
            m.faces = static_cast<std::size_t>(
                MSH_FACES::for_each_polygon(mesh.I, [&](std::int64_t, const std::int32_t*, std::int32_t size) {
                    m.corners += static_cast<std::size_t>(size);
                }));
            m.size_entries = m.faces;
        }
        total_v += mesh.V.size();
        total_vertices += m.vertices;
        total_faces += m.faces;
        total_sizes += m.size_entries;
        total_corners += m.corners;
        total_triangles += mesh.triangles.size();
        total_triangle_faces += mesh.triangle_faces.size();
    }
    // Vertex and face numbers are 32-bit in the index lists.
    if (total_vertices > static_cast<std::size_t>(INT32_MAX) || total_faces > static_cast<std::size_t>(INT32_MAX)) {
        return MSH{};
    }

    std::vector<double> V, N, C;
    std::vector<std::int32_t> I, O, F, K, G, triangles, triangle_faces;
    V.reserve(total_v);
    I.reserve((polygons ? 1 + total_sizes : 0) + total_corners);
    if (carry_n) N.reserve(total_v);
    if (carry_c) C.reserve(4 * total_vertices);
    if (carry_o) O.reserve(total_faces);
    if (carry_f) F.reserve(total_faces);
    if (carry_k) K.reserve(total_faces);
    if (carry_g) G.reserve(total_faces);
    if (carry_tri) triangles.reserve(total_triangles);
    if (carry_tri_faces) triangle_faces.reserve(total_triangle_faces);

    // In a count-prefixed list all sizes come before the first index, so they are written for
    // every member before any corners. A triangle followed by a quad gives 2, 3, 4, then 0 1 2,
    // then the quad's indices raised by 3.
    if (polygons) {
        I.push_back(static_cast<std::int32_t>(total_faces));
        for (const Member& m : members) {
            const MSH& mesh = *m.mesh;
            if (mesh.T > 0) {
                // A fixed-size member has no size list of its own, so its T is repeated once per
                // face.
                I.insert(I.end(), m.faces, mesh.T);
            } else if (m.faces > 0) {
                I.insert(I.end(), mesh.I.begin() + 1, mesh.I.begin() + 1 + static_cast<std::ptrdiff_t>(m.faces));
            }
        }
    }

    // Both offsets count what earlier members contributed: vertices for lists that name vertices,
    // faces for lists that name faces. They advance at the end of each round, so all lists of one
    // member are shifted by the same amounts.
    std::int64_t vertex_offset = 0;
    std::int64_t face_offset = 0;
    std::vector<double> scratch_normals;
    for (const Member& m : members) {
        MSH& mesh = *m.mesh;
        V.insert(V.end(), mesh.V.begin(), mesh.V.end());
        if (mesh.T > 0) {
            append_shifted(I, mesh.I.data(), m.corners, vertex_offset);
        } else if (mesh.T == 0 && m.faces > 0) {
            // The indices begin after all declared sizes, even when fewer faces were visited, so
            // the header length comes from I[0] and not from m.faces. The test for at least one
            // face ensures that I[0] exists and is positive.
            const std::size_t header = 1 + static_cast<std::size_t>(mesh.I[0]);
            append_shifted(I, mesh.I.data() + header, m.corners, vertex_offset);
        }
        if (carry_n) {
            // The computed normals go into the member's own N, so the caller's mesh still has them
            // after the join.
            if (mesh.N.empty()) {
                GEOM::compute_vertex_normals(mesh.V, mesh.I, mesh.T, mesh.N, mesh.D);
            }
            const std::vector<double>* normals = &mesh.N;
            if (mesh.N.size() != mesh.V.size()) {
                // Normals of the wrong length cannot stand for the vertices: the
                // member's own stay as they are, the joined mesh gets fresh ones.
                GEOM::compute_vertex_normals(mesh.V, mesh.I, mesh.T, scratch_normals, mesh.D);
                normals = &scratch_normals;
            }
            N.insert(N.end(), normals->begin(), normals->end());
        }
        if (carry_c) {
            // Colours take four values per vertex, so a member with 3 vertices must bring 12. Any
            // other length, including none, is replaced by the default colour for the whole
            // member.
            if (mesh.C.size() == 4 * m.vertices) {
                C.insert(C.end(), mesh.C.begin(), mesh.C.end());
            } else {
                for (std::size_t v = 0; v < m.vertices; ++v) {
                    C.insert(C.end(), std::begin(OBJ::default_colour), std::end(OBJ::default_colour));
                }
            }
        }
        auto zero = [](std::size_t) { return std::int32_t{0}; };
        if (carry_o) append_face_list(O, mesh.O, m.faces, zero);
        if (carry_k) append_face_list(K, mesh.K, m.faces, zero);
        if (carry_g) append_face_list(G, mesh.G, m.faces, zero);
        // Unlike the zero used for O, K and G, the fallback for F is the face's position within
        // its own member. It is not shifted by the face offset, so it starts again at 0 for each
        // member that needs it.
        if (carry_f) {
            append_face_list(F, mesh.F, m.faces, [](std::size_t f) { return static_cast<std::int32_t>(f); });
        }
        // A triangulation is copied as it is, without filler: a member with no triangles adds
        // none. Its entries name vertices, while those of triangle_faces name faces, hence the two
        // different offsets.
        if (carry_tri) {
            append_shifted(triangles, mesh.triangles.data(), mesh.triangles.size(), vertex_offset);
        }
        if (carry_tri_faces) {
            append_shifted(triangle_faces, mesh.triangle_faces.data(), mesh.triangle_faces.size(), face_offset);
        }
        vertex_offset += static_cast<std::int64_t>(m.vertices);
        face_offset += static_cast<std::int64_t>(m.faces);
    }

    MSH result = MSH::init(std::move(V), std::move(I), T, D);
    result.N = std::move(N);
    result.C = std::move(C);
    result.O = std::move(O);
    result.F = std::move(F);
    result.K = std::move(K);
    result.G = std::move(G);
    result.triangles = std::move(triangles);
    result.triangle_faces = std::move(triangle_faces);
    return result;
}

// Passes the addresses of the caller's own elements, so normals that the join computes for a
// member end up in this vector's meshes.
MSH MSH::merge_vector(std::vector<MSH>& meshes) {
    std::vector<MSH*> pointers;
    pointers.reserve(meshes.size());
    for (MSH& mesh : meshes) {
        pointers.push_back(&mesh);
    }
    return merge(pointers);
}

// A null array gives an empty mesh whatever the count. Otherwise `count` pointers are read, and
// null entries among them are skipped by the join.
MSH MSH::merge_list(MSH* const* meshes, std::size_t count) {
    if (meshes == nullptr) {
        return MSH{};
    }
    return merge(std::vector<MSH*>(meshes, meshes + count));
}

namespace {

// Gives one mesh its operand numbers from `next` on; returns the next free number.
std::int64_t number_one(MSH& mesh, std::int64_t next) {
    // A mesh without indices takes no number, so the next mesh receives the one it would have had.
    if (mesh.I.empty()) {
        return next;
    }
    if (mesh.O.empty()) {
        const std::int64_t faces = MSH::face_count(mesh);
        if (faces > 0) {
            mesh.O.assign(static_cast<std::size_t>(faces), static_cast<std::int32_t>(next));
        }
        // The number is used up even when the index list yields no face and O stays empty.
        return next + 1;
    }
    const auto [low, high] = std::minmax_element(mesh.O.begin(), mesh.O.end());
    const std::int64_t m = *low;
    const std::int64_t M = *high;
    if (m == M) {
        std::fill(mesh.O.begin(), mesh.O.end(), static_cast<std::int32_t>(next));
        return next + 1;
    }
    // Shifts the numbers so that the lowest becomes `next`, keeping their differences and gaps.
    // With O = 2, 5, 2 and next = 4 the result is 4, 7, 4, and the next free number is 4 + (5 - 2
    // + 1) = 8.
    for (std::int32_t& e : mesh.O) {
        e = static_cast<std::int32_t>(e - m + next);
    }
    return next + (M - m + 1);
}

}  // namespace

void MSH::number_operands(std::vector<MSH>& meshes) {
    // A single mesh has nothing to be told apart from, so its operand numbers stay untouched.
    if (meshes.size() < 2) {
        return;
    }
    std::int64_t next = 0;
    for (MSH& mesh : meshes) {
        next = number_one(mesh, next);
    }
}

void MSH::number_operand_pointers(const std::vector<MSH*>& meshes) {
    if (meshes.size() < 2) {
        return;
    }
    std::int64_t next = 0;
    for (MSH* mesh : meshes) {
        // Null entries are passed over without using up a number.
        if (mesh != nullptr) {
            next = number_one(*mesh, next);
        }
    }
}
