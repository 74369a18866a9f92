// MeshData: construction and copies, conversion from a mesh and into a mesh
// pair, merging of parts, and the copy of a pair's contents into another pair.
#include <gtest/gtest.h>

#include "post/mesh_data.h"

namespace {

using Ints = std::vector<std::int32_t>;
using Doubles = std::vector<double>;

// A record with every list filled and a palette.
MeshData full_record() {
    // Four vertices need 12 normal values and 16 colour values; the last two arguments are the
    // face size and the stride.
    MeshData data = MeshData::from_arrays({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, Doubles(12, 0.5), Doubles(16, 1.0),
                                          {0, 1, 2, 3}, 4, 3);
    // Each per-face list holds a different number, so a copy that swaps two of them fails the
    // comparison.
    data.O = {1};
    data.G = {2};
    data.F = {3};
    data.K = {4};
    data.source_face = {5};
    data.source_polygon = {6};
    data.palette_size = 1;
    data.palette = {1, 1, 1, 1};
    data.colour_index = {0, 0, 0, 0};
    return data;
}

// The palette fields are left out because the copying functions differ there; callers check them
// separately.
void expect_same_geometry_and_lists(const MeshData& a, const MeshData& b) {
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_EQ(a.faces, b.faces);
    EXPECT_EQ(a.face_size, b.face_size);
    EXPECT_EQ(a.stride, b.stride);
    EXPECT_EQ(a.O, b.O);
    EXPECT_EQ(a.G, b.G);
    EXPECT_EQ(a.F, b.F);
    EXPECT_EQ(a.K, b.K);
    EXPECT_EQ(a.source_face, b.source_face);
    EXPECT_EQ(a.source_polygon, b.source_polygon);
}

TEST(MeshDataRecord, CopiesCarryThePaletteAssignDropsIt) {
    const MeshData source = full_record();

    const MeshData copied = MeshData::copy(source);
    expect_same_geometry_and_lists(copied, source);
    EXPECT_EQ(copied.palette_size, 1u);
    EXPECT_EQ(copied.palette, source.palette);
    EXPECT_EQ(copied.colour_index, source.colour_index);

    MeshData all;
    MeshData::assign_all(all, source);
    expect_same_geometry_and_lists(all, source);
    EXPECT_EQ(all.palette, source.palette);
    // Assigning a record to itself must not clear its lists before reading them.
    MeshData::assign_all(all, all);
    EXPECT_EQ(all.palette_size, 1u);
    EXPECT_EQ(all.positions, source.positions);

    // The target starts with a palette of its own. It has to be emptied as well, since its
    // colour_index belongs to the vertices that are being replaced.
    MeshData assigned = full_record();
    assigned.positions = {9, 9, 9};
    MeshData::assign(assigned, source);
    expect_same_geometry_and_lists(assigned, source);
    EXPECT_EQ(assigned.source_polygon, Ints{6});
    EXPECT_EQ(assigned.palette_size, 0u);
    EXPECT_TRUE(assigned.palette.empty());
    EXPECT_TRUE(assigned.colour_index.empty());
}

TEST(MeshDataRecord, MoveAssignEmptiesTheSourceAndDestroyReleasesEveryList) {
    MeshData source = full_record();
    // The target holds a triangle and no palette, so the checks below cover replaced geometry,
    // face size and a palette that was moved in.
    MeshData target({7, 7, 7}, {0, 0, 0}, 3, 3);
    MeshData::move_assign(target, source);
    // The comparison needs a fresh record, because the source has been emptied by the move.
    expect_same_geometry_and_lists(target, full_record());
    EXPECT_EQ(target.palette_size, 1u);
    EXPECT_EQ(target.palette.size(), 4u);
    EXPECT_TRUE(source.positions.empty());
    EXPECT_TRUE(source.faces.empty());
    EXPECT_TRUE(source.source_polygon.empty());
    EXPECT_TRUE(source.palette.empty());

    MeshData::destroy(target);
    // The list holds pointers, so the loop examines the target's own members; an initializer list
    // of vectors would hold copies.
    for (const Ints* list : {&target.faces, &target.O, &target.G, &target.F, &target.K, &target.source_face,
                             &target.source_polygon, &target.colour_index}) {
        EXPECT_TRUE(list->empty());
    }
    EXPECT_TRUE(target.positions.empty());
    EXPECT_TRUE(target.normals.empty());
    EXPECT_TRUE(target.colours.empty());
    EXPECT_TRUE(target.palette.empty());
}

TEST(MeshDataFromMesh, PaletteAndPerFaceLists) {
    // One count-prefixed triangle: face count 1, size 3, then corners 0, 1, 2.
    MSH mesh = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 3, 0, 1, 2}, 0, 3);
    mesh.C = {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1};
    mesh.N = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.O = {4};
    const MeshData data = MeshData::from_mesh(mesh);
    // Three vertices have two distinct colours. The palette lists them in order of first
    // appearance, red then blue, and colour_index gives each vertex its entry: 0, 0, 1.
    EXPECT_EQ(data.palette_size, 2u);
    EXPECT_EQ(data.palette, (Doubles{1, 0, 0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(data.colour_index, (Ints{0, 0, 1}));
    EXPECT_EQ(data.positions, mesh.V);
    EXPECT_EQ(data.normals, mesh.N);
    EXPECT_EQ(data.colours, mesh.C);
    EXPECT_EQ(data.faces, mesh.I);
    EXPECT_EQ(data.face_size, 0);
    EXPECT_EQ(data.stride, 3);
    EXPECT_EQ(data.O, Ints{4});
    EXPECT_TRUE(data.source_polygon.empty());

    // Lists of other lengths than the face count: zeros, F counts the faces.
    MSH two = MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {2, 3, 3, 0, 1, 2, 1, 3, 2}, 0, 3);
    // For two faces, O is too short and F too long, so both are replaced; K has two entries and is
    // kept. G was never set and still comes out with one zero per face.
    two.O = {9};
    two.F = {5, 6, 7};
    two.K = {1, 2};
    const MeshData parts = MeshData::from_mesh(two);
    EXPECT_EQ(parts.O, (Ints{0, 0}));
    EXPECT_EQ(parts.G, (Ints{0, 0}));
    EXPECT_EQ(parts.F, (Ints{0, 1}));
    EXPECT_EQ(parts.K, (Ints{1, 2}));
    // Each face of the mesh is recorded as its own source, by position.
    EXPECT_EQ(parts.source_face, (Ints{0, 1}));
    EXPECT_EQ(parts.palette_size, 0u);
    EXPECT_TRUE(parts.palette.empty());
    EXPECT_TRUE(parts.colour_index.empty());

    // A default mesh has an empty I, so there is no leading face count to read; the per-face lists
    // must come out empty.
    const MeshData empty = MeshData::from_mesh(MSH());
    EXPECT_TRUE(empty.source_face.empty());
    EXPECT_TRUE(empty.F.empty());
}

// Two quads sharing an edge: vertices 0-5.
MeshData two_quads() {
    // The shared edge runs between vertices 1 and 2. Six vertices give 18 normal and 24 colour
    // values.
    MeshData data = MeshData::from_arrays({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0}, Doubles(18, 0.25),
                                          Doubles(24, 0.5), {0, 1, 2, 3, 1, 4, 5, 2}, 4, 3);
    data.O = {1, 2};
    data.G = {3, 4};
    data.F = {5, 6};
    data.K = {7, 8};
    data.source_face = {0, 1};
    return data;
}

TEST(MeshDataToMesh, QuadsBecomeAPolygonAndATriangleMesh) {
    std::vector<MSH> pair(2);
    // The serial is read before the conversion so that the last check can show the polygon mesh
    // got a new one.
    const std::int64_t serial = pair[0].serial;
    ASSERT_TRUE(MeshData::to_mesh(two_quads(), pair));
    const MSH& polygons = pair[0];
    const MSH& triangles = pair[1];
    // Fixed-size quads turn into the count-prefixed layout: two faces, sizes 4 and 4, then the
    // eight corners unchanged. T is 0 to match.
    EXPECT_EQ(polygons.I, (Ints{2, 4, 4, 0, 1, 2, 3, 1, 4, 5, 2}));
    EXPECT_EQ(polygons.T, 0);
    // Each quad a, b, c, d is cut along a-c into a, b, c and a, c, d, so 1, 4, 5, 2 gives 1, 4, 5
    // and 1, 5, 2.
    EXPECT_EQ(triangles.I, (Ints{0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2}));
    EXPECT_EQ(triangles.T, 3);
    // Entry t names the polygon that triangle t was cut from.
    EXPECT_EQ(triangles.triangle_faces, (Ints{0, 0, 1, 1}));
    for (const MSH* mesh : {&polygons, &triangles}) {
        EXPECT_EQ(mesh->V, two_quads().positions);
        EXPECT_EQ(mesh->N, two_quads().normals);
        EXPECT_EQ(mesh->C, two_quads().colours);
        EXPECT_EQ(mesh->D, 3);
        ASSERT_EQ(mesh->bounds.size(), 15u);
        EXPECT_EQ(mesh->bounds[3], 2.0);  // maximum x
    }
    EXPECT_EQ(polygons.O, (Ints{1, 2}));
    EXPECT_EQ(polygons.G, (Ints{3, 4}));
    EXPECT_EQ(polygons.F, (Ints{5, 6}));
    EXPECT_EQ(polygons.K, (Ints{7, 8}));
    // The per-face lists go to the polygon mesh only; a triangle reaches its values through
    // triangle_faces.
    EXPECT_TRUE(triangles.O.empty());
    EXPECT_NE(polygons.serial, serial);
}

TEST(MeshDataToMesh, CountPrefixedQuadsOtherFaceSizesAndEmptyRecords) {
    MeshData counted({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 4, 3, 2, 1, 0}, 0, 3);
    std::vector<MSH> pair;  // a short pair is extended
    ASSERT_TRUE(MeshData::to_mesh(counted, pair));
    ASSERT_EQ(pair.size(), 2u);
    // A record that is already count-prefixed passes its face list on unchanged.
    EXPECT_EQ(pair[0].I, counted.faces);
    EXPECT_EQ(pair[1].I, (Ints{3, 2, 1, 3, 1, 0}));

    MeshData triangles({0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 2}, 3, 3);
    // Triangle records count as converted, but only their vertices arrive. The pair still holds
    // the quad from the conversion above, so the empty lists also show that old faces are cleared.
    ASSERT_TRUE(MeshData::to_mesh(triangles, pair));
    EXPECT_TRUE(pair[0].I.empty());
    EXPECT_TRUE(pair[1].I.empty());
    EXPECT_EQ(pair[0].V, triangles.positions);

    // A count that promises more quads than the list holds converts only the whole ones.
    MeshData short_list({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {3, 4, 4, 4, 0, 1, 2, 3, 0}, 0, 3);
    ASSERT_TRUE(MeshData::to_mesh(short_list, pair));
    // The sizes promise twelve corners and the list has five: 0, 1, 2, 3 make one quad, and the
    // lone 0 left over makes none.
    EXPECT_EQ(pair[1].I, (Ints{0, 1, 2, 0, 2, 3}));

    // The first record below has no positions and the second no faces. Both are refused, and the
    // pair, serial included, must keep what it held.
    const MSH before = pair[0];
    EXPECT_FALSE(MeshData::to_mesh(MeshData({}, {0, 1, 2, 3}, 4, 3), pair));
    EXPECT_FALSE(MeshData::to_mesh(MeshData({0, 0, 0}, {}, 4, 3), pair));
    EXPECT_EQ(pair[0].I, before.I);
    EXPECT_EQ(pair[0].serial, before.serial);
}

TEST(MeshDataMerge, JoinsQuadPartsWithOffsets) {
    MeshData first = two_quads();
    // Only the first part has polygon sources. The merged record leaves the list empty instead of
    // padding the second part's range.
    first.source_polygon = {4, 4};
    MeshData second({5, 5, 5, 6, 5, 5, 6, 6, 5, 5, 6, 5}, {0, 1, 2, 3}, 4, 3);
    second.O = {9};
    second.source_face = {0};
    // Its face size and stride differ from the others, yet the merge goes through, so empty parts
    // are skipped before shapes are compared.
    const MeshData empty_part({}, {}, 3, 2);
    const MeshData merged = MeshData::merge({first, empty_part, second});

    EXPECT_EQ(merged.face_size, 4);
    EXPECT_EQ(merged.stride, 3);
    // The first part has six vertices, so the second part's corners 0 to 3 become 6 to 9; the
    // empty part adds nothing to the offset.
    EXPECT_EQ(merged.faces, (Ints{0, 1, 2, 3, 1, 4, 5, 2, 6, 7, 8, 9}));
    ASSERT_EQ(merged.positions.size(), 30u);
    EXPECT_EQ(merged.positions[18], 5.0);
    // The second part has no normals or colours: zeros in its range.
    ASSERT_EQ(merged.normals.size(), 30u);
    EXPECT_EQ(merged.normals[17], 0.25);
    EXPECT_EQ(merged.normals[18], 0.0);
    // Ten vertices with four values each; the second part's range starts at 6 * 4 = 24, so 23 and
    // 24 lie on either side of the join.
    ASSERT_EQ(merged.colours.size(), 40u);
    EXPECT_EQ(merged.colours[23], 0.5);
    EXPECT_EQ(merged.colours[24], 0.0);
    EXPECT_EQ(merged.O, (Ints{1, 2, 9}));
    // The second part has no G, so its face gets 0. source_face below is joined without an offset,
    // which is why 0 occurs twice.
    EXPECT_EQ(merged.G, (Ints{3, 4, 0}));
    EXPECT_EQ(merged.source_face, (Ints{0, 1, 0}));
    EXPECT_TRUE(merged.source_polygon.empty());
    EXPECT_EQ(merged.palette_size, 0u);
}

TEST(MeshDataMerge, SinglePartsAndPartsThatCannotBeJoined) {
    MeshData triangles({0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 2}, 3, 3);
    triangles.palette_size = 1;
    triangles.palette = {1, 0, 0, 1};
    triangles.source_polygon = {2};
    // A single part needs no quads: it is copied with its face size and polygon sources, but
    // without its palette.
    const MeshData single = MeshData::merge({triangles});
    EXPECT_EQ(single.faces, triangles.faces);
    EXPECT_EQ(single.face_size, 3);
    EXPECT_EQ(single.source_polygon, Ints{2});
    EXPECT_EQ(single.palette_size, 0u);
    EXPECT_TRUE(single.palette.empty());

    // Four points with stride 2, so its eight values cannot be joined to positions with stride 3.
    MeshData flat({0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 3}, 4, 2);
    // In order: no parts, different strides, different face sizes, and nothing but empty parts.
    // The result is an empty record with face size and stride 0.
    const std::vector<std::vector<MeshData>> refused = {
        {}, {two_quads(), flat}, {two_quads(), triangles}, {MeshData(), MeshData({}, {}, 4, 3)}};
    for (const auto& parts : refused) {
        const MeshData merged = MeshData::merge(parts);
        EXPECT_TRUE(merged.positions.empty());
        EXPECT_TRUE(merged.faces.empty());
        EXPECT_EQ(merged.face_size, 0);
        EXPECT_EQ(merged.stride, 0);
    }
}

TEST(MeshDataRoundTrip, QuadMeshThroughMeshDataKeepsItsFacesAndLists) {
    MSH mesh =
        MSH::init({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0}, {2, 4, 4, 0, 1, 2, 3, 1, 4, 5, 2}, 0, 3);
    mesh.O = {3, 4};
    mesh.G = {5, 6};
    mesh.F = {7, 8};
    mesh.K = {9, 10};
    std::vector<MSH> pair(2);
    ASSERT_TRUE(MeshData::to_mesh(MeshData::from_mesh(mesh), pair));
    EXPECT_EQ(pair[0].I, mesh.I);
    EXPECT_EQ(pair[0].V, mesh.V);
    EXPECT_EQ(pair[0].O, mesh.O);
    EXPECT_EQ(pair[0].G, mesh.G);
    EXPECT_EQ(pair[0].F, mesh.F);
    EXPECT_EQ(pair[0].K, mesh.K);
}

TEST(CopyFaceAttributes, ReplacesContentsAndKeepsIdentity) {
    std::vector<MSH> source(2);
    ASSERT_TRUE(MeshData::to_mesh(two_quads(), source));
    MSH host;
    MSH polygons = MSH::init({9, 9, 9}, {1, 1, 0}, 0, 3);
    // The fields set from here to strings are not part of the copy and must keep these values,
    // while vertices, faces and per-face lists are replaced.
    polygons.triangles = {0, 0, 0};
    polygons.convex = 1;
    polygons.host = &host;
    polygons.UV = {0.5, 0.5};
    polygons.strings = {"kept"};
    MSH triangles = MSH::init({9, 9, 9}, {0, 0, 0}, 3, 3);
    triangles.O = {42};
    const std::int64_t polygon_serial = polygons.serial;

    // Both sources come first, then both targets, polygons before triangles in each pair.
    MSH::copy_face_attributes(source[0], source[1], polygons, triangles);
    EXPECT_EQ(polygons.V, source[0].V);
    EXPECT_EQ(polygons.N, source[0].N);
    EXPECT_EQ(polygons.C, source[0].C);
    EXPECT_EQ(polygons.bounds, source[0].bounds);
    EXPECT_EQ(polygons.I, source[0].I);
    EXPECT_EQ(polygons.O, source[0].O);
    EXPECT_EQ(polygons.G, source[0].G);
    EXPECT_EQ(polygons.F, source[0].F);
    EXPECT_EQ(polygons.K, source[0].K);
    // Unlike to_mesh, the copy gives the target no new serial.
    EXPECT_EQ(polygons.serial, polygon_serial);
    EXPECT_EQ(polygons.triangles, (Ints{0, 0, 0}));
    EXPECT_EQ(polygons.convex, 1);
    EXPECT_EQ(polygons.host, &host);
    EXPECT_EQ(polygons.UV, (Doubles{0.5, 0.5}));
    EXPECT_EQ(polygons.strings, std::vector<std::string>{"kept"});
    EXPECT_EQ(triangles.I, source[1].I);
    EXPECT_EQ(triangles.V, source[1].V);
    EXPECT_EQ(triangles.bounds, source[1].bounds);
    EXPECT_EQ(triangles.triangle_faces, source[1].triangle_faces);
    EXPECT_EQ(triangles.O, Ints{42});  // per-face lists of the triangle mesh are not copied

    // A target that is its own source is left alone; the other is still copied.
    MSH other = MSH::init({1, 1, 1}, {}, 3, 3);
    // A copy is needed for the comparison, since source and target are the same object in the next
    // call.
    const MSH before = source[0];
    MSH::copy_face_attributes(source[0], source[1], source[0], other);
    EXPECT_EQ(source[0].V, before.V);
    EXPECT_EQ(source[0].I, before.I);
    EXPECT_EQ(other.I, source[1].I);

    // Crossed aliasing: the triangle target is the polygon source.
    MSH p = MSH::init({0, 0, 0}, {1, 1, 0}, 0, 3);
    MSH r = MSH::init({5, 5, 5}, {0, 0, 0}, 3, 3);
    MSH target = MSH::init({}, {}, 0, 3);
    // The polygon copy has to read p before the triangle copy overwrites it with r. In the
    // opposite order, target would receive 5, 5, 5 instead of p's original 0, 0, 0.
    MSH::copy_face_attributes(p, r, target, p);
    EXPECT_EQ(target.V, (Doubles{0, 0, 0}));
    EXPECT_EQ(target.I, (Ints{1, 1, 0}));
    EXPECT_EQ(p.V, (Doubles{5, 5, 5}));
}

}  // namespace
