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
MemberOutcome mesh_boolean(const MemberCall& call);      // union, difference, intersection, xor
MemberOutcome mesh_complement(const MemberCall& call);
MemberOutcome mesh_chain(const MemberCall& call);        // CSG with operator characters
MemberOutcome array_boolean(const MemberCall& call);     // forwarded to the first element
MemberOutcome array_complement(const MemberCall& call);
MemberOutcome array_chain(const MemberCall& call);

// ---- convex hulls (hull_members.cpp) ----
MemberOutcome mesh_convex_hull(const MemberCall& call);   // CH, GCH and their axis endings
MemberOutcome shape_convex_hull(const MemberCall& call);

}  // namespace MEMBERS
