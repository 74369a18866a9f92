// Prefix files: records written and read back whole, elements evaluated on a
// record read from a file behaving exactly as the whole script evaluated
// directly, the exact bytes of small files, and damaged files that fail to
// load or restore nulls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "support/script_run.h"
#include "interop/ccpp.h"
#include "interop/prefix_compute.h"
#include "interpreter/evaluation.h"
#include "kernel/kernel_settings.h"
#include "support/scratch_dir.h"

namespace {

using TESTSUPPORT::ScriptRun;

// Floating-point fields are compared with no tolerance, since a file round trip must give back the
// same values. Serial, host and strings are not compared: a loaded mesh may differ in them, and
// the round-trip test checks them by itself.
void expect_same_mesh(const MSH& a, const MSH& b) {
    EXPECT_EQ(a.V, b.V);
    EXPECT_EQ(a.I, b.I);
    EXPECT_EQ(a.T, b.T);
    EXPECT_EQ(a.D, b.D);
    EXPECT_EQ(a.N, b.N);
    EXPECT_EQ(a.C, b.C);
    EXPECT_EQ(a.UV, b.UV);
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.triangle_faces, b.triangle_faces);
    EXPECT_EQ(a.convex, b.convex);
    EXPECT_EQ(a.bounds, b.bounds);
    EXPECT_EQ(a.F, b.F);
    EXPECT_EQ(a.K, b.K);
    EXPECT_EQ(a.G, b.G);
    EXPECT_EQ(a.O, b.O);
}

// Every field that the file carries.
void expect_same_record(const CCPP& a, const CCPP& b) {
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.empty, b.empty);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.ints, b.ints);
    EXPECT_EQ(a.longs, b.longs);
    EXPECT_EQ(a.doubles, b.doubles);
    EXPECT_EQ(a.bools, b.bools);
    EXPECT_EQ(a.chars, b.chars);
    EXPECT_EQ(a.strings, b.strings);
    // Fatal because the loop indexes both lists. A failed ASSERT leaves this helper but not the
    // calling test, which goes on.
    ASSERT_EQ(a.meshes.size(), b.meshes.size());
    for (std::size_t k = 0; k < a.meshes.size(); ++k) expect_same_mesh(a.meshes[k], b.meshes[k]);
    ASSERT_EQ(a.outlines.size(), b.outlines.size());
    for (std::size_t k = 0; k < a.outlines.size(); ++k) {
        const SHP& x = a.outlines[k];
        const SHP& y = b.outlines[k];
        EXPECT_EQ(x.V, y.V);
        EXPECT_EQ(x.I, y.I);
        EXPECT_EQ(x.D, y.D);
        EXPECT_EQ(x.C, y.C);
        EXPECT_EQ(x.closed, y.closed);
        EXPECT_EQ(x.convex, y.convex);
        EXPECT_EQ(x.winding_sign, y.winding_sign);
        EXPECT_EQ(x.bounds, y.bounds);
        EXPECT_EQ(x.F, y.F);
        EXPECT_EQ(x.G, y.G);
    }
    EXPECT_EQ(a.array_types, b.array_types);
    EXPECT_EQ(a.array_dimension_counts, b.array_dimension_counts);
    EXPECT_EQ(a.array_extents, b.array_extents);
    EXPECT_EQ(a.array_roots, b.array_roots);
    EXPECT_EQ(a.array_offsets, b.array_offsets);
    EXPECT_EQ(a.array_counts, b.array_counts);
    EXPECT_EQ(a.array_items, b.array_items);
    EXPECT_EQ(a.map_keys, b.map_keys);
    EXPECT_EQ(a.map_values, b.map_values);
    EXPECT_EQ(a.entity_types, b.entity_types);
    EXPECT_EQ(a.entity_depths, b.entity_depths);
    EXPECT_EQ(a.entity_values, b.entity_values);
    EXPECT_EQ(a.variable_names, b.variable_names);
    EXPECT_EQ(a.variable_entities, b.variable_entities);
    EXPECT_EQ(a.identifiers, b.identifiers);
    EXPECT_EQ(a.result, b.result);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void put_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Entry k sits at byte 4 * k in the machine's own byte order. The string must hold at least 4 * k
// + 4 bytes; memcpy avoids relying on its alignment.
std::int32_t header_word(const std::string& bytes, std::size_t k) {
    std::int32_t word = 0;
    std::memcpy(&word, bytes.data() + 4 * k, sizeof word);
    return word;
}

void set_header_word(std::string& bytes, std::size_t k, std::int32_t word) {
    std::memcpy(bytes.data() + 4 * k, &word, sizeof word);
}

// The lines the script printed with PRINT, in order.
std::string user_lines(const std::string& console) {
    std::istringstream in(console);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        // Invariant messages are kept beside the user lines, so one that appears in only one of
        // two runs breaks their comparison. Everything else on the console is dropped.
        if (line.starts_with("%    > USER") || line.find("CCPP-INVARIANT") != std::string::npos) out += line + "\n";
    }
    return out;
}

struct Evaluated {
    std::string printed;
    EvaluationResult result;
};

// A null record means a direct evaluation of the whole script. The caller has to destroy the
// result it gets back.
Evaluated evaluate(const std::string& script, const CCPP* record) {
    testing::internal::CaptureStdout();
    Evaluated e;
    e.result = record != nullptr ? CORE::evaluate_script(script, *record, false) : CORE::evaluate_script(script, false);
    e.printed = user_lines(testing::internal::GetCapturedStdout());
    return e;
}

// The name labels a case in failures and is also the key by which RecordedValuesAndLinks picks a
// prefix, so a row renamed here must be renamed there too.
struct RoundTrip {
    const char* name;
    std::string prefix;
    std::string element;  // what the element adds behind the prefix
    std::string printed;  // a line the element must print, with the prefix as without
};

// The printed texts can be worked out by hand. In the rebound array, h keeps the array holding 4
// and 5 when g becomes 1, and h[2] = 6 gives {4,5,6}. For the lost root, row is {3,4}; the prefix
// makes it {9,4} and the element {9,8}. In the function row, a is 2.0, b = twice(a) is 4.0 and
// twice(b) prints 8.0.
const RoundTrip kRoundTrips[] = {
    {"parameters only", "INT count = 5; DBL size = 2.5; STR label = \"a, b\";",
     "PRINT(TO_STRING(count)); PRINT(TO_STRING(size)); PRINT(label); RETURN CUBE(size);", "[ \"a, b\" ]"},
    {"scalars of six types",
     "i = 7; d = 2.5; L = 5L; b1 = true; b2 = false; b3 = true; c = 'q'; s1 = \"a b\"; s2 = \"x,y;z\"; s3 = \"\";",
     "PRINT(TO_STRING(i)); PRINT(TO_STRING(d)); PRINT(TO_STRING(L)); PRINT(TO_STRING(b1)); PRINT(TO_STRING(b2)); "
     "PRINT(TO_STRING(b3)); PRINT(TO_STRING(c)); PRINT(s1); PRINT(s2); PRINT(s3); RETURN CUBE(d);",
     "[ \"x,y;z\" ]"},
    {"a mesh", "c = CUBE(0, 0, 0, 1, 2, 3); c.TX(4); o = CIRCLE; o.TX(2);", "RETURN c;", ""},
    {"an outline", "c = CUBE(0, 0, 0, 1, 2, 3); c.TX(4); o = CIRCLE; o.TX(2);", "RETURN o;", ""},
    {"a generic INT array, rebound", "g = [3]; g[0] = 4; g[1] = 5; h = g; g = 1;",
     "PRINT(TO_STRING(h)); h[2] = 6; PRINT(TO_STRING(h)); PRINT(TO_STRING(g)); RETURN CUBE(1.0);", "{4,5,6}"},
    {"a typesafe root and its view", "r = DBL{{1.0, 2.0}, {3.0, 4.0}}; row = r[1];",
     "row[0] = 7.5; PRINT(TO_STRING(r)); PRINT(TO_STRING(row)); RETURN CUBE(1.0);", "7.5"},
    {"a view whose root lost its entity", "r = INT{{1, 2}, {3, 4}}; row = r[1]; r = 0; row[0] = 9;",
     "PRINT(TO_STRING(row)); row[1] = 8; PRINT(TO_STRING(row)); PRINT(TO_STRING(r)); RETURN CUBE(1.0);", "I{9,8}"},
    {"a map entry without value", "m = map{a:1, b:zz};",
     "PRINT(TO_STRING(m)); PRINT(TO_STRING(m[\"a\"])); RETURN CUBE(1.0);", "M{"},
    {"an undefined variable", "u = zz; k = 2;", "PRINT(TO_STRING(u)); PRINT(TO_STRING(k)); RETURN CUBE(k);",
     "[ \"2\" ]"},
    {"one registered identifier", "b = CUBE(0, 0, 0, 2, 2, 1); t = CUBE(0, 0, 1, 1, 1, 1).ID(\"top\"); m = b + t;",
     "p = m[\"top\"]; RETURN p;", ""},
    {"a returned mesh", "c = CUBE(0, 0, 0, 1, 1, 2); RETURN c;", "", ""},
    {"a function defined between statements", "a = 2.0; DBL twice(DBL x) { RETURN x * 2.0; }; b = twice(a);",
     "PRINT(TO_STRING(b)); PRINT(TO_STRING(twice(b))); RETURN CUBE(b);", "[ \"8.0\" ]"},
};

TEST(CcppFile, RoundTripsBehaveAsTheDirectEvaluation) {
    const TESTSUPPORT::ScratchDir dir("keth_ccpp");
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        CCPP computed = INTEROP::compute_ccpp(c.prefix);
        testing::internal::GetCapturedStdout();
        const std::string path = dir.file("prefix.ccpp");
        ASSERT_TRUE(CCPP::write_file(computed, path));
        CCPP loaded = CCPP::load(path);
        ASSERT_EQ(loaded.active, 1);
        expect_same_record(computed, loaded);
        // A loaded mesh counts as a new one: it has a serial of its own and starts without a host
        // or strings.
        for (std::size_t k = 0; k < loaded.meshes.size(); ++k) {
            EXPECT_NE(loaded.meshes[k].serial, computed.meshes[k].serial);
            EXPECT_EQ(loaded.meshes[k].host, nullptr);
            EXPECT_TRUE(loaded.meshes[k].strings.empty());
        }

        // Both runs get the full text, prefix included; the record replaces the work of the
        // prefix, not its text.
        const std::string script = c.prefix + " " + c.element;
        Evaluated direct = evaluate(script, nullptr);
        Evaluated restored = evaluate(script, &loaded);
        EXPECT_EQ(restored.printed, direct.printed);
        // Agreement alone would also hold if both runs were wrong in the same way, so one line is
        // checked against a value written by hand.
        EXPECT_NE(restored.printed.find(c.printed), std::string::npos) << restored.printed;
        EXPECT_EQ(restored.printed.find("CCPP-INVARIANT"), std::string::npos) << restored.printed;
        // Two empty meshes would compare equal, so the direct run must have produced a real one.
        ASSERT_FALSE(direct.result.mesh.V.empty());
        expect_same_mesh(restored.result.mesh, direct.result.mesh);
        EXPECT_EQ(restored.result.identifiers, direct.result.identifiers);
        EvaluationResult::destroy(direct.result);
        EvaluationResult::destroy(restored.result);
    }
}

TEST(CcppFile, RecordedValuesAndLinks) {
    testing::internal::CaptureStdout();
    // Runs the prefix of the table row with exactly this name. An unknown name gives a default
    // record instead of an error, so the names below must match the table.
    const auto computed = [](const std::string& name) {
        for (const RoundTrip& c : kRoundTrips) {
            if (name == c.name) return INTEROP::compute_ccpp(c.prefix);
        }
        return CCPP{};
    };
    const CCPP scalars = computed("scalars of six types");
    const CCPP outline = computed("an outline");
    const CCPP lost_root = computed("a view whose root lost its entity");
    const CCPP map = computed("a map entry without value");
    const CCPP undefined = computed("an undefined variable");
    const CCPP returned = computed("a returned mesh");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(scalars.bools, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(scalars.strings, (std::vector<std::string>{"a b", "x,y;z", ""}));
    EXPECT_EQ(outline.outlines.size(), 1u);
    // The root survives only through its view: no entity names array 0.
    ASSERT_EQ(lost_root.array_roots.size(), 2u);
    // Array 1 is the view row, and it names array 0, the former r, as its root.
    EXPECT_EQ(lost_root.array_roots[1], 0);
    for (std::size_t e = 0; e < lost_root.entity_types.size(); ++e) {
        EXPECT_FALSE(lost_root.entity_types[e] == 10 && lost_root.entity_values[e] == 0);
    }
    ASSERT_EQ(map.map_values.size(), 1u);
    // The entry b:zz keeps its key, and -1 in its place records that it has no value.
    EXPECT_EQ(map.map_values[0][1], -1);
    EXPECT_EQ(undefined.variable_names[0], "u");
    // The name is recorded even though zz gave it nothing; -1 means no entity.
    EXPECT_EQ(undefined.variable_entities[0], -1);
    ASSERT_GE(returned.result, 0);
    EXPECT_EQ(returned.entity_types[static_cast<std::size_t>(returned.result)], 1);
}

TEST(CcppFile, RegistryOfOneNameIsKeptAndPostRecordBindsTheMesh) {
    // TI with only the reserved empty name leaves the run's registry alone.
    CCPP record;
    // A default record is inactive and marked empty, so both flags are set by hand before it is
    // restored.
    record.active = 1;
    record.empty = 0;
    record.identifiers = {""};
    {
        ScriptRun run{"", ScriptRun::ParametersOnly{}};
        run.store.identifiers = {"", "kept"};
        CCPP::restore(&run.root, record);
        EXPECT_EQ(run.store.identifiers, (std::vector<std::string>{"", "kept"}));
    }
    record.identifiers = {"", "top"};
    {
        ScriptRun run{"", ScriptRun::ParametersOnly{}};
        CCPP::restore(&run.root, record);
        // With a second name present the record's registry is taken over whole, reserved empty
        // name included.
        EXPECT_EQ(run.store.identifiers, (std::vector<std::string>{"", "top"}));
    }

    // The record a post body gets: one mesh bound to the parameter name and
    // made the result, through a file and back.
    CCPP post;
    post.active = 1;
    post.empty = 0;
    post.mode = MESH_MODE_UNION;
    post.meshes.push_back(MSH::init({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, 3, 3));
    // The sections are tied together by index: result 0 is entity 0, whose type 1 means a mesh and
    // whose value 0 picks meshes[0]. The variable m points at the same entity, so the name and the
    // result reach one mesh.
    post.entity_types = {1};
    post.entity_depths = {0};
    post.entity_values = {0};
    post.variable_names = {"m"};
    post.variable_entities = {0};
    post.identifiers = {""};
    post.result = 0;
    std::string bytes;
    ASSERT_TRUE(CCPP::to_bytes(post, bytes));
    CCPP loaded;
    ASSERT_TRUE(CCPP::from_bytes(loaded, bytes));
    expect_same_record(post, loaded);
    EvaluationResult same = CORE::evaluate_script("", loaded, false);
    EXPECT_EQ(same.mesh.V, post.meshes[0].V);
    // Here m has to resolve through the record. Moving by 1 along x takes the first corner from
    // (0,0,0) to (1,0,0), hence the 1.0 below.
    EvaluationResult moved = CORE::evaluate_script("RETURN m.T(1, 0, 0);", loaded, false);
    ASSERT_EQ(moved.mesh.V.size(), 9u);
    EXPECT_EQ(moved.mesh.V[0], 1.0);
    EvaluationResult::destroy(same);
    EvaluationResult::destroy(moved);
}

TEST(CcppFile, ExactBytesOfSmallFiles) {
    const TESTSUPPORT::ScratchDir dir("keth_ccpp");
    // The mode in force while the record is computed ends up in the file. The setting is global,
    // so it is set to OPTIMAL right after, or later tests in this process would run in BASIC.
    kernel_settings.mesh_mode = MESH_MODE_BASIC;
    CCPP empty = INTEROP::compute_ccpp("");
    kernel_settings.mesh_mode = MESH_MODE_OPTIMAL;
    std::string bytes;
    ASSERT_TRUE(CCPP::to_bytes(empty, bytes));
    // 28 header words of 4 bytes make 112, and the length of the one reserved identifier adds 4.
    ASSERT_EQ(bytes.size(), 116u);
    for (std::size_t k = 0; k < 28; ++k) {
        // Entry 23 counts the identifiers, 25 is the result with -1 for none, and 27 is the mode;
        // an empty script leaves the rest at zero.
        const std::int32_t expected = k == 23 ? 1 : k == 25 ? -1 : k == 27 ? MESH_MODE_BASIC : 0;
        EXPECT_EQ(header_word(bytes, k), expected) << k;
    }
    EXPECT_EQ(header_word(bytes, 28), 0);  // the one identifier length

    // Booleans as the characters "1" and "0"; the key count written three times.
    CCPP values;
    values.active = 1;
    values.bools = {true, false, true};
    values.map_keys = {{"k", "ey"}};
    values.map_values = {{-1, -1}};
    ASSERT_TRUE(CCPP::to_bytes(values, bytes));
    // Nothing is stored ahead of the booleans here, so they follow the 112-byte header directly,
    // one character each.
    EXPECT_EQ(bytes.substr(112, 3), "101");
    EXPECT_EQ(header_word(bytes, 17), 2);
    EXPECT_EQ(header_word(bytes, 19), 2);
    EXPECT_EQ(header_word(bytes, 20), 2);
    // The keys k and ey have 3 characters together; this entry holds that total, not a number of
    // keys.
    EXPECT_EQ(header_word(bytes, 18), 3);

    // An inactive record is not written and touches no file.
    const std::string untouched = dir.file("untouched.ccpp");
    EXPECT_FALSE(CCPP::write_file(CCPP{}, untouched));
    EXPECT_TRUE(file_bytes(untouched).empty());
    EXPECT_FALSE(CCPP::write_file(empty, dir.file("no/such/dir.ccpp")));

    // 112 bytes of zero counts with R -1 load as an active empty record; one
    // byte fewer is refused and leaves the default record.
    std::string header(112, '\0');
    // Zero would name entity 0, which a file without entities does not have, so no result has to
    // be written as -1.
    set_header_word(header, 25, -1);
    put_file(dir.file("header.ccpp"), header);
    const CCPP loaded = CCPP::load(dir.file("header.ccpp"));
    EXPECT_EQ(loaded.active, 1);
    EXPECT_EQ(loaded.empty, 0);
    EXPECT_EQ(loaded.result, -1);
    EXPECT_EQ(loaded.mode, 0);
    EXPECT_TRUE(loaded.identifiers.empty() && loaded.source.empty() && loaded.entity_types.empty());
    put_file(dir.file("short.ccpp"), header.substr(0, 111));
    // The last two paths are an empty name and the folder itself. All four must give the default
    // record: inactive, empty, mode -1.
    for (const std::string& path : {dir.file("short.ccpp"), dir.file("missing.ccpp"), std::string(), dir.path()}) {
        const CCPP refused = CCPP::load(path);
        EXPECT_EQ(refused.active, 0) << path;
        EXPECT_EQ(refused.empty, 1) << path;
        EXPECT_EQ(refused.mode, -1) << path;
    }
}

// A record with every kind of section, for damaging.
CCPP rich_record() {
    testing::internal::CaptureStdout();
    // The view row depends on its root r, and b:zz leaves a map slot with no value, so there are
    // links between sections and empty slots to damage.
    CCPP record = INTEROP::compute_ccpp(
        "INT n = 2; d = 2.5; L = 5L; b = true; c = 'q'; s = \"a,b\"; g = [2]; g[0] = n; "
        "r = INT{{1, 2}, {3, 4}}; row = r[1]; m = map{a:1, b:zz}; o = TOROID; "
        "t = CUBE(1.0).ID(\"top\"); RETURN t;");
    testing::internal::GetCapturedStdout();
    return record;
}

// Restores a record and evaluates an element on it; what matters is that
// neither crashes nor trips the sanitizers.
void restore_and_evaluate(const CCPP& record) {
    testing::internal::CaptureStdout();
    {
        ScriptRun run{"", ScriptRun::ParametersOnly{}};
        CCPP::restore(&run.root, record);
    }
    // The script starts with the record's own source, as in the round trips, and then reads the
    // array, the view and the map, so restored links are followed and not merely built.
    EvaluationResult result =
        CORE::evaluate_script(record.source + " x = r; y = row[1]; z = m[\"a\"]; RETURN t;", record, false);
    EvaluationResult::destroy(result);
    testing::internal::GetCapturedStdout();
}

TEST(CcppFile, DamagedFilesFailToLoadOrRestoreNulls) {
    const CCPP record = rich_record();
    std::string whole;
    ASSERT_TRUE(CCPP::to_bytes(record, whole));
    CCPP read;
    ASSERT_TRUE(CCPP::from_bytes(read, whole));
    restore_and_evaluate(read);

    // Cut at every length.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // On the first pass read still holds the good record, so a refused load must also reset it
        // to inactive.
        EXPECT_FALSE(CCPP::from_bytes(read, whole.substr(0, n))) << n;
        EXPECT_EQ(read.active, 0);
    }
    // Through the file reader too, at a few lengths, and one byte too many.
    const TESTSUPPORT::ScratchDir dir("keth_ccpp");
    for (const std::size_t n : {std::size_t{112}, whole.size() / 2, whole.size() - 1}) {
        put_file(dir.file("cut.ccpp"), whole.substr(0, n));
        EXPECT_EQ(CCPP::load(dir.file("cut.ccpp")).active, 0) << n;
    }
    // The contents must use up the file exactly; a byte left over refuses it as well.
    put_file(dir.file("long.ccpp"), whole + "x");
    EXPECT_EQ(CCPP::load(dir.file("long.ccpp")).active, 0);

    // Negative, huge and disagreeing counts in every header entry but R and mode.
    for (std::size_t k = 0; k < 28; ++k) {
        // Entry 25 is the result and 27 the mode. Neither is the size of anything in the file, so
        // a changed value there need not contradict the rest and may load.
        if (k == 25 || k == 27) continue;
        // The last value is one more than the true count: it looks plausible and can be caught
        // only by disagreeing with the rest of the file.
        for (const std::int32_t word : {-1, INT32_MIN, INT32_MAX, header_word(whole, k) + 1}) {
            std::string damaged = whole;
            set_header_word(damaged, k, word);
            EXPECT_FALSE(CCPP::from_bytes(read, damaged)) << k << " " << word;
        }
    }

    // Scrambled bytes: whatever still loads restores without harm.
    std::mt19937 random(7);
    int loaded = 0;
    // The fixed seed gives the same damaged files on each run, so a failing round can be repeated.
    // Each round starts from the whole bytes and redraws one to four of them.
    for (int round = 0; round < 400; ++round) {
        std::string damaged = whole;
        const int flips = 1 + round % 4;
        for (int f = 0; f < flips; ++f) {
            // Positions start at 112, so the header stays true and the damage falls in the
            // sections behind it.
            const std::size_t at = 112 + random() % (damaged.size() - 112);
            damaged[at] = static_cast<char>(random() & 0xFF);
        }
        if (CCPP::from_bytes(read, damaged)) {
            ++loaded;
            restore_and_evaluate(read);
        }
    }
    EXPECT_GT(loaded, 0);  // the values blocks take any bytes
}

TEST(CcppFile, IndicesOutOfRangeRestoreAsNull) {
    const CCPP record = rich_record();
    struct Damage {
        const char* name;
        void (*apply)(CCPP&);
    };
    // 1 << 30 is positive and fits an int, so these cases test the upper limit of an index without
    // overflowing; others go below zero.
    const Damage damages[] = {
        {"EI",
         [](CCPP& r) {
             for (auto& v : r.entity_values) v += 1000;
         }},
        {"AI start",
         [](CCPP& r) {
             for (auto& items : r.array_items)
                 if (items.size() == 1) items[0] = 1 << 30;
         }},
        {"AI entity",
         [](CCPP& r) {
             // An item of 0 becomes -5 and one of -1 becomes -4, so neither lands on -1, the mark
             // for no entity.
             for (auto& items : r.array_items)
                 for (auto& k : items) k = -5 - k;
         }},
        {"AK",
         [](CCPP& r) {
             for (auto& k : r.array_counts) k = 1 << 30;
         }},
        {"AP",
         [](CCPP& r) {
             for (auto& p : r.array_roots)
                 if (p >= 0) p = 1 << 20;
         }},
        {"A0",
         [](CCPP& r) {
             for (auto& o : r.array_offsets)
                 if (o >= 0) o = (1 << 30);
         }},
        {"AR",
         [](CCPP& r) {
             // An extent of 2 becomes -3 and one of 0 becomes -1, so a valid extent always turns
             // negative.
             for (auto& ar : r.array_extents)
                 for (auto& e : ar) e = -e - 1;
         }},
        {"AT",
         [](CCPP& r) {
             for (auto& t : r.array_types) t = 77;
         }},
        {"MV",
         [](CCPP& r) {
             for (auto& values : r.map_values)
                 for (auto& v : values) v = 1 << 30;
         }},
        {"VI",
         [](CCPP& r) {
             for (auto& v : r.variable_entities) v = 1 << 30;
         }},
        {"ET",
         [](CCPP& r) {
             for (auto& t : r.entity_types) t = -3;
         }},
        {"R", [](CCPP& r) { r.result = 1 << 30; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        CCPP damaged = CCPP::copy(record);
        d.apply(damaged);
        std::string bytes;
        ASSERT_TRUE(CCPP::to_bytes(damaged, bytes));
        CCPP read;
        // Counts and lengths still agree, so the file loads; the bad indices are left for restore,
        // which has to turn them into nulls.
        ASSERT_TRUE(CCPP::from_bytes(read, bytes));
        restore_and_evaluate(read);
    }

    // An array count beyond its section gives a null array, not a big one.
    CCPP damaged = CCPP::copy(record);
    for (auto& k : damaged.array_counts) k = 1 << 30;
    ScriptRun run{"", ScriptRun::ParametersOnly{}};
    testing::internal::CaptureStdout();
    CCPP::restore(&run.root, damaged);
    testing::internal::GetCapturedStdout();
    // No array is left in the store, not even one cut down to the items that exist.
    EXPECT_TRUE(run.store.arrays.empty());
    for (const Variable& v : run.root.variables) {
        if (v.name == "g" || v.name == "r" || v.name == "row") {
            EXPECT_EQ(v.value, nullptr) << v.name;
        }
    }
}

}  // namespace
