// Booleans of nearly coincident operands through keth with -rtj -mmv: faces
// turned by a millionth of a degree, micrometre slabs, operands moved by a
// nanometre and dense seams. Every result must be closed by exact position and
// consistently oriented, no volume negative, a union at least its larger
// operand, an intersection at most its smaller one, a difference at most its
// left operand, and the volume at the analytic value where one is known.
// A seeded randomised table does the same for slightly turned, moved and
// scaled copies of primitives under all three operations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "csg/written_results.h"
#include "kernel/common/sanitizer_build.h"
#include "post/binary_ply.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/slice_volume.h"

namespace {

namespace fs = std::filesystem;

constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A script `... return p0 <op> p1;` and the two scripts of its operands.
struct Boolean {
    std::string name;
    std::string text;
    char op = 0;
    std::string operand(int which) const {
        const std::size_t at = text.rfind("return ");
        return text.substr(0, at) + "return p" + std::to_string(which) + ";\n";
    }
};

char operation_of(const std::string& text) {
    const std::size_t at = text.rfind("return ");
    if (at == std::string::npos) return 0;
    for (const char c : text.substr(at)) {
        if (c == '+' || c == '-' || c == '&') return c;
    }
    return 0;
}

using Measured = CSGTEST::WrittenResult;
using CSGTEST::measure_written;
using CSGTEST::number;
using CSGTEST::script_section;

// Lines that report an unhandled special case or an unresolved seam.
bool reports_unhandled_case(const std::string& output) {
    for (const char* word : {"TODO", "SUB-EDGE", "DEGENERATE-TRIANGLE"}) {
        if (output.find(word) != std::string::npos) return true;
    }
    return false;
}

struct Outcome {
    Measured result;
    Measured a;
    Measured b;
    std::string output;
    int exit_status = -1;
    bool refused = false;  // the engine reported the operation as abandoned
};

// The line of an operation the engine abandoned.
bool reports_abandoned_operation(const std::string& section) {
    return section.find("MEMORY-EXHAUSTION-TRIGGERED-ABORT") != std::string::npos ||
           section.find("UNCLOSABLE-RESULT-TRIGGERED-ABORT") != std::string::npos;
}

// Runs every boolean and both of its operands in one keth run; volumes are
// measured about (at, at, at).
std::vector<Outcome> run_all(const std::vector<Boolean>& cases, const fs::path& dir, double at = 0) {
    std::vector<std::string> args = {"-t", "-b", "-ply", "-rtj", "-mmv"};
    for (const Boolean& c : cases) {
        std::ofstream(dir / (c.name + ".keth")) << c.text;
        std::ofstream(dir / (c.name + "_a.keth")) << c.operand(0);
        std::ofstream(dir / (c.name + "_b.keth")) << c.operand(1);
        for (const char* suffix : {"", "_a", "_b"}) args.push_back((dir / (c.name + suffix + ".keth")).string());
    }
    const auto run = TESTSUPPORT::run_keth(args, dir.string());
    std::vector<Outcome> outcomes;
    for (const Boolean& c : cases) {
        Outcome o;
        o.exit_status = run.exit_status;
        o.output = run.output;
        o.result = measure_written(dir, c.name, at);
        o.a = measure_written(dir, c.name + "_a", at);
        o.b = measure_written(dir, c.name + "_b", at);
        o.refused = reports_abandoned_operation(script_section(run.output, c.name));
        outcomes.push_back(o);
    }
    return outcomes;
}

// The checks shared by the fixtures and the randomised cases; `slack` is the
// allowance on the operand bounds.
void expect_sound(const Boolean& c, const Outcome& o, double slack) {
    const std::string& n = c.name;
    EXPECT_EQ(o.result.closed_problem, "") << n << ": open or inconsistently oriented\n" << c.text;
    EXPECT_GE(o.result.volume, 0.0) << n;
    ASSERT_TRUE(o.a.written && o.b.written) << n;
    const double va = o.a.volume, vb = o.b.volume, v = o.result.volume;
    switch (c.op) {
        case '+':
            EXPECT_GE(v, std::max(va, vb) - slack) << n << ": union smaller than an operand";
            break;
        case '&':
            EXPECT_LE(v, std::min(va, vb) + slack) << n << ": intersection larger than an operand";
            break;
        case '-':
            EXPECT_LE(v, va + slack) << n << ": difference larger than its left operand";
            break;
        default:
            ADD_FAILURE() << n << ": no operation";
    }
}

// The first indices of the triples (union, difference, intersection) of
// `cases` none of whose operations was refused. Each result not refused is
// passed to `check`; a refused one must have written nothing and is counted
// in `refused`.
std::vector<std::size_t> carried_out_triples(const std::vector<Boolean>& cases, const std::vector<Outcome>& outcomes,
                                             const std::function<void(const Boolean&, const Outcome&)>& check,
                                             std::size_t& refused) {
    std::vector<std::size_t> triples;
    for (std::size_t i = 0; i + 2 < cases.size() && i + 2 < outcomes.size(); i += 3) {
        bool all_carried_out = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const Outcome& o = outcomes[i + k];
            if (o.refused) {
                EXPECT_FALSE(o.result.written) << cases[i + k].name << ": refused but written";
                ++refused;
                all_carried_out = false;
                continue;
            }
            check(cases[i + k], o);
        }
        if (all_carried_out) triples.push_back(i);
    }
    return triples;
}

struct Fixture {
    const char* file;
    double expected;   // analytic volume, or no_value
    double tolerance;  // absolute
};

// Analytic volumes: the turned cubes from the overlap of a unit square and its
// copy turned by 1e-6 degrees; the slabs from the areas of their overlaps; the
// chain of boxes from the polar integral of the star-shaped union; the
// prisms turned about their axis from the area of the 13-gon.
const std::vector<Fixture> fixtures = {
    {"cubes_turned_union.keth", 1.000000008726646, 1e-6},
    {"cubes_turned_difference.keth", 8.726646072e-9, 1e-9},
    {"cubes_turned_intersection.keth", 0.999999991273354, 1e-6},
    {"cube_and_thin_slab.keth", 1e-6, 1e-9},
    {"sphere_and_tilted_slab.keth", no_value, 0},
    {"thin_slabs_difference.keth", 2.4674337148e-7, 1e-9},
    {"cubes_moved_z_union.keth", 1.000000001, 1e-6},
    {"cubes_moved_z_difference.keth", 1e-9, 1e-9},
    {"cubes_moved_xyz_union.keth", 1.000000003, 1e-6},
    {"cubes_moved_xyz_difference.keth", 3e-9, 1e-9},
    {"sphere_and_cylinder_seam.keth", no_value, 0},
    {"boxes_turned_chain.keth", 0.9485663088, 1e-6},
    {"boxes_turned_chain_fine.keth", 0.376358983605, 1e-6},
    {"cylinders_turned_about_axis_union.keth", 1.1327627318567, 1e-9},
};

TEST(NearCoincidentBooleans, FixturesGiveClosedSolidsOfTheRightVolume) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    std::vector<Boolean> cases;
    for (const Fixture& f : fixtures) {
        const fs::path file = fs::path(KETH_FIXTURES) / "csg" / "near_coincident" / f.file;
        const std::string text = read_file(file);
        ASSERT_FALSE(text.empty()) << file;
        cases.push_back({fs::path(f.file).stem().string(), text, operation_of(text)});
    }
    const std::vector<Outcome> outcomes = run_all(cases, scratch.path());
    ASSERT_EQ(outcomes.size(), cases.size());
    EXPECT_EQ(outcomes.front().exit_status, 0);
    EXPECT_FALSE(reports_unhandled_case(outcomes.front().output)) << outcomes.front().output;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(outcomes[i].result.written) << cases[i].name;
        expect_sound(cases[i], outcomes[i], 1e-12);
        if (!std::isnan(fixtures[i].expected)) {
            EXPECT_NEAR(outcomes[i].result.volume, fixtures[i].expected, fixtures[i].tolerance) << cases[i].name;
        }
    }
}

// Dense spheres whose seam crosses facets in needle-thin slivers: the merge
// of such a planar set must not drop a piece. Union and intersection are
// closed and keep inclusion-exclusion.
TEST(NearCoincidentBooleans, DenseSpheresKeepInclusionExclusion) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::string head = "p0 = SPHERE(1, 256, 128); p1 = SPHERE(1, 256, 128); p1.TX(0.3); p1.TY(0.1);\n";
    const std::vector<Boolean> cases = {{"dense_u", head + "return p0 + p1;\n", '+'},
                                        {"dense_i", head + "return p0 & p1;\n", '&'}};
    const std::vector<Outcome> outcomes = run_all(cases, scratch.path());
    ASSERT_EQ(outcomes.size(), cases.size());
    EXPECT_EQ(outcomes.front().exit_status, 0);
    EXPECT_FALSE(reports_unhandled_case(outcomes.front().output));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(outcomes[i].result.written) << cases[i].name;
        expect_sound(cases[i], outcomes[i], 1e-12);
    }
    const Outcome& u = outcomes[0];
    EXPECT_NEAR(u.result.volume + outcomes[1].result.volume, u.a.volume + u.b.volume, 1e-9);
}

// Seeded randomised cases: a primitive and a copy of it turned about an axis
// by 1e-6 to 1e-3 degrees, moved along an axis by 1e-12 to 1e-6 or scaled by
// 1 +- 1e-9, under union, difference and
// intersection. The boxes take every kind of change; the faceted sphere and
// cylinder take the scaling. Under the sanitizer fewer cases run.
#ifdef KETH_ADDRESS_SANITIZER
constexpr int random_cases = 30;
#else
constexpr int random_cases = 210;
#endif

// Seeded draws of the randomised cases.
class Draws {
public:
    explicit Draws(std::uint32_t seed) : random_(seed) {}
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(unit() * static_cast<double>(n)) % n; }
    double sign() { return unit() < 0.5 ? -1.0 : 1.0; }
    double log_uniform(double low, double high) { return std::pow(10.0, low + (high - low) * unit()); }

private:
    double unit() { return unit_(random_); }
    std::mt19937 random_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

std::vector<Boolean> random_booleans(int count, std::uint32_t seed) {
    const std::vector<std::string> boxes = {"CUBE(1)", "CUBE(1, 0.5, 2)", "CUBE(0.3, 2, 0.7)"};
    const std::vector<std::string> faceted = {"SPHERE(1, 16, 8)", "CYLINDER(0.5, 1, 12)"};
    Draws draws(seed);
    const auto pick = [&](std::size_t n) { return draws.pick(n); };
    const auto sign = [&] { return draws.sign(); };
    const auto log_uniform = [&](double low, double high) { return draws.log_uniform(low, high); };
    std::vector<Boolean> list;
    for (int i = 0; i < count; ++i) {
        const bool box = i % 4 != 3;
        const std::string shape = box ? boxes[pick(boxes.size())] : faceted[pick(faceted.size())];
        const std::string axis(1, "XYZ"[pick(3)]);
        const std::size_t kind = box ? pick(3) : 2;
        std::string change;
        if (kind == 0) {
            change = "p1.R" + axis + "(" + number(sign() * log_uniform(-6, -3)) + ");";
        } else if (kind == 1) {
            change = "p1.T" + axis + "(" + number(sign() * log_uniform(-12, -6)) + ");";
        } else {
            change = "p1.S(" + number(1 + sign() * 1e-9) + ");";
        }
        const std::string head = "p0 = " + shape + "; p1 = " + shape + "; " + change + "\n";
        for (const char op : {'+', '-', '&'}) {
            list.push_back({"case" + std::to_string(i) +
                                (op == '+'   ? "u"
                                 : op == '-' ? "d"
                                             : "i"),
                            head + "return p0 " + op + " p1;\n", op});
        }
    }
    return list;
}

TEST(NearCoincidentBooleans, RandomisedCopiesKeepTheIdentities) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<Boolean> cases = random_booleans(random_cases, 20261214u);
    const std::vector<Outcome> outcomes = run_all(cases, scratch.path());
    ASSERT_EQ(outcomes.size(), cases.size());
    // The exit status is not checked: a difference of equal solids is empty,
    // which keth reports as a script error.
    EXPECT_FALSE(reports_unhandled_case(outcomes.front().output));
    for (std::size_t i = 0; i + 2 < cases.size(); i += 3) {
        const Outcome& u = outcomes[i];
        const Outcome& d = outcomes[i + 1];
        const Outcome& n = outcomes[i + 2];
        for (std::size_t k = 0; k < 3; ++k) expect_sound(cases[i + k], outcomes[i + k], 1e-9);
        const double va = u.a.volume, vb = u.b.volume;
        // An empty result (a difference of equal solids) writes no file: volume 0.
        EXPECT_NEAR(u.result.volume + n.result.volume, va + vb, 1e-9) << cases[i].text;
        EXPECT_NEAR(d.result.volume + n.result.volume, va, 1e-9) << cases[i].text;
    }
}

// Spheres and cylinders with a copy turned by 1e-9 to 1e-3 degrees or moved
// by 1e-12 to 1e-6, under all three operations. Where nearly coincident
// facets cannot be decided consistently the engine refuses the operation
// with its failure line and writes nothing; every result it does write must
// be sound, and the identities must hold where all three were written.
std::vector<Boolean> random_faceted_booleans(int count, std::uint32_t seed) {
    const std::vector<std::string> shapes = {"SPHERE(1, 16, 8)", "SPHERE(1, 32, 16)", "CYLINDER(0.5, 1, 12)",
                                             "CYLINDER(0.5, 1.5, 13)"};
    Draws draws(seed);
    std::vector<Boolean> list;
    for (int i = 0; i < count; ++i) {
        const std::string shape = shapes[draws.pick(shapes.size())];
        const std::string axis(1, "XYZ"[draws.pick(3)]);
        const bool turn = draws.pick(2) == 0;
        const double amount = draws.sign() * (turn ? draws.log_uniform(-9, -3) : draws.log_uniform(-12, -6));
        const std::string change = std::string(turn ? "p1.R" : "p1.T") + axis + "(" + number(amount) + ");";
        const std::string head = "p0 = " + shape + "; p1 = " + shape + "; " + change + "\n";
        for (const char op : {'+', '-', '&'}) {
            const char* suffix = op == '+' ? "u" : (op == '-' ? "d" : "i");
            list.push_back({"faceted" + std::to_string(i) + suffix, head + "return p0 " + op + " p1;\n", op});
        }
    }
    return list;
}

// Operations of the turned and moved faceted copies refused with these seeds:
// none of 639 (none of 99 in the sanitizer build, which runs fewer cases;
// none of 639 with the seeds 777 and 4242). The last to be written were
// differences of turned spheres whose copy is turned so far that snapping it
// would change the results by more than a rounding and pairing its facets
// with the original's by more than the identities allow, whose gaps are too
// wide to fill, and which are written only with every corner placed once and
// shared, corners a few plane tolerances apart joined, needles folded along
// a long side of the written mesh repaired, and the faces of its two sheets
// that share a planar set written in sets of their own.
constexpr std::size_t refused_ceiling = 0;

TEST(NearCoincidentBooleans, TurnedAndMovedFacetedCopiesAreSoundOrRefused) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    // The turned spheres of the reported cases come first, then spheres moved
    // by less than the weld radius, whose welded union once laid two pieces
    // onto each other (an edge used twice one way) and was written, and
    // spheres whose difference is thinner than the post-processing resolves.
    std::vector<Boolean> cases;
    const std::vector<std::pair<std::string, std::string>> leading = {
        {"spheres_turned_", "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(0.000001);\n"},
        {"spheres_moved_", "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.TZ(-9.6359237573505845e-10);\n"},
        // A difference 2.7e-10 thick on average, too thin for the mesh
        // post-processing: emptied, not written with edges used twice.
        {"spheres_turned_thin_", "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RY(-6.0124088122520522e-07);\n"},
    };
    for (const auto& [name, head] : leading) {
        for (const char op : {'+', '-', '&'}) {
            cases.push_back(
                {name + (op == '+' ? "u" : (op == '-' ? "d" : "i")), head + "return p0 " + op + " p1;\n", op});
        }
    }
    const std::vector<Boolean> random = random_faceted_booleans(random_cases, 20261215u);
    cases.insert(cases.end(), random.begin(), random.end());
    const std::vector<Outcome> outcomes = run_all(cases, scratch.path());
    ASSERT_EQ(outcomes.size(), cases.size());
    EXPECT_FALSE(reports_unhandled_case(outcomes.front().output));
    std::size_t refused = 0;
    const auto sound = [](const Boolean& c, const Outcome& o) { expect_sound(c, o, 1e-9); };
    for (const std::size_t i : carried_out_triples(cases, outcomes, sound, refused)) {
        const Outcome& u = outcomes[i];
        const Outcome& d = outcomes[i + 1];
        const Outcome& n = outcomes[i + 2];
        EXPECT_NEAR(u.result.volume + n.result.volume, u.a.volume + u.b.volume, 1e-9) << cases[i].text;
        EXPECT_NEAR(d.result.volume + n.result.volume, u.a.volume, 1e-9) << cases[i].text;
    }
    // Refusals are counted against the number recorded for these seeds, so
    // that more of them fail the test instead of passing unseen.
    EXPECT_LE(refused, refused_ceiling) << refused << " of " << cases.size() << " operations refused";
}

// Union, difference and intersection of the operands of each head: none
// refused (and, with `all_written`, every result written), each sound, and
// the three consistent with each other.
void expect_none_refused(const std::vector<std::string>& heads, const std::string& prefix, const fs::path& dir,
                         bool all_written) {
    std::vector<Boolean> cases;
    for (std::size_t h = 0; h < heads.size(); ++h) {
        for (const char op : {'+', '-', '&'}) {
            const char* suffix = op == '+' ? "u" : (op == '-' ? "d" : "i");
            cases.push_back({prefix + std::to_string(h) + suffix, heads[h] + "return p0 " + op + " p1;\n", op});
        }
    }
    const std::vector<Outcome> outcomes = run_all(cases, dir);
    ASSERT_EQ(outcomes.size(), cases.size());
    EXPECT_FALSE(reports_unhandled_case(outcomes.front().output));
    for (std::size_t i = 0; i + 2 < cases.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_FALSE(outcomes[i + k].refused) << cases[i + k].name << "\n" << cases[i + k].text;
            if (all_written) {
                EXPECT_TRUE(outcomes[i + k].result.written) << cases[i + k].name;
            }
            expect_sound(cases[i + k], outcomes[i + k], 1e-9);
        }
        const Outcome& u = outcomes[i];
        const Outcome& d = outcomes[i + 1];
        const Outcome& n = outcomes[i + 2];
        EXPECT_NEAR(u.result.volume + n.result.volume, u.a.volume + u.b.volume, 1e-9) << cases[i].text;
        EXPECT_NEAR(d.result.volume + n.result.volume, u.a.volume, 1e-9) << cases[i].text;
    }
}

// Turned spheres whose nearly coincident facets leave slivers that neither
// the weld, the snap, the filling of gaps nor the pairing of facets settles:
// computed again with every corner placed once and shared (the corners on
// two nearly parallel facets on one line, and a facet within the plane
// tolerance of the copy's cut where its neighbours are), they close, or
// leave slivers that fill. All three operations are written, sound and
// consistent with each other.
TEST(NearCoincidentBooleans, TurnedSpheresAreWrittenWithSharedCorners) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<std::string> heads = {
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RZ(0.000001);\n",
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(7.8617906320482798e-06);\n",
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RZ(-2.9894180661047342e-06);\n",
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RX(-1.0000371193119845e-05);\n",
        // Facets near the turning axis lie within the plane tolerance of the
        // copy's while their neighbours are cut: kept whole, they left a ring
        // open around the axis.
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RX(2.7110526725453724e-06);\n",
        // Thin differences whose written mesh carried needles folded over
        // each other along a long side used twice each way, or stayed open
        // until corners a few plane tolerances apart were joined.
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(8.5076445235224276e-07);\n",
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(-5.1743892339922307e-06);\n",
        // A difference whose two sheets share planar sets: merged as one
        // outline, the post-processing cancelled their faces where their
        // corners met and left holes where they did not.
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(-1.2353378988371893e-06);\n",
    };
    expect_none_refused(heads, "shared", scratch.path(), true);
}

// A solid and a copy turned a little about one axis and by a hair about
// another: their nearly parallel faces cross along a line that the plane
// tolerance cannot place across (the faces stay within it for a long way).
// A face's edge was cut there at a corner the copy's side made on it, far
// along the edge from the crossing, while the copy's face was cut at the
// crossing: the faces met along two different lines and left a wedge open,
// and every operation was refused. Written closed and consistent, and the
// cubes' difference has the volume of the corners of the square outside its
// turned copy (clipped independently) and of the two wedges of the tilt.
TEST(NearCoincidentBooleans, CopiesTurnedAndTiltedByAHairAreWritten) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::string cubes = "p0 = CUBE(1); p1 = CUBE(1); p1.RY(-0.000001); p1.RZ(0.1);\n";
    const std::vector<std::string> heads = {
        cubes,
        "p0 = CUBE(1); p1 = CUBE(1); p1.RY(-1e-08); p1.RX(0.004);\n",
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(-1e-08); p1.RY(0.01);\n",
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RX(-3e-08); p1.RY(0.01);\n",
    };
    expect_none_refused(heads, "tilted", scratch.path(), true);
    // The unit square less its copy turned 0.1 degree, and a quarter of the
    // tilt in radians (a wedge under each half of the top and the bottom).
    const double corners = 0.000871143087635362;
    const double wedges = 1e-6 * std::numbers::pi / 180.0 / 4.0;
    const std::vector<Outcome> difference =
        run_all({{"tilted_cubes_d", cubes + "return p0 - p1;\n", '-'}}, scratch.path());
    ASSERT_EQ(difference.size(), 1u);
    EXPECT_NEAR(difference[0].result.volume, corners + wedges, 1e-10);
}

// Area of the part of the convex polygon `subject` (x, z corners, counter-
// clockwise) inside the convex polygon `clip`, clipped edge by edge.
double overlap_area(std::vector<std::array<double, 2>> subject, const std::vector<std::array<double, 2>>& clip) {
    for (std::size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
        const std::array<double, 2> a = clip[e];
        const std::array<double, 2> b = clip[(e + 1) % clip.size()];
        const auto side = [&](const std::array<double, 2>& p) {
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        };
        std::vector<std::array<double, 2>> kept;
        for (std::size_t i = 0; i < subject.size(); ++i) {
            const std::array<double, 2> p = subject[i];
            const std::array<double, 2> q = subject[(i + 1) % subject.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0) kept.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                kept.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
            }
        }
        subject = std::move(kept);
    }
    double twice = 0;
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const std::array<double, 2>& p = subject[i];
        const std::array<double, 2>& q = subject[(i + 1) % subject.size()];
        twice += p[0] * q[1] - q[0] * p[1];
    }
    return 0.5 * std::fabs(twice);
}

// A regular polygon of `sides` corners on a circle of `radius`, its first
// corner at `turn` degrees.
std::vector<std::array<double, 2>> regular_polygon(int sides, double radius, double turn) {
    std::vector<std::array<double, 2>> corners;
    for (int k = 0; k < sides; ++k) {
        const double angle = (turn + 360.0 * k / sides) * std::numbers::pi / 180.0;
        corners.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return corners;
}

// A solid and a copy spun a little about an axis and tilted by a hair about
// another, so that two of their faces (the caps of a prism, the top and
// bottom of a cube) lie within a nanometre of each other without sharing a
// corner. Each operand placed the line where those faces cross at its own
// corners, the two lines apart by the spin across the face: a wedge between
// them was covered twice on one side and not at all on the other, and every
// operation was refused. With the copy's faces laid into the first operand's
// planes they are decided as one plane: written closed and consistent, the
// prisms' union of the area of the two 12-gons' union (clipped independently
// here) and the cubes' difference of the volume of the corners of the square
// outside its spun copy.
TEST(NearCoincidentBooleans, CopiesSpunAndTiltedByAHairShareTheirNearlyCoincidentFaces) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::string prism = "p0 = CYLINDER(0.5, 1, 12); p1 = CYLINDER(0.5, 1, 12); ";
    const std::string cubes = "p0 = CUBE(1); p1 = CUBE(1); p1.RY(-1e-07); p1.RZ(0.1);\n";
    const std::vector<std::pair<std::string, double>> prisms = {
        {prism + "p1.RX(-1e-08); p1.RY(0.1);\n", 0.1},
        {prism + "p1.RZ(-3e-08); p1.RY(0.01);\n", 0.01},
        {prism + "p1.RX(-1e-07); p1.RY(0.004);\n", 0.004},
    };
    std::vector<std::string> heads;
    for (const auto& [head, spin] : prisms) heads.push_back(head);
    heads.push_back(cubes);
    heads.push_back("p0 = CUBE(1); p1 = CUBE(1); p1.RX(-1e-08); p1.RZ(0.001);\n");
    expect_none_refused(heads, "spun", scratch.path(), true);
    std::vector<Boolean> checked;
    for (std::size_t h = 0; h < prisms.size(); ++h)
        checked.push_back({"spun_prism" + std::to_string(h), prisms[h].first + "return p0 + p1;\n", '+'});
    checked.push_back({"spun_cubes_d", cubes + "return p0 - p1;\n", '-'});
    const std::vector<Outcome> outcomes = run_all(checked, scratch.path());
    ASSERT_EQ(outcomes.size(), checked.size());
    for (std::size_t h = 0; h < prisms.size(); ++h) {
        const std::vector<std::array<double, 2>> cap = regular_polygon(12, 0.5, 0.0);
        const double one = overlap_area(cap, cap);
        const double both = overlap_area(cap, regular_polygon(12, 0.5, prisms[h].second));
        EXPECT_NEAR(outcomes[h].result.volume, 2 * one - both, 1e-9) << prisms[h].first;
    }
    // The wedges of the tilt (4e-10) are within what laying the faces into
    // one plane may move: the difference has the corners' volume, with or
    // without them.
    const double corners = 0.000871143087635362;
    const double wedges = 1e-7 * std::numbers::pi / 180.0 / 4.0;
    EXPECT_NEAR(outcomes.back().result.volume, corners + wedges / 2, wedges / 2 + 1e-10);
}

// Spheres spun about their poles' axis and tilted by a hair: the copy
// snapped onto the polar corners of the first leaves slivers open only
// where the snapped corners meet their neighbours, which the snapped attempt
// once gave up; the slivers of the operands as given were too wide to fill,
// and the union was refused. The snapped attempt's slivers are filled: all
// three operations written, sound and consistent.
TEST(NearCoincidentBooleans, SnappedCopiesWithSliversLeftOpenAreFilled) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<std::string> heads = {
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(-3e-08); p1.RY(0.1);\n",
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(-3e-08); p1.RY(0.01);\n",
    };
    expect_none_refused(heads, "snapped", scratch.path(), true);
}

// A step of a boolean chain whose left-hand operand is the running result
// (the sphere united with a far cube) retries the turned copy as the single
// operation does: written, closed, and larger than the single union by the
// cube's volume.
TEST(NearCoincidentBooleans, ChainStepOnTurnedCopyIsWrittenAsTheSingleOperation) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::string head =
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(0.000001); p3 = CUBE(0.1); "
        "p3.TX(3);\n";
    const std::vector<Boolean> cases = {{"chain_single_u", head + "return p0 + p1;\n", '+'},
                                        {"chain_step_u", head + "return p0 + p3 + p1;\n", '+'}};
    const std::vector<Outcome> outcomes = run_all(cases, scratch.path());
    ASSERT_EQ(outcomes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(outcomes[i].refused) << cases[i].name;
        ASSERT_TRUE(outcomes[i].result.written) << cases[i].name;
        expect_sound(cases[i], outcomes[i], 1e-9);
    }
    EXPECT_NEAR(outcomes[1].result.volume, outcomes[0].result.volume + 0.001, 1e-9);
}

// Turned and moved copies whose seams the two operands place a little more
// than the plane tolerance apart: welded within the seam radius they close,
// so all three operations are written (a difference whose layers the weld
// lays onto each other is empty), sound and consistent with each other.
TEST(NearCoincidentBooleans, TurnedCopiesWithSeamsApartAreWelded) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<std::string> heads = {
        "p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RX(0.000000001);\n",
        "p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RZ(0.00000001);\n",
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RY(0.0000001);\n",
        // The difference is a shell up to 2e-9 thick, thinner than the weld
        // on average, that the weld closes without laying it onto itself: it
        // is kept (1.6e-9), not emptied.
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.TX(-2.0358441096808313e-09);\n",
    };
    expect_none_refused(heads, "welded", scratch.path(), false);
}

// Cylinders turned about an axis across their caps: both caps and two nearly
// coincident sides nearly meet in four planes, each operand cuts the seam
// from a different three, and the pieces leave slivers open that no weld
// closes. Each sliver is filled with one polygon; the results are written
// closed, within the bounds of their operands and consistent with each
// other. `written` names the operations (u, d, i) that must not be refused.
TEST(NearCoincidentBooleans, TurnedCylindersWithSliverGapsAreFilled) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    // The example's operands come first.
    const std::string example = read_file(fs::path(KETH_SOURCE_DIR) / "examples" / "turned_copies.keth");
    ASSERT_NE(example.rfind("return "), std::string::npos);
    const std::vector<std::pair<std::string, std::string>> heads = {
        {example.substr(0, example.rfind("return ")), "udi"},
        {"p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RX(0.0000001);\n", "udi"},
        // Turned about an axis across their caps, so that the caps cross:
        // the caps' pieces overlap in a needle to the tip of the cap that the
        // patch folds back over, and the sets around it are written unmerged.
        {"p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RZ(-9.1439420724984992e-06);\n", "udi"},
        {"p0 = CYLINDER(0.5, 1, 12); p1 = CYLINDER(0.5, 1, 12); p1.RZ(0.00011164299119311352);\n", "udi"},
        {"p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RZ(0.00022566326362203506);\n", "udi"},
        // Turned so little that the corners of the two rims lie within 1e-9
        // of each other, some within 1e-16: the caps' needle tips hold points
        // that nearly coincide, and T-junction resolution must place each such
        // cluster the same way wherever its members come from.
        {"p0 = CYLINDER(0.5, 1, 12); p1 = CYLINDER(0.5, 1, 12); p1.RZ(-6.8498935159279264e-08);\n", "udi"},
    };
    std::vector<Boolean> cases;
    for (std::size_t h = 0; h < heads.size(); ++h) {
        for (const char op : {'+', '-', '&'}) {
            const char* suffix = op == '+' ? "u" : (op == '-' ? "d" : "i");
            cases.push_back({"filled" + std::to_string(h) + suffix, heads[h].first + "return p0 " + op + " p1;\n", op});
        }
    }
    const std::vector<Outcome> outcomes = run_all(cases, scratch.path());
    ASSERT_EQ(outcomes.size(), cases.size());
    EXPECT_FALSE(reports_unhandled_case(outcomes.front().output));
    for (std::size_t h = 0; h < heads.size(); ++h) {
        const std::size_t i = 3 * h;
        for (std::size_t k = 0; k < 3; ++k) {
            const bool must_write = heads[h].second.find("udi"[k]) != std::string::npos;
            if (must_write) {
                EXPECT_FALSE(outcomes[i + k].refused) << cases[i + k].name << "\n" << cases[i + k].text;
            }
            if (!outcomes[i + k].refused) expect_sound(cases[i + k], outcomes[i + k], 1e-9);
        }
        const Outcome& u = outcomes[i];
        const Outcome& d = outcomes[i + 1];
        const Outcome& n = outcomes[i + 2];
        if (!u.refused && !n.refused) {
            EXPECT_NEAR(u.result.volume + n.result.volume, u.a.volume + u.b.volume, 1e-9) << cases[i].text;
        }
        if (!d.refused && !n.refused) {
            EXPECT_NEAR(d.result.volume + n.result.volume, u.a.volume, 1e-9) << cases[i].text;
        }
    }
}

// Spheres turned by 1e-5 degrees about an axis through two of their facet
// corners: the intersection leaves slivers whose filling lies exactly on a
// corner of a neighbouring facet, turned the other way. Once the T-junctions
// are resolved, that corner and the filling are the same triangle twice, and
// the pair is dropped; the result is written closed, at most its operands.
TEST(NearCoincidentBooleans, FilledSliversOnAFacetAreWrittenClosed) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    std::vector<Boolean> cases;
    for (const char* axis : {"X", "Z"}) {
        const std::string head =
            std::string("p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.R") + axis + "(0.00001);\n";
        cases.push_back({std::string("sliver_") + axis, head + "return p0 & p1;\n", '&'});
    }
    const std::vector<Outcome> outcomes = run_all(cases, scratch.path());
    ASSERT_EQ(outcomes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(outcomes[i].refused) << cases[i].name;
        EXPECT_TRUE(outcomes[i].result.written) << cases[i].name;
        expect_sound(cases[i], outcomes[i], 1e-9);
        EXPECT_NEAR(outcomes[i].result.volume, outcomes[i].a.volume, 1e-6) << cases[i].name;
    }
}

// Spheres turned by 2e-5 to 5e-4 degrees: the triangles of their results once
// left zero-area triangles folded onto a side, pairs of triangles turned
// against each other, holes a hair's breadth across and a planar set without
// triangles along the seam, so that the results were refused. All three operations are written closed,
// sound and consistent with each other.
TEST(NearCoincidentBooleans, TurnedSpheresWithFoldedSeamsAreWritten) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<std::string> heads = {
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(-0.00020471445763679081);\n",
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RZ(-0.000247345505527787);\n",
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(-3.1136890861774576e-05);\n",
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RX(0.00053329775980464494);\n",
        // A planar set whose merged outlines gave no triangle, and a side
        // 9e-8 long used twice each way.
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(-2.3705890963382286e-05);\n",
        // Off the origin: sliver holes running along sides about 1e-9 long,
        // which closing the holes leaves used twice each way.
        "p0 = SPHERE(1, 16, 8); p0.TX(1); p1 = SPHERE(1, 16, 8); p1.RZ(0.00001); p1.TX(1);\n",
        // Not turned but moved: a difference 3e-10 thick at the poles, whose
        // filled slivers leave such a hole too.
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.TZ(-3.0714401235045058e-10);\n",
    };
    expect_none_refused(heads, "folded", scratch.path(), true);
    // At 100 the pair is moved near the origin to be computed, and the copy
    // is decided once as the sphere: its difference is empty.
    expect_none_refused({"p0 = SPHERE(1, 16, 8); p0.TX(100); p1 = SPHERE(1, 16, 8); p1.RZ(0.00001); p1.TX(100);\n"},
                        "folded_placed", scratch.path(), false);
}

// Spheres turned by 2e-7 to 1e-6 degrees: facets near the axis of the turn
// fall within the plane tolerance of their copies and are decided coplanar
// while their neighbours are cut, and the seams of nearly parallel facets
// are placed from different edges nanometres apart, so the result is open
// far beyond what a weld or a fill closes. Where the copy's facets pair up
// with the original's within the identities' budget, each pair is computed
// in one plane: nothing is refused, union and intersection are written and
// all three are sound and consistent.
TEST(NearCoincidentBooleans, TurnedSpheresWhoseFacetsPairUpAreWritten) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<std::string> heads = {
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RZ(1.9446952403384687e-07);\n",
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(0.000001);\n",
        // Turned about the poles' axis: the polar facets are decided coplanar.
        "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RY(5.9136326899349079e-07);\n",
    };
    expect_none_refused(heads, "paired", scratch.path(), false);
    for (std::size_t h = 0; h < heads.size(); ++h) {
        for (const char* op : {"u", "i"}) {
            EXPECT_TRUE(measure_written(scratch.path(), "paired" + std::to_string(h) + op).written) << h << op;
        }
    }
}

// Seeded randomised cases of the two patterns behind the reported failures:
// a primitive and a copy turned about two axes (each by 1e-9 to 1e-3
// degrees), and the union of one chain of thin boxes through a centre
// with another (boxes of varying length, width and height, turned by a
// varying tilt about y and by 3 degrees a box about z), at the origin, at
// 1e4 and at 1e6, and moved to 1e4 and to 1e6 and back (their corners
// rounded there). Every result written must be closed by exact position
// and of no negative volume (also at 100, where the operation is moved near
// the origin but its tolerances stay those of the origin, and the stages that
// write the result must read its coordinates as the check of the written
// mesh does); refusals, and triples whose volumes miss the
// inclusion-exclusion identities by more than 1e-9, are counted against the
// numbers recorded for these seeds, so that more of them fail the test.
// The sanitizer build, many times slower, runs fewer cases and leaves out
// the finest sphere, whose far turned copies take the longest repairs.
#ifdef KETH_ADDRESS_SANITIZER
constexpr int placed_cases = 3;
const std::vector<std::string> turned_shapes = {"SPHERE(1, 16, 8)", "CYLINDER(0.5, 1, 12)", "CYLINDER(0.5, 1.5, 13)",
                                                "CUBE(1)", "CUBE(1, 0.5, 2)"};
#else
constexpr int placed_cases = 14;
const std::vector<std::string> turned_shapes = {"SPHERE(1, 16, 8)",       "SPHERE(1, 32, 16)", "CYLINDER(0.5, 1, 12)",
                                                "CYLINDER(0.5, 1.5, 13)", "CUBE(1)",           "CUBE(1, 0.5, 2)"};
#endif

std::vector<std::string> two_axis_heads(int count, std::uint32_t seed) {
    const std::vector<std::string>& shapes = turned_shapes;
    Draws draws(seed);
    std::vector<std::string> heads;
    for (int i = 0; i < count; ++i) {
        const std::string shape = shapes[draws.pick(shapes.size())];
        const std::size_t first = draws.pick(3);
        const std::size_t second = (first + 1 + draws.pick(2)) % 3;
        std::string turns;
        for (const std::size_t axis : {first, second}) {
            turns +=
                "p1.R" + std::string(1, "XYZ"[axis]) + "(" + number(draws.sign() * draws.log_uniform(-9, -3)) + "); ";
        }
        heads.push_back("p0 = " + shape + "; p1 = " + shape + "; " + turns + "\n");
    }
    return heads;
}

std::vector<std::string> spoke_heads(int count, std::uint32_t seed) {
    Draws draws(seed);
    std::vector<std::string> heads;
    for (int i = 0; i < count; ++i) {
        const std::size_t n = 2 + draws.pick(6);
        const std::string size = number(1.5 + 0.1 * static_cast<double>(draws.pick(8))) + ", " +
                                 number(0.2 + 0.01 * static_cast<double>(draws.pick(6))) + ", " +
                                 number(0.2 + 0.05 * static_cast<double>(draws.pick(3)));
        const double tilt = 3.0 + static_cast<double>(draws.pick(9));
        std::string head;
        std::string chains[2];
        for (std::size_t k = 0; k < 2 * n; ++k) {
            const std::string name = "s" + std::to_string(k);
            head += name + " = CUBE(" + size + "); " + name + ".RY(" + number(tilt * static_cast<double>(k)) + "); " +
                    name + ".RZ(" + std::to_string((3 * k) % 40) + ");\n";
            std::string& chain = chains[k < n ? 0 : 1];
            chain += (chain.empty() ? "" : " + ") + name;
        }
        heads.push_back(head + "p0 = " + chains[0] + "; p1 = " + chains[1] + ";\n");
    }
    return heads;
}

// Refusals and identity misses recorded for these seeds, per placement.
struct Recorded {
    double at;
    bool back;  // moved to `at` and back to the origin
    std::size_t refused;
    std::size_t identity_misses;
};

TEST(NearCoincidentBooleans, TwoAxisTurnsAndSpokesAtEveryPlacement) {
    std::vector<std::string> heads = two_axis_heads(placed_cases, 20261216u);
    const std::vector<std::string> spokes = spoke_heads(placed_cases, 20261217u);
    heads.insert(heads.end(), spokes.begin(), spokes.end());
#ifdef KETH_ADDRESS_SANITIZER
    const std::vector<Recorded> recorded = {{0, false, 0, 0},   {100, false, 0, 0}, {1e4, false, 0, 0},
                                            {1e6, false, 0, 0}, {1e4, true, 0, 0},  {1e6, true, 0, 0}};
#else
    const std::vector<Recorded> recorded = {{0, false, 0, 0},   {100, false, 0, 0}, {1e4, false, 0, 0},
                                            {1e6, false, 0, 0}, {1e4, true, 0, 0},  {1e6, true, 0, 0}};
#endif
    for (const Recorded& r : recorded) {
        const TESTSUPPORT::ScratchDir scratch("keth-coincident");
        ASSERT_FALSE(scratch.path().empty());
        std::string move;
        if (r.at != 0) {
            const std::string at = number(r.at);
            move = "p0.T(" + at + ", " + at + ", " + at + "); p1.T(" + at + ", " + at + ", " + at + ");\n";
            if (r.back) {
                const std::string back = number(-r.at);
                move +=
                    "p0.T(" + back + ", " + back + ", " + back + "); p1.T(" + back + ", " + back + ", " + back + ");\n";
            }
        }
        const double measured_at = r.back ? 0.0 : r.at;
        const std::string where = std::to_string(r.at) + (r.back ? " and back" : "");
        std::vector<Boolean> cases;
        for (std::size_t h = 0; h < heads.size(); ++h) {
            for (const char op : {'+', '-', '&'}) {
                const char* suffix = op == '+' ? "u" : (op == '-' ? "d" : "i");
                cases.push_back(
                    {"placed" + std::to_string(h) + suffix, heads[h] + move + "return p0 " + op + " p1;\n", op});
            }
        }
        const std::vector<Outcome> outcomes = run_all(cases, scratch.path(), measured_at);
        ASSERT_EQ(outcomes.size(), cases.size());
        std::size_t refused = 0;
        std::size_t misses = 0;
        // An empty result writes nothing and measures as empty.
        const auto sound = [&](const Boolean& c, const Outcome& o) {
            EXPECT_EQ(o.result.closed_problem, "") << c.name << " at " << where << "\n" << c.text;
            EXPECT_GE(o.result.volume, -1e-12) << c.name << " at " << where;
        };
        for (const std::size_t i : carried_out_triples(cases, outcomes, sound, refused)) {
            const Outcome& u = outcomes[i];
            const Outcome& d = outcomes[i + 1];
            const Outcome& n = outcomes[i + 2];
            const bool met = std::fabs(u.result.volume + n.result.volume - (u.a.volume + u.b.volume)) <= 1e-9 &&
                             std::fabs(d.result.volume + n.result.volume - u.a.volume) <= 1e-9;
            if (!met) ++misses;
        }
        EXPECT_LE(refused, r.refused) << refused << " refused at " << where;
        EXPECT_LE(misses, r.identity_misses) << misses << " identity misses at " << where;
    }
}

// Copies turned about two axes by 1e-9 to 4e-4 degrees, far from the origin,
// whose triples once missed the inclusion-exclusion identities by up to 2e-7:
// some operations were computed on the operands as given and others, refused
// that way, on the copy paired with the first operand (at 150, with the
// origin's tolerances, by 1.3e-9, its intersection written with a side used
// twice one way). Away from the origin each such copy is decided once, for
// every operation: none is refused, every result is sound and the identities
// hold within 1e-9. A copy moved without turning by more than half the
// thinnest feature kept there (1e-7 at 1e4, some 55,000 units in the last
// place) keeps its slab: the difference is written.
TEST(NearCoincidentBooleans, NearCopiesFarAwayAreDecidedOnceForEveryOperation) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    struct Head {
        double at;
        const char* text;
        bool slab = false;  // a moved copy whose difference is a slab kept
    };
    const std::vector<Head> heads = {
        {1e4,
         "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RZ(-4.5952448912951953e-05); "
         "p1.RX(7.4444709951311719e-07);\n"},
        {1e4,
         "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RX(-5.9673134582831952e-06); "
         "p1.RZ(-7.5995255462337739e-08);\n"},
        {1e4,
         "p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RX(3.0363312992299995e-09); "
         "p1.RZ(-3.8167334875931021e-06);\n"},
        {1e6,
         "p0 = CYLINDER(0.5, 1.5, 13); p1 = CYLINDER(0.5, 1.5, 13); p1.RX(1.5978139225934809e-05); "
         "p1.RY(-2.7560058125919531e-09);\n"},
        {1e6,
         "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.RX(0.00036385691000787523); "
         "p1.RY(4.7648117246960437e-06);\n"},
        {1e4, "p0 = SPHERE(1, 32, 16); p1 = SPHERE(1, 32, 16); p1.TZ(1e-7);\n", true},
        // Moved near the origin to be computed, with the origin's tolerances.
        {150, "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(-1.72075287e-08); p1.RZ(1.41256877e-06);\n"},
    };
    for (std::size_t h = 0; h < heads.size(); ++h) {
        const std::string at = number(heads[h].at);
        const std::string head = std::string(heads[h].text) + "p0.T(" + at + ", " + at + ", " + at + "); p1.T(" + at +
                                 ", " + at + ", " + at + ");\n";
        std::vector<Boolean> cases;
        for (const char op : {'+', '-', '&'}) {
            const char* suffix = op == '+' ? "u" : (op == '-' ? "d" : "i");
            cases.push_back({"copy" + std::to_string(h) + suffix, head + "return p0 " + op + " p1;\n", op});
        }
        const std::vector<Outcome> outcomes = run_all(cases, scratch.path(), heads[h].at);
        ASSERT_EQ(outcomes.size(), cases.size());
        for (std::size_t k = 0; k < cases.size(); ++k) {
            EXPECT_FALSE(outcomes[k].refused) << cases[k].name << "\n" << cases[k].text;
            expect_sound(cases[k], outcomes[k], 1e-9);
        }
        const Outcome& u = outcomes[0];
        const Outcome& d = outcomes[1];
        const Outcome& n = outcomes[2];
        EXPECT_NEAR(u.result.volume + n.result.volume, u.a.volume + u.b.volume, 1e-9) << head;
        EXPECT_NEAR(d.result.volume + n.result.volume, u.a.volume, 1e-9) << head;
        if (heads[h].slab) {
            EXPECT_TRUE(d.result.written) << head;
            EXPECT_GT(d.result.volume, 1e-8) << head;
        }
    }
}

// Copies turned by 1e-6 to 1e-4 degrees at the origin whose union,
// difference and intersection once missed the inclusion-exclusion
// identities by up to 2.4e-7: the difference (and for some the union) was
// refused as given and decided on the copy paired with the first operand,
// or came out empty on a snapped copy, while the others kept the wedges
// between the copies. Two icosahedra turned about an axis through the
// middles of two edges cross along lines that all meet at those middles.
// Each such copy is decided once for every operation: none is refused,
// every result is sound and the identities hold within 1e-9.
TEST(NearCoincidentBooleans, NearCopiesAtTheOriginAreDecidedOnceForEveryOperation) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<std::string> heads = {
        "p0 = ICOSAHEDRON(1); p1 = ICOSAHEDRON(1); p1.RX(0.0001);\n",
        "p0 = ICOSAHEDRON(1); p1 = ICOSAHEDRON(1); p1.RX(-1.41198946e-05); p1.RZ(-3.16518031e-05);\n",
        // The difference empty on the snapped copy, the intersection as given.
        "p0 = OCTAHEDRON(1); p1 = OCTAHEDRON(1); p1.RX(-9.60339104e-06); p1.RZ(9.926107e-08);\n",
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(-7.54909012e-07); p1.RZ(1.10786135e-08);\n",
    };
    expect_none_refused(heads, "origin", scratch.path(), false);
}

// A script refused as unclosable writes no file and fails; otherwise its
// result is written closed, without a diagnostic of an unhandled case.
void expect_written_closed_or_refused(const TESTSUPPORT::ProgramRun& run, const Measured& result) {
    if (reports_abandoned_operation(run.output)) {
        EXPECT_FALSE(result.written);
        EXPECT_NE(run.exit_status, 0);
    } else {
        EXPECT_TRUE(result.written) << run.output;
        EXPECT_EQ(result.closed_problem, "");
        EXPECT_FALSE(reports_unhandled_case(run.output));
    }
}

// A difference taken from the union of near copies, far from the origin:
// its last retry kept a result written with the faces of thin planar sets
// that face the other way in sets of their own. The check of the written
// mesh once separated them where the result is written, the result where it
// was computed; slivers whose area vectors turned with the placement were
// then split otherwise, and a mesh that the check had passed was written
// open. Moved there by translations, the solids are now computed and written
// as at the origin: closed, of the origin's volume, with the reports the
// writing stages give for its slivers there.
TEST(NearCoincidentBooleans, ChainOnNearCopiesFarAwayIsWrittenClosedOrRefused) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::string solids =
        "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.RX(-4.6477162669047173e-05); "
        "p1.RY(-6.4789493074598622e-09);\n"
        "p2 = SPHERE(1, 16, 8); p2.RX(17.0); p2.RZ(5.0); p2.TX(0.3);\n";
    const fs::path dir = scratch.path();
    std::ofstream(dir / "chain.keth") << solids
                                      << "p0.T(10000, 10000, 10000); p1.T(10000, 10000, 10000); "
                                         "p2.T(10000, 10000, 10000);\nreturn p0 + p1 - p2;\n";
    std::ofstream(dir / "origin.keth") << solids << "return p0 + p1 - p2;\n";
    const auto run =
        TESTSUPPORT::run_keth({"-t", "-b", "-ply", "-rtj", "-mmv", (dir / "chain.keth").string()}, dir.string());
    const auto origin_run =
        TESTSUPPORT::run_keth({"-t", "-b", "-ply", "-rtj", "-mmv", (dir / "origin.keth").string()}, dir.string());
    const Measured far = measure_written(dir, "chain", 1e4);
    const Measured origin = measure_written(dir, "origin", 0);
    ASSERT_TRUE(origin.written) << origin_run.output;
    EXPECT_EQ(run.exit_status, 0) << run.output;
    ASSERT_TRUE(far.written) << run.output;
    EXPECT_EQ(far.closed_problem, "");
    EXPECT_NEAR(far.volume, origin.volume, 1e-9);
    EXPECT_EQ(reports_unhandled_case(run.output), reports_unhandled_case(origin_run.output));
}

// Half a ring of capsules, each turned about z by a tenth of a turn more than
// the last and placed on a circle at coordinates given to ten decimals,
// united last to first at the origin. Neighbours are mirror images but for
// those decimals, so their edges miss each other by about the closure
// tolerance, and the union was closed only by matching corners almost a
// tolerance apart, which the writing stages keep apart: it was written with
// 44 unmatched edges and exit status 0 (the whole ring with 295). Whatever
// is written is closed; a result that cannot be is refused.
TEST(NearCoincidentBooleans, RingOfCapsulesUnitedAtTheOriginIsWrittenClosedOrRefused) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    std::string text;
    std::string sum;
    for (int j = 5; j < 10; ++j) {
        const double turn = 36.0 * j;
        const double angle = turn * std::numbers::pi / 180.0;
        char line[200];
        std::snprintf(line, sizeof line, "p%d = CAPSULE(0.15, 1, 16, 8); p%d.RZ(%.10f); p%d.T(%.10f, %.10f, 0.0);\n", j,
                      j, turn, j, 0.5 * std::cos(angle), 0.5 * std::sin(angle));
        text += line;
        sum = "p" + std::to_string(j) + (j == 5 ? "" : " + ") + sum;
    }
    std::ofstream(dir / "ring.keth") << text << "return " << sum << ";\n";
    const auto run =
        TESTSUPPORT::run_keth({"-t", "-b", "-ply", "-rtj", "-mmv", (dir / "ring.keth").string()}, dir.string());
    expect_written_closed_or_refused(run, measure_written(dir, "ring", 0));
}

// Three cylinders of a ring, two of them touching along their lowest lines,
// united with a small box three micrometres off the third one's end cap:
// the last union is checked as it will be written (faces parallel within a
// hair) and computed again where that mesh would be open. The union had
// kept the running result's vertex rows for its own, and the retry read
// the running result as empty: the script wrote the box alone (volume
// 0.008) with exit status 0. Whatever is written holds all four solids.
TEST(NearCoincidentBooleans, RetryOfAChainsLastUnionReadsTheRunningResult) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    std::ofstream(dir / "ring.keth")
        << "p2 = CYLINDER(0.15, 1, 16); p2.RZ(60.000000000); p2.T(0.225000000, 0.389711432, 0.0);\n"
           "p3 = CYLINDER(0.15, 1, 16); p3.RZ(90.000000000); p3.T(0.000000000, 0.450000000, 0.0);\n"
           "p6 = CYLINDER(0.15, 1, 16); p6.RZ(180.000000000); p6.T(-0.450000000, 0.000000000, 0.0);\n"
           "p7 = CUBE(0.2); p7.RZ(-30.0); p7.T(0.744617840347, 0.089709932000, 0.0);\n"
           "return p2 + p3 + p6 + p7;\n";
    const auto run =
        TESTSUPPORT::run_keth({"-t", "-b", "-ply", "-rtj", "-mmv", (dir / "ring.keth").string()}, dir.string());
    const Measured result = measure_written(dir, "ring", 0);
    expect_written_closed_or_refused(run, result);
    // The three cylinders alone unite to 0.1656367033 (in either order).
    if (result.written) {
        EXPECT_NEAR(result.volume, 0.1656367033 + 0.008, 1e-8);
    }
}

// Sixteen-sided cylinders turned by steps of 30 degrees and moved out along
// their directions, united in a ring: neighbours two steps apart touch where
// their lowest lines cross, and one's side strip is cut there into a notch
// whose tip touches the strip's other edge. The union is closed as the
// engine computes it, but the merge of that strip's pieces dropped the
// tip from the straight edge through it, its triangulation covered the
// notch instead of the triangle beside it, and the ring was written with 5
// unmatched edges and exit status 0. Each union is written closed, with the
// volume of the same union of the cylinders as keth writes them, found
// section by section without the engine, and a pair of them with its exact
// volume.
TEST(NearCoincidentBooleans, RingOfCylindersTouchingAlongTheirLowestLinesIsWrittenClosed) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    std::vector<std::string> statements;
    for (int k = 0; k < 12; ++k) {
        const double angle = k * std::numbers::pi / 6;
        statements.push_back("p" + std::to_string(k) + " = CYLINDER(0.15, 1, 16); p" + std::to_string(k) + ".RZ(" +
                             number(30.0 * k) + "); p" + std::to_string(k) + ".T(" + number(0.45 * std::cos(angle)) +
                             ", " + number(0.45 * std::sin(angle)) + ", 0.0);\n");
    }
    const std::vector<std::pair<std::string, std::vector<int>>> unions = {
        {"pair", {3, 6}},
        {"three", {2, 3, 6}},
        {"ring", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    std::vector<std::string> args = {"-t", "-b", "-ply", "-rtj", "-mmv"};
    for (int k = 0; k < 12; ++k) {
        const fs::path path = dir / ("p" + std::to_string(k) + ".keth");
        std::ofstream(path) << statements[static_cast<std::size_t>(k)] << "return p" << k << ";\n";
        args.push_back(path.string());
    }
    for (const auto& [name, members] : unions) {
        std::string text;
        std::string sum;
        for (const int k : members) {
            text += statements[static_cast<std::size_t>(k)];
            sum += (sum.empty() ? "p" : " + p") + std::to_string(k);
        }
        std::ofstream(dir / (name + ".keth")) << text << "return " << sum << ";\n";
        args.push_back((dir / (name + ".keth")).string());
    }
    const auto run = TESTSUPPORT::run_keth(args, dir.string());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    for (const auto& [name, members] : unions) {
        const Measured result = measure_written(dir, name, 0);
        ASSERT_TRUE(result.written) << name << "\n" << run.output;
        EXPECT_EQ(result.closed_problem, "") << name;
        std::vector<TESTSUPPORT::TriangleSolid> solids;
        for (const int k : members) {
            const MSH operand = TESTPLY::read_binary_ply(dir / ("p" + std::to_string(k) + "_TESS.ply"));
            ASSERT_FALSE(operand.V.empty()) << k;
            solids.push_back(TESTSUPPORT::triangle_solid(operand.V, CSGTEST::faces_of(operand)));
        }
        const double oracle = TESTSUPPORT::slice_volume(solids, TESTSUPPORT::SliceBoolean::Union, 1e-12);
        EXPECT_NEAR(result.volume, oracle, 1e-10) << name;
        // Two of them at right angles, their axes crossing: twice the prism
        // less the sixteen-sided cross vault cut by the end caps, integrated
        // exactly.
        if (name == "pair") {
            EXPECT_NEAR(result.volume, 0.129292883903841029, 1e-13);
        }
    }
}

// Rings of capsules, each turned about z by one step more than the last and
// placed on a circle at coordinates given to ten decimals, united at the
// origin. Where neighbours cross, the union's seam leaves slivers of a face
// cut into needles a few hundredths of a nanometre wide; merged for writing,
// the needles folded shut and the written outline lost corners that the
// neighbouring faces keep, so the unions were refused as ones that cannot be
// closed. They are written closed, with the volume of the operands' union.
TEST(NearCoincidentBooleans, RingsOfCapsulesWhoseSeamsLeaveNeedlesAreWrittenClosed) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    // With the volumes of the operands' unions as the slice-volume oracle
    // gives them (relative tolerance 1e-12) from the operands as written,
    // kept here: the oracle takes half a minute over them.
    struct Ring {
        const char* name;
        int count;
        const char* capsule;
        double volume;
    };
    const std::vector<Ring> rings = {{"nine", 9, "CAPSULE(0.15, 1, 16, 8)", 0.413818224335962},
                                     {"fourteen", 14, "CAPSULE(0.12, 0.8, 12, 6)", 0.236443130504994}};
    std::vector<std::string> args = {"-t", "-b", "-ply", "-rtj", "-mmv"};
    for (const Ring& ring : rings) {
        std::string text;
        std::string sum;
        for (int k = 0; k < ring.count; ++k) {
            const double turn = 360.0 / ring.count * k;
            const double angle = turn * std::numbers::pi / 180.0;
            char line[200];
            std::snprintf(line, sizeof line, "p%d = %s; p%d.RZ(%.10f); p%d.T(%.10f, %.10f, 0.0);\n", k, ring.capsule, k,
                          turn, k, 0.45 * std::cos(angle), 0.45 * std::sin(angle));
            text += line;
            sum += (k == 0 ? "p" : " + p") + std::to_string(k);
        }
        std::ofstream(dir / (std::string(ring.name) + ".keth")) << text << "return " << sum << ";\n";
        args.push_back((dir / (std::string(ring.name) + ".keth")).string());
    }
    const auto run = TESTSUPPORT::run_keth(args, dir.string());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    for (const Ring& ring : rings) {
        const Measured result = measure_written(dir, ring.name, 0);
        ASSERT_TRUE(result.written) << ring.name << "\n" << run.output;
        EXPECT_EQ(result.closed_problem, "") << ring.name;
        EXPECT_NEAR(result.volume, ring.volume, 1e-10) << ring.name;
    }
}

// A solid with a hole cut by one solid, then by a copy of that solid turned
// by a few millionths of a degree, at the origin: the difference is closed
// as the engine computes it, but the writing stages opened the slivers
// between the two walls and wrote it with 6 to 66 unmatched edges and exit
// status 0. Whatever is written is closed; a result that cannot be is refused.
TEST(NearCoincidentBooleans, HoleCutAgainByANearCopyAtTheOriginIsWrittenClosedOrRefused) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::string box = "p2 = CUBE(1.1, 0.9, 0.8); p2.RX(23.0); p2.RY(11.0);\n";
    const std::vector<std::string> texts = {
        "p0 = CUBE(0.21, 1, 1); p1 = CUBE(0.21, 1, 1); p1.RY(3.624612394e-06); p1.RZ(-3.242933804e-07);\n" + box,
        "p0 = SPHERE(0.5, 16, 8); p1 = SPHERE(0.5, 16, 8); p1.RY(-4.883007588e-06);\n"
        "p2 = SPHERE(0.9, 20, 10); p2.TX(0.45); p2.TY(0.1);\n",
        "p0 = CYLINDER(0.3, 1, 13); p1 = CYLINDER(0.3, 1, 13); p1.RZ(-6.635008227e-05);\n" + box,
        "p0 = CYLINDER(0.5, 1.5, 31); p1 = CYLINDER(0.5, 1.5, 31); p1.RX(8.207093833e-06);\n" + box,
        "p0 = CUBE(1); p1 = CUBE(1); p1.RX(4.189704664e-05);\n"
        "p2 = CYLINDER(0.4, 2, 16); p2.RY(90.0); p2.TZ(0.2);\n",
    };
    std::vector<std::string> args = {"-t", "-b", "-ply", "-rtj", "-mmv"};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const fs::path file = dir / ("hole" + std::to_string(k) + ".keth");
        std::ofstream(file) << texts[k] << "return p2 - {p0, p1};\n";
        args.push_back(file.string());
    }
    const auto run = TESTSUPPORT::run_keth(args, dir.string());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string stem = "hole" + std::to_string(k);
        const Measured result = measure_written(dir, stem);
        if (reports_abandoned_operation(script_section(run.output, stem))) {
            EXPECT_FALSE(result.written) << texts[k];
        } else {
            ASSERT_TRUE(result.written) << texts[k];
            EXPECT_EQ(result.closed_problem, "") << texts[k];
        }
    }
}

// Writes one script `stem`k.keth per placement k (its text from the
// placement's number, as a script literal) and runs keth on them all.
TESTSUPPORT::ProgramRun run_placed_scripts(const fs::path& dir, const std::string& stem,
                                           const std::vector<double>& placements,
                                           const std::function<std::string(const std::string&)>& text) {
    std::vector<std::string> args = {"-t", "-b", "-ply", "-rtj", "-mmv"};
    for (std::size_t k = 0; k < placements.size(); ++k) {
        const fs::path file = dir / (stem + std::to_string(k) + ".keth");
        std::ofstream(file) << text(number(placements[k]));
        args.push_back(file.string());
    }
    return TESTSUPPORT::run_keth(args, dir.string());
}

// The run of run_placed_scripts succeeded, refusing nothing, and wrote each
// placement's result closed and within `tolerance` of the volume written at
// the origin (the first placement).
void expect_written_as_at_the_origin(const TESTSUPPORT::ProgramRun& run, const fs::path& dir, const std::string& stem,
                                     const std::vector<double>& placements, double tolerance) {
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_FALSE(reports_abandoned_operation(run.output));
    const Measured origin = measure_written(dir, stem + "0", 0);
    ASSERT_TRUE(origin.written);
    for (std::size_t k = 0; k < placements.size(); ++k) {
        const Measured result = measure_written(dir, stem + std::to_string(k), placements[k]);
        EXPECT_TRUE(result.written) << placements[k];
        EXPECT_EQ(result.closed_problem, "") << placements[k];
        EXPECT_NEAR(result.volume, origin.volume, tolerance) << placements[k];
    }
}

// Faces of two operands parallel and a hair apart, crossing nowhere: a cone
// united with its copy moved by 1e-6 and turned by 1e-6 degree leaves
// corners at the ends of its slivers just over the plane tolerance apart,
// and the cut by a third solid that follows was written with 13 unmatched
// edges and exit status 0 at the origin (far away, where every result is
// checked as written, it was closed). Without the planar-set merge (-no_op)
// the difference of a cone and its copy moved by 3e-10 was written with a
// hundred unmatched edges. Such results at the origin are now checked as
// they will be written: the chain is written closed with the volume it has
// at 1e4, and the sliver is written closed or not at all.
TEST(NearCoincidentBooleans, ResultsOnParallelFacesAHairApartAreWrittenClosedAtTheOrigin) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const auto run = run_placed_scripts(dir, "chain", {0, 1e4}, [](const std::string& at) {
        const std::string move = ".T(" + at + ", " + at + ", " + at + "); ";
        return "p0 = CONE(0.5, 1, 16); p1 = CONE(0.5, 1, 16); p1.RX(1e-6); p1.RZ(1e-6); p1.T(1e-6, -1e-6, 1e-6);\n"
               "p2 = CUBE(0.8, 0.5, 1.5); p2.RX(23.0); p2.RY(11.0); p2.TX(0.2);\np0" +
               move + "p1" + move + "p2" + move + "\nreturn p0 + p1 - p2;\n";
    });
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const Measured origin = measure_written(dir, "chain0", 0);
    const Measured far = measure_written(dir, "chain1", 1e4);
    ASSERT_TRUE(origin.written);
    ASSERT_TRUE(far.written);
    EXPECT_EQ(origin.closed_problem, "");
    EXPECT_EQ(far.closed_problem, "");
    EXPECT_NEAR(origin.volume, far.volume, 1e-9);

    std::ofstream(dir / "sliver.keth") << "p0 = CONE(0.5, 1, 16); p1 = CONE(0.5, 1, 16); p1.T(3e-10, 0, 0);\n"
                                          "return p0 - p1;\n";
    const auto basic = TESTSUPPORT::run_keth(
        {"-no_op", "-t", "-b", "-ply", "-rtj", "-mmv", (dir / "sliver.keth").string()}, dir.string());
    const Measured sliver = measure_written(dir, "sliver");
    if (sliver.written) {
        EXPECT_EQ(basic.exit_status, 0);
        EXPECT_EQ(sliver.closed_problem, "");
    } else {
        // Refused, or decided as the first operand: an empty model.
        EXPECT_NE(basic.exit_status, 0);
    }
}

// Solids touching along a line, written at the origin with that edge used
// twice each way; wherever they lie they are written as at the origin.
// - Two cylinders side by side, united: far from the origin the check of the
//   written mesh once asked every edge to be used once each way and refused
//   the union.
// - A 12-sided cylinder minus its copy turned a quarter turn about x (a
//   cross-drilled pin): the two pieces left touch along a line that the
//   result splits at other corners than the written mesh, where the writing
//   stages join them into one edge; placed anywhere from 70 on, the check
//   found that edge along no side of the result and refused the difference.
TEST(NearCoincidentBooleans, SolidsTouchingAlongALineAreWrittenAtEveryPlacement) {
    struct Case {
        std::string stem;
        std::string solids;  // p0 and p1 as made at the origin
        char op;
        std::vector<double> placements;  // the first is the origin
        double volume;                   // at the origin, or 0 where not known in closed form
    };
    const std::vector<Case> cases = {
        {"touching", "p0 = CYLINDER(0.5, 1, 12); p1 = CYLINDER(0.5, 1, 12); p1.TZ(1.0);", '+', {0, 100, 1e4}, 1.5},
        {"crossed", "p0 = CYLINDER(0.5, 1, 12); p1 = CYLINDER(0.5, 1, 12); p1.RX(90.0);", '-', {0, 100, 1e4, 1e6}, 0},
    };
    for (const Case& c : cases) {
        const TESTSUPPORT::ScratchDir scratch("keth-coincident");
        ASSERT_FALSE(scratch.path().empty());
        const fs::path dir = scratch.path();
        const auto run = run_placed_scripts(dir, c.stem, c.placements, [&](const std::string& at) {
            const std::string move = ".T(" + at + ", " + at + ", " + at + "); ";
            return c.solids + "\np0" + move + "p1" + move + "\nreturn p0 " + c.op + " p1;\n";
        });
        EXPECT_EQ(run.exit_status, 0) << c.stem << "\n" << run.output;
        const Measured origin = measure_written(dir, c.stem + "0", 0);
        ASSERT_TRUE(origin.written) << c.stem;
        if (c.volume > 0) {
            EXPECT_NEAR(origin.volume, c.volume, 1e-9) << c.stem;
        }
        for (std::size_t k = 0; k < c.placements.size(); ++k) {
            const std::string stem = c.stem + std::to_string(k);
            const Measured result = measure_written(dir, stem, c.placements[k]);
            ASSERT_TRUE(result.written) << stem;
            EXPECT_NEAR(result.volume, origin.volume, 1e-9) << stem;
            // Closed with the touching edge used twice each way.
            const MSH mesh = TESTPLY::read_binary_ply(dir / (stem + "_TESS.ply"));
            EXPECT_EQ(TESTPLY::closed_problem(mesh, 0.0, 0.0, false), "") << stem;
            EXPECT_EQ(result.closed_problem, origin.closed_problem) << stem;
        }
    }
}

// A solid cut or joined by a third and then by its copy moved by a few
// micrometres: the writing stages repair some of the slivers' planar sets
// and say so, and far from the origin such a result was refused although it
// was written closed and of its volume (as at the origin, where it always
// was written). Far away it is written as at the origin.
TEST(NearCoincidentBooleans, ChainsOnCopiesMovedByMicrometresAreWrittenFarAway) {
    struct Case {
        std::string stem;
        std::string solids;  // p0, p1 and p2 as made at the origin
        std::string chain;
    };
    const std::string third = "p2 = CUBE(0.8, 0.5, 1.5); p2.RX(23.0); p2.RY(11.0); p2.TX(0.2);";
    const std::vector<Case> cases = {
        {"sphere", "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.T(1e-6, -2e-6, 5e-7);", "p2 + p0 - p1"},
        {"cylinder", "p0 = CYLINDER(0.5, 1, 12); p1 = CYLINDER(0.5, 1, 12); p1.T(1e-6, -2e-6, 5e-7);", "p2 - {p0, p1}"},
        {"torus", "p0 = TORUS(1, 0.3, 16, 8); p1 = TORUS(1, 0.3, 16, 8); p1.TX(1e-6); p1.TY(3e-7);", "p0 + p1 - p2"},
    };
    const std::vector<double> placements = {0, 1e4};
    for (const Case& c : cases) {
        const TESTSUPPORT::ScratchDir scratch("keth-coincident");
        ASSERT_FALSE(scratch.path().empty());
        const fs::path dir = scratch.path();
        const auto run = run_placed_scripts(dir, c.stem, placements, [&](const std::string& at) {
            const std::string move = ".T(" + at + ", " + at + ", " + at + "); ";
            return c.solids + " " + third + "\np0" + move + "p1" + move + "p2" + move + "\nreturn " + c.chain + ";\n";
        });
        EXPECT_EQ(run.exit_status, 0) << c.stem << "\n" << run.output;
        EXPECT_FALSE(reports_abandoned_operation(run.output)) << c.stem;
        const Measured origin = measure_written(dir, c.stem + "0", 0);
        ASSERT_TRUE(origin.written) << c.stem;
        EXPECT_EQ(origin.closed_problem, "") << c.stem;
        const Measured far = measure_written(dir, c.stem + "1", placements[1]);
        ASSERT_TRUE(far.written) << c.stem;
        EXPECT_EQ(far.closed_problem, "") << c.stem;
        EXPECT_NEAR(far.volume, origin.volume, 1e-9) << c.stem;
    }
}

// Three icosahedra on a ring (a fourteenth of a turn apart, coordinates to
// ten decimals) united far from the origin. The first union was found closed
// by corners each within the tolerance of the next; moved back to where it
// lies and read again as the next step's operand, those corners parted, the
// operand counted as open, and the open result of the second union passed as
// what an open operand gives: written with 10 unmatched edges and exit
// status 0. The running result of a chain that the engine found closed is
// taken for closed, and the second union is repaired as at the origin.
TEST(NearCoincidentBooleans, ChainOnAResultClosedByAHairIsWrittenClosedFarAway) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::vector<double> placements = {0, 1e4};
    const auto run = run_placed_scripts(dir, "ring", placements, [&](const std::string& at) {
        const std::string move = ".T(" + at + ", " + at + ", " + at + "); ";
        return "p0 = ICOSAHEDRON(0.3); p0.RZ(0.0000000000); p0.T(0.5000000000, 0.0000000000, 0.0);\n"
               "p1 = ICOSAHEDRON(0.3); p1.RZ(25.7142857143); p1.T(0.4504844340, 0.2169418696, 0.0);\n"
               "p2 = ICOSAHEDRON(0.3); p2.RZ(51.4285714286); p2.T(0.3117449009, 0.3909157412, 0.0);\np0" +
               move + "p1" + move + "p2" + move + "\nreturn p0 + p1 + p2;\n";
    });
    expect_written_as_at_the_origin(run, dir, "ring", placements, 1e-9);
}

// An intersection of solids apart is empty, and a script goes on with it as
// with any mesh. Far from the origin the check of the written mesh once took
// the empty result for one that would be written open and refused the
// operation, failing the script.
TEST(NearCoincidentBooleans, EmptyResultsFarAwayAreEmptyAsAtTheOrigin) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::vector<double> placements = {0, 1e4, 1e6};
    const auto run = run_placed_scripts(dir, "apart", placements, [](const std::string& at) {
        const std::string move = ".T(" + at + ", " + at + ", " + at + "); ";
        return "p0 = SPHERE(1, 16, 8); p1 = SPHERE(1, 16, 8); p1.TX(3.0); p2 = CUBE(1);\np0" + move + "p1" + move +
               "p2" + move + "\na = p0 & p1; b = a + p2;\nreturn b;\n";
    });
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_FALSE(reports_abandoned_operation(run.output));
    for (std::size_t k = 0; k < placements.size(); ++k) {
        const Measured result = measure_written(dir, "apart" + std::to_string(k), placements[k]);
        EXPECT_TRUE(result.written) << placements[k];
        EXPECT_EQ(result.closed_problem, "") << placements[k];
        EXPECT_NEAR(result.volume, 1.0, 1e-9) << placements[k];
    }
}

// Capsules through one centre (spokes), united in a chain: the second union
// cuts pieces of the first union's faces, some of them slivers. Far from the
// origin each piece once took the plane of its own corner triple, which for a
// sliver tilts by more than the plane tolerance across the next operand, and
// both placements refused the second union as unclosable.
TEST(NearCoincidentBooleans, PiecesOfOneFaceFarAwayCutTheNextOperandAsTheFaceDoes) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path dir = scratch.path();
    const std::vector<double> placements = {0, 1e4, 1e6};
    const auto run = run_placed_scripts(dir, "spokes", placements, [](const std::string& at) {
        const std::string move = ".T(" + at + ", " + at + ", " + at + "); ";
        return "q0 = CAPSULE(0.176215183, -0.822337518, 0, 0, 0.822337518, 0, 0); q0.RZ(-0.349108614);\n"
               "q1 = CAPSULE(0.150963204, -0.704494952, 0, 0, 0.704494952, 0, 0); q1.RY(5.660664194); "
               "q1.RZ(3.256463565);\n"
               "q3 = CAPSULE(0.150330411, -0.701541917, 0, 0, 0.701541917, 0, 0); q3.RY(27.275936187); "
               "q3.RZ(8.317165255);\nq0" +
               move + "q1" + move + "q3" + move + "\nreturn q0 + q1 + q3;\n";
    });
    expect_written_as_at_the_origin(run, dir, "spokes", placements, 1e-9);
}

// Solids turned about y, then about z, moved to `at`, united in a chain
// (spokes through one centre).
struct TurnedSpoke {
    std::string solid;
    const char* ry;
    const char* rz;
};

std::string spoke_chain(const std::vector<TurnedSpoke>& spokes, const std::string& at) {
    std::string text;
    std::string sum;
    for (std::size_t k = 0; k < spokes.size(); ++k) {
        const std::string q = "q" + std::to_string(k);
        text += q + " = " + spokes[k].solid + "; " + q + ".RY(" + spokes[k].ry + "); " + q + ".RZ(" + spokes[k].rz +
                "); " + q + ".T(" + at + ", " + at + ", " + at + ");\n";
        sum += (k == 0 ? "" : " + ") + q;
    }
    return text + "return " + sum + ";\n";
}

// Fourteen capsules through one centre united in a chain at 1e4: every
// union closed in the engine, but the last one's written mesh kept a hole
// a nanometre wide where a seam's corner lay beside a neighbouring edge
// near its end (off its line by less than the flat limit, yet refused by
// the relative on-edge test); the union was retried for seconds and refused.
TEST(NearCoincidentBooleans, FourteenCapsuleSpokesFarAwayAreWrittenAsAtTheOrigin) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<TurnedSpoke> spokes = {
        {"CAPSULE(0.176215183, -0.822337518, 0, 0, 0.822337518, 0, 0)", "0.000000000", "-0.349108614"},
        {"CAPSULE(0.150963204, -0.704494952, 0, 0, 0.704494952, 0, 0)", "5.660664194", "3.256463565"},
        {"CAPSULE(0.127974652, -0.597215041, 0, 0, 0.597215041, 0, 0)", "7.259226440", "5.063498455"},
        {"CAPSULE(0.150330411, -0.701541917, 0, 0, 0.701541917, 0, 0)", "27.275936187", "8.317165255"},
        {"CAPSULE(0.126919854, -0.592292654, 0, 0, 0.592292654, 0, 0)", "36.819433629", "11.033812046"},
        {"CAPSULE(0.151235830, -0.705767207, 0, 0, 0.705767207, 0, 0)", "32.862056394", "14.617185986"},
        {"CAPSULE(0.175726895, -0.820058844, 0, 0, 0.820058844, 0, 0)", "29.182520250", "18.190710955"},
        {"CAPSULE(0.155938120, -0.727711228, 0, 0, 0.727711228, 0, 0)", "37.552418991", "20.632529699"},
        {"CAPSULE(0.155355748, -0.724993490, 0, 0, 0.724993490, 0, 0)", "28.164532814", "23.269542852"},
        {"CAPSULE(0.173980430, -0.811908675, 0, 0, 0.811908675, 0, 0)", "80.658026284", "27.993197234"},
        {"CAPSULE(0.138976993, -0.648559300, 0, 0, 0.648559300, 0, 0)", "52.526595302", "30.042600756"},
        {"CAPSULE(0.129379503, -0.603771013, 0, 0, 0.603771013, 0, 0)", "44.514105636", "33.382970960"},
        {"CAPSULE(0.131695967, -0.614581181, 0, 0, 0.614581181, 0, 0)", "124.270847153", "36.343874327"},
        {"CAPSULE(0.160720729, -0.750030070, 0, 0, 0.750030070, 0, 0)", "130.843422346", "39.507809199"},
    };
    const std::vector<double> placements = {0, 1e4};
    const auto run = run_placed_scripts(scratch.path(), "spokes", placements,
                                        [&](const std::string& at) { return spoke_chain(spokes, at); });
    expect_written_as_at_the_origin(run, scratch.path(), "spokes", placements, 1e-9);
}

// Twenty-one ellipsoids through one centre united in a chain at 1e4: the
// last union left a sliver of three corners open by 9e-10, which the weld
// closed after moving the sliver's corners onto the edge beside them, but
// the weld was refused because the result had an edge shorter than a
// hundred weld radii somewhere else (the pieces near the centre), and the
// union with it.
TEST(NearCoincidentBooleans, EllipsoidSpokesFarAwayAreWrittenAsAtTheOrigin) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    const std::vector<TurnedSpoke> spokes = {
        {"ELLIPSOID(0.773372825, 0.220963664, 0.276204580)", "0.000000000", "0.748728640"},
        {"ELLIPSOID(0.769623951, 0.219892558, 0.274865697)", "4.987954987", "2.546200966"},
        {"ELLIPSOID(0.822314138, 0.234946897, 0.293683621)", "19.962930779", "6.040350068"},
        {"ELLIPSOID(0.634266023, 0.181218864, 0.226523580)", "24.676221824", "8.738410435"},
        {"ELLIPSOID(0.727381095, 0.207823170, 0.259778963)", "18.071863293", "11.705879247"},
        {"ELLIPSOID(0.642665154, 0.183618616, 0.229523269)", "17.915761231", "15.348032868"},
        {"ELLIPSOID(0.674716373, 0.192776107, 0.240970133)", "22.726755891", "17.460515687"},
        {"ELLIPSOID(0.761719220, 0.217634063, 0.272042578)", "58.898267276", "20.616837339"},
        {"ELLIPSOID(0.729697592, 0.208485026, 0.260606283)", "73.720608573", "24.249950159"},
        {"ELLIPSOID(0.693826824, 0.198236235, 0.247795294)", "48.016216942", "27.754704965"},
        {"ELLIPSOID(0.649339888, 0.185525682, 0.231907103)", "109.772834541", "29.365026682"},
        {"ELLIPSOID(0.798549867, 0.228157105, 0.285196381)", "103.352328477", "33.768936120"},
        {"ELLIPSOID(0.642189999, 0.183482857, 0.229353571)", "64.777808353", "35.595895710"},
        {"ELLIPSOID(0.632540944, 0.180725984, 0.225907480)", "102.384646263", "39.586869352"},
        {"ELLIPSOID(0.588889744, 0.168254213, 0.210317766)", "42.946273779", "1.564685908"},
        {"ELLIPSOID(0.812171908, 0.232049117, 0.290061396)", "112.325189172", "5.994672557"},
        {"ELLIPSOID(0.801793638, 0.229083896, 0.286354871)", "67.957924478", "8.361478213"},
        {"ELLIPSOID(0.796563558, 0.227589588, 0.284486985)", "161.822139683", "10.685662702"},
        {"ELLIPSOID(0.834961052, 0.238560301, 0.298200376)", "127.701435527", "14.625300026"},
        {"ELLIPSOID(0.573578099, 0.163879457, 0.204849321)", "76.719258761", "17.935836061"},
        {"ELLIPSOID(0.689168868, 0.196905391, 0.246131739)", "189.788575548", "19.709958990"},
    };
    const std::vector<double> placements = {0, 1e4};
    const auto run = run_placed_scripts(scratch.path(), "spokes", placements,
                                        [&](const std::string& at) { return spoke_chain(spokes, at); });
    expect_written_as_at_the_origin(run, scratch.path(), "spokes", placements, 1e-9);
}

// Nine thin boxes through one centre, each turned 3.6 degrees more about y
// and 4 degrees more about z than the last, united in a chain at 1e4 and
// 1e6. Each step's result was moved back to where it lies, rounded there and
// moved near the origin again for the next step, so its seam corners lay off
// the planes of their pieces by that rounding; where the boxes' tops cross at
// a sine of about 5e-4, the eighth union's seam came out in two slivers a
// tolerance wide that no repair closed, and the union was refused at both
// placements. A step now takes the running result as the last step computed
// it near the origin.
TEST(NearCoincidentBooleans, BoxSpokesFarAwayAreWrittenAsAtTheOrigin) {
    const TESTSUPPORT::ScratchDir scratch("keth-coincident");
    ASSERT_FALSE(scratch.path().empty());
    std::vector<TurnedSpoke> spokes;
    const std::vector<const char*> ry = {"0.0", "3.6", "7.2", "10.8", "14.4", "18.0", "21.6", "25.2", "28.8"};
    const std::vector<const char*> rz = {"0", "4", "8", "12", "16", "20", "24", "28", "32"};
    for (std::size_t k = 0; k < ry.size(); ++k) spokes.push_back({"CUBE(2.1, 0.23, 0.25)", ry[k], rz[k]});
    const std::vector<double> placements = {0, 1e4, 1e6};
    const auto run = run_placed_scripts(scratch.path(), "spokes", placements,
                                        [&](const std::string& at) { return spoke_chain(spokes, at); });
    expect_written_as_at_the_origin(run, scratch.path(), "spokes", placements, 1e-9);
    // The union of the boxes as written at the origin, by the slice-volume oracle.
    const Measured origin = measure_written(scratch.path(), "spokes0", 0);
    EXPECT_NEAR(origin.volume, 0.368812407473762, 1e-10);
}

}  // namespace
