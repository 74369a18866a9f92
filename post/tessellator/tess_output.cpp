// Contours in, a tessellation run, and the output: triangulation of the
// monotone inside faces, merging into convex polygons, and the output lists.
#include <cmath>

#include "post/tessellator/tess_geom.h"
#include "post/tessellator/tessellator.h"

// Turns contours into triangles, convex polygons or boundary loops held in index lists. init comes
// first, then add_contour once per contour, which adds a ring of edges to the shared mesh, then
// tessellate, which projects, sweeps and passes the faces flagged inside to one of two writers.
// Polygon output first cuts those faces into triangles and may join them again up to the size
// limit, while boundary output first drops the edges that do not separate inside from outside.
// Both writers walk the face ring once to count and again to fill the lists.
void Tessellator::init(Tessellator& tess) {
    tess = Tessellator{};
    tess.min_face_area = 1e-11;
    // Stays set until the first add_contour call; tessellate returns early while it is set.
    tess.empty = 1;
    TessMesh::make_heads(tess.mesh);
    tess.normal = {0.0, 0.0, 0.0};
    tess.unit_one = 1.0;
    tess.unit_zero = 0.0;
    tess.sentinel_extent = 4e150;
    tess.skip_zero_area = 0;
    tess.reset_after = 0;
    tess.dict_order = GEOM::tess_region_less_equal;
    tess.region_order = GEOM::tess_region_less_equal;
    tess.vertex_order = GEOM::tess_vertex_less_equal;
}

void Tessellator::add_contour(Tessellator& tess, const std::vector<TessContourPoint>& points, int orientation) {
    // Cleared even for a contour without points, which is why tessellate also tests the vertex
    // ring.
    tess.empty = 0;
    const std::size_t count = points.size();
    bool reverse = false;
    if (orientation == TESS_ORIENT_CCW || orientation == TESS_ORIENT_CW) {
        double sum = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            const TessVertexData& a = *points[k].data;
            const TessVertexData& b = *points[(k + 1) % count].data;
            // Shoelace sum in x and y only; z plays no part in the orientation. The square (0,0),
            // (1,0), (1,1), (0,1) sums to 2, so its area is 1 and a request for TESS_ORIENT_CW
            // reverses it.
            sum += a.x * b.y - a.y * b.x;
        }
        const double area = 0.5 * sum;
        reverse = (orientation == TESS_ORIENT_CCW && area < 0.0) || (orientation == TESS_ORIENT_CW && area > 0.0);
    }
    if (count == 0) return;
    TessMesh& mesh = tess.mesh;
    TessHalfEdge* e = nullptr;
    for (std::size_t k = 0; k < count; ++k) {
        if (k == 0) {
            e = TessMesh::make_edge(mesh);
            // Joins both ends of the first edge into a loop on one vertex, so the ring is already
            // closed and later points only have to split it.
            TessMesh::splice(mesh, e, e->sym);
        } else {
            TessMesh::split_edge(mesh, e);
            e = e->lnext;
        }
        // Reversal changes just the reading order: with four points, k = 0 takes point 3, and
        // source_index still belongs to the point it came with.
        const TessContourPoint& point = points[reverse ? count - 1 - k : k];
        e->origin->data = point.data;
        e->origin->source_index = point.source_index;
        // The opposite signs tell the two sides of the contour apart; project_polygon sums only
        // faces whose edge has a positive winding.
        e->winding = 1;
        e->sym->winding = -1;
    }
}

void Tessellator::tessellate(Tessellator& tess, int rule, int element_type, int polygon_size) {
    tess.winding_rule = rule;
    if (tess.empty) return;
    TessMesh& mesh = tess.mesh;
    if (mesh.v_head->next == mesh.v_head) return;  // only empty contours: nothing to write
    project_polygon(tess);
    sweep(tess);
    if (element_type == TESS_ELEMENTS_BOUNDARY) {
        for (TessHalfEdge* e = mesh.e_head->next; e != mesh.e_head;) {
            // Read before the deletion, which takes e out of the list being walked.
            TessHalfEdge* next = e->next;
            if (e->left_face->inside == e->right_face()->inside) {
                TessMesh::delete_edge(mesh, e);
            } else {
                e->winding = e->left_face->inside ? 1 : -1;
            }
            e = next;
        }
        output_boundaries(tess);
    } else {
        for (TessFace* f = mesh.f_head->next; f != mesh.f_head;) {
            // Read before f is cut, because the cutting adds faces to the ring during this walk.
            TessFace* next = f->next;
            if (f->inside) triangulate_monotone_face(tess, f);
            f = next;
        }
        output_polygons(tess, element_type, polygon_size);
    }
    if (tess.reset_after) {
        reset_mesh(mesh);
        TessMesh::blank_heads(mesh);
    }
}

namespace {

// Two vertices with equal (s, t) satisfy this test and goes_right as well, so loops built on
// either one need their own bound.
bool goes_left(const TessHalfEdge* e) { return GEOM::tess_vertex_less_equal(e->destination(), e->origin); }
bool goes_right(const TessHalfEdge* e) { return GEOM::tess_vertex_less_equal(e->origin, e->destination()); }

}  // namespace

// Walks the upper chain (up) and the lower chain (lo) leftwards from the rightmost vertex,
// advancing whichever has its next vertex further right. For A(0,0), B(2,-1), C(3,0), D(1,1), up
// starts as CD and lo as BC. B lies right of D, so lo moves to AB; then D lies right of A, and the
// diagonal between B and D cuts off BCD, leaving ABD. The face must be monotone in s.
void Tessellator::triangulate_monotone_face(Tessellator& tess, TessFace* face) {
    TessMesh& mesh = tess.mesh;
    // Start at the rightmost vertex's upper chain. A face whose vertices all share one
    // (s, t) would have every edge going both ways: the walks stop after one round.
    const int ring = TessFace::count_edges(face);
    TessHalfEdge* up = face->edge;
    for (int k = 0; k < ring && goes_left(up); ++k) up = up->lprev();
    for (int k = 0; k < ring && goes_right(up); ++k) up = up->lnext;
    TessHalfEdge* lo = up->lprev();

    while (up->lnext != lo) {
        if (GEOM::tess_vertex_less_equal(up->destination(), lo->origin)) {
            // lo's origin is to the right: cut triangles off the lower chain.
            while (lo->lnext != up && (goes_left(lo->lnext) || GEOM::tess_edge_sign(lo->origin, lo->destination(),
                                                                                    lo->lnext->destination()) <= 0.0)) {
                // The new edge closes a triangle with lo and its successor. Its sym borders the
                // uncut rest and replaces those two edges as lo, so the loop can test the next
                // corner.
                lo = TessMesh::connect(mesh, lo->lnext, lo)->sym;
            }
            lo = lo->lprev();
        } else {
            // up's destination is to the right: cut triangles off the upper chain.
            while (lo->lnext != up && (goes_right(up->lprev()) || GEOM::tess_edge_sign(up->destination(), up->origin,
                                                                                       up->lprev()->origin) >= 0.0)) {
                up = TessMesh::connect(mesh, up, up->lprev())->sym;
            }
            up = up->lnext;
        }
    }
    // What is left is a fan around the leftmost vertex.
    while (lo->lnext->lnext != up) lo = TessMesh::connect(mesh, lo->lnext, lo)->sym;
}

int TessFace::count_edges(const TessFace* face) {
    int n = 0;
    const TessHalfEdge* e = face->edge;
    // The body runs before the test, so face->edge must not be null; a single looped edge counts
    // as 1.
    do {
        ++n;
        e = e->lnext;
    } while (e != face->edge);
    return n;
}

namespace {

// The corner u-v-w turns left or runs straight, in this exact grouping.
bool convex_corner(const TessVertex* u, const TessVertex* v, const TessVertex* w) {
    // Twice the signed area of the triangle: (0,0), (1,0), (1,1) gives 1 and passes, while (0,0),
    // (1,0), (1,-1) gives -1 and fails.
    return (u->t - v->t) * w->s + ((w->t - u->t) * v->s + (v->t - w->t) * u->s) >= 0.0;
}

}  // namespace

void TessMesh::merge_convex_faces(TessMesh& mesh, int n) {
    for (TessFace* f = mesh.f_head->next; f != mesh.f_head; f = f->next) {
        if (!f->inside) continue;
        TessHalfEdge* e = f->edge;
        // The end of the walk is recognised by vertex, not by edge, because the starting edge may
        // itself be deleted in a merge.
        const TessVertex* start = e->origin;
        for (;;) {
            TessHalfEdge* e_next = e->lnext;
            TessHalfEdge* s = e->sym;
            // Both faces lose the shared edge, hence the minus 2: two triangles make 4 edges, a
            // triangle and a quadrilateral make 5. The corner tests cover the two ends of the
            // shared edge, the only places where the merge changes an angle.
            if (s != nullptr && s->left_face != nullptr && s->left_face->inside &&
                TessFace::count_edges(f) + TessFace::count_edges(s->left_face) - 2 <= n &&
                convex_corner(e->lprev()->origin, e->origin, s->lnext->lnext->origin) &&
                convex_corner(s->lprev()->origin, s->origin, e->lnext->lnext->origin)) {
                // Fetched before s is removed. This edge starts at the same vertex as e did, so
                // the walk resumes at the corner just merged and can absorb further neighbours.
                e_next = s->lnext;
                TessMesh::delete_edge(mesh, s);
                e = e_next;
                continue;
            }
            if (e_next->origin == start) break;
            e = e_next;
        }
    }
}

namespace {

// Twice the signed area of a face in (s, t).
double doubled_area(const TessFace* f) {
    double area = 0.0;
    const TessHalfEdge* e = f->edge;
    do {
        const TessVertex* o = e->origin;
        const TessVertex* d = e->destination();
        // For (0,0), (1,0), (0,1) the terms are 0, 1 and 0, twice the area of 0.5; a clockwise
        // ring gives a negative sum.
        area += (o->t + d->t) * (o->s - d->s);
        e = e->lnext;
    } while (e != f->edge);
    return area;
}

bool face_written(const Tessellator& tess, const TessFace* f) {
    // The limit applies to the doubled area, so the 1e-11 set by init drops faces below an area of
    // 5e-12, and only when skip_zero_area is on.
    return f->inside && !(tess.skip_zero_area && std::fabs(doubled_area(f)) < tess.min_face_area);
}

}  // namespace

void Tessellator::output_polygons(Tessellator& tess, int element_type, int polygon_size) {
    TessMesh& mesh = tess.mesh;
    const int n = polygon_size > 2 ? polygon_size : 3;
    if (n > 3) TessMesh::merge_convex_faces(mesh, n);
    for (TessVertex* v = mesh.v_head->next; v != mesh.v_head; v = v->next) v->out_index = -1;

    int vertex_count = 0;
    int face_count = 0;
    for (TessFace* f = mesh.f_head->next; f != mesh.f_head; f = f->next) {
        f->out_index = -1;
        if (!face_written(tess, f)) continue;
        TessHalfEdge* e = f->edge;
        do {
            // Numbers follow the first meeting in face order, so vertices used by no written face
            // keep -1 and stay out of the vertex list.
            if (e->origin->out_index == -1) e->origin->out_index = vertex_count++;
            e = e->lnext;
        } while (e != f->edge);
        f->out_index = face_count++;
    }

    const bool connected = element_type == TESS_ELEMENTS_CONNECTED_POLYGONS;
    // With neighbours, a face takes n vertex numbers followed by n face numbers; four connected
    // triangles need 4 * 6 = 24 places.
    const std::size_t per_face = static_cast<std::size_t>(n) * (connected ? 2 : 1);
    tess.out_element_count = face_count;
    tess.out_elements.assign(static_cast<std::size_t>(face_count) * per_face, -1);
    tess.out_vertex_count = vertex_count;
    tess.out_vertices.assign(static_cast<std::size_t>(vertex_count), TessOutputVertex{});
    for (TessVertex* v = mesh.v_head->next; v != mesh.v_head; v = v->next) {
        if (v->out_index != -1) tess.out_vertices[static_cast<std::size_t>(v->out_index)] = {v->data, v->source_index};
    }

    // Places not written hold -1. A face with more than n edges (possible only when the
    // inside faces were not cut to size) is written up to its first n vertices.
    std::size_t place = 0;
    for (TessFace* f = mesh.f_head->next; f != mesh.f_head; f = f->next) {
        if (f->out_index == -1) continue;
        const TessHalfEdge* e = f->edge;
        int k = 0;
        do {
            if (k < n) tess.out_elements[place + static_cast<std::size_t>(k)] = e->origin->out_index;
            ++k;
            e = e->lnext;
        } while (e != f->edge);
        // Advances by the full n even for a smaller face, so a triangle written with n = 4 leaves
        // its fourth place at -1.
        place += static_cast<std::size_t>(n);
        if (!connected) continue;
        k = 0;
        do {
            const TessFace* right = e->right_face();
            // Slot k names the face across the edge from vertex k to the following one. An inside
            // neighbour that was not written contributes its own -1.
            if (k < n && right != nullptr && right->inside) {
                tess.out_elements[place + static_cast<std::size_t>(k)] = right->out_index;
            }
            ++k;
            e = e->lnext;
        } while (e != f->edge);
        place += static_cast<std::size_t>(n);
    }
}

void Tessellator::output_boundaries(Tessellator& tess) {
    TessMesh& mesh = tess.mesh;
    int vertex_count = 0;
    int contour_count = 0;
    for (TessFace* f = mesh.f_head->next; f != mesh.f_head; f = f->next) {
        if (!f->inside) continue;
        // Vertices are counted per contour, so one that lies on two contours is written twice.
        vertex_count += TessFace::count_edges(f);
        ++contour_count;
    }
    tess.out_vertex_count = vertex_count;
    tess.out_element_count = contour_count;
    tess.out_elements.assign(2 * static_cast<std::size_t>(contour_count), 0);
    tess.out_vertices.assign(static_cast<std::size_t>(vertex_count), TessOutputVertex{});
    std::size_t place = 0;
    std::size_t contour = 0;
    for (TessFace* f = mesh.f_head->next; f != mesh.f_head; f = f->next) {
        if (!f->inside) continue;
        const std::size_t first = place;
        const TessHalfEdge* e = f->edge;
        do {
            tess.out_vertices[place++] = {e->origin->data, e->origin->source_index};
            e = e->lnext;
        } while (e != f->edge);
        // Each contour stores its first vertex position and its length: contours of 4 and 3
        // vertices give 0, 4, 4, 3.
        tess.out_elements[2 * contour] = static_cast<int>(first);
        tess.out_elements[2 * contour + 1] = static_cast<int>(place - first);
        ++contour;
    }
}
