// Export from a hand-off file through keth: the option tokens select the
// files, the stem comes from the file, the element table groups the OBJ
// file, a writer that cannot create its file fails the export, and a
// damaged hand-off is refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "handoff_writer.h"
#include "interop/handoff_export.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

// keth prints this before its other output. The tests compare whole outputs with it, so a changed
// banner breaks them too.
const std::string kBanner =
    "--------------------------------------------------\n"
    "%  KETH                                          %\n"
    "--------------------------------------------------\n";

// Lists the names directly inside the directory, subdirectories included but not entered. A set
// makes the comparison independent of the listing order.
std::set<std::string> files_in(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Reads the bytes without newline conversion. A file that cannot be opened gives an empty string,
// so the searches in the callers then fail.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each case runs keth on a one-box hand-off and compares the exit status, the whole output and the
// set of files made.
TEST(HandoffExport, OptionTokensSelectTheFiles) {
    struct TokenCase {
        std::string options;
        std::set<std::string> files;
    };
    // Tokens count only as whole words, so OBJS and STLX select nothing. OBJ, OFF, PLY and JSN
    // need P for an _NGON file, T for a _TESS file, or both: four formats with both give eight
    // files. STL needs neither. B turns GLTF into part.glb, and GLB beside them brings part.gltf
    // back. N, C and COMPRESS add no files of their own.
    const TokenCase cases[] = {
        {"", {}},
        {"OBJ", {}},
        {"PLY", {}},  // " P " is not inside " PLY "
        {"P OBJ", {"part_NGON.obj"}},
        {"STL", {"part.stl"}},
        {"GLTF B", {"part.glb"}},
        {"GLTF B GLB", {"part.gltf", "part.glb"}},
        {"GLTF", {"part.gltf"}},
        {"P T N C OBJ OFF PLY JSN",
         {"part_NGON.obj", "part_TESS.obj", "part_NGON.off", "part_TESS.off", "part_NGON.ply", "part_TESS.ply",
          "part_NGON.json", "part_TESS.json"}},
        {"GTS DAE 3MF AMF C", {"part.gts", "part.dae", "part.3mf", "part.amf"}},
        {"T OBJS STLX", {}},
        {"WGL COMPRESS", {"part.html"}},
    };
    for (const TokenCase& c : cases) {
        // A new directory for each case keeps the files of one case out of the next. The hand-off
        // lies beside `out`, not in it, so files_in(out) sees exports alone.
        TESTSUPPORT::ScratchDir dir("keth_export");
        const std::string out = dir.file("out");
        std::filesystem::create_directory(out);
        const std::string handoff = dir.file("handoff.bin");
        // The directory text carries its own trailing slash: directory and script name join to the
        // stem out/part seen in the output.
        HANDOFF::write(handoff, HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1)}, c.options, "part", out + "/"));
        const auto run = TESTSUPPORT::run_keth({"-export", handoff, "ignored_stem"});
        // Options that select no file still end with "DONE." and status 0.
        EXPECT_EQ(run.exit_status, 0) << c.options << "\n" << run.output;
        EXPECT_EQ(run.output, kBanner + "READING-INTERCHANGE-DATA...\nWRITING-INTERCHANGE-FILES...\nOUT-FILE-NAME:['" +
                                  out + "/part'];\nDONE.\n")
            << c.options;
        EXPECT_EQ(files_in(out), c.files) << c.options;
    }
}

TEST(HandoffExport, ElementTableGroupsTheObjFileAndMergesTheIndices) {
    TESTSUPPORT::ScratchDir dir("keth_export");
    const std::string handoff = dir.file("handoff.bin");
    // The quotes around wheel disappear in the OBJ group name, while a name of just two quote
    // characters is written as it stands.
    HANDOFF::write(handoff, HANDOFF::handoff_bytes({HANDOFF::box("\"wheel\"", 1, 1, 1), HANDOFF::box("\"\"", 2, 1, 1)},
                                                   "T MOD OBJ", "rack", dir.path() + "/"));
    // The option word is accepted in capitals too.
    EXPECT_EQ(TESTSUPPORT::run_keth({"-EXPORT", handoff, "x"}).exit_status, 0);
    const std::string obj = read_file(dir.file("rack_TESS.obj"));
    EXPECT_NE(obj.find("o rack:wheel\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("o rack:\"\"\n"), std::string::npos) << obj;
    // The second box's corners are numbered after the first box's eight vertices.
    EXPECT_NE(obj.find("f 9"), std::string::npos) << obj;
    // The first group in the file is the wheel's, so the groups follow the order of the element
    // table.
    EXPECT_EQ(obj.find("o rack:wheel\n"), obj.find("o rack:"));
}

TEST(HandoffExport, WriterThatCannotCreateItsFileFailsTheExport) {
    TESTSUPPORT::ScratchDir dir("keth_export");
    // A directory already holding the name makes creating the file fail without any change of
    // permissions.
    std::filesystem::create_directory(dir.file("part.stl"));  // in the way of the STL file
    const std::string handoff = dir.file("handoff.bin");
    HANDOFF::write(handoff,
                   HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1)}, "P OBJ STL", "part", dir.path() + "/"));
    const auto run = TESTSUPPORT::run_keth({"-export", handoff, "x"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find("%    > ERROR : [ could not write file '" + dir.file("part.stl") + "' ]\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("DONE."), std::string::npos) << run.output;
    // The failed STL file does not take the OBJ file with it: what could be written stays on disk.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("part_NGON.obj")));
}

TEST(HandoffExport, MissingFileIsReportedWithoutDone) {
    TESTSUPPORT::ScratchDir dir("keth_export");
    const auto run = TESTSUPPORT::run_keth({"-export", dir.file("none.bin"), "x"});
    EXPECT_EQ(run.exit_status, 1);
    // The file is opened before the reading line is printed, so that line is absent here, while a
    // malformed file does show it.
    EXPECT_EQ(run.output, kBanner + "Failed to open export input: '" + dir.file("none.bin") + "'.\n");
}

// Overwrites the int32 at byte `at`.
std::string with_word(std::string bytes, std::size_t at, std::int32_t value) {
    // `bytes` is the function's own copy, so the caller's good file stays intact for the next
    // case. memcpy is needed because the offsets in the element table are not multiples of four.
    // The caller must leave four bytes from `at` on.
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

TEST(HandoffExport, DamagedHandoffsAreRefusedBeforeAnyFileIsWritten) {
    const std::string good =
        HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1), HANDOFF::box("b", 1, 2, 1)}, "P T OBJ STL", "part", "");
    INTEROP::ExportHandoff parsed;
    ASSERT_TRUE(INTEROP::parse_handoff(good, parsed));
    // Two boxes of 12 triangles with three corners each give 72 indices. Index 36 is the first of
    // the second box and is already raised by the first box's eight vertices.
    EXPECT_EQ(parsed.triangles.size(), 72u);
    EXPECT_EQ(parsed.triangles[36], 8);

    // Cut at every length: never accepted.
    for (std::size_t length = 0; length < good.size(); ++length) {
        INTEROP::ExportHandoff cut;
        EXPECT_FALSE(INTEROP::parse_handoff(good.substr(0, length), cut)) << length;
    }
    // The sections must use up the file exactly, so one byte too many is refused as well.
    EXPECT_FALSE(INTEROP::parse_handoff(good + "x", parsed));

    const std::size_t V = 48;                                     // coordinates start after the header
    // Two boxes have 16 vertices: 48 coordinates, 48 values in each normal list and 64 colour
    // values, all of eight bytes. That puts the polygon list at 48 + 208 * 8 = 1712.
    const std::size_t polygons_at = V + (48 + 48 + 48 + 64) * 8;  // after coordinates, two normal lists, colours
    // The polygon list is one count, 12 sizes and 48 corner indices, 61 words of four bytes, so
    // the triangles start at 1956.
    const std::size_t triangles_at = polygons_at + (1 + 12 + 48) * 4;
    // The 11 and the 4 are the lengths of "P T OBJ STL" and "part". Other options or another
    // script name move the table, and these offsets must change with them.
    const std::size_t table_at = triangles_at + 72 * 4 + 15 * 8 + 11 + 4;
    struct DamageCase {
        const char* what;
        std::string bytes;
    };
    // Valid corner indices run from 0 to 15, so 16 is the first bad one, and word 13 of the
    // polygon list is the first corner. In the table, the name words take 16 bytes and the names
    // "a" and "b" two more, so vertex counts start at 18: 9 + 8 is 17, not 16. The huge element
    // count times four bytes is 2^32, which 32-bit arithmetic would turn into 0.
    const DamageCase cases[] = {
        {"negative coordinate count", with_word(good, 0, -3)},
        {"huge coordinate count", with_word(good, 0, 0x7ffffff0)},
        {"negative element count", with_word(good, 40, -1)},
        {"huge element count", with_word(good, 40, 0x40000000)},
        {"normals fewer than coordinates", with_word(good, 4, 45)},
        {"polygon count beyond the list", with_word(good, polygons_at, 1000)},
        {"polygon size beyond the list", with_word(good, polygons_at + 4, 400)},
        {"corner index at the vertex count", with_word(good, polygons_at + 13 * 4, 16)},
        {"negative corner index", with_word(good, polygons_at + 13 * 4, -1)},
        {"triangle index at the vertex count", with_word(good, triangles_at + 8, 16)},
        {"name beyond the name bytes", with_word(good, table_at, 3)},
        {"name offset beyond the name bytes", with_word(good, table_at + 8 + 4, 2)},
        {"negative name offset", with_word(good, table_at + 8, -1)},
        {"element vertices not adding up", with_word(good, table_at + 16 + 2, 9)},
    };
    for (const DamageCase& c : cases) {
        INTEROP::ExportHandoff damaged;
        EXPECT_FALSE(INTEROP::parse_handoff(c.bytes, damaged)) << c.what;
    }

    // Through keth: the malformed line, no file, no "DONE.", exit 1.
    for (const DamageCase& c : {cases[1], cases[7], DamageCase{"cut", good.substr(0, good.size() / 2)}}) {
        TESTSUPPORT::ScratchDir dir("keth_export");
        const std::string out = dir.file("out");
        std::filesystem::create_directory(out);
        const std::string handoff = dir.file("handoff.bin");
        HANDOFF::write(handoff, c.bytes);
        // The directory text in these hand-offs is empty, so `out` is passed to the run and then
        // searched for stray files.
        const auto run = TESTSUPPORT::run_keth({"-export", handoff, "x"}, out);
        EXPECT_EQ(run.exit_status, 1) << c.what;
        // The reading line appears but the writing line does not: the refusal comes before any
        // writer starts.
        EXPECT_EQ(run.output, kBanner + "READING-INTERCHANGE-DATA...\nMalformed export input: '" + handoff + "'.\n")
            << c.what;
        EXPECT_TRUE(files_in(out).empty()) << c.what;
    }
}

TEST(HandoffExport, TheFileIsReadAsItsBytesAreParsed) {
    // The file is read section by section straight from disk: whole, cut or
    // with a byte too many, it gives what parsing its bytes in memory gives.
    const std::string good =
        HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1), HANDOFF::box("b", 1, 2, 1)}, "P T OBJ", "part", "");
    TESTSUPPORT::ScratchDir dir("keth_export");
    const std::string path = dir.file("handoff.bin");
    // 47, 48 and 49 lie around the end of the 48-byte header. The others cut in the middle, cut
    // the last byte and cut nothing.
    const std::size_t lengths[] = {0, 47, 48, 49, good.size() / 2, good.size() - 1, good.size()};
    for (const std::size_t length : lengths) {
        HANDOFF::write(path, good.substr(0, length));
        INTEROP::ExportHandoff from_file, from_bytes;
        // This asks only that both readers agree. That the whole file is accepted is asserted
        // separately below.
        EXPECT_EQ(INTEROP::read_handoff_file(path, from_file),
                  INTEROP::parse_handoff(good.substr(0, length), from_bytes))
            << length;
    }
    HANDOFF::write(path, good + "x");
    INTEROP::ExportHandoff longer;
    EXPECT_FALSE(INTEROP::read_handoff_file(path, longer));

    HANDOFF::write(path, good);
    INTEROP::ExportHandoff from_file, from_bytes;
    ASSERT_TRUE(INTEROP::read_handoff_file(path, from_file));
    ASSERT_TRUE(INTEROP::parse_handoff(good, from_bytes));
    EXPECT_EQ(from_file.coordinates, from_bytes.coordinates);
    EXPECT_EQ(from_file.colours, from_bytes.colours);
    EXPECT_EQ(from_file.polygons, from_bytes.polygons);
    EXPECT_EQ(from_file.triangles, from_bytes.triangles);
    EXPECT_EQ(from_file.option_text, "P T OBJ");
    EXPECT_EQ(from_file.script_name, "part");
    EXPECT_EQ(from_file.name_bytes, from_bytes.name_bytes);
    EXPECT_EQ(from_file.triangle_counts, from_bytes.triangle_counts);
}

// The export keeps only the sections its formats write from; what it keeps
// equals the full reading, and the sections it passes over are still
// checked: a damaged polygon list or a short normal list is refused even
// when no polygon file is written, and a cut file at any length.
TEST(HandoffExport, ReadingForExportKeepsWhatTheFormatsUse) {
    // The flags say which sections must survive the reading. Coordinates, triangles and the
    // element counts have no flag, as they are kept in every case.
    struct KeepCase {
        std::string options;
        bool normals, triangle_normals, colours, polygons;
    };
    // Vertex normals are kept for P with N, triangle normals for T with N. WGL keeps triangle
    // normals and colours without either letter being given. Polygons stay only where P is given.
    const KeepCase keeps[] = {
        {"T OBJ", false, false, false, false},       {"P T N OBJ", true, true, false, true},
        {"T N C OBJ STL", false, true, true, false}, {"WGL", false, true, true, false},
        {"P C OFF", false, false, true, true},
    };
    TESTSUPPORT::ScratchDir dir("keth_export");
    const std::string path = dir.file("handoff.bin");
    for (const KeepCase& c : keeps) {
        const std::string bytes =
            HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1), HANDOFF::box("b", 1, 2, 1)}, c.options, "part", "");
        HANDOFF::write(path, bytes);
        INTEROP::ExportHandoff all, kept;
        ASSERT_TRUE(INTEROP::parse_handoff(bytes, all)) << c.options;
        ASSERT_TRUE(INTEROP::read_handoff_for_export(path, kept)) << c.options;
        EXPECT_EQ(kept.coordinates, all.coordinates) << c.options;
        EXPECT_EQ(kept.triangles, all.triangles) << c.options;
        // A section passed over must be left empty rather than partly filled.
        EXPECT_EQ(kept.normals, c.normals ? all.normals : std::vector<double>{}) << c.options;
        EXPECT_EQ(kept.triangle_normals, c.triangle_normals ? all.triangle_normals : std::vector<double>{})
            << c.options;
        EXPECT_EQ(kept.colours, c.colours ? all.colours : std::vector<double>{}) << c.options;
        EXPECT_EQ(kept.polygons, c.polygons ? all.polygons : std::vector<std::int32_t>{}) << c.options;
        EXPECT_EQ(kept.option_text, c.options);
        EXPECT_EQ(kept.vertex_counts, all.vertex_counts) << c.options;
    }

    // Polygons and normals passed over ("T N OBJ STL" has as many letters as
    // the damaged file of the test above, so its offsets hold).
    const std::string good =
        HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1), HANDOFF::box("b", 1, 2, 1)}, "T N OBJ STL", "part", "");
    // The sums are those of the damage test: 1712 for the polygons and 2379 for the table.
    const std::size_t polygons_at = 48 + (48 + 48 + 48 + 64) * 8;
    const std::size_t table_at = polygons_at + (1 + 12 + 48) * 4 + 72 * 4 + 15 * 8 + 11 + 4;
    // Word 60 is the last of the 61 polygon words. Byte 26 of the table follows 16 bytes of name
    // words, two name bytes and two vertex counts, so it is the first polygon count: 7 + 6 is 13,
    // not 12.
    const std::string damaged[] = {
        with_word(good, 4, 45),                     // normals fewer than coordinates
        with_word(good, polygons_at, 1000),         // polygon count beyond the list
        with_word(good, polygons_at + 4, 400),      // polygon size beyond the list
        with_word(good, polygons_at + 4, -1),       // negative polygon size
        with_word(good, polygons_at + 13 * 4, 16),  // corner index at the vertex count
        with_word(good, polygons_at + 60 * 4, -1),  // negative last corner index
        with_word(good, table_at + 26, 7),          // element polygons not adding up
    };
    for (const std::string& bytes : damaged) {
        HANDOFF::write(path, bytes);
        INTEROP::ExportHandoff h;
        EXPECT_FALSE(INTEROP::read_handoff_for_export(path, h)) << &bytes - damaged;
    }
    // Seven shares no factor with eight, so the cuts fall at every position within an eight-byte
    // value.
    for (std::size_t length = 0; length < good.size(); length += 7) {
        HANDOFF::write(path, good.substr(0, length));
        INTEROP::ExportHandoff h;
        EXPECT_FALSE(INTEROP::read_handoff_for_export(path, h)) << length;
    }
    HANDOFF::write(path, good);
    INTEROP::ExportHandoff h;
    // The undamaged file passes, which shows that the refusals above come from the damage and not
    // from the options.
    EXPECT_TRUE(INTEROP::read_handoff_for_export(path, h));
}

// A polygon list longer than the pieces it is passed over in: its sizes
// run on into the second piece and its corners over several more. Damage
// anywhere in it is refused, by the pass as by the full reading.
TEST(HandoffExport, LongPolygonListIsCheckedAcrossItsPieces) {
    const std::size_t boxes = 3000;  // 18,000 sizes and 72,000 corners
    std::vector<HANDOFF::Element> elements;
    for (std::size_t b = 0; b < boxes; ++b) elements.push_back(HANDOFF::box("b", 1.0 + b, 1, 1));
    const std::string good = HANDOFF::handoff_bytes(elements, "T OBJ", "part", "");
    // Each box takes 192 bytes of coordinates, 192 for each of two normal lists and 256 of
    // colours, 832 in all. The option text comes after the polygon list and does not move it.
    const std::size_t polygons_at = 48 + 832 * boxes;
    // Word 0 is the count, words 1 to 18000 are the sizes and words 18001 to 90000 the corners.
    const auto word = [polygons_at](std::size_t w) { return polygons_at + 4 * w; };
    const std::size_t sizes = 6 * boxes, corners = 24 * boxes;
    const auto vertices = static_cast<std::int32_t>(8 * boxes);
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // A size raised from 4 to 5 makes the sizes add up to 72001 against 72000 corners. The last
    // two cases mark the range: -1 is refused, while 23999, the last vertex, is accepted even
    // though it changes the face.
    const Case cases[] = {
        {"whole", good, true},
        {"negative size in the second piece", with_word(good, word(17000), -1), false},
        {"size grown in the second piece", with_word(good, word(17001), 5), false},
        {"last size negative", with_word(good, word(sizes), -4), false},
        {"corner at the vertex count in a later piece", with_word(good, word(1 + sizes + 50000), vertices), false},
        {"first corner negative", with_word(good, word(1 + sizes), -1), false},
        {"last corner negative", with_word(good, word(sizes + corners), -1), false},
        {"last corner the last vertex", with_word(good, word(sizes + corners), vertices - 1), true},
    };
    TESTSUPPORT::ScratchDir dir("keth_export");
    const std::string path = dir.file("handoff.bin");
    for (const Case& c : cases) {
        HANDOFF::write(path, c.bytes);
        INTEROP::ExportHandoff passed, parsed;
        // Both readers must give the same verdict, so a check added to one has to be added to the
        // other.
        EXPECT_EQ(INTEROP::read_handoff_for_export(path, passed), c.accepted) << c.what;
        EXPECT_EQ(INTEROP::parse_handoff(c.bytes, parsed), c.accepted) << c.what;
    }
}

// The script name becomes part of the output path, and "../part" would lead out of the chosen
// directory. Parsing itself refuses it, before any path is built.
TEST(HandoffExport, ScriptNameWithASeparatorIsRefused) {
    const std::string bytes = HANDOFF::handoff_bytes({HANDOFF::box("a", 1, 1, 1)}, "STL", "../part", "");
    INTEROP::ExportHandoff parsed;
    EXPECT_FALSE(INTEROP::parse_handoff(bytes, parsed));
}

// The bytes of a standard base64 text.
std::vector<std::uint8_t> from_base64(const std::string& text) {
    // Each character adds six bits and a byte leaves as soon as eight are waiting. For "TWFu", T
    // and W are 19 and 22: 12 bits, of which the top eight are 77, "M", and four stay for the next
    // byte. Padding is not in the alphabet and ends the loop, dropping leftover bits.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string::npos) break;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        // At most six bits wait before a character is added, so one byte per character is enough.
        // Old bits shifted out at the top of the unsigned word have already been used.
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return out;
}

TEST(HandoffExport, ViewerPageOfTheMergedMeshIsCentredAndScaledToUnitSize) {
    TESTSUPPORT::ScratchDir dir("keth_export");
    const std::string handoff = dir.file("handoff.bin");
    HANDOFF::Element box = HANDOFF::box("a", 4, 2, 1);
    // Four vertices are red and four black, so the eight colours shrink to a palette of two.
    for (int v = 0; v < 8; ++v) box.colours.insert(box.colours.end(), {v < 4 ? 1.0 : 0.0, 0.0, 0.0, 1.0});
    HANDOFF::write(handoff, HANDOFF::handoff_bytes({box}, "WGL", "part", dir.path() + "/"));
    const auto run = TESTSUPPORT::run_keth({"-export", handoff, "x"});
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::string page = read_file(dir.file("part.html"));
    EXPECT_NE(page.find("<title>part.keth</title>"), std::string::npos);
    // Colours travel without " C ": two palette entries.
    EXPECT_NE(page.find("E_CP=[1,0,0,1,0,0,0,1]"), std::string::npos);
    const std::string head = "E_V=[B642AB(\"";
    const std::size_t at = page.find(head);
    ASSERT_NE(at, std::string::npos);
    // The text runs from just after the opening quote to the next quote, which base64 itself
    // cannot contain.
    const auto bytes = from_base64(page.substr(at + head.size(), page.find('"', at + head.size()) - at - head.size()));
    // Eight vertices of three four-byte floats: the corners are shared between faces, not repeated
    // for each. The size must be checked before the copy into the 24 floats.
    ASSERT_EQ(bytes.size(), 8u * 3 * 4);
    std::vector<float> V(24);
    std::memcpy(V.data(), bytes.data(), bytes.size());
    // The factor is one over the longest side, 1 / 4. These values are powers of two and exact in
    // a float, so the comparison needs no tolerance.
    const float half[3] = {0.5f, 0.25f, 0.125f};  // 4 x 2 x 1 scaled by 0.25 about the centre
    for (int v = 0; v < 8; ++v) {
        // Corners lie on both sides of the centre, so only the distance from it is compared.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(std::abs(V[3 * v + k]), half[k]) << v << " " << k;
    }
}

}  // namespace
