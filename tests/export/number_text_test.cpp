#include "export/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "export/output_file.h"

namespace {

struct FormatCase {
    double value;
    const char* text;
};

TEST(FormatDouble, GivesTheSixteenDecimalTextWithTrailingZerosDropped) {
    const double inf = std::numeric_limits<double>::infinity();
    const FormatCase cases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-3.75, "-3.75"},
        {100.0, "100.0"},
        {0.1, "0.1"},
        {static_cast<double>(0.1f), "0.1000000014901161"},
        {1.0 / 3.0, "0.3333333333333333"},
        {2.5e-9, "0.0000000025"},
        {1e-17, "0.0"},
        {-1e-17, "-0.0"},
        {1e20, "100000000000000000000.0"},
        {inf, "inf"},
        {-inf, "-inf"},
        {0.5, "0.5"},
        {10.0, "10.0"},
        {-0.25, "-0.25"},
        {4.9e-17, "0.0"},
        {-4.9e-17, "-0.0"},
        {2.0, "2.0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(EXPORT::format_double(c.value), c.text) << "value " << c.value;
    }
    EXPECT_EQ(EXPORT::format_double(std::numeric_limits<double>::quiet_NaN()), "nan");
    // The largest double keeps every integer digit: 309 digits, the point and one zero.
    EXPECT_EQ(EXPORT::format_double(std::numeric_limits<double>::max()).size(), 309u + 2u);
}

TEST(StreamNumberText, MatchesTheDefaultOutputStreamForm) {
    const FormatCase cases[] = {
        {0.5, "0.5"},       {2.0, "2"},           {1234567.0, "1.23457e+06"}, {0.00001, "1e-05"},       {-0.0, "-0"},
        {0.0001, "0.0001"}, {123456.0, "123456"}, {0.1 + 0.2, "0.3"},         {-2.5e-300, "-2.5e-300"},
    };
    for (const FormatCase& c : cases) {
        std::string text;
        EXPORT::append_general(text, c.value);
        EXPECT_EQ(text, c.text);
    }
}

// The six-digit text against the C library's %.6g over the whole range:
// exact ties of the seventh digit (rounded to even), values that round up
// into the next power of ten, the ends of the range the fast path takes and
// of fixed notation, and a large random sample of the bit patterns,
// magnitudes and short decimals that meshes hold.
TEST(StreamNumberText, AgreesWithTheLibraryOverTheWholeRange) {
    const auto library = [](double value) {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%.6g", value);
        return std::string(text, static_cast<std::size_t>(n));
    };
    std::vector<double> values = {123456.5,
                                  123457.5,
                                  1234565.0,
                                  1234575.0,
                                  999999.5,
                                  999999.4999,
                                  99999.95,
                                  9.999995,
                                  9.9999949,
                                  0.0001,
                                  0.00009999995,
                                  0.000099999949,
                                  1e-5,
                                  std::nextafter(1e-5, 0.0),
                                  1e15,
                                  std::nextafter(1e15, 0.0),
                                  1e6,
                                  std::nextafter(1e6, 0.0),
                                  100000.0,
                                  0.5,
                                  1.0,
                                  3.0,
                                  0.1,
                                  1.5e10,
                                  2.5e-5,
                                  0.0,
                                  -0.0,
                                  1e300,
                                  5e-324,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> power(-8.0, 17.0);
    for (int k = 0; k < 100000; ++k) {
        values.push_back(std::pow(10.0, power(random)));                    // any magnitude around the fast range
        values.push_back(std::bit_cast<double>(random()));                  // any bit pattern
        values.push_back(static_cast<double>(random() % 20000001) / 16.0);  // exact ties at the seventh digit
        values.push_back(static_cast<double>(random() % 2000001) / 1000.0 - 1000.0);  // short decimals
        // The neighbours of exact ties, and the doubles nearest to decimal
        // ties (six digits and a 5) at every exponent of the fast
        // paths, whose scaled values lie within rounding error of one half.
        const double tie = static_cast<double>(random() % 20000001) / 16.0;
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
        const std::string decimal_tie = std::to_string(100000 + random() % 900000) + "5e" +
                                        std::to_string(static_cast<int>(random() % 25) - 17);
        values.push_back(std::strtod(decimal_tie.c_str(), nullptr));
    }
    int mismatches = 0;
    for (const double value : values) {
        for (const double signed_value : {value, -value}) {
            std::string text;
            EXPORT::append_general(text, signed_value);
            if (text != library(signed_value) && ++mismatches <= 10)
                ADD_FAILURE() << std::hexfloat << signed_value << ": " << text << " against " << library(signed_value);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The integer text against std::to_chars: every length, the ends of the
// two-digit fast path, negative and 64-bit values, and a random sample.
TEST(IntegerText, AgreesWithToChars) {
    std::vector<std::int64_t> values = {0, 1, 9, 10, 99, 100, 101, 999, 1000, 99999999, 100000000, -1, -100,
                                        std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()};
    std::int64_t power = 1;
    for (int digits = 1; digits <= 18; ++digits) {
        power *= 10;
        values.insert(values.end(), {power - 1, power, power + 1, -power});
    }
    std::mt19937_64 random(20261215);
    for (int k = 0; k < 100000; ++k) {
        values.push_back(static_cast<std::int64_t>(random() % 200000000));
        values.push_back(static_cast<std::int64_t>(random()));
    }
    for (const std::int64_t value : values) {
        char expected[32];
        char text[EXPORT::OutputFile::max_number_text];
        const std::size_t n = static_cast<std::size_t>(std::to_chars(expected, expected + 32, value).ptr - expected);
        ASSERT_EQ(std::string(text, EXPORT::integer_text(text, value)), std::string(expected, n)) << value;
    }
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesTheStandardTestVectorsWithPadding) {
    // The test vectors of RFC 4648, section 10: lengths 0 to 6 cover every padding case.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [input, code] : vectors) {
        EXPECT_EQ(EXPORT::base64_encode(bytes_of(input)), code) << "input '" << input << "'";
    }
}

TEST(Base64, UsesAllSixtyFourCharactersOfTheStandardAlphabet) {
    // 0x00 0x10 0x83 0x10 0x51 0x87 ... encodes to the whole alphabet in order.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 64; i += 4) {
        const unsigned v = static_cast<unsigned>(i << 18 | (i + 1) << 12 | (i + 2) << 6 | (i + 3));
        bytes.push_back(static_cast<std::uint8_t>(v >> 16));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    EXPECT_EQ(EXPORT::base64_encode(bytes), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST(Base64, LengthIsFourCharactersPerStartedGroup) {
    for (std::size_t n = 0; n < 40; ++n) {
        const std::string code = EXPORT::base64_encode(std::vector<std::uint8_t>(n, 0xFF));
        EXPECT_EQ(code.size(), 4 * ((n + 2) / 3)) << n;
        const std::size_t pads = n % 3 == 0 ? 0 : 3 - n % 3;
        EXPECT_EQ(code.find('='), pads == 0 ? std::string::npos : code.size() - pads) << n;
    }
}

TEST(Base64, TripletOverwritesFourCharactersInPlace) {
    std::string target = "........";
    EXPORT::base64_encode_triplet('M', 'a', 'n', target, 2);
    EXPECT_EQ(target, "..TWFu..");
}

}  // namespace
