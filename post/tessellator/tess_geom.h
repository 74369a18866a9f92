// Exact geometric predicates of the tessellator's sweep on projected (s, t)
// coordinates, and the order of the regions in the sweep dictionary.
#pragma once

struct Tessellator;
struct TessVertex;
struct TessRegion;

// The tessellator whose region order the dictionary evaluates; set by the
// polygon tessellation for the length of its run, null otherwise.
extern Tessellator* current_tessellator;

namespace GEOM {

// Signed test of v against the line u-w (u <= v <= w in the vertex order):
// positive when v lies above the line, negative below, 0 on it or when the
// three share one s.
double tess_edge_sign(const TessVertex* u, const TessVertex* v, const TessVertex* w);
// Signed t-distance of v from the line u-w, evaluated from the nearer end.
double tess_edge_value(const TessVertex* u, const TessVertex* v, const TessVertex* w);

// The same three with s and t exchanged: order by t, then s.
bool tess_transposed_less_equal(const TessVertex* u, const TessVertex* w);
double tess_transposed_edge_sign(const TessVertex* u, const TessVertex* v, const TessVertex* w);
double tess_transposed_edge_value(const TessVertex* u, const TessVertex* v, const TessVertex* w);

// Equal (s, t); the records may differ.
bool tess_vertex_equal(const TessVertex* u, const TessVertex* w);

// Writes into out.s and out.t the crossing of segments o1-d1 and o2-d2,
// interpolated per coordinate so that it stays inside the segments' common range.
void tess_edge_intersect(const TessVertex* o1, const TessVertex* d1, const TessVertex* o2, const TessVertex* d2,
                         TessVertex* out);

// Dictionary order of two active regions: true when r1's upper edge lies at
// or below r2's at the tessellator's current event.
bool tess_edge_less_equal(const Tessellator& tessellator, const TessRegion* r1, const TessRegion* r2);
// tess_edge_less_equal on the tessellator that current_tessellator points to.
bool tess_region_less_equal(const TessRegion* r1, const TessRegion* r2);

}  // namespace GEOM
