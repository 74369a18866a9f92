#include "builtins/members/batch_booleans.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "builtins/members/member_texts.h"
#include "csg/engine_settings.h"
#include "csg/ibsp.h"
#include "csg/placement.h"
#include "core/kernel_settings.h"
#include "core/util.h"

namespace CSG {

MSH union_or_merge(const MSH& a, const MSH& b) {
    if (kernel_settings.mesh_mode != MESH_MODE_UNION) {
        MSH result;
        IBSP::UNION(result, a, b, 0);
        return result;
    }
    std::vector<MSH> both;
    both.reserve(2);
    both.push_back(MSH::duplicate(a));
    both.push_back(MSH::duplicate(b));
    MSH::number_operands(both);
    return MSH::merge_vector(both);
}

MSH boolean_step(BatchStep step, const MSH& a, const MSH& b) {
    if (kernel_settings.mesh_mode == MESH_MODE_UNION) return MSH::copy(a);
    MSH result;
    switch (step) {
        case BatchStep::DIFFERENCE:
            IBSP::DIFFERENCE(result, a, b, 0);
            break;
        case BatchStep::INTERSECT:
            IBSP::INTERSECT(result, a, b, 0);
            break;
        case BatchStep::EXCLUSIVE_DISJUNCT:
            IBSP::EXCLUSIVE_DISJUNCT(result, a, b, 0);
            break;
    }
    return result;
}

namespace {

// The batch frame: a running result, one step per operand in list order.
// The planes flag is set for the steps and cleared after them (never saved
// and restored: a batch is never nested in another).
template <typename Step>
MSH run_batch(const MSH& a, const std::vector<MSH>& operands, Step step) {
    MSH running = MSH::duplicate(a);
    keep_polygon_planes = 1;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const FeedsNextStep feeds(i + 1 < operands.size());
        MSH next = step(running, operands[i]);
        running = std::move(next);
    }
    keep_polygon_planes = 0;
    running.N.clear();
    return running;
}

}  // namespace

MSH BATCH_UNION(const MSH& a, const std::vector<MSH>& operands) {
    return run_batch(a, operands, [](const MSH& r, const MSH& o) { return union_or_merge(r, o); });
}

MSH BATCH_DIFFERENCE(const MSH& a, const std::vector<MSH>& operands) {
    return run_batch(a, operands, [](const MSH& r, const MSH& o) { return boolean_step(BatchStep::DIFFERENCE, r, o); });
}

MSH BATCH_INTERSECT(const MSH& a, const std::vector<MSH>& operands) {
    return run_batch(a, operands, [](const MSH& r, const MSH& o) { return boolean_step(BatchStep::INTERSECT, r, o); });
}

MSH BATCH_EXCLUSIVE_DISJUNCT(const MSH& a, const std::vector<MSH>& operands) {
    return run_batch(a, operands,
                     [](const MSH& r, const MSH& o) { return boolean_step(BatchStep::EXCLUSIVE_DISJUNCT, r, o); });
}

}  // namespace CSG

namespace CAG {

namespace {

// Points of distance below this are one point.
constexpr double coincidence_distance = 1e-7;

std::string number_text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

SHP join_paths(const SHP& p, const SHP& q) {
    if (p.closed != 0 || q.closed != 0 || p.D != q.D || p.D <= 0) return SHP::copy(p);
    const std::size_t d = static_cast<std::size_t>(p.D);
    const std::size_t np = p.V.size() / d;
    const std::size_t nq = q.V.size() / d;

    bool coincide = false;
    if (np >= 1 && nq >= 1) {
        const std::size_t last = (np - 1) * d;
        const double dx = p.V[last] - q.V[0];
        const double dy = d >= 2 ? p.V[last + 1] - q.V[1] : 0.0;
        const double distance = std::sqrt(dx * dx + dy * dy);
        coincide = distance < coincidence_distance;
        UTIL::print_line(UTIL::concat(MEMBER_TEXT::join_test_open, number_text(dx), ",", number_text(dy),
                                      MEMBER_TEXT::join_test_mid, number_text(distance), MEMBER_TEXT::join_test_close));
    }

    std::vector<double> points(p.V.begin(), p.V.begin() + static_cast<std::ptrdiff_t>(np * d));
    const std::size_t q_from = coincide ? 1 : 0;
    points.insert(points.end(), q.V.begin() + static_cast<std::ptrdiff_t>(q_from * d),
                  q.V.begin() + static_cast<std::ptrdiff_t>(nq * d));

    // One group per point: P's edges, the joining edge (h + 1) unless the
    // ends meet, then Q's groups shifted past both. A P without points
    // contributes no entries and no joining edge: Q keeps its own groups.
    // Group arithmetic in 64 bits; the stored groups wrap like the counters.
    std::int64_t h = 0;
    for (std::int32_t g : p.G) h = std::max<std::int64_t>(h, g);
    std::vector<std::int32_t> groups;
    groups.reserve(np + nq);
    std::int64_t shift = 0;
    if (np >= 1) {
        const bool p_has_groups = p.G.size() >= np;
        for (std::size_t i = 0; i + 1 < np; ++i) groups.push_back(p_has_groups ? p.G[i] : 0);
        if (coincide) {
            shift = h + 1;
        } else {
            groups.push_back(static_cast<std::int32_t>(h + 1));
            shift = h + 2;
        }
    }
    const bool q_has_groups = nq >= 1 && q.G.size() >= nq;
    for (std::size_t i = 0; i < nq; ++i) {
        groups.push_back(static_cast<std::int32_t>(q_has_groups ? q.G[i] + shift : shift));
    }

    SHP joined = SHP::init(std::move(points), p.D, 0, 0);
    joined.G = std::move(groups);
    return joined;
}

}  // namespace CAG
