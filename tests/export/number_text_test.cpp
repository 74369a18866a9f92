#include "export/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
