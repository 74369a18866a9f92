/*
 * Turns one block of tagged kernel output into a ParsedScript. Each section is cut out between its
 * tags and its line feeds are counted, the source part is copied, and the shape check follows when
 * the directives ask for parallel. That check reads the filled sections and counts and may itself
 * append to the errors section, so it has to come after them.
 */
#include "parallel/parsed_script.h"

#include <algorithm>

#include "core/util.h"
#include "parallel/driver_globals.h"
#include "parallel/driver_texts.h"

namespace PAR {

namespace {

// The text between the line feed after "<name>" and "</name>"; empty when
// either tag is missing or they are out of order.
std::string section_text(std::string_view block, const std::string& name) {
    const std::string open = UTIL::concat("<", name, ">");
    const std::string close = UTIL::concat("</", name, ">");
    const std::size_t a = block.find(open);
    const std::size_t b = block.find(close);
    if (a == std::string_view::npos || b == std::string_view::npos) return {};
    // The extra 1 steps over the line feed after the tag: in "<A>\nx;\n</A>" the text starts at 4
    // and the closing tag at 7, which gives "x;\n".
    const std::size_t from = a + open.size() + 1;
    // "<A></A>" gives 4 here against 3 for the closing tag; without this test the length below
    // would wrap round.
    if (from > b) return {};
    return std::string(block.substr(from, b - from));
}

void add_error(ParsedScript& script, std::string_view entry) {
    script.sections[SECTION_ERRORS] += UTIL::concat(entry, "\n");
    // Goes up together with the text, since error_count() reads this number and not the section.
    script.line_counts[SECTION_ERRORS] += 1;
}

void check_parallel_shape(ParsedScript& script) {
    if (script.line_counts[SECTION_OPERATIONS] >= 2) {
        add_error(script, TEXT::superfluous_statements);
        return;
    }
    std::string bare;
    for (char c : script.operations())
        if (c != ' ' && c != '\t' && c != '\n') bare += c;
    // The length comes first: 9 is the size of "return{};", the shortest match, and it keeps the
    // index size() - 2 in range.
    const bool shaped =
        bare.size() >= 9 && bare.starts_with("return{") && bare[bare.size() - 2] == '}' && bare.back() == ';';
    if (shaped)
        script.parallel = 1;
    else
        add_error(script, TEXT::invalid_parallel_return);
}

}  // namespace

std::string ParsedScript::logic_text() const {
    return UTIL::concat(sections[SECTION_DIRECTIVES], "\n", sections[SECTION_PARAMETERS], "\n",
                        sections[SECTION_FUNCTIONS], "\n", sections[SECTION_OPERATIONS]);
}

void decode_parse_output(ParsedScript& script, std::string_view name, std::string_view input_text,
                         std::string_view block) {
    // The views must not point into `script` itself, whose strings are replaced here before the
    // views are read.
    script = ParsedScript{};
    script.name = name;
    script.input_text = input_text;
    script.tagged_text = block;
    const std::size_t n = std::min(log_section_names.size(), SECTION_COUNT);
    for (std::size_t i = 0; i < n; ++i) {
        script.sections[i] = section_text(block, log_section_names[i]);
        script.line_counts[i] =
            static_cast<std::int32_t>(std::count(script.sections[i].begin(), script.sections[i].end(), '\n'));
    }
    const std::size_t source_open = block.find(TEXT::source_open);
    const std::size_t source_close = block.find(TEXT::source_close);
    if (source_open != std::string_view::npos && source_close != std::string_view::npos) {
        const std::size_t from = source_open + TEXT::source_open.size();
        if (from <= source_close) script.source = std::string(block.substr(from, source_close - from));
    }
    if (script.line_counts[SECTION_DIRECTIVES] > 0 && !script.directives().empty() &&
        UTIL::to_upper(script.directives()).find(TEXT::parallel_directive) != std::string::npos)
        check_parallel_shape(script);
    script.decoded = 1;
    script.pending = 0;
}

}  // namespace PAR
