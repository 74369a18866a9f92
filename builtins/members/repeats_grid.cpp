// Cartesian grid repeats of meshes: a cube, plane or box lattice of copies.
#include "builtins/members/member_cases.h"
#include "builtins/members/repeats.h"

namespace ITER {

// A count of zero or less on any axis gives an empty list.
std::vector<MSH> grid_instances_3d(const MSH& source, int nx, int ny, int nz, double dx, double dy, double dz) {
    const std::size_t total = static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0)) *
                              static_cast<std::size_t>(std::max(nz, 0));
    std::vector<MSH> copies(total);
    std::size_t slot = 0;
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            // The slot advances with i fastest, so that with nx = 2 and ny = 3 the copy (1, 2, 0)
            // lands at slot 5.
            for (int i = 0; i < nx; ++i, ++slot) {
                MSH& copy = copies[slot];
                copy = MSH::duplicate(source);
                MEMBERS::REPEAT::move_vertices(copy, static_cast<double>(i) * dx, static_cast<double>(j) * dy,
                                               static_cast<double>(k) * dz);
            }
        }
    }
    MSH::number_operands(copies);
    return copies;
}

}  // namespace ITER

namespace MEMBERS {

using namespace MEMBERS::REPEAT;

namespace {

const std::vector<std::string_view> grid_signatures = {"1 INT + 1 DBL", "2 INTs + 2 DBLs", "3 INTs + 3 DBLs"};

// Axis codes of the suffixes.
// (11 to 14 are the other three-axis orders, which take no branch of their own.)
constexpr int XY = 4, XZ = 5, YX = 6, YZ = 7, ZX = 8, ZY = 9, XYZ = 10, ZYX = 15;

// The defaults stand for an axis the suffix does not name: a single layer with no spacing, so it
// adds no copies and no movement.
struct Lattice {
    int n[3] = {1, 1, 1};
    double d[3] = {0.0, 0.0, 0.0};
};

// The lattice of a well-formed call, false for a suffix the form refuses.
bool lattice_of(const MemberCall& call, Lattice& out) {
    const int c = call.axis_code;
    const int m = call.argument_count;
    if (m == 2) {
        const int n = call.integers[0];
        const double d = call.numbers[1];
        const bool x = c != YZ && c != ZY;
        const bool y = c != XZ && c != ZX;
        const bool z = c != XY && c != YX;
        // Without a suffix or with any three-letter one all three axes take the count, giving a
        // cube. A two-letter suffix leaves out one axis: 3 copies at spacing 10 with XZ make 3 x 1
        // x 3 = 9. Single-axis codes are refused.
        if (c != 0 && (c < XY || c > ZYX)) return false;
        out.n[0] = x ? n : 1;
        out.n[1] = y ? n : 1;
        out.n[2] = z ? n : 1;
        out.d[0] = x ? d : 0.0;
        out.d[1] = y ? d : 0.0;
        out.d[2] = z ? d : 0.0;
        return true;
    }
    // The letters of the suffix name, in order, the axes of the given counts.
    static const char* const letters[16] = {"",   "",   "",    "",    "XY",  "XZ",  "YX",  "YZ",
                                            "ZX", "ZY", "XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
    // Six arguments without a suffix are read in the order X, Y, Z; four arguments have no such
    // default and need a two-letter suffix.
    const int effective = (m == 6 && c == 0) ? XYZ : c;
    if (effective < XY || effective > ZYX) return false;
    const std::string_view word = letters[effective];
    const std::size_t given = m == 4 ? 2 : 3;
    // The suffix must name as many axes as there are counts, so XYZ with four arguments is
    // refused.
    if (word.size() != given) return false;
    for (std::size_t a = 0; a < given; ++a) {
        // With ZX and the arguments 2, 3, 10, 20, Z gets 2 layers 10 apart and X gets 3 layers 20
        // apart, while Y keeps its single layer.
        const int axis = word[a] - 'X';
        out.n[axis] = call.integers[a];
        out.d[axis] = call.numbers[given + a];
    }
    return true;
}

}  // namespace

MemberOutcome grid_mesh(const MemberCall& call) {
    if (report_if_empty(call)) return member_failure();
    const int m = call.argument_count;
    // Half of the arguments are counts and the other half distances; 0 marks an argument number
    // that no form has.
    const std::size_t counts = m == 2 ? 1 : (m == 4 ? 2 : (m == 6 ? 3 : 0));
    bool well_formed = counts != 0;
    for (std::size_t a = 0; well_formed && a < static_cast<std::size_t>(m); ++a) {
        // The first count may pass as zero or negative here because it is judged separately below;
        // the later counts must be at least 1.
        well_formed = a < counts ? (call.is_integer[a] && (a == 0 || call.integers[a] >= 1)) : call.is_number[a];
    }
    if (!well_formed || call.integers[0] < 0) return refuse_form(call, "2|4|6", grid_signatures);
    std::vector<MSH> copies;
    // A first count of zero gives one empty mesh rather than an empty list, which would be
    // reported as invalid. The suffix is not looked at in this case.
    if (call.integers[0] == 0) {
        copies.push_back(empty_copy());
        return ITER::apply_instancing_mode(call, copies, grid_signatures);
    }
    Lattice lattice;
    if (!lattice_of(call, lattice)) return refuse_axis(call, grid_signatures);
    const std::int64_t total = std::int64_t{lattice.n[0]} * lattice.n[1] * lattice.n[2];
    if (!within_budget(target_mesh(call), total)) return refuse_form(call, "2|4|6", grid_signatures);
    copies = ITER::grid_instances_3d(target_mesh(call), lattice.n[0], lattice.n[1], lattice.n[2], lattice.d[0],
                                     lattice.d[1], lattice.d[2]);
    return ITER::apply_instancing_mode(call, copies, grid_signatures);
}

}  // namespace MEMBERS
