/*
 * Runs one table of names through the XML and JSON escapers and the USD identifier function.
 */
#include "export/markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MarkupText, NamesInXmlJsonAndUsd) {
    struct Case {
        std::string name, xml, json, usd;
    };
    // USD replaces byte by byte, so the two-byte é gives two underscores. A leading digit gets one
    // in front, and an empty name becomes a single one.
    const Case cases[] = {
        {"model", "model", "model", "model"},
        {"a&\"b-1", "a&amp;&quot;b-1", "a&\\\"b-1", "a__b_1"},
        {"<x>'y'", "&lt;x&gt;&apos;y&apos;", "<x>'y'", "_x__y_"},
        {"back\\slash\ttab", "back\\slash\ttab", "back\\\\slash\\u0009tab", "back_slash_tab"},
        {"1st part", "1st part", "1st part", "_1st_part"},
        {"", "", "", "_"},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9", "caf__"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EXPORT::xml_escaped(c.name), c.xml) << c.name;
        EXPECT_EQ(EXPORT::json_escaped(c.name), c.json) << c.name;
        EXPECT_EQ(EXPORT::usd_identifier(c.name), c.usd) << c.name;
    }
}

}  // namespace
