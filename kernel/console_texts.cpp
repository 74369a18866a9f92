/*
 * Prints the driver's fixed texts, with the title line shared by the version, type and symbol
 * output.
 */
#include "kernel/console_texts.h"
#include "core/util.h"

#include <cstdio>

namespace DRIVER {

void print_title() {
    std::string line(TEXT::title_head);
    line += std::to_string(sizeof(void*) * 8);
    line += TEXT::title_tail;
    print_line(line);
}

void print_help() {
    for (std::string_view line : TEXT::help_lines) print_line(line);
}

// Passing the title printer selects the shared overload, not this function again.
void print_version() { print_version(print_title); }

void run_test_command() { print_separator(); }

void print_types() {
    print_title();
    print_separator();
    UTIL::print_text(type_size_listing());
    print_separator();
}

void print_symbols() {
    print_title();
    print_separator();
    print_separator();
}

}  // namespace DRIVER
