// Console lines of manifold rectification and manual rectification of planar
// sets: bare lines on standard output, each flushed.
#pragma once

#include <string_view>

#include "post/console_line.h"

namespace POST::RECTIFY_TEXT {

// Holds the wording of the rectification messages as compile-time views over string literals, so
// using one costs no allocation and nothing needs freeing. Some entries are whole messages; others
// are fragments that end in a colon, an equals sign or an open bracket and leave room for a value
// after them. Spacing and brackets are part of the fragments, so an edit to one changes how the
// joined line reads.
inline constexpr std::string_view sub_edge_without_predecessor = "!!! SUB-EDGE WITHOUT PREDECESSOR !!! : ";
inline constexpr std::string_view sub_edge_without_successor = "!!! SUB-EDGE WITHOUT SUCCESSOR !!! : ";
// The two literals join at compile time; the space that ends the first keeps "SUCCESSOR" and
// "COUNTS!" apart.
inline constexpr std::string_view inconsistent_counts =
    "*** CRITICAL INTERNAL ERROR *** | -> MANIFOLD RECTIFICATION FAILURE DUE TO INCONSISTENT PREDECESSOR AND SUCCESSOR "
    "COUNTS!";
inline constexpr std::string_view looking_for_single_edge = "DEBUG_LOOKING_FOR_SINGLE_EDGE : ";
inline constexpr std::string_view singleton_handled = "DEBUG_SINGLETON_CASE_HANDLED : EDGE-ADDED = ";
inline constexpr std::string_view harder_case = "DEBUG_HANDLING_HARDER_CASE !!!";
// Leaves a bracket open for the path, so a line built with arrow and path_close reads like
// "SHORTEST_PATH_BETWEEN_EDGES : [3->7]".
inline constexpr std::string_view shortest_path = "SHORTEST_PATH_BETWEEN_EDGES : [";
// Begins with the closing bracket itself, so it takes the place of path_close; using both would
// close the path twice.
inline constexpr std::string_view found_by_dual_check = "] (FOUND BY DUAL-CHECK).";
inline constexpr std::string_view resolve_simple_set = "ATTEMPTING-TO-RESOLVE-SIMPLE-SET-BY-TRAVERSAL...";
inline constexpr std::string_view candidates = "CANDIDATES : ";
inline constexpr std::string_view resolve_count = "RESOLVE_COUNT : ";
inline constexpr std::string_view group_singleton_handled =
    "DEBUG_SINGLETON_CASE_HANDLED_FOR_GROUP_ARRANGEMENT : EDGE-ADDED = ";
inline constexpr std::string_view harder_group_case = "DEBUG_HANDLING_HARDER_GROUP_CASE !!!";
inline constexpr std::string_view shortest_path_in_group = "SHORTEST_PATH_BETWEEN_EDGES_IN_GROUP : [";
inline constexpr std::string_view resolve_complex_sub_set = "ATTEMPTING-TO-RESOLVE-COMPLEX-SUB-SET-BY-TRAVERSAL...";
inline constexpr std::string_view candidate_shortest_path = "CANDIDATE_SHORTEST_PATH_BETWEEN_EDGES : [";
inline constexpr std::string_view complex_traversal_failure = "CRITICAL-ERROR : COMPLEX-TRAVERSAL-FAILURE !!!";
inline constexpr std::string_view final_shortest_path = "FINAL_SHORTEST_PATH_BETWEEN_EDGES : [";
inline constexpr std::string_view missing_predecessor_remains = "ERROR : MISSING-PREDECESSOR REMAINS : ";
inline constexpr std::string_view missing_successor_remains = "ERROR : MISSING-SUCCESSOR REMAINS : ";
inline constexpr std::string_view unresolved_degeneracies =
    "!!! ERROR RESOLVING DEGENERACIES IN PLANAR-SET MANIFOLD-ARRANGMENT !!!";
// Carries no spaces, unlike vertex_id, which brings its own arrow and trailing space.
inline constexpr std::string_view arrow = "->";
inline constexpr std::string_view path_close = "]";
inline constexpr std::string_view special_case = "*** SPECIAL-CASE : TODO...";
inline constexpr std::string_view special_case_dual = "*** SPECIAL-CASE DUAL : TODO...";
inline constexpr std::string_view vertex_id = "-> VERTEX-ID : ";
inline constexpr std::string_view uneven_valence = "!!! PLANAR-SET ERROR : UN-EVEN VERTEX-VALENCE PRESENT !!! -> @";
// The leading space separates this from a value printed before it, and the count follows the
// equals sign directly.
inline constexpr std::string_view invalid_parity_count = " -> INVALID-PARITY-VCOUNT=";
inline constexpr std::string_view manual_rectify_stage =
    "OPTIMISE_PLANAR_SET:post_manually_rectify_degenerate_elements";

}  // namespace POST::RECTIFY_TEXT
