// The driver's record of one script or element as the kernel parsed it: the
// seven tagged sections with their line counts, the source part, and whether
// the script has the well-formed parallel shape (one lower-case "return{...};"
// statement at its root).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace PAR {

inline constexpr std::size_t SECTION_COUNT = 7;
// Section positions, in the order of log_section_names.
inline constexpr std::size_t SECTION_DIRECTIVES = 0;
inline constexpr std::size_t SECTION_PARAMETERS = 1;
inline constexpr std::size_t SECTION_FUNCTIONS = 2;
inline constexpr std::size_t SECTION_OPERATIONS = 3;
inline constexpr std::size_t SECTION_ERRORS = 4;
inline constexpr std::size_t SECTION_WARNINGS = 5;
inline constexpr std::size_t SECTION_NOTES = 6;

struct ParsedScript {
    std::uint8_t decoded = 0;
    std::uint8_t pending = 1;
    std::int32_t parallel = 0;
    std::string name;
    std::string input_text;
    std::string tagged_text;
    // directives, parameters, functions, operations, errors, warnings, notes
    std::array<std::string, SECTION_COUNT> sections;
    std::array<std::int32_t, SECTION_COUNT> line_counts{-1, -1, -1, -1, -1, -1, -1};
    std::string source;

    const std::string& directives() const { return sections[SECTION_DIRECTIVES]; }
    const std::string& operations() const { return sections[SECTION_OPERATIONS]; }
    const std::string& errors() const { return sections[SECTION_ERRORS]; }
    std::int32_t error_count() const { return line_counts[SECTION_ERRORS]; }

    // Directives, parameters, functions and operations joined by "\n".
    std::string logic_text() const;
};

// Resets `script` and fills it from one block of tagged parse output, then
// checks the parallel shape of a script whose directives hold "#PARALLEL;"
// (any case). A block that lacks a tag gives that section the empty text
// and the count 0, so a failed kernel run decodes to an empty, non-parallel
// record.
void decode_parse_output(ParsedScript& script, std::string_view name, std::string_view input_text,
                         std::string_view block);

}  // namespace PAR
