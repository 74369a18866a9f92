// IBSP: the boolean engine's polygon store. One table of vertices (position
// and colour) and one of polygons (plane with orientation, vertex index array,
// vertex count, operand/face/group/tag attributes). The rest of the engine
// refers to polygons and vertices by their row numbers in one store.
//
// Operations by file:
//   ibsp_store.cpp     create, grow, copy, subset, concatenate, renumber
//   ibsp_split.cpp     IBSP::split_polygon (cutting a polygon by a plane)
//   ibsp_convert.cpp   meshes into stores and back, polygon cleaning
//   ibsp_sequences.cpp optimised union, difference and intersection
//   ibsp_frame.cpp     the entry operations UNION, DIFFERENCE, INTERSECT, EXCLUSIVE_DISJUNCT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/integer_list.h"

struct MSH;

// Stable storage for index arrays: bump allocation from large chunks, so a
// polygon's array never moves and pieces cost no heap allocation of their own.
// Arrays are not returned one by one; a row whose array is "released" just
// drops its pointer, and the memory goes with the last store referring to it.
struct IndexArena {
    std::vector<std::unique_ptr<std::int32_t[]>> chunks;
    std::size_t chunk_size = 0;  // size of the last chunk
    std::size_t chunk_used = 0;  // ints handed out from the last chunk
    // Arenas of other stores whose arrays this store's rows point into.
    std::vector<std::shared_ptr<IndexArena>> borrowed;

    // Room for n ints (n may be 0), stable until the arena is destroyed.
    std::int32_t* allocate(std::size_t n);
};

struct IBSP {
    std::vector<double> positions;            // x, y, z per vertex row
    std::vector<double> colours;              // r, g, b, a per vertex row
    std::vector<double> planes;               // nx, ny, nz, d, orientation per polygon row
    std::vector<std::int32_t*> index_arrays;  // per polygon row: its vertex rows in boundary order
    std::vector<std::int32_t> vertex_counts;  // per polygon row: length of its index array
    std::vector<std::int32_t> O;              // operand number
    std::vector<std::int32_t> F;              // source face number
    std::vector<std::int32_t> G;              // group number
    std::vector<std::int32_t> K;              // identifier tag (source row inside a sequence)
    std::uint8_t convex = 0;
    std::int32_t seed_vertex_count = 0;
    std::int32_t seed_polygon_count = 0;
    std::int32_t vertex_count = 0;
    std::int32_t polygon_count = 0;
    std::int32_t vertex_capacity = -1;    // -1 until the first growth
    std::int32_t polygon_capacity = -1;   // -1 until the first growth
    std::int32_t* index_data = nullptr;   // the seed arrays of a store built from a mesh
    std::shared_ptr<IndexArena> storage;  // owner of index_data and of the rows' own arrays
    // Per polygon row, where a chain carries it (csg/row_boxes.h): the lowest
    // and highest x, y, z of the row's corners, NaN first where not carried;
    // rows past its end carry none. Only a chain step's result, the operand
    // read back from it and the working store built from that operand hold
    // any, and only for rows whose corners stay as they are.
    std::vector<double> row_boxes;

    // ---- store (ibsp_store.cpp) ----

    // Member-wise copy; index arrays and index_data are shared, not copied.
    static IBSP copy(const IBSP& source);
    // Releases the nine vectors; shared index arrays stay valid for other stores.
    static void destroy(IBSP& store);
    // Doubles the vertex capacity (from the seed count the first time).
    static void grow_vertices(IBSP& store);
    // Doubles the polygon capacity (from the seed count the first time).
    static void grow_polygons(IBSP& store);
    // Appends a vertex and returns its row.
    static std::int32_t add_vertex(IBSP& store, double x, double y, double z, double r, double g, double b, double a);
    // Appends a polygon with the source row's plane and attributes; `indices`
    // must come from IBSP::allocate_indices of this store. Returns the new row.
    static std::int32_t add_polygon(IBSP& store, std::int32_t source, std::int32_t* indices, std::int32_t count);
    // Appends a deep copy of each listed row, in list order.
    static void append_polygon_copies(IBSP& store, const std::vector<std::int32_t>& rows);
    // Negates the row's five plane values; the index array is untouched.
    static void flip_polygon(IBSP& store, std::int32_t row);
    // Every vertex of `source` and the listed polygons (shared arrays); counters stay 0.
    static IBSP subset(const IBSP& source, const std::vector<std::int32_t>& rows);
    // The listed polygons with their own index arrays and only the vertices
    // they use, renumbered in the source's order (the vertices a conversion
    // to a mesh keeps); counters stay 0.
    static IBSP used_subset(const IBSP& source, const std::vector<std::int32_t>& rows);
    // The same on the source's own columns, which the result takes over: the
    // vertices before the first unused one and the leading rows listed in
    // their own place are not copied. The source keeps its arena and its
    // carried bounds, nothing else.
    // With `named`, tells whether every corner of the listed rows names a vertex.
    static IBSP compact_used_subset(IBSP& source, const std::vector<std::int32_t>& rows, bool* named = nullptr);
    // Both stores in one; the second store's indices are shifted in place.
    // With `take_first` the first store's columns are taken over (it is left
    // without them) and keep the room they have where it is enough.
    static std::unique_ptr<IBSP> concatenate(IBSP& first, IBSP& second, bool take_first = false);
    // The room (vertex rows, polygon rows) that concatenate gives the joint
    // store of two stores with these seed counts together.
    static std::pair<std::size_t, std::size_t> join_room(std::int64_t vertices, std::int64_t rows);
    // Shifts the second store's O values right above the first store's largest.
    static void renumber_ids(const IBSP& first, IBSP& second);
    // Room for an index array of n ints owned by this store.
    static std::int32_t* allocate_indices(IBSP& store, std::int32_t n);
    // Drops a row's own index array (rows from seed_polygon_count on).
    static void release_indices(IBSP& store, std::int32_t row);

    // ---- splitting (ibsp_split.cpp) ----

    // Sorts the row against the plane into one of the four lists (which must
    // have room for one more entry each), cutting a spanning row in two new rows.
    // A caller that throws one side away may ask for only the other piece of a
    // spanning row: the cut vertices are made either way, so the vertex rows do
    // not depend on the choice. Returns 3 for a spanning row, else 0.
    static std::int32_t split_polygon(std::int32_t row, IntegerList& coplanar_front, IntegerList& coplanar_back,
                                      IntegerList& front, IntegerList& back, IBSP& store, double nx, double ny,
                                      double nz, double d, bool make_front = true, bool make_back = true);

    // ---- bounds (prefilter.cpp) ----

    // Six values per listed row: min x, min y, min z, extent x, extent y, extent z.
    static std::vector<double> polygon_bounds(const IBSP& store, const std::vector<std::int32_t>& rows);

    // ---- conversion (ibsp_convert.cpp) ----

    // The store of a cleaned stand-alone copy of the mesh; an empty store for
    // meshes that cannot give polygons (T 1 or negative, D 2 or less, empty).
    static void build_from_mesh(IBSP& store, const MSH& mesh);
    // The store's polygons as a count-prefixed mesh of dimension 3 without unused vertices.
    static void convert_to_mesh(MSH& mesh, const IBSP& store);
    // Reading a boolean's result store back as an operand, with the rows and
    // planes that build_from_mesh would give the mesh convert_to_mesh writes,
    // in two stages. First the used vertices in order (with the default colour
    // where the result has too few colours) and each row's corners in the
    // order the mesh has them (reversed for a row turned over), attributes and
    // plane as they are; false where the mesh would not be read (a corner
    // naming no vertex).
    static bool gather_result_rows(IBSP& rows, const IBSP& result);
    // Then, with the tolerances of the operation that reads it, the rows
    // cleaned and given planes (using up `rows`). A row marked in `settled`
    // (one entry per row, or empty for none) is known to come out of cleaning
    // whole with all its corners and to have the plane its corners give: it is
    // taken as it is. `settled_out` marks such rows of the store.
    static void settle_result_rows(IBSP& store, IBSP& rows, const std::vector<std::uint8_t>& settled,
                                   std::vector<std::uint8_t>& settled_out);
    // Whether gather_result_rows would take every vertex of the result in its
    // place: every corner names a vertex, every vertex is used and has its
    // colour (and there is one).
    static bool reads_back_whole(const IBSP& result);
    // For such a result, both stages in one, without the intermediate rows:
    // the store settle_result_rows gives (with `row_boxes`, the result's
    // carried bounds, used up), its columns made with the room that
    // concatenate gives it joined to `other`. Rows turned over get arrays
    // of their own; the others share the result's where its arena borrows
    // none (else they are copied too), which must stay as they are while
    // the store lives. With `take_vertices` the store takes the
    // result's vertex columns over (with room to spare for later steps)
    // instead of copying them. False, with nothing done, where cleaning
    // would drop or split a row.
    static bool read_back_rows(IBSP& store, IBSP& result, const std::vector<std::uint8_t>& settled,
                               std::vector<std::uint8_t>& settled_out, std::vector<double>& row_boxes,
                               const IBSP& other, bool take_vertices = false);

    // ---- optimised sequences (ibsp_sequences.cpp) ----
    // The operands' columns are given up once the working store holds their
    // rows (destroyed); their index arrays and arenas stay with the caller.

    // With `closed_change`, the union also tells whether its result is closed
    // where it differs from the operands (CSG::closed_where_changed).
    // With `sources`, each result row's row in the working store (A's rows,
    // then B's) where it is a source row kept whole, else -1.
    static void optimised_union(IBSP& result, IBSP& A, IBSP& B, bool swapped, bool* closed_change = nullptr,
                                std::vector<std::int32_t>* sources = nullptr);
    static void optimised_difference(IBSP& result, IBSP& A, IBSP& B, std::vector<std::int32_t>* sources = nullptr);
    static void optimised_intersect(IBSP& result, IBSP& A, IBSP& B, bool swapped,
                                    std::vector<std::int32_t>* sources = nullptr);

    // ---- entry operations (ibsp_frame.cpp) ----

    // a ∪ b, a − b, a ∩ b and (a − b) ∪ (b − a) of two meshes, which stay
    // unchanged; `flag` has no effect. The result replaces `result`.
    static MSH& UNION(MSH& result, const MSH& a, const MSH& b, std::int32_t flag);
    static MSH& DIFFERENCE(MSH& result, const MSH& a, const MSH& b, std::int32_t flag);
    static MSH& INTERSECT(MSH& result, const MSH& a, const MSH& b, std::int32_t flag);
    static MSH& EXCLUSIVE_DISJUNCT(MSH& result, const MSH& a, const MSH& b, std::int32_t flag);
};
