// The type-size listing of the types word: one line per record of the
// system and per built-in type, with the size this build lays it out at.
#include <iomanip>
#include <sstream>
#include <string>

#include "core/array.h"
#include "core/dts.h"
#include "core/dts_function.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "core/msh.h"
#include "core/obj.h"
#include "core/parameter.h"
#include "core/shp.h"
#include "csg/bsp_tree.h"
#include "csg/ibsp.h"
#include "core/integer_list.h"
#include "frontend/control_statements.h"
#include "frontend/operation.h"
#include "interop/ccpp.h"
#include "kernel/console_texts.h"
#include "kernel/info_types.h"

namespace DRIVER {

namespace {

// The name points at a string literal, which lives as long as the program, so a row owns nothing.
struct SizeRow {
    const char* name;
    std::size_t size;
};

// ORDER: the listing's fixed order of names.
const SizeRow kRows[] = {
    {"Script", sizeof(Script)},
    {"TYPE", sizeof(TYPE)},
    {"OBJ", sizeof(OBJ)},
    {"MSH", sizeof(MSH)},
    {"SHP", sizeof(SHP)},
    {"ENM", sizeof(ENM)},
    {"ARY", sizeof(ARY)},
    {"MAP", sizeof(MAP)},
    {"ET", sizeof(ET)},
    {"Entity", sizeof(Entity)},
    {"Variable", sizeof(Variable)},
    {"Argument", sizeof(Argument)},
    {"Function", sizeof(Function)},
    {"Conditional", sizeof(Conditional)},
    {"Parameter", sizeof(Parameter)},
    {"ParameterSet", sizeof(ParameterSet)},
    {"DTS_EntityCache", sizeof(DTS_EntityCache)},
    {"DTS", sizeof(DTS)},
    {"CCPP", sizeof(CCPP)},
    {"Operation", sizeof(Operation)},
    {"File", sizeof(File)},
    {"Timer", sizeof(Timer)},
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
// Adding or removing a row stops the build until this count is changed with it.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == 40, "the listing has 40 lines");

// The longest label, "sizeof(DTS_EntityCache)", has 23 characters, so one blank is left before its
// colon. A label over 24 would not be cut but would push its colon out of line.
constexpr int kLabelWidth = 24;

}  // namespace

// Returns the text and prints nothing itself.
std::string type_size_listing() {
    std::ostringstream out;
    for (const SizeRow& row : kRows) {
        // The label is joined first because setw pads only the next item written; streamed in
        // pieces, just "sizeof(" would be padded.
        const std::string label = std::string("sizeof(") + row.name + ")";
        // "sizeof(char)" has 12 characters, so 12 blanks follow it, then ": 1 bytes". The width
        // must be set again for each row, since every write resets it.
        out << std::left << std::setw(kLabelWidth) << label << ": " << row.size << " bytes\n";
    }
    return out.str();
}

}  // namespace DRIVER
