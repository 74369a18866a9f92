// The member cases the member table routes to, by family. A new family adds
// its case functions here and puts them into its rows of member_table.cpp.
#pragma once

#include "builtins/members/member_dispatch.h"

namespace MEMBERS {

// ---- duplication and introspection (introspection_members.cpp) ----
MemberOutcome duplicate_mesh(const MemberCall& call);
MemberOutcome duplicate_shape(const MemberCall& call);
MemberOutcome print_target(const MemberCall& call);
MemberOutcome size_of_target(const MemberCall& call);
MemberOutcome type_of_target(const MemberCall& call);
MemberOutcome target_to_string(const MemberCall& call);

// ---- booleans (boolean_members.cpp) ----
MemberOutcome mesh_boolean(const MemberCall& call);  // union, difference, intersection, xor
MemberOutcome mesh_complement(const MemberCall& call);
MemberOutcome mesh_chain(const MemberCall& call);     // CSG with operator characters
MemberOutcome array_boolean(const MemberCall& call);  // forwarded to the first element
MemberOutcome array_complement(const MemberCall& call);
MemberOutcome array_chain(const MemberCall& call);

// ---- repeats (repeats_*.cpp) ----
MemberOutcome linear_mesh(const MemberCall& call);
MemberOutcome linear_array(const MemberCall& call);
MemberOutcome ring_mesh(const MemberCall& call);
MemberOutcome ring_array(const MemberCall& call);
MemberOutcome grid_mesh(const MemberCall& call);
MemberOutcome general_mesh(const MemberCall& call);
MemberOutcome spiral_mesh(const MemberCall& call);
MemberOutcome spiral_array(const MemberCall& call);
MemberOutcome butterfly_mesh(const MemberCall& call);

// ---- extrusions of a closed shape (extrusion_members.cpp) ----
MemberOutcome extrude_shape(const MemberCall& call);

// ---- toroid, revolutions and rails of a shape (sweep_members.cpp) ----
MemberOutcome sweep_shape(const MemberCall& call);

// ---- cuts, slices and roofs (cut_members.cpp) ----
MemberOutcome mesh_cut(const MemberCall& call);             // CUT and its prefixes and axis endings
MemberOutcome mesh_slice(const MemberCall& call);           // SLCE: notice, then the section at y = 0
MemberOutcome shape_skeleton_roof(const MemberCall& call);  // SLS

// ---- measures (measure_members.cpp) ----
MemberOutcome mesh_coordinate_measure(const MemberCall& call);  // MIN, MAX, AVG, MID, SPN
MemberOutcome shape_coordinate_measure(const MemberCall& call);
MemberOutcome mesh_area_or_volume(const MemberCall& call);
MemberOutcome shape_area_pending(const MemberCall& call);  // AREA and PERIMETER of a shape

// ---- threshold selection (selection_members.cpp) ----
MemberOutcome mesh_threshold_selection(const MemberCall& call);  // LT, LEQ, GT, GEQ

// ---- deformers (deformer_members.cpp) ----
MemberOutcome mesh_deformer(const MemberCall& call);  // TAPER, TWIST, SHEAR

// ---- mesh operators (mesh_operator_members.cpp) ----
MemberOutcome mesh_tag_operator(const MemberCall& call);  // BEVEL, ROUND, MMV, SSV
MemberOutcome mesh_tesselate(const MemberCall& call);
MemberOutcome mesh_merge(const MemberCall& call);   // NMM on a mesh
MemberOutcome array_merge(const MemberCall& call);  // NMM on an array

// ---- convex hulls (hull_members.cpp) ----
MemberOutcome mesh_convex_hull(const MemberCall& call);  // CH, GCH and their axis endings
MemberOutcome shape_convex_hull(const MemberCall& call);

}  // namespace MEMBERS
