// Keyword ids of the post-fix members, named once. The vocabulary numbers its
// keywords without an enumeration; the member dispatcher, its table and the
// member cases refer to the ids through these names.
#pragma once

#include "vocabulary/keyword.h"

namespace MEMBER_ID {

// Extrusions, revolutions and rails of outlines.
inline constexpr KeywordId first_extrusion = 145;  // EXTRSUION-XYZ
inline constexpr KeywordId last_extrusion = 157;   // O-RAIL-YZ
inline constexpr KeywordId last_axis_extrusion = 148;  // EXTRUSION-Z
inline constexpr KeywordId toroid = 149;
inline constexpr KeywordId revolution = 150;
inline constexpr KeywordId polar_revolution = 151;
inline constexpr KeywordId rail_xy = 152;
inline constexpr KeywordId rail_xz = 153;
inline constexpr KeywordId rail_yz = 154;
inline constexpr KeywordId open_rail_xy = 155;
inline constexpr KeywordId open_rail_xz = 156;
inline constexpr KeywordId open_rail_yz = 157;

inline constexpr KeywordId duplicate = 180;  // DUO

// Repeats and instancing, four modes (auto, fast, union, vector) per family.
inline constexpr KeywordId first_linear = 181;
inline constexpr KeywordId last_linear = 184;
inline constexpr KeywordId first_ring = 185;
inline constexpr KeywordId last_ring = 188;
inline constexpr KeywordId first_grid = 189;
inline constexpr KeywordId last_grid = 192;
inline constexpr KeywordId first_general = 193;
inline constexpr KeywordId last_general = 196;
inline constexpr KeywordId first_spiral = 197;
inline constexpr KeywordId last_spiral = 200;
inline constexpr KeywordId first_butterfly = 201;
inline constexpr KeywordId last_butterfly = 204;

// Booleans.
inline constexpr KeywordId boolean_union = 210;
inline constexpr KeywordId boolean_difference = 211;
inline constexpr KeywordId boolean_intersect = 212;
inline constexpr KeywordId boolean_xor = 213;
inline constexpr KeywordId boolean_complement = 214;
inline constexpr KeywordId boolean_chain = 215;

// Measures.
inline constexpr KeywordId first_coordinate_measure = 216;  // MIN
inline constexpr KeywordId minimum = 216;
inline constexpr KeywordId maximum = 217;
inline constexpr KeywordId average = 218;
inline constexpr KeywordId middle = 219;
inline constexpr KeywordId span = 220;
inline constexpr KeywordId last_coordinate_measure = 220;   // SPN
inline constexpr KeywordId area = 221;
inline constexpr KeywordId volume = 222;
inline constexpr KeywordId perimeter = 223;

// Mesh operators.
inline constexpr KeywordId convex_hull = 224;
inline constexpr KeywordId gouraud_convex_hull = 225;
inline constexpr KeywordId taper = 226;
inline constexpr KeywordId twist = 227;
inline constexpr KeywordId shear = 228;
inline constexpr KeywordId bevel = 229;
inline constexpr KeywordId round = 230;
inline constexpr KeywordId merge_manifold_vertex = 231;
inline constexpr KeywordId strip_shared_vertex = 232;
inline constexpr KeywordId non_manifold_merge = 233;
inline constexpr KeywordId tesselate = 234;
inline constexpr KeywordId split_push = 235;
inline constexpr KeywordId straight_line_skeleton = 236;
inline constexpr KeywordId dice = 237;
inline constexpr KeywordId slice = 238;
inline constexpr KeywordId binary_cut = 239;

// Introspection.
inline constexpr KeywordId print = 240;
inline constexpr KeywordId size_of = 241;
inline constexpr KeywordId type_of = 242;
inline constexpr KeywordId to_string = 243;

// Comparisons.
inline constexpr KeywordId first_comparison = 257;  // LT
inline constexpr KeywordId less_than = 257;
inline constexpr KeywordId less_or_equal = 258;
inline constexpr KeywordId greater_than = 259;
inline constexpr KeywordId greater_or_equal = 260;
inline constexpr KeywordId last_comparison = 260;   // GEQ

}  // namespace MEMBER_ID
