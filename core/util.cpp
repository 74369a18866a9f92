// Text and file helpers shared by keth and kethp.
#include "core/util.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <memory>

namespace UTIL {

namespace {

// unique_ptr does not call its deleter for a null pointer, so fclose never receives the null of a
// failed open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle open_file(const std::string& path, const char* mode) { return FileHandle(std::fopen(path.c_str(), mode)); }

bool is_whitespace(char c) { return c == '\0' || c == '\t' || c == '\n' || c == ' '; }

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Position of the last separator before the final byte, or npos.
std::size_t last_separator(std::string_view path) {
    // A path of one byte has nothing before its final byte, and for an empty one size() - 1 would
    // wrap around.
    if (path.size() < 2) {
        return std::string_view::npos;
    }
    // The decrement in the condition makes the first byte examined the one before the last. In
    // "a/b/" the search passes over the final slash and returns 1.
    for (std::size_t p = path.size() - 1; p-- > 0;) {
        if (is_separator(path[p])) {
            return p;
        }
    }
    return std::string_view::npos;
}

// A count rather than a flag, so that nested mutes work: output resumes when the last one on the
// thread is gone.
thread_local int console_mutes = 0;
thread_local std::uint64_t muted_writes = 0;

// Written by length, so NUL bytes inside the text are kept and the view needs no terminator.
void write_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

bool is_directory(std::FILE* file) {
    struct stat info {};
    // Asks the open handle rather than the path, so the answer is about the very file that was
    // opened. A failing fstat counts as "not a directory".
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_regular(std::FILE* file) {
    struct stat info {};
    // A failing fstat counts as "not regular"; pipes and devices are turned down as well.
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string replace_char(std::string_view text, char from, char to) {
    std::string out(text);
    for (char& c : out) {
        if (c == from) {
            c = to;
        }
    }
    return out;
}

ConsoleMute::ConsoleMute() { ++console_mutes; }

// Lowers the counter of the thread it runs on, so a mute must end on the thread where it was
// created.
ConsoleMute::~ConsoleMute() { --console_mutes; }

std::uint64_t muted_console_writes() { return muted_writes; }

void print_line(std::string_view line) {
    if (console_mutes > 0) {
        // Counts calls, not lines or bytes: a long text held back adds one.
        ++muted_writes;
        return;
    }
    write_stdout(line);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void print_text(std::string_view text) {
    if (console_mutes > 0) {
        ++muted_writes;
        return;
    }
    write_stdout(text);
    std::fflush(stdout);
}

void print_error(std::string_view message) {
    if (console_mutes > 0) {
        ++muted_writes;
        return;
    }
    // The whole line is put together first and handed over in a single write; the extra 1 in the
    // reservation is for the newline.
    std::string line;
    line.reserve(TEXT::error_line_prefix.size() + message.size() + TEXT::error_line_suffix.size() + 1);
    line += TEXT::error_line_prefix;
    line += replace_char(message, '\n', ' ');
    line += TEXT::error_line_suffix;
    line += '\n';
    write_stdout(line);
    std::fflush(stdout);
}

std::string to_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes outside a-z, including those of multi-byte characters, pass through unchanged.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::vector<std::string> split(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The loop ends once start reaches the end, so "a,,b," gives "a", "" and "b" with nothing
    // after the last comma.
    while (start < text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> split_nonempty(std::string_view text, char delimiter) {
    std::vector<std::string> pieces = split(text, delimiter);
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
    return pieces;
}

std::string trim(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && is_whitespace(text[first])) {
        ++first;
    }
    // Needed before the backward loop, which has no lower bound of its own and relies on meeting a
    // byte that is not whitespace.
    if (first == text.size()) {
        return "";
    }
    std::size_t last = text.size() - 1;
    // Stops at a CR, so "a\r\n" loses its LF but keeps the CR.
    while (is_whitespace(text[last])) {
        --last;
    }
    return std::string(text.substr(first, last - first + 1));
}

std::string read_text_file(const std::string& path) {
    // Measured through a separate handle that is closed again before the file is opened for
    // reading.
    const std::int64_t size = file_size(path);
    FileHandle file = open_file(path, "r");
    // A directory opens on Linux and a file of 2^31 bytes or more cannot be
    // carried as a 32-bit count: both are refused like a file that does not open.
    if (!file || size < 0 || size > INT32_MAX || !is_regular(file.get())) {
        write_stdout(concat(TEXT::read_failure_prefix, path, TEXT::read_failure_suffix, "\n"));
        std::fflush(stdout);
        return "";
    }
    // The result always has the measured length: bytes added to the file after measuring are not
    // read, and a file that shrank leaves blanks at the end.
    std::string content(static_cast<std::size_t>(size), ' ');
    if (!content.empty()) {
        const std::size_t got = std::fread(content.data(), 1, content.size(), file.get());
        static_cast<void>(got);  // bytes not delivered stay blanks
    }
    return content;
}

void write_text_file(std::string_view content, const std::string& path) {
    // Mode "w" empties the file on opening, so empty content still leaves an empty file behind.
    FileHandle file = open_file(path, "w");
    if (!file) {
        return;
    }
    if (!content.empty()) {
        std::fwrite(content.data(), 1, content.size(), file.get());
    }
}

bool file_exists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Tests by opening, and the temporary handle closes at once. A directory that opens therefore
    // counts as existing, though file_size gives -1 for it.
    return static_cast<bool>(open_file(path, "r"));
}

std::int64_t file_size(const std::string& path) {
    FileHandle file = open_file(path, "rb");
    // A directory opens on Linux but has no length as a file.
    if (!file || is_directory(file.get())) {
        return -1;
    }
    // The length is the position after moving to the end, so something that cannot be positioned,
    // such as a pipe, gives -1.
    if (fseeko(file.get(), 0, SEEK_END) != 0) {
        return -1;
    }
    const off_t position = ftello(file.get());
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

void copy_strings(const std::vector<std::string>& source, std::vector<std::string>& destination) {
    destination.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        destination[i] = source[i];
    }
}

std::string base_name(std::string_view path) {
    const std::size_t p = last_separator(path);
    // Without a separator the whole path is the name, so "b.txt" comes back unchanged.
    if (p == std::string_view::npos) {
        return std::string(path);
    }
    return std::string(path.substr(p + 1));
}

std::string directory_name(std::string_view path) {
    const std::size_t p = last_separator(path);
    // Without a separator this too returns the whole path, not an empty text. When there is one,
    // the directory followed by base_name gives the path again: "a/b/" splits into "a/" and "b/".
    if (p == std::string_view::npos) {
        return std::string(path);
    }
    return std::string(path.substr(0, p + 1));
}

}  // namespace UTIL
