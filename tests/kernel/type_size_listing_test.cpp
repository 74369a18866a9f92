/*
 * Compares the console's size listing and boxed lines with texts rebuilt here character by
 * character. The expected byte counts come from sizeof in the same build, so names, order and
 * layout are pinned while the sizes may differ between platforms. Box lines are compared whole,
 * the help lines by width alone.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "core/msh.h"
#include "core/parameter.h"
#include "core/shp.h"
#include "csg/bsp_tree.h"
#include "csg/ibsp.h"
#include "core/integer_list.h"
#include "frontend/control_statements.h"
#include "frontend/operation.h"
#include "kernel/console_texts.h"
#include "kernel/info_types.h"
#include "interop/ccpp.h"
#include "support/text_lines.h"

namespace {

TEST(TypeSizeListing, FortyLinesWithTheLaidOutSizes) {
    // In listing order: line i is compared with entry i, so a type added to the listing needs its
    // entry at the same place here and a higher count below.
    const std::pair<std::string, std::size_t> expected[] = {
        {"Script", sizeof(DRIVER::Script)},
        {"TYPE", sizeof(DRIVER::TYPE)},
        {"OBJ", sizeof(OBJ)},
        {"MSH", sizeof(MSH)},
        {"SHP", sizeof(SHP)},
        {"ENM", sizeof(ENM)},
        {"ARY", sizeof(ARY)},
        {"MAP", sizeof(MAP)},
        {"ET", sizeof(ET)},
        {"Entity", sizeof(Entity)},
        {"Variable", sizeof(Variable)},
        {"Argument", sizeof(DRIVER::Argument)},
        {"Function", sizeof(Function)},
        {"Conditional", sizeof(Conditional)},
        {"Parameter", sizeof(Parameter)},
        {"ParameterSet", sizeof(ParameterSet)},
        {"DTS_EntityCache", sizeof(DTS_EntityCache)},
        {"DTS", sizeof(DTS)},
        {"CCPP", sizeof(CCPP)},
        {"Operation", sizeof(Operation)},
        {"File", sizeof(DRIVER::File)},
        {"Timer", sizeof(DRIVER::Timer)},
        {"IBSP", sizeof(IBSP)},
        {"INode", sizeof(INode)},
        {"INodeQueue", sizeof(INodeQueue)},
        {"IntegerList", sizeof(IntegerList)},
        {"DoubleList", sizeof(DoubleList)},
        {"INT", sizeof(INT)},
        {"DBL", sizeof(DBL)},
        {"LNG", sizeof(LNG)},
        {"BLN", sizeof(BLN)},
        {"CHR", sizeof(CHR)},
        {"STR", sizeof(STR)},
        {"int", sizeof(int)},
        {"double", sizeof(double)},
        {"long", sizeof(long)},
        {"bool", sizeof(bool)},
        {"char", sizeof(char)},
        {"string", sizeof(std::string)},
        {"long double", sizeof(long double)},
    };
    const std::vector<std::string> lines = TESTSUPPORT::split_lines(DRIVER::type_size_listing());
    // Has to stop the test on a mismatch: the loop indexes the table by line number and would read
    // past its 40 entries.
    ASSERT_EQ(lines.size(), 40u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string label = "sizeof(" + expected[i].first + ")";
        // Pads the label to 24 columns: sizeof(INT) has 11 characters and gets 13 blanks,
        // sizeof(DTS_EntityCache) has 23 and gets one. A name over 16 characters would wrap the
        // unsigned difference and make the string constructor throw.
        const std::string head = label + std::string(24 - label.size(), ' ') + ": ";
        ASSERT_EQ(head.size(), 26u);
        EXPECT_EQ(lines[i], head + std::to_string(expected[i].second) + " bytes");
    }
    // Read from the raw text, as the split lines do not show how the last one ended.
    EXPECT_EQ(DRIVER::type_size_listing().back(), '\n');
}

TEST(ConsoleLines, BoxLinesAreFiftyColumns) {
    EXPECT_EQ(DRIVER::box_line(""), "%" + std::string(48, ' ') + "%");
    EXPECT_EQ(DRIVER::box_line("KETH"), "%  KETH                                          %");
    // Three columns in front, 45 of text and two behind make exactly 50.
    const std::string longest(45, 'x');
    EXPECT_EQ(DRIVER::box_line(longest), "%  " + longest + " %");
    EXPECT_EQ(DRIVER::TEXT::separator, std::string(50, '-'));
    for (std::string_view line : DRIVER::TEXT::help_lines) EXPECT_EQ(line.size(), 50u) << line;
}

}  // namespace
