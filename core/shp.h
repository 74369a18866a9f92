// SHP: outlines and paths (entity type 2D): closed plane outlines are stored
// counter-clockwise by their constructors; merging into multi-contour outlines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/obj.h"

struct SHP : OBJ {
    std::vector<double> V;          // point coordinates, D values per point
    std::vector<std::int32_t> I;    // contour list: empty (one contour of all points) or
                                    // count c, the c sizes, then every contour's point indices
    std::int32_t D = -1;            // 2 plane outline, 3 space path, -1 unset
    std::uint8_t closed = 0;        // 1 closed outline, 0 open path
    std::uint8_t convex = 0;        // 1 when known to be convex
    std::vector<double> C;          // RGBA per point, or empty
    std::int32_t winding_sign = 1;  // negated each time the stored order is reversed

    // Outline without colours or contours; a clockwise closed plane outline is reversed.
    static SHP init(std::vector<double> points, std::int32_t D, std::uint8_t closed, std::uint8_t convex);

    // As init, with one edge group per edge in G, reordered together with the points.
    static SHP init_with_indices(std::vector<double> points, std::vector<std::int32_t> groups, std::int32_t D,
                                 std::uint8_t closed, std::uint8_t convex);

    // Outline with a contour list; convex 0, no orientation check.
    static SHP init_with_contours(std::vector<double> points, std::vector<std::int32_t> contours, std::int32_t D,
                                  std::uint8_t closed);

    // Member-by-member copy, mark included.
    static SHP copy(const SHP& source);

    // Member-by-member copy whose mark is 0.
    static SHP clone(const SHP& source);

    // Member-by-member assignment, mark included; self-assignment changes nothing.
    static SHP& assign(SHP& target, const SHP& source);

    // Releases C, I, V and the base lists.
    static void destroy(SHP& shape);

    // One-line description, e.g. "SHP[|V|=4,|I|=0,D=2,CYC,|O|=0,|G|=0,|F|=0,|K|=0]".
    static std::string summary(const SHP& shape);

    // Length of V divided by D; 0 when D is not positive.
    static std::int64_t point_count(const SHP& shape);

    // The members (non-null, with coordinates) joined into one multi-contour outline;
    // mixed D or mixed closed gives the empty outline.
    static SHP merge(const std::vector<SHP*>& shapes);

    // merge over a pointer to each element.
    static SHP merge_vector(const std::vector<SHP>& shapes);

    // merge over copies of `count` outlines starting at `shapes`.
    static SHP merge_list(const SHP* shapes, std::size_t count);
};
