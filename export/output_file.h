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

class OutputFile {
public:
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

    void put(std::string_view text);
    void put(char c);
    void put_bytes(const void* data, std::size_t size);
    // The default text of a standard output stream: %g with six significant digits.
    void put_general(double value);
    void put_integer(std::int64_t value);
    // The base64 code of the bytes, encoded piecewise straight into the buffer.
    void put_base64(const std::uint8_t* bytes, std::size_t size);

    // Flushes, closes and renames the temporary file over the path. On any
    // failure since open the temporary (or a partial regular) file is removed.
    // Returns the writer's result (written, or the first error text).
    WriteResult close();

private:
    void flush();
    void reserve_room(std::size_t size);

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
