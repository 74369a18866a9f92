// The tessellator's half-edge mesh: head records and the operations that build,
// splice and take apart its edges. All records come from the tessellator pools.
#pragma once

#include "post/tessellator/tess_records.h"

// The four head records of a mesh: the vertex ring, face ring and edge list
// start and end at them. Heads carry no geometry.
struct TessMesh {
    TessVertex* v_head = nullptr;
    TessFace* f_head = nullptr;
    TessHalfEdge* e_head = nullptr;
    TessHalfEdge* e_head_sym = nullptr;

    // Allocates the heads of an empty mesh: vertex and face rings of the head alone,
    // a head edge pair whose half-edges list only themselves.
    static void make_heads(TessMesh& mesh);
    // All four head pointers null.
    static void blank_heads(TessMesh& mesh);

    // A new edge joining two new vertices, with one new face on both sides.
    static TessHalfEdge* make_edge(TessMesh& mesh);
    // Exchanges the onext rings of a and b, joining or separating their vertices and
    // faces; a's vertex and face survive a join. Nothing when a == b.
    static void splice(TessMesh& mesh, TessHalfEdge* a, TessHalfEdge* b);
    // A new edge from e's destination to a new vertex, lying in e's left face.
    static TessHalfEdge* add_edge_vertex(TessMesh& mesh, TessHalfEdge* e);
    // Splits e at a new vertex: e ends there, the returned edge runs on to e's old
    // destination (e.lnext), with e's windings.
    static TessHalfEdge* split_edge(TessMesh& mesh, TessHalfEdge* e);
    // A new edge from a's destination to b's origin (splitting or joining faces).
    static TessHalfEdge* connect(TessMesh& mesh, TessHalfEdge* a, TessHalfEdge* b);
    // Removes the edge of e, killing vertices and faces that it alone held.
    static void delete_edge(TessMesh& mesh, TessHalfEdge* e);
    // Merges inside faces across their shared edges while the result stays convex
    // and has at most n edges (n > 3).
    static void merge_convex_faces(TessMesh& mesh, int n);
};
