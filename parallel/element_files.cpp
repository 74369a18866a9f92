/*
 * Builds the text of the kernel's input files in memory: a count line, then that many brace
 * blocks. The single-element and group files both go through assembly_block, so a block looks the
 * same in either; the parse file writes its own blocks because they carry names.
 */
#include "parallel/element_files.h"

#include "core/util.h"
#include "parallel/driver_globals.h"

namespace PAR {

namespace {

std::string count_line(std::size_t n) { return UTIL::concat(std::to_string(n), ";\n"); }

const std::string& mode_name(int mode) {
    // A negative or too large mode gets the last name; the list must not be empty, or the fallback
    // index would wrap round.
    const std::size_t m = mode >= 0 && static_cast<std::size_t>(mode) < execute_mode_names.size()
                              ? static_cast<std::size_t>(mode)
                              : execute_mode_names.size() - 1;
    return execute_mode_names[m];
}

}  // namespace

std::string element_parse_file(const std::vector<ParallelElement>& elements) {
    std::string text = count_line(elements.size());
    // An unresolved element still gets a block, which keeps the blocks equal to the count.
    for (const ParallelElement& element : elements)
        text += UTIL::concat("{\n// ", "E:", element.name, "\n", element.source, "\n};\n");
    return text;
}

std::string assembly_block(const std::string& assembly_text, int mode) {
    // The placeholder holds the element's place, so later blocks keep their positions.
    if (assembly_text.empty()) return "{ };\n";
    return UTIL::concat("{\n", "// directives\n", "#execute_mode:", mode_name(mode), ";\n", "// logic\n", assembly_text,
                        "\n};\n");
}

std::string element_assembly_file(const std::string& assembly_text, int mode) {
    return UTIL::concat(count_line(1), assembly_block(assembly_text, mode));
}

std::string group_assembly_file(const std::vector<ParallelElement>& elements, const std::vector<std::int32_t>& group,
                                int mode) {
    std::string text = count_line(group.size());
    // Group entries are positions in elements and are not range-checked here.
    for (std::int32_t e : group) text += assembly_block(elements[static_cast<std::size_t>(e)].source, mode);
    return text;
}

}  // namespace PAR
