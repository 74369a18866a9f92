/*
 * Turns script text into tagged section blocks, each followed by the source it came from, and
 * writes them to a file. The single and the batch form share one section writer and build the
 * whole output in memory before the write. The status text they return is not part of the file.
 */
#include "interop/parse_output.h"

#include "core/util.h"
#include "interop/element_source.h"
#include "interop/interop_texts.h"
#include "vocabulary/globals.h"

namespace INTEROP {

std::string write_parse_sections(const ScriptSections& buckets) {
    std::string text;
    for (std::size_t i = 0; i < log_section_names.size(); ++i) {
        const std::string& name = log_section_names[i];
        text += UTIL::concat("<", name, ">\n");
        // With fewer buckets than section names the remaining sections are still written, as empty
        // tag pairs; buckets beyond the names are ignored.
        if (i < buckets.size()) {
            for (const std::string& entry : buckets[i]) text += UTIL::concat(entry, ";\n");
        }
        text += UTIL::concat("</", name, ">\n");
    }
    return text;
}

std::string parse_script_file(const std::string& input_path, const std::string& output_path, bool prefix_mode) {
    const std::string text = UTIL::read_text_file(input_path);
    const ScriptSections buckets = PARSE::validate_script(text, prefix_mode);
    const std::string block = UTIL::concat(write_parse_sections(buckets), TEXT::source_open, text, TEXT::source_close);
    UTIL::write_text_file(block, output_path);
    return std::string(TEXT::parse_done);
}

std::string parse_element_batch(const std::string& input_path, const std::string& output_path) {
    const std::string text = UTIL::read_text_file(input_path);
    const ElementSource source = read_element_source(text);
    const std::string count_line = UTIL::concat(TEXT::scripts_count, source.count_item);
    print_line(count_line);
    std::string output;
    // Elements are addressed from 1, hence i + 1: a count of 3 reads items 1 to 3 and puts breaks
    // after the first two only. A count of 0 writes an empty output.
    for (std::size_t i = 0; i < source.count; ++i) {
        const ScriptSections buckets = PARSE::validate_script(element_text(source, i + 1), false);
        output +=
            UTIL::concat(write_parse_sections(buckets), TEXT::source_open, source.items[i + 1], TEXT::source_close);
        if (i + 1 < source.count) output += TEXT::block_break;
    }
    UTIL::write_text_file(output, output_path);
    return UTIL::concat(count_line, "\n", TEXT::batch_parse_done);
}

}  // namespace INTEROP
