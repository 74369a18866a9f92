// The pieces of kethp's parallel road without a kernel: decoding parse
// output, decomposition, invocation groups, element files, the assembly
// log, the result reader and the hand-off writer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "parallel/decomposition.h"
#include "parallel/element_files.h"
#include "parallel/handoff_writer.h"
#include "parallel/invocation_groups.h"
#include "parallel/parsed_script.h"
#include "parallel/result_reader.h"
#include "result_file_builder.h"
#include "support/scratch_dir.h"

namespace {

using namespace PAR;

// A tagged parse block with the given directives and operations (one entry a line).
std::string block(const std::string& directives, const std::string& operations, const std::string& functions = "") {
    // The arguments go straight in front of their close tags, so a non-empty one has to end in its
    // own newline: "#A;\n" keeps </DIRECTIVES> on a line of its own. PARAMETERS, ERRORS, WARNINGS
    // and NOTES stay empty, so errors found after decoding come from the decoder's own checks.
    return "<DIRECTIVES>\n" + directives + "</DIRECTIVES>\n<PARAMETERS>\n</PARAMETERS>\n<FUNCTIONS>\n" + functions +
           "</FUNCTIONS>\n<OPERATIONS>\n" + operations +
           "</OPERATIONS>\n<ERRORS>\n</ERRORS>\n<WARNINGS>\n</WARNINGS>\n<NOTES>\n</NOTES>\n<SOURCE>src</SOURCE>\n";
}

// Decodes into a fresh ParsedScript, so nothing from an earlier decode can show up in the result.
ParsedScript decoded(const std::string& text) {
    ParsedScript script;
    decode_parse_output(script, "s.keth", "text", text);
    return script;
}

// The check applies only when the directives ask for a parallel script, in either letter case. It
// then wants exactly one operation, a lower-case return with a brace block. A missing or
// upper-case return gives one error text, an extra statement beside the return gives the other.
TEST(ParseOutputDecoding, TheParallelCheckAcceptsOnlyOneLowerCaseReturn) {
    const std::string invalid = "INVALID-PARALLEL-RETURN-ERROR;\n";
    const std::string superfluous =
        "SUPERFLUOUS STATEMENTS AT ROOT-OPERATIVE-SCOPE IN PARALLEL-ASSEMBLY -> EXPECTED SINGLE PARALLEL-RETURN "
        "STATEMENTS;\n";
    struct Case {
        std::string directives, operations;
        int parallel;
        std::string errors;
    };
    // Blanks and tabs between return and its brace, around the commas and before the final
    // semicolon are accepted. The last row has an upper-case RETURN but no #PARALLEL, so it ends
    // with parallel 0 and no error, unlike the third row.
    const Case cases[] = {
        {"#PARALLEL;\n", "return \t{ KETH(a) ,\tKETH(b) } ;\n", 1, ""},
        {"#parallel;\n", "return{};\n", 1, ""},  // the shortest form passes
        {"#PARALLEL;\n", "RETURN{ KETH(a) };\n", 0, invalid},
        {"#PARALLEL;\n", "", 0, invalid},
        {"#PARALLEL;\n", "a = 1;\nreturn { KETH(a) };\n", 0, superfluous},
        {"#KETH(a) { x; };\n", "RETURN x;\n", 0, ""},  // not parallel: no check
    };
    for (const Case& c : cases) {
        const ParsedScript script = decoded(block(c.directives, c.operations));
        EXPECT_EQ(script.parallel, c.parallel) << c.operations;
        EXPECT_EQ(script.errors(), c.errors) << c.operations;
        // A failed check records exactly one error, and the script still counts as decoded with
        // its source text kept. Callers therefore have to look at parallel or the errors, not at
        // decoded, to see whether the check passed.
        EXPECT_EQ(script.error_count(), c.errors.empty() ? 0 : 1) << c.operations;
        EXPECT_EQ(script.source, "src");
        EXPECT_EQ(script.decoded, 1);
    }
}

TEST(ParseOutputDecoding, AMissingBlockDecodesToEmptySectionsAndNoTrace) {
    // The script is first decoded successfully so that the next decode, into the same object, has
    // something to clear. With a fresh object the zeros checked below would prove nothing about
    // leftovers.
    ParsedScript script = decoded(block("#PARALLEL;\n", "return { KETH(a) };\n"));
    ASSERT_EQ(script.parallel, 1);
    decode_parse_output(script, "n", "t", "");  // a kernel that wrote nothing
    EXPECT_EQ(script.parallel, 0);
    // Four empty sections joined by three newlines. The last check of this test shows the same
    // joining with text: "#A;\n", an empty section, "f;\n" and "b;\n" become
    // "#A;\n\n\nf;\n\nb;\n".
    EXPECT_EQ(script.logic_text(), "\n\n\n");
    for (std::int32_t count : script.line_counts) EXPECT_EQ(count, 0);
    EXPECT_EQ(script.name, "n");
    // A close tag before its open tag stays inside the text.
    EXPECT_EQ(decoded("</DIRECTIVES><DIRECTIVES>\nx;\n").directives(), "");
    EXPECT_EQ(decoded(block("#A;\n", "b;\n", "f;\n")).logic_text(), "#A;\n\n\nf;\n\nb;\n");
}

// Prefix goes in and out: its value on entry is placed in the slot handed to the decomposition and
// read back afterwards, so a test can tell an untouched slot from one set to an empty string. The
// error slot starts empty, and #PARALLEL is added here because a script without it would not be
// decomposed.
std::vector<ParallelElement> decompose(const std::string& directives, const std::string& operations,
                                       std::string& prefix, std::string& error) {
    std::vector<std::string> prefix_slot{prefix}, error_slot(1);
    const ParsedScript script = decoded(block("#PARALLEL;\n" + directives, operations));
    std::vector<ParallelElement> elements = decompose_parallel_script(script, prefix_slot, error_slot);
    prefix = prefix_slot[0];
    error = error_slot[0];
    return elements;
}

// An element's source is the global prefix, its own definition and the global suffix joined by
// newlines, as in "P;", "S;" and "X;". Errors come in two kinds: some leave the element list
// filled, others return no elements at all.
TEST(Decomposition, ElementsPrefixSuffixAndErrors) {
    struct Case {
        std::string directives, operations;
        std::vector<std::pair<std::string, std::string>> elements;
        std::string prefix, error;
    };
    // "2|a" is looked up as "a" but keeps its number in the name, which the grouping step reads
    // later. A body written at the invocation is used when the name has no definition, as for b;
    // where a definition exists, as in the bracket case, the definition wins. Repeated invocations
    // stay separate elements in their order.
    const Case cases[] = {
        {"#PRE { P; };\n#POST { X; };\n#KETH(a) { S; };\n", "return { KETH(a) };\n", {{"a", "P;\nS;\nX;"}}, "P;", ""},
        {"#KETH(a) { S; };\n",
         "return { KETH(a) &&& KETH(2|a), KETH(b) { I; } };\n",
         {{"a", "S;"}, {"2|a", "S;"}, {"b", "I;"}},
         "",
         ""},
        // A comma inside a string literal splits; one inside brackets does not.
        {"#KETH(a) { S; };\n", "return { KETH(a) { f(1, [2, 3]); } };\n", {{"a", "S;"}}, "", ""},
        // An unresolved element keeps its place with an empty source.
        {"#KETH(a) { S; };\n",
         "return { KETH(a), KETH(zz), KETH(a) };\n",
         {{"a", "S;"}, {"zz", ""}, {"a", "S;"}},
         "",
         "ERROR-IN-PARALLEL-ASSEMBLY : UNABLE TO RESOLVE SUB-ELEMENT SOURCE-DEFINITION : [zz]"},
        // The later of two errors stays.
        {"#PRE { P; };\n#GLOBAL_PRE { Q; };\n#WHAT { };\n#KETH(a) { S; };\n",
         "return { KETH(a) };\n",
         {{"a", "P;\nS;"}},
         "P;",
         "ERROR: UNKNOWN-PARALLEL-TYPE : { #WHAT { }; };"},
        // "#PRE;" keeps its ';' in the key, so it is a prefix, and malformed.
        {"#PRE;\n#KETH(a) { S; };\n",
         "return { KETH(a) };\n",
         {},
         "",
         "ERROR-IN-PARALLEL-ASSEMBLY : MALFORMED GLOBAL-PREFIX!"},
        {"", "return { };\n", {}, "", "ERROR-IN-PARALLEL-ASSEMBLY : EMPTY (ZERO-LENGTH) RETURN!"},
        {"", "return { KETH };\n", {}, "", "ERROR-IN-PARALLEL-ASSEMBLY : MISSING SUB-ELEMENT INVOCATION IN RETURN!"},
        {"",
         "return { KETH(a), x) };\n",
         {},
         "",
         "ERROR-IN-PARALLEL-ASSEMBLY : MALFORMED SUB-ELEMENT INVOCATIVE-REFERENCE IN RETURN!"},
        {"#KETH(a) S;\n",
         "return { KETH(a) };\n",
         {},
         "",
         "ERROR-IN-PARALLEL-ASSEMBLY : MALFORMED SUB-ELEMENT SOURCE-DEFINITION : [a]"},
    };
    for (const Case& c : cases) {
        // "untouched" is a value the decomposition does not produce for these scripts, so finding
        // it afterwards shows that the slot was not written.
        std::string prefix = "untouched", error;
        const std::vector<ParallelElement> elements = decompose(c.directives, c.operations, prefix, error);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // list with the actual list's size.
        ASSERT_EQ(elements.size(), c.elements.size()) << c.directives << c.operations;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(elements[i].name, c.elements[i].first);
            EXPECT_EQ(elements[i].source, c.elements[i].second);
        }
        EXPECT_EQ(error, c.error) << c.directives << c.operations;
        // A fatal error leaves the prefix slot as it was.
        EXPECT_EQ(prefix, c.elements.empty() ? "untouched" : c.prefix) << c.directives;
    }
    // A script that failed the parallel check is not decomposed.
    std::vector<std::string> prefix_slot(1), error_slot(1);
    // The upper-case RETURN leaves parallel at 0. The decomposition then returns nothing and adds
    // no error of its own, as the failure is already recorded in the script.
    EXPECT_TRUE(
        decompose_parallel_script(decoded(block("#PARALLEL;\n", "RETURN { KETH(a) };\n")), prefix_slot, error_slot)
            .empty());
    EXPECT_EQ(error_slot[0], "");
}

TEST(InvocationGroups, IdsGroupsAndNames) {
    std::vector<ParallelElement> elements = {{"2|a", "s"}, {"2|b", "s"}, {"c", "s"}, {"1|d", "s"}, {"e", "s"}};
    // Elements without a number get new ids above the highest number given anywhere in the list.
    // Here that is 2, so c becomes 3 and e becomes 4, even though "1|d" stands between them. The
    // call also strips the numbers from the names in place.
    EXPECT_EQ(assign_invocation_groups(elements), (std::vector<std::int32_t>{2, 2, 3, 1, 4}));
    for (std::size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(elements[i].name, std::string(1, static_cast<char>('a' + i)));
    // Groups come out in ascending id order and hold element positions, not ids: id 1 belongs to
    // element 3, so {3} is first, and the two elements with id 2 share {0, 1}.
    EXPECT_EQ(group_elements({2, 2, 3, 1, 4}, std::vector<bool>(5, true)), (InvocationGroups{{3}, {0, 1}, {2}, {4}}));
    // An element is left out when its mask entry is false or its id is -1, so only position 0
    // remains. An empty mask, as on the next line, selects nothing.
    EXPECT_EQ(group_elements({2, 2, -1}, std::vector<bool>{true, false, true}), (InvocationGroups{{0}}));
    EXPECT_TRUE(group_elements({1}, {}).empty());

    // A number may have up to eight digits. With nine digits, or with a letter as in "7a|x", the
    // text is not taken as a number: the element keeps its full name and gets a new id. An empty
    // number also gets a new id but loses its bar, while a blank one counts as 0. An empty name or
    // source gives -1 and leaves the name alone.
    struct Case {
        std::string name, source;
        std::int32_t id;
        std::string renamed;
    };
    // Beside each case a numbered element "5|n", so unnumbered ones get 6.
    const Case cases[] = {
        {"12345678|x", "s", 12345678, "x"},
        {"123456789|x", "s", 6, "123456789|x"},
        {"|x", "s", 6, "x"},
        {"7a|x", "s", 6, "7a|x"},
        {" |x", "s", 0, "x"},
        {"12 |x", "s", 12, "x"},
        {"1| x ", "s", 1, "x"},
        {"1|x ", "s", 1, "x "},
        {"", "s", -1, ""},
        {"3|x", "", -1, "3|x"},
    };
    for (const Case& c : cases) {
        // The numbered partner comes first and pins the highest given number at 5, which makes 6
        // the id that shows a case was treated as unnumbered.
        std::vector<ParallelElement> pair = {{"5|n", "s"}, {c.name, c.source}};
        const std::vector<std::int32_t> ids = assign_invocation_groups(pair);
        EXPECT_EQ(ids[0], 5) << c.name;
        EXPECT_EQ(ids[1], c.id) << c.name;
        EXPECT_EQ(pair[1].name, c.renamed) << c.name;
    }
}

TEST(ElementFiles, LayoutsOfTheThreeUses) {
    const std::vector<ParallelElement> elements = {{"a", "A;"}, {"b", ""}, {"c", "C;"},
                                                   {"d", "D;"}, {"e", ""}, {"f", "F;\nG;"}};
    // The last argument picks the execute mode: 2 writes optimal_csg_mesh, 0 pure_union_mesh and 1
    // basic_csg_mesh. The indices choose elements from the full list, so {3, 5} writes D and F
    // under a count of 2.
    EXPECT_EQ(group_assembly_file(elements, {3, 5}, 2),
              "2;\n{\n// directives\n#execute_mode:optimal_csg_mesh;\n// logic\nD;\n};\n"
              "{\n// directives\n#execute_mode:optimal_csg_mesh;\n// logic\nF;\nG;\n};\n");
    // An element without source still takes up a block, written as "{ };". The count stays 2 and
    // the position of a block in the file keeps matching its position in the group.
    EXPECT_EQ(group_assembly_file(elements, {0, 1}, 0),
              "2;\n{\n// directives\n#execute_mode:pure_union_mesh;\n// logic\nA;\n};\n{ };\n");
    EXPECT_EQ(element_assembly_file("A;", 1),
              "1;\n{\n// directives\n#execute_mode:basic_csg_mesh;\n// logic\nA;\n};\n");
    // The parse layout carries no execute mode. It puts the element's name in an "// E:" comment
    // ahead of the source instead.
    EXPECT_EQ(element_parse_file({elements[0], elements[2]}), "2;\n{\n// E:a\nA;\n};\n{\n// E:c\nC;\n};\n");
}

// The bytes are spelled out, so the log text does not depend on the encoding the compiler assumes
// for this source file.
const std::string kArrow = "\xE2\x86\x92";

TEST(AssemblyLog, TimesAndMessagesOfAGroup) {
    // The element count appears twice. After the first one come the sources, each followed by its
    // messages; after the second come the summaries with the times, in element order. A message
    // therefore belongs to the ELEMSRC line before it, and a time to the summary's position.
    const std::string log =
        "---\r\nparallel_assemble...\r\nELEMENTS : 2\r\nELEMSRC[0] { A; };\r\n"
        "%    > ERROR : [ bad ]\r\n%    > ERROR : [ RETURN-IS-NULL [ POST-ASSEMBLY ] ]\r\n"
        "ELEMSRC[1] { B; };\r\nELEMENTS : 2\r\nMODE:OPTIMAL\r\nASSEMBLE:\r\nERROR {\r\n" +
        kArrow + " see error-log for details\r\n};\r\nMODE:OPTIMAL\r\nASSEMBLE:\r\nDONE (9 ms) {\r\n" + kArrow +
        " assemble: 5 ms (55%)\r\n" + kArrow + " optimise: 3 ms (33%)\r\n" + kArrow + " interop: 0x1 ms (0%)\r\n};\r\n";
    const GroupLog parsed = parse_group_log(log, 2);
    ASSERT_TRUE(parsed.marked);
    ASSERT_EQ(parsed.times.size(), 2u);
    EXPECT_EQ(parsed.times[0].total_ms, -1);  // a failed element's summary has four lines
    EXPECT_EQ(parsed.times[1].total_ms, 9);
    EXPECT_EQ(parsed.times[1].assemble_ms, 5);
    EXPECT_EQ(parsed.times[1].optimise_ms, 3);
    EXPECT_EQ(parsed.times[1].interop_ms, 0);  // decimal only: "0x1" reads as 0
    // Lines ending in \r\n are joined by a plain \n with no newline at the end, and the nested
    // brackets of the second message survive whole.
    EXPECT_EQ(parsed.messages[0], "%    > ERROR : [ bad ]\n%    > ERROR : [ RETURN-IS-NULL [ POST-ASSEMBLY ] ]");
    EXPECT_EQ(parsed.messages[1], "");
    // Another element count, or a log without the second marker: nothing.
    EXPECT_FALSE(parse_group_log(log, 3).marked);
    // Cutting the log at "ELEMSRC[1]" removes the second count line, as happens when a run stops
    // before its summaries.
    EXPECT_FALSE(parse_group_log(log.substr(0, log.find("ELEMSRC[1]")), 2).marked);
}

// ---- result files ----

std::string one_entry(const RESULTFILE::Entry& entry) { return RESULTFILE::file_bytes({&entry}); }

TEST(ResultReading, AWholeEntryAndItsDerivedLists) {
    RESULTFILE::Entry entry;
    // Alternating signs make the derived normals differ from the stored ones at vertices 1 and 3
    // only, so a sign applied to the wrong vertex is noticed.
    entry.signs = {1, -1, 1, -1};
    const ResultList list = read_result_bytes(one_entry(entry));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_NE(list[0], nullptr);
    const ResultEntity& e = *list[0];
    EXPECT_EQ(e.complete, 1);
    EXPECT_EQ(e.positions, RESULTFILE::tetra_coordinates(0.0));
    EXPECT_EQ(e.polygons, RESULTFILE::kTetraPolygons);
    EXPECT_EQ(e.triangles, RESULTFILE::kTetraTriangles);
    EXPECT_EQ(e.colours, (std::vector<double>{0, 0.5, 0.25, 1, 0, 0.5, 0.25, 1, 0, 0.5, 0.25, 1, 0, 0.5, 0.25, 1}));
    // There is one normal per vertex, three numbers each, multiplied by that vertex's sign. The
    // builder stores (0.1 * v, 0.2, 0.3), so index 3 is vertex 1's x, 0.1 times -1, and index 11
    // is vertex 3's z, 0.3 times -1.
    ASSERT_EQ(e.triangle_normals.size(), 12u);
    EXPECT_EQ(e.triangle_normals[3], -0.1);  // vertex 1's sign is negative
    EXPECT_EQ(e.triangle_normals[4], -0.2);
    EXPECT_EQ(e.triangle_normals[6], 0.2);
    EXPECT_EQ(e.triangle_normals[11], -0.3);
    EXPECT_EQ(e.core_ms, -1);
    EXPECT_EQ(e.element_index, -1);
    // Ids follow one another across files.
    const ResultList next = read_result_bytes(one_entry(entry));
    EXPECT_EQ(next[0]->id, e.id + 1);
}

TEST(ResultReading, PaletteIndexWidthsAndWideFaceIndices) {
    // 255, 256 and 65536 colours: 1-, 2- and 4-byte indices; every vertex
    // takes the last colour.
    for (std::int32_t colours : {255, 256, 65536}) {
        RESULTFILE::Entry entry;
        // The width depends on the count of palette numbers, four per colour: 255 colours give
        // 1020, below 1024, so one byte; 256 give exactly 1024, so two; 65536 give 262144, so
        // four. The cases sit on both sides of the first limit and on the second.
        entry.palette_colours = colours;
        const ResultList list = read_result_bytes(one_entry(entry));
        ASSERT_EQ(list.size(), 1u);
        ASSERT_NE(list[0], nullptr) << colours;
        EXPECT_EQ(list[0]->colours[0], (colours - 1) / 100000.0) << colours;
    }
    RESULTFILE::Entry wide;
    wide.wide = true;
    const ResultList list = read_result_bytes(one_entry(wide));
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->triangles, RESULTFILE::kTetraTriangles);
}

TEST(ResultReading, SixteenBitIndicesAreUnsigned) {
    // 65536 vertices with 16-bit face lists: index 65535 is the last vertex.
    RESULTFILE::Entry entry;
    std::string bytes = one_entry(entry);
    // The header is filled by hand because the builder only makes tetrahedra. Word 17 stays 0,
    // which keeps the face lists at 16 bits, and words 6 and 12 stay 0, so the block of 15 doubles
    // and the signs are absent from the bytes below.
    std::array<std::int32_t, 36> h{};
    const std::int32_t nv = 65536;
    h[0] = 3 * nv;
    h[1] = 5;
    h[3] = 3;
    h[4] = 3 * nv;
    h[5] = 4;
    h[11] = 3;
    std::string out;
    RESULTFILE::put_word(out, 1);
    RESULTFILE::put(out, std::vector<std::int32_t>(h.begin(), h.end()));
    RESULTFILE::put(out, std::vector<double>(3 * nv, 1.0));
    // One polygon with three corners: the polygon count, the corner count, then the corners. Read
    // as a signed 16-bit value, 65535 would turn into -1 and fail the range check.
    RESULTFILE::put(out, std::vector<std::uint16_t>{1, 3, 0, 1, 65535});
    RESULTFILE::put(out, std::vector<double>(3 * nv, 0.0));
    RESULTFILE::put(out, std::vector<double>{1, 1, 1, 1});
    RESULTFILE::put(out, std::vector<std::uint8_t>(nv, 0));
    RESULTFILE::put(out, std::vector<std::uint16_t>{0, 1, 65535});
    const ResultList list = read_result_bytes(out);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->polygons.back(), 65535);
    EXPECT_EQ(list[0]->triangles.back(), 65535);
}

TEST(ResultReading, ShortFilesAndFilesCutAtEveryLength) {
    EXPECT_TRUE(read_result_bytes(std::string(143, '\1')).empty());
    // The count word plus one all-zero header of 144 bytes. An absent entry keeps its place in the
    // list as a null, so positions still match the elements.
    const ResultList one_null = read_result_bytes(RESULTFILE::file_bytes({nullptr}));  // 148 bytes
    ASSERT_EQ(one_null.size(), 1u);
    EXPECT_EQ(one_null[0], nullptr);

    RESULTFILE::Entry a, b;
    b.shift = 5;
    const std::string whole = RESULTFILE::file_bytes({&a, &b});
    // A tetrahedron entry takes 554 bytes, so the first one ends at 558 and the whole file has
    // 1112. Between 292 and 557 bytes both entries are null, and from 558 to 1111 only the first
    // can be read.
    const std::size_t first_end = 4 + RESULTFILE::entry_bytes(a).size();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const ResultList list = read_result_bytes(whole.substr(0, length));
        if (length < 4 + 2 * 144) {
            EXPECT_TRUE(list.empty()) << length;  // the count is more than the bytes can hold
            continue;
        }
        ASSERT_EQ(list.size(), 2u) << length;
        EXPECT_EQ(list[0] != nullptr, length >= first_end) << length;
        EXPECT_EQ(list[1], nullptr) << length;
    }
    EXPECT_NE(read_result_bytes(whole)[1], nullptr);
}

TEST(ResultReading, DamagedEntriesAreNull) {
    struct Case {
        const char* what;
        int word;
        std::int32_t value;
        bool next_read;  // the entry after it is still found
    };
    // The healthy values of these words are 15, 4, 4, 3, 12 and 12 in row order. Five signs are
    // too many because twelve normal numbers make only four normals.
    const Case cases[] = {
        {"negative count", 6, -15, false},
        {"palette size not a multiple of 4", 5, 6, false},
        {"more signs than normals", 12, 5, false},
        {"dimension 2", 3, 2, false},
        {"fewer normals than coordinates", 4, 9, false},
        {"huge count", 0, 0x7fffffff, false},
    };
    for (const Case& c : cases) {
        RESULTFILE::Entry bad, good;
        bad.set(c.word, c.value);
        // Only the header word is replaced and the body keeps its usual size, so the counts no
        // longer describe the bytes that follow. The list still has one slot for each announced
        // entry.
        const ResultList list = read_result_bytes(RESULTFILE::file_bytes({&bad, &good}));
        ASSERT_EQ(list.size(), 2u) << c.what;
        EXPECT_EQ(list[0], nullptr) << c.what;
        if (c.next_read) {
            EXPECT_NE(list[1], nullptr) << c.what;
        }
    }
}

TEST(ResultReading, IndicesOutsideTheMeshOrPalette) {
    RESULTFILE::Entry a, b;
    const std::string whole = RESULTFILE::file_bytes({&a, &b});
    // Despite its name this is the offset just past the coordinates, 244, where the first entry's
    // polygon list starts. The palette indices then start at 406 and the triangles at 530. These
    // offsets follow the builder's section order and have to change with it.
    const std::size_t coords = 4 + 144 + 12 * 8;
    struct Case {
        const char* what;
        std::size_t at;
        std::vector<unsigned char> bytes;
    };
    const std::size_t palette_index = coords + 17 * 2 + 12 * 8 + 4 * 8;
    const std::size_t triangles = palette_index + 4 + 15 * 8;
    // Item 5 of the polygon list is the first corner, after the polygon count and four corner
    // counts. The two-byte values are written low byte first.
    const Case cases[] = {
        {"corner index 4 of 4 vertices", coords + 5 * 2, {4, 0}},
        {"polygon count above the list", coords, {9, 0}},
        {"palette index outside the palette", palette_index, {1}},
        {"triangle index 9", triangles, {9, 0}},
    };
    for (const Case& c : cases) {
        std::string damaged = whole;
        std::memcpy(damaged.data() + c.at, c.bytes.data(), c.bytes.size());
        const ResultList list = read_result_bytes(damaged);
        ASSERT_EQ(list.size(), 2u) << c.what;
        EXPECT_EQ(list[0], nullptr) << c.what;
        // The damage changes values but no lengths, so the reader can still step over the bad
        // entry and find the next one.
        EXPECT_NE(list[1], nullptr) << c.what;
    }
}

// ---- hand-off file ----

std::unique_ptr<ResultEntity> entity(std::size_t vertices, const std::string& name) {
    // Builds one polygon over the given vertices, which lie on a line at (v, 2v, -1), so the
    // bounds are easy to work out. The count has to be at least 1, because the last triangle index
    // is an unsigned vertices - 1.
    auto e = std::make_unique<ResultEntity>();
    for (std::size_t v = 0; v < vertices; ++v) {
        e->positions.insert(e->positions.end(), {double(v), 2.0 * v, -1.0});
        e->normals.insert(e->normals.end(), {0, 0, 1});
        e->triangle_normals.insert(e->triangle_normals.end(), {0, 0, -1});
        e->colours.insert(e->colours.end(), {1, 0, 0, 1});
    }
    e->polygons = {1, static_cast<std::int32_t>(vertices)};
    for (std::size_t v = 0; v < vertices; ++v) e->polygons.push_back(static_cast<std::int32_t>(v));
    e->triangles = {0, 1, static_cast<std::int32_t>(vertices - 1)};
    e->name = name;
    e->complete = 1;
    return e;
}

// Copies count values out of the bytes and moves at past them, so successive calls walk the file
// section by section. The copy avoids reading through a misaligned pointer; the caller has to keep
// count within the remaining bytes.
template <typename T>
std::vector<T> read_array(const std::string& bytes, std::size_t& at, std::size_t count) {
    std::vector<T> out(count);
    std::memcpy(out.data(), bytes.data() + at, count * sizeof(T));
    at += count * sizeof(T);
    return out;
}

TEST(HandoffFile, MergedIndicesBoundsAndNameTable) {
    ResultList results;
    results.push_back(nullptr);
    results.push_back(entity(8, "\"wheel\""));
    results.push_back(entity(4, "\"\""));
    const std::string bytes = handoff_bytes(results, {"P T OBJ", "part", "models/"});
    std::size_t at = 0;
    const auto h = read_array<std::int32_t>(bytes, at, 12);
    // Twelve vertices give 36 numbers for each of the three vector arrays and 48 colour numbers.
    // Then come 15 polygon entries, 6 triangle indices and 15 bounds, the three text lengths 7, 4
    // and 7, three name entries and 7 name bytes.
    EXPECT_EQ(h, (std::vector<std::int32_t>{36, 36, 36, 48, 1 + 2 + 12, 6, 15, 7, 4, 7, 3, 7}));
    const auto coordinates = read_array<double>(bytes, at, 36);
    read_array<double>(bytes, at, 36 + 36 + 48);
    const auto polygons = read_array<std::int32_t>(bytes, at, 15);
    // The merged list has one polygon count, then the corner counts, then the corners. The second
    // element's corners are raised by the 8 vertices before it, and so are its triangles: {0, 1,
    // 3} becomes {8, 9, 11}.
    EXPECT_EQ(polygons, (std::vector<std::int32_t>{2, 8, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(read_array<std::int32_t>(bytes, at, 6), (std::vector<std::int32_t>{0, 1, 7, 8, 9, 11}));
    // Five points of three numbers: minimum, maximum, middle, mean and extent. x runs from 0 to 7,
    // so its middle is 3.5, and z is -1 throughout, so its extent is 0.
    const auto bounds = read_array<double>(bytes, at, 15);
    EXPECT_EQ(bounds[0], 0.0);
    EXPECT_EQ(bounds[3], 7.0);
    EXPECT_EQ(bounds[4], 14.0);
    EXPECT_EQ(bounds[6], 3.5);
    EXPECT_EQ(bounds[14], 0.0);
    // The three texts follow each other without separators or end marks; a reader has to split
    // them by the lengths in the header.
    EXPECT_EQ(bytes.substr(at, 18), "P T OBJpartmodels/");
    at += 18;
    EXPECT_EQ(read_array<std::int32_t>(bytes, at, 3), (std::vector<std::int32_t>{0, 5, 2}));  // quotes gone, "" kept
    // The offsets into the name bytes: the missing element takes no space, so "wheel" also starts
    // at 0 and the next name starts at 5.
    EXPECT_EQ(read_array<std::int32_t>(bytes, at, 3), (std::vector<std::int32_t>{0, 0, 5}));
    EXPECT_EQ(bytes.substr(at, 7), "wheel\"\"");
    at += 7;
    // Three columns with one value per element: the vertex counts 0, 8 and 4, then two columns
    // holding 1 for the elements that are present, each of which has one polygon and one triangle.
    EXPECT_EQ(read_array<std::int32_t>(bytes, at, 9), (std::vector<std::int32_t>{0, 8, 4, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(at, bytes.size());
    // The quotes are removed in the caller's entity as well, so making the bytes changes the
    // results passed in.
    EXPECT_EQ(results[1]->name, "wheel");

    // One vertex: minimum, maximum, middle and mean are the vertex, extent 0.
    ResultList single;
    single.push_back(entity(1, "v"));
    const std::string one = handoff_bytes(single, {});
    // The offset of the bounds: the 48-byte header, three arrays of three doubles, four colour
    // doubles, and three 4-byte integers each for polygons and triangles, 176 bytes in total.
    std::size_t pos = 48 + 3 * 3 * 8 + 4 * 8 + 3 * 4 + 3 * 4;
    const auto b = read_array<double>(one, pos, 15);
    EXPECT_EQ((std::vector<double>(b.begin(), b.begin() + 3)), (std::vector<double>{0, 0, -1}));
    EXPECT_EQ((std::vector<double>(b.begin() + 9, b.begin() + 12)), (std::vector<double>{0, 0, -1}));
    EXPECT_EQ(b[12] + b[13] + b[14], 0.0);
}

// The file of a later script replaces an earlier, longer or shorter one
// byte for byte; a missing file is created.
TEST(HandoffFile, WrittenOverAnEarlierFileOfAnyLength) {
    const TESTSUPPORT::ScratchDir dir("kethp_handoff");
    const std::string path = dir.file("keth_parallel_export");
    const auto results_of = [](std::size_t vertices) {
        ResultList results;
        results.push_back(entity(vertices, "a"));
        results.push_back(entity(vertices + 3, "b"));
        return results;
    };
    const auto contents = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The first round creates the file and the later ones shrink, grow and shrink it again. Bytes
    // left over from a longer predecessor would show up in the rounds with 4 vertices.
    for (const std::size_t vertices : {40u, 4u, 400u, 4u}) {
        // Two equal sets are needed because making the hand-off changes the entities it is given;
        // sharing one set would let the first call affect the second.
        ResultList expected = results_of(vertices);
        ResultList written = results_of(vertices);
        ASSERT_TRUE(write_handoff_file(path, written, {"P T OBJ", "part", ""})) << vertices;
        EXPECT_EQ(contents(), handoff_bytes(expected, {"P T OBJ", "part", ""})) << vertices;
    }
    ResultList results = results_of(4);
    // The file itself may be missing but its directory may not: the writer does not create it and
    // reports false.
    EXPECT_FALSE(write_handoff_file(dir.file("missing/keth_parallel_export"), results, {}));
}

// The file's writer fills in the merged indices and the bounds while it
// writes the arrays before them: whatever the element table holds, its
// bytes are those of the plain section-by-section writing.
TEST(HandoffFile, WrittenFileEqualsTheSectionBySectionBytes) {
    const TESTSUPPORT::ScratchDir dir("kethp_handoff_same");
    const std::string path = dir.file("keth_parallel_export");
    using Shape = std::vector<std::size_t>;  // vertices per element, 0 for a missing one
    struct Case {
        const char* what;
        Shape shape;
        bool drop_normals;
        bool overlong_polygon_count;
    };
    const std::vector<Case> cases = {
        {"three elements", {5, 40, 7}, false, false},
        {"missing first and middle", {0, 12, 0, 9}, false, false},
        {"normals missing, filled with zeros", {6, 3000, 4}, true, false},
        {"polygon count beyond the list", {8, 5}, false, true},
        {"all missing", {0, 0}, false, false},
    };
    const auto results_of = [](const Case& c) {
        ResultList results;
        for (std::size_t i = 0; i < c.shape.size(); ++i) {
            if (c.shape[i] == 0) {
                results.push_back(nullptr);
                continue;
            }
            results.push_back(entity(c.shape[i], "\"e" + std::to_string(i) + "\""));
            // Keeps a single normal of element 1, so the rest of its 3000 vertices have to be
            // filled up with zeros for the arrays of the later element to stay in place.
            if (c.drop_normals && i == 1) results.back()->normals.resize(3);
            // The list for 8 vertices holds 10 numbers but now announces 1000 polygons, so both
            // ways of writing have to stop at the end of the list and agree on the result.
            if (c.overlong_polygon_count) results.back()->polygons[0] = 1000;
        }
        return results;
    };
    for (const Case& c : cases) {
        ResultList expected = results_of(c);
        ResultList written = results_of(c);
        ASSERT_TRUE(write_handoff_file(path, written, {"P T OBJ", "part", "out/"})) << c.what;
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, handoff_bytes(expected, {"P T OBJ", "part", "out/"})) << c.what;
    }
}

// The directory keeps its trailing separator, of either kind, and is empty when the path has none.
// Directory and stem can thus be joined directly: "models/" and "part" give "models/part".
TEST(HandoffFile, OutputStemFromTheScriptPath) {
    EXPECT_EQ(script_directory("models/part.keth"), "models/");
    EXPECT_EQ(script_directory("part.keth"), "");
    EXPECT_EQ(script_directory("a\\b.keth"), "a\\");
    EXPECT_EQ(script_stem("models/part.keth"), "part");
    EXPECT_EQ(script_stem("x.keth"), "x");
}

}  // namespace
