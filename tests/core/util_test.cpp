/*
 * Checks the text and file helpers of UTIL. The text tests mostly run tables of input and expected
 * output, with the edge cases (empty text, separators at either end, bytes outside ASCII) as rows.
 * The file tests work in a scratch directory that the fixture owns, writing with write_text_file
 * and looking at the result through file_exists, file_size and read_text_file. A failed read gives
 * an empty string and a message on standard output, so those tests capture the output to tell it
 * from reading an empty file.
 */
#include "core/util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

using Strings = std::vector<std::string>;

TEST(UtilText, ConcatJoinsAllPartsInOrder) {
    const std::string b = "b";
    const std::string_view c = "c";
    EXPECT_EQ(UTIL::concat("a", b), "ab");
    // Literals, a string and a string_view are mixed in one call, and the empty part adds nothing.
    EXPECT_EQ(UTIL::concat("a", b, c, "", "d"), "abcd");
    EXPECT_EQ(UTIL::concat("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"), "1234567891011");
}

TEST(UtilText, ToUpperChangesOnlyLowerCaseAsciiLetters) {
    std::string all;
    // Each byte value occurs once at its own index, so a changed byte above 127 or a dropped NUL
    // shows up too.
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const std::string upper = UTIL::to_upper(all);
    ASSERT_EQ(upper.size(), 256u);
    for (int byte = 0; byte < 256; ++byte) {
        const int expected = (byte >= 'a' && byte <= 'z') ? byte - 'a' + 'A' : byte;
        // Where char is signed, bytes from 128 up would compare as negative numbers without the
        // cast.
        EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<std::size_t>(byte)]), expected) << byte;
    }
}

TEST(UtilText, ReplaceCharReplacesEveryOccurrence) {
    EXPECT_EQ(UTIL::replace_char("a\nb\n\r", '\n', ' '), "a b \r");
    EXPECT_EQ(UTIL::replace_char("", 'a', 'b'), "");
}

struct SplitCase {
    std::string text;
    Strings pieces;
    Strings nonempty;
};

TEST(UtilText, SplitKeepsInnerEmptyPiecesButNoTrailingOne) {
    // Each separator ends a piece, and what follows the last one counts if it is not empty: ",,"
    // gives two empty pieces, "a," gives one piece, and an empty text gives none. split_nonempty
    // gives the same pieces without the empty ones.
    const std::vector<SplitCase> cases = {
        {"a,,b", {"a", "", "b"}, {"a", "b"}},
        {",a", {"", "a"}, {"a"}},
        {"a,", {"a"}, {"a"}},
        {",", {""}, {}},
        {",,", {"", ""}, {}},
        {"", {}, {}},
        {"abc", {"abc"}, {"abc"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(UTIL::split(c.text, ','), c.pieces) << "'" << c.text << "'";
        EXPECT_EQ(UTIL::split_nonempty(c.text, ','), c.nonempty) << "'" << c.text << "'";
    }
}

TEST(UtilText, TrimRemovesOnlyNulTabLfAndBlank) {
    // Carriage return, vertical tab and form feed stay and stop the trimming, so the line feed
    // behind a leading carriage return is kept. The text with one NUL is built by count, since a
    // literal would end at that NUL. The "\x0b" literals are cut before the "a", which would
    // otherwise be read as a further hex digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {" ", ""},
        {std::string(1, '\0'), ""},
        {" \t\n \n", ""},
        {"\r\nx\ny\r\n", "\r\nx\ny\r"},
        {"  a b  ", "a b"},
        {"ab", "ab"},
        {"\x0b"
         "a\x0c",
         "\x0b"
         "a\x0c"},
        {std::string("\0a\0", 3), "a"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(UTIL::trim(text), expected);
    }
}

TEST(UtilText, BaseAndDirectoryNamesShareOneScan) {
    struct Case {
        std::string path, base, directory;
    };
    // The path is cut after its last slash or backslash, but one in the final position does not
    // count: "a/b/" gives "a/" and "b/". Without a place to cut, as in "part.txt" or "/", both
    // functions give the whole path.
    const std::vector<Case> cases = {
        {"models/part.txt", "part.txt", "models/"},
        {"models\\part.txt", "part.txt", "models\\"},
        {"part.txt", "part.txt", "part.txt"},
        {"a/b/", "b/", "a/"},
        {"/x", "x", "/"},
        {"/", "/", "/"},
        {"", "", ""},
        {"a/b\\c", "c", "a/b\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UTIL::base_name(c.path), c.base) << c.path;
        EXPECT_EQ(UTIL::directory_name(c.path), c.directory) << c.path;
    }
}

TEST(UtilText, CopyStringsMakesDestinationEqual) {
    Strings destination = {"x", "y", "z"};
    // The destination shrinks from three strings to one; leftovers from a longer earlier list
    // would fail here.
    UTIL::copy_strings({"a"}, destination);
    EXPECT_EQ(destination, Strings{"a"});
    UTIL::copy_strings({}, destination);
    EXPECT_TRUE(destination.empty());
    UTIL::copy_strings({"p", "q"}, destination);
    EXPECT_EQ(destination, (Strings{"p", "q"}));
    // Source and destination are the same object, so clearing the destination first would lose the
    // strings.
    UTIL::copy_strings(destination, destination);
    EXPECT_EQ(destination, (Strings{"p", "q"}));
}

TEST(UtilErrorLine, NewlinesBecomeBlanksAndTheTextIsNotAFormat) {
    testing::internal::CaptureStdout();
    // Used as a printf format, %s and %n would reach for arguments that were not passed. The
    // carriage return is kept, while the line feed becomes a blank.
    UTIL::print_error("first\nsecond\r %s %n 100%");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "%    > ERROR : [ first second\r %s %n 100% ]\n");
}

class UtilFiles : public testing::Test {
protected:
    // A fresh directory per test: ctest runs the tests of this fixture in
    // parallel processes, where an address-derived name can repeat (the
    // sanitizer's allocator hands out the same addresses in every process)
    // and one test's clean-up would remove another's files.
    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
    std::string path(const std::string& name) const { return scratch_.file(name); }

    TESTSUPPORT::ScratchDir scratch_{"keth_util_test"};
    // Reads scratch_, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::filesystem::path dir_ = scratch_.path();
};

TEST_F(UtilFiles, WriteThenReadRoundTripsBytes) {
    // The length of 21 is given because the text holds a NUL, at which a plain literal would end.
    // The carriage return and the 0xff byte would show up any translation on the way to disk and
    // back.
    const std::string content = std::string("line 1\r\nline 2\n\0tail\xff", 21);
    UTIL::write_text_file(content, path("a.txt"));
    EXPECT_TRUE(UTIL::file_exists(path("a.txt")));
    EXPECT_EQ(UTIL::file_size(path("a.txt")), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(UTIL::read_text_file(path("a.txt")), content);
}

TEST_F(UtilFiles, WritingOverALongerFileLeavesExactlyTheNewContent) {
    UTIL::write_text_file("a much longer first content", path("b.txt"));
    // Five bytes over a longer file: without truncation the tail of the first content would
    // remain.
    UTIL::write_text_file("short", path("b.txt"));
    EXPECT_EQ(UTIL::read_text_file(path("b.txt")), "short");
    UTIL::write_text_file("", path("b.txt"));
    // An existing empty file has size 0, which keeps it apart from the -1 of a missing one.
    EXPECT_EQ(UTIL::file_size(path("b.txt")), 0);
    EXPECT_EQ(UTIL::read_text_file(path("b.txt")), "");
}

TEST_F(UtilFiles, MissingFilesAndEmptyPaths) {
    EXPECT_FALSE(UTIL::file_exists(""));
    EXPECT_FALSE(UTIL::file_exists(path("missing.txt")));
    EXPECT_EQ(UTIL::file_size(path("missing.txt")), -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(UTIL::read_text_file(path("missing.txt")), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error Parsing File : " + path("missing.txt") + " : Failed To Read File Data.\n");
    // Writing into a missing directory is silent and creates nothing.
    testing::internal::CaptureStdout();
    UTIL::write_text_file("x", path("no/such/dir.txt"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(UTIL::file_exists(path("no/such/dir.txt")));
}

TEST_F(UtilFiles, ADirectoryIsReadAsAFailureNotAsBogusContent) {
    // A directory opens for reading on Linux, so it "exists"; its size is not
    // a file length and reading it must fail cleanly.
    EXPECT_TRUE(UTIL::file_exists(dir_.string()));
    EXPECT_EQ(UTIL::file_size(dir_.string()), -1);
    testing::internal::CaptureStdout();
    // The returned text is the same as for an empty file, so the message is what shows the
    // failure.
    EXPECT_EQ(UTIL::read_text_file(dir_.string()), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error Parsing File : " + dir_.string() + " : Failed To Read File Data.\n");
}

TEST_F(UtilFiles, AFileOfTwoGigabytesOrMoreIsRefused) {
    // A sparse file: its length is 2^31 bytes but it takes no disk space.
    const std::string big = path("big.bin");
    // The file has to exist before resize_file can change its length.
    UTIL::write_text_file("", big);
    std::error_code error;
    // The overload with an error code does not throw, so a file system that refuses the size leads
    // to a skip instead of a failure.
    std::filesystem::resize_file(big, std::uintmax_t{1} << 31, error);
    if (error) {
        GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    }
    // 2^31 is 2147483648, one more than a signed 32-bit number can hold. The size is still
    // reported in full; it is the read that refuses the file.
    EXPECT_EQ(UTIL::file_size(big), std::int64_t{1} << 31);
    testing::internal::CaptureStdout();
    EXPECT_EQ(UTIL::read_text_file(big), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error Parsing File : " + big + " : Failed To Read File Data.\n");
}

}  // namespace
