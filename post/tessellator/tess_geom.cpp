// Exact predicates on projected coordinates. Nothing here has a tolerance:
// every comparison is on the doubles as they are. Each predicate exists in
// the sweep's own order (by s, then t) and transposed (by t, then s); the
// template flag `T` selects the transposed form.
#include "post/tessellator/tess_geom.h"

#include <utility>

#include "post/tessellator/tessellator.h"

Tessellator* current_tessellator = nullptr;

namespace GEOM {

namespace {

template <bool T>
double major(const TessVertex* v) {
    return T ? v->t : v->s;
}
template <bool T>
double minor(const TessVertex* v) {
    return T ? v->s : v->t;
}

template <bool T>
bool leq(const TessVertex* u, const TessVertex* w) {
    return major<T>(u) < major<T>(w) || (major<T>(u) == major<T>(w) && minor<T>(u) <= minor<T>(w));
}

template <bool T>
double sign(const TessVertex* u, const TessVertex* v, const TessVertex* w) {
    const double gap_l = major<T>(v) - major<T>(u);
    const double gap_r = major<T>(w) - major<T>(v);
    if (gap_l + gap_r > 0.0) return (minor<T>(v) - minor<T>(w)) * gap_l + (minor<T>(v) - minor<T>(u)) * gap_r;
    return 0.0;
}

template <bool T>
double value(const TessVertex* u, const TessVertex* v, const TessVertex* w) {
    const double gap_l = major<T>(v) - major<T>(u);
    const double gap_r = major<T>(w) - major<T>(v);
    if (gap_l + gap_r > 0.0) {
        if (gap_l < gap_r) {
            return (minor<T>(v) - minor<T>(u)) + (minor<T>(u) - minor<T>(w)) * (gap_l / (gap_l + gap_r));
        }
        return (minor<T>(v) - minor<T>(w)) + (minor<T>(w) - minor<T>(u)) * (gap_r / (gap_l + gap_r));
    }
    return 0.0;
}

// Weighted position between x and y from the two estimates a and b (negative
// ones count as 0): the result lies nearer the end whose estimate is smaller.
double interpolate(double a, double x, double b, double y) {
    a = a < 0.0 ? 0.0 : a;
    b = b < 0.0 ? 0.0 : b;
    if (a <= b) {
        if (b == 0.0) return (x + y) * 0.5;
        return x + (y - x) * (a / (a + b));
    }
    return y + (x - y) * (b / (a + b));
}

// One coordinate of the crossing of o1-d1 and o2-d2. Reorders the four
// vertices (each segment along the order, then the segments by their first
// ends); the caller's pointers keep that order for the next coordinate.
template <bool T>
double crossing(const TessVertex*& o1, const TessVertex*& d1, const TessVertex*& o2, const TessVertex*& d2) {
    if (!leq<T>(o1, d1)) std::swap(o1, d1);
    if (!leq<T>(o2, d2)) std::swap(o2, d2);
    if (!leq<T>(o1, o2)) {
        std::swap(o1, o2);
        std::swap(d1, d2);
    }
    if (!leq<T>(o2, d1)) return (major<T>(o2) + major<T>(d1)) / 2;  // the ranges do not overlap
    double z1 = 0.0;
    double z2 = 0.0;
    const TessVertex* far_end = d1;
    if (leq<T>(d1, d2)) {
        z1 = value<T>(o1, o2, d1);
        z2 = value<T>(o2, d1, d2);
    } else {
        z1 = sign<T>(o1, o2, d1);
        z2 = -sign<T>(o1, d2, d1);
        far_end = d2;
    }
    if (z1 + z2 < 0.0) {
        z1 = -z1;
        z2 = -z2;
    }
    return interpolate(z1, major<T>(o2), z2, major<T>(far_end));
}

}  // namespace

double tess_edge_sign(const TessVertex* u, const TessVertex* v, const TessVertex* w) { return sign<false>(u, v, w); }
double tess_edge_value(const TessVertex* u, const TessVertex* v, const TessVertex* w) { return value<false>(u, v, w); }
bool tess_transposed_less_equal(const TessVertex* u, const TessVertex* w) { return leq<true>(u, w); }
double tess_transposed_edge_sign(const TessVertex* u, const TessVertex* v, const TessVertex* w) {
    return sign<true>(u, v, w);
}
double tess_transposed_edge_value(const TessVertex* u, const TessVertex* v, const TessVertex* w) {
    return value<true>(u, v, w);
}

bool tess_vertex_equal(const TessVertex* u, const TessVertex* w) { return u->s == w->s && u->t == w->t; }

void tess_edge_intersect(const TessVertex* o1, const TessVertex* d1, const TessVertex* o2, const TessVertex* d2,
                         TessVertex* out) {
    out->s = crossing<false>(o1, d1, o2, d2);
    out->t = crossing<true>(o1, d1, o2, d2);
}

bool tess_edge_less_equal(const Tessellator& tessellator, const TessRegion* r1, const TessRegion* r2) {
    const TessHalfEdge* e1 = r1->upper_edge;
    const TessHalfEdge* e2 = r2->upper_edge;
    const TessVertex* ev = tessellator.event;
    const TessVertex* d1 = e1->sym->origin;
    const TessVertex* d2 = e2->sym->origin;
    if (d1 == ev) {
        if (d2 == ev) {
            // Both edges end at the event: compare their right ends.
            if (leq<false>(e1->origin, e2->origin)) return sign<false>(d2, e1->origin, e2->origin) <= 0.0;
            return sign<false>(d1, e2->origin, e1->origin) >= 0.0;
        }
        return sign<false>(d2, ev, e2->origin) <= 0.0;
    }
    if (d2 == ev) return sign<false>(d1, ev, e1->origin) >= 0.0;
    return value<false>(d1, ev, e1->origin) >= value<false>(d2, ev, e2->origin);
}

bool tess_region_less_equal(const TessRegion* r1, const TessRegion* r2) {
    return tess_edge_less_equal(*current_tessellator, r1, r2);
}

}  // namespace GEOM
