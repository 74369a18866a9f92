// Creating, growing, copying and combining polygon stores.
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "csg/ibsp.h"

std::int32_t* IndexArena::allocate(std::size_t n) {
    // Chunks of at least 64 Ki ints: a boolean makes many small arrays (split
    // pieces, tree copies), which then cost a pointer bump each.
    constexpr std::size_t minimum_chunk = std::size_t{1} << 16;
    if (chunks.empty() || chunk_used + n > chunk_size) {
        const std::size_t size = std::max(minimum_chunk, n);
        // Not zero-filled: every array handed out is written by its taker.
        chunks.push_back(std::make_unique_for_overwrite<std::int32_t[]>(size));
        chunk_size = size;
        chunk_used = 0;
    }
    std::int32_t* out = chunks.back().get() + chunk_used;
    chunk_used += n;
    return out;
}

std::int32_t* IBSP::allocate_indices(IBSP& store, std::int32_t n) {
    if (!store.storage) store.storage = std::make_shared<IndexArena>();
    return store.storage->allocate(n > 0 ? static_cast<std::size_t>(n) : 0);
}

void IBSP::release_indices(IBSP& store, std::int32_t row) {
    store.index_arrays[static_cast<std::size_t>(row)] = nullptr;
}

IBSP IBSP::copy(const IBSP& source) { return source; }

void IBSP::destroy(IBSP& store) {
    // Fresh vectors give the storage back (assigning {} would keep it).
    store.positions = decltype(store.positions)();
    store.colours = decltype(store.colours)();
    store.planes = decltype(store.planes)();
    store.index_arrays = decltype(store.index_arrays)();
    store.vertex_counts = decltype(store.vertex_counts)();
    store.O = decltype(store.O)();
    store.F = decltype(store.F)();
    store.G = decltype(store.G)();
    store.K = decltype(store.K)();
    store.row_boxes = decltype(store.row_boxes)();
}

namespace {

// Gives every polygon column room for `rows` rows (room_only) or exactly `rows` rows.
void size_polygon_columns(IBSP& store, std::size_t rows, bool room_only) {
    const auto size = [&](auto& column, std::size_t width) {
        if (room_only) {
            column.reserve(width * rows);
        } else {
            column.resize(width * rows);
        }
    };
    size(store.planes, 5);
    size(store.index_arrays, 1);
    size(store.vertex_counts, 1);
    size(store.O, 1);
    size(store.F, 1);
    size(store.G, 1);
    size(store.K, 1);
}

// Rows that two columns of the given widths both have room for, at most INT32_MAX.
template <typename A, typename B>
std::int64_t room_rows(const A& first, std::size_t first_width, const B& second, std::size_t second_width) {
    const std::size_t rows = std::min(first.capacity() / first_width, second.capacity() / second_width);
    return static_cast<std::int64_t>(std::min<std::size_t>(rows, INT32_MAX));
}

}  // namespace

void IBSP::grow_vertices(IBSP& store) {
    const std::int64_t c = store.vertex_capacity >= 0 ? store.vertex_capacity : store.seed_vertex_count;
    // A store seeded without vertices starts from one row, so doubling makes room.
    std::int64_t grown = std::min<std::int64_t>(std::max<std::int64_t>(2 * c, 2), INT32_MAX);
    // The first growth takes the room the columns already have (a working store's) when that is more.
    if (store.vertex_capacity < 0) grown = std::max(grown, room_rows(store.positions, 3, store.colours, 4));
    store.vertex_capacity = static_cast<std::int32_t>(grown);
    // Room only: the columns hold the used rows, and each added row is
    // written once, so no page of the room is touched before it is needed.
    store.positions.reserve(static_cast<std::size_t>(3 * grown));
    store.colours.reserve(static_cast<std::size_t>(4 * grown));
}

void IBSP::grow_polygons(IBSP& store) {
    const std::int64_t c = store.polygon_capacity >= 0 ? store.polygon_capacity : store.seed_polygon_count;
    std::int64_t grown = std::min<std::int64_t>(std::max<std::int64_t>(2 * c, 2), INT32_MAX);
    if (store.polygon_capacity < 0) grown = std::max(grown, room_rows(store.planes, 5, store.index_arrays, 1));
    const auto n = static_cast<std::size_t>(grown);
    store.polygon_capacity = static_cast<std::int32_t>(grown);
    // Room only, as for the vertices.
    size_polygon_columns(store, n, true);
}

std::int32_t IBSP::add_vertex(IBSP& store, double x, double y, double z, double r, double g, double b, double a) {
    if (store.vertex_capacity < 0 || store.vertex_count + 1 >= store.vertex_capacity) grow_vertices(store);
    const auto v = static_cast<std::size_t>(store.vertex_count);
    // The columns hold exactly the used rows, but for a store whose counter
    // was set apart from them: only then are they cut or padded first.
    if (store.positions.size() != 3 * v) store.positions.resize(3 * v);
    if (store.colours.size() != 4 * v) store.colours.resize(4 * v);
    for (const double value : {x, y, z}) store.positions.push_back(value);
    for (const double value : {r, g, b, a}) store.colours.push_back(value);
    return store.vertex_count++;
}

namespace {

// Appends row `to` (the next row of every polygon column, within the room
// made by the growth) with the attributes of row `from`, its array and count.
void append_row(IBSP& store, std::size_t to, std::size_t from, std::int32_t* indices, std::int32_t count) {
    // The columns normally hold exactly `to` rows already.
    const bool sized = store.planes.size() == 5 * to && store.index_arrays.size() == to &&
                       store.vertex_counts.size() == to && store.O.size() == to && store.F.size() == to &&
                       store.G.size() == to && store.K.size() == to;
    if (!sized) size_polygon_columns(store, to, false);
    for (std::size_t k = 0; k < 5; ++k) store.planes.push_back(store.planes[5 * from + k]);
    store.index_arrays.push_back(indices);
    store.vertex_counts.push_back(count);
    store.O.push_back(store.O[from]);
    store.F.push_back(store.F[from]);
    store.G.push_back(store.G[from]);
    store.K.push_back(store.K[from]);
}

}  // namespace

std::int32_t IBSP::add_polygon(IBSP& store, std::int32_t source, std::int32_t* indices, std::int32_t count) {
    if (store.polygon_capacity < 0 || store.polygon_count + 1 >= store.polygon_capacity) grow_polygons(store);
    append_row(store, static_cast<std::size_t>(store.polygon_count), static_cast<std::size_t>(source), indices, count);
    return store.polygon_count++;
}

void IBSP::append_polygon_copies(IBSP& store, const std::vector<std::int32_t>& rows) {
    const auto k = static_cast<std::int64_t>(rows.size());
    if (store.polygon_capacity < 0 || store.polygon_count + k >= store.polygon_capacity) {
        grow_polygons(store);
        // The rows are distinct rows of the store, so one doubling is enough;
        // keep doubling anyway should a caller pass repeated rows.
        while (store.polygon_count + k >= store.polygon_capacity && store.polygon_capacity < INT32_MAX) {
            grow_polygons(store);
        }
    }
    const auto base = static_cast<std::size_t>(store.polygon_count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto src = static_cast<std::size_t>(rows[i]);
        const std::int32_t n = store.vertex_counts[src];
        std::int32_t* copy = allocate_indices(store, n);
        if (n > 0 && store.index_arrays[src] != nullptr) {
            std::memcpy(copy, store.index_arrays[src], sizeof(std::int32_t) * static_cast<std::size_t>(n));
        } else if (n > 0) {
            // A row without an array is copied as n corners at vertex 0.
            std::fill(copy, copy + n, 0);
        }
        append_row(store, base + i, src, copy, n);
    }
    store.polygon_count += static_cast<std::int32_t>(k);
}

void IBSP::flip_polygon(IBSP& store, std::int32_t row) {
    double* p = store.planes.data() + 5 * static_cast<std::size_t>(row);
    for (int i = 0; i < 5; ++i) p[i] = -p[i];
}

namespace {

// The listed rows' planes, vertex counts and attributes, in list order; the
// index arrays are left to the caller.
void copy_rows(IBSP& out, const IBSP& source, const std::vector<std::int32_t>& rows) {
    const std::size_t n = rows.size();
    out.planes.resize(5 * n);
    out.index_arrays.resize(n);
    out.vertex_counts.resize(n);
    out.O.resize(n);
    out.F.resize(n);
    out.G.resize(n);
    out.K.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto r = static_cast<std::size_t>(rows[i]);
        std::memcpy(out.planes.data() + 5 * i, source.planes.data() + 5 * r, 5 * sizeof(double));
        out.vertex_counts[i] = source.vertex_counts[r];
        out.O[i] = source.O[r];
        out.F[i] = source.F[r];
        out.G[i] = source.G[r];
        out.K[i] = source.K[r];
    }
}

}  // namespace

IBSP IBSP::subset(const IBSP& source, const std::vector<std::int32_t>& rows) {
    IBSP out;
    const auto v = static_cast<std::size_t>(source.vertex_count);
    out.positions.assign(source.positions.begin(), source.positions.begin() + static_cast<std::ptrdiff_t>(3 * v));
    out.colours.assign(source.colours.begin(), source.colours.begin() + static_cast<std::ptrdiff_t>(4 * v));
    copy_rows(out, source, rows);
    for (std::size_t i = 0; i < rows.size(); ++i)
        out.index_arrays[i] = source.index_arrays[static_cast<std::size_t>(rows[i])];
    out.storage = source.storage;  // keeps the shared arrays alive
    return out;
}

namespace {

// The vertices of `source` that the listed rows use, numbered in order (-1
// for the others), and the number of corners of those rows.
struct UsedVertices {
    std::vector<std::int32_t> number;
    std::int32_t count = 0;
    std::size_t corners = 0;
};

UsedVertices used_vertices(const IBSP& source, const std::vector<std::int32_t>& rows) {
    const auto vertices = static_cast<std::size_t>(source.vertex_count);
    UsedVertices used{std::vector<std::int32_t>(vertices, -1), 0, 0};
    for (const std::int32_t row : rows) {
        const auto r = static_cast<std::size_t>(row);
        const std::int32_t* idx = source.index_arrays[r];
        const std::int32_t m = idx != nullptr ? std::max(0, source.vertex_counts[r]) : 0;
        used.corners += static_cast<std::size_t>(m);
        for (std::int32_t k = 0; k < m; ++k) {
            if (idx[k] >= 0 && static_cast<std::size_t>(idx[k]) < vertices) used.number[static_cast<std::size_t>(idx[k])] = 0;
        }
    }
    for (std::size_t v = 0; v < vertices; ++v) {
        if (used.number[v] >= 0) used.number[v] = used.count++;
    }
    return used;
}

}  // namespace

IBSP IBSP::used_subset(const IBSP& source, const std::vector<std::int32_t>& rows) {
    IBSP out;
    const auto vertices = static_cast<std::size_t>(source.vertex_count);
    const auto corners_of = [&](std::size_t r) {
        return source.index_arrays[r] != nullptr ? std::max(0, source.vertex_counts[r]) : 0;
    };
    const auto in_range = [&](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) < vertices; };
    const UsedVertices used = used_vertices(source, rows);
    const std::vector<std::int32_t>& number = used.number;
    const std::size_t corners = used.corners;
    const std::int32_t next = used.count;
    // Room made once; each run of used vertices is copied in one piece (a
    // running result uses nearly all of its working store's vertices).
    out.positions.reserve(3 * static_cast<std::size_t>(next));
    out.colours.reserve(4 * static_cast<std::size_t>(next));
    for (std::size_t v = 0; v < vertices;) {
        if (number[v] < 0) {
            ++v;
            continue;
        }
        const std::size_t first = v;
        while (v < vertices && number[v] >= 0) ++v;
        const auto at = [](const std::vector<double>& values, std::size_t k) {
            return values.begin() + static_cast<std::ptrdiff_t>(k);
        };
        out.positions.insert(out.positions.end(), at(source.positions, 3 * first), at(source.positions, 3 * v));
        out.colours.insert(out.colours.end(), at(source.colours, 4 * first), at(source.colours, 4 * v));
    }
    copy_rows(out, source, rows);
    std::int32_t* arrays = allocate_indices(out, static_cast<std::int32_t>(std::min<std::size_t>(corners, INT32_MAX)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto r = static_cast<std::size_t>(rows[i]);
        if (source.index_arrays[r] == nullptr) continue;
        const std::int32_t m = corners_of(r);
        for (std::int32_t k = 0; k < m; ++k) {
            const std::int32_t v = source.index_arrays[r][k];
            arrays[k] = in_range(v) ? number[static_cast<std::size_t>(v)] : v;
        }
        out.index_arrays[i] = arrays;
        arrays += m;
    }
    return out;
}

IBSP IBSP::compact_used_subset(IBSP& source, const std::vector<std::int32_t>& rows, bool* named) {
    IBSP out;
    const auto vertices = static_cast<std::size_t>(source.vertex_count);
    const auto in_range = [&](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) < vertices; };
    const UsedVertices used = used_vertices(source, rows);
    const std::vector<std::int32_t>& number = used.number;
    const std::size_t corners = used.corners;
    const std::int32_t next = used.count;
    // Used vertices move down to their new rows (never above their old ones),
    // one run at a time; those before the first unused one stay where they are.
    std::size_t v = 0;
    while (v < vertices && number[v] >= 0) ++v;
    while (v < vertices) {
        if (number[v] < 0) {
            ++v;
            continue;
        }
        const std::size_t first = v;
        while (v < vertices && number[v] >= 0) ++v;
        const auto to = static_cast<std::size_t>(number[first]);
        std::memmove(source.positions.data() + 3 * to, source.positions.data() + 3 * first,
                     3 * (v - first) * sizeof(double));
        std::memmove(source.colours.data() + 4 * to, source.colours.data() + 4 * first,
                     4 * (v - first) * sizeof(double));
    }
    source.positions.resize(3 * static_cast<std::size_t>(next));
    source.colours.resize(4 * static_cast<std::size_t>(next));
    out.positions = std::move(source.positions);
    out.colours = std::move(source.colours);

    // Rows: the leading rows listed in their own place stay; the others are
    // gathered through a copy of their values, since a row may be listed at
    // a place that another listed row still occupies.
    const std::size_t n = rows.size();
    std::size_t kept = 0;
    while (kept < n && static_cast<std::size_t>(rows[kept]) == kept) ++kept;
    IBSP tail;
    const std::vector<std::int32_t> tail_rows(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
    copy_rows(tail, source, tail_rows);
    for (std::size_t i = 0; i < tail_rows.size(); ++i)
        tail.index_arrays[i] = source.index_arrays[static_cast<std::size_t>(tail_rows[i])];
    const auto place = [&](auto& column, const auto& values, std::size_t width) {
        column.resize(width * kept);
        column.insert(column.end(), values.begin(), values.end());
        return std::move(column);
    };
    out.planes = place(source.planes, tail.planes, 5);
    out.vertex_counts = place(source.vertex_counts, tail.vertex_counts, 1);
    out.O = place(source.O, tail.O, 1);
    out.F = place(source.F, tail.F, 1);
    out.G = place(source.G, tail.G, 1);
    out.K = place(source.K, tail.K, 1);
    out.index_arrays = place(source.index_arrays, tail.index_arrays, 1);

    // Index arrays of their own, in the new vertex numbering.
    std::int32_t* arrays = allocate_indices(out, static_cast<std::int32_t>(std::min<std::size_t>(corners, INT32_MAX)));
    bool all_named = true;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t* idx = out.index_arrays[i];
        if (idx == nullptr) continue;
        const std::int32_t m = std::max(0, out.vertex_counts[i]);
        for (std::int32_t k = 0; k < m; ++k) {
            const bool listed = in_range(idx[k]);
            all_named = all_named && listed;
            arrays[k] = listed ? number[static_cast<std::size_t>(idx[k])] : idx[k];
        }
        out.index_arrays[i] = arrays;
        arrays += m;
    }
    if (named != nullptr) *named = all_named;
    return out;
}

namespace {

template <typename T>
void join(std::vector<T>& out, const std::vector<T>& a, const std::vector<T>& b) {
    out.reserve(a.size() + b.size());
    out.assign(a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
}

// The same on the first store's own column, which is taken over.
template <typename T>
void join_onto(std::vector<T>& out, std::vector<T>& a, const std::vector<T>& b, std::size_t room) {
    out = std::move(a);
    a = std::vector<T>();
    out.reserve(std::max(room, out.size() + b.size()));
    out.insert(out.end(), b.begin(), b.end());
}

}  // namespace

std::pair<std::size_t, std::size_t> IBSP::join_room(std::int64_t vertices, std::int64_t rows) {
    const auto seeds = [](std::int64_t count) { return static_cast<std::size_t>(std::max<std::int64_t>(1, count)); };
    return {2 * seeds(vertices), 5 * seeds(rows) / 2};
}

std::unique_ptr<IBSP> IBSP::concatenate(IBSP& first, IBSP& second, bool take_first) {
    auto out = std::make_unique<IBSP>();
    // The second store's arrays are shifted into the joint vertex numbering in place.
    const std::int32_t shift = first.seed_vertex_count;
    for (std::size_t p = 0; p < second.index_arrays.size(); ++p) {
        std::int32_t* idx = second.index_arrays[p];
        if (idx == nullptr) continue;
        for (std::int32_t i = 0; i < second.vertex_counts[p]; ++i) idx[i] += shift;
    }
    // Splitting and cloning grow the working store by doubling; room made up
    // front spares the copies of the first growths. Only cuts add vertices:
    // room for one doubling. Rows are added by cuts and by the copies of
    // cloned trees (a difference clones one operand's rows): room for one
    // doubling and a quarter more. Room that is never used is never touched,
    // but once freed it is what the later steps take first, each of its pages
    // then touched for the first time: more room makes the process larger.
    const auto [vertex_room, polygon_room] =
        join_room(std::int64_t{first.seed_vertex_count} + second.seed_vertex_count,
                  std::int64_t{first.seed_polygon_count} + second.seed_polygon_count);
    // Carried bounds are sized from the first store's rows before its columns may go.
    const std::size_t first_rows = first.index_arrays.size();
    const std::size_t second_rows = second.index_arrays.size();
    // Taken over, the first store's columns keep the room they have where it
    // is enough (a chain reads its running result back with room for the join).
    const auto both = [&](auto& out_column, auto& a, const auto& b, std::size_t room) {
        if (take_first) {
            join_onto(out_column, a, b, room);
        } else {
            out_column.reserve(room);
            join(out_column, a, b);
        }
    };
    both(out->positions, first.positions, second.positions, 3 * vertex_room);
    both(out->colours, first.colours, second.colours, 4 * vertex_room);
    both(out->planes, first.planes, second.planes, 5 * polygon_room);
    both(out->index_arrays, first.index_arrays, second.index_arrays, polygon_room);
    both(out->vertex_counts, first.vertex_counts, second.vertex_counts, polygon_room);
    both(out->O, first.O, second.O, polygon_room);
    both(out->F, first.F, second.F, polygon_room);
    both(out->G, first.G, second.G, polygon_room);
    both(out->K, first.K, second.K, polygon_room);
    // Carried bounds, where either store has some (taken from the first
    // store, which keeps none): rows without carry none.
    if (!first.row_boxes.empty() || !second.row_boxes.empty()) {
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        std::vector<double>& boxes = out->row_boxes;
        boxes = std::move(first.row_boxes);
        first.row_boxes = std::vector<double>();
        boxes.resize(6 * first_rows, none);
        boxes.insert(boxes.end(), second.row_boxes.begin(),
                     second.row_boxes.begin() +
                         static_cast<std::ptrdiff_t>(std::min(second.row_boxes.size(), 6 * second_rows)));
        boxes.resize(6 * (first_rows + second_rows), none);
    }
    out->seed_vertex_count = first.seed_vertex_count + second.seed_vertex_count;
    out->vertex_count = out->seed_vertex_count;
    out->seed_polygon_count = first.seed_polygon_count + second.seed_polygon_count;
    out->polygon_count = out->seed_polygon_count;
    out->storage = std::make_shared<IndexArena>();
    if (first.storage) out->storage->borrowed.push_back(first.storage);
    if (second.storage) out->storage->borrowed.push_back(second.storage);
    return out;
}

void IBSP::renumber_ids(const IBSP& first, IBSP& second) {
    if (second.O.empty()) return;
    std::int32_t m = INT32_MIN;
    for (const std::int32_t v : first.O) m = std::max(m, v);
    std::int32_t s = INT32_MAX;
    for (const std::int32_t v : second.O) s = std::min(s, v);
    // m + 1 + (v - s) modulo 2^32: unsigned arithmetic wraps by definition,
    // and the conversion back to int32 is modular since C++20.
    const std::uint32_t base = static_cast<std::uint32_t>(m) + 1u;
    for (std::int32_t& v : second.O) {
        const std::uint32_t delta = static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(s);
        v = static_cast<std::int32_t>(base + delta);
    }
}
