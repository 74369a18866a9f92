/*
 * Builds the fixed-width console lines and prints them through print_line.
 */
#include "kernel/common/console_lines.h"

#include <cstdio>

namespace DRIVER {

void print_separator() { print_line(TEXT::separator); }

std::string box_line(std::string_view text) {
    std::string line = "%  ";
    line += text;
    // "KETH" makes 7 characters, so 49 - 7 = 42 blanks follow; longer text is not cut, and the
    // test keeps the unsigned subtraction from wrapping.
    if (line.size() < TEXT::line_width - 1) line.append(TEXT::line_width - 1 - line.size(), ' ');
    line += '%';
    return line;
}

void print_box(std::string_view text) { print_line(box_line(text)); }

}  // namespace DRIVER
