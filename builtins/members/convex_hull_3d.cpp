// The incremental three-dimensional hull builder and its record registries.
#include "builtins/members/convex_hull_3d.h"

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace {

// A registry of records with stable addresses: chunks that together hold
// `capacity` slots. When a record would fill the last slot the capacity grows,
// to 8192 at first and then by doubling, through a new chunk. Records are
// released only all at once by clear().
template <class T>
struct Registry {
    // clear() frees the chunks as plain bytes and runs no destructors, so a record type that owned
    // memory would leak it.
    static_assert(std::is_trivially_destructible_v<T>);

    // Raw storage: a chunk's pages are touched only when records are made in them.
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    // Next free slot in the newest chunk; earlier chunks are not written to again, which is what
    // keeps record addresses stable.
    std::byte* cursor = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;

    T* make() {
        // The first chunk keeps one spare slot: at count 8191 the test 8192 >= 8192 holds, and a
        // second chunk of 16384 - 8192 = 8192 slots starts. Records 8191 to 16382 then fill that
        // chunk exactly before the next growth at count 16383, so the cursor does not run past a
        // chunk.
        if (count + 1 >= capacity) {
            const std::size_t grown = capacity == 0 ? 8192 : capacity * 2;
            chunks.push_back(std::make_unique_for_overwrite<std::byte[]>((grown - capacity) * sizeof(T)));
            cursor = chunks.back().get();
            capacity = grown;
        }
        ++count;
        // The T{} applies the default member values, so links start null even though the storage
        // itself is uninitialised.
        T* record = ::new (static_cast<void*>(cursor)) T{};
        cursor += sizeof(T);
        return record;
    }

    void clear() {
        chunks.clear();
        chunks.shrink_to_fit();
        cursor = nullptr;
        count = 0;
        capacity = 0;
    }
};

Registry<HullPoint> normal_registry;
Registry<HullPoint> point_registry;
Registry<HullVertex> vertex_registry;
Registry<HullFace> face_registry;
Registry<HullHalfEdge> edge_registry;

constexpr double unit_slack = 4.440892098500626e-16;        // 2^-51
constexpr double tolerance_factor = 6.661338147750939e-16;  // 3 * 2^-52

double dot(const HullPoint& a, const HullPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

HullPoint minus(const HullPoint& a, const HullPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

HullPoint cross(const HullPoint& a, const HullPoint& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Scales v to unit length unless its squared length is already 1 within 2^-51.
void normalise(HullPoint& v) {
    // A zero vector would be divided by zero here, so callers compare the length with the
    // tolerance before calling.
    const double sq = dot(v, v);
    if (std::fabs(sq - 1.0) > unit_slack) {
        const double len = std::sqrt(sq);
        v.x /= len;
        v.y /= len;
        v.z /= len;
    }
}

// Signed distance from the face's plane, positive on the outer side. It is a true distance because
// update_plane stores a unit normal.
double distance_above(const HullFace* face, const HullPoint& p) { return dot(*face->normal, p) - face->offset; }

double coordinate(const HullPoint& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

HullHalfEdge* edge_at(const HullFace* face, int i) {
    HullHalfEdge* e = face->first_edge;
    for (int k = 0; k < i; ++k) e = e->next;
    return e;
}

// A half-edge stores just the vertex it ends at. Its start is the head of the edge before it, so a
// wrong previous link also gives wrong edge ends.
HullVertex* tail_of(const HullHalfEdge* e) { return e->previous->head; }

void set_opposites(HullHalfEdge* a, HullHalfEdge* b) {
    a->opposite = b;
    b->opposite = a;
}

// ---- outside sets: runs of the assigned list ----

void assign_to_face(HullBuilder& b, HullVertex* p, HullFace* face) {
    // The assigned list keeps the points of one face next to each other, with face->outside at the
    // front of that run. A new point goes directly before the front: with A1 A2 B1, adding p to B
    // gives A1 A2 p B1. A face without points starts its run at the tail.
    p->face = face;
    if (face->outside != nullptr) {
        HullVertex* o = face->outside;
        p->previous = o->previous;
        p->next = o;
        if (o->previous != nullptr) {
            o->previous->next = p;
        } else {
            b.assigned_head = p;
        }
        o->previous = p;
    } else {
        p->previous = b.assigned_tail;
        p->next = nullptr;
        if (b.assigned_tail != nullptr) {
            b.assigned_tail->next = p;
        } else {
            b.assigned_head = p;
        }
        b.assigned_tail = p;
    }
    face->outside = p;
}

// Unlinks the run first..last from the assigned list.
void unlink_assigned(HullBuilder& b, HullVertex* first, HullVertex* last) {
    if (first->previous != nullptr) {
        first->previous->next = last->next;
    } else {
        b.assigned_head = last->next;
    }
    if (last->next != nullptr) {
        last->next->previous = first->previous;
    } else {
        b.assigned_tail = first->previous;
    }
    first->previous = nullptr;
    last->next = nullptr;
}

void remove_from_face(HullBuilder& b, HullVertex* p, HullFace* face) {
    if (p == face->outside) {
        // A run ends where the next point belongs to another face. This has to be read before the
        // unlinking below, which clears p->next.
        face->outside = p->next != nullptr && p->next->face == face ? p->next : nullptr;
    }
    unlink_assigned(b, p, p);
}

// The face's outside set unlinked as one chain (null when it has none).
HullVertex* take_outside_set(HullBuilder& b, HullFace* face) {
    HullVertex* first = face->outside;
    if (first == nullptr) return nullptr;
    HullVertex* last = first;
    while (last->next != nullptr && last->next->face == face) last = last->next;
    // The chain keeps its inner links and ends in null, so callers can walk it by next. The points
    // keep their old face value until they are assigned again.
    unlink_assigned(b, first, last);
    face->outside = nullptr;
    return first;
}

void append_orphan(HullBuilder& b, HullVertex* p) {
    p->previous = b.orphans_tail;
    p->next = nullptr;
    if (b.orphans_tail != nullptr) {
        b.orphans_tail->next = p;
    } else {
        b.orphans_head = p;
    }
    b.orphans_tail = p;
}

// Join of hp to h inside `face`; the neighbour removed by the join, or null.
HullFace* join_edges(HullFace* face, HullHalfEdge* hp, HullHalfEdge* h) {
    // hp comes directly before h in the ring of `face`, and k lies across h. If another face lies
    // across hp, the two edges are simply linked. If k lies across both, their common corner is
    // redundant: hp is dropped and h is stretched to start where hp started.
    HullFace* k = h->opposite->face;
    if (hp->opposite->face != k) {
        hp->next = h;
        h->previous = hp;
        return nullptr;
    }
    HullFace* removed = nullptr;
    // hp is about to leave the ring, so it must not remain the entry point for ring walks.
    if (hp == face->first_edge) face->first_edge = h;
    HullHalfEdge* ho = nullptr;
    if (k->corner_count == 3) {
        // A triangle that loses one of its corners has no area left, so k disappears and h is
        // paired with the edge on the far side of k's third edge.
        ho = h->opposite->previous->opposite;
        k->state = HullFace::deleted;
        removed = k;
    } else {
        // A larger k survives with one corner fewer. The edge after h->opposite is the partner of
        // hp; taking its predecessor out of the ring makes it span both old edges, matching the
        // stretched h.
        ho = h->opposite->next;
        if (k->first_edge == ho->previous) k->first_edge = ho;
        ho->previous = ho->previous->previous;
        ho->previous->next = ho;
    }
    h->previous = hp->previous;
    h->previous->next = h;
    set_opposites(h, ho);
    // Only k is recomputed here, since it may have lost a corner. The plane of `face` is left to
    // the caller, which may still have a second join to do.
    HullFace::update_plane(k);
    return removed;
}

}  // namespace

// ---- records ----

HullPoint* HullPoint::allocate() { return point_registry.make(); }

HullVertex* HullVertex::allocate() {
    HullVertex* v = vertex_registry.make();
    v->point = HullPoint::allocate();
    return v;
}

HullHalfEdge* HullHalfEdge::allocate(HullVertex* head, HullFace* face) {
    HullHalfEdge* e = edge_registry.make();
    e->head = head;
    e->face = face;
    return e;
}

HullFace* HullFace::make_triangle(HullVertex* a, HullVertex* b, HullVertex* c) {
    HullFace* face = face_registry.make();
    face->normal = normal_registry.make();
    face->centroid = HullPoint::allocate();
    // An edge is named by its head, so edge 0 runs c to a, edge 1 runs a to b and edge 2 runs b to
    // c. hull_make_cone depends on this numbering. The opposite links stay null until the caller
    // pairs the edges.
    HullHalfEdge* ea = HullHalfEdge::allocate(a, face);
    HullHalfEdge* eb = HullHalfEdge::allocate(b, face);
    HullHalfEdge* ec = HullHalfEdge::allocate(c, face);
    ea->next = eb;
    eb->next = ec;
    ec->next = ea;
    ea->previous = ec;
    eb->previous = ea;
    ec->previous = eb;
    face->first_edge = ea;
    update_plane(face);
    return face;
}

void HullFace::update_plane(HullFace* face) {
    // Sums the cross products of the triangle fan around the first corner, which also works for
    // merged polygons whose corners are not exactly coplanar. The direction follows the ring
    // order, so the ring must run counter-clockwise seen from outside.
    HullHalfEdge* e0 = face->first_edge;
    const HullPoint& p0 = *e0->head->point;
    HullHalfEdge* e1 = e0->next;
    HullPoint d2 = minus(*e1->head->point, p0);
    HullPoint n{};
    // Starts at 2 because the fan's first two corners are read before the loop; a triangle makes
    // one pass and ends at 3.
    int corners = 2;
    for (HullHalfEdge* k = e1->next; k != e0; k = k->next) {
        const HullPoint d1 = d2;
        d2 = minus(*k->head->point, p0);
        const HullPoint c = cross(d1, d2);
        n.x += c.x;
        n.y += c.y;
        n.z += c.z;
        ++corners;
    }
    face->corner_count = corners;
    // This is twice the geometric area: corners (0,0,0), (1,0,0), (0,1,0) give 1, not 0.5. The
    // merge step only compares these values with each other, so the factor does not matter.
    face->area = std::sqrt(dot(n, n));
    // No test for a zero area: such a face gets a NaN normal, and every
    // distance measured against it then compares as false.
    n.x /= face->area;
    n.y /= face->area;
    n.z /= face->area;
    *face->normal = n;
    HullPoint sum{};
    HullHalfEdge* e = e0;
    do {
        sum.x += e->head->point->x;
        sum.y += e->head->point->y;
        sum.z += e->head->point->z;
        e = e->next;
    } while (e != e0);
    face->centroid->x = sum.x / corners;
    face->centroid->y = sum.y / corners;
    face->centroid->z = sum.z / corners;
    // The plane is placed through the mean of the corners, which spreads the error of slightly
    // uneven corners instead of favouring one of them.
    face->offset = dot(n, *face->centroid);
}

void HullBuilder::init(HullBuilder& builder) { builder = HullBuilder{}; }

// Empties the builder's lists without touching the records they point to; those belong to the
// registries. It can therefore run after hull_clear_registries.
void HullBuilder::release(HullBuilder& builder) {
    builder.points = {};
    builder.vertex_points = {};
    builder.faces = {};
    builder.horizon = {};
    builder.new_faces_head = builder.new_faces_tail = nullptr;
    builder.orphans_head = builder.orphans_tail = nullptr;
    builder.assigned_head = builder.assigned_tail = nullptr;
}

namespace GEOM {

// Every record pointer still held by a builder dangles after this call, so results must be copied
// out first.
void hull_clear_registries() {
    normal_registry.clear();
    point_registry.clear();
    vertex_registry.clear();
    face_registry.clear();
    edge_registry.clear();
}

HullRegistryState hull_registry_state() {
    HullRegistryState s;
    s.records = normal_registry.count + point_registry.count + vertex_registry.count + face_registry.count +
                edge_registry.count;
    s.capacity = normal_registry.capacity + point_registry.capacity + vertex_registry.capacity +
                 face_registry.capacity + edge_registry.capacity;
    return s;
}

void hull_load_points(HullBuilder& b, int n) {
    b.points.resize(static_cast<std::size_t>(n));
    // The new points are all at the origin; the caller must write the coordinates before
    // build_convex_hull runs.
    for (int i = 0; i < n; ++i) b.points[static_cast<std::size_t>(i)] = HullVertex::allocate();
    // One slot per input point is enough, as the hull cannot have more vertices than the input.
    b.vertex_points.assign(static_cast<std::size_t>(n), 0);
    b.faces.clear();
    b.assigned_head = b.assigned_tail = nullptr;
    b.face_count = 0;
    b.point_count = n;
}

void hull_find_extremes(HullBuilder& b) {
    // Reads points[0] without a test, so at least one point must be loaded.
    for (int a = 0; a < 3; ++a) b.minimum_vertices[a] = b.maximum_vertices[a] = b.points[0];
    for (int i = 1; i < b.point_count; ++i) {
        HullVertex* v = b.points[static_cast<std::size_t>(i)];
        for (int a = 0; a < 3; ++a) {
            const double c = coordinate(*v->point, a);
            // Minimum and maximum start at the same vertex, so one value cannot pass both tests
            // and the else is sufficient. The comparisons are strict, so the first of several
            // equal points is kept.
            if (c > coordinate(*b.maximum_vertices[a]->point, a)) {
                b.maximum_vertices[a] = v;
            } else if (c < coordinate(*b.minimum_vertices[a]->point, a)) {
                b.minimum_vertices[a] = v;
            }
        }
    }
    // The tolerance grows with the size of the coordinates, as rounding errors do. For points
    // filling the box from -1 to 1 the sum is 3 and the tolerance about 2.0e-15.
    double sum = 0.0;
    for (int a = 0; a < 3; ++a) {
        sum += std::fmax(std::fabs(coordinate(*b.minimum_vertices[a]->point, a)),
                         std::fabs(coordinate(*b.maximum_vertices[a]->point, a)));
    }
    b.tolerance = tolerance_factor * sum;
}

void hull_initial_tetrahedron(HullBuilder& b) {
    double spread[3];
    for (int a = 0; a < 3; ++a) {
        spread[a] = coordinate(*b.maximum_vertices[a]->point, a) - coordinate(*b.minimum_vertices[a]->point, a);
    }
    spread[0] = std::fmax(spread[0], 0.0);
    const double s = std::fmax(spread[0], std::fmax(spread[1], spread[2]));
    // Picks the axis with the widest spread; on a tie the lower axis wins, so spreads 2, 2, 2 give
    // axis 0.
    const int axis = spread[2] > std::fmax(spread[0], spread[1]) ? 2 : (spread[1] > spread[0] ? 1 : 0);
    // All points coincide within the tolerance, so there is no first edge to build on.
    if (b.tolerance >= s) {
        b.ok = false;
        return;
    }
    HullVertex* c0 = b.maximum_vertices[axis];
    HullVertex* c1 = b.minimum_vertices[axis];
    HullPoint u = minus(*c1->point, *c0->point);
    normalise(u);

    HullVertex* c2 = nullptr;
    double best = 0.0;
    HullPoint n{};
    for (HullVertex* p : b.points) {
        if (p == c0 || p == c1) continue;
        // As u has unit length, the length of this cross product is the distance of p from the
        // line through c0 and c1. Squares are compared to save the root.
        const HullPoint x = cross(u, minus(*p->point, *c0->point));
        const double sq = dot(x, x);
        if (sq > best) {
            best = sq;
            c2 = p;
            n = x;
        }
    }
    // Rejects points that lie nearly on one line. For finite input it also catches the case where
    // no candidate was found: best is then 0 and c2 is not used.
    if (100.0 * b.tolerance >= std::sqrt(best)) {
        b.ok = false;
        return;
    }
    normalise(n);
    const double d0 = dot(n, *c2->point);

    HullVertex* c3 = nullptr;
    double farthest = 0.0;
    for (HullVertex* p : b.points) {
        if (p == c0 || p == c1 || p == c2) continue;
        // The third search takes the point farthest from the plane on either side; the side is
        // settled below when the winding is chosen.
        const double d = std::fabs(dot(n, *p->point) - d0);
        if (d > farthest) {
            farthest = d;
            c3 = p;
        }
    }
    // Rejects flat input. With three points nothing is left to test, farthest stays 0 and the
    // build ends here.
    if (100.0 * b.tolerance >= farthest) {
        b.ok = false;
        return;
    }

    HullFace* tri[4];
    // n is the normal of c0, c1, c2 in that order. If c3 lies on the negative side, that order
    // already faces away from it; otherwise the base is reversed. The other three triangles follow
    // suit, so all four normals point outwards.
    if (dot(n, *c3->point) - d0 < 0) {
        tri[0] = HullFace::make_triangle(c0, c1, c2);
        tri[1] = HullFace::make_triangle(c3, c1, c0);
        tri[2] = HullFace::make_triangle(c3, c2, c1);
        tri[3] = HullFace::make_triangle(c3, c0, c2);
    } else {
        tri[0] = HullFace::make_triangle(c0, c2, c1);
        tri[1] = HullFace::make_triangle(c3, c0, c1);
        tri[2] = HullFace::make_triangle(c3, c1, c2);
        tri[3] = HullFace::make_triangle(c3, c2, c0);
    }
    for (int f = 0; f < 4; ++f) {
        for (int i = 0; i < 3; ++i) {
            HullHalfEdge* e = edge_at(tri[f], i);
            // Two half-edges are partners when they join the same two vertices in opposite
            // directions. Pairing sets both links, so an edge already paired from the other side
            // skips the search.
            for (int g = 0; g < 4 && e->opposite == nullptr; ++g) {
                if (g == f) continue;
                for (int j = 0; j < 3; ++j) {
                    HullHalfEdge* o = edge_at(tri[g], j);
                    if (o->head == tail_of(e) && tail_of(o) == e->head) {
                        set_opposites(e, o);
                        break;
                    }
                }
            }
        }
        b.faces.push_back(tri[f]);
    }

    for (HullVertex* p : b.points) {
        if (p == c0 || p == c1 || p == c2 || p == c3) continue;
        // A point goes to the face it is farthest above. One that is not above any face by more
        // than the tolerance is inside the tetrahedron or on it, and is left out of the rest of
        // the build.
        double max_distance = b.tolerance;
        HullFace* chosen = nullptr;
        for (HullFace* f : tri) {
            const double d = distance_above(f, *p->point);
            if (d > max_distance) {
                max_distance = d;
                chosen = f;
            }
        }
        if (chosen != nullptr) assign_to_face(b, p, chosen);
    }
}

void hull_trace_horizon(HullBuilder& b, const HullPoint& eye_point, HullHalfEdge* entry, HullFace* face) {
    // Depth first with an explicit stack: each frame walks one deleted face's
    // ring from `edge` until `stop`; a frame entered without an entry edge
    // visits the whole ring.
    struct Frame {
        HullHalfEdge* edge;
        HullHalfEdge* stop;
        bool fresh;
    };
    std::vector<Frame> stack;
    auto enter = [&](HullHalfEdge* from, HullFace* f) {
        // The next link is saved first because append_orphan overwrites it. The points lose their
        // face here and are handed out again by hull_reassign_orphans.
        for (HullVertex* p = take_outside_set(b, f); p != nullptr;) {
            HullVertex* next = p->next;
            append_orphan(b, p);
            p = next;
        }
        // Marked on entry, so that other edges leading to this face find it no longer live and do
        // not enter it twice.
        f->state = HullFace::deleted;
        if (from == nullptr) {
            // The starting face has its whole ring to visit, so edge and stop are equal at first;
            // `fresh` keeps that from being taken for the end of the walk.
            stack.push_back({f->first_edge, f->first_edge, true});
        } else {
            // The edge we came through lies between two visible faces and cannot be on the
            // horizon, so the walk starts behind it and stops on reaching it again.
            stack.push_back({from->next, from, false});
        }
    };
    enter(entry, face);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (!top.fresh && top.edge == top.stop) {
            stack.pop_back();
            continue;
        }
        top.fresh = false;
        HullHalfEdge* e = top.edge;
        // The frame is advanced before enter() may push, since a push can move the stack's storage
        // and leave `top` dangling.
        top.edge = e->next;
        HullFace* g = e->opposite->face;
        if (g->state != HullFace::live) continue;
        if (distance_above(g, eye_point) > b.tolerance) {
            enter(e->opposite, g);  // may invalidate `top`
        } else {
            // The neighbour does not see the eye point, so e is a horizon edge. Walking the rings
            // in order, and descending at once, makes the stored edges follow each other head to
            // tail around the opening, as hull_make_cone needs.
            b.horizon.push_back(e);
        }
    }
}

void hull_make_cone(HullBuilder& b, HullVertex* eye) {
    HullFace* first = nullptr;
    HullFace* previous = nullptr;
    for (HullHalfEdge* h : b.horizon) {
        // For the triangle eye, tail, head, edge 2 runs along the horizon, edge 1 from the eye to
        // the tail and edge 0 from the head back to the eye. The horizon edges belong to deleted
        // faces, but their records stay readable until the registries are cleared.
        HullFace* t = HullFace::make_triangle(eye, tail_of(h), h->head);
        b.faces.push_back(t);
        // Attaches the surviving face across the horizon to the new triangle in place of the
        // deleted one.
        set_opposites(edge_at(t, 2), h->opposite);
        if (previous != nullptr) {
            // The previous triangle's head is this one's tail, so its edge 0 and our edge 1 are
            // the same side in opposite directions.
            set_opposites(edge_at(t, 1), edge_at(previous, 0));
        } else {
            first = t;
        }
        if (b.new_faces_tail != nullptr) {
            b.new_faces_tail->next = t;
        } else {
            b.new_faces_head = t;
        }
        b.new_faces_tail = t;
        previous = t;
    }
    // Closes the ring of triangles by joining the first to the last.
    if (first != nullptr) set_opposites(edge_at(first, 1), edge_at(previous, 0));
}

int hull_absorb_neighbour(HullFace* face, HullHalfEdge* e, HullFace* discarded[3]) {
    // Merges the neighbour across e into `face` and returns how many faces were deleted, from 1 to
    // 3: the neighbour itself and up to two more from the joins. Their records and outside sets
    // remain, so the caller still has to move the points.
    HullFace* g = e->opposite->face;
    discarded[0] = g;
    g->state = HullFace::deleted;
    HullHalfEdge* eo = e->opposite;
    HullHalfEdge* a = e->previous;
    HullHalfEdge* bb = eo->next;
    // The two faces may share several edges in a row. One walk goes backwards from e and the other
    // forwards, until a and c are the first edges of `face` outside the shared run, and bb and d
    // the matching ends of the neighbour's remaining part.
    while (a->opposite->face == g) {
        a = a->previous;
        bb = bb->next;
    }
    HullHalfEdge* c = e->next;
    HullHalfEdge* d = eo->previous;
    while (c->opposite->face == g) {
        d = d->previous;
        c = c->next;
    }
    // The neighbour's remaining edges bb to d become part of this face's ring. Merging two
    // triangles over one side gives a, bb, d, c: four corners.
    for (HullHalfEdge* h = bb;; h = h->next) {
        h->face = face;
        if (h == d) break;
    }
    // The merge scan starts at first_edge and meets the neighbour at its first shared edge, so
    // first_edge can lie in the shared run only as e itself.
    if (e == face->first_edge) face->first_edge = c;
    int n = 1;
    if (HullFace* removed = join_edges(face, d, c)) discarded[n++] = removed;
    if (HullFace* removed = join_edges(face, a, bb)) discarded[n++] = removed;
    HullFace::update_plane(face);
    return n;
}

void hull_move_outside_set(HullBuilder& b, HullFace* source, HullFace* target) {
    for (HullVertex* p = take_outside_set(b, source); p != nullptr;) {
        HullVertex* next = p->next;
        // The target's plane already includes the merged corners. A point not clearly above it may
        // still be outside another new face, so it is kept as an orphan instead of being dropped.
        if (distance_above(target, *p->point) > b.tolerance) {
            assign_to_face(b, p, target);
        } else {
            append_orphan(b, p);
        }
        p = next;
    }
}

bool hull_merge_with_neighbour(HullBuilder& b, HullFace* face, int mode) {
    bool not_convex = false;
    HullHalfEdge* e = face->first_edge;
    do {
        HullFace* g = e->opposite->face;
        // Each centroid is measured against the other face's plane. At a clearly convex edge both
        // lie below by more than the tolerance; two coplanar faces give about 0, which is above
        // -tolerance, and so are merged.
        const double df = distance_above(face, *g->centroid);
        const double dg = distance_above(g, *face->centroid);
        bool merge = false;
        if (mode == 2) {
            merge = df > -b.tolerance || dg > -b.tolerance;
        } else if (face->area > g->area) {
            if (df > -b.tolerance) {
                merge = true;
            } else if (dg > -b.tolerance) {
                not_convex = true;
            }
        } else {
            if (dg > -b.tolerance) {
                merge = true;
            } else if (df > -b.tolerance) {
                not_convex = true;
            }
        }
        if (merge) {
            const int n = hull_absorb_neighbour(face, e, b.discarded);
            for (int i = 0; i < n; ++i) hull_move_outside_set(b, b.discarded[i], face);
            // The ring and the plane have changed, so the scan cannot go on from e. The caller
            // repeats the call until it returns false.
            return true;
        }
        e = e->next;
    } while (e != face->first_edge);
    if (not_convex) face->state = HullFace::non_convex;
    return false;
}

void hull_reassign_orphans(HullBuilder& b) {
    // Far enough to settle for a face: a point this high above one is assigned without looking for
    // a better one, which shortens the search. With a tolerance of 2e-15 the limit is 2e-12.
    const double stop = 1000.0 * b.tolerance;
    for (HullVertex* p = b.orphans_head; p != nullptr;) {
        HullVertex* next = p->next;
        double best = b.tolerance;
        HullFace* chosen = nullptr;
        for (HullFace* f = b.new_faces_head; f != nullptr; f = f->next) {
            if (f->state != HullFace::live) continue;
            const double d = distance_above(f, *p->point);
            if (d > best) {
                chosen = f;
                best = d;
            }
            if (best > stop) break;
        }
        // An orphan that is not above any live new face now lies inside the hull and is dropped
        // for good.
        if (chosen != nullptr) assign_to_face(b, p, chosen);
        p = next;
    }
    b.orphans_head = b.orphans_tail = nullptr;
}

void hull_add_eye_point(HullBuilder& b, HullVertex* eye) {
    b.horizon.clear();
    b.orphans_head = b.orphans_tail = nullptr;
    HullFace* face = eye->face;
    // The eye leaves the list first; otherwise the trace would make it an orphan along with the
    // rest of its face's set.
    remove_from_face(b, eye, face);
    hull_trace_horizon(b, *eye->point, nullptr, face);
    b.new_faces_head = b.new_faces_tail = nullptr;
    hull_make_cone(b, eye);
    // Merging waits until the whole cone is linked, because it reads the faces across all edges. A
    // new face may be absorbed by an earlier one, hence the state test.
    for (HullFace* f = b.new_faces_head; f != nullptr; f = f->next) {
        if (f->state != HullFace::live) continue;
        while (hull_merge_with_neighbour(b, f, 1)) {
        }
    }
    for (HullFace* f = b.new_faces_head; f != nullptr; f = f->next) {
        if (f->state != HullFace::non_convex) continue;
        // Set back to live before merging, since the horizon trace and the result collection treat
        // any other state as gone. Mode 2 does not set the flag again.
        f->state = HullFace::live;
        while (hull_merge_with_neighbour(b, f, 2)) {
        }
    }
    // Comes last so that the points are measured against the merged faces rather than the raw
    // cone.
    hull_reassign_orphans(b);
}

void hull_collect_result(HullBuilder& b) {
    // The index serves as a mark here: -1 for unused, 0 for a corner of a live face, then the
    // final number. If points 0, 2, 3 and 4 of five are used, vertex_points begins 0, 2, 3, 4 and
    // point 2 gets number 1.
    for (HullVertex* v : b.points) v->index = -1;
    b.face_count = 0;
    std::vector<HullFace*> kept;
    for (HullFace* f : b.faces) {
        if (f->state != HullFace::live) continue;
        kept.push_back(f);
        HullHalfEdge* e = f->first_edge;
        do {
            e->head->index = 0;
            e = e->next;
        } while (e != f->first_edge);
        ++b.face_count;
    }
    b.faces = std::move(kept);
    b.vertex_count = 0;
    for (int j = 0; j < b.point_count; ++j) {
        HullVertex* v = b.points[static_cast<std::size_t>(j)];
        // The first hull vertex also receives number 0, but each point is visited once, so it is
        // not mistaken for a mark.
        if (v->index != 0) continue;
        b.vertex_points[static_cast<std::size_t>(b.vertex_count)] = j;
        v->index = b.vertex_count;
        ++b.vertex_count;
    }
}

void build_convex_hull(HullBuilder& b) {
    hull_find_extremes(b);
    hull_initial_tetrahedron(b);
    if (!b.ok) return;
    for (;;) {
        // Any face with outside points will do, so the first in the list is taken. Each pass
        // removes its eye for good, so there are at most as many passes as points.
        HullVertex* first = b.assigned_head;
        if (first == nullptr) break;
        HullFace* face = first->face;
        if (face->outside == nullptr) break;
        HullVertex* eye = nullptr;
        double max_distance = 0.0;
        // The farthest point of the run becomes the eye.
        for (HullVertex* v = face->outside; v != nullptr && v->face == face; v = v->next) {
            const double d = distance_above(face, *v->point);
            if (d > max_distance) {
                max_distance = d;
                eye = v;
            }
        }
        if (eye == nullptr) break;
        hull_add_eye_point(b, eye);
    }
    hull_collect_result(b);
}

std::vector<std::vector<int>> hull_face_index_lists(const HullBuilder& b) {
    std::vector<std::vector<int>> lists;
    lists.reserve(b.faces.size());
    for (const HullFace* f : b.faces) {
        std::vector<int> corners;
        const HullHalfEdge* e = f->first_edge;
        do {
            // Translates hull vertex numbers back to input positions, so hull_collect_result must
            // have run and the records must still exist.
            corners.push_back(b.vertex_points[static_cast<std::size_t>(e->head->index)]);
            e = e->next;
        } while (e != f->first_edge);
        lists.push_back(std::move(corners));
    }
    return lists;
}

MSH convex_hull_mesh(const MSH& mesh, bool smooth) {
    // Nine coordinates are three points, the least that gets past this test; the tetrahedron step
    // then turns them down as flat.
    if (mesh.V.empty() || mesh.D != 3 || mesh.V.size() < 9) return MSH{};
    const std::size_t n = mesh.V.size() / 3;
    if (n > static_cast<std::size_t>(INT32_MAX)) return MSH{};

    HullBuilder builder;
    HullBuilder::init(builder);
    hull_load_points(builder, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        HullVertex* v = builder.points[i];
        v->point->x = mesh.V[3 * i];
        v->point->y = mesh.V[3 * i + 1];
        v->point->z = mesh.V[3 * i + 2];
        v->index = static_cast<int>(i);
    }
    build_convex_hull(builder);

    // Layout: the face count, the corner count of each face, then all corners in sequence. A
    // tetrahedron gives 4, then 3 3 3 3, then 12 indices: 17 entries with a header of 5.
    std::vector<std::int32_t> list;
    if (builder.ok) {
        const std::vector<std::vector<int>> faces = hull_face_index_lists(builder);
        list.push_back(static_cast<std::int32_t>(faces.size()));
        for (const std::vector<int>& f : faces) list.push_back(static_cast<std::int32_t>(f.size()));
        for (const std::vector<int>& f : faces) list.insert(list.end(), f.begin(), f.end());
    }
    // The faces have been copied into plain integers by now, so the records can go, also after a
    // failed build.
    hull_clear_registries();
    HullBuilder::release(builder);
    if (list.empty()) return MSH{};

    const std::size_t header = 1 + static_cast<std::size_t>(list[0]);
    // Keep only the referenced vertices, renumbered in their old order.
    std::vector<std::int32_t> renumber(n, -1);
    // Marks the used points with 0; the loop below replaces the marks with new numbers. With
    // points 0, 2, 3 and 4 of five in use the table becomes 0, -1, 1, 2, 3.
    for (std::size_t k = header; k < list.size(); ++k) renumber[static_cast<std::size_t>(list[k])] = 0;
    std::vector<double> coordinates;
    std::int32_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (renumber[i] < 0) continue;
        renumber[i] = kept++;
        coordinates.insert(coordinates.end(), mesh.V.begin() + static_cast<std::ptrdiff_t>(3 * i),
                           mesh.V.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
    }
    for (std::size_t k = header; k < list.size(); ++k) list[k] = renumber[static_cast<std::size_t>(list[k])];

    if (smooth) return MSH::init(std::move(coordinates), std::move(list), 0, 3);

    // Flat form: every corner entry gets a vertex of its own and every face a group.
    std::vector<double> corners;
    corners.reserve(3 * (list.size() - header));
    for (std::size_t k = header; k < list.size(); ++k) {
        const std::size_t v = static_cast<std::size_t>(list[k]);
        corners.insert(corners.end(), coordinates.begin() + static_cast<std::ptrdiff_t>(3 * v),
                       coordinates.begin() + static_cast<std::ptrdiff_t>(3 * v + 3));
        // Corners are now stored in list order, so the indices simply count up: a tetrahedron's 4
        // vertices become 12, numbered 0 to 11.
        list[k] = static_cast<std::int32_t>(k - header);
    }
    // Read before the list is moved into the mesh.
    const std::int32_t face_count = list[0];
    MSH result = MSH::init(std::move(corners), std::move(list), 0, 3);
    result.G.resize(static_cast<std::size_t>(face_count));
    for (std::int32_t f = 0; f < face_count; ++f) result.G[static_cast<std::size_t>(f)] = f;
    return result;
}

}  // namespace GEOM
