#include "export/output_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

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

std::string system_error_text(int code) { return std::generic_category().message(code); }

}  // namespace

OutputFile::OutputFile() : buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)) {}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    discard_temporary();
}

bool OutputFile::open(const std::string& path, const char* mode) {
    path_ = path;
    temporary_path_.clear();
    errno = 0;
    struct stat existing {};
    const bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        // A device, pipe or socket is the destination itself (and a directory
        // fails to open with the system's text, as it should).
        file_ = std::fopen(path.c_str(), mode);
        if (file_ == nullptr) {
            error_ = system_error_text(errno != 0 ? errno : EIO);
            return false;
        }
        return true;
    }
    // mkstemp creates the name exclusively (O_EXCL), so nothing planted under
    // it is followed; rename later replaces whatever stands at the path.
    const std::filesystem::path target(path);
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    std::string hidden_name(1, '.');
    hidden_name.append(target.filename().string()).append(".XXXXXX");
    std::string pattern = (directory / hidden_name).string();
    errno = 0;
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error_ = system_error_text(errno != 0 ? errno : EIO);
        return false;
    }
    temporary_path_ = pattern;
    // The permissions a newly created file gets from the process umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    errno = 0;
    file_ = ::fdopen(fd, mode);
    if (file_ == nullptr) {
        error_ = system_error_text(errno != 0 ? errno : EIO);
        ::close(fd);
        discard_temporary();
        return false;
    }
    return true;
}

void OutputFile::discard_temporary() {
    if (temporary_path_.empty()) return;
    ::unlink(temporary_path_.c_str());
    temporary_path_.clear();
}

void OutputFile::flush() {
    if (used_ == 0) {
        return;
    }
    if (file_ != nullptr && error_.empty()) {
        errno = 0;
        if (std::fwrite(buffer_.get(), 1, used_, file_) != used_) {
            error_ = system_error_text(errno != 0 ? errno : EIO);
        }
    }
    used_ = 0;
}

void OutputFile::reserve_room(std::size_t size) {
    if (buffer_size - used_ < size) {
        flush();
    }
}

void OutputFile::put_bytes(const void* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    if (size >= buffer_size / 2) {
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
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
}

void OutputFile::put(std::string_view text) { put_bytes(text.data(), text.size()); }

void OutputFile::put(char c) {
    reserve_room(1);
    buffer_[used_++] = c;
}

void OutputFile::put_general(double value) {
    reserve_room(max_number_text);
    used_ += general_text(buffer_.get() + used_, value);
}

void OutputFile::put_integer(std::int64_t value) {
    reserve_room(max_number_text);
    auto result = std::to_chars(buffer_.get() + used_, buffer_.get() + used_ + max_number_text, value);
    used_ = static_cast<std::size_t>(result.ptr - buffer_.get());
}

void OutputFile::put_base64(const std::uint8_t* bytes, std::size_t size) {
    // Whole groups of three bytes per piece, so that only the last piece can carry padding.
    constexpr std::size_t piece = 3 * 16384;
    for (std::size_t at = 0; at < size; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        reserve_room(4 * (n / 3) + 4);
        used_ += base64_encode_into(bytes + at, n, buffer_.get() + used_);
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
    if (error_.empty() && !temporary_path_.empty()) {
        errno = 0;
        if (std::rename(temporary_path_.c_str(), path_.c_str()) != 0) {
            error_ = system_error_text(errno != 0 ? errno : EIO);
        } else {
            temporary_path_.clear();
        }
    }
    if (!error_.empty()) {
        // A truncated mesh file would be read as a wrong model; leave none
        // behind. Only the temporary file goes: what stands at the path (an
        // earlier file, a device or pipe) stays as it was.
        discard_temporary();
        result.error = error_;
        return result;
    }
    result.written = true;
    return result;
}

bool all_finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

void append_general(std::string& out, double value) {
    char text[max_number_text];
    out.append(text, general_text(text, value));
}

}  // namespace EXPORT
