// Splitting a polygon mesh into parts by runs of equal face tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "post/split_by_tag.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// Six vertices whose coordinates and colours name them: vertex i at
// (i, 10 i, 100 i) with colour (i / 10, 0, 0, 1).
MSH six_vertex_mesh(const Ints& faces) {
    Doubles V;
    Doubles C;
    for (int i = 0; i < 6; ++i) {
        V.insert(V.end(), {1.0 * i, 10.0 * i, 100.0 * i});
        C.insert(C.end(), {0.1 * i, 0, 0, 1});
    }
    MSH mesh = MSH::init(V, faces, 0, 3);
    mesh.C = C;
    // Normals and bounds are filled in so that the tests can tell two outcomes apart: a part cut
    // out must have neither, a mesh handed back whole must match in both.
    mesh.N.assign(V.size(), 0.5);
    OBJ::compute_bounds(mesh.V, mesh.D, mesh);
    return mesh;
}

// Builds the V expected of a part from source vertex numbers, repeats kept: {4, 4, 5} gives 4 40
// 400 twice and then 5 50 500. The products match those in six_vertex_mesh, so lists compare
// exactly, without a tolerance.
Doubles positions_of(const Ints& vertices) {
    Doubles out;
    for (const std::int32_t i : vertices) out.insert(out.end(), {1.0 * i, 10.0 * i, 100.0 * i});
    return out;
}

Doubles colours_of(const Ints& vertices) {
    Doubles out;
    for (const std::int32_t i : vertices) out.insert(out.end(), {0.1 * i, 0, 0, 1});
    return out;
}

// Four faces: [3 1 2], [2 1 0 4], [4 4 5], [5 0 3].
MSH four_face_mesh() {
    // The list holds the face count 4, then the sizes 3 4 3 3, then the 13 corners one face after
    // another, so the faces' corners begin at entries 5, 8, 12 and 15.
    MSH mesh = six_vertex_mesh({4, 3, 4, 3, 3, 3, 1, 2, 2, 1, 0, 4, 4, 4, 5, 5, 0, 3});
    mesh.O = {10, 11, 12, 13};
    mesh.G = {20, 21, 22, 23};
    mesh.F = {30, 31, 32, 33};
    mesh.K = {40, 41, 42, 43};
    return mesh;
}

TEST(SplitByTag, RunsOfEqualTagsBecomeParts) {
    const MSH mesh = four_face_mesh();
    // Tag 1 comes back on the last face, yet that face is not joined to the first run: two tag
    // values give three parts, of two, one and one faces.
    const std::vector<MSH> parts = POST::split_by_tag(mesh, {1, 1, 2, 1});
    ASSERT_EQ(parts.size(), 3u);

    // Several faces: each shared vertex once, numbered in order of first use (3, 1, 2, 0, 4).
    EXPECT_EQ(parts[0].I, (Ints{2, 3, 4, 0, 1, 2, 2, 1, 3, 4}));
    // The two faces have seven corners but five distinct vertices, as 1 and 2 are shared. Corners
    // 2 1 0 4 become 2 1 3 4, because 0 and 4 are first met after 3, 1 and 2.
    EXPECT_EQ(parts[0].V, positions_of({3, 1, 2, 0, 4}));
    EXPECT_EQ(parts[0].C, colours_of({3, 1, 2, 0, 4}));
    EXPECT_EQ(parts[0].O, (Ints{10, 11}));
    EXPECT_EQ(parts[0].G, (Ints{20, 21}));
    EXPECT_EQ(parts[0].F, (Ints{30, 31}));
    EXPECT_EQ(parts[0].K, (Ints{40, 41}));

    // One face: a repeated vertex is copied twice.
    EXPECT_EQ(parts[1].I, (Ints{1, 3, 0, 1, 2}));
    EXPECT_EQ(parts[1].V, positions_of({4, 4, 5}));
    EXPECT_EQ(parts[1].C, colours_of({4, 4, 5}));
    EXPECT_EQ(parts[1].O, (Ints{12}));
    EXPECT_EQ(parts[1].K, (Ints{42}));

    EXPECT_EQ(parts[2].I, (Ints{1, 3, 0, 1, 2}));
    EXPECT_EQ(parts[2].V, positions_of({5, 0, 3}));
    EXPECT_EQ(parts[2].F, (Ints{33}));

    for (const MSH& part : parts) {
        EXPECT_EQ(part.T, 0);
        EXPECT_EQ(part.D, 3);
        EXPECT_TRUE(part.N.empty());
        EXPECT_TRUE(part.bounds.empty());
        EXPECT_TRUE(part.triangles.empty());
        EXPECT_EQ(part.host, nullptr);
        EXPECT_GT(part.serial, mesh.serial);
    }
    EXPECT_NE(parts[0].serial, parts[1].serial);
    EXPECT_NE(parts[1].serial, parts[2].serial);
}

TEST(SplitByTag, ScratchListsAreEmptiedAfterEveryPartAndKeepTheirCapacity) {
    // One run of 30 faces over 30 distinct vertices grows the lists past 20.
    Ints faces = {30};
    faces.insert(faces.end(), 30, 3);
    Doubles V;
    for (int f = 0; f < 30; ++f) {
        faces.insert(faces.end(), {3 * f, 3 * f + 1, 3 * f + 2});
        for (int k = 0; k < 9; ++k) V.push_back(f + 0.1 * k);
    }
    MSH mesh = MSH::init(V, faces, 0, 3);
    mesh.C.assign(4 * 90, 1.0);
    Ints tags(30, 7);
    // Changing just the last tag leaves a run of 29 faces and a run of one, so both ways of
    // building a part have run before the lists are inspected.
    tags[29] = 8;
    const std::vector<MSH> parts = POST::split_by_tag(mesh, tags);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].V.size(), 29u * 9);
    EXPECT_EQ(parts[0].C.size(), 29u * 12);
    // The scratch lists outlive the call and serve one part after another. Counts return to 0 and
    // part_vertex to -1, since a number left from one part would pass for a vertex already placed
    // in the next.
    EXPECT_EQ(split_scratch.positions.count, 0);
    EXPECT_GT(split_scratch.positions.capacity, 20);
    EXPECT_EQ(split_scratch.faces.count, 0);
    EXPECT_TRUE(split_scratch.placed.empty());
    EXPECT_TRUE(std::all_of(split_scratch.part_vertex.begin(), split_scratch.part_vertex.end(),
                            [](std::int32_t v) { return v == -1; }));
    EXPECT_EQ(split_scratch.runs.count, 2);

    // Unlike the emptying between parts, the reset gives grown storage back: lists return to 20
    // entries, and the vectors must reach capacity 0, which clear() alone would not bring about.
    POST::reset_split_scratch();
    for (const IntegerList* list : {&split_scratch.faces, &split_scratch.O, &split_scratch.runs}) {
        EXPECT_EQ(list->capacity, 20);
        EXPECT_EQ(list->items.size(), 20u);
        EXPECT_EQ(list->count, 0);
    }
    EXPECT_EQ(split_scratch.positions.capacity, 20);
    EXPECT_EQ(split_scratch.colours.items.size(), 20u);
    EXPECT_EQ(split_scratch.part_vertex.capacity(), 0u);
    EXPECT_EQ(split_scratch.placed.capacity(), 0u);
}

TEST(SplitByTag, MeshesThatAreNotCutComeBackWhole) {
    const MSH mesh = four_face_mesh();
    MSH without_vertices = mesh;
    without_vertices.V.clear();
    MSH unset_topology = mesh;
    unset_topology.T = -1;
    MSH without_faces = mesh;
    without_faces.I.clear();
    MSH bad_index = mesh;
    bad_index.I.back() = 6;
    MSH bad_size = mesh;
    // Entry 1 is the size of the first face; 40 asks for more corners than the 13 in the list.
    bad_size.I[1] = 40;

    // Without vertices the answer is no part at all, while the cases below give back one.
    EXPECT_TRUE(POST::split_by_tag(without_vertices, {1, 2, 3, 4}).empty());
    struct Case {
        const MSH* mesh;
        Ints tags;
    } whole[] = {{&mesh, {5, 5, 5, 5}},           {&mesh, {}},
                 {&unset_topology, {1, 2, 3, 4}}, {&without_faces, {1, 2}},
                 {&bad_index, {1, 2, 3, 4}},      {&bad_size, {1, 2, 3, 4}}};
    // The intact mesh stays whole because its tags form a single run or are absent. The other
    // cases carry tags that would cut, so there it is the mesh that stops the split.
    for (const Case& c : whole) {
        const std::vector<MSH> parts = POST::split_by_tag(*c.mesh, c.tags);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].serial, c.mesh->serial);
        EXPECT_EQ(parts[0].I, c.mesh->I);
        EXPECT_EQ(parts[0].N, c.mesh->N);
        EXPECT_EQ(parts[0].bounds, c.mesh->bounds);
    }
}

TEST(SplitByTag, TagsBeyondTheFacesAreIgnored) {
    const MSH mesh = four_face_mesh();
    // The four faces take the tags 1 1 1 2, which make two runs; the surplus 3, 4 and 5 would add
    // three more parts if they counted.
    const std::vector<MSH> parts = POST::split_by_tag(mesh, {1, 1, 1, 2, 3, 4, 5});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].V, positions_of({5, 0, 3}));
}

TEST(SplitByTag, PartsReproduceEveryFaceOfRandomMeshes) {
    std::mt19937 random(99);
    for (int round = 0; round < 30; ++round) {
        const int vertices = 5 + round;
        const int face_count = 1 + round * 3;
        Doubles V;
        for (int i = 0; i < 3 * vertices; ++i) V.push_back(std::uniform_real_distribution<double>(-5, 5)(random));
        Ints sizes;
        Ints corners;
        for (int f = 0; f < face_count; ++f) {
            const int size = std::uniform_int_distribution<int>(3, 6)(random);
            sizes.push_back(size);
            for (int k = 0; k < size; ++k)
                corners.push_back(std::uniform_int_distribution<int>(0, vertices - 1)(random));
        }
        Ints I = {face_count};
        I.insert(I.end(), sizes.begin(), sizes.end());
        I.insert(I.end(), corners.begin(), corners.end());
        MSH mesh = MSH::init(V, I, 0, 3);
        mesh.C.assign(4 * static_cast<std::size_t>(vertices), 0.5);
        Ints tags;
        for (int f = 0; f < face_count; ++f) {
            tags.push_back(std::uniform_int_distribution<int>(0, 2)(random));
            mesh.O.push_back(f);
            mesh.G.push_back(2 * f);
            mesh.F.push_back(3 * f);
            mesh.K.push_back(4 * f);
        }

        const std::vector<MSH> parts = POST::split_by_tag(mesh, tags);
        // Walk the parts' faces alongside the mesh's: same order, same points, same entries.
        std::size_t face = 0;
        std::size_t corner = 0;
        for (const MSH& part : parts) {
            const std::size_t n = static_cast<std::size_t>(part.I[0]);
            // Corners start after the count and the n sizes. This position restarts for each part,
            // whereas face and corner run on through the whole mesh.
            std::size_t at = n + 1;
            for (std::size_t f = 0; f < n; ++f, ++face) {
                ASSERT_LT(face, sizes.size());
                ASSERT_EQ(part.I[f + 1], sizes[face]);
                // One tag a part, and a new part only where the tag changes.
                ASSERT_EQ(tags[face], tags[face - f]);
                if (f == 0 && face > 0) {
                    ASSERT_NE(tags[face], tags[face - 1]);
                }
                EXPECT_EQ(part.O[f], mesh.O[face]);
                EXPECT_EQ(part.K[f], mesh.K[face]);
                for (int k = 0; k < sizes[face]; ++k, ++at, ++corner) {
                    // v and p number the same corner in the mesh and in the part; the numbers may
                    // differ, but the coordinates must be exactly equal.
                    const auto v = static_cast<std::size_t>(corners[corner]);
                    const auto p = static_cast<std::size_t>(part.I[at]);
                    ASSERT_LT(3 * p + 2, part.V.size());
                    for (std::size_t c = 0; c < 3; ++c) ASSERT_EQ(part.V[3 * p + c], V[3 * v + c]);
                }
            }
            ASSERT_EQ(part.C.size() / 4, part.V.size() / 3);
        }
        // Without this, parts that stop early would pass, since the loops check just the faces
        // they meet.
        EXPECT_EQ(face, sizes.size());
    }
}

}  // namespace
