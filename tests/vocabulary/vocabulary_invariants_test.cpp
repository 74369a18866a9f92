// The whole vocabulary against the project's keyword tables: descriptor count,
// alias totals, key uniqueness, lead characters, and per id the display name,
// the alias count and the first and last alias as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>

#include "vocabulary/globals.h"
#include "vocabulary/keyword_rows.h"

namespace {

// Holds the keyword descriptors to a table of expected rows, then to rules that span the whole
// set. The first test walks the rows and checks each descriptor's name, alias count, end aliases
// and parallel list of normalised keys. The later tests show that no two aliases share a key,
// match lead characters to keys, look up constructor names among their own keys, and compare
// chosen alias lists in full or in part. The tests only read the descriptors, so they do not
// depend on the order in which they run.
struct DescriptorRow {
    // Doubles as the index into keyword_descriptors, so renumbering a keyword means moving its
    // descriptor as well as changing its row.
    KeywordId id;
    // Compared exactly as written, including the "short : long" form that many rows carry, such as
    // "T : TRANSLATE". It is a label and need not equal an alias.
    const char* name;
    // For composed names this is the product of the alternatives for each part. O-CUBE has 18
    // aliases and a bevel prefix has 6 spellings, so B-O-CUBE has 6 * 18 = 108; adding one
    // spelling to a shared part therefore changes the count of every row built from it.
    std::size_t alias_count;
    // Spelled with its hyphens, before normalisation. In a list of one, such as CIRCLE, it equals
    // last_alias.
    const char* first_alias;
    // Together with first_alias and the count this catches entries added, dropped or moved at
    // either end, but not a reordering in the middle; SpelledOutAliasOrders covers that for chosen
    // ids.
    const char* last_alias;
};

// ---- generated: transcribed by a script from the keyword rows of the project's
// vocabulary tables (id, display name, count column, first and last alias of the
// list the row spells out or its builder produces); to regenerate, rerun that
// transcription and replace the block up to "end generated". ----
const DescriptorRow expected_rows[] = {
    {0, "BOX-2D", 6, "BOX", "RECTANGLE-2D"},
    {1, "B-BOX-2D", 36, "B-BOX", "CHAMFERED-RECTANGLE-2D"},
    {2, "R-BOX-2D", 24, "R-BOX", "ROUNDED-RECTANGLE-2D"},
    {3, "CIRCLE", 1, "CIRCLE", "CIRCLE"},
    {4, "OVAL", 2, "OVAL", "ELLIPSE"},
    {5, "ARC", 1, "ARC", "ARC"},
    {6, "PIE", 1, "PIE", "PIE"},
    {7, "ARCH", 2, "ARCH", "ARCHWAY"},
    {8, "CAP-2D", 2, "CAP-2D", "CAPSULE-2D"},
    {9, "TRIANGLE", 2, "TRI", "TRIANGLE"},
    {10, "QUADRILATERAL", 2, "QUAD", "QUADRILATERAL"},
    {11, "PARALLELOGRAM", 3, "PGRAM", "PARALLELOGRAM"},
    {12, "STAR-2D", 1, "STAR-2D", "STAR-2D"},
    {13, "ARROW-2D", 1, "ARROW-2D", "ARROW-2D"},
    {14, "SQUARE", 5, "SQUARE", "REGULAR-POLYGON-4"},
    {15, "PENTAGON", 5, "PENTAGON", "REGULAR-POLYGON-5"},
    {16, "HEXAGON", 5, "HEXAGON", "REGULAR-POLYGON-6"},
    {17, "SEPTAGON", 6, "SEPTAGON", "REGULAR-POLYGON-7"},
    {18, "OCTAGON", 5, "OCTAGON", "REGULAR-POLYGON-8"},
    {19, "NONAGON", 5, "NONAGON", "REGULAR-POLYGON-9"},
    {20, "DECAGON", 5, "DECAGON", "REGULAR-POLYGON-10"},
    {21, "REG : REGULAR-POLYGON", 5, "REG", "REGULAR-POLYGON"},
    {22, "POLYGON", 4, "POLY", "POLYGON-2D"},
    {23, "B-POLYGON", 24, "B-POLY", "CHAMFERED-POLYGON-2D"},
    {24, "R-POLYGON", 16, "R-POLY", "ROUNDED-POLYGON-2D"},
    {25, "CURVE-2D", 4, "CURVE-2D", "ROUNDED-CURVE-2D"},
    {26, "BEZIER-2D", 4, "BEZIER-2D", "BEZIER-CURVE-2D"},
    {27, "RAIL-2D", 3, "RAIL-2D", "PROJECTED-RAIL-2D"},
    {28, "B-RAIL-2D", 18, "B-RAIL-2D", "CHAMFERED-PROJECTED-RAIL-2D"},
    {29, "R-RAIL-2D", 12, "R-RAIL-2D", "ROUNDED-PROJECTED-RAIL-2D"},
    {30, "CHARACTER-2D", 2, "CHAR-2D", "CHARACTER-2D"},
    {31, "B-CHARACTER-2D", 12, "B-CHAR-2D", "CHAMFERED-CHARACTER-2D"},
    {32, "R-CHARACTER-2D", 8, "R-CHAR-2D", "ROUNDED-CHARACTER-2D"},
    {33, "TEXT-2D", 6, "TEXT-2D", "TEXT-SEQUENCE-2D"},
    {34, "B-TEXT-2D", 36, "B-TEXT-2D", "CHAMFERED-TEXT-SEQUENCE-2D"},
    {35, "R-TEXT-2D", 24, "R-TEXT-2D", "ROUNDED-TEXT-SEQUENCE-2D"},
    {36, "LINE", 2, "LINE", "LINE-2D"},
    {37, "O-ARC", 2, "O-ARC", "OPEN-ARC"},
    {38, "O-ARCH", 4, "O-ARCH", "OPEN-ARCHWAY"},
    {39, "PATH", 3, "PATH", "POLYLINE-PATH"},
    {40, "B-PATH", 18, "B-PATH", "CHAMFERED-POLYLINE-PATH"},
    {41, "R-PATH", 12, "R-PATH", "ROUNDED-POLYLINE-PATH"},
    {42, "O-CURVE-2D", 8, "O-CURVE-2D", "OPEN-ROUNDED-CURVE-2D"},
    {43, "O-BEZIER-2D", 8, "O-BEZIER-2D", "OPEN-BEZIER-CURVE-2D"},
    {44, "O-RAIL-2D", 6, "O-RAIL-2D", "OPEN-PROJECTED-RAIL-2D"},
    {45, "O-B-RAIL-2D", 36, "O-B-RAIL-2D", "OPEN-CHAMFERED-PROJECTED-RAIL-2D"},
    {46, "O-R-RAIL-2D", 24, "O-R-RAIL-2D", "OPEN-ROUNDED-PROJECTED-RAIL-2D"},
    {47, "CUBE", 3, "CUBE", "CUBOID"},
    {48, "TETRAHEDRON", 1, "TETRAHEDRON", "TETRAHEDRON"},
    {49, "OCTAHEDRON", 1, "OCTAHEDRON", "OCTAHEDRON"},
    {50, "DODECAHEDRON", 1, "DODECAHEDRON", "DODECAHEDRON"},
    {51, "ICOSAHEDRON", 1, "ICOSAHEDRON", "ICOSAHEDRON"},
    {52, "HEXAHEDRON", 1, "HEXAHEDRON", "HEXAHEDRON"},
    {53, "CONE", 1, "CONE", "CONE"},
    {54, "CYLINDER", 1, "CYLINDER", "CYLINDER"},
    {55, "CYLICONE", 1, "CYLICONE", "CYLICONE"},
    {56, "SPHERE", 1, "SPHERE", "SPHERE"},
    {57, "CAPSULE", 3, "CAPSULE", "CAPSULE-3D"},
    {58, "ELLIPSOID", 1, "ELLIPSOID", "ELLIPSOID"},
    {59, "TORUS", 1, "TORUS", "TORUS"},
    {60, "PYRAMID", 1, "PYRAMID", "PYRAMID"},
    {61, "GABLE", 1, "GABLE", "GABLE"},
    {62, "DIAMOND", 1, "DIAMOND", "DIAMOND"},
    {63, "WEDGE", 1, "WEDGE", "WEDGE"},
    {64, "BRACKET", 1, "BRACKET", "BRACKET"},
    {65, "TAPER-TOP-BOX", 6, "T-BOX", "TAPERED-TOP-BOX"},
    {66, "ROUND-TOP-BOX", 5, "R-T-BOX", "ROUND-TAPER-TOP-BOX"},
    {67, "BEZIER-TOP-BOX", 5, "B-T-BOX", "BEZIER-TAPER-TOP-BOX"},
    {68, "M-CUBE", 6, "M-CUBE", "MANIFOLD-CUBOID"},
    {69, "M-TETRAHEDRON", 2, "M-TETRAHEDRON", "MANIFOLD-TETRAHEDRON"},
    {70, "M-OCTAHEDRON", 2, "M-OCTAHEDRON", "MANIFOLD-OCTAHEDRON"},
    {71, "M-DODECAHEDRON", 2, "M-DODECAHEDRON", "MANIFOLD-DODECAHEDRON"},
    {72, "M-ICOSAHEDRON", 2, "M-ICOSAHEDRON", "MANIFOLD-ICOSAHEDRON"},
    {73, "M-HEXAHEDRON", 2, "M-HEXAHEDRON", "MANIFOLD-HEXAHEDRON"},
    {74, "P-CONE", 4, "P-CONE", "POLAR-POINT-CONE"},
    {75, "P-CYLINDER", 4, "P-CYLINDER", "POLAR-POINT-CYLINDER"},
    {76, "P-CYLICONE", 4, "P-CYLICONE", "POLAR-POINT-CYLICONE"},
    {77, "C-SPHERE", 3, "C-SPHERE", "CAPPED-SPHERE"},
    {78, "C-CAPSULE", 9, "C-CAPSULE", "CAPPED-CAPSULE-3D"},
    {79, "C-ELLIPSOID", 3, "C-ELLIPSOID", "CAPPED-ELLIPSOID"},
    {80, "B-CUBE", 18, "B-CUBE", "CHAMFERED-CUBOID"},
    {81, "B-CONE", 6, "B-CONE", "CHAMFERED-CONE"},
    {82, "B-CYLINDER", 6, "B-CYLINDER", "CHAMFERED-CYLINDER"},
    {83, "B-CYLICONE", 6, "B-CYLICONE", "CHAMFERED-CYLICONE"},
    {84, "B-PYRAMID", 6, "B-PYRAMID", "CHAMFERED-PYRAMID"},
    {85, "B-GABLE", 6, "B-GABLE", "CHAMFERED-GABLE"},
    {86, "B-WEDGE", 6, "B-WEDGE", "CHAMFERED-WEDGE"},
    {87, "B-DIAMOND", 6, "B-DIAMOND", "CHAMFERED-DIAMOND"},
    {88, "B-BRACKET", 6, "B-BRACKET", "CHAMFERED-BRACKET"},
    {89, "B-TETRAHEDRON", 6, "B-TETRAHEDRON", "CHAMFERED-TETRAHEDRON"},
    {90, "B-OCTAHEDRON", 6, "B-OCTAHEDRON", "CHAMFERED-OCTAHEDRON"},
    {91, "B-DODECAHEDRON", 6, "B-DODECAHEDRON", "CHAMFERED-DODECAHEDRON"},
    {92, "B-ICOSAHEDRON", 6, "B-ICOSAHEDRON", "CHAMFERED-ICOSAHEDRON"},
    {93, "B-HEXAHEDRON", 6, "B-HEXAHEDRON", "CHAMFERED-HEXAHEDRON"},
    {94, "R-CUBE", 12, "R-CUBE", "ROUNDED-CUBOID"},
    {95, "R-CONE", 4, "R-CONE", "ROUNDED-CONE"},
    {96, "R-CYLINDER", 4, "R-CYLINDER", "ROUNDED-CYLINDER"},
    {97, "R-CYLICONE", 4, "R-CYLICONE", "ROUNDED-CYLICONE"},
    {98, "R-PYRAMID", 4, "R-PYRAMID", "ROUNDED-PYRAMID"},
    {99, "R-GABLE", 4, "R-GABLE", "ROUNDED-GABLE"},
    {100, "R-WEDGE", 4, "R-WEDGE", "ROUNDED-WEDGE"},
    {101, "R-DIAMOND", 4, "R-DIAMOND", "ROUNDED-DIAMOND"},
    {102, "R-BRACKET", 4, "R-BRACKET", "ROUNDED-BRACKET"},
    {103, "R-TETRAHEDRON", 4, "R-TETRAHEDRON", "ROUNDED-TETRAHEDRON"},
    {104, "R-OCTAHEDRON", 4, "R-OCTAHEDRON", "ROUNDED-OCTAHEDRON"},
    {105, "R-DODECAHEDRON", 4, "R-DODECAHEDRON", "ROUNDED-DODECAHEDRON"},
    {106, "R-ICOSAHEDRON", 4, "R-ICOSAHEDRON", "ROUNDED-ICOSAHEDRON"},
    {107, "R-HEXAHEDRON", 4, "R-HEXAHEDRON", "ROUNDED-HEXAHEDRON"},
    {108, "O-CUBE", 18, "O-CUBE", "OCTANT-SPLIT-CUBOID"},
    {109, "M-O-CUBE", 36, "M-O-CUBE", "MANIFOLD-OCTANT-SPLIT-CUBOID"},
    {110, "S-CUBE", 15, "S-CUBE", "SUB-DIVIDED-CUBOID"},
    {111, "S-CONE", 5, "S-CONE", "SUB-DIVIDED-CONE"},
    {112, "S-CYLINDER", 5, "S-CYLINDER", "SUB-DIVIDED-CYLINDER"},
    {113, "S-CYLICONE", 5, "S-CYLICONE", "SUB-DIVIDED-CYLICONE"},
    {114, "S-CAPSULE", 15, "S-CAPSULE", "SUB-DIVIDED-CAPSULE-3D"},
    {115, "B-O-CUBE", 108, "B-O-CUBE", "CHAMFERED-OCTANT-SPLIT-CUBOID"},
    {116, "R-O-CUBE", 72, "R-O-CUBE", "ROUNDED-OCTANT-SPLIT-CUBOID"},
    {117, "B-P-CONE", 24, "B-P-CONE", "CHAMFERED-POLAR-POINT-CONE"},
    {118, "B-P-CYLINDER", 24, "B-P-CYLINDER", "CHAMFERED-POLAR-POINT-CYLINDER"},
    {119, "B-P-CYLICONE", 24, "B-P-CYLICONE", "CHAMFERED-POLAR-POINT-CYLICONE"},
    {120, "R-P-CONE", 16, "R-P-CONE", "ROUNDED-POLAR-POINT-CONE"},
    {121, "R-P-CYLINDER", 16, "R-P-CYLINDER", "ROUNDED-POLAR-POINT-CYLINDER"},
    {122, "R-P-CYLICONE", 16, "R-P-CYLICONE", "ROUNDED-POLAR-POINT-CYLICONE"},
    {123, "S-P-CONE", 20, "S-P-CONE", "SUB-DIVIDED-POLAR-POINT-CONE"},
    {124, "S-P-CYLINDER", 20, "S-P-CYLINDER", "SUB-DIVIDED-POLAR-POINT-CYLINDER"},
    {125, "S-P-CYLICONE", 20, "S-P-CYLICONE", "SUB-DIVIDED-POLAR-POINT-CYLICONE"},
    {126, "S-C-CAPSULE", 45, "S-C-CAPSULE", "SUB-DIVIDED-CAPPED-CAPSULE-3D"},
    {127, "S-B-CUBE", 90, "S-B-CUBE", "SUB-DIVIDED-CHAMFERED-CUBOID"},
    {128, "S-B-CONE", 30, "S-B-CONE", "SUB-DIVIDED-CHAMFERED-CONE"},
    {129, "S-B-CYLINDER", 30, "S-B-CYLINDER", "SUB-DIVIDED-CHAMFERED-CYLINDER"},
    {130, "S-B-CYLICONE", 30, "S-B-CYLICONE", "SUB-DIVIDED-CHAMFERED-CYLICONE"},
    {131, "S-R-CUBE", 60, "S-R-CUBE", "SUB-DIVIDED-ROUNDED-CUBOID"},
    {132, "S-R-CONE", 20, "S-R-CONE", "SUB-DIVIDED-ROUNDED-CONE"},
    {133, "S-R-CYLINDER", 20, "S-R-CYLINDER", "SUB-DIVIDED-ROUNDED-CYLINDER"},
    {134, "S-R-CYLICONE", 20, "S-R-CYLICONE", "SUB-DIVIDED-ROUNDED-CYLICONE"},
    {135, "S-B-P-CONE", 120, "S-B-P-CONE", "SUB-DIVIDED-CHAMFERED-POLAR-POINT-CONE"},
    {136, "S-B-P-CYLINDER", 120, "S-B-P-CYLINDER", "SUB-DIVIDED-CHAMFERED-POLAR-POINT-CYLINDER"},
    {137, "S-B-P-CYLICONE", 120, "S-B-P-CYLICONE", "SUB-DIVIDED-CHAMFERED-POLAR-POINT-CYLICONE"},
    {138, "S-R-P-CONE", 80, "S-R-P-CONE", "SUB-DIVIDED-ROUNDED-POLAR-POINT-CONE"},
    {139, "S-R-P-CYLINDER", 80, "S-R-P-CYLINDER", "SUB-DIVIDED-ROUNDED-POLAR-POINT-CYLINDER"},
    {140, "S-R-P-CYLICONE", 80, "S-R-P-CYLICONE", "SUB-DIVIDED-ROUNDED-POLAR-POINT-CYLICONE"},
    {141, "ICOSPHERE", 2, "ICOSPHERE", "ICOSAHEDRAL-SPHERE"},
    {142, "OCTASPHERE", 2, "OCTASPHERE", "OCTAHEDRAL-SPHERE"},
    {143, "TETRASPHERE", 2, "TETRASPHERE", "TETRAHEDRAL-SPHERE"},
    {144, "GEOSPHERE", 3, "GEOSPHERE", "GEODETIC-SPHERE"},
    {145, "EXTRSUION-XYZ", 8, "EXTRUDE", "LINEAR-EXTRUSION-XYZ"},
    {146, "EXTRUSION-X", 12, "EXTRUDE-X", "LINEAR-EXTRUSION-ZY"},
    {147, "EXTRUSION-Y", 12, "EXTRUDE-Y", "LINEAR-EXTRUSION-ZX"},
    {148, "EXTRUSION-Z", 12, "EXTRUDE-Z", "LINEAR-EXTRUSION-YX"},
    {149, "TOROID", 1, "TOROID", "TOROID"},
    {150, "REVOLUTION", 2, "REVOLVE", "REVOLUTION"},
    {151, "P-REVOLUTION", 8, "P-REVOLVE", "POLAR-POINT-REVOLUTION"},
    {152, "RAIL-XY", 8, "RAIL-XY", "CONSTRAINED-RAIL-YX"},
    {153, "RAIL-XZ", 8, "RAIL-XZ", "CONSTRAINED-RAIL-ZX"},
    {154, "RAIL-YZ", 8, "RAIL-YZ", "CONSTRAINED-RAIL-ZY"},
    {155, "O-RAIL-XY", 16, "O-RAIL-XY", "OPEN-CONSTRAINED-RAIL-YX"},
    {156, "O-RAIL-XZ", 16, "O-RAIL-XZ", "OPEN-CONSTRAINED-RAIL-ZX"},
    {157, "O-RAIL-YZ", 16, "O-RAIL-YZ", "OPEN-CONSTRAINED-RAIL-ZY"},
    {158, "CHARACTER-3D", 2, "CHAR-3D", "CHARACTER-3D"},
    {159, "B-CHARACTER-3D", 12, "B-CHAR-3D", "CHAMFERED-CHARACTER-3D"},
    {160, "R-CHARACTER-3D", 8, "R-CHAR-3D", "ROUNDED-CHARACTER-3D"},
    {161, "TEXT-3D", 6, "TEXT-3D", "TEXT-SEQUENCE-3D"},
    {162, "B-TEXT-3D", 36, "B-TEXT-3D", "CHAMFERED-TEXT-SEQUENCE-3D"},
    {163, "R-TEXT-3D", 24, "R-TEXT-3D", "ROUNDED-TEXT-SEQUENCE-3D"},
    {164, "RAIL-XYZ", 1, "RAIL-XYZ", "RAIL-XYZ"},
    {165, "ORAIL-XYZ", 1, "O-RAIL-XYZ", "O-RAIL-XYZ"},
    {166, "SWEEP", 1, "SWEEP", "SWEEP"},
    {167, "GC : GENERALISED-CYLINDER", 1, "GC", "GC"},
    {168, "T : TRANSLATE", 80, "T", "OFFSET-ZYX"},
    {169, "S : SCALE", 32, "S", "SCALE-ZYX"},
    {170, "R : ROTATE", 216, "R", "EULER-ROTATION-Z-N-90"},
    {171, "I : INVERT", 64, "I", "REFLECT-ZYX"},
    {172, "C : CENTER", 32, "C", "CENTER-ZYX"},
    {173, "Z : ZERO", 80, "Z", "POSITIVE-ZERO-ZYX"},
    {174, "NZ : NZERO", 48, "N-Z", "NEGATIVE-ZERO-ZYX"},
    {175, "W : WIDTH", 4, "W", "WIDTH-RESIZE"},
    {176, "H : HEIGHT", 4, "H", "HEIGHT-RESIZE"},
    {177, "D : DEPTH", 4, "D", "DEPTH-RESIZE"},
    {178, "MM : MATRIX-MULTIPLY", 3, "MM", "MATRIX-MULTIPLICATION"},
    {179, "Q : QUATERNION-ROTATE", 5, "Q", "QUATERNION-ROTATION"},
    {180, "DUO", 3, "DUO", "CLONE"},
    {181, "L : AUTO-LINEAR", 120, "L", "AUTO-CONDITIONAL-LINEAR-REPEAT-XYZ"},
    {182, "F-L : FAST-LINEAR", 40, "F-L", "FAST-LINEAR-REPEAT-XYZ"},
    {183, "U-L : UNION-LINEAR", 60, "U-L", "UNION-LINEAR-REPEAT-XYZ"},
    {184, "V-L : VECTOR-LINEAR", 40, "V-L", "VECTOR-LINEAR-REPEAT-XYZ"},
    {185, "RING : AUTO-RADIAL-RING", 216, "RING", "AUTO-CONDITIONAL-POLAR-RING-REPEAT-Z"},
    {186, "F-RING : FAST-RADIAL-RING", 72, "F-RING", "FAST-POLAR-RING-REPEAT-Z"},
    {187, "U-RING : UNION-RADIAL-RING", 108, "U-RING", "UNION-POLAR-RING-REPEAT-Z"},
    {188, "V-RING : VECTOR-RADIAL-RING", 72, "V-RING", "VECTOR-POLAR-RING-REPEAT-Z"},
    {189, "G : AUTO-CARTESIAN-GRID", 468, "G", "AUTO-CONDITIONAL-CARTESIAN-GRID-REPEAT-ZYX"},
    {190, "F-G : FAST-CARTESIAN-GRID", 156, "F-G", "FAST-CARTESIAN-GRID-REPEAT-ZYX"},
    {191, "U-G : UNION-CARTESIAN-GRID", 234, "U-G", "UNION-CARTESIAN-GRID-REPEAT-ZYX"},
    {192, "V-G : VECTOR-CARTESIAN-GRID", 156, "V-G", "VECTOR-CARTESIAN-GRID-REPEAT-ZYX"},
    {193, "INST : AUTO-GENERAL-INSTANCE", 480, "INST", "AUTO-CONDITIONAL-GENERAL-INSTANCE-REPEAT-ZYX"},
    {194, "F-INST : FAST-GENERAL-INSTANCE", 160, "F-INST", "FAST-GENERAL-INSTANCE-REPEAT-ZYX"},
    {195, "U-INST : UNION-GENERAL-INSTANCE", 240, "U-INST", "UNION-GENERAL-INSTANCE-REPEAT-ZYX"},
    {196, "V-INST : VECTOR-GENERAL-INSTANCE", 160, "V-INST", "VECTOR-GENERAL-INSTANCE-REPEAT-ZYX"},
    {197, "SPI : AUTO-AXIS-SPIRAL", 90, "SPI-X", "AUTO-CONDITIONAL-AXIS-SPIRAL-REPEAT-Z"},
    {198, "F-SPI : FAST-AXIS-SPIRAL", 30, "F-SPI-X", "FAST-AXIS-SPIRAL-REPEAT-Z"},
    {199, "U-SPI : UNION-AXIS-SPIRAL", 45, "U-SPI-X", "UNION-AXIS-SPIRAL-REPEAT-Z"},
    {200, "V-SPI : VECTOR-AXIS-SPIRAL", 30, "V-SPI-X", "VECTOR-AXIS-SPIRAL-REPEAT-Z"},
    {201, "BFLY : AUTO-BUTTERFLY", 54, "BFLY-X", "AUTO-CONDITIONAL-BUTTERFLY-REPEAT-Z"},
    {202, "F-BFLY : FAST-BUTTERFLY", 18, "F-BFLY-X", "FAST-BUTTERFLY-REPEAT-Z"},
    {203, "U-BFLY : UNION-BUTTERFLY", 27, "U-BFLY-X", "UNION-BUTTERFLY-REPEAT-Z"},
    {204, "V-BFLY : VECTOR-BUTTERFLY", 18, "V-BFLY-X", "VECTOR-BUTTERFLY-REPEAT-Z"},
    {205, "RGB", 2, "RGB", "RED-GREEN-BLUE"},
    {206, "RGBA", 4, "RGBA", "RED-GREEN-BLUE-ALPHA"},
    {207, "HSB", 2, "HSB", "HUE-SATURATION-BRIGHTNESS"},
    {208, "HSBA", 2, "HSBA", "HUE-SATURATION-BRIGHTNESS-ALPHA"},
    {209, "A : ALPHA", 5, "A", "OPACITY"},
    {210, "+ : UNION", 7, "UNION", "SET-UNION"},
    {211, "- : DIFFERENCE", 6, "DIFFERENCE", "SET-DIFFERENCE"},
    {212, "& : INTERSECT", 6, "INTERSECT", "SET-INTERSECTION"},
    {213, "% : XOR", 8, "XOR", "SET-EXCLUSIVE-DISJUNCTION"},
    {214, "! : COMPLEMENT", 7, "COMPLEMENT", "SET-NEGATION"},
    {215, "CSG : BOOLEAN", 4, "CSG", "BOOLEAN-CHAIN"},
    {216, "MIN : MINIMUM", 48, "MIN", "BBMIN-ZYX"},
    {217, "MAX : MAXIMUM", 48, "MAX", "BBMAX-ZYX"},
    {218, "AVG : AVERAGE", 112, "AVG", "GEOMETRIC-MEAN-ZYX"},
    {219, "MID : AABB-MIDDLE", 80, "MID", "BBMID-ZYX"},
    {220, "SPN : AABB-EXTENT", 80, "SPN", "BBSPAN-ZYX"},
    {221, "AREA", 2, "AREA", "SURFACE-AREA"},
    {222, "VOLUME", 2, "VOL", "VOLUME"},
    {223, "PERIMETER", 2, "PERIM", "PERIMETER"},
    {224, "CH : CONVEX-HULL", 65, "CH", "CONVEX-HULL-ZY"},
    {225, "GCH : GOURAUD-CONVEX-HULL", 130, "G-CH", "GOURAUD-CONVEX-HULL-ZY"},
    {226, "TAP : TAPER", 6, "TAP-X", "TAPER-Z"},
    {227, "TWST : TWIST", 6, "TWST-X", "TWIST-Z"},
    {228, "SHR : SHEAR", 6, "SHR-X", "SHEAR-Z"},
    {229, "BVL : BEVEL-OPERATOR", 3, "BVL", "CHAMFER"},
    {230, "RND : ROUND-OPERATOR", 2, "RND", "ROUND"},
    {231, "MMV : MERGE-MANIFOLD-VERTEX", 2, "MMV", "MERGE-MANIFOLD-VERTEX"},
    {232, "SSV : STRIP-SHARED-VERTEX", 2, "SSV", "STRIP-SHARED-VERTEX"},
    {233, "NMM : NON-MANIFOLD-MERGE", 3, "NMM", "NON-MANIFOLD-MERGE"},
    {234, "TESS : TESSELATE", 3, "TESS", "TRIANGULATE"},
    {235, "SP : SPLIT-PUSH-OPERATOR", 2, "SP", "SPLIT-PUSH"},
    {236, "SLS : STRAIGHT-LINE-SKELETON", 2, "SLS", "STRAIGHT-LINE-SKELETON"},
    {237, "DICE : DICE-OPERATOR", 2, "DICE", "CARTESIAN-DICE"},
    {238, "SLCE : SLICE", 80, "SLCE-_", "VECTOR-SLICE-Z"},
    {239, "CUT : BINARY-CUT", 130, "CUT", "VECTOR-BINARY-CUT-XYZ"},
    {240, "PRINT", 1, "PRINT", "PRINT"},
    {241, "SIZE-OF", 1, "SIZE-OF", "SIZE-OF"},
    {242, "TYPE-OF", 1, "TYPE-OF", "TYPE-OF"},
    {243, "TO-STRING", 4, "TO-STRING", "STR"},
    {244, "ID : IDENTIFIER", 2, "ID", "IDENTIFIER"},
    {245, "SINE", 2, "SIN", "SINE"},
    {246, "COSINE", 2, "COS", "COSINE"},
    {247, "TANGENT", 2, "TAN", "TANGENT"},
    {248, "ARC-SINE", 2, "ASIN", "ARC-SINE"},
    {249, "ARC-COSINE", 2, "ACOS", "ARC-COSINE"},
    {250, "ARC-TANGENT", 2, "ATAN", "ARC-TANGENT"},
    {251, "ABSOLUTE", 2, "ABS", "ABSOLUTE"},
    {252, "SQUARE-ROOT", 2, "SQRT", "SQUARE-ROOT"},
    {253, "CUBE-ROOT", 2, "CBRT", "CUBE-ROOT"},
    {254, "SIGN", 1, "SIGN", "SIGN"},
    {255, "POWER", 2, "POW", "POWER"},
    {256, "LOGARITHM", 2, "LOG", "LOGARITHM"},
    {257, "LT : LESS-THAN", 32, "LT", "LESS-THAN-ZYX"},
    {258, "LEQ : LESS-THAN-OR-EQUAL-TO", 32, "LEQ", "LESS-THAN-OR-EQUAL-TO-ZYX"},
    {259, "GT : GREATER-THAN", 32, "GT", "GREATER-THAN-ZYX"},
    {260, "GEQ : GREATER-THAN-OR-EQUAL-TO", 32, "GEQ", "GREATER-THAN-OR-EQUAL-TO-ZYX"},
};
// ---- end generated ----

std::size_t distinct_lead_chars(const KeywordDescriptor& d) {
    // The set keeps one entry for each different first character, so its size is the answer. The
    // keys of id 17 begin with S, H or R, which gives 3, exactly the limit for a constructor.
    std::set<char> leads;
    // front() must not be called on an empty string, so an empty key is counted under the null
    // character instead, as one more distinct lead.
    for (const std::string& key : d.keys) leads.insert(key.empty() ? '\0' : key.front());
    return leads.size();
}

// Goes from the expected rows to the descriptors. The two size checks come first because the loop
// visits only ids that have a row: with 261 descriptors and one row for each id from 0 to 260,
// none is left out.
TEST(VocabularyInvariants, EveryIdHasItsRowDisplayNameCountAndEndAliases) {
    ASSERT_EQ(keyword_descriptors.size(), 261u);
    // Without this check a row lost when the generated block is replaced would silently leave its
    // descriptor unchecked.
    ASSERT_EQ(std::size(expected_rows), 261u);
    for (const DescriptorRow& row : expected_rows) {
        // Adds the id to the message of any failure inside this iteration, since the expectations
        // below do not print it themselves.
        SCOPED_TRACE(row.id);
        // at() throws for an index outside the vector, so a wrong id in a row ends the test with
        // an exception instead of reading past the end. A negative id becomes a very large index
        // in the cast and is caught in the same way.
        const KeywordDescriptor& d = keyword_descriptors.at(static_cast<std::size_t>(row.id));
        // The descriptor was fetched by position, so this proves that position and stored id
        // agree, which the lookups by fixed index in the later tests rely on.
        EXPECT_EQ(d.id, row.id);
        EXPECT_EQ(d.name, row.name);
        // This must be an assertion: front() and back() below need a non-empty list, and no row
        // expects a count of zero, so passing here guarantees at least one alias. A mismatch
        // leaves the whole test, so the rows after it are not checked in that run.
        ASSERT_EQ(d.aliases.size(), row.alias_count);
        EXPECT_EQ(d.aliases.front(), row.first_alias);
        EXPECT_EQ(d.aliases.back(), row.last_alias);
        // The loop below uses one index for both lists, so their lengths must match before it
        // starts.
        ASSERT_EQ(d.keys.size(), d.aliases.size());
        // Keys run parallel to aliases: the key at position i is the normalised alias at position
        // i. Normalising removes the hyphens, so R-N-90 at position 20 of id 170 has the key RN90
        // at the same position.
        for (std::size_t i = 0; i < d.keys.size(); ++i) EXPECT_EQ(d.keys[i], KW::normalise_keyword(d.aliases[i]));
    }
}

// Proves uniqueness by counting. The aliases number 2294 + 4700 = 6994, and the set of keys must
// reach the same size; since each alias has one key, a single key shared by two aliases, in one
// descriptor or across two, would leave the set at 6993. Adding an alias means raising one of the
// two totals, the set size and the count in its row.
TEST(VocabularyInvariants, AliasTotalsAndDistinctNonEmptyKeys) {
    std::size_t constructor_aliases = 0;
    std::size_t operation_aliases = 0;
    // Shared by all descriptors and not cleared between them, which is what makes a clash between
    // two different ids visible.
    std::set<std::string> keys;
    // Counted apart from the set, because one empty key would be just another distinct entry there
    // and would not lower its size.
    std::size_t empty_keys = 0;
    // The conditional expression in the loop names one of the two counters and += adds to the one
    // it picks, so each descriptor's aliases go into exactly one total, decided by whether its id
    // lies below first_operation_id.
    for (const KeywordDescriptor& d : keyword_descriptors) {
        (d.id < KW::first_operation_id ? constructor_aliases : operation_aliases) += d.aliases.size();
        for (const std::string& key : d.keys) {
            // Inserting a key that is already present changes nothing, so duplicates show up only
            // as a shortfall in the final size.
            keys.insert(key);
            if (key.empty()) ++empty_keys;
        }
    }
    EXPECT_EQ(constructor_aliases, 2294u);
    EXPECT_EQ(operation_aliases, 4700u);
    EXPECT_EQ(keys.size(), 6994u);
    EXPECT_EQ(empty_keys, 0u);
}

// Two rules for each descriptor: its keys begin with few different characters, and each of those
// characters is listed in lead_chars. A new alias with a new first letter therefore needs an entry
// in lead_chars and must still fit the limit.
TEST(VocabularyInvariants, LeadCharactersCoverEveryKey) {
    for (const KeywordDescriptor& d : keyword_descriptors) {
        SCOPED_TRACE(d.name);
        // The limit is 3 for constructors and 6 for operations. Id 80 uses 2, since its aliases
        // begin with B or C.
        EXPECT_LE(distinct_lead_chars(d), d.id < KW::first_operation_id ? 3u : 6u);
        for (const std::string& key : d.keys) {
            // find returns end() when the character is absent, so the expectation is that it does
            // not. Taking front() here needs a non-empty key, the condition that the empty_keys
            // total in the test above checks.
            EXPECT_NE(std::find(d.lead_chars.begin(), d.lead_chars.end(), key.front()), d.lead_chars.end());
        }
    }
}

// Display names normalise to one of their own keys, except the three the
// tables call out (and the operation names, which are never looked up).
TEST(VocabularyInvariants, ConstructorDisplayNamesAreKeysExceptThree) {
    for (const KeywordDescriptor& d : keyword_descriptors) {
        // Ids from first_operation_id upwards are skipped, so a display name such as "T :
        // TRANSLATE" does not have to match a key.
        if (d.id >= KW::first_operation_id) continue;
        // The name goes through the same normalisation as the aliases, so hyphens make no
        // difference: ORAIL-XYZ, the name of id 165, matches its alias O-RAIL-XYZ because both
        // become ORAILXYZ.
        const bool is_key = std::find(d.keys.begin(), d.keys.end(), KW::normalise_keyword(d.name)) != d.keys.end();
        const bool listed_exception = d.id == 21 || d.id == 145 || d.id == 167;
        // Two flags that must differ make this work both ways. An ordinary name has to be a key,
        // and a listed exception has to stay outside its keys, so giving id 21, 145 or 167 an
        // alias that matches its name also fails until it is taken off the list.
        EXPECT_NE(is_key, listed_exception) << d.id << " " << d.name;
    }
}

// Orders the tables spell out in full beyond the first and last alias.
TEST(VocabularyInvariants, SpelledOutAliasOrders) {
    // Six prefix spellings by three shape words give 18 entries, with the prefix in the outer
    // loop: B-CUBE, B-BOX-3D and B-CUBOID come before BEVEL-CUBE. Swapping the loops would keep
    // the count and both end aliases, so the row table would still pass; only a full list like
    // this one shows the nesting.
    const std::vector<std::string> b_cube = {
        "B-CUBE",       "B-BOX-3D",       "B-CUBOID",       "BEVEL-CUBE",     "BEVEL-BOX-3D",     "BEVEL-CUBOID",
        "BEVELED-CUBE", "BEVELED-BOX-3D", "BEVELED-CUBOID", "BEVELLED-CUBE",  "BEVELLED-BOX-3D",  "BEVELLED-CUBOID",
        "CHAMFER-CUBE", "CHAMFER-BOX-3D", "CHAMFER-CUBOID", "CHAMFERED-CUBE", "CHAMFERED-BOX-3D", "CHAMFERED-CUBOID"};
    EXPECT_EQ(keyword_descriptors[80].aliases, b_cube);

    // Three varying parts are nested here: 5 spellings of the first prefix, 6 of the bevel and 4
    // of the polar part give 5 * 6 * 4 = 120.
    const auto& s_b_p_cone = keyword_descriptors[135].aliases;
    // Guards the iterator range and index 118 below, which would reach outside a shorter list.
    ASSERT_EQ(s_b_p_cone.size(), 120u);
    // The innermost part changes fastest, so the first four entries run through P, POLAR, POLE and
    // POLAR-POINT, and the fifth is where the bevel prefix first moves on, from B to BEVEL.
    EXPECT_EQ(std::vector<std::string>(s_b_p_cone.begin(), s_b_p_cone.begin() + 5),
              (std::vector<std::string>{"S-B-P-CONE", "S-B-POLAR-CONE", "S-B-POLE-CONE", "S-B-POLAR-POINT-CONE",
                                        "S-BEVEL-P-CONE"}));
    // The last group of four fills positions 116 to 119, so 118 is its third entry, POLE. Position
    // 119 is the last alias already held by the row table.
    EXPECT_EQ(s_b_p_cone[118], "SUB-DIVIDED-CHAMFERED-POLE-CONE");

    // Two plain names and four numbered forms make six, one more than the other polygons with a
    // fixed number of sides. The second name, HEPTAGON, comes directly after the first and before
    // the numbered forms.
    EXPECT_EQ(keyword_descriptors[17].aliases, (std::vector<std::string>{"SEPTAGON", "HEPTAGON", "REG-7", "REGULAR-7",
                                                                         "REG-POLY-7", "REGULAR-POLYGON-7"}));
    // Each of the four words is followed at once by its own -XYZ form, so the ending varies
    // fastest.
    EXPECT_EQ(keyword_descriptors[145].aliases,
              (std::vector<std::string>{"EXTRUDE", "EXTRUDE-XYZ", "EXTRUSION", "EXTRUSION-XYZ", "LINEAR-EXTRUDE",
                                        "LINEAR-EXTRUDE-XYZ", "LINEAR-EXTRUSION", "LINEAR-EXTRUSION-XYZ"}));

    // The bare word comes first, then XYZ, then the single axes and the pairs. Alias position is
    // therefore not the axis code: T-XYZ stands at position 1, while the ending XYZ has axis code
    // 10.
    const auto& translate = keyword_descriptors[168].aliases;
    EXPECT_EQ(std::vector<std::string>(translate.begin(), translate.begin() + 6),
              (std::vector<std::string>{"T", "T-XYZ", "T-X", "T-Y", "T-Z", "T-XY"}));
    // Position 78 is the last but one of 80. With OFFSET-ZYX held at the end by the row table,
    // this fixes the closing order as ZXY, then ZYX.
    EXPECT_EQ(translate[78], "OFFSET-ZXY");

    // The rotation words list their 16 axis forms, then their 20 angle forms.
    const auto& rotate = keyword_descriptors[170].aliases;
    // Positions 0 to 15 hold the axis forms, so this is the last of them and the angle forms start
    // at 16.
    EXPECT_EQ(rotate[15], "R-ZYX");
    // The five angles without an axis come first, and R-X-PI at position 21 opens the fifteen that
    // name one. An angle form's position less 15 is its angle code, so R-PI at 16 has code 1 and
    // R-X-PI has code 6.
    EXPECT_EQ(std::vector<std::string>(rotate.begin() + 16, rotate.begin() + 22),
              (std::vector<std::string>{"R-PI", "R-90", "R-180", "R-270", "R-N-90", "R-X-PI"}));
    // The last angle form, at 15 + 20, which matches angle code 20 for ZN90.
    EXPECT_EQ(rotate[35], "R-Z-N-90");
    // Each word takes 16 + 20 = 36 positions, so the second word starts here, and six words fill
    // the 216 aliases of the row.
    EXPECT_EQ(rotate[36], "ROTATE");

    // Linear repeats have five forms for each word: bare, X, Y, Z and XYZ. LINEAR therefore starts
    // at position 5. XYZ closes the group here, whereas in the translate list it directly follows
    // the bare word.
    const auto& linear = keyword_descriptors[181].aliases;
    EXPECT_EQ(std::vector<std::string>(linear.begin(), linear.begin() + 7),
              (std::vector<std::string>{"L", "L-X", "L-Y", "L-Z", "L-XYZ", "LINEAR", "LINEAR-X"}));

    // Slices have no bare form; an underscore takes the place of the axis letter in the first
    // entry. That leaves four forms for each word, so SLICE-_ follows at position 4.
    const auto& slice = keyword_descriptors[238].aliases;
    EXPECT_EQ(std::vector<std::string>(slice.begin(), slice.begin() + 5),
              (std::vector<std::string>{"SLCE-_", "SLCE-X", "SLCE-Y", "SLCE-Z", "SLICE-_"}));

    // A taper has neither a bare nor a combined form, so two words by three axes give the six
    // entries, with the axis varying fastest.
    EXPECT_EQ(keyword_descriptors[226].aliases,
              (std::vector<std::string>{"TAP-X", "TAP-Y", "TAP-Z", "TAPER-X", "TAPER-Y", "TAPER-Z"}));
}

}  // namespace
