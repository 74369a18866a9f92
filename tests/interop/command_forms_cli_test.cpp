// The kernel's interop and plugin command forms run through keth: word
// matching, the parse outputs, the assembly log and result files, and the
// malformed commands that touch no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mesh_weld.h"
#include "result_reader.h"
#include "support/mesh_checks.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

// Each console comparison starts with this text, so a change to the program's banner has to be
// repeated here.
const std::string kBanner =
    "--------------------------------------------------\n"
    "%  KETH                                          %\n"
    "--------------------------------------------------\n";

// The temporary stream closes at the end of the statement, so the file is complete before the
// program is started. Binary mode keeps line ends as written.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened gives an empty string, the same as an empty file. A test that
// expects "" therefore cannot tell the two apart.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The console after the banner, every duration replaced by "#".
std::string masked(const std::string& output) {
    // A missing banner is turned into visible text, so that the later comparison fails and shows
    // the reason.
    std::string text = output.starts_with(kBanner) ? output.substr(kBanner.size()) : "<no banner>" + output;
    // Only the numbers go: "DONE (12 ms)" becomes "DONE (# ms)", and below ": 3 ms (25%)" becomes
    // ": # ms (#%)". Timings vary from run to run, but the wording around them is still compared.
    text = std::regex_replace(text, std::regex("DONE \\([0-9]+ ms\\)"), "DONE (# ms)");
    return std::regex_replace(text, std::regex(": [0-9]+ ms \\([0-9]+%\\)"), ": # ms (#%)");
}

// Gives a test its own directory and runs the program on it, so bare file names among the words
// mean files that write_file and read_file reach through file().
struct InteropDir : TESTSUPPORT::ScratchDir {
    InteropDir() : TESTSUPPORT::ScratchDir("keth_interop") {}
    TESTSUPPORT::ProgramRun keth(const std::vector<std::string>& words) const {
        return TESTSUPPORT::run_keth(words, path());
    }
};

const std::string kScript =
    "// a cube\n"
    "#execute_mode:basic_csg_mesh;\n"
    "c = CUBE(1.0);\n"
    "RETURN c;\n";

// The parse output for kScript up to its source block. Sections without content are still written,
// and the script's comment line does not appear under OPERATIONS.
const std::string kSections =
    "<DIRECTIVES>\n#execute_mode:basic_csg_mesh;\n</DIRECTIVES>\n"
    "<PARAMETERS>\n</PARAMETERS>\n<FUNCTIONS>\n</FUNCTIONS>\n"
    "<OPERATIONS>\nc = CUBE(1.0);\nRETURN c;\n</OPERATIONS>\n"
    "<ERRORS>\n</ERRORS>\n<WARNINGS>\n</WARNINGS>\n<NOTES>\n</NOTES>\n";

TEST(InteropParse, OneScriptInAnyLetterCase) {
    InteropDir dir;
    write_file(dir.file("in.keth"), kScript);
    // The long, short and double-dash spellings must all select the same command. The parallel
    // word also reports itself as interop_parse here.
    for (const auto& words : {std::vector<std::string>{"-interop", "-parse", "in.keth", "a.txt"},
                              std::vector<std::string>{"-I", "-p", "in.keth", "b.txt"},
                              std::vector<std::string>{"--PARALLEL", "-P", "in.keth", "c.txt"}}) {
        const auto run = dir.keth(words);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, kBanner + "interop_parse...\nPARSE : DONE\n");
        // The source block repeats the script verbatim, comment and last line feed included,
        // unlike the sections before it.
        EXPECT_EQ(read_file(dir.file(words[3])), kSections + "<SOURCE>" + kScript + "</SOURCE>\n") << words[0];
    }
    const auto plugin = dir.keth({"-plugin", "-parse", "in.keth", "d.txt"});
    // The plugin word changes the console line only; the file it writes is the same.
    EXPECT_EQ(plugin.output, kBanner + "plugin_parse...\nPARSE : DONE\n");
    EXPECT_EQ(read_file(dir.file("d.txt")), read_file(dir.file("a.txt")));
}

TEST(InteropParse, PrefixModeHasNoMissingReturnFinding) {
    InteropDir dir;
    // A prefix has no RETURN. Both runs below read this same file, so the -ccpp word alone
    // accounts for the difference.
    write_file(dir.file("prefix.keth"), "w = 0.25;\n");
    EXPECT_EQ(dir.keth({"-interop", "-parse", "prefix.keth", "plain.txt"}).exit_status, 0);
    EXPECT_EQ(dir.keth({"-interop", "-parse", "prefix.keth", "ccpp.txt", "-ccpp"}).exit_status, 0);
    const std::string plain = read_file(dir.file("plain.txt"));
    const std::string ccpp = read_file(dir.file("ccpp.txt"));
    // With an empty error section both searches stop at the same position. With a finding in it
    // the first gives npos and the second a position, so inequality means that something was
    // reported.
    EXPECT_NE(plain.find("<ERRORS>\n</ERRORS>"), plain.find("<ERRORS>\n")) << "a missing RETURN is an error";
    EXPECT_NE(ccpp.find("<ERRORS>\n</ERRORS>\n"), std::string::npos) << ccpp;
    EXPECT_NE(ccpp.find("<OPERATIONS>\nw = 0.25;\n</OPERATIONS>\n"), std::string::npos) << ccpp;
}

TEST(InteropParse, BatchGivesOneBlockPerElement) {
    InteropDir dir;
    // The batch format is a count, then brace blocks, each ended by a semicolon. The second block
    // is empty, and the third has a comment and a line break inside its statement.
    write_file(dir.file("elements.txt"),
               "3;\n{\n// E:a\nx = CUBE(1.0);\nRETURN x;\n};\n{ };\n{\n// E:c\n/* none */ RETURN\n  CUBE(2.0);\n};\n");
    // The trailing "*" selects the batch form.
    const auto run = dir.keth({"-interop", "-parse", "elements.txt", "out.txt", "*"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, kBanner + "interop_parse...\nSCRIPTS : 3\nSCRIPTS : 3\nBATCH-PARSE : DONE\n");
    const std::string out = read_file(dir.file("out.txt"));
    std::vector<std::string> blocks;
    // Splits the output at the separator; 8 is the length of "<BREAK>" plus its line feed. The
    // separator stands between blocks, so three elements have two of them, and one after the last
    // would give a fourth, empty block.
    for (std::size_t at = 0;;) {
        const std::size_t next = out.find("<BREAK>\n", at);
        blocks.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + 8;
    }
    ASSERT_EQ(blocks.size(), 3u) << out;
    // In batch form the source is the element reduced to one line: comments are gone and line
    // breaks have become single spaces.
    EXPECT_TRUE(blocks[0].ends_with("<SOURCE>{ x = CUBE(1.0); RETURN x; }</SOURCE>\n")) << blocks[0];
    EXPECT_NE(blocks[0].find("<OPERATIONS>\nx = CUBE(1.0);\nRETURN x;\n</OPERATIONS>\n"), std::string::npos);
    EXPECT_TRUE(blocks[1].ends_with("<SOURCE>{ }</SOURCE>\n")) << blocks[1];
    // The empty error section must not be found here: an element without a RETURN is reported on
    // its own and does not stop the batch.
    EXPECT_EQ(blocks[1].find("<ERRORS>\n</ERRORS>"), std::string::npos) << "the empty element has findings";
    EXPECT_TRUE(blocks[2].ends_with("<SOURCE>{ RETURN CUBE(2.0); }</SOURCE>\n")) << blocks[2];
}

TEST(InteropParse, OddElementSourceFilesReadNoFurtherThanTheBlocks) {
    // count_item is the count as the console repeats it; blocks is how many results the output
    // file must hold.
    struct OddCase {
        std::string text;
        std::string count_item;
        std::size_t blocks;
    };
    // The number of results is the smaller of the announced and the present items: 9 announced
    // with one present gives 1. A negative or non-numeric count gives none, and one too large for
    // an integer still gives the one item present.
    const OddCase cases[] = {
        {"9;\n{ RETURN CUBE(1.0); };\n", "9", 1},    // more announced than present
        {"-2;\n{ RETURN CUBE(1.0); };\n", "-2", 0},  // negative
        {"x;\n{ RETURN CUBE(1.0); };\n", "x", 0},    // not a number
        {"2;\nRETURN 1;\n{ };\n", "2", 2},           // an item that is not a block
        {"", "", 0},                                 // nothing at all
        {"99999999999999999999999;\n{ };\n", "99999999999999999999999", 1},
    };
    for (const OddCase& c : cases) {
        // A new directory for each case, so that no out.txt from the case before can be counted.
        InteropDir dir;
        write_file(dir.file("odd.txt"), c.text);
        const auto run = dir.keth({"-I", "-P", "odd.txt", "out.txt", "*"});
        // Odd input is no failure of the command, not even an empty file.
        EXPECT_EQ(run.exit_status, 0) << c.text;
        // The count is repeated as text, not as the parsed number, so the 23-digit one appears in
        // full.
        EXPECT_NE(run.output.find("SCRIPTS : " + c.count_item + "\nBATCH-PARSE : DONE\n"), std::string::npos)
            << run.output;
        const std::string out = read_file(dir.file("out.txt"));
        std::size_t sources = 0;
        // Each parsed element writes one source tag, so counting the tags counts the results.
        for (std::size_t at = out.find("<SOURCE>"); at != std::string::npos; at = out.find("<SOURCE>", at + 1)) {
            ++sources;
        }
        EXPECT_EQ(sources, c.blocks) << c.text;
        // An item without braces is still parsed, and its source is shown without any added.
        if (c.text.starts_with("2;")) {
            EXPECT_NE(out.find("<SOURCE>RETURN 1</SOURCE>"), std::string::npos) << out;
        }
    }
}

TEST(InteropCommands, MalformedCommandsTouchNoFile) {
    struct BadCase {
        std::vector<std::string> words;
        std::string output;
    };
    // The parse and unknown forms answer with an error line. The assemble forms have already
    // announced themselves when their trailing words are rejected, so they show that line and a
    // blank one. A -ccpp without a file name counts as malformed too.
    const BadCase cases[] = {
        {{"-interop", "-parse", "in.txt", "out.txt", "*", "x"}, "ERROR : INVALID INTEROP COMMAND !!!\n"},
        {{"-interop", "-parse", "in.txt", "out.txt", "-x"}, "ERROR : INVALID INTEROP COMMAND !!!\n"},
        {{"-interop", "-build", "in.txt", "out.txt"}, "ERROR : INVALID INTEROP COMMAND !!!\n"},
        {{"-parallel", "-assemble", "in.txt", "out.txt", "-ccpp"}, "parallel_assemble...\n\n"},
        {{"-interop", "-a", "in.txt", "out.txt", "-x", "y"}, "interop_assemble...\n\n"},
        {{"-plugin", "-ASSEMBLE-PPD", "in.txt", "out.txt"}, "ERROR : INVALID PLUGIN COMMAND !!!\n"},
        {{"-plugin", "-c", "in.txt", "out.txt"}, "ERROR : INVALID PLUGIN COMMAND !!!\n"},
    };
    for (const BadCase& c : cases) {
        InteropDir dir;
        // The input is valid, so that only the words of the command can be the reason for the
        // refusal.
        write_file(dir.file("in.txt"), "1;\n{ RETURN CUBE(1.0); };\n");
        // An existing output file has to keep this content; a command that opened it for writing
        // before checking its words would empty it.
        write_file(dir.file("out.txt"), "untouched");
        const auto run = dir.keth(c.words);
        EXPECT_EQ(run.exit_status, 1) << c.words[1];
        EXPECT_EQ(run.output, kBanner + c.output) << c.words[1];
        EXPECT_EQ(read_file(dir.file("out.txt")), "untouched") << c.words[1];
    }
}

// One element for each outcome: a cube in the mode its directive names, an empty element that
// fails, and a list of three separate cubes in the default mode.
const std::string kThreeElements =
    "3;\n"
    "{\n// directives\n#execute_mode:basic_csg_mesh;\n// logic\nc = CUBE(1.0);\nRETURN c;\n};\n"
    "{ };\n"
    "{\nparts = { CUBE(1.0), CUBE(0.5).T(3, 0, 0), CUBE(0.5).T(6, 0, 0) };\nRETURN parts;\n};\n";

// Holds the "#" marks that masked() puts in. The log has one block per element in input order, and
// a failed element has an error note in place of timings.
const std::string kThreeElementsLog =
    "ELEMENTS : 3\n"
    "MODE:BASIC\nASSEMBLE:\nDONE (# ms) {\n"
    "\xE2\x86\x92 assemble: # ms (#%)\n\xE2\x86\x92 optimise: # ms (#%)\n\xE2\x86\x92 interop: # ms (#%)\n};\n"
    "MODE:OPTIMAL\nASSEMBLE:\nERROR {\n\xE2\x86\x92 see error-log for details\n};\n"
    "MODE:OPTIMAL\nASSEMBLE:\nDONE (# ms) {\n"
    "\xE2\x86\x92 assemble: # ms (#%)\n\xE2\x86\x92 optimise: # ms (#%)\n\xE2\x86\x92 interop: # ms (#%)\n};\n";

TEST(InteropAssemble, LogAndResultFileOfThreeElements) {
    InteropDir dir;
    write_file(dir.file("in.txt"), kThreeElements);
    const auto run = dir.keth({"-parallel", "-assemble", "in.txt", "out.bin"});
    // One failed element does not fail the run.
    EXPECT_EQ(run.exit_status, 0);
    const std::string console = masked(run.output);
    // Elements are echoed on one line without their comments, numbered from 0. The error of
    // element 1 stands directly below its own echo.
    const std::string head =
        "parallel_assemble...\nELEMENTS : 3\n"
        "ELEMSRC[0] { #execute_mode:basic_csg_mesh; c = CUBE(1.0); RETURN c; };\n"
        "ELEMSRC[1] {  };\n%    > ERROR : [ RETURN-IS-NULL [ POST-ASSEMBLY ] ]\n"
        "ELEMSRC[2] { parts = { CUBE(1.0), CUBE(0.5).T(3, 0, 0), CUBE(0.5).T(6, 0, 0) }; RETURN parts; };\n";
    EXPECT_EQ(console, head + kThreeElementsLog);

    const auto file = RESULTREAD::read(dir.file("out.bin"));
    ASSERT_TRUE(file.ok) << file.size;
    // The count includes the failed element, which keeps its place as an absent entry, so entry k
    // always belongs to element k.
    ASSERT_EQ(file.count, 3);
    EXPECT_TRUE(file.entries[1].absent());
    // BASIC: one vertex per corner of the cube's six quads.
    const auto& cube = file.entries[0];
    EXPECT_EQ(cube.header[32], 1);
    // Six quads with four corners each give 24 vertices, and three coordinates each make 72.
    EXPECT_EQ(cube.header[0], 3 * 24);
    EXPECT_EQ(cube.header[29], 0);
    const auto& parts = file.entries[2];
    // This word follows the mode of the element: 1 for the BASIC cube above, 2 here where no
    // directive was given.
    EXPECT_EQ(parts.header[32], 2);
    const auto faces = TESTSUPPORT::triangle_faces(parts.triangles);
    // Corners are welded first, because faces that hold their own copies of a corner share no edge
    // by index and would look open.
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTWELD::welded(parts.coordinates, faces)));
    // The cube of side 1 plus two of side 0.5, each 0.5 * 0.5 * 0.5 = 0.125: 1.25 in total.
    EXPECT_NEAR(TESTSUPPORT::signed_volume(parts.coordinates, faces), 1.0 + 2 * 0.125, 1e-9);
    EXPECT_TRUE(cube.text.empty());
}

// The count-prefixed polygon list as one corner list per polygon.
std::vector<std::vector<std::int32_t>> polygons_of(const std::vector<std::int32_t>& faces) {
    // The list holds the polygon count n, then n sizes, then the corners one polygon after
    // another. For {2, 3, 4, ...} the corners start at 1 + 2 = 3: the first polygon takes
    // positions 3 to 5, the second 6 to 9. Sizes are not checked against the length, so the list
    // must be complete.
    std::vector<std::vector<std::int32_t>> out;
    // Has to come before faces[0] is read; an entry without faces gives no polygons.
    if (faces.empty()) return out;
    std::size_t at = 1 + static_cast<std::size_t>(faces[0]);
    for (std::int32_t p = 0; p < faces[0]; ++p) {
        const auto size = static_cast<std::size_t>(faces[1 + static_cast<std::size_t>(p)]);
        out.emplace_back(faces.begin() + static_cast<long>(at), faces.begin() + static_cast<long>(at + size));
        at += size;
    }
    return out;
}

TEST(InteropAssemble, PlaceholderUnderTheInteropWordAndProfileTextWithPpd) {
    InteropDir dir;
    // The failing element stands between two good ones, so its entry also shows that the order is
    // kept.
    write_file(dir.file("in.txt"), "3;\n{ RETURN CUBE(1.0); };\n{ };\n{ RETURN CUBE(2.0); };\n");
    const auto interop = dir.keth({"-interop", "-assemble-ppd", "in.txt", "out.bin"});
    EXPECT_EQ(interop.exit_status, 0);
    EXPECT_TRUE(interop.output.starts_with(kBanner + "interop_assemble...\n")) << interop.output;
    const auto with_placeholder = RESULTREAD::read(dir.file("out.bin"));
    ASSERT_TRUE(with_placeholder.ok);
    ASSERT_EQ(with_placeholder.count, 3);
    const auto& cross = with_placeholder.entries[1];
    // Under the interop word a failed element gets a mesh of its own; the parallel run below
    // leaves the same element absent.
    ASSERT_FALSE(cross.absent());
    EXPECT_TRUE(cross.text.empty());
    EXPECT_EQ(cross.palette_index_bytes, 1);
    // Eight values make two colours of four components each.
    EXPECT_EQ(cross.palette, (std::vector<double>{1, 0.25, 0.25, 1, 0.5, 0.5, 0.5, 1}));  // red cross, grey word
    const auto& cube = with_placeholder.entries[0];
    // These lines come from the -ppd form; the plain form below leaves the text empty.
    EXPECT_NE(cube.text.find("|MVO\n"), std::string::npos) << cube.text;
    EXPECT_NE(cube.text.find("|USR\n"), std::string::npos) << cube.text;
    // The faces are taken as polygons here, not as triangles, and must still close the cube.
    EXPECT_TRUE(TESTSUPPORT::closed_and_oriented(TESTWELD::welded(cube.coordinates, polygons_of(cube.faces))));
    EXPECT_NEAR(TESTSUPPORT::signed_volume(cube.coordinates, polygons_of(cube.faces)), 1.0, 1e-12);

    // Overwrites out.bin. The earlier result was read into memory, so cube stays valid for the
    // last comparison.
    const auto parallel = dir.keth({"-parallel", "-a", "in.txt", "out.bin"});
    const auto without = RESULTREAD::read(dir.file("out.bin"));
    ASSERT_TRUE(without.ok);
    EXPECT_TRUE(without.entries[1].absent());
    EXPECT_TRUE(without.entries[0].text.empty());
    // Asking for the profile text must not change the geometry.
    EXPECT_EQ(without.entries[0].coordinates, cube.coordinates);
}

TEST(InteropAssemble, OneElementLogEndsWithoutLineFeed) {
    InteropDir dir;
    write_file(dir.file("in.txt"), "1;\n{ RETURN CUBE(1.0); };\n");
    const auto run = dir.keth({"-parallel", "-assemble", "in.txt", "out.bin"});
    const std::string tail = "\xE2\x86\x92 interop: # ms (#%)\n};\n";
    // Masked first, because the timing in the last lines differs between runs.
    EXPECT_TRUE(masked(run.output).ends_with(tail)) << run.output;

    // No element with a mesh: the output file is emptied and stays empty.
    write_file(dir.file("none.txt"), "1;\n{ };\n");
    // Old content makes the check meaningful: a run that left the file alone would still show
    // "stale".
    write_file(dir.file("stale.bin"), "stale");
    // Having no mesh to write still counts as success.
    EXPECT_EQ(dir.keth({"-parallel", "-assemble", "none.txt", "stale.bin"}).exit_status, 0);
    EXPECT_EQ(read_file(dir.file("stale.bin")), "");
}

TEST(InteropAssemble, PluginWritesTheCompactFile) {
    InteropDir dir;
    // The failing element comes first, so an entry kept for it would change the count read below.
    write_file(dir.file("in.txt"), "2;\n{ };\n{ RETURN CUBE(1.0); };\n");
    const auto run = dir.keth({"-plugin", "-A", "in.txt", "out.bin"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(run.output.starts_with(kBanner + "plugin_assemble...\nELEMENTS : 2\n")) << run.output;
    std::ifstream stream(dir.file("out.bin"), std::ios::binary);
    RESULTREAD::Cursor in(
        std::vector<char>((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>()));
    // Unlike the interop result file, this one counts only the elements that gave a mesh, so a
    // position in it does not tell the element number.
    EXPECT_EQ(in.take<std::int32_t>(1), std::vector<std::int32_t>{1});  // the failed element leaves no entry
    const auto header = in.take<std::uint32_t>(5);
    // Fatal, because the five lengths are used as indices and sizes below.
    ASSERT_EQ(header.size(), 5u);
    // Each call moves the cursor on, so these must follow the order and element types of the file.
    // The values are not looked at: reaching the end exactly shows that the five lengths describe
    // the whole entry.
    in.take<float>(header[0]);
    in.take<std::uint16_t>(header[1]);
    in.take<float>(header[2]);
    in.take<float>(header[3]);
    in.take<double>(header[4]);
    EXPECT_TRUE(in.done());
}

}  // namespace

namespace {

// Reads the 32-bit word k at byte 4 * k, so word 27 lies in bytes 108 to 111. Text too short for
// it gives 0, hence the size checks before its use. The copy avoids reading an integer from an
// unaligned address.
std::int32_t header_word(const std::string& bytes, std::size_t k) {
    std::int32_t word = 0;
    if (bytes.size() >= 4 * (k + 1)) std::memcpy(&word, bytes.data() + 4 * k, sizeof word);
    return word;
}

// Works on the polygon list, so it also serves entries whose faces have more than three corners.
double polygon_volume(const RESULTREAD::Entry& entry) {
    return TESTSUPPORT::signed_volume(entry.coordinates, polygons_of(entry.faces));
}

TEST(InteropCompute, PrefixFileAndItsModeDigit) {
    InteropDir dir;
    write_file(dir.file("empty.keth"), "");
    struct ModeCase {
        std::vector<std::string> words;
        std::int32_t mode;
    };
    // Without a digit the mode is 2. "0" and "1x" show that the leading digit decides, and 7 lies
    // outside the modes and falls back to 2. The word after the digit is ignored.
    const ModeCase cases[] = {
        {{"-interop", "-compute", "empty.keth", "a.ccpp"}, 2},
        {{"-I", "-c", "empty.keth", "b.ccpp", "0"}, 0},
        {{"-parallel", "-C", "empty.keth", "c.ccpp", "1x", "ignored"}, 1},
        {{"-interop", "-COMPUTE-PPD", "empty.keth", "d.ccpp", "7"}, 2},
    };
    for (const ModeCase& c : cases) {
        const auto run = dir.keth(c.words);
        EXPECT_EQ(run.exit_status, 0);
        // A successful compute prints nothing after the banner.
        EXPECT_EQ(run.output, kBanner) << c.words[3];
        const std::string bytes = read_file(dir.file(c.words[3]));
        // The size of a record without values. Fatal, since the words checked below must lie
        // inside it.
        ASSERT_EQ(bytes.size(), 116u) << c.words[3];
        // This word and the next agree with what compute_ccpp gives for an empty prefix: one
        // identifier and result -1.
        EXPECT_EQ(header_word(bytes, 23), 1);   // the reserved empty identifier
        EXPECT_EQ(header_word(bytes, 25), -1);  // no result
        EXPECT_EQ(header_word(bytes, 27), c.mode) << c.words[3];
    }
    // A missing input computes the empty prefix.
    const auto missing = dir.keth({"-interop", "-compute", "missing.keth", "e.ccpp"});
    EXPECT_EQ(missing.exit_status, 0);
    EXPECT_EQ(read_file(dir.file("e.ccpp")).size(), 116u);
}

TEST(InteropAssemble, PrefixServesOnlyElementsOfItsMode) {
    InteropDir dir;
    // The prefix file's statement differs from the elements' own first
    // statement, so an element shows whether it used the prefix: with it the
    // first statement is skipped and s keeps 2.
    write_file(dir.file("s.keth"), "s = 2.0;");
    // The digit 1 stores the BASIC mode, which only the first and fourth elements below select.
    ASSERT_EQ(dir.keth({"-interop", "-compute", "s.keth", "s.ccpp", "1"}).exit_status, 0);
    // Moving the second cube by half its side leaves half of the first, a volume of 0.5.
    write_file(dir.file("d.keth"), "d = CUBE(1.0) - CUBE(1.0).TX(0.5);");
    ASSERT_EQ(dir.keth({"-interop", "-compute", "d.keth", "d.ccpp", "1"}).exit_status, 0);
    // The first three elements test the s prefix and the last two the d prefix.
    write_file(dir.file("in.txt"),
               "5;\n"
               "{ #execute_mode:basic_csg_mesh; s = 1.0; RETURN CUBE(s); };\n"
               "{ #execute_mode:pure_union_mesh; s = 1.0; RETURN CUBE(s); };\n"
               "{ s = 1.0; RETURN CUBE(s); };\n"
               "{ #execute_mode:basic_csg_mesh; d = CUBE(1.0) - CUBE(1.0).TX(0.5); RETURN d; };\n"
               "{ #execute_mode:pure_union_mesh; d = CUBE(1.0) - CUBE(1.0).TX(0.5); RETURN d; };\n");

    const auto run = dir.keth({"-interop", "-assemble", "in.txt", "s.bin", "-ccpp", "s.ccpp"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(run.output.starts_with(kBanner + "interop_assemble...\nELEMENTS : 5\n")) << run.output;
    const auto with_s = RESULTREAD::read(dir.file("s.bin"));
    ASSERT_TRUE(with_s.ok);
    ASSERT_EQ(with_s.count, 5);
    // The prefix's s = 2 gives 2 * 2 * 2 = 8; the element's own s = 1 would give 1.
    EXPECT_NEAR(polygon_volume(with_s.entries[0]), 8.0, 1e-9);  // BASIC: the prefix's s
    EXPECT_NEAR(polygon_volume(with_s.entries[1]), 1.0, 1e-9);  // UNION: evaluated whole
    EXPECT_NEAR(polygon_volume(with_s.entries[2]), 1.0, 1e-9);  // OPTIMAL: evaluated whole

    ASSERT_EQ(dir.keth({"-parallel", "-assemble", "in.txt", "d.bin", "-CCPP", "d.ccpp"}).exit_status, 0);
    const auto with_d = RESULTREAD::read(dir.file("d.bin"));
    ASSERT_TRUE(with_d.ok);
    EXPECT_NEAR(polygon_volume(with_d.entries[3]), 0.5, 1e-9);
    // The same expression evaluated in the union mode gives 1.0. A value of 0.5 would mean that
    // the BASIC prefix had been used here.
    EXPECT_NEAR(polygon_volume(with_d.entries[4]), 1.0, 1e-9);

    // A prefix file that does not load (missing, cut short) is no error: every
    // element is evaluated whole, exactly as without one.
    ASSERT_EQ(dir.keth({"-parallel", "-assemble", "in.txt", "plain.bin"}).exit_status, 0);
    // The cut falls one byte before the end of the mode word, which takes up bytes 108 to 111.
    write_file(dir.file("cut.ccpp"), read_file(dir.file("s.ccpp")).substr(0, 111));
    for (const std::string prefix : {"missing.ccpp", "cut.ccpp"}) {
        ASSERT_EQ(dir.keth({"-parallel", "-assemble", "in.txt", "out.bin", "-ccpp", prefix}).exit_status, 0);
        // Compared byte for byte with the run that had no prefix at all.
        EXPECT_EQ(read_file(dir.file("out.bin")), read_file(dir.file("plain.bin"))) << prefix;
    }
}

TEST(InteropAssemble, EightElementsOnAPrefixMatchTheRunWithout) {
    InteropDir dir;
    // Elements repeat this text word for word, unlike in the test above, so skipping it or running
    // it must give the same meshes.
    const std::string prefix = "b = CUBE(0, 0, 0, 2, 2, 1); t = CUBE(0, 0, 1, 1, 1, 1).ID(\"top\"); m = b + t;";
    write_file(dir.file("prefix.keth"), prefix);
    // No digit, so the record has the default mode; the elements carry no directive and therefore
    // use it.
    ASSERT_EQ(dir.keth({"-interop", "-compute", "prefix.keth", "prefix.ccpp"}).exit_status, 0);
    std::string elements = "8;\n";
    for (int k = 0; k < 8; ++k) {
        // Element k moves the part it took out of m by 2 * k, a different distance for each.
        elements += "{ " + prefix + " p = m[\"top\"]; p.TX(" + std::to_string(2 * k) + "); RETURN p; };\n";
    }
    write_file(dir.file("in.txt"), elements);
    ASSERT_EQ(dir.keth({"-parallel", "-assemble", "in.txt", "with.bin", "-ccpp", "prefix.ccpp"}).exit_status, 0);
    ASSERT_EQ(dir.keth({"-parallel", "-assemble", "in.txt", "without.bin"}).exit_status, 0);
    const std::string with = read_file(dir.file("with.bin"));
    // Compares the complete files, so faces and attributes must agree as well as coordinates.
    EXPECT_EQ(with, read_file(dir.file("without.bin")));
    const auto file = RESULTREAD::read(dir.file("with.bin"));
    ASSERT_TRUE(file.ok);
    ASSERT_EQ(file.count, 8);
    // Each element holds the faces tagged "top" (the small cube's, bottom
    // excepted), moved along x by its own offset.
    for (std::size_t k = 0; k < file.entries.size(); ++k) {
        const auto& entry = file.entries[k];
        ASSERT_FALSE(entry.absent());
        ASSERT_GE(entry.faces.size(), 1u);
        // The first number is the polygon count: the six faces of a cube without the bottom one.
        EXPECT_EQ(entry.faces[0], 5) << k;
        double low_x = entry.coordinates.at(0);
        // Steps by three to visit the x coordinates only.
        for (std::size_t at = 0; at < entry.coordinates.size(); at += 3) low_x = std::min(low_x, entry.coordinates[at]);
        // The part starts at x = 0, so element 3 must begin at 6. This also shows that elements do
        // not share the restored mesh: if moves added up, element 2 would start at 2 + 4 = 6 and
        // not at 4.
        EXPECT_EQ(low_x, 2.0 * static_cast<double>(k));
    }
}

}  // namespace

namespace {

// The search resumes one character after each hit, so overlapping hits are counted too.
std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(SharedPrefixExample, SameFilesWithThePrefixEvaluatedOnce) {
    const std::string example = std::string(KETH_SOURCE_DIR) + "/examples/shared_prefix.keth";
    // Two directories, because both runs write a file of the same name.
    InteropDir whole;
    InteropDir restored;
    const auto without = TESTSUPPORT::run_keth({"-obj", "-t", "-d", whole.path(), example});
    const auto with = TESTSUPPORT::run_keth({"-obj", "-t", "-ccpp", "-d", restored.path(), example});
    EXPECT_EQ(without.exit_status, 0);
    EXPECT_EQ(with.exit_status, 0);
    EXPECT_EQ(with.output.find("ERROR"), std::string::npos) << with.output;
    // The prefix's map literal announces itself each time the prefix runs.
    const std::string map_line = "!!! ASSOCIATIVE_MAP_INSTANTIATION_DETECTED";
    // With -ccpp the prefix runs once for the whole script; without it, it runs three times.
    EXPECT_EQ(occurrences(with.output, map_line), 1u) << with.output;
    EXPECT_EQ(occurrences(without.output, map_line), 3u) << without.output;
    const std::string mesh = read_file(whole.file("shared_prefix_TESS.obj"));
    // Two unreadable files would both read as "" and compare equal, so the mesh must first be
    // shown to have vertices.
    EXPECT_GT(occurrences(mesh, "\nv "), 100u);
    EXPECT_EQ(read_file(restored.file("shared_prefix_TESS.obj")), mesh);
}

}  // namespace
