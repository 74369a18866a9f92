// Cases of the 2-D shape keywords called with arguments: rectangles,
// circles, arcs, arches, capsules, triangles, stars, arrows, squares and
// regular polygons from a few numbers, the two-point line, and the polygons,
// paths, curves and 2-D rails drawn through a point list given as values, as
// a numeric array or as a shape of the right closure.

#include <cmath>

#include "builtins/constructors/constructor_call.h"
#include "builtins/constructors/constructor_texts.h"
#include "core/array.h"
#include "interpreter/marshalling.h"
#include "primitives/prim.h"
#include "shapes/shapes_2d.h"
#include "vocabulary/globals.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

namespace TX = CTOR_TEXT::SHAPE;

// Sizes below this count as zero.
constexpr double zero_size = 1e-11;

// The report chains of the scalar shapes.
enum class Chain {
    count_first,        // count: cardinality, forms; types: types, forms
    all_numeric_first,  // not all numeric: forms; count: cardinality, forms
    single_report,      // forms alone
};

CaseOutcome run_chain(ConstructorCall& call, Chain chain, std::span<const CaseForm> forms, std::string_view counts,
                      std::span<const std::string_view> signatures) {
    // The chain decides only what a failed call reports; which form runs still depends on the
    // argument count and kinds.
    switch (chain) {
        case Chain::count_first:
            return run_forms(call, forms, CountRejection::cardinality_forms, TypeRejection::types_forms, counts,
                             signatures);
        case Chain::all_numeric_first:
            // This test has to precede the count check inside run_forms. BOX-2D with three
            // arguments, one of them not a number, thus reports its forms and says nothing about
            // the count.
            if (!call.args.all_numeric) {
                call.report_forms(signatures);
                return CaseOutcome::rejected;
            }
            return run_forms(call, forms, CountRejection::cardinality_forms, TypeRejection::forms_only, counts,
                             signatures);
        case Chain::single_report:
            // Leaves the switch for the return below it, which also gives the function a result
            // after the last case.
            break;
    }
    return run_forms(call, forms, CountRejection::forms_only, TypeRejection::forms_only, "", signatures);
}

// The capsule of radius r whose half-circle centres are (x0, y0) and (x1, y1).
void capsule_between(SHP& out, double r, double x0, double y0, double x1, double y1, std::int32_t n) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // The points count as one only if both differences are tiny, so horizontal and vertical
    // capsules pass. The size limit is computed in 64 bits because n + 1 would overflow for n =
    // 2147483647. The test on r also turns away negative radii.
    if (r < zero_size || n <= 0 || (std::fabs(dx) < zero_size && std::fabs(dy) < zero_size) ||
        2 * (std::int64_t{n} + 1) > max_generated_vertices) {
        // An empty shape is how these helpers refuse their input. They print nothing themselves;
        // the dispatcher reports an empty primitive when no entity comes of it.
        out = SHP{};
        return;
    }
    const double l = std::sqrt(dx * dx + dy * dy);
    make_capsule_2d(out, n, r, l);
    // The capsule is generated along the y axis, so the turn is the direction angle less 90
    // degrees. From (0, 0) to (0, 2) the angle is 90 and the turn is 0; from (0, 0) to (2, 0) the
    // turn is -90.
    const double g = std::atan2(dy, dx) * (180 / pi) - 90;
    const double a = g / 180 * pi;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // V holds x and y alternately. Writing the bound as k + 1 < size keeps it right for an empty
    // V, where size() - 1 would wrap round to a huge unsigned value.
    for (std::size_t k = 0; k + 1 < out.V.size(); k += 2) {
        const double x = out.V[k];
        // Lifting by l / 2 puts the lower centre on the origin before the turn, so that adding
        // (x0, y0) afterwards lands it on the first point. For a turn of -90 and l = 2, the upper
        // centre (0, 2) becomes (2, 0), relative to the first point. Both old coordinates are read
        // before either is overwritten.
        const double y = out.V[k + 1] + l / 2;
        out.V[k] = x * c - y * s + x0;
        out.V[k + 1] = x * s + y * c + y0;
    }
}

// The triangle through three points, counter-clockwise, edges numbered 0 to 2.
void triangle_through(SHP& out, const std::vector<double>& d) {
    out = SHP::init({d[0], d[1], d[2], d[3], d[4], d[5]}, 2, 1, 1);
    // One entry for each edge, so this list must keep the same length as the number of points
    // above.
    out.G = {0, 1, 2};
}

// The regular n-gon about the origin whose first vertex is (x, y), the others
// its turns counter-clockwise; edges numbered 0 to n - 1.
void regular_polygon_through(SHP& out, double x, double y, std::int32_t n) {
    // Fewer than three sides, a first vertex at the centre or too many vertices give an empty
    // shape. The upper limit also bounds the memory reserved below.
    if (n < 3 || (std::fabs(x) < zero_size && std::fabs(y) < zero_size) || n > max_generated_vertices) {
        out = SHP{};
        return;
    }
    std::vector<double> points;
    // The cast comes before the vector grows so that the size is worked out as size_t.
    points.reserve(2 * static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        // Each vertex is turned from the original (x, y) and not from its predecessor, so rounding
        // errors do not add up. At k = 0 the turn is zero and the first vertex is the given point
        // itself. For (1, 0) and n = 4 the vertices follow at quarter turns: (0, 1), (-1, 0), (0,
        // -1), up to rounding.
        const double t = 2 * pi * static_cast<double>(k) / static_cast<double>(n);
        points.push_back(x * std::cos(t) - y * std::sin(t));
        points.push_back(x * std::sin(t) + y * std::cos(t));
    }
    out = SHP::init(std::move(points), 2, 1, 1);
    out.G.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) out.G[static_cast<std::size_t>(k)] = k;
}

// Each case lists its forms and passes them to run_chain, whose chosen lambda writes directly into
// the call's result shape. Within a keyword the forms differ in length, so the count tells them
// apart. Both d and i are indexed by argument position, as in i[2] for the count of a DDI call.
CaseOutcome scalar_case(ConstructorCall& call) {
    const std::vector<double>& d = call.args.d;
    const std::vector<std::int32_t>& i = call.args.i;
    SHP& out = call.result_shape;
    const KeywordId id = call.id;

    switch (id) {
        case KW::ID_BOX_2D: {
            // One number gives equal sides. The forms with one and two numbers go through the rail
            // generator, while only the four-number form names a position.
            const CaseForm forms[] = {
                {"D", [&] { make_rail_2d(out, d[0], d[0]); }},
                {"DD", [&] { make_rail_2d(out, d[0], d[1]); }},
                {"DDDD", [&] { make_box_2d(out, d[0], d[1], d[2], d[3]); }},
            };
            return run_chain(call, Chain::all_numeric_first, forms, TX::box_counts, TX::box_forms);
        }
        case KW::ID_B_BOX_2D: {
            // Forms without a position centre the box by starting at minus half of each side: 4 2
            // 0.5 gives the corner -2, -1, the sides 4 and 2 and the bevel 0.5. With one number
            // the box has side 1 and the number is the bevel.
            const CaseForm forms[] = {
                {"D", [&] { make_bevelled_box_2d(out, -0.5, -0.5, 1, 1, d[0]); }},
                {"DD", [&] { make_bevelled_box_2d(out, d[0] * -0.5, d[0] * -0.5, d[0], d[0], d[1]); }},
                {"DDD", [&] { make_bevelled_box_2d(out, d[0] * -0.5, d[1] * -0.5, d[0], d[1], d[2]); }},
                {"DDDDD", [&] { make_bevelled_box_2d(out, d[0], d[1], d[2], d[3], d[4]); }},
                {"DDDDDD",
                 [&] {
                     // With six numbers the first two are the sides and the other four belong to
                     // the corners. The eight-number form has a position in front, which shifts
                     // the corner values to d[4] to d[7].
                     make_bevelled_box_2d_per_corner(out, d[0] * -0.5, d[1] * -0.5, d[0], d[1], d[2], d[3], d[4], d[5]);
                 }},
                {"DDDDDDDD",
                 [&] { make_bevelled_box_2d_per_corner(out, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]); }},
            };
            return run_chain(call, Chain::all_numeric_first, forms, TX::bevelled_box_counts, TX::bevelled_box_forms);
        }
        case KW::ID_R_BOX_2D: {
            // The segment count closes the script call but opens the generator call. In the DI
            // form the single size is the rounding of a box with side 1, not the side itself.
            const CaseForm forms[] = {
                {"DI", [&] { make_rounded_box_2d(out, i[1], -0.5, -0.5, 1, 1, d[0]); }},
                {"DDI", [&] { make_rounded_box_2d(out, i[2], d[0] * -0.5, d[0] * -0.5, d[0], d[0], d[1]); }},
                {"DDDI", [&] { make_rounded_box_2d(out, i[3], d[0] * -0.5, d[1] * -0.5, d[0], d[1], d[2]); }},
                {"DDDDDI", [&] { make_rounded_box_2d(out, i[5], d[0], d[1], d[2], d[3], d[4]); }},
                {"DDDDDDIIII",
                 [&] {
                     // Four corner values are followed by four counts, one for each corner. The
                     // sides take positions 0 and 1, so the corner values start at 2 and the
                     // counts at 6.
                     make_rounded_box_2d_per_corner(out, i[6], i[7], i[8], i[9], d[0] * -0.5, d[1] * -0.5, d[0], d[1],
                                                    d[2], d[3], d[4], d[5]);
                 }},
                {"DDDDDDDDIIII",
                 [&] {
                     make_rounded_box_2d_per_corner(out, i[8], i[9], i[10], i[11], d[0], d[1], d[2], d[3], d[4], d[5],
                                                    d[6], d[7]);
                 }},
            };
            return run_chain(call, Chain::count_first, forms, TX::rounded_box_counts, TX::rounded_box_forms);
        }
        case KW::ID_CIRCLE: {
            const CaseForm forms[] = {
                {"D", [&] { make_circle_2d(out, 32, 0, 0, d[0]); }},
                {"DI", [&] { make_circle_2d(out, i[1], 0, 0, d[0]); }},
                {"DDDI", [&] { make_circle_2d(out, i[3], d[0], d[1], d[2]); }},
            };
            return run_chain(call, Chain::count_first, forms, TX::circle_counts, TX::circle_forms);
        }
        case KW::ID_OVAL: {
            // The oval is described by its bounding corner and sides, not by centre and radii. For
            // 4 2 the corner is -2, -1 and the outline is centred on the origin.
            const CaseForm forms[] = {
                {"DD", [&] { make_oval_2d(out, 32, d[0] * -0.5, d[1] * -0.5, d[0], d[1]); }},
                {"DDI", [&] { make_oval_2d(out, i[2], d[0] * -0.5, d[1] * -0.5, d[0], d[1]); }},
                {"DDDDI", [&] { make_oval_2d(out, i[4], d[0], d[1], d[2], d[3]); }},
            };
            return run_chain(call, Chain::count_first, forms, TX::oval_counts, TX::oval_forms);
        }
        case KW::ID_ARC:
        case KW::ID_O_ARC: {
            // The flag is the only difference between ARC and O-ARC; the forms, defaults and
            // reports are shared.
            const bool closed = id == KW::ID_ARC;
            // Here the count sits in the middle, before the last two numbers, so its index is 0, 1
            // or 3 depending on what precedes it. The shortest form uses the radius 0.5 about the
            // origin.
            const CaseForm forms[] = {
                {"IDD", [&] { make_arc_2d(out, i[0], closed, 0, 0, 0.5, d[1], d[2]); }},
                {"DIDD", [&] { make_arc_2d(out, i[1], closed, 0, 0, d[0], d[2], d[3]); }},
                {"DDDIDD", [&] { make_arc_2d(out, i[3], closed, d[0], d[1], d[2], d[4], d[5]); }},
            };
            return run_chain(call, Chain::count_first, forms, TX::arc_counts, TX::arc_forms);
        }
        case KW::ID_PIE: {
            const CaseForm forms[] = {
                {"IDD", [&] { make_pie_2d(out, i[0], 0, 0, 0.5, d[1], d[2]); }},
                {"DIDD", [&] { make_pie_2d(out, i[1], 0, 0, d[0], d[2], d[3]); }},
                {"DDDIDD", [&] { make_pie_2d(out, i[3], d[0], d[1], d[2], d[4], d[5]); }},
            };
            // PIE reuses the arc texts because its signatures are the same; a form added to only
            // one of the two keywords would make the shared report wrong for the other.
            return run_chain(call, Chain::count_first, forms, TX::arc_counts, TX::arc_forms);
        }
        case KW::ID_ARCH:
        case KW::ID_O_ARCH: {
            const bool closed = id == KW::ID_ARCH;
            // The short forms put 0 in the middle, so their second number is the generator's last
            // parameter. ARCH 1 0.5 passes 1, 0, 0.5, and only the DDDI form sets the middle
            // value.
            const CaseForm forms[] = {
                {"DD", [&] { make_arch_2d(out, 32, closed, d[0], 0, d[1]); }},
                {"DDI", [&] { make_arch_2d(out, i[2], closed, d[0], 0, d[1]); }},
                {"DDDI", [&] { make_arch_2d(out, i[3], closed, d[0], d[1], d[2]); }},
            };
            return run_chain(call, Chain::count_first, forms, TX::arch_counts, TX::arch_forms);
        }
        case KW::ID_CAP_2D: {
            // The first two forms give a capsule along the y axis from radius and centre distance.
            // The long form goes through capsule_between, which works out the distance from two
            // points and has its own input limits.
            const CaseForm forms[] = {
                {"DD", [&] { make_capsule_2d(out, 32, d[0], d[1]); }},
                {"DDI", [&] { make_capsule_2d(out, i[2], d[0], d[1]); }},
                {"DDDDDI", [&] { capsule_between(out, d[0], d[1], d[2], d[3], d[4], i[5]); }},
            };
            return run_chain(call, Chain::count_first, forms, TX::capsule_counts, TX::capsule_forms);
        }
        case KW::ID_TRIANGLE: {
            const CaseForm forms[] = {
                {"D", [&] { make_regular_polygon_2d(out, 3, d[0]); }},
                {"DDDDDD", [&] { triangle_through(out, d); }},
            };
            return run_chain(call, Chain::all_numeric_first, forms, TX::triangle_counts, TX::triangle_forms);
        }
        case KW::ID_QUADRILATERAL: {
            const CaseForm forms[] = {
                {"DDDDDDDD", [&] { make_quadrilateral_2d(out, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]); }},
            };
            return run_chain(call, Chain::all_numeric_first, forms, TX::quadrilateral_counts, TX::quadrilateral_forms);
        }
        case KW::ID_PARALLELOGRAM: {
            const CaseForm forms[] = {
                {"DDDDDD", [&] { make_parallelogram_2d(out, d[0], d[1], d[2], d[3], d[4], d[5]); }},
            };
            return run_chain(call, Chain::all_numeric_first, forms, TX::parallelogram_counts, TX::parallelogram_forms);
        }
        case KW::ID_STAR_2D: {
            const CaseForm forms[] = {{"IDD", [&] { make_star_2d(out, i[0], d[1], d[2]); }}};
            return run_chain(call, Chain::single_report, forms, "", TX::star_forms);
        }
        case KW::ID_ARROW_2D: {
            const CaseForm forms[] = {
                {"DDDDDDD", [&] { make_arrow_2d(out, d[0], d[1], d[2], d[3], d[4], d[5], d[6]); }},
            };
            return run_chain(call, Chain::single_report, forms, "", TX::arrow_forms);
        }
        case KW::ID_SQUARE: {
            // The single number goes to the regular polygon generator with four sides, not to the
            // corner form. Two numbers are shorthand for the four-number form with the corner at
            // 0, 0.
            const CaseForm forms[] = {
                {"D", [&] { make_regular_polygon_2d(out, 4, d[0]); }},
                {"DD", [&] { make_square_from_corner_2d(out, 0, 0, d[0], d[1]); }},
                {"DDDD", [&] { make_square_from_corner_2d(out, d[0], d[1], d[2], d[3]); }},
            };
            return run_chain(call, Chain::all_numeric_first, forms, TX::square_counts, TX::square_forms);
        }
        case KW::ID_REGULAR_POLYGON: {
            // Without a size the polygon uses 0.5. The DDI form takes a first vertex instead, so
            // the point sets both the size and the rotation.
            const CaseForm forms[] = {
                {"I", [&] { make_regular_polygon_2d(out, i[0], 0.5); }},
                {"DI", [&] { make_regular_polygon_2d(out, i[1], d[0]); }},
                {"DDI", [&] { regular_polygon_through(out, d[0], d[1], i[2]); }},
            };
            return run_chain(call, Chain::count_first, forms, TX::reg_counts, TX::reg_forms);
        }
        case KW::ID_LINE: {
            // Both trailing flags are 0 here, where the triangle and the polygon pass 1.
            const CaseForm forms[] = {{"DDDD", [&] { out = SHP::init({d[0], d[1], d[2], d[3]}, 2, 0, 0); }}};
            return run_chain(call, Chain::single_report, forms, "", TX::line_forms);
        }
        default:
            break;
    }
    if (id >= KW::ID_PENTAGON && id <= KW::ID_DECAGON) {  // 5 to 10 sides
        // The side count is read off the id, so ids 15 to 20 give 5 to 10 sides. This works only
        // while these keywords keep those consecutive values; renumbering them would silently
        // change the shapes.
        const CaseForm forms[] = {{"D", [&] { make_regular_polygon_2d(out, id - 10, d[0]); }}};
        return run_chain(call, Chain::single_report, forms, "", TX::regular_forms);
    }
    return CaseOutcome::no_case;
}

// ---- point lists ----------------------------------------------------------

struct PointListCase {
    KeywordId id;
    std::string_view leads;  // kinds of the parameters before the list, 'D' or 'I'
    std::size_t minimum;     // values of the values and array forms
    bool closed;             // closure of the shape form
    // A reference into the text tables, so several rows can share one list, as the curves do. The
    // constexpr table below requires the lists to have static storage.
    const TX::PointListForms& signatures;
};

// The minimum counts numbers, not points: 6 is three points and 4 is two. Only the paths and
// O-RAIL-2D make do with two points. A new row also needs a case in build_from_points, or the call
// would count as built with an empty shape.
constexpr PointListCase point_list_cases[] = {
    {KW::ID_POLYGON, "", 6, true, TX::polygon_forms},
    {KW::ID_B_POLYGON, "D", 6, true, TX::bevelled_polygon_forms},
    {KW::ID_R_POLYGON, "DI", 6, true, TX::rounded_polygon_forms},
    {KW::ID_CURVE_2D, "I", 6, true, TX::curve_forms},
    {KW::ID_BEZIER_2D, "I", 6, true, TX::curve_forms},
    {KW::ID_RAIL_2D, "DD", 6, true, TX::rail_forms},
    {KW::ID_B_RAIL_2D, "DDD", 6, true, TX::bevelled_rail_forms},
    {KW::ID_R_RAIL_2D, "DDDI", 6, true, TX::rounded_rail_forms},
    {KW::ID_PATH, "", 4, false, TX::path_forms},
    {KW::ID_B_PATH, "D", 4, false, TX::bevelled_path_forms},
    {KW::ID_R_PATH, "DI", 4, false, TX::rounded_path_forms},
    {KW::ID_O_CURVE_2D, "I", 6, false, TX::curve_forms},
    {KW::ID_O_BEZIER_2D, "I", 6, false, TX::curve_forms},
    {KW::ID_O_RAIL_2D, "DD", 4, false, TX::open_rail_forms},
    {KW::ID_O_B_RAIL_2D, "DDD", 6, false, TX::bevelled_rail_forms},
    {KW::ID_O_R_RAIL_2D, "DDDI", 6, false, TX::rounded_rail_forms},
};

// The returned pointer refers to the static table and is not owned by the caller. Null means the
// keyword takes no point list, and run_shape_case then tries the scalar shapes.
const PointListCase* point_list_case(KeywordId id) {
    for (const PointListCase& c : point_list_cases) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// The list as the generators take it, with what the shape form brings along.
struct PointList {
    std::vector<double> values;
    std::uint8_t convex = 0;                // the given shape's flag (shape form of POLYGON to BEZIER-2D), else 0
    std::vector<std::int32_t> edge_groups;  // the given shape's edge groups (shape form), else none
};

// Builds the keyword's outline from the leading parameters and the list.
void build_from_points(ConstructorCall& call, const PointList& list) {
    // The leading parameters are read from the call by position and the points from `list` alone.
    // In the values form d still holds the points behind the leads, so they must not be taken from
    // there.
    const std::vector<double>& d = call.args.d;
    const std::vector<std::int32_t>& i = call.args.i;
    const std::vector<double>& L = list.values;
    SHP& out = call.result_shape;
    // Intermediate outline for the bevelled and rounded rails: the corners are treated first and
    // the rail is then derived from the finished outline.
    SHP softened;
    switch (call.id) {
        case KW::ID_POLYGON:
            make_polygon_2d(out, L, list.convex);
            break;
        case KW::ID_B_POLYGON:
            // The literal 1 marks the outline as closed. The same generator serves B-PATH with 0
            // in that place and without a convex flag.
            make_bevelled_polygon_2d(out, L, 1, list.convex, d[0]);
            break;
        case KW::ID_R_POLYGON:
            make_rounded_polygon_2d(out, L, i[1], 1, list.convex, d[0]);
            break;
        case KW::ID_CURVE_2D:
            make_curve_2d(out, L, i[0], 1, list.convex);
            break;
        case KW::ID_BEZIER_2D:
            make_bezier_2d(out, L, i[0], 1, list.convex);
            break;
        // The closed rails take their offsets but give the unit rail for every
        // closed outline.
        case KW::ID_RAIL_2D:
            make_rail_2d(out, 1, 1);
            break;
        case KW::ID_B_RAIL_2D:
            make_bevelled_polygon_2d(softened, L, 1, 0, d[2]);
            make_rail_from_shape_2d(out, softened);
            break;
        case KW::ID_R_RAIL_2D:
            make_rounded_polygon_2d(softened, L, i[3], 1, 0, d[2]);
            make_rail_from_shape_2d(out, softened);
            break;
        case KW::ID_PATH:
            make_path_2d(out, L);
            break;
        case KW::ID_B_PATH:
            make_bevelled_polygon_2d(out, L, 0, 0, d[0]);
            break;
        case KW::ID_R_PATH:
            make_rounded_polygon_2d(out, L, i[1], 0, 0, d[0]);
            break;
        case KW::ID_O_CURVE_2D:
            make_curve_2d(out, L, i[0], 0, 0);
            break;
        case KW::ID_O_BEZIER_2D:
            make_bezier_2d(out, L, i[0], 0, 0);
            break;
        case KW::ID_O_RAIL_2D:
            // The only use of the edge groups. They are empty when the points came as values or as
            // an array.
            make_open_rail_2d(out, L, 2, list.edge_groups, d[0], d[1]);
            break;
        case KW::ID_O_B_RAIL_2D:
            // d[2] softens the corners, while d[0] and d[1] wait for the rail step. Swapping the
            // two steps would not work, since the second one takes the shape that the first
            // produces.
            make_bevelled_polygon_2d(softened, L, 0, 0, d[2]);
            make_open_rail_from_shape_2d(out, softened, d[0], d[1]);
            break;
        case KW::ID_O_R_RAIL_2D:
            make_rounded_polygon_2d(softened, L, i[3], 0, 0, d[2]);
            make_open_rail_from_shape_2d(out, softened, d[0], d[1]);
            break;
        default:
            break;
    }
}

// An array with any other element type is rejected before a conversion to doubles is tried.
bool numeric_element_type(ET type) { return type == ET::INT || type == ET::DBL || type == ET::LNG; }

// Values form first, then one array or one shape after the leading
// parameters; every other call gets the forms report alone.
CaseOutcome point_list(ConstructorCall& call, const PointListCase& c) {
    const std::size_t n = call.args.count();
    const std::size_t lead = c.leads.size();
    // The length test comes first and keeps the loop from indexing past the arguments. A 'D'
    // position asks only for a number, an 'I' position for an integer.
    bool leads_fit = n >= lead;
    for (std::size_t k = 0; leads_fit && k < lead; ++k) {
        leads_fit = c.leads[k] == 'I' ? call.args.integer[k] != 0 : call.args.numeric[k] != 0;
    }
    const std::span<const std::string_view> signatures(c.signatures);
    PointList list;
    // For R-POLYGON there are two leads and at least six values, so this form starts at eight
    // arguments: 0.1 4 0 0 1 0 1 1 is a triangle with rounding 0.1 and count 4.
    if (leads_fit && call.args.all_numeric && n >= lead + c.minimum) {
        // Dropping the leads makes the list begin with the first x coordinate.
        list.values.assign(call.args.d.begin() + static_cast<std::ptrdiff_t>(lead), call.args.d.end());
        build_from_points(call, list);
        return CaseOutcome::built;
    }
    if (leads_fit && n == lead + 1) {
        // The index is in range because n is exactly lead + 1. An array can still be whole here
        // because the dispatcher does not spread the arguments of point-list constructors.
        const Entity* last = call.arguments[lead];
        if (last != nullptr && last->type == ET::ARY && last->value != nullptr) {
            const ARY& array = *static_cast<const ARY*>(last->value);
            // The sign is tested before the cast, since a negative count would turn into a huge
            // unsigned number and pass the minimum.
            if (array.count < 0 || static_cast<std::size_t>(array.count) < c.minimum ||
                !numeric_element_type(array.element_type)) {
                call.report_forms(signatures);
                return CaseOutcome::rejected;
            }
            list.values = CORE::array_to_doubles(call.scope, array);
            build_from_points(call, list);
            return CaseOutcome::built;
        }
        const SHP* shape = call.args.shape[lead];
        // The closure has to match the keyword: a closed shape given to PATH, or an open one given
        // to POLYGON, drops through to the forms report.
        if (shape != nullptr && (shape->closed != 0) == c.closed) {
            list.values = shape->V;
            // The range test relies on the ids from POLYGON to BEZIER-2D being consecutive. The
            // rails and open keywords keep the default 0.
            if (c.id >= KW::ID_POLYGON && c.id <= KW::ID_BEZIER_2D) list.convex = shape->convex;
            list.edge_groups = shape->G;
            build_from_points(call, list);
            return CaseOutcome::built;
        }
    }
    // Reached by leads of the wrong kind, too few values, or a last argument that is neither an
    // array nor a suitable shape.
    call.report_forms(signatures);
    return CaseOutcome::rejected;
}

}  // namespace

// The table is searched first, so a keyword with a row there never reaches scalar_case. An id that
// neither knows comes back as no_case.
CaseOutcome run_shape_case(ConstructorCall& call) {
    if (const PointListCase* c = point_list_case(call.id)) return point_list(call, *c);
    return scalar_case(call);
}

}  // namespace PRIM
