#include "export/output_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "export/number_text.h"

namespace EXPORT {

namespace {

// Large enough that block writes dominate; small enough to stay in cache-friendly sizes.
constexpr std::size_t buffer_size = std::size_t{1} << 20;

// Longest text of one number: a %.6g double needs at most 13 bytes ("-1.23457e-308"),
// an int64 20; 32 covers both with room.
constexpr std::size_t max_number_text = 32;

std::size_t general_text(char* out, double value) {
    // std::to_chars with general format and precision 6 gives exactly what
    // printf("%.6g") and the default output stream give, including "-0", "inf" and "nan".
    auto result = std::to_chars(out, out + max_number_text, value, std::chars_format::general, 6);
    return static_cast<std::size_t>(result.ptr - out);
}

std::string system_error_text(int code) {
    return std::generic_category().message(code);
}

}  // namespace

OutputFile::OutputFile() : buffer_(buffer_size) {}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool OutputFile::open(const std::string& path, const char* mode) {
    path_ = path;
    errno = 0;
    file_ = std::fopen(path.c_str(), mode);
    if (file_ == nullptr) {
        error_ = system_error_text(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

void OutputFile::flush() {
    if (used_ == 0) {
        return;
    }
    if (file_ != nullptr && error_.empty()) {
        errno = 0;
        if (std::fwrite(buffer_.data(), 1, used_, file_) != used_) {
            error_ = system_error_text(errno != 0 ? errno : EIO);
        }
    }
    used_ = 0;
}

void OutputFile::reserve_room(std::size_t size) {
    if (buffer_.size() - used_ < size) {
        flush();
    }
}

void OutputFile::put_bytes(const void* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    if (size >= buffer_.size() / 2) {
        // Large blocks go straight to the file after what is already buffered.
        flush();
        if (file_ != nullptr && error_.empty()) {
            errno = 0;
            if (std::fwrite(data, 1, size, file_) != size) {
                error_ = system_error_text(errno != 0 ? errno : EIO);
            }
        }
        return;
    }
    reserve_room(size);
    std::memcpy(buffer_.data() + used_, data, size);
    used_ += size;
}

void OutputFile::put(std::string_view text) { put_bytes(text.data(), text.size()); }

void OutputFile::put(char c) {
    reserve_room(1);
    buffer_[used_++] = c;
}

void OutputFile::put_general(double value) {
    reserve_room(max_number_text);
    used_ += general_text(buffer_.data() + used_, value);
}

void OutputFile::put_integer(std::int64_t value) {
    reserve_room(max_number_text);
    auto result = std::to_chars(buffer_.data() + used_, buffer_.data() + used_ + max_number_text, value);
    used_ = static_cast<std::size_t>(result.ptr - buffer_.data());
}

void OutputFile::put_base64(const std::uint8_t* bytes, std::size_t size) {
    // Whole groups of three bytes per piece, so that only the last piece can carry padding.
    constexpr std::size_t piece = 3 * 16384;
    for (std::size_t at = 0; at < size; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        reserve_room(4 * (n / 3) + 4);
        used_ += base64_encode_into(bytes + at, n, buffer_.data() + used_);
    }
}

WriteResult OutputFile::close() {
    WriteResult result;
    if (file_ == nullptr) {
        result.error = error_.empty() ? system_error_text(EBADF) : error_;
        return result;
    }
    flush();
    errno = 0;
    if (std::fflush(file_) != 0 && error_.empty()) {
        error_ = system_error_text(errno != 0 ? errno : EIO);
    }
    errno = 0;
    if (std::fclose(file_) != 0 && error_.empty()) {
        error_ = system_error_text(errno != 0 ? errno : EIO);
    }
    file_ = nullptr;
    if (!error_.empty()) {
        // A truncated mesh file would be read as a wrong model; leave none behind.
        // Only a regular file is removed: a device or pipe given as path stays.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path_, ignored)) {
            std::filesystem::remove(path_, ignored);
        }
        result.error = error_;
        return result;
    }
    result.written = true;
    return result;
}

void append_general(std::string& out, double value) {
    char text[max_number_text];
    out.append(text, general_text(text, value));
}

}  // namespace EXPORT
