// The entry operations of the boolean engine: shortcuts for empty operands,
// conversion, node reservation, the optimised sequence, release of all engine
// state, and the report of an operation abandoned for want of node memory.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/msh.h"
#include "core/util.h"
#include "csg/boolean_chain.h"
#include "csg/bsp_tree.h"
#include "csg/closed_surface.h"
#include "csg/cut_points.h"
#include "csg/csg_texts.h"
#include "csg/engine_settings.h"
#include "csg/gap_fill.h"
#include "csg/ibsp.h"
#include "csg/operand_snap.h"
#include "csg/pending_spine.h"
#include "csg/placement.h"
#include "csg/row_boxes.h"
#include "csg/seam_weld.h"
#include "csg/shared_corners.h"
#include "csg/work_state.h"

namespace {

enum class Operation { Union, Difference, Intersect };

bool empty_operand(const MSH& m) { return m.V.empty() || m.I.empty(); }

// Why an operation was abandoned: node memory ran out (or an operand could not
// be split at all), or its result could not be closed.
enum class Abandoned { Memory, Unclosed };

std::string_view abort_text(Operation op, Abandoned why) {
    const bool memory = why == Abandoned::Memory;
    switch (op) {
        case Operation::Union:
            return memory ? CSG_TEXT::abort_union : CSG_TEXT::unclosed_union;
        case Operation::Difference:
            return memory ? CSG_TEXT::abort_difference : CSG_TEXT::unclosed_difference;
        case Operation::Intersect:
            break;
    }
    return memory ? CSG_TEXT::abort_intersect : CSG_TEXT::unclosed_intersect;
}

// Whether how the running operation's near copy is computed is decided by
// a caller (see run_frame); whether the running operation is the difference
// that decides it, and whether that difference was abandoned (it does not
// try the near-copy pairing last) or kept only on a snapped or paired copy.
bool near_copy_decided = false;
bool deciding_near_copy = false;
bool decided_on_moved_copy = false;

// Marks the operations run while it lives as ones whose near copy a caller
// decides, `deciding` where they are the difference that decides it.
struct NearCopyDecided {
    explicit NearCopyDecided(bool deciding) {
        near_copy_decided = true;
        deciding_near_copy = deciding;
        decided_on_moved_copy = false;
    }
    ~NearCopyDecided() {
        near_copy_decided = false;
        deciding_near_copy = false;
    }
    NearCopyDecided(const NearCopyDecided&) = delete;
    NearCopyDecided& operator=(const NearCopyDecided&) = delete;
};

// The error line of an abandoned operation, which is counted (one that
// decides a near copy is only noted).
void report_abandoned(Operation op, Abandoned why) {
    if (deciding_near_copy) {
        decided_on_moved_copy = true;
        return;
    }
    UTIL::print_error(abort_text(op, why));
    ++CSG::abandoned_operations;
}

// Whether the left-hand operand of the running step is a chain's running
// result that the engine found closed (see BooleanChain::closed), and whether
// the last operation's result is one it found closed.
bool left_known_closed = false;
bool result_known_closed = false;

// Whether both operands bound closed surfaces. A running result the engine
// found closed counts as closed without a look: found closed by corners each
// within the tolerance of the next, its chains of corners can part once
// rounded where it lies or read in another order, and an open result of it
// would then pass for what an open operand gives and be written.
bool operands_closed(const MSH& left, const MSH& right) {
    const double tolerance = 1e-11 * CSG::tolerance_scale;
    for (const MSH* operand : {&left, &right}) {
        if (operand == &left && left_known_closed) continue;
        IBSP store;
        IBSP::build_from_mesh(store, *operand);
        const bool closed = CSG::closed_surface(store, tolerance);
        IBSP::destroy(store);
        if (!closed) return false;
    }
    return true;
}

// A result that is not closed although both operands are: some nearly
// coincident faces were decided inconsistently, and the solid would be wrong.
// `reach` receives how far apart the closure check matched points (see
// CSG::closed_surface).
bool unsound_result(const IBSP& result, const MSH& left, const MSH& right, double& reach, bool& closed,
                    std::vector<std::array<std::int32_t, 2>>& open) {
    const double tolerance = 1e-11 * CSG::tolerance_scale;
    closed = CSG::surface_boundary(result, tolerance, &open, reach);
    if (closed) return false;
    return operands_closed(left, right);
}

bool finite_values(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool finite_positions(const MSH& m) { return finite_values(m.V); }

// Away from the origin, a vertex of a near copy may be moved by up to the
// largest radius of the near-copy pairing (scaled); a copy moved without
// turning (every vertex by one offset), whose faces lie parallel to their
// counterparts, only by 5e3 units in the last place of the coordinates'
// magnitude (half the thinnest feature the engine keeps there), given here
// before scaling with the tolerance scale, a two-hundredth of that magnitude.
constexpr double moved_copy_reach = 5e3 * DBL_EPSILON * 200.0;

// Whether the second operand is a near copy of the first (see run_frame):
// the same faces on the same vertices, each vertex within the pairing's
// largest radius of its counterpart, and either turned (the vertices' moves
// differ by more than moved_copy_reach) or moved by at most that. Between a
// turned copy and its operand lie wedges that thin out to nothing along the
// lines where their faces cross at the angle of the turn, crossings that the
// coordinates' rounding places only to within that rounding over the angle's
// sine; between a moved copy and its operand lie slabs of the move's
// thickness, which the engine keeps where they are thicker than that.
bool near_copy_of(const MSH& a, const MSH& b) {
    if (a.D < 3 || b.D != a.D || a.T != b.T || a.V.empty() || a.V.size() != b.V.size() || a.I != b.I) return false;
    const double reach = CSG::near_copy_snap_radii.back() * CSG::tolerance_scale;
    const double moved_reach = moved_copy_reach * CSG::tolerance_scale;
    const auto stride = static_cast<std::size_t>(a.D);
    double largest = 0;  // the largest move of a vertex
    double spread = 0;   // the largest difference of a vertex's move from the first vertex's
    for (std::size_t v = 0; v + stride <= a.V.size(); v += stride) {
        std::array<double, 3> move{};
        for (std::size_t k = 0; k < 3; ++k) {
            move[k] = b.V[v + k] - a.V[v + k];
            if (!(std::fabs(move[k]) <= reach)) return false;
        }
        const double dx = move[0] - (b.V[0] - a.V[0]);
        const double dy = move[1] - (b.V[1] - a.V[1]);
        const double dz = move[2] - (b.V[2] - a.V[2]);
        largest = std::max(largest, std::sqrt((move[0] * move[0] + move[1] * move[1]) + move[2] * move[2]));
        spread = std::max(spread, std::sqrt((dx * dx + dy * dy) + dz * dz));
    }
    return largest <= moved_reach || spread > moved_reach;
}

// The left-hand operand of a chain step, held as the previous step's result
// store instead of as a mesh.
struct HeldLeft {
    IBSP& result;                              // the previous result, which the step leaves as it is
    IBSP rows;                                 // its rows gathered, used up when the operand is built
    const std::vector<std::uint8_t>* settled;  // per row of `rows` (see IBSP::settle_result_rows), or null
    MSH mesh;                                  // the mesh of `result`, written for the paths that need one
    bool written = false;
    bool finite = false;  // the positions of `rows` are known to be finite
    // The result reads back whole (IBSP::reads_back_whole): its rows are not
    // gathered unless the operand cannot be built from them directly.
    bool direct = false;
    std::vector<double> row_boxes;  // the result's carried bounds, for a direct read-back

    // The positions the rows read back have.
    std::vector<double>& positions() { return direct ? result.positions : rows.positions; }

    const MSH& as_mesh() {
        if (!written) IBSP::convert_to_mesh(mesh, result);
        written = true;
        return mesh;
    }
};

// A chain step's result store, taken instead of its mesh where the step ends
// in the ordinary way.
struct KeptResult {
    IBSP store;
    std::vector<std::uint8_t> settled;  // per row of `store`: a row read back as it is
    double scale = 1.0;                 // the tolerance factor the settled rows were established under
    bool taken = false;
    bool whole = false;  // `store` reads back whole (IBSP::reads_back_whole), known without a look
};

// The rows of a step's result that its left-hand operand's settled rows give
// unchanged: source rows of that operand (rows first .. first + count - 1 of
// the working store) kept whole and facing the way they did.
std::vector<std::uint8_t> settled_result_rows(const IBSP& result, const std::vector<std::int32_t>& sources,
                                              const std::vector<std::uint8_t>& left_settled, std::size_t first) {
    std::vector<std::uint8_t> settled(sources.size(), 0);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::int64_t s = static_cast<std::int64_t>(sources[i]) - static_cast<std::int64_t>(first);
        if (s < 0 || s >= static_cast<std::int64_t>(left_settled.size())) continue;
        settled[i] = left_settled[static_cast<std::size_t>(s)] != 0 && result.planes[5 * i + 4] == 1.0 ? 1 : 0;
    }
    return settled;
}

CSG::SnapOperation snap_operation(Operation op) {
    switch (op) {
        case Operation::Union:
            return CSG::SnapOperation::Union;
        case Operation::Difference:
            return CSG::SnapOperation::Difference;
        case Operation::Intersect:
            break;
    }
    return CSG::SnapOperation::Intersect;
}

// Largest volume a weld that mends a filled result may move: as little as
// the snap may move an operand's.
double gap_fill_budget(const MSH& a, const MSH& b) {
    return CSG::operand_snap_volume_change *
           std::min(std::fabs(CSG::operand_volume(a)), std::fabs(CSG::operand_volume(b)));
}

// The operation on the two meshes. An operation that would be refused as
// unsound is run again on the second operand snapped onto the first
// (csg/operand_snap.h), and refused only where that gives no sound result.
// Such a run passes `status`, which receives how it ended; it prints nothing.
// A chain step passes its left-hand operand as `held` (then `a` is not read)
// and takes its result store through `keep` where it ends in the ordinary way.
MSH run_frame(Operation op, const MSH& a, const MSH& b, CSG::SnapAttempt* status = nullptr, HeldLeft* held = nullptr,
              KeptResult* keep = nullptr) {
    const auto left = [&]() -> const MSH& { return held != nullptr ? held->as_mesh() : a; };
    // An operand with an infinite or NaN position cannot be split by planes:
    // the operation fails as one abandoned by the engine, with an empty result.
    if (!(held != nullptr ? held->finite || finite_values(held->positions()) : finite_positions(a)) ||
        !finite_positions(b)) {
        report_abandoned(op, Abandoned::Memory);
        return MSH{};
    }
    // The operation on a snapped or paired second operand, as a retry runs it.
    const auto attempt = [&](const MSH& snapped, MSH& result) {
        CSG::SnapAttempt outcome = CSG::SnapAttempt::Kept;
        result = run_frame(op, left(), snapped, &outcome);
        return outcome;
    };
    // Away from the origin (operands moved near it to be computed, or carrying
    // the rounding of a far placement, or tolerances scaled up for large
    // coordinates) a near copy, the second operand a copy of the first turned
    // or moved by a hair, is decided once, whatever the operation: where its
    // faces pair up with the first operand's within the budget of a near
    // copy, every operation on the two is computed on the paired copy.
    // Computed as given, the crossings of its nearly parallel faces are
    // placed there only to within the rounding of the coordinates over the
    // sine of their angle, and some operations of one pair closed while
    // others ended on the paired copy: union, difference and intersection
    // then missed the inclusion-exclusion identities by the slivers between
    // the copies (also at 100, where the tolerances are the origin's but the
    // coordinates carry the rounding of 100). At the origin the engine places
    // those crossings well within its tolerance, and near copies are computed
    // as given first (and decided by their difference, below).
    // The near-copy pairing, where tried here, gives the same answer as the
    // last retry below would: that retry is then not run again.
    const bool away = CSG::tolerance_scale > 1.0 || CSG::running_shift().active || CSG::running_shift().carried;
    const bool near_copy = status == nullptr && held == nullptr && !near_copy_decided && near_copy_of(a, b);
    const bool paired_first = near_copy && away;
    if (paired_first) {
        MSH paired;
        if (CSG::retry_with_paired_operand(paired, snap_operation(op), a, b, CSG::tolerance_scale, attempt,
                                           CSG::near_copy_volume_change, CSG::near_copy_snap_radii))
            return paired;
    }
    // At the origin a near copy is decided once too, by its difference, the
    // thinnest of the three results: where the difference is abandoned or
    // ends empty on a snapped or paired copy (one whose wedges the snap or
    // the pairing took away), union and intersection are computed on the
    // paired copy too, where they would otherwise keep more of the wedges
    // than the identities allow. Two icosahedra, one turned 2e-5 to 1e-4
    // degree about an axis through the middles of two edges, cross along lines that
    // all meet at those middles, where the engine cannot place them: their
    // union and difference ended on the paired copy, their intersection was
    // filled, and the three missed the identities by the wedges between the
    // copies (2.4e-7 for a turn of 1e-4 degree). The difference is asked
    // only where the union or intersection, computed as below, differs from
    // the first operand by more than a result on the paired copy may, and
    // the copy pairs up.
    if (near_copy && !away && op != Operation::Difference) {
        const std::int64_t abandoned_before = CSG::abandoned_operations;
        MSH result;
        {
            const NearCopyDecided decided(false);
            result = run_frame(op, a, b);
        }
        const double first = CSG::operand_volume(a);
        // (Half of it: union and intersection each stay within it of the
        // paired results, which differ from the exact ones in opposite ways.)
        const double allowed =
            0.5 * CSG::operand_pair_volume_change * std::min(std::fabs(first), std::fabs(CSG::operand_volume(b)));
        if (CSG::abandoned_operations != abandoned_before || std::fabs(CSG::operand_volume(result) - first) <= allowed)
            return result;
        MSH paired;
        if (!CSG::retry_with_paired_operand(paired, snap_operation(op), a, b, CSG::tolerance_scale, attempt,
                                            CSG::near_copy_volume_change, CSG::near_copy_snap_radii))
            return result;
        const UTIL::ConsoleMute quiet;
        const NearCopyDecided decided(true);
        const MSH difference = run_frame(Operation::Difference, a, b);
        return decided_on_moved_copy && MSH::face_count(difference) == 0 ? paired : result;
    }
    // Operand order: union and intersection may put the shorter operand first.
    const std::size_t left_values = held != nullptr ? held->positions().size() : a.V.size();
    bool swapped = false;
    if (op != Operation::Difference && kernel_settings.accelerate_operand_swap != 0 && b.V.size() < left_values)
        swapped = true;

    IBSP store_a;
    IBSP store_b;
    std::vector<std::uint8_t> left_settled;
    const auto build = [&](IBSP& store, bool left_side, const IBSP& other) {
        if (!left_side) {
            IBSP::build_from_mesh(store, b);
        } else if (held != nullptr) {
            const std::vector<std::uint8_t> none;
            const std::vector<std::uint8_t>& settled = held->settled != nullptr ? *held->settled : none;
            // Read back in one pass where the held rows come first in the
            // working store (which then takes the operand's columns over);
            // its arrays are shared with the held result, which the join
            // would shift if they came second.
            // A union's working store takes the held vertex columns over (lent
            // until the step knows it will not read the held result again).
            const bool lend = op == Operation::Union;
            if (held->direct && !swapped &&
                IBSP::read_back_rows(store, held->result, settled, left_settled, held->row_boxes, other, lend)) {
                if (lend) {
                    CSG::lent_vertex_owner = &held->result;
                    CSG::lent_vertex_rows = store.positions.size() / 3;
                }
                return;
            }
            if (held->direct) {
                IBSP::gather_result_rows(held->rows, held->result);
                if (held->row_boxes.size() == 6 * held->rows.index_arrays.size())
                    held->rows.row_boxes = std::move(held->row_boxes);
            }
            IBSP::settle_result_rows(store, held->rows, settled, left_settled);
        } else {
            IBSP::build_from_mesh(store, a);
        }
    };
    // The second store first: a held left-hand operand is read back with room for it.
    build(store_b, swapped, store_a);
    build(store_a, !swapped, store_b);
    const std::size_t left_first = swapped ? store_a.index_arrays.size() : 0;
    std::vector<std::int32_t> sources;
    std::vector<std::int32_t>* kept_sources = keep != nullptr ? &sources : nullptr;
    const std::int64_t hint = 2 * (static_cast<std::int64_t>(store_a.index_arrays.size()) +
                                   static_cast<std::int64_t>(store_b.index_arrays.size()));
    CSG::reserve_node_pool(static_cast<std::int32_t>(std::min<std::int64_t>(hint, INT32_MAX)));

    const std::int64_t deferred_before = CSG::deferred_cuts;
    CSG::shallowest_crossing = 1.0;
    CSG::nearest_parallel_offset = std::numeric_limits<double>::infinity();
    CSG::lookups_at_first_deferral = -1;
    bool cut_again = false;
    MSH holder;
    bool snap_retry = false;
    // The open result, kept for filling when the snapped retry fails too,
    // and its weld within the seam radius where that left it open.
    IBSP open_result;
    CSG::OpenWeld open_weld;
    if (csg_abort_flag == 0) {
        IBSP result;
        // A union reports whether its result is closed where it changed the
        // operands; then the result is sound without the check of the whole.
        bool closed_change = false;
        switch (op) {
            case Operation::Union:
                IBSP::optimised_union(result, store_a, store_b, swapped, &closed_change, kept_sources);
                break;
            case Operation::Difference:
                IBSP::optimised_difference(result, store_a, store_b, kept_sources);
                break;
            case Operation::Intersect:
                IBSP::optimised_intersect(result, store_a, store_b, swapped, kept_sources);
                break;
        }
        // Vertex rows lent by the held operand that the working store still
        // has go back (the result did not take them).
        if (CSG::lent_vertex_owner != nullptr && current_store) CSG::give_back_lent_vertices(*current_store);
        // A kept result carries the bounds of its rows: those of the working
        // store's rows it keeps whole, the others computed once here.
        if (keep != nullptr && csg_abort_flag == 0 && CSG::carry_row_boxes)
            CSG::carry_result_bounds(result, current_store.get(), sources);
        // The result has its own vertices and shares only index arrays, which
        // it keeps alive: the working store, the trees and their indexes go
        // before the result is checked and converted.
        current_store.reset();
        CSG::free_node_pool();
        // Deferred cuts make the corners of the cuts they apply later, and
        // never those of rows that leave before: a cut that looked for a
        // corner already on its edge after the first deferred cut may have
        // found another one. Such an operation is run again with every cut
        // made in place.
        cut_again = csg_abort_flag == 0 && CSG::deferred_cuts != deferred_before &&
                    CSG::cut_point_lookups != CSG::lookups_at_first_deferral;
        // An open result of closed operands whose seams close when welded
        // within a hundred plane tolerances is kept so; otherwise it is tried again with the second operand
        // snapped onto the first, and then with its sliver gaps filled.
        const double weld_radius = CSG::seam_weld_radius * CSG::tolerance_scale;
        const double closure_tolerance = 1e-11 * CSG::tolerance_scale;
        double reach = 0;
        bool closed = closed_change;
        std::vector<std::array<std::int32_t, 2>> open_sides;
        const bool unsound = !cut_again && csg_abort_flag == 0 && !closed_change &&
                             unsound_result(result, left(), b, reach, closed, open_sides);
        // Kept open only where an operand is open (the result of open operands).
        if (status == nullptr) result_known_closed = closed || unsound;
        // Far from the origin the stages that write a result round it where
        // it lies, with tolerances that grow with the distance (and, for
        // operands moved back from far away, with the rounding the result
        // carries): a result of closed operands that would be written open
        // there is tried again as an open one is. So is a result near the
        // origin where the operands' surfaces nearly coincide (crossing at a
        // shallow angle, or parallel faces within a hair of each other),
        // whose slivers the writing stages may open, and one closed only by
        // matching corners almost a tolerance apart (edges of two operands
        // that miss each other by about the tolerance), whose corners the
        // writing stages keep apart. A result that only feeds the next step
        // of a chain is never written and not checked so.
        const bool placed = CSG::running_shift().active || CSG::running_shift().carried;
        const bool near_coincident = CSG::shallowest_crossing < CSG::near_coincident_sine ||
                                     CSG::nearest_parallel_offset < CSG::near_parallel_distance * CSG::tolerance_scale;
        const bool closed_by_a_hair = reach > CSG::robust_match_fraction * closure_tolerance;
        bool written_open = false;
        if (!unsound && !cut_again && csg_abort_flag == 0 && status == nullptr &&
            (placed || near_coincident || closed_by_a_hair) && !CSG::result_feeds_next_step()) {
            MSH written;
            IBSP::convert_to_mesh(written, result);
            const bool needles = CSG::written_check_repairs_needles;
            CSG::written_check_repairs_needles = needles || !placed;
            // An empty result (operands apart, or one inside the other) writes nothing.
            written_open = !written.V.empty() && !CSG::stays_closed_when_written(written) && operands_closed(left(), b);
            CSG::written_check_repairs_needles = needles;
        }
        // The shared-corners retry keeps the result as computed for the welds
        // tried where it would be written open.
        const bool shared_retry = status != nullptr && CSG::shared_corners_mode && !cut_again && csg_abort_flag == 0;
        const IBSP shared_result = shared_retry ? IBSP::copy(result) : IBSP{};
        // A weld that closes the result is kept only where the result stays
        // closed as it will be written: the weld joins corners just beyond
        // the tolerances of the stages that write it.
        // A weld that leaves the result open is where its gaps are filled from.
        // Near the origin the result's seams are first welded only around
        // its open sides (two placements of one point, computed along two
        // paths where the surfaces of three solids meet): a weld of every
        // vertex also joins close corners elsewhere and can open what was
        // closed. Then, where that does not close it, wholly. Far from the
        // origin only the whole result is welded, as before: the open sides
        // of a union there are mostly slivers wider than the weld joins,
        // which the filling below closes, and the weld around them would add
        // three closure checks of the whole result to every such union (a
        // fifth of the time of two turned 256 x 64 spheres at 1e4).
        const auto closes_by_welding = [&](IBSP& store) {
            IBSP local = placed ? IBSP{} : IBSP::copy(store);
            if (!placed && CSG::close_seams_locally(local, weld_radius, closure_tolerance, open_sides)) {
                MSH mesh;
                IBSP::convert_to_mesh(mesh, local);
                if (CSG::stays_closed_when_written(mesh)) {
                    store = std::move(local);
                    return true;
                }
            }
            IBSP welded = IBSP::copy(store);
            if (!CSG::close_by_welding(welded, weld_radius, closure_tolerance, &open_weld)) return false;
            MSH mesh;
            IBSP::convert_to_mesh(mesh, welded);
            if (!CSG::stays_closed_when_written(mesh)) return false;
            store = std::move(welded);
            return true;
        };
        if (cut_again) {
            // Run again below.
        } else if (written_open || (unsound && !closes_by_welding(result))) {
            // Tried again on the snapped operand below, then with its sliver
            // gaps filled; reported as an operation the engine abandoned, with
            // an empty result, where both fail.
            // A retried attempt (on a snapped or paired operand, or with its
            // corners shared) whose result is still open is filled where its
            // gaps are slivers, as the open result of the operands as given
            // is in the chain below: the snap changes the operand by a
            // rounding, and what it leaves open is as narrow.
            if (status != nullptr &&
                CSG::fill_small_gaps(result, weld_radius, CSG::seam_fill_width * CSG::tolerance_scale,
                                     closure_tolerance, gap_fill_budget(left(), b), &open_weld)) {
                IBSP::convert_to_mesh(holder, result);
            } else if (status != nullptr) {
                *status = CSG::SnapAttempt::Unsound;
            } else {
                open_result = std::move(result);
                snap_retry = true;
            }
        } else if (keep != nullptr && csg_abort_flag == 0) {
            // A welded result has moved corners: none of its rows is settled,
            // and the bounds of its rows are computed afresh.
            if (!unsound) keep->settled = settled_result_rows(result, sources, left_settled, left_first);
            if (unsound && CSG::carry_row_boxes) CSG::carry_result_bounds(result, nullptr, {});
            keep->settled.resize(result.index_arrays.size(), 0);
            keep->scale = CSG::tolerance_scale;
            keep->whole = !unsound && CSG::result_reads_back_whole;
            keep->store = std::move(result);
            keep->taken = true;
        } else {
            IBSP::convert_to_mesh(holder, result);
        }
        IBSP::destroy(result);
        // Kept only where its written mesh stays closed, like a filled one;
        // otherwise welded within a few plane tolerances.
        if (shared_retry && (*status == CSG::SnapAttempt::Unsound || !CSG::stays_closed_when_written(holder))) {
            holder = MSH{};
            *status = CSG::weld_shared_result(shared_result, holder, 1e-11 * CSG::tolerance_scale, closure_tolerance,
                                              weld_radius, CSG::seam_fill_width * CSG::tolerance_scale,
                                              gap_fill_budget(left(), b))
                          ? CSG::SnapAttempt::Kept
                          : CSG::SnapAttempt::Unsound;
        }
    }

    // Lent vertex rows still with the operand store (no sequence ran) go
    // back; any other loan ended with the result of a step that only feeds
    // the next taking them over, after which the held result is not read
    // again (such a result closed where it changed is neither checked as
    // written nor computed again).
    if (CSG::lent_vertex_owner != nullptr && !CSG::give_back_lent_vertices(swapped ? store_b : store_a)) {
        CSG::lent_vertex_owner = nullptr;
        CSG::lent_vertex_rows = 0;
    }
    // Release the operands' index data, the working store with the arrays of
    // its pieces, the scratch lists and the node pool.
    store_a.index_data = nullptr;
    store_a.storage.reset();
    store_b.index_data = nullptr;
    store_b.storage.reset();
    current_store.reset();
    CSG::reset_scratch_lists();
    CSG::free_node_pool();

    if (csg_abort_flag == 1) {
        if (status != nullptr) {
            *status = CSG::SnapAttempt::Abandoned;
        } else {
            report_abandoned(op, Abandoned::Memory);
        }
        csg_abort_flag = 0;
    }
    IBSP::destroy(store_a);
    IBSP::destroy(store_b);
    if (cut_again) {
        const bool deferring = CSG::defer_far_cuts;
        CSG::defer_far_cuts = false;
        holder = run_frame(op, left(), b, status);
        CSG::defer_far_cuts = deferring;
        return holder;
    }
    if (snap_retry) {
        if (CSG::retry_with_snapped_operand(holder, snap_operation(op), left(), b, CSG::tolerance_scale, attempt)) {
            decided_on_moved_copy = decided_on_moved_copy || deciding_near_copy;
        } else {
            // The snap changes the operand, the filling only closes slivers of
            // the result of the operands as given: the snap comes first, so
            // that copies which snap whole give the same kind of result under
            // every operation.
            // A weld that mends the filled result may move its volume by as
            // little as the snap may move the operand's.
            const double weld_radius = CSG::seam_weld_radius * CSG::tolerance_scale;
            if (CSG::fill_small_gaps(open_result, weld_radius, CSG::seam_fill_width * CSG::tolerance_scale,
                                     1e-11 * CSG::tolerance_scale, gap_fill_budget(left(), b), &open_weld)) {
                IBSP::convert_to_mesh(holder, open_result);
            } else if (CSG::retry_with_paired_operand(holder, snap_operation(op), left(), b, CSG::tolerance_scale,
                                                      attempt)) {
                decided_on_moved_copy = decided_on_moved_copy || deciding_near_copy;
            } else {
                // A copy whose faces pair up with the first operand's within
                // the budget of the identities is computed with each pair in
                // one plane; anything else is tried once more with every
                // corner placed once and shared (csg/shared_corners.h), and
                // refused where that gives no sound result.
                const auto shared = [&](MSH& result) {
                    const bool deferring = CSG::defer_far_cuts;
                    CSG::defer_far_cuts = false;
                    CSG::shared_corners_mode = true;
                    CSG::SnapAttempt outcome = CSG::SnapAttempt::Kept;
                    result = run_frame(op, left(), b, &outcome);
                    CSG::shared_corners_mode = false;
                    CSG::defer_far_cuts = deferring;
                    return outcome;
                };
                if (!CSG::retry_as_given(holder, snap_operation(op), left(), b, CSG::tolerance_scale, shared)) {
                    // The last retry: the filling and the shared corners once
                    // more, the written mesh check now repairing needles
                    // folded along a long side (as the written mesh is).
                    const auto last_retry = [&] {
                        if (CSG::fill_small_gaps(open_result, weld_radius, CSG::seam_fill_width * CSG::tolerance_scale,
                                                 1e-11 * CSG::tolerance_scale, gap_fill_budget(left(), b),
                                                 &open_weld)) {
                            IBSP::convert_to_mesh(holder, open_result);
                            return true;
                        }
                        return CSG::retry_as_given(holder, snap_operation(op), left(), b, CSG::tolerance_scale, shared);
                    };
                    CSG::written_check_repairs_needles = true;
                    bool kept = last_retry();
                    if (!kept) {
                        // Its last attempt: a thin result whose two sheets
                        // share planar sets, written with each set's faces
                        // that face the other way in a set of their own, so
                        // that the post-processing does not cancel them
                        // against each other where their corners meet.
                        CSG::written_check_separates_facing_sets = true;
                        kept = last_retry();
                        if (kept) CSG::separate_facing_sets(holder);
                        CSG::written_check_separates_facing_sets = false;
                    }
                    CSG::written_check_repairs_needles = false;
                    // A near copy whose slivers are thinner than the engine
                    // can split is decided as the first operand.
                    if (!kept && !paired_first && !deciding_near_copy)
                        kept = CSG::retry_with_paired_operand(holder, snap_operation(op), left(), b,
                                                              CSG::tolerance_scale, attempt,
                                                              CSG::near_copy_volume_change, CSG::near_copy_snap_radii);
                    if (!kept) report_abandoned(op, Abandoned::Unclosed);
                }
            }
        }
    }
    IBSP::destroy(open_result);
    IBSP::destroy(open_weld.welded);
    // An attempt's result counts as kept only where it stays closed as it
    // will be written.
    if (status != nullptr && *status == CSG::SnapAttempt::Kept && !holder.V.empty() &&
        !CSG::stays_closed_when_written(holder))
        *status = CSG::SnapAttempt::Unsound;
    return holder;
}

// A chain step's left-hand operand far from the origin as the last step
// computed it near the origin (see BooleanChain::near), and where the step
// puts its own result so computed; set by chain_step for its operation.
struct NearRunning {
    const MSH* far = nullptr;   // the running result as it lies
    const MSH* near = nullptr;  // and as computed, relative to `offset`
    std::array<double, 3> offset{};
    MSH* result = nullptr;  // receives the step's result as computed
    std::array<double, 3>* result_offset = nullptr;
    bool* made = nullptr;
};
NearRunning near_running;

// Operands that translations moved far from the origin, on the coordinates
// they kept from before the moves (see CSG::near_frame): computed, checked
// and mended as near the origin, since these coordinates carry none of the
// rounding of where the operands lie. The result is moved there and keeps
// its coordinates as computed, on which the next operation and the writing
// stages work too, so that it is written as near the origin and moved.
MSH run_near(Operation op, std::vector<MSH>& near, const CSG::PlacementShift& frame,
             const CSG::PlacementShift& magnitude) {
    MSH result;
    {
        const CSG::ScaledTolerances scaled(magnitude);
        result = run_frame(op, near[0], near[1]);
    }
    if (!result.V.empty()) {
        result.near_V = result.V;
        result.near_offset = frame.offset;
    }
    CSG::apply_shift(result, frame, 1.0);
    return result;
}

// The operation with tolerances for the operands' magnitude, in coordinates
// relative to their common centre when they lie far from the origin (see
// csg/placement.h), its result moved back. A result store is kept only for
// operands near the origin.
MSH run_placed(Operation op, const MSH& a, const MSH& b, KeptResult* keep = nullptr) {
    // Only the step's own operation takes the running result as computed.
    const NearRunning running_here = near_running;
    near_running = NearRunning{};
    const CSG::PlacementShift shift = CSG::placement_shift({&a, &b});
    if (shift.active) {
        std::vector<MSH> near;
        CSG::PlacementShift frame = shift;
        CSG::PlacementShift magnitude;
        if (CSG::near_frame({&a, &b}, near, frame, magnitude)) return run_near(op, near, frame, magnitude);
    }
    const CSG::ScaledTolerances scaled(shift);
    if (shift.carried && !shift.active) {
        // Operands moved back from far away: their result is checked as it
        // will be written, as one far away is.
        const CSG::RunningShift running(shift);
        return run_frame(op, a, b);
    }
    if (!shift.active) return run_frame(op, a, b, nullptr, nullptr, keep);
    MSH near_a;
    if (running_here.far == &a && running_here.near != nullptr && running_here.near->D == a.D &&
        running_here.near->V.size() == a.V.size()) {
        // From the last step's offset to this one's: the offsets of two
        // steps of one chain lie close together, so their difference is
        // exact, and the positions move by it with the rounding of where
        // they were computed, not of where they lie.
        near_a = MSH::copy(*running_here.near);
        std::array<double, 3> delta{};
        for (std::size_t j = 0; j < 3; ++j) delta[j] = running_here.offset[j] - shift.offset[j];
        for (std::size_t k = 0; k + 2 < near_a.V.size(); k += 3) {
            for (std::size_t j = 0; j < 3; ++j) near_a.V[k + j] += delta[j];
        }
    } else {
        near_a = MSH::copy(a);
        CSG::apply_shift(near_a, shift, -1.0);
    }
    MSH near_b = MSH::copy(b);
    CSG::apply_shift(near_b, shift, -1.0);
    // Planes carried from an earlier step describe the polygons where they
    // were, not where they are moved to: the moved operands plane their
    // polygons afresh, and the result carries none back.
    if (keep_polygon_planes != 0) {
        near_a.N.clear();
        near_b.N.clear();
    }
    MSH result;
    {
        const CSG::RunningShift running(shift);
        result = run_frame(op, near_a, near_b);
    }
    if (running_here.result != nullptr) {
        *running_here.result = MSH::copy(result);
        *running_here.result_offset = shift.offset;
        *running_here.made = true;
    }
    CSG::apply_shift(result, shift, 1.0);
    if (keep_polygon_planes != 0) result.N.clear();
    return result;
}

// The same on a held left-hand operand; false, with nothing done, where the
// operands lie far from the origin (the step then works on meshes). Settled
// rows established under a larger tolerance factor than this step's are not
// taken as settled.
bool run_placed_held(Operation op, HeldLeft& held, const MSH& b, double settled_scale, MSH& out, KeptResult& keep) {
    MSH left_positions;
    left_positions.D = 3;
    left_positions.V = std::move(held.positions());
    const CSG::PlacementShift shift = CSG::placement_shift({&left_positions, &b});
    held.positions() = std::move(left_positions.V);
    if (shift.active || shift.carried) return false;
    // The shift has read every position: they are all finite where it says so.
    held.finite = shift.finite;
    const CSG::ScaledTolerances scaled(shift);
    if (CSG::tolerance_scale < settled_scale) held.settled = nullptr;
    out = run_frame(op, MSH{}, b, nullptr, &held, &keep);
    return true;
}

// The entry operations' results for empty operands, else the operation.
MSH run_entry(Operation op, const MSH& a, const MSH& b, KeptResult* keep) {
    const bool ea = empty_operand(a);
    const bool eb = empty_operand(b);
    switch (op) {
        case Operation::Union:
            if (ea && eb) return MSH{};
            if (ea) return MSH::copy(b);
            if (eb) return MSH::copy(a);
            break;
        case Operation::Difference:
            if (ea) return MSH{};
            if (eb) return MSH::copy(a);
            break;
        case Operation::Intersect:
            if (ea || eb) return MSH{};
            break;
    }
    return run_placed(op, a, b, keep);
}

Operation operation_of(CSG::ChainOperation op) {
    switch (op) {
        case CSG::ChainOperation::Union:
            return Operation::Union;
        case CSG::ChainOperation::Difference:
            return Operation::Difference;
        case CSG::ChainOperation::Intersect:
            break;
    }
    return Operation::Intersect;
}

void release_held(CSG::BooleanChain& chain) {
    chain.held = IBSP{};
    chain.settled = std::vector<std::uint8_t>();
    chain.holding = false;
    chain.whole = false;
}

// The step's result becomes the running result: its store where it kept one, else its mesh.
void adopt(CSG::BooleanChain& chain, MSH&& mesh, KeptResult&& keep) {
    // A store without corners would be written as a mesh without vertices
    // (an empty operand): such a result is kept as its mesh.
    const auto has_corners = [](const IBSP& store) {
        const std::size_t rows =
            store.polygon_capacity >= 0 ? static_cast<std::size_t>(store.polygon_count) : store.index_arrays.size();
        for (std::size_t k = 0; k < rows; ++k) {
            if (store.index_arrays[k] != nullptr && store.vertex_counts[k] > 0) return true;
        }
        return false;
    };
    if (keep.taken && !has_corners(keep.store)) {
        IBSP::convert_to_mesh(mesh, keep.store);
        keep.taken = false;
    }
    if (keep.taken) {
        chain.held = std::move(keep.store);
        chain.settled = std::move(keep.settled);
        chain.settled_scale = keep.scale;
        chain.planes_flag = keep_polygon_planes;
        chain.whole = keep.whole;
        chain.holding = true;
        MSH::destroy(chain.mesh);
    } else {
        release_held(chain);
        chain.mesh = std::move(mesh);
    }
}

}  // namespace

namespace CSG {

void start_chain(BooleanChain& chain, const MSH& first) {
    release_held(chain);
    chain.mesh = MSH::copy(first);
    chain.closed = false;
    chain.has_near = false;
    chain.near = MSH{};
}

void chain_step(BooleanChain& chain, ChainOperation op, const MSH& operand) {
    const Operation operation = operation_of(op);
    // The step's left-hand operand is known closed where the last step found
    // its result closed; its result is known closed where this step finds it
    // so (an entry shortcut for an empty operand leaves that unknown).
    left_known_closed = chain.closed;
    result_known_closed = false;
    const struct Step {
        BooleanChain& chain;
        ~Step() {
            chain.closed = result_known_closed;
            left_known_closed = false;
        }
    } step{chain};
    if (chain.holding) {
        chain.has_near = false;
        // A held result has polygons on used vertices: it is never an empty operand.
        if (empty_operand(operand)) {
            // The union with or difference from nothing is the running result as it is.
            if (operation == Operation::Intersect) {
                release_held(chain);
                chain.mesh = MSH{};
            } else {
                result_known_closed = chain.closed;
            }
            return;
        }
        HeldLeft held{chain.held, IBSP{}, &chain.settled, MSH{}, false, false, false, {}};
        if (chain.planes_flag != keep_polygon_planes) {
            // Read back as the mesh below.
        } else if (CSG::work_in_place && (chain.whole || IBSP::reads_back_whole(chain.held))) {
            held.direct = true;
            // The carried bounds go with the rows read back (the held store
            // is written as a mesh, if at all, without them).
            held.row_boxes = std::move(chain.held.row_boxes);
        } else if (IBSP::gather_result_rows(held.rows, chain.held) && !held.rows.positions.empty()) {
            if (chain.held.row_boxes.size() == 6 * held.rows.index_arrays.size())
                held.rows.row_boxes = std::move(chain.held.row_boxes);
        }
        if (held.direct || !held.rows.positions.empty()) {
            MSH out;
            KeptResult keep;
            if (run_placed_held(operation, held, operand, chain.settled_scale, out, keep)) {
                adopt(chain, std::move(out), std::move(keep));
                return;
            }
        }
        // The step works on the running result written as a mesh.
        IBSP::convert_to_mesh(chain.mesh, chain.held);
        release_held(chain);
    }
    KeptResult keep;
    MSH near_out;
    std::array<double, 3> near_offset{};
    bool made = false;
    near_running = NearRunning{
        &chain.mesh, chain.has_near ? &chain.near : nullptr, chain.near_offset, &near_out, &near_offset, &made};
    MSH out = run_entry(operation, chain.mesh, operand, &keep);
    near_running = NearRunning{};
    adopt(chain, std::move(out), std::move(keep));
    chain.has_near = made && !chain.holding && near_out.V.size() == chain.mesh.V.size();
    chain.near = chain.has_near ? std::move(near_out) : MSH{};
    chain.near_offset = near_offset;
}

MSH chain_result(BooleanChain& chain) {
    MSH out;
    if (chain.holding) {
        IBSP::convert_to_mesh(out, chain.held);
    } else {
        out = std::move(chain.mesh);
    }
    release_held(chain);
    chain.mesh = MSH{};
    return out;
}

}  // namespace CSG

MSH& IBSP::UNION(MSH& result, const MSH& a, const MSH& b, std::int32_t /*flag*/) {
    result = run_entry(Operation::Union, a, b, nullptr);
    return result;
}

MSH& IBSP::DIFFERENCE(MSH& result, const MSH& a, const MSH& b, std::int32_t /*flag*/) {
    result = run_entry(Operation::Difference, a, b, nullptr);
    return result;
}

MSH& IBSP::INTERSECT(MSH& result, const MSH& a, const MSH& b, std::int32_t /*flag*/) {
    result = run_entry(Operation::Intersect, a, b, nullptr);
    return result;
}

MSH& IBSP::EXCLUSIVE_DISJUNCT(MSH& result, const MSH& a, const MSH& b, std::int32_t flag) {
    CSG::print_line(CSG_TEXT::xor_baseline);
    const bool va = a.V.empty();
    const bool vb = b.V.empty();
    if (va != vb) {
        result = MSH::duplicate(va ? b : a);
        return result;
    }
    MSH d1;
    MSH d2;
    DIFFERENCE(d1, a, b, flag);
    DIFFERENCE(d2, b, a, flag);
    const bool h1 = !d1.V.empty();
    const bool h2 = !d2.V.empty();
    if (h1 && h2) {
        MSH u;
        UNION(u, d1, d2, flag);
        result = std::move(u);
    } else if (h1) {
        result = MSH::copy(d1);
    } else if (h2) {
        result = MSH::copy(d2);
    } else {
        result = MSH{};
    }
    return result;
}
