// The viewer page in real script engines: node runs every test page with
// inert stand-ins for the document and checks that its decoded arrays are the
// writer's input (plain: every value as a single, bit for bit; compact: the
// six-decimal positions, the quantised normals, every triangle once with its
// winding), and headless chromium draws the red model of a keth run. A
// missing tool skips, or fails with KETH_REQUIRE_EXTERNAL=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "../export_test_support.h"
#include "export/index_chunks.h"
#include "export/output_file.h"
#include "export/webgl/literal_compression.h"
#include "export/webgl/page_writer.h"
#include "export/webgl/payload_encoding.h"
#include "support/external_tools.h"
#include "support/obj_file.h"
#include "support/run_program.h"

namespace {

using TESTSUPPORT::ScratchDir;

// This is a macro and not a function because FAIL and GTEST_SKIP return from the function they
// stand in, so they have to expand inside the test body itself. The do/while wrapper makes it act
// as one statement.
#define REQUIRE_PAGE_TOOL(path, what)                                                                   \
    do {                                                                                                \
        if ((path).empty()) {                                                                           \
            if (TESTSUPPORT::external_tools_required()) {                                               \
                FAIL() << what << " is not installed (KETH_REQUIRE_EXTERNAL=1; run .ci/install-deps)";  \
            }                                                                                           \
            GTEST_SKIP() << what << " is not installed; run .ci/install-deps to check the viewer page"; \
        }                                                                                               \
    } while (false)

// The tests call this script in three ways: with a page alone to print its decoded arrays, with
// --eval to evaluate an expression in a page, and with --literals to print a list of decoded
// texts.
const std::string runner = std::string(KETH_SOURCE_DIR) + "/tests/export/webgl/viewer_page_run.js";
const std::string png_counter = std::string(KETH_SOURCE_DIR) + "/tests/export/webgl/png_colours.js";

// One entry per chunk in every member. V and N are flat with three values per vertex, C is flat
// with four, and dec holds each chunk's index count, not its triangle count. Indices in T are
// local to their chunk.
struct Decoded {
    std::vector<long> dec;
    std::vector<std::vector<double>> V, N, C;
    std::vector<std::vector<long>> T;
    // Set only after the whole output was read, so a failed run or a bad chunk number leaves it
    // false and the callers' assertions stop there.
    bool ok = false;
};

// Reads the runner's output line by line: a tag, then a chunk number, then values. The DEC line
// has no chunk number and has to come first, because it sizes the other arrays; a data line before
// it finds no chunk and ends the read with ok still false.
Decoded decode_page(const std::string& node, const std::string& page) {
    Decoded d;
    const auto run = TESTSUPPORT::run_program(node, {runner, page});
    if (run.exit_status != 0) {
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and the caller learns of it through ok.
        ADD_FAILURE() << run.output.substr(0, 2000);
        return d;
    }
    std::istringstream in(run.output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "DEC") {
            long v;
            while (words >> v) d.dec.push_back(v);
            d.V.resize(d.dec.size());
            d.N.resize(d.dec.size());
            d.C.resize(d.dec.size());
            d.T.resize(d.dec.size());
            continue;
        }
        std::size_t s;
        words >> s;
        if (s >= d.dec.size()) return d;
        std::string word;
        while (words >> word) {
            if (tag == "T") {
                d.T[s].push_back(std::atol(word.c_str()));
                continue;
            }
            // strtod also accepts texts such as nan and inf, which stream extraction into a double
            // would reject. Such a value therefore stays in the array and is compared, and a NaN
            // differs from every expected value.
            double v = std::strtod(word.c_str(), nullptr);
            (tag == "V" ? d.V : tag == "N" ? d.N : d.C)[s].push_back(v);
        }
    }
    d.ok = true;
    return d;
}

// The page's script as its own file, for node --check.
void check_syntax(const std::string& node, const std::string& page, const std::string& scratch) {
    const std::string text = EXPORT_TEST::read_file(page);
    const std::size_t open = text.find("<script>");
    // Searching from the end for the closing tag keeps everything after the first opening tag in
    // one piece, even if the script's text held the closing tag earlier.
    const std::size_t close = text.rfind("</script>");
    ASSERT_NE(open, std::string::npos);
    const std::string js = scratch + ".js";
    // The 8 is the length of the opening tag. The stream is a temporary, so the file is flushed
    // and closed at the end of this statement, before node opens it.
    std::ofstream(js, std::ios::binary) << text.substr(open + 8, close - open - 8);
    // With --check node only parses the file, so the script needs no document here.
    const auto run = TESTSUPPORT::run_program(node, {"--check", js});
    EXPECT_EQ(run.exit_status, 0) << run.output;
}

// Rounds to a float and widens again. The page's values are singles, so a comparison against this
// result in doubles can be exact and needs no tolerance.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

// Gives the double that the fixed six-decimal text of v reads back as. The buffer fits the longest
// case: the largest double has 309 digits before the point, plus a sign, the point and six
// decimals.
double six_decimals(double v) {
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
    double back = 0.0;
    std::from_chars(text, r.ptr, back);
    // A small negative value such as -0.0000001 prints as -0.000000 and reads back as negative
    // zero. That compares equal to 0.0, so the result becomes plain zero.
    return back == 0.0 ? 0.0 : back;
}

// Maps NaN to 0 and limits the rest to -1..1, which keeps the integer casts in normal_key and
// quantised within range.
double clamp_unit(double v) { return std::isnan(v) ? 0.0 : std::min(1.0, std::max(-1.0, v)); }
// The cast truncates towards zero, so keys run from -1000 to 1000 and key 0 covers everything
// between -0.001 and 0.001. Both 0.0003 and -0.0004 get key 0.
std::int32_t normal_key(double v) { return static_cast<std::int32_t>(1000.0 * clamp_unit(v)); }
// Shifts -1..1 to the steps 0..8100, truncates, and maps back. For -0.0004 the product is 4048.38,
// the step is 4048, and the result is about -0.000494.
double quantised(double v) {
    const auto q = static_cast<std::uint32_t>((clamp_unit(v) + 1.0) * 4050.0);
    return single(static_cast<double>(q) / 4050.0 - 1.0);
}
// Sends the value through the exporter's own number formatting and reads it back as a single, so
// digits that the text form drops are missing from the expected value too.
double palette_value(double v) {
    std::string text;
    EXPORT::append_general(text, v);
    return single(std::strtod(text.c_str(), nullptr));
}

// Vertices and normals hold three values per vertex, the palette four per colour, and indices
// three per triangle. The colour map gives each vertex the number of its palette colour.
struct Mesh {
    std::vector<double> vertices, normals, palette;
    std::vector<std::int32_t> indices, colour_map;
};

// Random meshes with closed and open fans, degenerate triangles, repeated
// directed edges, repeated values and vertices, and transparent vertices.
Mesh random_mesh(std::mt19937& rng, std::size_t n, std::size_t triangles) {
    Mesh m;
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    // n must be at least 1 here, and at least 9 for the fans below: a rim of up to 8 distinct
    // vertices plus the centre. With fewer vertices the loop that fills the ring could run
    // forever.
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    for (std::size_t v = 0; v < n; ++v) {
        if (v > 0 && rng() % 5 == 0) {  // a repeated vertex
            // The remainder by v picks a vertex that already exists. Position and normal are both
            // copied, but the colour is drawn separately later, so two equal vertices may still
            // differ in colour.
            const std::size_t w = pick(rng) % v;
            for (int k = 0; k < 3; ++k) m.vertices.push_back(m.vertices[3 * w + k]);
            for (int k = 0; k < 3; ++k) m.normals.push_back(m.normals[3 * w + k]);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const double x = unit(rng);
            // About a third of the coordinates snap to sixteenths, which leaves 17 possible values
            // between -0.5 and 0.5. Single coordinates therefore repeat even where whole vertices
            // do not.
            m.vertices.push_back(rng() % 3 == 0 ? std::round(x * 16) / 16 : x);
        }
        double nx = unit(rng), ny = unit(rng), nz = unit(rng);
        // The small addend keeps the divisions below away from zero if all three components are
        // tiny.
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz) + 1e-9;
        // About one normal in seven gets a z of -0.0004. It has key 0, which it shares with small
        // positive values, so the tests cover one key standing for both signs.
        m.normals.insert(m.normals.end(), {nx / len, ny / len, rng() % 7 == 0 ? -0.0004 : nz / len});
    }
    // Four colours with the alphas 1, 0.5, 0.999 and 0.9991; the last two differ only in the
    // fourth decimal. The map below gives most vertices colour 0, so equal colours come in long
    // runs.
    m.palette = {1, 0, 0, 1, 0, 1, 0, 0.5, 0.25, 0.5, 0.75, 0.999, 1, 1, 1, 0.9991};
    for (std::size_t v = 0; v < n; ++v)
        m.colour_map.push_back(rng() % 6 == 0 ? static_cast<std::int32_t>(rng() % 4) : 0);
    const auto vertex = [&] { return static_cast<std::int32_t>(pick(rng)); };
    // One pass can add several triangles, so the list may overshoot the wanted count; the resize
    // after the loop cuts it back to whole triangles.
    while (m.indices.size() < 3 * triangles) {
        const std::uint32_t kind = rng() % 10;
        if (kind < 4) {  // a fan, closed or open
            const std::int32_t c = vertex();
            const std::size_t rim = 3 + rng() % 6;
            std::vector<std::int32_t> ring;
            while (ring.size() < rim) {
                const std::int32_t u = vertex();
                // The rim vertices differ from each other and from the centre, so a fan has no
                // degenerate triangles of its own.
                if (u != c && std::find(ring.begin(), ring.end(), u) == ring.end()) ring.push_back(u);
            }
            const bool closed = kind % 2 == 0;
            // A closed fan also joins the last rim vertex to the first, and an open one stops one
            // triangle earlier. A rim of 4 gives 4 triangles closed and 3 open.
            for (std::size_t k = 0; k + (closed ? 0 : 1) < rim; ++k) {
                m.indices.insert(m.indices.end(), {c, ring[k], ring[(k + 1) % rim]});
            }
        } else if (kind == 4) {  // degenerate
            const std::int32_t a = vertex();
            m.indices.insert(m.indices.end(), {a, a, vertex()});
        } else if (kind == 5 && m.indices.size() >= 3) {  // a repeated directed edge
            const std::size_t t = rng() % (m.indices.size() / 3);
            // The new triangle runs along the same edge in the same direction as an earlier one,
            // whereas neighbours in a consistently wound mesh run along it in opposite directions.
            // The braced list holds copies, so the insert may reallocate the vector it reads from.
            m.indices.insert(m.indices.end(), {m.indices[3 * t], m.indices[3 * t + 1], vertex()});
        } else {
            m.indices.insert(m.indices.end(), {vertex(), vertex(), vertex()});
        }
    }
    m.indices.resize(3 * triangles);
    return m;
}

// Triangles rotated to start at their smallest corner (winding kept), sorted.
std::vector<std::array<long, 3>> canonical(const std::vector<long>& indices) {
    std::vector<std::array<long, 3>> out;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // (5, 2, 9) becomes (2, 9, 5), while the flipped (5, 9, 2) becomes (2, 5, 9), so a changed
        // winding still shows as a difference.
        std::array<long, 3> tri = {indices[t], indices[t + 1], indices[t + 2]};
        const std::size_t low = static_cast<std::size_t>(std::min_element(tri.begin(), tri.end()) - tri.begin());
        std::rotate(tri.begin(), tri.begin() + static_cast<std::ptrdiff_t>(low), tri.end());
        out.push_back(tri);
    }
    // Sorting removes the order of the triangles from the comparison but keeps duplicates, so a
    // triangle lost or written twice makes the lists differ.
    std::sort(out.begin(), out.end());
    return out;
}

// Checks the decoded page against the writer's input, chunk by chunk.
void expect_round_trip(const Mesh& m, const Decoded& d, bool compress, const std::string& label) {
    const std::size_t n = m.vertices.size() / 3;
    // The largest number of vertices in one chunk, which depends on the format. These limits have
    // to match the writer's, or the chunks rebuilt here no longer line up with those of the page.
    const std::size_t limit = compress ? 8100 : 65536;
    std::vector<std::vector<std::int32_t>> chunk_vertices, chunk_indices;
    // A mesh that fits is a single chunk with its vertices in their own order, so local and global
    // vertex numbers are the same.
    if (n <= limit) {
        chunk_vertices.emplace_back();
        for (std::size_t v = 0; v < n; ++v) chunk_vertices.back().push_back(static_cast<std::int32_t>(v));
        chunk_indices.push_back(m.indices);
    } else {
        std::vector<std::int32_t> vt, it;
        const std::int32_t c = EXPORT::split_into_chunks(m.indices, 3, vt, it, static_cast<std::int32_t>(limit));
        // Both arrays hold the chunk sizes in slots 1 to c, followed by the data of all chunks
        // back to back. With two chunks the sizes are in slots 1 and 2 and the data starts at slot
        // 3. The vertex list gives global numbers, the index list local ones.
        std::size_t va = 1 + static_cast<std::size_t>(c), ia = va;
        for (std::int32_t s = 0; s < c; ++s) {
            const auto vc = static_cast<std::size_t>(vt[1 + s]), ic = static_cast<std::size_t>(it[1 + s]);
            chunk_vertices.emplace_back(vt.begin() + va, vt.begin() + va + vc);
            chunk_indices.emplace_back(it.begin() + ia, it.begin() + ia + ic);
            va += vc;
            ia += ic;
        }
    }
    ASSERT_TRUE(d.ok) << label;
    ASSERT_EQ(d.dec.size(), chunk_vertices.size()) << label;
    // With compression asked for, 64 vertices are still expected in the plain form and 65 in the
    // compact one. The choice depends on the whole mesh, so a small chunk of a split mesh is
    // compact too.
    const bool compact = compress && (n > limit || n >= 65);
    for (std::size_t s = 0; s < chunk_vertices.size(); ++s) {
        const auto& cv = chunk_vertices[s];
        const auto& ci = chunk_indices[s];
        EXPECT_EQ(d.dec[s], static_cast<long>(ci.size())) << label;
        // These sizes are fatal checks because the loops below index the decoded arrays without
        // further tests.
        ASSERT_EQ(d.V[s].size(), 3 * cv.size()) << label;
        ASSERT_EQ(d.N[s].size(), 3 * cv.size()) << label;
        ASSERT_EQ(d.C[s].size(), 4 * cv.size()) << label;
        // The first value of each normal key, over the chunk and per axis.
        std::map<std::int32_t, double> first_any;
        // The expected normal comes from the first value with the same key, not from the value
        // itself. 0.5001 and 0.5009 share key 500; if 0.5001 comes first, both decode to step
        // 6075, which is 0.5, although 0.5009 alone would give step 6078.
        std::map<std::int32_t, double> first_axis[3];
        for (std::size_t k = 0; k < cv.size(); ++k) {
            for (int a = 0; a < 3; ++a) {
                const double v = m.normals[3 * static_cast<std::size_t>(cv[k]) + a];
                // try_emplace keeps an existing entry, so the walk has to follow the chunk's
                // vertex order for the first value to be the right one.
                first_any.try_emplace(normal_key(v), v);
                first_axis[a].try_emplace(normal_key(v), v);
            }
        }
        // Differences are counted and reported once per chunk, so one broken array does not
        // produce thousands of failures.
        std::size_t mismatches = 0;
        for (std::size_t k = 0; k < cv.size(); ++k) {
            const std::size_t v = static_cast<std::size_t>(cv[k]);
            for (int a = 0; a < 3; ++a) {
                const double p = m.vertices[3 * v + a], q = m.normals[3 * v + a];
                const double got_p = d.V[s][3 * k + a], got_q = d.N[s][3 * k + a];
                if (!compact) {
                    mismatches += got_p != single(p) || got_q != single(q);
                } else {
                    const double by_any = quantised(first_any[normal_key(q)]);
                    const double by_axis = quantised(first_axis[a][normal_key(q)]);
                    // Either reading of "first" is accepted: over all three axes of the chunk, or
                    // over the same axis only.
                    mismatches += got_p != single(six_decimals(p)) || (got_q != by_any && got_q != by_axis);
                }
            }
            for (int c = 0; c < 4; ++c) {
                // The page holds a full colour for each vertex, so the expected value is looked up
                // through the colour map and the palette.
                const double want = palette_value(m.palette[4 * static_cast<std::size_t>(m.colour_map[v]) + c]);
                mismatches += d.C[s][4 * k + c] != want;
            }
        }
        EXPECT_EQ(mismatches, 0u) << label << " chunk " << s;
        const std::vector<long> want(ci.begin(), ci.end());
        // The compact form may reorder triangles and start them at another corner, so only the set
        // and the winding are compared. The plain form must keep the index list exactly.
        if (compact) {
            EXPECT_EQ(canonical(d.T[s]), canonical(want)) << label << " chunk " << s;
        } else {
            EXPECT_EQ(d.T[s], want) << label << " chunk " << s;
        }
    }
}

TEST(WebglPageInNode, RandomMeshesDecodeToTheirInput) {
    const std::string node = TESTSUPPORT::find_tool("node");
    REQUIRE_PAGE_TOOL(node, "node");
    ScratchDir dir;
    // The fixed seed gives the same meshes on each run, so a failure can be repeated.
    std::mt19937 rng(20261214);
    // The sizes sit around the limits: 64 and 70 vertices on either side of the compact threshold,
    // 9000 above the 8100 of a compressed chunk, and 66000 above the 65536 of a plain one. The
    // last two therefore test splitting.
    const struct {
        std::size_t n, triangles;
        bool compress;
    } cases[] = {{70, 60, true},      {70, 60, false},  {64, 40, true},       {3000, 4000, true},
                 {9000, 12000, true}, {300, 900, true}, {66000, 20000, false}};
    int k = 0;
    for (const auto& c : cases) {
        const Mesh m = random_mesh(rng, c.n, c.triangles);
        std::string name = "p";
        name += std::to_string(k++);
        name += ".html";
        const std::string path = dir.file(name);
        ASSERT_TRUE(EXPORT::write_webgl_page(path, "r.keth", m.vertices, m.indices, 3, 3, m.normals, m.palette,
                                             m.colour_map, c.compress)
                        .written);
        const std::string label = std::to_string(c.n) + (c.compress ? " compressed" : " plain");
        check_syntax(node, path, path);
        expect_round_trip(m, decode_page(node, path), c.compress, label);
    }
}

// Compressed payload texts evaluate back to themselves in the page's functions.
TEST(WebglPageInNode, CompressedLiteralsEvaluateToThemselves) {
    const std::string node = TESTSUPPORT::find_tool("node");
    REQUIRE_PAGE_TOOL(node, "node");
    ScratchDir dir;
    std::mt19937 rng(7);
    const std::string alphabet(EXPORT::k90_alphabet);
    const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    std::vector<std::string> texts;
    for (int t = 0; t < 200; ++t) {
        // Even rounds draw from the base64 characters and odd ones from the exporter's own
        // alphabet, so both kinds of payload text are covered.
        const std::string& chars = t % 2 ? alphabet : base64;
        std::string s;
        const std::size_t pieces = 1 + rng() % 8;
        for (std::size_t p = 0; p < pieces; ++p) {
            // Four shapes of piece: random characters, one fixed character alternating with random
            // ones, a run of a single character, and two characters alternating. A length of 0 is
            // possible, so a text can be empty.
            const std::uint32_t kind = rng() % 4;
            const std::size_t len = rng() % 60;
            const char a = chars[rng() % chars.size()], b = chars[rng() % chars.size()];
            for (std::size_t i = 0; i < len; ++i) {
                if (kind == 0)
                    s += chars[rng() % chars.size()];
                else if (kind == 1)
                    s += (i % 2 ? chars[rng() % chars.size()] : a);
                else if (kind == 2)
                    s += a;
                else
                    s += (i % 2 ? b : a);
            }
            // Adds an ascending run of 62 characters; if several pieces of one text get it, the
            // text also holds a long repeat.
            if (rng() % 5 == 0) s += "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        }
        texts.push_back(s);
    }
    // The script is the page's real decoder source followed by an array of the compressed
    // literals, so the texts are expanded by the functions that the viewer uses.
    std::string script =
        EXPORT_TEST::read_file(std::string(KETH_SOURCE_DIR) + "/export/webgl/assets/decode_literals.js");
    script += "var L=[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) script += ',';
        // The alphabet's apostrophe and space are fine inside double quotes.
        script += '"' + EXPORT::compress_js_literal(texts[i]) + '"';
    }
    script += "];";
    const std::string path = dir.file("literals.js");
    std::ofstream(path, std::ios::binary) << script;
    const auto run = TESTSUPPORT::run_program(node, {runner, "--literals", path});
    ASSERT_EQ(run.exit_status, 0) << run.output.substr(0, 2000);
    std::istringstream in(run.output);
    for (const std::string& expected : texts) {
        std::string line;
        // An empty text still has to produce its own empty line; a missing line ends the test
        // here, before later texts are compared with the wrong ones.
        ASSERT_TRUE(static_cast<bool>(std::getline(in, line)));
        EXPECT_EQ(line, expected);
    }
}

// keth's page of a script holds the OBJ file's triangles, centred at unit size.
struct KethPage {
    // The reference mesh, written by the same keth run as the page.
    TESTSUPPORT::ObjFile obj;
    Decoded page;
    // The raw page, kept so that a test can search it for function names.
    std::string text;
};

// One keth run writes both the OBJ file and the page, so both hold the same tessellation and can
// be compared triangle by triangle.
KethPage keth_page(const std::string& node, const ScratchDir& dir, const std::string& name, int segments, int rings,
                   bool compress) {
    KethPage out;
    std::ofstream(dir.file(name + ".keth"))
        << "A = SPHERE(1, " << segments << ", " << rings << ");\nA.RGB(1, 0, 0);\nRETURN A;\n";
    std::vector<std::string> words = {"-no_op", "-n", "-t", "-obj", "-wgl"};
    if (compress) words.push_back("-compress");
    words.push_back(name);
    const auto run = TESTSUPPORT::run_keth(words, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.output;
    out.obj = TESTSUPPORT::read_obj_file(dir.file(name + "_TESS.obj"));
    out.text = EXPORT_TEST::read_file(dir.file(name + ".html"));
    check_syntax(node, dir.file(name + ".html"), dir.file(name));
    out.page = decode_page(node, dir.file(name + ".html"));
    return out;
}

// Every page triangle as three OBJ vertex classes (positions equal within
// `tolerance` after the OBJ mesh is centred and scaled to unit size).
void expect_obj_triangles(const KethPage& k, double tolerance, std::size_t chunks) {
    ASSERT_TRUE(k.page.ok);
    EXPECT_EQ(k.page.dec.size(), chunks);
    const auto& c = k.obj.coordinates;
    ASSERT_FALSE(c.empty());
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = c[a];
    for (std::size_t i = 0; i < c.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], c[i]);
        hi[i % 3] = std::max(hi[i % 3], c[i]);
    }
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    // Moves the middle of the bounding box to the origin and divides all axes by the largest
    // extent, which keeps the proportions. For a sphere of radius 1 the extent is 2, so a
    // coordinate of 1 becomes 0.5. The extent must not be zero.
    const auto unit = [&](std::size_t v, int a) { return (c[3 * v + a] - (lo[a] + hi[a]) / 2) / extent; };
    // A grid of cells much larger than the tolerance; a point is looked up in its cell and the neighbours.
    const double cell = 1e-3;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
    const auto cell_of = [&](double x) { return static_cast<std::int64_t>(std::floor(x / cell)); };
    // Packs three cell numbers into one integer, with 8192 values for each. Unit coordinates give
    // cells from about -500 to 500, so the offset of 4096 keeps each part positive and two
    // different cells of the mesh cannot share a key.
    const auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        return (x + 4096) * 8192 * 8192 + (y + 4096) * 8192 + (z + 4096);
    };
    const std::size_t nv = c.size() / 3;
    std::vector<std::size_t> klass(nv);
    // Returns the class of the first stored vertex that lies within the tolerance on each axis, or
    // -1. The neighbouring cells matter for a point near a cell border, whose match may have
    // fallen just across it.
    const auto find = [&](double x, double y, double z) -> long {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = grid.find(key(cell_of(x) + dx, cell_of(y) + dy, cell_of(z) + dz));
                    if (it == grid.end()) continue;
                    for (std::size_t v : it->second) {
                        if (std::abs(unit(v, 0) - x) <= tolerance && std::abs(unit(v, 1) - y) <= tolerance &&
                            std::abs(unit(v, 2) - z) <= tolerance) {
                            return static_cast<long>(klass[v]);
                        }
                    }
                }
        return -1;
    };
    for (std::size_t v = 0; v < nv; ++v) {
        // The lookup comes before the vertex enters the grid, so it finds only earlier vertices.
        // If vertices 0 and 7 share a position, 0 founds class 0 and 7 joins it. The page may then
        // use either copy at a seam or pole without a false difference.
        const long found = find(unit(v, 0), unit(v, 1), unit(v, 2));
        klass[v] = found >= 0 ? static_cast<std::size_t>(found) : v;
        // klass[v] has to be set before this line, because a later lookup reads it as soon as the
        // vertex is in the grid.
        grid[key(cell_of(unit(v, 0)), cell_of(unit(v, 1)), cell_of(unit(v, 2)))].push_back(v);
    }
    std::vector<long> want;
    for (const auto& f : k.obj.faces) {
        ASSERT_EQ(f.size(), 3u);
        for (std::int32_t v : f) want.push_back(static_cast<long>(klass[static_cast<std::size_t>(v)]));
    }
    std::vector<long> got;
    std::size_t lost = 0;
    for (std::size_t s = 0; s < k.page.dec.size(); ++s) {
        for (long v : k.page.T[s]) {
            // Page indices count from the start of their own chunk, so the position is read from
            // the same chunk's array.
            const auto at = static_cast<std::size_t>(3 * v);
            const long found = find(k.page.V[s][at], k.page.V[s][at + 1], k.page.V[s][at + 2]);
            lost += found < 0;
            // A vertex without a match is stored as -1 and not dropped, which keeps the following
            // indices grouped in the right threes.
            got.push_back(found);
        }
    }
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(canonical(got), canonical(want));
}

TEST(WebglPageInNode, KethPagesHoldTheObjTriangles) {
    const std::string node = TESTSUPPORT::find_tool("node");
    REQUIRE_PAGE_TOOL(node, "node");
    ScratchDir dir;
    // About 20,000 vertices compressed: 3 chunks; about 80,000 plain: 2 chunks.
    const KethPage compressed = keth_page(node, dir, "mid", 200, 100, true);
    // Rounding to six decimals moves a coordinate by at most 0.0000005, well inside this
    // tolerance.
    expect_obj_triangles(compressed, 2e-6, 3);
    const KethPage plain = keth_page(node, dir, "big", 400, 200, false);
    expect_obj_triangles(plain, 2e-6, 2);
    // The plain page must carry none of these decoders and the compressed page all of them.
    for (const char* decoder :
         {"function DCDA", "function EDCDA", "function DTFUI16A", "const K90M", "function RLSUI8"}) {
        EXPECT_EQ(plain.text.find(decoder), std::string::npos) << decoder;
        EXPECT_NE(compressed.text.find(decoder), std::string::npos) << decoder;
    }
}

// The viewer's controls, run on a page whose context is a stand-in: K is set
// as main would set it, and frames are not drawn.
TEST(WebglPageInNode, ViewerControls) {
    const std::string node = TESTSUPPORT::find_tool("node");
    REQUIRE_PAGE_TOOL(node, "node");
    ScratchDir dir;
    const std::string path = dir.file("v.html");
    std::mt19937 rng(3);
    const Mesh m = random_mesh(rng, 10, 5);
    ASSERT_TRUE(
        EXPORT::write_webgl_page(path, "v.keth", m.vertices, m.indices, 3, 3, m.normals, m.palette, m.colour_map, false)
            .written);
    // A non-empty K makes the handlers act, and the empty RF replaces the drawing of a frame. i
    // and E are a loop counter and an event stub for the expressions that follow.
    const std::string ready = "K={};RF=function(){};var i,E={preventDefault:function(){}};";
    // A wheel event changes the zoom by 0.025, so 1.75 reaches 5 after 130 events and 0.25 after
    // 60. The loops of 400 go far beyond both, and the result shows the limit rather than the sum.
    const struct {
        const char* hash;
        std::string expression;
        const char* expected;
    } cases[] = {
        {"", "ZF+','+RX/PI+','+RY/PI+','+msaa", "1.75,0.125,-0.125,2"},
        // Handlers do nothing before main has a context.
        {"", "ms_e({wheelDelta:-120,preventDefault:function(){}});ZF", "1.75"},
        // The wheel moves by the zoom step and stops at 0.25 and 5.
        {"", ready + "ms_e({wheelDelta:120,preventDefault:E.preventDefault});ZF", "1.775"},
        {"", ready + "for(i=0;i<400;i++)ms_e({wheelDelta:120,preventDefault:E.preventDefault});ZF", "5"},
        {"", ready + "for(i=0;i<400;i++)ms_e({wheelDelta:-120,preventDefault:E.preventDefault});ZF", "0.25"},
        {"", ready + "for(i=0;i<400;i++)ms_e({detail:-3,preventDefault:E.preventDefault});ZF", "5"},
        // Keys act only with Ctrl or Meta; Ctrl+0 resets to 2, not 1.75.
        {"", ready + "kd_e({keyCode:48,preventDefault:E.preventDefault});ZF", "1.75"},
        {"", ready + "kd_e({keyCode:48,ctrlKey:true,preventDefault:E.preventDefault});ZF", "2"},
        {"", ready + "for(i=0;i<100;i++)kd_e({keyCode:187,metaKey:true,preventDefault:E.preventDefault});ZF", "0.25"},
        {"", ready + "for(i=0;i<100;i++)kd_e({keyCode:189,ctrlKey:true,preventDefault:E.preventDefault});ZF", "5"},
        {"", ready + "RX=1;RY=2;kd_e({keyCode:72,ctrlKey:true,preventDefault:E.preventDefault});RX/PI+','+RY/PI",
         "0.125,-0.125"},
        // A pinch: spreading the fingers brings the model closer, down to 0.25.
        {"",
         ready + "g('glc').width=200;g('glc').height=100;"
                 "ts_e({touches:[{pageX:0,pageY:0,identifier:1},{pageX:10,pageY:0,identifier:2}],"
                 "preventDefault:E.preventDefault});"
                 "tm_e({touches:[{pageX:0,pageY:0},{pageX:35,pageY:0}],preventDefault:E.preventDefault});ZF",
         "0.75"},
        {"",
         ready + "g('glc').width=200;g('glc').height=100;"
                 "ts_e({touches:[{pageX:0,pageY:0,identifier:1},{pageX:10,pageY:0,identifier:2}],"
                 "preventDefault:E.preventDefault});"
                 "tm_e({touches:[{pageX:0,pageY:0},{pageX:9000,pageY:0}],preventDefault:E.preventDefault});ZF",
         "0.25"},
        // Themes from the address: the last of light, silver, dark that is present wins.
        {"#dark", "CLICKS.join(',')", "dark"},
        {"#dark-light", "CLICKS.join(',')", "light,dark"},
        {"", "gd('40','20');g('cp').style.background", "radial-gradient(circle,#404040,#202020)"},
        // After main: "nomsaa" halves the backing store and the capture canvas.
        {"#nomsaa", ready + "hsync_post();msaa+','+g('crc').width", "1,512"},
        {"#light-notheme-nomax-animate",
         ready + "hsync_post();[anm,g('fs').style.display,g('light').style.display,"
                 "g('anm').style.display].join(',')",
         "true,,,block"},
    };
    for (const auto& c : cases) {
        // Each case starts its own node process, so zoom, rotation and theme begin from their
        // defaults every time.
        const auto run = TESTSUPPORT::run_program(node, {runner, "--eval", path, c.hash, c.expression});
        EXPECT_EQ(run.output, std::string(c.expected) + "\n") << c.hash << " " << c.expression;
    }
}

TEST(WebglPageInChromium, DrawsTheRedModelSilently) {
    const std::string node = TESTSUPPORT::find_tool("node");
    REQUIRE_PAGE_TOOL(node, "node");
    const std::string chromium = TESTSUPPORT::find_tool("chromium");
    REQUIRE_PAGE_TOOL(chromium, "chromium");
    ScratchDir dir;
    std::ofstream(dir.file("red.keth")) << "A = SPHERE(1, 32, 16);\nA.RGB(1, 0, 0);\nRETURN A;\n";
    // Both passes write red.html, so the second replaces the first. The script copy, the
    // screenshot and the profile get a name per pass, which keeps the browser runs apart.
    for (const bool compress : {false, true}) {
        std::vector<std::string> words = {"-no_op", "-wgl", "red"};
        if (compress) words.insert(words.begin(), "-compress");
        ASSERT_EQ(TESTSUPPORT::run_keth(words, dir.path()).exit_status, 0);
        check_syntax(node, dir.file("red.html"), dir.file(compress ? "compact" : "plain"));
        const std::string shot = dir.file(compress ? "compact.png" : "plain.png");
        const std::string profile = dir.file(compress ? "profile-compact" : "profile-plain");
        // WebGL is rendered in software, so no graphics card is needed. The virtual time budget
        // lets the page's timers advance before the screenshot, and logging to stderr brings the
        // console messages into the captured output.
        const auto run = TESTSUPPORT::run_program(
            chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update", "--disable-sync",
                       "--enable-unsafe-swiftshader", "--user-data-dir=" + profile, "--window-size=400,400",
                       "--virtual-time-budget=5000", "--enable-logging=stderr", "--v=0", "--screenshot=" + shot,
                       "file://" + dir.file("red.html")});
        ASSERT_TRUE(EXPORT_TEST::file_exists(shot)) << run.output;
        // Console lines of the page; the renderer's own performance notices
        // about reading pixels back for the screenshot are not the page's.
        std::istringstream lines(run.output);
        std::string line, console;
        while (std::getline(lines, line)) {
            if (line.find(":CONSOLE") != std::string::npos && line.find("GL Driver Message") == std::string::npos) {
                // The lines are collected and compared as a whole, so a failure shows every
                // message of the page at once.
                console += line + "\n";
            }
        }
        EXPECT_EQ(console, "") << (compress ? "compressed" : "plain");
        const auto counted = TESTSUPPORT::run_program(node, {png_counter, shot});
        std::istringstream in(counted.output);
        long total = 0, red = 0, grey = 0, other = 0;
        in >> total >> red >> grey >> other;
        // A 400 by 400 window gives 160000 pixels. If the counter printed no numbers, the total
        // would not match and this check would fail.
        EXPECT_EQ(total, 160000) << counted.output;
        // The unit sphere fills about a fifth of the view; the rest is the grey background.
        EXPECT_GT(red, total / 10) << counted.output;
        // The bounds of a tenth and a half are well below the expected shares, which leaves room
        // for shading and blended edge pixels.
        EXPECT_GT(grey, total / 2) << counted.output;
    }
}

}  // namespace
