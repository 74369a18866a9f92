#include "kernel/console_texts.h"

#include <cstdio>

namespace DRIVER {

void print_line(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void print_separator() { print_line(TEXT::separator); }

std::string box_line(std::string_view text) {
    std::string line = "%  ";
    line += text;
    if (line.size() < TEXT::line_width - 1) line.append(TEXT::line_width - 1 - line.size(), ' ');
    line += '%';
    return line;
}

void print_box(std::string_view text) { print_line(box_line(text)); }

void print_title() {
    std::string line(TEXT::title_head);
    line += std::to_string(sizeof(void*) * 8);
    line += TEXT::title_tail;
    print_line(line);
}

void print_help() {
    for (std::string_view line : TEXT::help_lines) print_line(line);
}

void print_version() {
    print_title();
    print_box(TEXT::build_version);
    print_box(TEXT::build_date);
    print_separator();
}

void run_test_command() { print_separator(); }

void print_types() {
    print_title();
    print_separator();
    const std::string listing = type_size_listing();
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    std::fflush(stdout);
    print_separator();
}

void print_symbols() {
    print_title();
    print_separator();
    print_separator();
}

}  // namespace DRIVER
