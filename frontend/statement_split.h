// Cutting script text into statements: comments removed, cut at the ';'
// that stand outside brackets and quoted literals, blanks cleaned, adjacent
// double-quoted literals joined, and a lone expression made a RETURN.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace PARSE {

// The statements of a text in source order; none empty, none blank-only.
// With auto_return a single remaining statement without '=' (and not a
// control statement or RETURN) becomes "return " + statement. Prints the
// literal-joining trace line for every statement whose literals it joins.
std::vector<std::string> split_statements(const std::string& text, bool auto_return);

// The text without line comments (which take their line feed along) and
// block comments; markers are recognised everywhere, also inside literals.
std::string strip_comments(const std::string& text);

// Leading/trailing blanks dropped, runs of blanks outside double-quoted
// literals collapsed to one space, every blank written as a space.
// Empty when the statement holds only blanks.
std::string clean_statement(std::string_view statement);

// True for the four blank bytes of the script language: NUL, TAB, LF, space.
constexpr bool is_blank(char c) { return c == '\0' || c == '\t' || c == '\n' || c == ' '; }

}  // namespace PARSE
