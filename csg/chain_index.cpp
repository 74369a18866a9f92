#include "csg/chain_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "csg/bsp_tree.h"
#include "csg/ibsp.h"
#include "csg/placement.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CSG {

namespace {

// Absolute tolerance, scaled for far-away operands (csg/placement.h).
inline double plane_epsilon() { return 1e-11 * CSG::tolerance_scale; }
constexpr std::size_t small_list = 64;
// Entries per block of the stored lists (more for a longer list).
constexpr std::size_t list_block = std::size_t{1} << 18;
// Direction groups per side of the cube of directions.
constexpr std::int32_t direction_grid = 16;
// Consecutive nodes bounded together by the refinement (a power of two).
constexpr int run_shift = 3;
constexpr std::size_t run_length = std::size_t{1} << run_shift;
// Entries of a run a list must hold before its bound is tried on a cell.
constexpr std::size_t run_worth = 4;
// A list entry holds a run's nodes as a mask of eight bits.
static_assert(run_length == 8);
constexpr unsigned run_mask_bits = 8;
// Rows of run_length values per run in the run lanes: g[0..3], stay, leave.
constexpr std::size_t run_lane_fields = 6;

// Nodes in a run's mask, by table: the baseline instruction set has no
// population count, and the library's takes a call.
constexpr std::array<std::uint8_t, 256> mask_sizes = [] {
    std::array<std::uint8_t, 256> sizes{};
    for (std::size_t m = 0; m < sizes.size(); ++m) sizes[m] = static_cast<std::uint8_t>(std::popcount(m));
    return sizes;
}();

// List blocks of the standard size left by indexes that are gone: the
// indexes of one boolean operation follow one another, and each takes the
// blocks of the last instead of fresh memory.
std::vector<std::unique_ptr<std::int32_t[]>> spare_blocks;

}  // namespace

bool classify_boxes_whole = true;

void release_list_blocks() { std::vector<std::unique_ptr<std::int32_t[]>>().swap(spare_blocks); }

void ChainIndex::recycle_blocks() {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (block_sizes_[b] == list_block) spare_blocks.push_back(std::move(blocks_[b]));
    }
    blocks_.clear();
    block_sizes_.clear();
    block_size_ = 0;
    block_used_ = 0;
    list_begin_.clear();
    list_size_.clear();
    cells_.clear();
    last_leaf_ = nullptr;
}

ChainIndex::ChainIndex(INode& root, const IBSP& store, Mode mode) : mode_(mode), store_(store) {
    if (root.plane_set == 0) return;
    // One pass down the chain takes each node's plane while the node is at
    // hand: a long chain's nodes lie far apart in memory.
    for (INode* n = &root; n != nullptr;) {
        if (n->front != nullptr && n->back != nullptr) return;
        if (n->plane_set == 0) return;
        nodes_.push_back(n);
        front_link_.push_back(n->front != nullptr ? 1 : 0);
        const double nx = n->plane[0], ny = n->plane[1], nz = n->plane[2];
        double e = -n->plane[3];
        if (mode_ == Mode::Classify) {
            double px = nx * n->plane[3], py = ny * n->plane[3], pz = nz * n->plane[3];
            if (!n->polygons.empty()) {
                const auto row = static_cast<std::size_t>(n->polygons[0]);
                if (store.index_arrays[row] != nullptr && store.vertex_counts[row] > 0) {
                    const double* p = store.positions.data() + 3 * static_cast<std::size_t>(store.index_arrays[row][0]);
                    px = p[0];
                    py = p[1];
                    pz = p[2];
                }
            }
            point_.insert(point_.end(), {px, py, pz});
            e = -((px * nx + py * ny) + pz * nz);
        }
        affine_.insert(affine_.end(), {nx, ny, nz, e});
        n = n->front != nullptr ? n->front : n->back;
    }
    margin_.resize(nodes_.size());
    valid_ = std::all_of(affine_.begin(), affine_.end(), [](double v) { return std::isfinite(v); });
    back_chain_ = valid_ && mode_ == Mode::Classify &&
                  std::all_of(front_link_.begin(), front_link_.end(), [](std::uint8_t f) { return f == 0; });
}

std::int32_t ChainIndex::direction_of(double x, double y, double z) const {
    const double d[3] = {x, y, z};
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(d[k]) > std::fabs(d[axis])) axis = k;
    }
    const double major = std::fabs(d[axis]);
    if (!(major > 0.0) || !std::isfinite(major)) return -1;
    std::int32_t group = 2 * axis + (d[axis] < 0.0 ? 1 : 0);
    for (int k = 0; k < 3; ++k) {
        if (k == axis) continue;
        // In [0, 1] for finite minor components (at most the major one).
        const double t = (d[k] / major + 1.0) * 0.5;
        if (!(t >= 0.0 && t <= 1.0)) return -1;
        const auto cell = std::min(direction_grid - 1, static_cast<std::int32_t>(t * direction_grid));
        group = group * direction_grid + cell;
    }
    return group;
}

void ChainIndex::build_directions() {
    const std::size_t count = nodes_.size();
    if (!back_chain_ || count == 0) return;
    double lo[3] = {INFINITY, INFINITY, INFINITY};
    double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], point_[3 * i + k]);
            hi[k] = std::max(hi[k], point_[3 * i + k]);
        }
    }
    for (int k = 0; k < 3; ++k) centre_[k] = lo[k] + (hi[k] - lo[k]) * 0.5;
    // Counting sort of the nodes by the group of their normal, ascending within each group.
    const auto groups = static_cast<std::size_t>(6 * direction_grid * direction_grid);
    direction_start_.assign(groups + 1, 0);
    std::vector<std::int32_t> group_of(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double* f = affine_.data() + 4 * i;
        group_of[i] = direction_of(f[0], f[1], f[2]);
        if (group_of[i] >= 0) ++direction_start_[static_cast<std::size_t>(group_of[i]) + 1];
    }
    for (std::size_t g = 0; g < groups; ++g) direction_start_[g + 1] += direction_start_[g];
    direction_nodes_.resize(static_cast<std::size_t>(direction_start_[groups]));
    std::vector<std::int32_t> next(direction_start_.begin(), direction_start_.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (group_of[i] < 0) continue;
        direction_nodes_[static_cast<std::size_t>(next[static_cast<std::size_t>(group_of[i])]++)] =
            static_cast<std::int32_t>(i);
    }
}

void ChainIndex::build(std::vector<double> boxes, int max_depth) {
    if (!valid_) return;
    build_directions();
    boxes_ = std::move(boxes);
    max_depth_ = max_depth;
    recycle_blocks();
    Cell root;
    for (int k = 0; k < 3; ++k) {
        root.lo[k] = INFINITY;
        root.hi[k] = -INFINITY;
    }
    std::vector<std::int32_t> members;
    members.reserve(boxes_.size() / 6);
    for (std::size_t b = 0; b + 5 < boxes_.size(); b += 6) {
        bool finite = true;
        for (std::size_t k = 0; k < 6; ++k) finite = finite && std::isfinite(boxes_[b + k]);
        if (!finite) continue;
        members.push_back(static_cast<std::int32_t>(b / 6));
        for (std::size_t k = 0; k < 3; ++k) {
            root.lo[k] = std::min(root.lo[k], boxes_[b + k]);
            root.hi[k] = std::max(root.hi[k], boxes_[b + 3 + k]);
        }
    }
    if (members.empty()) return;
    // Room for points made later between the given ones (rounding may step outside).
    double scale = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double pad = 1e-9 * (1.0 + std::fabs(root.lo[k]) + std::fabs(root.hi[k]));
        root.lo[k] -= pad;
        root.hi[k] += pad;
        scale = std::max({scale, std::fabs(root.lo[k]), std::fabs(root.hi[k])});
    }
    // Each node's plane function and the thresholds of the walk's side
    // decision, each moved by the margin toward safety, side by side for the
    // refinement's scans. Clip: back below -eps, front above +eps. Classify:
    // front above +eps, else back.
    proofs_.resize(nodes_.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const double* f = affine_.data() + 4 * i;
        margin_[i] = 1e-9 * (1.0 + scale * (std::fabs(f[0]) + std::fabs(f[1]) + std::fabs(f[2])) + std::fabs(f[3]));
        Proof& proof = proofs_[i];
        const double m = margin_[i];
        const double back_bound = mode_ == Mode::Clip ? -plane_epsilon() - m : plane_epsilon() - m;
        const double front_bound = plane_epsilon() + m;
        // Negating the function negates the rounded bounds over a cell
        // exactly, so the signed tests decide as the unsigned ones would.
        const bool front_link = front_link_[i] != 0;
        for (int k = 0; k < 4; ++k) proof.g[k] = front_link ? -f[k] : f[k];
        proof.stay = front_link ? -front_bound : back_bound;
        proof.leave = front_link ? -back_bound : front_bound;
    }
    build_runs();
    cells_.push_back(root);
    // The lists of the cells on the path being refined lie one after the
    // other; the storage doubles when a list may not fit.
    const std::size_t count = nodes_.size();
    const std::size_t run_count = runs_.size();
    scratch_.resize(run_count);
    for (std::size_t r = 0; r < run_count; ++r) {
        const std::size_t members = std::min(run_length, count - r * run_length);
        scratch_[r] = (static_cast<std::uint64_t>(r) << run_mask_bits) | ((std::uint64_t{1} << members) - 1);
    }
    scratch_used_ = run_count;
    const CellFrame frame = frame_of(cells_[0]);
    if (back_chain_ && facing_node_holds_out(frame.c[0], frame.c[1], frame.c[2], frame.h[0], frame.h[1], frame.h[2])) {
        cells_[0].list = outside_cell;
    } else {
        ScanTarget root_scan{0, frame, {0, 0, 0}, 0, 0, 0, false};
        const ScanFrame whole{{frame.c[0], frame.c[1], frame.c[2]}, {}, {frame.h[0], frame.h[1], frame.h[2]}};
        scan_cells(0, run_count, whole, std::span<ScanTarget>(&root_scan, 1));
        if (root_scan.ended && back_chain_) {
            cells_[0].list = outside_cell;
        } else {
            scratch_used_ = root_scan.kept;
            refine(0, root_scan.begin, root_scan.kept, root_scan.nodes, members, 0);
        }
    }
    // The boxes, the proofs and the scratch lists only serve the refinement.
    boxes_ = std::vector<double>();
    proofs_ = std::vector<Proof>();
    runs_ = std::vector<RunBound>();
    run_lanes_ = std::vector<double>();
    scratch_ = std::vector<std::uint64_t>();
    scratch_used_ = 0;
}

void ChainIndex::build_runs() {
    const std::size_t count = proofs_.size();
    runs_.assign((count + run_length - 1) / run_length, RunBound{});
    run_lanes_.assign(runs_.size() * run_lane_fields * run_length, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const Proof& proof = proofs_[i];
        double* lanes = run_lanes_.data() + (i / run_length) * run_lane_fields * run_length + i % run_length;
        const double fields[run_lane_fields] = {proof.g[0], proof.g[1], proof.g[2], proof.g[3], proof.stay, proof.leave};
        for (std::size_t f = 0; f < run_lane_fields; ++f) lanes[f * run_length] = fields[f];
    }
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        RunBound& run = runs_[r];
        const std::size_t first = r * run_length;
        const std::size_t end = std::min(count, first + run_length);
        double lo[3] = {INFINITY, INFINITY, INFINITY};
        double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        double offset = -INFINITY;
        double size = 0.0;
        for (std::size_t i = first; i < end; ++i) {
            const Proof& proof = proofs_[i];
            const double t = proof.g[3] - proof.stay;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], proof.g[k]);
                hi[k] = std::max(hi[k], proof.g[k]);
            }
            offset = std::max(offset, t);
            size = std::max(size, std::fabs(proof.g[3]) + std::fabs(t));
        }
        double normal_size = 0.0;
        for (int k = 0; k < 3; ++k) {
            run.normal[k] = lo[k] + (hi[k] - lo[k]) * 0.5;
            // Both ends lie within half the range of the midpoint; the extra
            // part covers the rounding of the midpoint.
            run.spread[k] = std::max(hi[k] - run.normal[k], run.normal[k] - lo[k]) * (1 + 1e-12) + 1e-15;
            run.extent[k] = std::fabs(run.normal[k]) + run.spread[k];
            normal_size += run.extent[k];
        }
        run.offset = offset;
        run.slack = 1e-12 * (1.0 + size + normal_size);
        run.usable = std::isfinite(offset) && std::isfinite(normal_size) && std::isfinite(size);
    }
}

std::int32_t ChainIndex::keep_list(std::size_t first, std::size_t end, std::size_t nodes) {
    const std::size_t size = nodes;
    if (blocks_.empty() || block_used_ + size + 1 > block_size_) {
        block_size_ = std::max(list_block, size + 1);
        block_sizes_.push_back(block_size_);
        if (block_size_ == list_block && !spare_blocks.empty()) {
            blocks_.push_back(std::move(spare_blocks.back()));
            spare_blocks.pop_back();
        } else {
            // Every entry handed out is written before it is read.
            blocks_.push_back(std::make_unique_for_overwrite<std::int32_t[]>(block_size_));
        }
        block_used_ = 0;
    }
    std::int32_t* out = blocks_.back().get() + block_used_;
    std::size_t written = 0;
    for (std::size_t e = first; e < end; ++e) {
        const auto node_base = static_cast<std::int32_t>((scratch_[e] >> run_mask_bits) * run_length);
        const auto mask = static_cast<unsigned>(scratch_[e] & 0xFFU);
        if (mask == 0xFFU) {
            // Whole runs are the common case.
            for (std::int32_t j = 0; j < static_cast<std::int32_t>(run_length); ++j) out[written + j] = node_base + j;
            written += run_length;
            continue;
        }
        for (unsigned rest = mask; rest != 0; rest &= rest - 1) out[written++] = node_base + std::countr_zero(rest);
    }
    out[size] = -1;
    block_used_ += size + 1;
    const auto id = static_cast<std::int32_t>(list_begin_.size());
    list_begin_.push_back(out);
    list_size_.push_back(size);
    return id;
}

std::span<const std::int32_t> ChainIndex::list_of(std::int32_t list) const {
    const auto k = static_cast<std::size_t>(list);
    return {list_begin_[k], list_size_[k]};
}

ChainIndex::CellFrame ChainIndex::frame_of(const Cell& c) {
    CellFrame f;
    // Bounds of each plane function over the cell from its centre and half
    // extents; the cell's own size keeps the rounding far below the margin.
    for (int k = 0; k < 3; ++k) {
        f.c[k] = c.lo[k] + (c.hi[k] - c.lo[k]) * 0.5;
        f.h[k] = (c.hi[k] - c.lo[k]) * 0.5 * (1 + 1e-12);
        // Largest of |centre| per axis: the runs' spread meets the centre's coordinates.
        f.a[k] = std::fabs(f.c[k]);
    }
    // Scaled by the cell's reach, so the rounding of the run bounds stays inside their slack.
    f.reach = 1.0 + std::max({f.a[0], f.a[1], f.a[2]}) + std::max({f.h[0], f.h[1], f.h[2]});
    return f;
}

namespace {

// The values of a run's nodes at the centre of the cells scanned together
// and the thresholds they are held to, one lane per node (see scan_cells).
struct RunLanes {
    double base[run_length];
    double stay[run_length];
    double leave[run_length];
};

// The mask of the lanes whose value at a cell's centre, ((base + g[0] x) +
// g[1] y) + g[2] z, is at most their `stay` (continues) and of those where it
// is at least their `leave`.
struct LaneSides {
    unsigned stays;
    unsigned leaves;
};

inline LaneSides lane_sides(const RunLanes& values, const double* g, double x, double y, double z) {
    const double* g0 = g;
    const double* g1 = g + run_length;
    const double* g2 = g + 2 * run_length;
#if defined(__SSE2__)
    const __m128d along_x = _mm_set1_pd(x);
    const __m128d along_y = _mm_set1_pd(y);
    const __m128d along_z = _mm_set1_pd(z);
    unsigned stays = 0;
    unsigned leaves = 0;
    for (std::size_t j = 0; j < run_length; j += 2) {
        __m128d centre = _mm_add_pd(_mm_loadu_pd(values.base + j), _mm_mul_pd(_mm_loadu_pd(g0 + j), along_x));
        centre = _mm_add_pd(centre, _mm_mul_pd(_mm_loadu_pd(g1 + j), along_y));
        centre = _mm_add_pd(centre, _mm_mul_pd(_mm_loadu_pd(g2 + j), along_z));
        stays |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmple_pd(centre, _mm_loadu_pd(values.stay + j)))) << j;
        leaves |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmpge_pd(centre, _mm_loadu_pd(values.leave + j)))) << j;
    }
    return {stays, leaves};
#else
    unsigned stays = 0;
    unsigned leaves = 0;
    for (std::size_t j = 0; j < run_length; ++j) {
        const double centre = ((values.base[j] + g0[j] * x) + g1[j] * y) + g2[j] * z;
        stays |= static_cast<unsigned>(centre <= values.stay[j]) << j;
        leaves |= static_cast<unsigned>(centre >= values.leave[j]) << j;
    }
    return {stays, leaves};
#endif
}

// The cells of one scan side by side, a lane per cell (see scan_cells);
// lanes past the cells zero.
struct CellLanes {
    double c[3][8];
    double a[3][8];
    double h[3][8];
    double reach[8];
};

// The mask of the cells (bit t: lane t, the first `count`) over which every
// node of the run provably goes on: the run's bound, m . c + w . |c| +
// (|m| + w) . h + offset, plus its slack scaled by the cell's reach, is at
// most zero.
inline unsigned cells_passed(const double* m, const double* w, const double* e, double offset, double slack,
                             const CellLanes& cells, std::size_t count) {
    unsigned passed = 0;
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    for (std::size_t t = 0; t < count; t += 2) {
        const auto lane = [&](const double (&row)[8]) { return _mm_loadu_pd(row + t); };
        const auto times = [&](double v, const double (&row)[8]) { return _mm_mul_pd(_mm_set1_pd(v), lane(row)); };
        const __m128d along = _mm_add_pd(_mm_add_pd(times(m[0], cells.c[0]), times(m[1], cells.c[1])),
                                         times(m[2], cells.c[2]));
        const __m128d spread = _mm_add_pd(_mm_add_pd(times(w[0], cells.a[0]), times(w[1], cells.a[1])),
                                          times(w[2], cells.a[2]));
        const __m128d extent = _mm_add_pd(_mm_add_pd(times(e[0], cells.h[0]), times(e[1], cells.h[1])),
                                          times(e[2], cells.h[2]));
        const __m128d bound =
            _mm_add_pd(_mm_add_pd(_mm_add_pd(along, spread), extent), _mm_set1_pd(offset));
        const __m128d total = _mm_add_pd(bound, times(slack, cells.reach));
        passed |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmple_pd(total, zero))) << t;
    }
#else
    for (std::size_t t = 0; t < count; ++t) {
        const double bound = ((m[0] * cells.c[0][t] + m[1] * cells.c[1][t]) + m[2] * cells.c[2][t]) +
                             ((w[0] * cells.a[0][t] + w[1] * cells.a[1][t]) + w[2] * cells.a[2][t]) +
                             ((e[0] * cells.h[0][t] + e[1] * cells.h[1][t]) + e[2] * cells.h[2][t]) + offset;
        passed |= static_cast<unsigned>(bound + slack * cells.reach[t] <= 0.0) << t;
    }
#endif
    return passed & ((1U << count) - 1U);
}

}  // namespace

void ChainIndex::scan_cells(std::size_t first, std::size_t end, const ScanFrame& frame,
                            std::span<ScanTarget> targets) {
    const std::size_t length = end - first;
    const std::size_t base = scratch_used_;
    const std::size_t need = base + targets.size() * length;
    if (need > scratch_.size()) scratch_.resize(std::max(2 * scratch_.size(), need));
    std::uint64_t* const list = scratch_.data();
    // Per cell (bit t of a mask: targets[t]): where its next entry goes, its
    // nodes so far; the cells still taking entries and those a node ended.
    std::array<std::size_t, 8> kept{};
    std::array<std::size_t, 8> kept_nodes{};
    unsigned live = 0;
    unsigned ended = 0;
    CellLanes cells{};
    // Per cell: its centre's offset from the reference point per axis.
    double offsets[8][3];
    for (std::size_t t = 0; t < targets.size(); ++t) {
        for (std::size_t k = 0; k < 3; ++k) offsets[t][k] = frame.offset[k][targets[t].side[k]];
        targets[t].begin = base + t * length;
        kept[t] = targets[t].begin;
        live |= 1U << t;
        const CellFrame& f = targets[t].frame;
        for (std::size_t k = 0; k < 3; ++k) {
            cells.c[k][t] = f.c[k];
            cells.a[k][t] = f.a[k];
            cells.h[k][t] = f.h[k];
        }
        cells.reach[t] = f.reach;
    }
    // The list is taken run by run: a run with enough entries is first tried
    // as a whole on each cell, and the cells that still test it test all its
    // nodes at once, a lane per node. A lane's sums are those of the node
    // tested alone; lanes of nodes not on the list are computed and dropped.
    RunLanes values;
    for (std::size_t k = first; k < end && live != 0; ++k) {
        const std::uint64_t entry = list[k];
        const auto run_number = static_cast<std::size_t>(entry >> run_mask_bits);
        const auto present = static_cast<unsigned>(entry & 0xFFU);
        // The cells that test the run's nodes: over the others every node of
        // the run goes on unchanged, none is kept and none ends the scan.
        unsigned testing = live;
        const RunBound& run = runs_[run_number];
        if (mask_sizes[present] >= run_worth && run.usable) {
            testing &= ~cells_passed(run.normal, run.spread, run.extent, run.offset, run.slack, cells,
                                     targets.size());
        }
        if (testing == 0) continue;
        // Each node's function at each cell's centre is its value at the
        // reference point plus its change along each axis, and one radius
        // bounds it over every cell: the sums round differently from a direct
        // evaluation at the centre, far below the proof's margin.
        const double* g = run_lanes_.data() + run_number * run_lane_fields * run_length;
        const double* r = frame.reference;
        for (std::size_t j = 0; j < run_length; ++j) {
            const double g0 = g[j];
            const double g1 = g[run_length + j];
            const double g2 = g[2 * run_length + j];
            const double g3 = g[3 * run_length + j];
            values.base[j] = ((g0 * r[0] + g1 * r[1]) + g2 * r[2]) + g3;
            const double radius =
                (std::fabs(g0) * frame.half[0] + std::fabs(g1) * frame.half[1]) + std::fabs(g2) * frame.half[2];
            values.stay[j] = g[4 * run_length + j] - radius;
            values.leave[j] = g[5 * run_length + j] + radius;
        }
        for (unsigned cell = testing; cell != 0; cell &= cell - 1) {
            const auto t = static_cast<std::size_t>(std::countr_zero(cell));
            const LaneSides sides = lane_sides(values, g, offsets[t][0], offsets[t][1], offsets[t][2]);
            unsigned keep = present & ~sides.stays;
            // Nothing reaches the nodes after one that ends every walk over the cell.
            const unsigned ending = keep & sides.leaves;
            if (ending != 0) {
                keep &= ((ending & (0U - ending)) << 1) - 1U;
                ended |= 1U << t;
            }
            list[kept[t]] = (entry & ~std::uint64_t{0xFF}) | keep;
            kept[t] += keep != 0 ? 1 : 0;
            kept_nodes[t] += mask_sizes[keep];
        }
        live &= ~ended;
    }
    // The lists one after the other.
    std::size_t to = base;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        ScanTarget& target = targets[t];
        target.kept = kept[t];
        target.nodes = kept_nodes[t];
        target.ended = ((ended >> t) & 1U) != 0;
        const std::size_t size = target.kept - target.begin;
        if (target.begin != to) std::copy(list + target.begin, list + target.kept, list + to);
        target.begin = to;
        target.kept = to + size;
        to += size;
    }
}

void ChainIndex::refine(std::size_t cell, std::size_t first, std::size_t end, std::size_t nodes,
                        std::vector<std::int32_t>& boxes, int depth) {
    if (nodes <= small_list || depth >= max_depth_) {
        cells_[cell].list = keep_list(first, end, nodes);
        return;
    }
    double mid[3];
    for (int k = 0; k < 3; ++k) mid[k] = cells_[cell].lo[k] + (cells_[cell].hi[k] - cells_[cell].lo[k]) * 0.5;
    const auto first_child = static_cast<std::int32_t>(cells_.size());
    cells_[cell].first_child = first_child;
    for (int o = 0; o < 8; ++o) {
        Cell child;
        for (int k = 0; k < 3; ++k) {
            const bool upper = ((o >> k) & 1) != 0;
            child.lo[k] = upper ? mid[k] : cells_[cell].lo[k];
            child.hi[k] = upper ? cells_[cell].hi[k] : mid[k];
        }
        cells_.push_back(child);
    }
    std::vector<std::int32_t> parts[8];
    for (const std::int32_t b : boxes) {
        const double* q = boxes_.data() + 6 * static_cast<std::size_t>(b);
        for (int o = 0; o < 8; ++o) {
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                const bool upper = ((o >> k) & 1) != 0;
                inside = upper ? q[3 + k] >= mid[k] : q[k] <= mid[k];
            }
            if (inside) parts[o].push_back(b);
        }
    }
    boxes.clear();
    boxes.shrink_to_fit();
    // A child without boxes keeps no list (list -1): the points walked lie in
    // the boxes, so at most a point rounded just outside its box lands there,
    // and it takes the full walk as a point outside the indexed space does.
    std::array<ScanTarget, 8> targets{};
    std::array<int, 8> octant_of{};
    std::size_t count = 0;
    for (int o = 0; o < 8; ++o) {
        if (parts[o].empty()) continue;
        const auto child = static_cast<std::size_t>(first_child + o);
        const CellFrame f = frame_of(cells_[child]);
        // Every point of a cell outside a convex chain classifies as outside,
        // whichever node shows it: the nodes facing the cell usually do.
        if (back_chain_ && facing_node_holds_out(f.c[0], f.c[1], f.c[2], f.h[0], f.h[1], f.h[2])) {
            cells_[child].list = outside_cell;
            continue;
        }
        targets[count] = ScanTarget{child, f, {o & 1, (o >> 1) & 1, (o >> 2) & 1}, 0, 0, 0, false};
        octant_of[count] = o;
        ++count;
    }
    // The children's centres from the parent's, their half extents bounded by the largest.
    ScanFrame frame{};
    const CellFrame parent = frame_of(cells_[cell]);
    for (int k = 0; k < 3; ++k) {
        frame.reference[k] = parent.c[k];
        for (int upper = 0; upper < 2; ++upper) {
            const Cell& child = cells_[static_cast<std::size_t>(first_child + (upper << k))];
            const double centre = child.lo[k] + (child.hi[k] - child.lo[k]) * 0.5;
            frame.offset[k][upper] = centre - parent.c[k];
            frame.half[k] = std::max(frame.half[k], (child.hi[k] - child.lo[k]) * 0.5 * (1 + 1e-12));
        }
    }
    scan_cells(first, end, frame, std::span<ScanTarget>(targets.data(), count));
    const std::size_t lists_end = count > 0 ? targets[count - 1].kept : scratch_used_;
    for (std::size_t t = 0; t < count; ++t) {
        const ScanTarget& target = targets[t];
        if (target.ended && back_chain_) {
            cells_[target.cell].list = outside_cell;
            continue;
        }
        // The children's lists stay in place below the grandchildren's.
        scratch_used_ = lists_end;
        refine(target.cell, target.begin, target.kept, target.nodes, parts[octant_of[t]], depth + 1);
    }
    scratch_used_ = end;
}

bool ChainIndex::covers(const double* box) const {
    if (cells_.empty()) return false;
    for (int k = 0; k < 3; ++k) {
        if (!(box[k] >= cells_[0].lo[k] && box[3 + k] <= cells_[0].hi[k])) return false;
    }
    return true;
}

bool ChainIndex::facing_node_holds_out(double cx, double cy, double cz, double hx, double hy, double hz) const {
    if (direction_start_.empty()) return false;
    const std::int32_t group = direction_of(cx - centre_[0], cy - centre_[1], cz - centre_[2]);
    if (group < 0) return false;
    const auto u = static_cast<std::size_t>(group);
    for (std::int32_t k = direction_start_[u]; k < direction_start_[u + 1]; ++k) {
        const Proof& proof = proofs_[static_cast<std::size_t>(direction_nodes_[static_cast<std::size_t>(k)])];
        const double* g = proof.g;
        const double centre = ((g[0] * cx + g[1] * cy) + g[2] * cz) + g[3];
        const double radius = (std::fabs(g[0]) * hx + std::fabs(g[1]) * hy) + std::fabs(g[2]) * hz;
        if (centre - radius >= proof.leave) return true;
    }
    return false;
}

const ChainIndex::Cell* ChainIndex::leaf_of(double x, double y, double z) const {
    const Cell* c = leaf_cell(x, y, z);
    return c != nullptr && c->list >= 0 ? c : nullptr;
}

const ChainIndex::Cell* ChainIndex::leaf_cell(double x, double y, double z) const {
    if (cells_.empty()) return nullptr;
    const Cell* c = &cells_[0];
    const double q[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        if (!(q[k] >= c->lo[k] && q[k] <= c->hi[k])) return nullptr;
    }
    while (c->first_child >= 0) {
        int o = 0;
        for (int k = 0; k < 3; ++k) {
            const double mid = c->lo[k] + (c->hi[k] - c->lo[k]) * 0.5;
            if (q[k] >= mid) o |= 1 << k;
        }
        c = &cells_[static_cast<std::size_t>(c->first_child + o)];
    }
    return c;
}

std::optional<std::span<const std::int32_t>> ChainIndex::affecting_list(double x, double y, double z) const {
    const Cell* leaf = leaf_of(x, y, z);
    if (leaf == nullptr) return std::nullopt;
    return list_of(leaf->list);
}

void ChainIndex::affecting(double x, double y, double z, std::vector<std::int32_t>& out) const {
    const Cell* leaf = leaf_of(x, y, z);
    if (leaf == nullptr) {
        for (std::size_t i = 0; i < nodes_.size(); ++i) out.push_back(static_cast<std::int32_t>(i));
        return;
    }
    const std::span<const std::int32_t> list = list_of(leaf->list);
    out.insert(out.end(), list.begin(), list.end());
}

double ChainIndex::classify_value(std::int32_t i, double x, double y, double z) const {
    const auto u = static_cast<std::size_t>(i);
    const double* p = point_.data() + 3 * u;
    const double* f = affine_.data() + 4 * u;
    return ((x - p[0]) * f[0] + (y - p[1]) * f[1]) + (z - p[2]) * f[2];
}

namespace {

// Nodes tried in chain order after those facing the box.
constexpr std::size_t box_chain_nodes = 32;

}  // namespace

bool ChainIndex::box_classifies_out(const double* box) const {
    if (mode_ != Mode::Classify || !back_chain_ || direction_start_.empty()) return false;
    double c[3];
    double h[3];
    double reach = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double lo = box[k];
        const double hi = box[3 + k];
        if (!(lo <= hi)) return false;
        c[k] = 0.5 * lo + 0.5 * hi;
        h[k] = 0.5 * hi - 0.5 * lo;
        reach = std::max({reach, std::fabs(lo), std::fabs(hi)});
    }
    if (!std::isfinite(reach)) return false;
    // A walk gives 1 as soon as one node has the point in front: one node
    // whose walk value stays above the tolerance over the whole box decides
    // every point of it. The value is the walk's own form, n . (p - P), over
    // the box around its centre; the margin covers the rounding of the box's
    // centre and half extents and of both evaluations, each a few units in
    // the last place of the coordinates and of P times the normal.
    // The nodes facing the box's direction from the chain's centre are
    // tried first, then the others in chain order (the walk's own order, in
    // which a point outside leaves after a few nodes).
    const auto proves = [&](std::size_t i) {
        const double* f = affine_.data() + 4 * i;
        const double* p = point_.data() + 3 * i;
        const double at_centre = ((c[0] - p[0]) * f[0] + (c[1] - p[1]) * f[1]) + (c[2] - p[2]) * f[2];
        const double spread = (std::fabs(f[0]) * h[0] + std::fabs(f[1]) * h[1]) + std::fabs(f[2]) * h[2];
        const double point_reach = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
        const double margin =
            1e-9 * (1.0 + (reach + point_reach) * ((std::fabs(f[0]) + std::fabs(f[1])) + std::fabs(f[2])));
        return (at_centre - spread) - margin > plane_epsilon();
    };
    const std::int32_t group = direction_of(c[0] - centre_[0], c[1] - centre_[1], c[2] - centre_[2]);
    if (group >= 0) {
        const auto u = static_cast<std::size_t>(group);
        for (std::int32_t k = direction_start_[u]; k < direction_start_[u + 1]; ++k) {
            if (proves(static_cast<std::size_t>(direction_nodes_[static_cast<std::size_t>(k)]))) return true;
        }
    }
    // Only the first nodes in chain order: a box no early node proves is
    // rarely proved by a later one, and trying every node of a large
    // operand for each run of rows costs more than classifying the rows.
    const std::size_t tried = std::min<std::size_t>(nodes_.size(), box_chain_nodes);
    for (std::size_t i = 0; i < tried; ++i) {
        if (proves(i)) return true;
    }
    return false;
}

std::int32_t ChainIndex::classify(double x, double y, double z) const {
    // Points come in runs close together: the leaf of the last one is tried
    // first. Its list holds for every point of its closed box (the proofs
    // cover the whole box), so the walk gives what the leaf found by descent would.
    const Cell* cell = last_leaf_;
    if (cell == nullptr || !(x >= cell->lo[0] && x <= cell->hi[0] && y >= cell->lo[1] && y <= cell->hi[1] &&
                             z >= cell->lo[2] && z <= cell->hi[2])) {
        cell = leaf_cell(x, y, z);
        last_leaf_ = cell;
    }
    if (cell != nullptr && cell->list == outside_cell) return 1;
    const Cell* leaf = cell != nullptr && cell->list >= 0 ? cell : nullptr;
    const auto last = static_cast<std::int32_t>(nodes_.size()) - 1;
    const auto step = [&](std::int32_t i, std::int32_t& cls) {
        const double s = classify_value(i, x, y, z);
        const bool front = s > plane_epsilon();
        cls = front ? 1 : (s < -plane_epsilon() ? -1 : 0);
        // The walk ends where the side it takes has no child.
        return front == (front_link_[static_cast<std::size_t>(i)] != 0) && i != last;
    };
    std::int32_t cls = 0;
    if (leaf == nullptr) {
        // A chain that continues through back children only gives 1 when any
        // node has the point in front, whichever comes first; the nodes facing
        // the point usually do. The whole walk decides the other points.
        if (back_chain_ && !direction_start_.empty()) {
            const std::int32_t g = direction_of(x - centre_[0], y - centre_[1], z - centre_[2]);
            if (g >= 0) {
                const auto u = static_cast<std::size_t>(g);
                for (std::int32_t k = direction_start_[u]; k < direction_start_[u + 1]; ++k) {
                    if (classify_value(direction_nodes_[static_cast<std::size_t>(k)], x, y, z) > plane_epsilon())
                        return 1;
                }
            }
        }
        for (std::int32_t i = 0; i <= last; ++i) {
            if (!step(i, cls)) return cls;
        }
        return cls;
    }
    for (const std::int32_t i : list_of(leaf->list)) {
        if (!step(i, cls)) return cls;
    }
    step(last, cls);
    return cls;
}

}  // namespace CSG
