// Text and file helpers shared by keth and kethp, and the kernel's error line.
// Texts are byte strings: no encoding is interpreted, a character is one byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace UTIL {

// Fixed console texts of the text helpers and of the mesh and outline records.
namespace TEXT {
inline constexpr std::string_view error_line_prefix = "%    > ERROR : [ ";
inline constexpr std::string_view error_line_suffix = " ]";
inline constexpr std::string_view read_failure_prefix = "Error Parsing File : ";
inline constexpr std::string_view read_failure_suffix = " : Failed To Read File Data.";
// Trace lines of the duplicate of a fragment view (followed by the result's summary).
inline constexpr std::string_view duplicating_fragment = "DUPLICATING-FRAGMENT";
inline constexpr std::string_view returning = "RETURNING!";
}  // namespace TEXT

// The parts in argument order with nothing between them (2 to 11 texts, each
// a std::string, std::string_view or string literal).
template <typename... Parts>
requires(sizeof...(Parts) >= 2 && sizeof...(Parts) <= 11 &&
         (std::is_convertible_v<const Parts&, std::string_view> && ...)) std::string concat(const Parts&... parts) {
    std::size_t total = 0;
    ((total += std::string_view(parts).size()), ...);
    std::string out;
    out.reserve(total);
    ((out += std::string_view(parts)), ...);
    return out;
}

// Copy of `text` in which every byte equal to `from` is `to`.
std::string replace_char(std::string_view text, char from, char to);

// The one console line writer: the line and a newline to stdout, flushed.
// Every console line of keth and kethp goes through it.
void print_line(std::string_view line);
// The same writer for text that carries its own line ends (or none): written
// as it is and flushed.
void print_text(std::string_view text);

// While one lives, the console writers above and below print nothing on its
// thread: for trial runs of stages whose lines belong to no result.
class ConsoleMute {
public:
    ConsoleMute();
    ~ConsoleMute();
    ConsoleMute(const ConsoleMute&) = delete;
    ConsoleMute& operator=(const ConsoleMute&) = delete;
};

// How many console writes the mutes have held back on this thread so far.
std::uint64_t muted_console_writes();

// Prints "%    > ERROR : [ " + message (LF -> blank) + " ]" and a newline to stdout, flushed.
void print_error(std::string_view message);

// Copy in which only the bytes a-z are upper-cased; independent of any locale.
std::string to_upper(std::string_view text);

// Pieces between delimiters, empty pieces kept; no piece after a final delimiter; "" gives {}.
std::vector<std::string> split(std::string_view text, char delimiter);

// As split, with every empty piece dropped.
std::vector<std::string> split_nonempty(std::string_view text, char delimiter);

// Copy without leading and trailing NUL, TAB, LF and blank (CR is not whitespace).
std::string trim(std::string_view text);

// Whole content of a regular file of less than 2^31 bytes; otherwise prints the read-failure line and returns "".
std::string read_text_file(const std::string& path);

// Replaces the file's content by `content` (note: content first); silent when it cannot be opened.
void write_text_file(std::string_view content, const std::string& path);

// False for an empty path; otherwise true exactly when the path opens for reading.
bool file_exists(const std::string& path);

// Length of the file in bytes, -1 when it cannot be opened or positioned.
std::int64_t file_size(const std::string& path);

// Makes `destination` equal to `source` (source first).
void copy_strings(const std::vector<std::string>& source, std::vector<std::string>& destination);

// Part of the path after its last '/' or '\\' (the final byte is never taken as separator).
std::string base_name(std::string_view path);

// Part of the path up to and including its last '/' or '\\' (the final byte is never examined).
std::string directory_name(std::string_view path);

}  // namespace UTIL
