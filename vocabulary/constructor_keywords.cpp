// GENERATED FILE - do not edit by hand.
// The 168 constructor keywords (ids 0 to 167) and their alias blocks.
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

// Solids (47-167) first, then the shapes (0-46); 2294 aliases in all.
void build_constructor_descriptors(std::vector<KeywordDescriptor>& store) {
    // Building blocks of the generated alias lists; released on return.
    const std::vector<std::string> cube_aliases = KW::alias_list({"CUBE", "BOX-3D", "CUBOID"});
    const std::vector<std::string> capsule_aliases = KW::alias_list({"CAPSULE", "CAP-3D", "CAPSULE-3D"});
    const std::vector<std::string> extrude_aliases =
        KW::alias_list({"EXTRUDE", "EXTRUSION", "LINEAR-EXTRUDE", "LINEAR-EXTRUSION"});
    const std::vector<std::string> rail_aliases =
        KW::alias_list({"RAIL", "PROFILE-RAIL", "CONSTRAINED-GC", "CONSTRAINED-RAIL"});
    const std::vector<std::string> character_aliases = KW::alias_list({"CHAR", "CHARACTER"});
    const std::vector<std::string> text_aliases =
        KW::alias_list({"TEXT", "ABC", "CHARS", "CHARACTERS", "TEXT-SYMBOLS", "TEXT-SEQUENCE"});
    const std::vector<std::string> box_2d_aliases =
        KW::alias_list({"BOX", "BOX-2D", "RECT", "RECTANGLE", "RECT-2D", "RECTANGLE-2D"});
    const std::vector<std::string> polygon_2d_aliases = KW::alias_list({"POLY", "POLY-2D", "POLYGON", "POLYGON-2D"});
    const std::vector<std::string> path_aliases = KW::alias_list({"PATH", "POLYLINE", "POLYLINE-PATH"});
    const std::vector<std::string> rail_2d_aliases =
        KW::alias_list({"RAIL-2D", "PROJECTION-RAIL-2D", "PROJECTED-RAIL-2D"});
    const std::vector<std::string> curve_2d_aliases =
        KW::alias_list({"CURVE-2D", "CURVE", "ROUND-CURVE-2D", "ROUNDED-CURVE-2D"});
    const std::vector<std::string> bezier_2d_aliases =
        KW::alias_list({"BEZIER-2D", "BEZIER", "BEZIER-CURVE", "BEZIER-CURVE-2D"});
    const std::vector<std::string> bevel_prefixes =
        KW::alias_list({"B", "BEVEL", "BEVELED", "BEVELLED", "CHAMFER", "CHAMFERED"});
    const std::vector<std::string> round_prefixes = KW::alias_list({"R", "RND", "ROUND", "ROUNDED"});
    const std::vector<std::string> pole_prefixes = KW::alias_list({"P", "POLAR", "POLE", "POLAR-POINT"});
    const std::vector<std::string> cap_prefixes = KW::alias_list({"C", "CAP", "CAPPED"});
    const std::vector<std::string> manifold_prefixes = KW::alias_list({"M", "MANIFOLD"});
    const std::vector<std::string> octant_prefixes =
        KW::alias_list({"O", "OCT", "OCTA", "OCTO", "OCTANT", "OCTANT-SPLIT"});
    const std::vector<std::string> subdivide_prefixes =
        KW::alias_list({"S", "SD", "SUBD", "SUB-DIVIDE", "SUB-DIVIDED"});
    const std::vector<std::string> open_prefixes = KW::alias_list({"O", "OPEN"});

    store[47].init_from_list(47, "CUBE", {"CUBE", "BOX-3D", "CUBOID"});
    store[48].init_from_list(48, "TETRAHEDRON", {"TETRAHEDRON"});
    store[49].init_from_list(49, "OCTAHEDRON", {"OCTAHEDRON"});
    store[50].init_from_list(50, "DODECAHEDRON", {"DODECAHEDRON"});
    store[51].init_from_list(51, "ICOSAHEDRON", {"ICOSAHEDRON"});
    store[52].init_from_list(52, "HEXAHEDRON", {"HEXAHEDRON"});
    store[53].init_from_list(53, "CONE", {"CONE"});
    store[54].init_from_list(54, "CYLINDER", {"CYLINDER"});
    store[55].init_from_list(55, "CYLICONE", {"CYLICONE"});
    store[56].init_from_list(56, "SPHERE", {"SPHERE"});
    store[57].init_from_list(57, "CAPSULE", {"CAPSULE", "CAP-3D", "CAPSULE-3D"});
    store[58].init_from_list(58, "ELLIPSOID", {"ELLIPSOID"});
    store[59].init_from_list(59, "TORUS", {"TORUS"});
    store[60].init_from_list(60, "PYRAMID", {"PYRAMID"});
    store[61].init_from_list(61, "GABLE", {"GABLE"});
    store[62].init_from_list(62, "DIAMOND", {"DIAMOND"});
    store[63].init_from_list(63, "WEDGE", {"WEDGE"});
    store[64].init_from_list(64, "BRACKET", {"BRACKET"});
    store[65].init_from_list(65, "TAPER-TOP-BOX",
                             {"T-BOX", "T-T-BOX", "TAPER-BOX", "TAPER-TOP-BOX", "TAPERED-BOX", "TAPERED-TOP-BOX"});
    store[66].init_from_list(66, "ROUND-TOP-BOX",
                             {"R-T-BOX", "R-T-T-BOX", "ROUND-TAPER-BOX", "ROUND-TOP-BOX", "ROUND-TAPER-TOP-BOX"});
    store[67].init_from_list(67, "BEZIER-TOP-BOX",
                             {"B-T-BOX", "B-T-T-BOX", "BEZIER-TAPER-BOX", "BEZIER-TOP-BOX", "BEZIER-TAPER-TOP-BOX"});
    store[68].init_from_vector(68, "M-CUBE", KW::cross_join(manifold_prefixes, cube_aliases));
    store[69].init_from_vector(69, "M-TETRAHEDRON", KW::append_suffix(manifold_prefixes, "TETRAHEDRON"));
    store[70].init_from_vector(70, "M-OCTAHEDRON", KW::append_suffix(manifold_prefixes, "OCTAHEDRON"));
    store[71].init_from_vector(71, "M-DODECAHEDRON", KW::append_suffix(manifold_prefixes, "DODECAHEDRON"));
    store[72].init_from_vector(72, "M-ICOSAHEDRON", KW::append_suffix(manifold_prefixes, "ICOSAHEDRON"));
    store[73].init_from_vector(73, "M-HEXAHEDRON", KW::append_suffix(manifold_prefixes, "HEXAHEDRON"));
    store[74].init_from_vector(74, "P-CONE", KW::append_suffix(pole_prefixes, "CONE"));
    store[75].init_from_vector(75, "P-CYLINDER", KW::append_suffix(pole_prefixes, "CYLINDER"));
    store[76].init_from_vector(76, "P-CYLICONE", KW::append_suffix(pole_prefixes, "CYLICONE"));
    store[77].init_from_vector(77, "C-SPHERE", KW::append_suffix(cap_prefixes, "SPHERE"));
    store[78].init_from_vector(78, "C-CAPSULE", KW::cross_join(cap_prefixes, capsule_aliases));
    store[79].init_from_vector(79, "C-ELLIPSOID", KW::append_suffix(cap_prefixes, "ELLIPSOID"));
    store[80].init_from_vector(80, "B-CUBE", KW::cross_join(bevel_prefixes, cube_aliases));
    store[81].init_from_vector(81, "B-CONE", KW::append_suffix(bevel_prefixes, "CONE"));
    store[82].init_from_vector(82, "B-CYLINDER", KW::append_suffix(bevel_prefixes, "CYLINDER"));
    store[83].init_from_vector(83, "B-CYLICONE", KW::append_suffix(bevel_prefixes, "CYLICONE"));
    store[84].init_from_vector(84, "B-PYRAMID", KW::append_suffix(bevel_prefixes, "PYRAMID"));
    store[85].init_from_vector(85, "B-GABLE", KW::append_suffix(bevel_prefixes, "GABLE"));
    store[86].init_from_vector(86, "B-WEDGE", KW::append_suffix(bevel_prefixes, "WEDGE"));
    store[87].init_from_vector(87, "B-DIAMOND", KW::append_suffix(bevel_prefixes, "DIAMOND"));
    store[88].init_from_vector(88, "B-BRACKET", KW::append_suffix(bevel_prefixes, "BRACKET"));
    store[89].init_from_vector(89, "B-TETRAHEDRON", KW::append_suffix(bevel_prefixes, "TETRAHEDRON"));
    store[90].init_from_vector(90, "B-OCTAHEDRON", KW::append_suffix(bevel_prefixes, "OCTAHEDRON"));
    store[91].init_from_vector(91, "B-DODECAHEDRON", KW::append_suffix(bevel_prefixes, "DODECAHEDRON"));
    store[92].init_from_vector(92, "B-ICOSAHEDRON", KW::append_suffix(bevel_prefixes, "ICOSAHEDRON"));
    store[93].init_from_vector(93, "B-HEXAHEDRON", KW::append_suffix(bevel_prefixes, "HEXAHEDRON"));
    store[94].init_from_vector(94, "R-CUBE", KW::cross_join(round_prefixes, cube_aliases));
    store[95].init_from_vector(95, "R-CONE", KW::append_suffix(round_prefixes, "CONE"));
    store[96].init_from_vector(96, "R-CYLINDER", KW::append_suffix(round_prefixes, "CYLINDER"));
    store[97].init_from_vector(97, "R-CYLICONE", KW::append_suffix(round_prefixes, "CYLICONE"));
    store[98].init_from_vector(98, "R-PYRAMID", KW::append_suffix(round_prefixes, "PYRAMID"));
    store[99].init_from_vector(99, "R-GABLE", KW::append_suffix(round_prefixes, "GABLE"));
    store[100].init_from_vector(100, "R-WEDGE", KW::append_suffix(round_prefixes, "WEDGE"));
    store[101].init_from_vector(101, "R-DIAMOND", KW::append_suffix(round_prefixes, "DIAMOND"));
    store[102].init_from_vector(102, "R-BRACKET", KW::append_suffix(round_prefixes, "BRACKET"));
    store[103].init_from_vector(103, "R-TETRAHEDRON", KW::append_suffix(round_prefixes, "TETRAHEDRON"));
    store[104].init_from_vector(104, "R-OCTAHEDRON", KW::append_suffix(round_prefixes, "OCTAHEDRON"));
    store[105].init_from_vector(105, "R-DODECAHEDRON", KW::append_suffix(round_prefixes, "DODECAHEDRON"));
    store[106].init_from_vector(106, "R-ICOSAHEDRON", KW::append_suffix(round_prefixes, "ICOSAHEDRON"));
    store[107].init_from_vector(107, "R-HEXAHEDRON", KW::append_suffix(round_prefixes, "HEXAHEDRON"));
    store[108].init_from_vector(108, "O-CUBE", KW::cross_join(octant_prefixes, cube_aliases));
    store[109].init_from_vector(109, "M-O-CUBE",
                                KW::cross_join_affixed(manifold_prefixes, octant_prefixes, cube_aliases));
    store[110].init_from_vector(110, "S-CUBE", KW::cross_join(subdivide_prefixes, cube_aliases));
    store[111].init_from_vector(111, "S-CONE", KW::append_suffix(subdivide_prefixes, "CONE"));
    store[112].init_from_vector(112, "S-CYLINDER", KW::append_suffix(subdivide_prefixes, "CYLINDER"));
    store[113].init_from_vector(113, "S-CYLICONE", KW::append_suffix(subdivide_prefixes, "CYLICONE"));
    store[114].init_from_vector(114, "S-CAPSULE", KW::cross_join(subdivide_prefixes, capsule_aliases));
    store[115].init_from_vector(115, "B-O-CUBE", KW::cross_join_affixed(bevel_prefixes, octant_prefixes, cube_aliases));
    store[116].init_from_vector(116, "R-O-CUBE", KW::cross_join_affixed(round_prefixes, octant_prefixes, cube_aliases));
    store[117].init_from_vector(117, "B-P-CONE", KW::cross_join_suffix(bevel_prefixes, pole_prefixes, "CONE"));
    store[118].init_from_vector(118, "B-P-CYLINDER", KW::cross_join_suffix(bevel_prefixes, pole_prefixes, "CYLINDER"));
    store[119].init_from_vector(119, "B-P-CYLICONE", KW::cross_join_suffix(bevel_prefixes, pole_prefixes, "CYLICONE"));
    store[120].init_from_vector(120, "R-P-CONE", KW::cross_join_suffix(round_prefixes, pole_prefixes, "CONE"));
    store[121].init_from_vector(121, "R-P-CYLINDER", KW::cross_join_suffix(round_prefixes, pole_prefixes, "CYLINDER"));
    store[122].init_from_vector(122, "R-P-CYLICONE", KW::cross_join_suffix(round_prefixes, pole_prefixes, "CYLICONE"));
    store[123].init_from_vector(123, "S-P-CONE", KW::cross_join_suffix(subdivide_prefixes, pole_prefixes, "CONE"));
    store[124].init_from_vector(124, "S-P-CYLINDER",
                                KW::cross_join_suffix(subdivide_prefixes, pole_prefixes, "CYLINDER"));
    store[125].init_from_vector(125, "S-P-CYLICONE",
                                KW::cross_join_suffix(subdivide_prefixes, pole_prefixes, "CYLICONE"));
    store[126].init_from_vector(126, "S-C-CAPSULE",
                                KW::cross_join_affixed(subdivide_prefixes, cap_prefixes, capsule_aliases));
    store[127].init_from_vector(127, "S-B-CUBE",
                                KW::cross_join_affixed(subdivide_prefixes, bevel_prefixes, cube_aliases));
    store[128].init_from_vector(128, "S-B-CONE", KW::cross_join_suffix(subdivide_prefixes, bevel_prefixes, "CONE"));
    store[129].init_from_vector(129, "S-B-CYLINDER",
                                KW::cross_join_suffix(subdivide_prefixes, bevel_prefixes, "CYLINDER"));
    store[130].init_from_vector(130, "S-B-CYLICONE",
                                KW::cross_join_suffix(subdivide_prefixes, bevel_prefixes, "CYLICONE"));
    store[131].init_from_vector(131, "S-R-CUBE",
                                KW::cross_join_affixed(subdivide_prefixes, round_prefixes, cube_aliases));
    store[132].init_from_vector(132, "S-R-CONE", KW::cross_join_suffix(subdivide_prefixes, round_prefixes, "CONE"));
    store[133].init_from_vector(133, "S-R-CYLINDER",
                                KW::cross_join_suffix(subdivide_prefixes, round_prefixes, "CYLINDER"));
    store[134].init_from_vector(134, "S-R-CYLICONE",
                                KW::cross_join_suffix(subdivide_prefixes, round_prefixes, "CYLICONE"));
    store[135].init_from_vector(
        135, "S-B-P-CONE",
        KW::append_suffix(KW::cross_join_affixed(subdivide_prefixes, bevel_prefixes, pole_prefixes), "CONE"));
    store[136].init_from_vector(
        136, "S-B-P-CYLINDER",
        KW::append_suffix(KW::cross_join_affixed(subdivide_prefixes, bevel_prefixes, pole_prefixes), "CYLINDER"));
    store[137].init_from_vector(
        137, "S-B-P-CYLICONE",
        KW::append_suffix(KW::cross_join_affixed(subdivide_prefixes, bevel_prefixes, pole_prefixes), "CYLICONE"));
    store[138].init_from_vector(
        138, "S-R-P-CONE",
        KW::append_suffix(KW::cross_join_affixed(subdivide_prefixes, round_prefixes, pole_prefixes), "CONE"));
    store[139].init_from_vector(
        139, "S-R-P-CYLINDER",
        KW::append_suffix(KW::cross_join_affixed(subdivide_prefixes, round_prefixes, pole_prefixes), "CYLINDER"));
    store[140].init_from_vector(
        140, "S-R-P-CYLICONE",
        KW::append_suffix(KW::cross_join_affixed(subdivide_prefixes, round_prefixes, pole_prefixes), "CYLICONE"));
    store[141].init_from_list(141, "ICOSPHERE", {"ICOSPHERE", "ICOSAHEDRAL-SPHERE"});
    store[142].init_from_list(142, "OCTASPHERE", {"OCTASPHERE", "OCTAHEDRAL-SPHERE"});
    store[143].init_from_list(143, "TETRASPHERE", {"TETRASPHERE", "TETRAHEDRAL-SPHERE"});
    store[144].init_from_list(144, "GEOSPHERE", {"GEOSPHERE", "GEODESIC-SPHERE", "GEODETIC-SPHERE"});
    store[145].init_from_vector(145, "EXTRSUION-XYZ", KW::cross_join(extrude_aliases, KW::alias_list({"", "XYZ"})));
    store[146].init_from_vector(146, "EXTRUSION-X", KW::cross_join(extrude_aliases, KW::alias_list({"X", "YZ", "ZY"})));
    store[147].init_from_vector(147, "EXTRUSION-Y", KW::cross_join(extrude_aliases, KW::alias_list({"Y", "XZ", "ZX"})));
    store[148].init_from_vector(148, "EXTRUSION-Z", KW::cross_join(extrude_aliases, KW::alias_list({"Z", "XY", "YX"})));
    store[149].init_from_list(149, "TOROID", {"TOROID"});
    store[150].init_from_list(150, "REVOLUTION", {"REVOLVE", "REVOLUTION"});
    store[151].init_from_vector(151, "P-REVOLUTION",
                                KW::cross_join(pole_prefixes, KW::alias_list({"REVOLVE", "REVOLUTION"})));
    store[152].init_from_vector(152, "RAIL-XY", KW::cross_join(rail_aliases, KW::alias_list({"XY", "YX"})));
    store[153].init_from_vector(153, "RAIL-XZ", KW::cross_join(rail_aliases, KW::alias_list({"XZ", "ZX"})));
    store[154].init_from_vector(154, "RAIL-YZ", KW::cross_join(rail_aliases, KW::alias_list({"YZ", "ZY"})));
    store[155].init_from_vector(155, "O-RAIL-XY",
                                KW::cross_join_affixed(open_prefixes, rail_aliases, KW::alias_list({"XY", "YX"})));
    store[156].init_from_vector(156, "O-RAIL-XZ",
                                KW::cross_join_affixed(open_prefixes, rail_aliases, KW::alias_list({"XZ", "ZX"})));
    store[157].init_from_vector(157, "O-RAIL-YZ",
                                KW::cross_join_affixed(open_prefixes, rail_aliases, KW::alias_list({"YZ", "ZY"})));
    store[158].init_from_vector(158, "CHARACTER-3D", KW::append_suffix(character_aliases, "3D"));
    store[159].init_from_vector(159, "B-CHARACTER-3D",
                                KW::cross_join_affixed(bevel_prefixes, character_aliases, KW::alias_list({"3D"})));
    store[160].init_from_vector(160, "R-CHARACTER-3D",
                                KW::cross_join_affixed(round_prefixes, character_aliases, KW::alias_list({"3D"})));
    store[161].init_from_vector(161, "TEXT-3D", KW::append_suffix(text_aliases, "3D"));
    store[162].init_from_vector(162, "B-TEXT-3D",
                                KW::cross_join_affixed(bevel_prefixes, text_aliases, KW::alias_list({"3D"})));
    store[163].init_from_vector(163, "R-TEXT-3D",
                                KW::cross_join_affixed(round_prefixes, text_aliases, KW::alias_list({"3D"})));
    store[164].init_from_list(164, "RAIL-XYZ", {"RAIL-XYZ"});
    store[165].init_from_list(165, "ORAIL-XYZ", {"O-RAIL-XYZ"});
    store[166].init_from_list(166, "SWEEP", {"SWEEP"});
    store[167].init_from_list(167, "GC : GENERALISED-CYLINDER", {"GC"});
    store[0].init_from_vector(0, "BOX-2D", box_2d_aliases);
    store[1].init_from_vector(1, "B-BOX-2D", KW::cross_join(bevel_prefixes, box_2d_aliases));
    store[2].init_from_vector(2, "R-BOX-2D", KW::cross_join(round_prefixes, box_2d_aliases));
    store[3].init_from_list(3, "CIRCLE", {"CIRCLE"});
    store[4].init_from_list(4, "OVAL", {"OVAL", "ELLIPSE"});
    store[5].init_from_list(5, "ARC", {"ARC"});
    store[6].init_from_list(6, "PIE", {"PIE"});
    store[7].init_from_list(7, "ARCH", {"ARCH", "ARCHWAY"});
    store[8].init_from_list(8, "CAP-2D", {"CAP-2D", "CAPSULE-2D"});
    store[9].init_from_list(9, "TRIANGLE", {"TRI", "TRIANGLE"});
    store[10].init_from_list(10, "QUADRILATERAL", {"QUAD", "QUADRILATERAL"});
    store[11].init_from_list(11, "PARALLELOGRAM", {"PGRAM", "PLGRAM", "PARALLELOGRAM"});
    store[12].init_from_list(12, "STAR-2D", {"STAR-2D"});
    store[13].init_from_list(13, "ARROW-2D", {"ARROW-2D"});
    store[14].init_from_vector(14, "SQUARE", KW::regular_polygon_keywords("SQUARE", 4));
    store[15].init_from_vector(15, "PENTAGON", KW::regular_polygon_keywords("PENTAGON", 5));
    store[16].init_from_vector(16, "HEXAGON", KW::regular_polygon_keywords("HEXAGON", 6));
    {
        // The one regular polygon with a second name, placed right after its first.
        std::vector<std::string> aliases = KW::regular_polygon_keywords("SEPTAGON", 7);
        aliases.insert(aliases.begin() + 1, "HEPTAGON");
        store[17].init_from_vector(17, "SEPTAGON", aliases);
    }
    store[18].init_from_vector(18, "OCTAGON", KW::regular_polygon_keywords("OCTAGON", 8));
    store[19].init_from_vector(19, "NONAGON", KW::regular_polygon_keywords("NONAGON", 9));
    store[20].init_from_vector(20, "DECAGON", KW::regular_polygon_keywords("DECAGON", 10));
    store[21].init_from_list(21, "REG : REGULAR-POLYGON", {"REG", "REG-N", "REGULAR", "REG-POLY", "REGULAR-POLYGON"});
    store[22].init_from_vector(22, "POLYGON", polygon_2d_aliases);
    store[23].init_from_vector(23, "B-POLYGON", KW::cross_join(bevel_prefixes, polygon_2d_aliases));
    store[24].init_from_vector(24, "R-POLYGON", KW::cross_join(round_prefixes, polygon_2d_aliases));
    store[25].init_from_vector(25, "CURVE-2D", curve_2d_aliases);
    store[26].init_from_vector(26, "BEZIER-2D", bezier_2d_aliases);
    store[27].init_from_vector(27, "RAIL-2D", rail_2d_aliases);
    store[28].init_from_vector(28, "B-RAIL-2D", KW::cross_join(bevel_prefixes, rail_2d_aliases));
    store[29].init_from_vector(29, "R-RAIL-2D", KW::cross_join(round_prefixes, rail_2d_aliases));
    store[30].init_from_vector(30, "CHARACTER-2D", KW::append_suffix(character_aliases, "2D"));
    store[31].init_from_vector(31, "B-CHARACTER-2D",
                               KW::cross_join_affixed(bevel_prefixes, character_aliases, KW::alias_list({"2D"})));
    store[32].init_from_vector(32, "R-CHARACTER-2D",
                               KW::cross_join_affixed(round_prefixes, character_aliases, KW::alias_list({"2D"})));
    store[33].init_from_vector(33, "TEXT-2D", KW::append_suffix(text_aliases, "2D"));
    store[34].init_from_vector(34, "B-TEXT-2D",
                               KW::cross_join_affixed(bevel_prefixes, text_aliases, KW::alias_list({"2D"})));
    store[35].init_from_vector(35, "R-TEXT-2D",
                               KW::cross_join_affixed(round_prefixes, text_aliases, KW::alias_list({"2D"})));
    store[36].init_from_list(36, "LINE", {"LINE", "LINE-2D"});
    store[37].init_from_vector(37, "O-ARC", KW::append_suffix(open_prefixes, "ARC"));
    store[38].init_from_vector(38, "O-ARCH", KW::cross_join(open_prefixes, KW::alias_list({"ARCH", "ARCHWAY"})));
    store[39].init_from_vector(39, "PATH", path_aliases);
    store[40].init_from_vector(40, "B-PATH", KW::cross_join(bevel_prefixes, path_aliases));
    store[41].init_from_vector(41, "R-PATH", KW::cross_join(round_prefixes, path_aliases));
    store[42].init_from_vector(42, "O-CURVE-2D", KW::cross_join(open_prefixes, curve_2d_aliases));
    store[43].init_from_vector(43, "O-BEZIER-2D", KW::cross_join(open_prefixes, bezier_2d_aliases));
    store[44].init_from_vector(44, "O-RAIL-2D", KW::cross_join(open_prefixes, rail_2d_aliases));
    store[45].init_from_vector(45, "O-B-RAIL-2D",
                               KW::cross_join_affixed(open_prefixes, bevel_prefixes, rail_2d_aliases));
    store[46].init_from_vector(46, "O-R-RAIL-2D",
                               KW::cross_join_affixed(open_prefixes, round_prefixes, rail_2d_aliases));
}

}  // namespace KW
