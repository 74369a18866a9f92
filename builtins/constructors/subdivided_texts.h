/*
 * Supplies constant texts that name the accepted argument counts of a constructor and the argument
 * types that go with them. A counts text joins the numbers with bars, and a forms array beside it
 * holds one entry per number in the same order, so the two have to be changed together. Being
 * inline constexpr, the texts can be included by several sources without duplicate definitions.
 */
#pragma once
// Signature and cardinality texts of the subdivided solids, the subdivided
// bevelled and rounded boxes and the subdivision spheres, in each case's
// order. The texts are the system's own, byte for byte.

#include <string_view>

namespace CTOR_TEXT::SUBDIVIDED {

inline constexpr std::string_view cone_counts = "1|2|3|4|5";
// The numbers in an entry add up to the count at the same position: the fourth entry, 2 + 2,
// belongs to the 4.
inline constexpr std::string_view cone_forms[] = {"1 INT", "2 INTs", "3 INTs", "2 DBLs + 2 INTs", "2 DBLs + 3 INTs"};

inline constexpr std::string_view cylicone_counts = "1|2|3|5|7";
// Counts 4 and 6 are not accepted, so position and count part ways: 3 + 4 = 7 arguments is the
// fifth entry.
inline constexpr std::string_view cylicone_forms[] = {"1 INT", "2 DBLs", "3 INTs", "2 DBLs + 3 INTs",
                                                      "3 DBLs + 4 INTs"};

inline constexpr std::string_view capsule_counts = "1|3|5|8|10";
inline constexpr std::string_view capsule_forms[] = {"1 INT", "2 DBLs + 1 INT", "2 DBLs + 3 INTs", "7 DBLs + 1 INT",
                                                     "7 DBLs + 3 INTs"};

inline constexpr std::string_view seven_counts = "7";
// The order is part of the form: 2 + 1 + 1 + 3 = 7, with a DBL between the INTs.
inline constexpr std::string_view seven_form = "2 DBLs + 1 INT + 1 DBL + 3 INTs";

inline constexpr std::string_view nine_counts = "9";
inline constexpr std::string_view nine_form = "3 DBLs + 1 INT + 1 DBL + 4 INTs";

inline constexpr std::string_view bevelled_octant_cube_counts = "1|2|4|7";
// One text serves all four counts because every form consists of DBLs alone.
inline constexpr std::string_view bevelled_octant_cube_form = "1|2|4|7 DBLs";

inline constexpr std::string_view rounded_octant_cube_counts = "1|2|3|5|8";
inline constexpr std::string_view rounded_octant_cube_forms[] = {"1 DBL", "1 DBL + 1 INT", "2 DBLs + 1 INT",
                                                                 "4 DBLs + 1 INT", "7 DBLs + 1 INT"};

inline constexpr std::string_view bevelled_cube_counts = "1|2|3|4|8|11";
inline constexpr std::string_view bevelled_cube_forms[] = {"1 DBL",  "2 DBLs",          "2 DBLs + 1 INT",
                                                           "4 DBLs", "4 DBLs + 4 INTs", "7 DBLs + 4 INTs"};

inline constexpr std::string_view rounded_cube_counts = "2|3|4|5|8|11";
inline constexpr std::string_view rounded_cube_forms[] = {"1 DBL + 1 INT",  "2 DBLs + 1 INT",  "2 DBLs + 2 INTs",
                                                          "4 DBLs + 1 INT", "4 DBLs + 4 INTs", "7 DBLs + 4 INTs"};

inline constexpr std::string_view sphere_counts = "2|3";
inline constexpr std::string_view sphere_forms[] = {"1 DBL + 1 INT", "1 DBL + 2 INTs"};

inline constexpr std::string_view geosphere_counts = "3|5";
inline constexpr std::string_view geosphere_forms[] = {"1 CHR + 1 DBL + 1 INT", "1 CHR + 1 DBL + 3 INTs"};

}  // namespace CTOR_TEXT::SUBDIVIDED
