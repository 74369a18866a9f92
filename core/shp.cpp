// SHP outlines: construction with the counter-clockwise rule, copies, summary,
// merging into multi-contour outlines, and flat meshes from closed outlines.
#include "core/shp.h"

#include <algorithm>
#include <utility>

#include "core/msh.h"
#include "core/msh_faces.h"

namespace {

// Stores a closed plane outline counter-clockwise: when twice its signed area
// (positive for clockwise turning) is above zero or not a number, the points
// and the edge groups are reversed and the winding sign negated.
void apply_counter_clockwise_rule(SHP& shape) {
    // n counts whole points of two coordinates. Open paths, outlines that are not plane and empty
    // ones leave at the next test, because turning direction has no meaning for them.
    const std::size_t n = shape.V.size() / 2;
    if (shape.closed == 0 || shape.D != 2 || n < 1) {
        return;
    }
    const std::vector<double>& V = shape.V;
    double S = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        // The last point pairs with point 0, so the closing edge enters the sum without being
        // stored as a repeated point.
        const std::size_t j = k + 1 == n ? 0 : k + 1;
        // Each edge adds its x step times the sum of its two y values. The square (0,0), (1,0),
        // (1,1), (0,1) adds 0, 0, -2 and 0, so S = -2 and it is kept; the same points in reverse
        // order give +2.
        S += (V[2 * j] - V[2 * k]) * (V[2 * j + 1] + V[2 * k + 1]);
    }
    // Written as "at most zero" so that a NaN sum fails the test and goes on to the reversal.
    if (S <= 0.0) {
        return;  // counter-clockwise or degenerate: kept as given
    }
    // Whole points are exchanged from both ends inwards, x with x and y with y. With an odd n the
    // middle point stays where it is.
    for (std::size_t k = 0; k < n / 2; ++k) {
        const std::size_t j = n - 1 - k;
        std::swap(shape.V[2 * k], shape.V[2 * j]);
        std::swap(shape.V[2 * k + 1], shape.V[2 * j + 1]);
    }
    shape.winding_sign = -shape.winding_sign;
    // Four groups a, b, c, d become c, b, a, d: new edge 0 joins old points 3 and 2, which was
    // edge 2, while the closing edge still joins points 0 and 3. The size test also keeps end() -
    // 1 valid for an empty list.
    if (shape.G.size() > 1) {
        // Edge k now runs backwards along old edge m - 2 - k; the closing edge keeps its group.
        std::reverse(shape.G.begin(), shape.G.end() - 1);
    }
}

}  // namespace

SHP SHP::init(std::vector<double> points, std::int32_t D, std::uint8_t closed, std::uint8_t convex) {
    return init_with_indices(std::move(points), {}, D, closed, convex);
}

// The lists are taken by value and moved in, so a caller that moves its own pays for no copy. The
// orientation rule runs last because it needs D, closed, V and G in place. The length of G is not
// checked against the number of edges.
SHP SHP::init_with_indices(std::vector<double> points, std::vector<std::int32_t> groups, std::int32_t D,
                           std::uint8_t closed, std::uint8_t convex) {
    SHP shape;
    shape.V = std::move(points);
    shape.G = std::move(groups);
    shape.D = D;
    shape.closed = closed;
    shape.convex = convex;
    apply_counter_clockwise_rule(shape);
    return shape;
}

// The points keep their given order because the contour list names them by position; reversing V
// alone would make every index mean another point.
SHP SHP::init_with_contours(std::vector<double> points, std::vector<std::int32_t> contours, std::int32_t D,
                            std::uint8_t closed) {
    SHP shape;
    shape.V = std::move(points);
    shape.I = std::move(contours);
    shape.D = D;
    shape.closed = closed;
    return shape;
}

SHP SHP::copy(const SHP& source) { return source; }

SHP SHP::clone(const SHP& source) {
    // Starts from a fresh record and copies the fields by name, so a field added to SHP must be
    // added here too, whereas copy takes it up by itself.
    SHP shape;
    OBJ::copy_base_lists(shape, source);
    shape.V = source.V;
    shape.I = source.I;
    shape.D = source.D;
    shape.closed = source.closed;
    shape.convex = source.convex;
    shape.C = source.C;
    shape.winding_sign = source.winding_sign;
    return shape;
}

SHP& SHP::assign(SHP& target, const SHP& source) {
    if (&target != &source) {
        target = source;
    }
    return target;
}

// Only the lists are emptied: D, closed, convex and winding_sign keep their values, and
// point_count gives 0 afterwards because V is empty.
void SHP::destroy(SHP& shape) {
    // Fresh lists give the storage back (assigning {} would keep it).
    shape.C = decltype(shape.C)();
    shape.I = decltype(shape.I)();
    shape.V = decltype(shape.V)();
    OBJ::destroy(shape);
}

std::int64_t SHP::point_count(const SHP& shape) {
    // Keeps the unset D of -1 from turning into a huge unsigned divisor, and D = 0 from dividing
    // by zero.
    if (shape.D <= 0) {
        return 0;
    }
    // Integer division drops an incomplete last point: 7 values with D = 2 count as 3 points.
    return static_cast<std::int64_t>(shape.V.size() / static_cast<std::size_t>(shape.D));
}

std::string SHP::summary(const SHP& shape) {
    const std::int64_t points = point_count(shape);
    std::string text = "SHP[|V|=" + std::to_string(points);
    text += ",|I|=" + std::to_string(shape.I.size());
    text += ",D=" + std::to_string(shape.D);
    // The colour tag needs exactly four values per point, so 4 points call for 16 values in C.
    if (static_cast<std::int64_t>(shape.C.size()) == 4 * points) {
        text += ",RGBA";
    }
    // Five bounds per dimension: 10 values for a plane outline, 15 for a space path.
    if (static_cast<std::int64_t>(shape.bounds.size()) == 5 * static_cast<std::int64_t>(shape.D)) {
        text += ",BXYZ";
    }
    text += shape.closed != 0 ? ",CYC" : ",OPN";
    if (shape.convex != 0) {
        text += ",CNVX";
    }
    text += OBJ::summary_list_lengths(shape);
    return text;
}

namespace {

// Shared by the three public merges. Null and empty outlines are dropped first, so they can
// neither set D and closed nor cause a mismatch. The result carries only points, contours, colours
// and edge groups; the members' other lists are left behind.
SHP merge_members(const std::vector<const SHP*>& shapes) {
    std::vector<const SHP*> members;
    members.reserve(shapes.size());
    for (const SHP* shape : shapes) {
        if (shape != nullptr && !shape->V.empty()) {
            members.push_back(shape);
        }
    }
    if (members.empty()) {
        return SHP{};
    }
    // The first remaining member sets the D and closed that all the others must match.
    const std::int32_t D = members.front()->D;
    const std::uint8_t closed = members.front()->closed;
    bool carry_c = false;
    bool carry_g = false;
    for (const SHP* shape : members) {
        if (shape->D != D || shape->closed != closed) {
            return SHP{};
        }
        // One member with colours or groups is enough to make the result carry that list for all
        // points, so the members without it must be padded below.
        carry_c = carry_c || !shape->C.empty();
        carry_g = carry_g || !shape->G.empty();
    }

    std::vector<double> V, C;
    std::vector<std::int32_t> sizes, indices, G;
    std::int64_t offset = 0;
    for (const SHP* shape : members) {
        const std::int64_t count = SHP::point_count(*shape);
        V.insert(V.end(), shape->V.begin(), shape->V.end());
        // A member without a contour list counts as a single contour over all its points in stored
        // order.
        if (shape->I.empty()) {
            sizes.push_back(static_cast<std::int32_t>(count));
            for (std::int64_t p = 0; p < count; ++p) {
                indices.push_back(static_cast<std::int32_t>(offset + p));
            }
        } else {
            MSH_FACES::for_each_polygon(shape->I, [&](std::int64_t, const std::int32_t* c, std::int32_t size) {
                sizes.push_back(size);
                for (std::int32_t k = 0; k < size; ++k) {
                    // Indices are local to their member, so they move up by the number of points
                    // already joined. After a triangle, the indices 0 to 3 of a quadrilateral
                    // become 3 to 6.
                    indices.push_back(static_cast<std::int32_t>(c[k] + offset));
                }
            });
        }
        if (carry_c) {
            // Colours of a wrong length are replaced as a whole by the default colour, since a
            // partial list would shift the colours of all later members.
            if (static_cast<std::int64_t>(shape->C.size()) == 4 * count) {
                C.insert(C.end(), shape->C.begin(), shape->C.end());
            } else {
                for (std::int64_t p = 0; p < count; ++p) {
                    C.insert(C.end(), std::begin(OBJ::default_colour), std::end(OBJ::default_colour));
                }
            }
        }
        if (carry_g) {
            if (!shape->G.empty()) {
                G.insert(G.end(), shape->G.begin(), shape->G.end());
            } else {
                // A closed contour has as many edges as points, so one zero per point stands in
                // for the missing groups.
                G.insert(G.end(), static_cast<std::size_t>(count), 0);
            }
        }
        offset += count;
    }
    std::vector<std::int32_t> contours;
    contours.reserve(1 + sizes.size() + indices.size());
    // The final layout is count, sizes, indices. A triangle and a quadrilateral give 2, 3, 4, then
    // 0 to 6.
    contours.push_back(static_cast<std::int32_t>(sizes.size()));
    contours.insert(contours.end(), sizes.begin(), sizes.end());
    contours.insert(contours.end(), indices.begin(), indices.end());
    // This constructor does not reorder points, so the indices, colours and groups gathered above
    // still match V.
    SHP result = SHP::init_with_contours(std::move(V), std::move(contours), D, closed);
    result.C = std::move(C);
    result.G = std::move(G);
    return result;
}

}  // namespace

SHP SHP::merge(const std::vector<SHP*>& shapes) {
    return merge_members(std::vector<const SHP*>(shapes.begin(), shapes.end()));
}

SHP SHP::merge_vector(const std::vector<SHP>& shapes) {
    std::vector<const SHP*> pointers;
    pointers.reserve(shapes.size());
    for (const SHP& shape : shapes) {
        // The pointers lead into the caller's vector and are used only during this call.
        pointers.push_back(&shape);
    }
    return merge_members(pointers);
}

SHP SHP::merge_list(const SHP* shapes, std::size_t count) {
    if (shapes == nullptr) {
        return SHP{};
    }
    const std::vector<SHP> copies(shapes, shapes + count);
    return merge_vector(copies);
}

// ---- flat mesh from an outline ----

MSH MSH::from_shape(const SHP& shape, std::int32_t /*topology: always polygons*/, char axis_a, char axis_b) {
    // Only a closed plane outline bounds a face; anything else gives an empty mesh.
    if (shape.D != 2 || shape.V.empty() || shape.closed == 0) {
        return MSH{};
    }
    const std::size_t n = shape.V.size() / 2;
    // Only the pair x, z selects the xz plane; every other pair of axes puts the outline on the xy
    // plane.
    const bool xz = axis_a == 'x' && axis_b == 'z';
    std::int64_t faces = 1;
    std::vector<std::int32_t> I;
    if (shape.I.empty()) {
        // The single face uses the layout of a contour list: a triangle becomes 1, 3, 0, 1, 2.
        I.resize(2 + n);
        I[0] = 1;
        I[1] = static_cast<std::int32_t>(n);
        for (std::size_t k = 0; k < n; ++k) {
            I[2 + k] = static_cast<std::int32_t>(k);
        }
    } else {
        // The contour list becomes the face list; a damaged one (running past
        // its end or naming a point that does not exist) gives no mesh.
        bool sound = true;
        faces = MSH_FACES::for_each_polygon(shape.I, [&](std::int64_t, const std::int32_t* c, std::int32_t size) {
            sound = sound && MSH_FACES::corners_in_range(c, size, static_cast<std::int64_t>(n));
        });
        // The number of polygons visited must equal the declared count in I[0], besides every
        // corner being in range.
        if (!sound || faces != shape.I[0]) {
            return MSH{};
        }
        I = shape.I;
    }
    // Filled with zeros so that the axis the outline does not use stays 0. The point (2, 5)
    // becomes (2, 5, 0) on xy and (2, 0, 5) on xz.
    std::vector<double> V(3 * n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        V[3 * k] = shape.V[2 * k];
        V[3 * k + (xz ? 2 : 1)] = shape.V[2 * k + 1];
    }
    MSH mesh = MSH::init(std::move(V), std::move(I), 0, 3);
    if (!shape.C.empty() && shape.C.size() == 4 * n) {
        mesh.C = shape.C;
    }
    // One entry per face for every per-face list that the outline lacks.
    const std::vector<std::int32_t> zeros(static_cast<std::size_t>(faces), 0);
    if (shape.O.empty()) mesh.O = zeros;
    if (shape.F.empty()) mesh.F = zeros;
    if (shape.K.empty()) mesh.K = zeros;
    if (shape.G.empty()) mesh.G = zeros;
    // The cross product of x and z points along minus y, so a counter-clockwise outline laid on
    // the xz plane faces the other way from the axis; only this placement is flipped.
    if (xz) {
        MSH::flip(mesh);
    }
    return mesh;
}
