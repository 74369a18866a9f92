// Buffered output file used by every mesh writer: opens with a C stdio mode,
// collects bytes in a large buffer, writes it in blocks and checks every
// write and the close. Numbers are appended in the text forms of the formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/write_result.h"

namespace EXPORT {

// The text of `value` as %.6g gives it (the default text of an output
// stream), at `out`, which has room for OutputFile::max_number_text
// characters; its length.
std::size_t general_text(char* out, double value);

// The decimal text of `value` at `out` (room for OutputFile::max_number_text
// characters), as std::to_chars writes it; its length.
std::size_t integer_text(char* out, std::int64_t value);

class OutputFile {
public:
    // Bytes collected before a block is written: large enough that block
    // writes dominate, small enough to stay cache friendly.
    static constexpr std::size_t buffer_size = std::size_t{1} << 20;
    // Longest text of one number: a %.6g double needs at most 13 bytes
    // ("-1.23457e-308"), an int64 20; 32 covers both with room.
    static constexpr std::size_t max_number_text = 32;

    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` for writing with the stdio `mode` ("w" or "wb"). The bytes
    // go to a new temporary file in the same directory that close() renames
    // over `path`, so a link or file standing there is replaced, never written
    // through, and a failed write leaves no partial file. A device, pipe or
    // socket at `path` is written directly. False with the system's error text
    // (returned by close()) when it cannot be opened.
    bool open(const std::string& path, const char* mode);

    // The small puts are inline: the text writers call them for every
    // number and separator of a mesh (millions of calls for a large one).
    void put(std::string_view text) {
        if (text.size() <= max_number_text) {
            reserve_room(text.size());
            text.copy(buffer_.get() + used_, text.size());
            used_ += text.size();
        } else {
            put_bytes(text.data(), text.size());
        }
    }
    void put(char c) {
        reserve_room(1);
        buffer_[used_++] = c;
    }
    void put_bytes(const void* data, std::size_t size);
    // The default text of a standard output stream: %g with six significant digits.
    void put_general(double value) {
        reserve_room(max_number_text);
        used_ += general_text(buffer_.get() + used_, value);
    }
    void put_integer(std::int64_t value) {
        reserve_room(max_number_text);
        used_ += integer_text(buffer_.get() + used_, value);
    }
    // The base64 code of the bytes, encoded piecewise straight into the buffer.
    void put_base64(const std::uint8_t* bytes, std::size_t size);

    // Flushes, closes and renames the temporary file over the path. On any
    // failure since open the temporary (or a partial regular) file is removed.
    // Returns the writer's result (written, or the first error text).
    WriteResult close();

private:
    void flush();
    void reserve_room(std::size_t size) {
        if (buffer_size - used_ < size) flush();
    }

    void discard_temporary();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temporary_path_;  // empty when writing straight to path_
    // Left uninitialised: every byte is written before it is flushed, and a
    // cleared megabyte per output file was a large share of a small export.
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::string error_;
};

// True when every value is finite: writers refuse positions holding an
// infinity or NaN (see refuse_non_finite in mesh_arrays.h).
bool all_finite(const std::vector<double>& values);

// Appends the default stream text of `value` (%g, six significant digits) to `out`.
void append_general(std::string& out, double value);

}  // namespace EXPORT
