// GENERATED FILE - do not edit by hand: written by vocabulary/generate_keyword_ids.py
// from the descriptor rows of constructor_keywords.cpp and operation_keywords.cpp;
// rerun it after changing those rows. One name per keyword id (ID_ and the
// display name, or its long form after " : ", with '-' as '_'), for the
// dispatchers, and the display names in id order.
#pragma once

#include <array>
#include <string_view>

#include "vocabulary/keyword.h"
#include "vocabulary/keyword_rows.h"

namespace KW {

enum KeywordName : KeywordId {
    ID_BOX_2D = 0,                      // BOX-2D
    ID_B_BOX_2D = 1,                    // B-BOX-2D
    ID_R_BOX_2D = 2,                    // R-BOX-2D
    ID_CIRCLE = 3,                      // CIRCLE
    ID_OVAL = 4,                        // OVAL
    ID_ARC = 5,                         // ARC
    ID_PIE = 6,                         // PIE
    ID_ARCH = 7,                        // ARCH
    ID_CAP_2D = 8,                      // CAP-2D
    ID_TRIANGLE = 9,                    // TRIANGLE
    ID_QUADRILATERAL = 10,              // QUADRILATERAL
    ID_PARALLELOGRAM = 11,              // PARALLELOGRAM
    ID_STAR_2D = 12,                    // STAR-2D
    ID_ARROW_2D = 13,                   // ARROW-2D
    ID_SQUARE = 14,                     // SQUARE
    ID_PENTAGON = 15,                   // PENTAGON
    ID_HEXAGON = 16,                    // HEXAGON
    ID_SEPTAGON = 17,                   // SEPTAGON
    ID_OCTAGON = 18,                    // OCTAGON
    ID_NONAGON = 19,                    // NONAGON
    ID_DECAGON = 20,                    // DECAGON
    ID_REGULAR_POLYGON = 21,            // REG : REGULAR-POLYGON
    ID_POLYGON = 22,                    // POLYGON
    ID_B_POLYGON = 23,                  // B-POLYGON
    ID_R_POLYGON = 24,                  // R-POLYGON
    ID_CURVE_2D = 25,                   // CURVE-2D
    ID_BEZIER_2D = 26,                  // BEZIER-2D
    ID_RAIL_2D = 27,                    // RAIL-2D
    ID_B_RAIL_2D = 28,                  // B-RAIL-2D
    ID_R_RAIL_2D = 29,                  // R-RAIL-2D
    ID_CHARACTER_2D = 30,               // CHARACTER-2D
    ID_B_CHARACTER_2D = 31,             // B-CHARACTER-2D
    ID_R_CHARACTER_2D = 32,             // R-CHARACTER-2D
    ID_TEXT_2D = 33,                    // TEXT-2D
    ID_B_TEXT_2D = 34,                  // B-TEXT-2D
    ID_R_TEXT_2D = 35,                  // R-TEXT-2D
    ID_LINE = 36,                       // LINE
    ID_O_ARC = 37,                      // O-ARC
    ID_O_ARCH = 38,                     // O-ARCH
    ID_PATH = 39,                       // PATH
    ID_B_PATH = 40,                     // B-PATH
    ID_R_PATH = 41,                     // R-PATH
    ID_O_CURVE_2D = 42,                 // O-CURVE-2D
    ID_O_BEZIER_2D = 43,                // O-BEZIER-2D
    ID_O_RAIL_2D = 44,                  // O-RAIL-2D
    ID_O_B_RAIL_2D = 45,                // O-B-RAIL-2D
    ID_O_R_RAIL_2D = 46,                // O-R-RAIL-2D
    ID_CUBE = 47,                       // CUBE
    ID_TETRAHEDRON = 48,                // TETRAHEDRON
    ID_OCTAHEDRON = 49,                 // OCTAHEDRON
    ID_DODECAHEDRON = 50,               // DODECAHEDRON
    ID_ICOSAHEDRON = 51,                // ICOSAHEDRON
    ID_HEXAHEDRON = 52,                 // HEXAHEDRON
    ID_CONE = 53,                       // CONE
    ID_CYLINDER = 54,                   // CYLINDER
    ID_CYLICONE = 55,                   // CYLICONE
    ID_SPHERE = 56,                     // SPHERE
    ID_CAPSULE = 57,                    // CAPSULE
    ID_ELLIPSOID = 58,                  // ELLIPSOID
    ID_TORUS = 59,                      // TORUS
    ID_PYRAMID = 60,                    // PYRAMID
    ID_GABLE = 61,                      // GABLE
    ID_DIAMOND = 62,                    // DIAMOND
    ID_WEDGE = 63,                      // WEDGE
    ID_BRACKET = 64,                    // BRACKET
    ID_TAPER_TOP_BOX = 65,              // TAPER-TOP-BOX
    ID_ROUND_TOP_BOX = 66,              // ROUND-TOP-BOX
    ID_BEZIER_TOP_BOX = 67,             // BEZIER-TOP-BOX
    ID_M_CUBE = 68,                     // M-CUBE
    ID_M_TETRAHEDRON = 69,              // M-TETRAHEDRON
    ID_M_OCTAHEDRON = 70,               // M-OCTAHEDRON
    ID_M_DODECAHEDRON = 71,             // M-DODECAHEDRON
    ID_M_ICOSAHEDRON = 72,              // M-ICOSAHEDRON
    ID_M_HEXAHEDRON = 73,               // M-HEXAHEDRON
    ID_P_CONE = 74,                     // P-CONE
    ID_P_CYLINDER = 75,                 // P-CYLINDER
    ID_P_CYLICONE = 76,                 // P-CYLICONE
    ID_C_SPHERE = 77,                   // C-SPHERE
    ID_C_CAPSULE = 78,                  // C-CAPSULE
    ID_C_ELLIPSOID = 79,                // C-ELLIPSOID
    ID_B_CUBE = 80,                     // B-CUBE
    ID_B_CONE = 81,                     // B-CONE
    ID_B_CYLINDER = 82,                 // B-CYLINDER
    ID_B_CYLICONE = 83,                 // B-CYLICONE
    ID_B_PYRAMID = 84,                  // B-PYRAMID
    ID_B_GABLE = 85,                    // B-GABLE
    ID_B_WEDGE = 86,                    // B-WEDGE
    ID_B_DIAMOND = 87,                  // B-DIAMOND
    ID_B_BRACKET = 88,                  // B-BRACKET
    ID_B_TETRAHEDRON = 89,              // B-TETRAHEDRON
    ID_B_OCTAHEDRON = 90,               // B-OCTAHEDRON
    ID_B_DODECAHEDRON = 91,             // B-DODECAHEDRON
    ID_B_ICOSAHEDRON = 92,              // B-ICOSAHEDRON
    ID_B_HEXAHEDRON = 93,               // B-HEXAHEDRON
    ID_R_CUBE = 94,                     // R-CUBE
    ID_R_CONE = 95,                     // R-CONE
    ID_R_CYLINDER = 96,                 // R-CYLINDER
    ID_R_CYLICONE = 97,                 // R-CYLICONE
    ID_R_PYRAMID = 98,                  // R-PYRAMID
    ID_R_GABLE = 99,                    // R-GABLE
    ID_R_WEDGE = 100,                   // R-WEDGE
    ID_R_DIAMOND = 101,                 // R-DIAMOND
    ID_R_BRACKET = 102,                 // R-BRACKET
    ID_R_TETRAHEDRON = 103,             // R-TETRAHEDRON
    ID_R_OCTAHEDRON = 104,              // R-OCTAHEDRON
    ID_R_DODECAHEDRON = 105,            // R-DODECAHEDRON
    ID_R_ICOSAHEDRON = 106,             // R-ICOSAHEDRON
    ID_R_HEXAHEDRON = 107,              // R-HEXAHEDRON
    ID_O_CUBE = 108,                    // O-CUBE
    ID_M_O_CUBE = 109,                  // M-O-CUBE
    ID_S_CUBE = 110,                    // S-CUBE
    ID_S_CONE = 111,                    // S-CONE
    ID_S_CYLINDER = 112,                // S-CYLINDER
    ID_S_CYLICONE = 113,                // S-CYLICONE
    ID_S_CAPSULE = 114,                 // S-CAPSULE
    ID_B_O_CUBE = 115,                  // B-O-CUBE
    ID_R_O_CUBE = 116,                  // R-O-CUBE
    ID_B_P_CONE = 117,                  // B-P-CONE
    ID_B_P_CYLINDER = 118,              // B-P-CYLINDER
    ID_B_P_CYLICONE = 119,              // B-P-CYLICONE
    ID_R_P_CONE = 120,                  // R-P-CONE
    ID_R_P_CYLINDER = 121,              // R-P-CYLINDER
    ID_R_P_CYLICONE = 122,              // R-P-CYLICONE
    ID_S_P_CONE = 123,                  // S-P-CONE
    ID_S_P_CYLINDER = 124,              // S-P-CYLINDER
    ID_S_P_CYLICONE = 125,              // S-P-CYLICONE
    ID_S_C_CAPSULE = 126,               // S-C-CAPSULE
    ID_S_B_CUBE = 127,                  // S-B-CUBE
    ID_S_B_CONE = 128,                  // S-B-CONE
    ID_S_B_CYLINDER = 129,              // S-B-CYLINDER
    ID_S_B_CYLICONE = 130,              // S-B-CYLICONE
    ID_S_R_CUBE = 131,                  // S-R-CUBE
    ID_S_R_CONE = 132,                  // S-R-CONE
    ID_S_R_CYLINDER = 133,              // S-R-CYLINDER
    ID_S_R_CYLICONE = 134,              // S-R-CYLICONE
    ID_S_B_P_CONE = 135,                // S-B-P-CONE
    ID_S_B_P_CYLINDER = 136,            // S-B-P-CYLINDER
    ID_S_B_P_CYLICONE = 137,            // S-B-P-CYLICONE
    ID_S_R_P_CONE = 138,                // S-R-P-CONE
    ID_S_R_P_CYLINDER = 139,            // S-R-P-CYLINDER
    ID_S_R_P_CYLICONE = 140,            // S-R-P-CYLICONE
    ID_ICOSPHERE = 141,                 // ICOSPHERE
    ID_OCTASPHERE = 142,                // OCTASPHERE
    ID_TETRASPHERE = 143,               // TETRASPHERE
    ID_GEOSPHERE = 144,                 // GEOSPHERE
    ID_EXTRUSION_XYZ = 145,             // EXTRSUION-XYZ
    ID_EXTRUSION_X = 146,               // EXTRUSION-X
    ID_EXTRUSION_Y = 147,               // EXTRUSION-Y
    ID_EXTRUSION_Z = 148,               // EXTRUSION-Z
    ID_TOROID = 149,                    // TOROID
    ID_REVOLUTION = 150,                // REVOLUTION
    ID_P_REVOLUTION = 151,              // P-REVOLUTION
    ID_RAIL_XY = 152,                   // RAIL-XY
    ID_RAIL_XZ = 153,                   // RAIL-XZ
    ID_RAIL_YZ = 154,                   // RAIL-YZ
    ID_O_RAIL_XY = 155,                 // O-RAIL-XY
    ID_O_RAIL_XZ = 156,                 // O-RAIL-XZ
    ID_O_RAIL_YZ = 157,                 // O-RAIL-YZ
    ID_CHARACTER_3D = 158,              // CHARACTER-3D
    ID_B_CHARACTER_3D = 159,            // B-CHARACTER-3D
    ID_R_CHARACTER_3D = 160,            // R-CHARACTER-3D
    ID_TEXT_3D = 161,                   // TEXT-3D
    ID_B_TEXT_3D = 162,                 // B-TEXT-3D
    ID_R_TEXT_3D = 163,                 // R-TEXT-3D
    ID_RAIL_XYZ = 164,                  // RAIL-XYZ
    ID_ORAIL_XYZ = 165,                 // ORAIL-XYZ
    ID_SWEEP = 166,                     // SWEEP
    ID_GENERALISED_CYLINDER = 167,      // GC : GENERALISED-CYLINDER
    ID_TRANSLATE = 168,                 // T : TRANSLATE
    ID_SCALE = 169,                     // S : SCALE
    ID_ROTATE = 170,                    // R : ROTATE
    ID_INVERT = 171,                    // I : INVERT
    ID_CENTER = 172,                    // C : CENTER
    ID_ZERO = 173,                      // Z : ZERO
    ID_NZERO = 174,                     // NZ : NZERO
    ID_WIDTH = 175,                     // W : WIDTH
    ID_HEIGHT = 176,                    // H : HEIGHT
    ID_DEPTH = 177,                     // D : DEPTH
    ID_MATRIX_MULTIPLY = 178,           // MM : MATRIX-MULTIPLY
    ID_QUATERNION_ROTATE = 179,         // Q : QUATERNION-ROTATE
    ID_DUO = 180,                       // DUO
    ID_AUTO_LINEAR = 181,               // L : AUTO-LINEAR
    ID_FAST_LINEAR = 182,               // F-L : FAST-LINEAR
    ID_UNION_LINEAR = 183,              // U-L : UNION-LINEAR
    ID_VECTOR_LINEAR = 184,             // V-L : VECTOR-LINEAR
    ID_AUTO_RADIAL_RING = 185,          // RING : AUTO-RADIAL-RING
    ID_FAST_RADIAL_RING = 186,          // F-RING : FAST-RADIAL-RING
    ID_UNION_RADIAL_RING = 187,         // U-RING : UNION-RADIAL-RING
    ID_VECTOR_RADIAL_RING = 188,        // V-RING : VECTOR-RADIAL-RING
    ID_AUTO_CARTESIAN_GRID = 189,       // G : AUTO-CARTESIAN-GRID
    ID_FAST_CARTESIAN_GRID = 190,       // F-G : FAST-CARTESIAN-GRID
    ID_UNION_CARTESIAN_GRID = 191,      // U-G : UNION-CARTESIAN-GRID
    ID_VECTOR_CARTESIAN_GRID = 192,     // V-G : VECTOR-CARTESIAN-GRID
    ID_AUTO_GENERAL_INSTANCE = 193,     // INST : AUTO-GENERAL-INSTANCE
    ID_FAST_GENERAL_INSTANCE = 194,     // F-INST : FAST-GENERAL-INSTANCE
    ID_UNION_GENERAL_INSTANCE = 195,    // U-INST : UNION-GENERAL-INSTANCE
    ID_VECTOR_GENERAL_INSTANCE = 196,   // V-INST : VECTOR-GENERAL-INSTANCE
    ID_AUTO_AXIS_SPIRAL = 197,          // SPI : AUTO-AXIS-SPIRAL
    ID_FAST_AXIS_SPIRAL = 198,          // F-SPI : FAST-AXIS-SPIRAL
    ID_UNION_AXIS_SPIRAL = 199,         // U-SPI : UNION-AXIS-SPIRAL
    ID_VECTOR_AXIS_SPIRAL = 200,        // V-SPI : VECTOR-AXIS-SPIRAL
    ID_AUTO_BUTTERFLY = 201,            // BFLY : AUTO-BUTTERFLY
    ID_FAST_BUTTERFLY = 202,            // F-BFLY : FAST-BUTTERFLY
    ID_UNION_BUTTERFLY = 203,           // U-BFLY : UNION-BUTTERFLY
    ID_VECTOR_BUTTERFLY = 204,          // V-BFLY : VECTOR-BUTTERFLY
    ID_RGB = 205,                       // RGB
    ID_RGBA = 206,                      // RGBA
    ID_HSB = 207,                       // HSB
    ID_HSBA = 208,                      // HSBA
    ID_ALPHA = 209,                     // A : ALPHA
    ID_UNION = 210,                     // + : UNION
    ID_DIFFERENCE = 211,                // - : DIFFERENCE
    ID_INTERSECT = 212,                 // & : INTERSECT
    ID_XOR = 213,                       // % : XOR
    ID_COMPLEMENT = 214,                // ! : COMPLEMENT
    ID_BOOLEAN = 215,                   // CSG : BOOLEAN
    ID_MINIMUM = 216,                   // MIN : MINIMUM
    ID_MAXIMUM = 217,                   // MAX : MAXIMUM
    ID_AVERAGE = 218,                   // AVG : AVERAGE
    ID_AABB_MIDDLE = 219,               // MID : AABB-MIDDLE
    ID_AABB_EXTENT = 220,               // SPN : AABB-EXTENT
    ID_AREA = 221,                      // AREA
    ID_VOLUME = 222,                    // VOLUME
    ID_PERIMETER = 223,                 // PERIMETER
    ID_CONVEX_HULL = 224,               // CH : CONVEX-HULL
    ID_GOURAUD_CONVEX_HULL = 225,       // GCH : GOURAUD-CONVEX-HULL
    ID_TAPER = 226,                     // TAP : TAPER
    ID_TWIST = 227,                     // TWST : TWIST
    ID_SHEAR = 228,                     // SHR : SHEAR
    ID_BEVEL_OPERATOR = 229,            // BVL : BEVEL-OPERATOR
    ID_ROUND_OPERATOR = 230,            // RND : ROUND-OPERATOR
    ID_MERGE_MANIFOLD_VERTEX = 231,     // MMV : MERGE-MANIFOLD-VERTEX
    ID_STRIP_SHARED_VERTEX = 232,       // SSV : STRIP-SHARED-VERTEX
    ID_NON_MANIFOLD_MERGE = 233,        // NMM : NON-MANIFOLD-MERGE
    ID_TESSELATE = 234,                 // TESS : TESSELATE
    ID_SPLIT_PUSH_OPERATOR = 235,       // SP : SPLIT-PUSH-OPERATOR
    ID_STRAIGHT_LINE_SKELETON = 236,    // SLS : STRAIGHT-LINE-SKELETON
    ID_DICE_OPERATOR = 237,             // DICE : DICE-OPERATOR
    ID_SLICE = 238,                     // SLCE : SLICE
    ID_BINARY_CUT = 239,                // CUT : BINARY-CUT
    ID_PRINT = 240,                     // PRINT
    ID_SIZE_OF = 241,                   // SIZE-OF
    ID_TYPE_OF = 242,                   // TYPE-OF
    ID_TO_STRING = 243,                 // TO-STRING
    ID_IDENTIFIER = 244,                // ID : IDENTIFIER
    ID_SINE = 245,                      // SINE
    ID_COSINE = 246,                    // COSINE
    ID_TANGENT = 247,                   // TANGENT
    ID_ARC_SINE = 248,                  // ARC-SINE
    ID_ARC_COSINE = 249,                // ARC-COSINE
    ID_ARC_TANGENT = 250,               // ARC-TANGENT
    ID_ABSOLUTE = 251,                  // ABSOLUTE
    ID_SQUARE_ROOT = 252,               // SQUARE-ROOT
    ID_CUBE_ROOT = 253,                 // CUBE-ROOT
    ID_SIGN = 254,                      // SIGN
    ID_POWER = 255,                     // POWER
    ID_LOGARITHM = 256,                 // LOGARITHM
    ID_LESS_THAN = 257,                 // LT : LESS-THAN
    ID_LESS_THAN_OR_EQUAL_TO = 258,     // LEQ : LESS-THAN-OR-EQUAL-TO
    ID_GREATER_THAN = 259,              // GT : GREATER-THAN
    ID_GREATER_THAN_OR_EQUAL_TO = 260,  // GEQ : GREATER-THAN-OR-EQUAL-TO
};

static_assert(ID_GREATER_THAN_OR_EQUAL_TO + 1 == keyword_count, "one name per keyword id");

inline constexpr std::array<std::string_view, keyword_count> keyword_id_display_names = {
    "BOX-2D",
    "B-BOX-2D",
    "R-BOX-2D",
    "CIRCLE",
    "OVAL",
    "ARC",
    "PIE",
    "ARCH",
    "CAP-2D",
    "TRIANGLE",
    "QUADRILATERAL",
    "PARALLELOGRAM",
    "STAR-2D",
    "ARROW-2D",
    "SQUARE",
    "PENTAGON",
    "HEXAGON",
    "SEPTAGON",
    "OCTAGON",
    "NONAGON",
    "DECAGON",
    "REG : REGULAR-POLYGON",
    "POLYGON",
    "B-POLYGON",
    "R-POLYGON",
    "CURVE-2D",
    "BEZIER-2D",
    "RAIL-2D",
    "B-RAIL-2D",
    "R-RAIL-2D",
    "CHARACTER-2D",
    "B-CHARACTER-2D",
    "R-CHARACTER-2D",
    "TEXT-2D",
    "B-TEXT-2D",
    "R-TEXT-2D",
    "LINE",
    "O-ARC",
    "O-ARCH",
    "PATH",
    "B-PATH",
    "R-PATH",
    "O-CURVE-2D",
    "O-BEZIER-2D",
    "O-RAIL-2D",
    "O-B-RAIL-2D",
    "O-R-RAIL-2D",
    "CUBE",
    "TETRAHEDRON",
    "OCTAHEDRON",
    "DODECAHEDRON",
    "ICOSAHEDRON",
    "HEXAHEDRON",
    "CONE",
    "CYLINDER",
    "CYLICONE",
    "SPHERE",
    "CAPSULE",
    "ELLIPSOID",
    "TORUS",
    "PYRAMID",
    "GABLE",
    "DIAMOND",
    "WEDGE",
    "BRACKET",
    "TAPER-TOP-BOX",
    "ROUND-TOP-BOX",
    "BEZIER-TOP-BOX",
    "M-CUBE",
    "M-TETRAHEDRON",
    "M-OCTAHEDRON",
    "M-DODECAHEDRON",
    "M-ICOSAHEDRON",
    "M-HEXAHEDRON",
    "P-CONE",
    "P-CYLINDER",
    "P-CYLICONE",
    "C-SPHERE",
    "C-CAPSULE",
    "C-ELLIPSOID",
    "B-CUBE",
    "B-CONE",
    "B-CYLINDER",
    "B-CYLICONE",
    "B-PYRAMID",
    "B-GABLE",
    "B-WEDGE",
    "B-DIAMOND",
    "B-BRACKET",
    "B-TETRAHEDRON",
    "B-OCTAHEDRON",
    "B-DODECAHEDRON",
    "B-ICOSAHEDRON",
    "B-HEXAHEDRON",
    "R-CUBE",
    "R-CONE",
    "R-CYLINDER",
    "R-CYLICONE",
    "R-PYRAMID",
    "R-GABLE",
    "R-WEDGE",
    "R-DIAMOND",
    "R-BRACKET",
    "R-TETRAHEDRON",
    "R-OCTAHEDRON",
    "R-DODECAHEDRON",
    "R-ICOSAHEDRON",
    "R-HEXAHEDRON",
    "O-CUBE",
    "M-O-CUBE",
    "S-CUBE",
    "S-CONE",
    "S-CYLINDER",
    "S-CYLICONE",
    "S-CAPSULE",
    "B-O-CUBE",
    "R-O-CUBE",
    "B-P-CONE",
    "B-P-CYLINDER",
    "B-P-CYLICONE",
    "R-P-CONE",
    "R-P-CYLINDER",
    "R-P-CYLICONE",
    "S-P-CONE",
    "S-P-CYLINDER",
    "S-P-CYLICONE",
    "S-C-CAPSULE",
    "S-B-CUBE",
    "S-B-CONE",
    "S-B-CYLINDER",
    "S-B-CYLICONE",
    "S-R-CUBE",
    "S-R-CONE",
    "S-R-CYLINDER",
    "S-R-CYLICONE",
    "S-B-P-CONE",
    "S-B-P-CYLINDER",
    "S-B-P-CYLICONE",
    "S-R-P-CONE",
    "S-R-P-CYLINDER",
    "S-R-P-CYLICONE",
    "ICOSPHERE",
    "OCTASPHERE",
    "TETRASPHERE",
    "GEOSPHERE",
    "EXTRSUION-XYZ",
    "EXTRUSION-X",
    "EXTRUSION-Y",
    "EXTRUSION-Z",
    "TOROID",
    "REVOLUTION",
    "P-REVOLUTION",
    "RAIL-XY",
    "RAIL-XZ",
    "RAIL-YZ",
    "O-RAIL-XY",
    "O-RAIL-XZ",
    "O-RAIL-YZ",
    "CHARACTER-3D",
    "B-CHARACTER-3D",
    "R-CHARACTER-3D",
    "TEXT-3D",
    "B-TEXT-3D",
    "R-TEXT-3D",
    "RAIL-XYZ",
    "ORAIL-XYZ",
    "SWEEP",
    "GC : GENERALISED-CYLINDER",
    "T : TRANSLATE",
    "S : SCALE",
    "R : ROTATE",
    "I : INVERT",
    "C : CENTER",
    "Z : ZERO",
    "NZ : NZERO",
    "W : WIDTH",
    "H : HEIGHT",
    "D : DEPTH",
    "MM : MATRIX-MULTIPLY",
    "Q : QUATERNION-ROTATE",
    "DUO",
    "L : AUTO-LINEAR",
    "F-L : FAST-LINEAR",
    "U-L : UNION-LINEAR",
    "V-L : VECTOR-LINEAR",
    "RING : AUTO-RADIAL-RING",
    "F-RING : FAST-RADIAL-RING",
    "U-RING : UNION-RADIAL-RING",
    "V-RING : VECTOR-RADIAL-RING",
    "G : AUTO-CARTESIAN-GRID",
    "F-G : FAST-CARTESIAN-GRID",
    "U-G : UNION-CARTESIAN-GRID",
    "V-G : VECTOR-CARTESIAN-GRID",
    "INST : AUTO-GENERAL-INSTANCE",
    "F-INST : FAST-GENERAL-INSTANCE",
    "U-INST : UNION-GENERAL-INSTANCE",
    "V-INST : VECTOR-GENERAL-INSTANCE",
    "SPI : AUTO-AXIS-SPIRAL",
    "F-SPI : FAST-AXIS-SPIRAL",
    "U-SPI : UNION-AXIS-SPIRAL",
    "V-SPI : VECTOR-AXIS-SPIRAL",
    "BFLY : AUTO-BUTTERFLY",
    "F-BFLY : FAST-BUTTERFLY",
    "U-BFLY : UNION-BUTTERFLY",
    "V-BFLY : VECTOR-BUTTERFLY",
    "RGB",
    "RGBA",
    "HSB",
    "HSBA",
    "A : ALPHA",
    "+ : UNION",
    "- : DIFFERENCE",
    "& : INTERSECT",
    "% : XOR",
    "! : COMPLEMENT",
    "CSG : BOOLEAN",
    "MIN : MINIMUM",
    "MAX : MAXIMUM",
    "AVG : AVERAGE",
    "MID : AABB-MIDDLE",
    "SPN : AABB-EXTENT",
    "AREA",
    "VOLUME",
    "PERIMETER",
    "CH : CONVEX-HULL",
    "GCH : GOURAUD-CONVEX-HULL",
    "TAP : TAPER",
    "TWST : TWIST",
    "SHR : SHEAR",
    "BVL : BEVEL-OPERATOR",
    "RND : ROUND-OPERATOR",
    "MMV : MERGE-MANIFOLD-VERTEX",
    "SSV : STRIP-SHARED-VERTEX",
    "NMM : NON-MANIFOLD-MERGE",
    "TESS : TESSELATE",
    "SP : SPLIT-PUSH-OPERATOR",
    "SLS : STRAIGHT-LINE-SKELETON",
    "DICE : DICE-OPERATOR",
    "SLCE : SLICE",
    "CUT : BINARY-CUT",
    "PRINT",
    "SIZE-OF",
    "TYPE-OF",
    "TO-STRING",
    "ID : IDENTIFIER",
    "SINE",
    "COSINE",
    "TANGENT",
    "ARC-SINE",
    "ARC-COSINE",
    "ARC-TANGENT",
    "ABSOLUTE",
    "SQUARE-ROOT",
    "CUBE-ROOT",
    "SIGN",
    "POWER",
    "LOGARITHM",
    "LT : LESS-THAN",
    "LEQ : LESS-THAN-OR-EQUAL-TO",
    "GT : GREATER-THAN",
    "GEQ : GREATER-THAN-OR-EQUAL-TO",
};

}  // namespace KW
