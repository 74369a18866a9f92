// Keyword ids of the post-fix members and the ranges of their families, in
// the member dispatcher's own names; the member dispatcher, its table and the
// member cases refer to the ids through these names.
#pragma once

#include "vocabulary/keyword.h"
#include "vocabulary/keyword_ids.h"

namespace MEMBER_ID {

// Extrusions, revolutions and rails of outlines.
inline constexpr KeywordId first_extrusion = KW::ID_EXTRUSION_XYZ;
// The bounds take in thirteen table rows, from EXTRUSION_XYZ to O_RAIL_YZ. A test against first
// and last relies on the order of the ids, so a new id whose value falls between the bounds joins
// the family without any change here.
inline constexpr KeywordId last_extrusion = KW::ID_O_RAIL_YZ;
// Splits the family by the case it runs: for a shape target the ids up to EXTRUSION_Z go to
// extrude_shape, and the later ones, TOROID to O_RAIL_YZ, go to sweep_shape.
inline constexpr KeywordId last_axis_extrusion = KW::ID_EXTRUSION_Z;
inline constexpr KeywordId toroid = KW::ID_TOROID;
inline constexpr KeywordId revolution = KW::ID_REVOLUTION;
inline constexpr KeywordId polar_revolution = KW::ID_P_REVOLUTION;
inline constexpr KeywordId rail_xy = KW::ID_RAIL_XY;
inline constexpr KeywordId rail_xz = KW::ID_RAIL_XZ;
inline constexpr KeywordId rail_yz = KW::ID_RAIL_YZ;
inline constexpr KeywordId open_rail_xy = KW::ID_O_RAIL_XY;
inline constexpr KeywordId open_rail_xz = KW::ID_O_RAIL_XZ;
inline constexpr KeywordId open_rail_yz = KW::ID_O_RAIL_YZ;

inline constexpr KeywordId duplicate = KW::ID_DUO;

// Repeats and instancing, four modes (auto, fast, union, vector) per family.
inline constexpr KeywordId first_linear = KW::ID_AUTO_LINEAR;
// The modes rise in the order AUTO, FAST, UNION, VECTOR, so VECTOR closes this range and the
// instancing ranges below. The check in the member table proves that ids rise, not that they are
// consecutive, so arithmetic such as id minus first_linear needs a guarantee of its own.
inline constexpr KeywordId last_linear = KW::ID_VECTOR_LINEAR;
inline constexpr KeywordId first_ring = KW::ID_AUTO_RADIAL_RING;
inline constexpr KeywordId last_ring = KW::ID_VECTOR_RADIAL_RING;
inline constexpr KeywordId first_grid = KW::ID_AUTO_CARTESIAN_GRID;
inline constexpr KeywordId last_grid = KW::ID_VECTOR_CARTESIAN_GRID;
inline constexpr KeywordId first_general = KW::ID_AUTO_GENERAL_INSTANCE;
inline constexpr KeywordId last_general = KW::ID_VECTOR_GENERAL_INSTANCE;
// Spirals differ from the other instancing families on shapes: the table refuses them as an
// unsupported type, where the others print the 2D-instancing notice.
inline constexpr KeywordId first_spiral = KW::ID_AUTO_AXIS_SPIRAL;
inline constexpr KeywordId last_spiral = KW::ID_VECTOR_AXIS_SPIRAL;
inline constexpr KeywordId first_butterfly = KW::ID_AUTO_BUTTERFLY;
inline constexpr KeywordId last_butterfly = KW::ID_VECTOR_BUTTERFLY;

// Booleans.
inline constexpr KeywordId boolean_union = KW::ID_UNION;
inline constexpr KeywordId boolean_difference = KW::ID_DIFFERENCE;
inline constexpr KeywordId boolean_intersect = KW::ID_INTERSECT;
inline constexpr KeywordId boolean_xor = KW::ID_XOR;
// The four booleans above share one case per target type; COMPLEMENT and BOOLEAN each have their
// own.
inline constexpr KeywordId boolean_complement = KW::ID_COMPLEMENT;
inline constexpr KeywordId boolean_chain = KW::ID_BOOLEAN;

// Measures.
inline constexpr KeywordId first_coordinate_measure = KW::ID_MINIMUM;
// The same id as first_coordinate_measure: one name serves range tests, the other the single
// member. An id added in front of MINIMUM moves the bound but not this name.
inline constexpr KeywordId minimum = KW::ID_MINIMUM;
inline constexpr KeywordId maximum = KW::ID_MAXIMUM;
inline constexpr KeywordId average = KW::ID_AVERAGE;
inline constexpr KeywordId middle = KW::ID_AABB_MIDDLE;
inline constexpr KeywordId span = KW::ID_AABB_EXTENT;
inline constexpr KeywordId last_coordinate_measure = KW::ID_AABB_EXTENT;
// Lies after the coordinate range, so a range test leaves it out; on meshes it shares a case with
// VOLUME.
inline constexpr KeywordId area = KW::ID_AREA;
inline constexpr KeywordId volume = KW::ID_VOLUME;
inline constexpr KeywordId perimeter = KW::ID_PERIMETER;

// Mesh operators.
inline constexpr KeywordId convex_hull = KW::ID_CONVEX_HULL;
inline constexpr KeywordId gouraud_convex_hull = KW::ID_GOURAUD_CONVEX_HULL;
inline constexpr KeywordId taper = KW::ID_TAPER;
inline constexpr KeywordId twist = KW::ID_TWIST;
inline constexpr KeywordId shear = KW::ID_SHEAR;
inline constexpr KeywordId bevel = KW::ID_BEVEL_OPERATOR;
inline constexpr KeywordId round = KW::ID_ROUND_OPERATOR;
// mesh_tag_operator tests for this id by name and takes strip_shared_vertex as what remains.
inline constexpr KeywordId merge_manifold_vertex = KW::ID_MERGE_MANIFOLD_VERTEX;
inline constexpr KeywordId strip_shared_vertex = KW::ID_STRIP_SHARED_VERTEX;
inline constexpr KeywordId non_manifold_merge = KW::ID_NON_MANIFOLD_MERGE;
inline constexpr KeywordId tesselate = KW::ID_TESSELATE;
inline constexpr KeywordId split_push = KW::ID_SPLIT_PUSH_OPERATOR;
inline constexpr KeywordId straight_line_skeleton = KW::ID_STRAIGHT_LINE_SKELETON;
inline constexpr KeywordId dice = KW::ID_DICE_OPERATOR;
inline constexpr KeywordId slice = KW::ID_SLICE;
inline constexpr KeywordId binary_cut = KW::ID_BINARY_CUT;

// Introspection.
inline constexpr KeywordId print = KW::ID_PRINT;
inline constexpr KeywordId size_of = KW::ID_SIZE_OF;
inline constexpr KeywordId type_of = KW::ID_TYPE_OF;
inline constexpr KeywordId to_string = KW::ID_TO_STRING;

// Comparisons.
inline constexpr KeywordId first_comparison = KW::ID_LESS_THAN;
inline constexpr KeywordId less_than = KW::ID_LESS_THAN;
inline constexpr KeywordId less_or_equal = KW::ID_LESS_THAN_OR_EQUAL_TO;
inline constexpr KeywordId greater_than = KW::ID_GREATER_THAN;
inline constexpr KeywordId greater_or_equal = KW::ID_GREATER_THAN_OR_EQUAL_TO;
// The same id as greater_or_equal, so a range test must include this bound.
inline constexpr KeywordId last_comparison = KW::ID_GREATER_THAN_OR_EQUAL_TO;

}  // namespace MEMBER_ID
