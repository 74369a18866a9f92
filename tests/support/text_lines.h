// Splits console transcripts and written text files into lines.
#pragma once

#include <string>
#include <vector>

namespace TESTSUPPORT {

enum class LastLine {
    may_be_open,  // a last line without a line feed counts as a line
    must_end,     // a last line without a line feed is a test failure (and is left out)
};

// The lines of `text` without their line feeds ("a\nb\n" and "a\nb" both give
// {"a", "b"}; "" gives none; "\n" gives one empty line).
std::vector<std::string> split_lines(const std::string& text, LastLine last = LastLine::may_be_open);

}  // namespace TESTSUPPORT
