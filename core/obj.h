// OBJ: the part that meshes (MSH) and outlines (SHP) share: a bounding box and
// four per-face integer lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OBJ {
    // Empty, or 5 x D values in five blocks of D: minimum, maximum, middle,
    // mean and extent per axis (block b, axis k at b x D + k).
    std::vector<double> bounds;
    std::vector<std::int32_t> F;  // per face: its number in the mesh it came from
    std::vector<std::int32_t> K;  // per face: identifier tag (index in the identifier registry)
    std::vector<std::int32_t> G;  // per face: group number (per edge in an outline)
    std::vector<std::int32_t> O;  // per face: operand number
    std::uint8_t mark = 0;        // collection mark of the per-statement collection

    // RGBA given to meshes and outlines that have no colours where colours are joined.
    static constexpr double default_colour[4] = {0.75, 0.75, 0.75, 1.0};

    // Copy of the base: bounds, F, K, G, O and mark.
    static OBJ copy(const OBJ& source);

    // Replaces target's bounds, F, K, G and O by copies of source's; target's mark is kept.
    static void copy_base_lists(OBJ& target, const OBJ& source);

    // Releases O, G, K, F and bounds.
    static void destroy(OBJ& obj);

    // Fills obj.bounds (5 x D values) from coordinates of dimension D; with D < 1
    // bounds is cleared. NaN never replaces a minimum or maximum; mean = sum x (1/n).
    static void compute_bounds(const std::vector<double>& coordinates, std::int32_t D, OBJ& obj);

    // Closing part of the one-line summaries: ",|O|=n,|G|=n,|F|=n,|K|=n]".
    static std::string summary_list_lengths(const OBJ& obj);
};
