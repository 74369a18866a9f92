// Projection of the contours onto their plane, and the building of the sweep's
// event queue.
#include <array>
#include <cmath>

#include "post/tessellator/tessellator.h"

namespace {

// Prepares the mesh vertices for the sweep by giving them plane coordinates and queuing them as
// events. When the caller supplied no normal, one is derived from the vertex positions, and the
// plane is then mirrored if the contours come out with negative total area. Projection has to
// precede queue building, because the queue sorts by the s and t written here.
double coordinate(const TessVertex* v, int axis) {
    return axis == 0 ? v->data->x : axis == 1 ? v->data->y : v->data->z;
}

}  // namespace

// Takes the two vertices furthest apart along the widest axis as a base line, then the vertex that
// spans the largest triangle with it. The result is that triangle's cross product, neither scaled
// to length 1 nor given a meaningful sign.
void GEOM::tess_polygon_normal(const Tessellator& tess, std::array<double, 3>& normal) {
    const TessVertex* head = tess.mesh.v_head;
    const TessVertex* first = head->next;
    if (first == head) {  // no vertex: any plane will do
        normal = {0.0, 0.0, 1.0};
        return;
    }
    std::array<double, 3> min_value{};
    std::array<double, 3> max_value{};
    std::array<const TessVertex*, 3> min_vertex{};
    std::array<const TessVertex*, 3> max_vertex{};
    for (int a = 0; a < 3; ++a) {
        min_value[a] = max_value[a] = coordinate(first, a);
        min_vertex[a] = max_vertex[a] = first;
    }
    for (const TessVertex* v = first; v != head; v = v->next) {
        for (int a = 0; a < 3; ++a) {
            const double c = coordinate(v, a);
            if (c < min_value[a]) {
                min_value[a] = c;
                min_vertex[a] = v;
            }
            if (c > max_value[a]) {
                max_value[a] = c;
                max_vertex[a] = v;
            }
        }
    }
    int i = 0;
    // Strict comparisons favour the lower axis on a tie: extents 4, 4, 1 choose axis 0.
    if (max_value[1] - min_value[1] > max_value[0] - min_value[0]) i = 1;
    if (max_value[2] - min_value[2] > max_value[i] - min_value[i]) i = 2;
    // Reached when the vertices all coincide; written as a negation so that extents that are not
    // numbers end here too.
    if (!(max_value[i] > min_value[i])) {
        normal = {0.0, 0.0, 1.0};
        return;
    }
    const TessVertexData& p = *min_vertex[i]->data;
    const TessVertexData& q = *max_vertex[i]->data;
    const double d1x = p.x - q.x;
    const double d1y = p.y - q.y;
    const double d1z = p.z - q.z;
    double max_length2 = 0.0;
    for (const TessVertex* v = first; v != head; v = v->next) {
        const double d2x = v->data->x - q.x;
        const double d2y = v->data->y - q.y;
        const double d2z = v->data->z - q.z;
        const double nx = d1y * d2z - d1z * d2y;
        const double ny = d1z * d2x - d1x * d2z;
        const double nz = d1x * d2y - d1y * d2x;
        // Squared lengths order the candidates just as lengths would, without a square root.
        const double length2 = nx * nx + ny * ny + nz * nz;
        if (length2 > max_length2) {
            max_length2 = length2;
            normal = {nx, ny, nz};
        }
    }
    if (max_length2 <= 0.0) {  // all vertices on one line: drop the axis it runs along most
        const std::array<double, 3> d1{std::fabs(d1x), std::fabs(d1y), std::fabs(d1z)};
        int k = 0;
        if (d1[1] > d1[0]) k = 1;
        if (d1[2] > d1[k]) k = 2;
        normal = {0.0, 0.0, 0.0};
        normal[k] = 1.0;
    }
}

void Tessellator::project_polygon(Tessellator& tess) {
    bool computed = false;
    // A zero normal means none was given. A given normal is used as it is, and the orientation
    // check at the end is then skipped.
    if (tess.normal[0] == 0.0 && tess.normal[1] == 0.0 && tess.normal[2] == 0.0) {
        GEOM::tess_polygon_normal(tess, tess.normal);
        computed = true;
    }
    const std::array<double, 3>& n = tess.normal;
    // Dropping the axis with the largest normal component keeps the projection from collapsing a
    // tilted plane to a line.
    int i = 0;
    if (std::fabs(n[1]) > std::fabs(n[0])) i = 1;
    if (std::fabs(n[2]) > std::fabs(n[i])) i = 2;
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    tess.s_axis[i] = 0.0;
    tess.s_axis[i1] = tess.unit_one;
    tess.s_axis[i2] = tess.unit_zero;
    tess.t_axis[i] = 0.0;
    // The sign of n[i] picks the side the plane is seen from. With unit axes, normal (0,0,1) gives
    // s = x and t = y, while (0,0,-1) gives s = x and t = -y.
    tess.t_axis[i1] = n[i] > 0.0 ? -tess.unit_zero : tess.unit_zero;
    tess.t_axis[i2] = n[i] > 0.0 ? tess.unit_one : -tess.unit_one;

    TessVertex* head = tess.mesh.v_head;
    const std::array<double, 3>& sa = tess.s_axis;
    const std::array<double, 3>& ta = tess.t_axis;
    for (TessVertex* v = head->next; v != head; v = v->next) {
        const TessVertexData& d = *v->data;
        v->s = (d.x * sa[0] + d.y * sa[1]) + d.z * sa[2];
        v->t = (d.x * ta[0] + d.y * ta[1]) + d.z * ta[2];
    }
    if (!computed) return;

    // Orientation: the contours, in their given direction, must have a positive total area.
    double area = 0.0;
    for (TessFace* f = tess.mesh.f_head->next; f != tess.mesh.f_head; f = f->next) {
        // A contour ring has a face on both sides with opposite areas, which would cancel. The
        // positive winding set by add_contour selects the one on the forward side.
        if (f->edge == nullptr || f->edge->winding <= 0) continue;
        double face_area = 0.0;
        TessHalfEdge* e = f->edge;
        do {
            const TessVertex* o = e->origin;
            const TessVertex* d = e->destination();
            face_area += (o->s - d->s) * (o->t + d->t);
            e = e->lnext;
        } while (e != f->edge);
        area += face_area;
    }
    if (area < 0.0) {
        // Negating t changes the sign of the total area; t_axis is negated with it so that the
        // axis still matches the stored coordinates.
        for (TessVertex* v = head->next; v != head; v = v->next) v->t = -v->t;
        tess.t_axis[0] = -tess.t_axis[0];
        tess.t_axis[1] = -tess.t_axis[1];
        tess.t_axis[2] = -tess.t_axis[2];
    }
}

void Tessellator::init_event_queue(Tessellator& tess) {
    TessVertex* head = tess.mesh.v_head;
    std::int64_t n = 0;
    for (TessVertex* v = head->next; v != head; v = v->next) ++n;
    // The spare 8 places keep the key array from growing during the loop below, since insert
    // enlarges it once size reaches max.
    tess.event_queue = TessPriorityQueue::construct(static_cast<int>(n + 8));
    for (TessVertex* v = head->next; v != head; v = v->next) {
        // These handles are negative because the queue is not yet initialised; the vertex keeps
        // its handle so that its event can be removed later.
        v->queue_handle = TessPriorityQueue::insert(tess.event_queue, v);
    }
    // Must follow the inserts: from here on, new vertices go to the heap instead of the sorted
    // array.
    TessPriorityQueue::init(tess.event_queue);
}
