// Shortening of long payload literals of the viewer page. A payload holding a
// long alternating stretch (every second character the same) is rewritten as a
// script expression with the same value: alternating stretches become calls
// of I, the whole a list joined by C, runs of one character calls of R, and
// the digit and letter sequences the page constants n0, aZ, az and AZ.
#pragma once

#include <string>
#include <string_view>

namespace UTIL {

// `s` with every occurrence of `from` (not empty) replaced by `to`, searched
// left to right without overlaps; replaced text is not searched again.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);

}  // namespace UTIL

namespace EXPORT {

// The text to stand between the double quotes of a payload literal: `s`
// itself when no character repeats at every second position more than ten
// times, else an expression that closes the literal, evaluates to `s` and
// reopens it (and then sets the C/I/R decoder flag). `s` holds neither a
// double quote nor a backslash (digit or base64 text).
std::string compress_js_literal(const std::string& s);

}  // namespace EXPORT
