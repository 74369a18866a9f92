// GENERATED FILE - do not edit by hand.
// The 93 operation keywords (ids 168 to 260) and their building-block lists.
// Transcribed from the project's keyword tables (display names copied
// verbatim, typos included) by a one-off script; to regenerate, re-run that
// transcription over the tables and replace this file. Each row is one
// descriptor: id, display name, and its aliases as a literal list or as the
// alias builder call that produces them, in alias order.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "vocabulary/alias_builders.h"
#include "vocabulary/keyword_rows.h"

namespace KW {

// Ids 168 to 260 in id order; 4700 aliases in all.
void build_operation_descriptors(std::vector<KeywordDescriptor>& store) {
    // Building blocks of the generated alias lists; released on return.
    const std::vector<std::string> transform_axis_suffixes = KW::alias_list(
        {"", "XYZ", "X", "Y", "Z", "XY", "XZ", "YX", "YZ", "ZX", "ZY", "XZY", "YXZ", "YZX", "ZXY", "ZYX"});
    const std::vector<std::string> axis_suffixes = KW::alias_list(
        {"", "X", "Y", "Z", "XY", "XZ", "YX", "YZ", "ZX", "ZY", "XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"});
    const std::vector<std::string> angle_suffixes =
        KW::alias_list({"PI",   "90",    "180",   "270",   "N-90",  "X-PI",  "Y-PI",  "Z-PI",   "X-90",   "Y-90",
                        "Z-90", "X-180", "Y-180", "Z-180", "X-270", "Y-270", "Z-270", "X-N-90", "Y-N-90", "Z-N-90"});
    // The 16 axis forms followed by the 20 angle forms.
    std::vector<std::string> rotation_suffixes(transform_axis_suffixes.size() + angle_suffixes.size());
    std::copy(transform_axis_suffixes.begin(), transform_axis_suffixes.end(), rotation_suffixes.begin());
    std::copy(angle_suffixes.begin(), angle_suffixes.end(),
              rotation_suffixes.begin() + static_cast<std::ptrdiff_t>(transform_axis_suffixes.size()));
    const std::vector<std::string> linear_axis_suffixes = KW::alias_list({"", "X", "Y", "Z", "XYZ"});
    const std::vector<std::string> ring_axis_suffixes = KW::alias_list({"", "X", "Y", "Z"});
    const std::vector<std::string> grid_axis_suffixes =
        KW::alias_list({"", "XYZ", "XY", "XZ", "YX", "YZ", "ZX", "ZY", "XZY", "YXZ", "YZX", "ZXY", "ZYX"});
    const std::vector<std::string> hull_axis_suffixes =
        KW::alias_list({"", "XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX", "XY", "XZ", "YX", "YZ", "ZX", "ZY"});
    const std::vector<std::string> single_axis_suffixes = KW::alias_list({"X", "Y", "Z"});
    const std::vector<std::string> slice_axis_suffixes = KW::alias_list({"_", "X", "Y", "Z"});
    const std::vector<std::string> linear_aliases = KW::alias_list({"L", "LINEAR", "LINE-REPEAT", "LINEAR-REPEAT"});
    const std::vector<std::string> ring_aliases =
        KW::alias_list({"RING", "RING-REPEAT", "RADIAL-RING", "RADIAL-REPEAT", "ROTARY-REPEAT", "POLAR-REPEAT",
                        "RADIAL-RING-REPEAT", "ROTARY-RING-REPEAT", "POLAR-RING-REPEAT"});
    const std::vector<std::string> grid_aliases =
        KW::alias_list({"G", "GRID", "GRID-REPEAT", "CARTESIAN-GRID", "CARTESIAN-REPEAT", "CARTESIAN-GRID-REPEAT"});
    const std::vector<std::string> instance_aliases =
        KW::alias_list({"INST", "INSTANCE", "INSTANCE-REPEAT", "GENERAL-INSTANCE", "GENERAL-INSTANCE-REPEAT"});
    const std::vector<std::string> spiral_aliases =
        KW::alias_list({"SPI", "SPIRAL", "AXIS-SPIRAL", "SPIRAL-REPEAT", "AXIS-SPIRAL-REPEAT"});
    const std::vector<std::string> butterfly_aliases = KW::alias_list({"BFLY", "BUTTERFLY", "BUTTERFLY-REPEAT"});
    const std::vector<std::string> hull_aliases = KW::alias_list({"CH", "CNVX", "CONVEX", "CNVX-HULL", "CONVEX-HULL"});
    const std::vector<std::string> taper_aliases = KW::alias_list({"TAP", "TAPER"});
    const std::vector<std::string> twist_aliases = KW::alias_list({"TWST", "TWIST"});
    const std::vector<std::string> shear_aliases = KW::alias_list({"SHR", "SHEAR"});
    const std::vector<std::string> auto_prefixes =
        KW::alias_list({"", "A", "AUTO", "AUTOMATIC", "CONDITIONAL", "AUTO-CONDITIONAL"});
    const std::vector<std::string> fast_prefixes = KW::alias_list({"F", "FAST"});
    const std::vector<std::string> union_prefixes = KW::alias_list({"U", "UNI", "UNION"});
    const std::vector<std::string> vector_prefixes = KW::alias_list({"V", "VECTOR"});
    const std::vector<std::string> gouraud_prefixes = KW::alias_list({"G", "GOURAUD"});
    const std::vector<std::string> cut_prefixes =
        KW::alias_list({"", "P", "POS", "POSITIVE", "N", "NEG", "NEGATIVE", "U", "UNI", "UNION", "V", "VEC", "VECTOR"});
    const std::vector<std::string> slice_prefixes =
        KW::alias_list({"", "P", "POS", "POSITIVE", "N", "NEG", "NEGATIVE", "V", "VEC", "VECTOR"});

    store[168].init_from_vector(
        168, "T : TRANSLATE",
        KW::cross_join(KW::alias_list({"T", "TRANSLATE", "TRANSLATION", "MOVE", "OFFSET"}), transform_axis_suffixes));
    store[169].init_from_vector(169, "S : SCALE",
                                KW::cross_join(KW::alias_list({"S", "SCALE"}), transform_axis_suffixes));
    store[170].init_from_vector(
        170, "R : ROTATE",
        KW::cross_join(KW::alias_list({"R", "ROTATE", "ROTATION", "EULER", "EULER-ROTATE", "EULER-ROTATION"}),
                       rotation_suffixes));
    store[171].init_from_vector(
        171, "I : INVERT",
        KW::cross_join(KW::alias_list({"I", "INVERT", "MIRROR", "REFLECT"}), transform_axis_suffixes));
    store[172].init_from_vector(172, "C : CENTER",
                                KW::cross_join(KW::alias_list({"C", "CENTER"}), transform_axis_suffixes));
    store[173].init_from_vector(
        173, "Z : ZERO",
        KW::cross_join(KW::alias_list({"Z", "ZERO", "P-Z", "P-ZERO", "POSITIVE-ZERO"}), transform_axis_suffixes));
    store[174].init_from_vector(
        174, "NZ : NZERO", KW::cross_join(KW::alias_list({"N-Z", "N-ZERO", "NEGATIVE-ZERO"}), transform_axis_suffixes));
    store[175].init_from_list(175, "W : WIDTH", {"W", "WID", "WIDTH", "WIDTH-RESIZE"});
    store[176].init_from_list(176, "H : HEIGHT", {"H", "HEI", "HEIGHT", "HEIGHT-RESIZE"});
    store[177].init_from_list(177, "D : DEPTH", {"D", "DEP", "DEPTH", "DEPTH-RESIZE"});
    store[178].init_from_list(178, "MM : MATRIX-MULTIPLY", {"MM", "MATRIX-MULTIPLY", "MATRIX-MULTIPLICATION"});
    store[179].init_from_list(179, "Q : QUATERNION-ROTATE",
                              {"Q", "QTN", "QUATERNION", "QUATERNION-ROTATE", "QUATERNION-ROTATION"});
    store[180].init_from_list(180, "DUO", {"DUO", "DUPLICATE", "CLONE"});
    store[181].init_from_vector(181, "L : AUTO-LINEAR",
                                KW::cross_join_affixed(auto_prefixes, linear_aliases, linear_axis_suffixes));
    store[182].init_from_vector(182, "F-L : FAST-LINEAR",
                                KW::cross_join_affixed(fast_prefixes, linear_aliases, linear_axis_suffixes));
    store[183].init_from_vector(183, "U-L : UNION-LINEAR",
                                KW::cross_join_affixed(union_prefixes, linear_aliases, linear_axis_suffixes));
    store[184].init_from_vector(184, "V-L : VECTOR-LINEAR",
                                KW::cross_join_affixed(vector_prefixes, linear_aliases, linear_axis_suffixes));
    store[185].init_from_vector(185, "RING : AUTO-RADIAL-RING",
                                KW::cross_join_affixed(auto_prefixes, ring_aliases, ring_axis_suffixes));
    store[186].init_from_vector(186, "F-RING : FAST-RADIAL-RING",
                                KW::cross_join_affixed(fast_prefixes, ring_aliases, ring_axis_suffixes));
    store[187].init_from_vector(187, "U-RING : UNION-RADIAL-RING",
                                KW::cross_join_affixed(union_prefixes, ring_aliases, ring_axis_suffixes));
    store[188].init_from_vector(188, "V-RING : VECTOR-RADIAL-RING",
                                KW::cross_join_affixed(vector_prefixes, ring_aliases, ring_axis_suffixes));
    store[189].init_from_vector(189, "G : AUTO-CARTESIAN-GRID",
                                KW::cross_join_affixed(auto_prefixes, grid_aliases, grid_axis_suffixes));
    store[190].init_from_vector(190, "F-G : FAST-CARTESIAN-GRID",
                                KW::cross_join_affixed(fast_prefixes, grid_aliases, grid_axis_suffixes));
    store[191].init_from_vector(191, "U-G : UNION-CARTESIAN-GRID",
                                KW::cross_join_affixed(union_prefixes, grid_aliases, grid_axis_suffixes));
    store[192].init_from_vector(192, "V-G : VECTOR-CARTESIAN-GRID",
                                KW::cross_join_affixed(vector_prefixes, grid_aliases, grid_axis_suffixes));
    store[193].init_from_vector(193, "INST : AUTO-GENERAL-INSTANCE",
                                KW::cross_join_affixed(auto_prefixes, instance_aliases, axis_suffixes));
    store[194].init_from_vector(194, "F-INST : FAST-GENERAL-INSTANCE",
                                KW::cross_join_affixed(fast_prefixes, instance_aliases, axis_suffixes));
    store[195].init_from_vector(195, "U-INST : UNION-GENERAL-INSTANCE",
                                KW::cross_join_affixed(union_prefixes, instance_aliases, axis_suffixes));
    store[196].init_from_vector(196, "V-INST : VECTOR-GENERAL-INSTANCE",
                                KW::cross_join_affixed(vector_prefixes, instance_aliases, axis_suffixes));
    store[197].init_from_vector(197, "SPI : AUTO-AXIS-SPIRAL",
                                KW::cross_join_affixed(auto_prefixes, spiral_aliases, single_axis_suffixes));
    store[198].init_from_vector(198, "F-SPI : FAST-AXIS-SPIRAL",
                                KW::cross_join_affixed(fast_prefixes, spiral_aliases, single_axis_suffixes));
    store[199].init_from_vector(199, "U-SPI : UNION-AXIS-SPIRAL",
                                KW::cross_join_affixed(union_prefixes, spiral_aliases, single_axis_suffixes));
    store[200].init_from_vector(200, "V-SPI : VECTOR-AXIS-SPIRAL",
                                KW::cross_join_affixed(vector_prefixes, spiral_aliases, single_axis_suffixes));
    store[201].init_from_vector(201, "BFLY : AUTO-BUTTERFLY",
                                KW::cross_join_affixed(auto_prefixes, butterfly_aliases, single_axis_suffixes));
    store[202].init_from_vector(202, "F-BFLY : FAST-BUTTERFLY",
                                KW::cross_join_affixed(fast_prefixes, butterfly_aliases, single_axis_suffixes));
    store[203].init_from_vector(203, "U-BFLY : UNION-BUTTERFLY",
                                KW::cross_join_affixed(union_prefixes, butterfly_aliases, single_axis_suffixes));
    store[204].init_from_vector(204, "V-BFLY : VECTOR-BUTTERFLY",
                                KW::cross_join_affixed(vector_prefixes, butterfly_aliases, single_axis_suffixes));
    store[205].init_from_list(205, "RGB", {"RGB", "RED-GREEN-BLUE"});
    store[206].init_from_list(206, "RGBA", {"RGBA", "COLOR", "COLOUR", "RED-GREEN-BLUE-ALPHA"});
    store[207].init_from_list(207, "HSB", {"HSB", "HUE-SATURATION-BRIGHTNESS"});
    store[208].init_from_list(208, "HSBA", {"HSBA", "HUE-SATURATION-BRIGHTNESS-ALPHA"});
    store[209].init_from_list(209, "A : ALPHA", {"A", "ALPHA", "TRANSPARENCY", "TRANSLUCENCY", "OPACITY"});
    store[210].init_from_list(210, "+ : UNION", {"UNION", "ADD", "PLUS", "ADDITION", "OR", "BOOLEAN-OR", "SET-UNION"});
    store[211].init_from_list(
        211, "- : DIFFERENCE",
        {"DIFFERENCE", "SUBTRACT", "MINUS", "BOOLEAN-NOT", "RELATIVE-COMPLEMENT", "SET-DIFFERENCE"});
    store[212].init_from_list(212, "& : INTERSECT",
                              {"INTERSECT", "AND", "INTERSECTION", "BOOLEAN-AND", "SET-INTERSECT", "SET-INTERSECTION"});
    store[213].init_from_list(213, "% : XOR",
                              {"XOR", "SYM-DIFF", "SYMMETRIC-DIFFERENCE", "EXCLUSIVE-DISJUNCT", "BOOLEAN-XOR",
                               "EXCLUSIVE-DISJUNCTION", "SET-EXCLUSIVE-DISJUNCT", "SET-EXCLUSIVE-DISJUNCTION"});
    store[214].init_from_list(214, "! : COMPLEMENT",
                              {"COMPLEMENT", "NOT", "NEGATE", "NEGATION", "UNARY-NOT", "SET-NEGATE", "SET-NEGATION"});
    store[215].init_from_list(215, "CSG : BOOLEAN", {"CSG", "BOOLEAN", "CSG-CHAIN", "BOOLEAN-CHAIN"});
    store[216].init_from_vector(216, "MIN : MINIMUM",
                                KW::cross_join(KW::alias_list({"MIN", "MINIMUM", "BBMIN"}), axis_suffixes));
    store[217].init_from_vector(217, "MAX : MAXIMUM",
                                KW::cross_join(KW::alias_list({"MAX", "MAXIMUM", "BBMAX"}), axis_suffixes));
    store[218].init_from_vector(218, "AVG : AVERAGE",
                                KW::cross_join(KW::alias_list({"AVG", "AVERAGE", "MEAN", "CENTROID", "COM",
                                                               "CENTER-OF-MASS", "GEOMETRIC-MEAN"}),
                                               axis_suffixes));
    store[219].init_from_vector(
        219, "MID : AABB-MIDDLE",
        KW::cross_join(KW::alias_list({"MID", "MDL", "MIDDLE", "MID-POINT", "BBMID"}), axis_suffixes));
    store[220].init_from_vector(
        220, "SPN : AABB-EXTENT",
        KW::cross_join(KW::alias_list({"SPN", "SPAN", "EXTENT", "EXTENTS", "BBSPAN"}), axis_suffixes));
    store[221].init_from_list(221, "AREA", {"AREA", "SURFACE-AREA"});
    store[222].init_from_list(222, "VOLUME", {"VOL", "VOLUME"});
    store[223].init_from_list(223, "PERIMETER", {"PERIM", "PERIMETER"});
    store[224].init_from_vector(224, "CH : CONVEX-HULL", KW::cross_join(hull_aliases, hull_axis_suffixes));
    store[225].init_from_vector(225, "GCH : GOURAUD-CONVEX-HULL",
                                KW::cross_join_affixed(gouraud_prefixes, hull_aliases, hull_axis_suffixes));
    store[226].init_from_vector(226, "TAP : TAPER", KW::cross_join(taper_aliases, single_axis_suffixes));
    store[227].init_from_vector(227, "TWST : TWIST", KW::cross_join(twist_aliases, single_axis_suffixes));
    store[228].init_from_vector(228, "SHR : SHEAR", KW::cross_join(shear_aliases, single_axis_suffixes));
    store[229].init_from_list(229, "BVL : BEVEL-OPERATOR", {"BVL", "BEVEL", "CHAMFER"});
    store[230].init_from_list(230, "RND : ROUND-OPERATOR", {"RND", "ROUND"});
    store[231].init_from_list(231, "MMV : MERGE-MANIFOLD-VERTEX", {"MMV", "MERGE-MANIFOLD-VERTEX"});
    store[232].init_from_list(232, "SSV : STRIP-SHARED-VERTEX", {"SSV", "STRIP-SHARED-VERTEX"});
    store[233].init_from_list(233, "NMM : NON-MANIFOLD-MERGE", {"NMM", "MERGE", "NON-MANIFOLD-MERGE"});
    store[234].init_from_list(234, "TESS : TESSELATE", {"TESS", "TESSELATE", "TRIANGULATE"});
    store[235].init_from_list(235, "SP : SPLIT-PUSH-OPERATOR", {"SP", "SPLIT-PUSH"});
    store[236].init_from_list(236, "SLS : STRAIGHT-LINE-SKELETON", {"SLS", "STRAIGHT-LINE-SKELETON"});
    store[237].init_from_list(237, "DICE : DICE-OPERATOR", {"DICE", "CARTESIAN-DICE"});
    store[238].init_from_vector(
        238, "SLCE : SLICE",
        KW::cross_join_affixed(slice_prefixes, KW::alias_list({"SLCE", "SLICE"}), slice_axis_suffixes));
    store[239].init_from_vector(
        239, "CUT : BINARY-CUT",
        KW::cross_join_affixed(cut_prefixes, KW::alias_list({"CUT", "BINARY-CUT"}), linear_axis_suffixes));
    store[240].init_from_list(240, "PRINT", {"PRINT"});
    store[241].init_from_list(241, "SIZE-OF", {"SIZE-OF"});
    store[242].init_from_list(242, "TYPE-OF", {"TYPE-OF"});
    store[243].init_from_list(243, "TO-STRING", {"TO-STRING", "TO-STR", "STRING", "STR"});
    store[244].init_from_list(244, "ID : IDENTIFIER", {"ID", "IDENTIFIER"});
    store[245].init_from_list(245, "SINE", {"SIN", "SINE"});
    store[246].init_from_list(246, "COSINE", {"COS", "COSINE"});
    store[247].init_from_list(247, "TANGENT", {"TAN", "TANGENT"});
    store[248].init_from_list(248, "ARC-SINE", {"ASIN", "ARC-SINE"});
    store[249].init_from_list(249, "ARC-COSINE", {"ACOS", "ARC-COSINE"});
    store[250].init_from_list(250, "ARC-TANGENT", {"ATAN", "ARC-TANGENT"});
    store[251].init_from_list(251, "ABSOLUTE", {"ABS", "ABSOLUTE"});
    store[252].init_from_list(252, "SQUARE-ROOT", {"SQRT", "SQUARE-ROOT"});
    store[253].init_from_list(253, "CUBE-ROOT", {"CBRT", "CUBE-ROOT"});
    store[254].init_from_list(254, "SIGN", {"SIGN"});
    store[255].init_from_list(255, "POWER", {"POW", "POWER"});
    store[256].init_from_list(256, "LOGARITHM", {"LOG", "LOGARITHM"});
    store[257].init_from_vector(257, "LT : LESS-THAN",
                                KW::cross_join(KW::alias_list({"LT", "LESS-THAN"}), axis_suffixes));
    store[258].init_from_vector(258, "LEQ : LESS-THAN-OR-EQUAL-TO",
                                KW::cross_join(KW::alias_list({"LEQ", "LESS-THAN-OR-EQUAL-TO"}), axis_suffixes));
    store[259].init_from_vector(259, "GT : GREATER-THAN",
                                KW::cross_join(KW::alias_list({"GT", "GREATER-THAN"}), axis_suffixes));
    store[260].init_from_vector(260, "GEQ : GREATER-THAN-OR-EQUAL-TO",
                                KW::cross_join(KW::alias_list({"GEQ", "GREATER-THAN-OR-EQUAL-TO"}), axis_suffixes));
}

}  // namespace KW
