#include "export/output_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "export/number_text.h"

namespace EXPORT {

namespace {

constexpr std::size_t buffer_size = OutputFile::buffer_size;
constexpr std::size_t max_number_text = OutputFile::max_number_text;

constexpr std::array<std::uint64_t, 11> powers_of_ten = {1,       10,       100,       1000,       10000,      100000,
                                                         1000000, 10000000, 100000000, 1000000000, 10000000000};

// 10^k for k from -6 to 16 (those below 1 rounded to the nearest double).
constexpr int lowest_decimal_power = -6;
constexpr std::array<double, 23> decimal_powers = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                                   1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// The six significant digits of `magnitude` (100000 to 999999) and the
// decimal exponent of the first, rounded from its exact binary value to the
// nearest, ties to even, as printf rounds. With m * 2^q the value and p the
// power of ten that brings it to six integer digits, value * 10^p is the
// fraction (m * 10^max(p, 0)) / (2^-q * 10^max(-p, 0)) of two integers below
// 2^90, exact in 128 bits for 1e-5 <= magnitude < 1e15; false outside.
bool six_digits(double magnitude, std::uint64_t& digits, int& exponent) {
    if (!(magnitude >= 1e-5 && magnitude < 1e15)) return false;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);  // -q: from 3 (below 2^50) to 69 (from 2^-17)
    // The decimal exponent from the binary one (floor of its product with
    // log10(2), 1233 / 4096 being close enough over this range), then one
    // step up when the value reaches the next power of ten; a power of ten
    // rounded in binary may still mislead it by one, which the loop mends.
    const int binary = static_cast<int>(bits >> 52) - 1023;
    int e = (binary * 1233) >> 12;
    if (magnitude >= decimal_powers[static_cast<std::size_t>(e + 1 - lowest_decimal_power)]) ++e;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int p = 5 - e;  // from -9 to 10
        if (p < -10 || p > 10) return false;
        unsigned __int128 numerator = m;
        unsigned __int128 denominator = static_cast<unsigned __int128>(1) << shift;
        unsigned __int128 rest = 0;
        std::uint64_t whole = 0;
        if (p >= 0) {
            // A power of two below: a shift and a mask instead of a division.
            numerator *= powers_of_ten[static_cast<std::size_t>(p)];
            whole = static_cast<std::uint64_t>(numerator >> shift);
            rest = numerator & (denominator - 1);
        } else {
            denominator *= powers_of_ten[static_cast<std::size_t>(-p)];
            whole = static_cast<std::uint64_t>(numerator / denominator);
            rest = numerator % denominator;
        }
        if (whole < 100000) {
            --e;  // the logarithm was rounded up across a power of ten
            continue;
        }
        if (whole >= 1000000) {
            ++e;
            continue;
        }
        const unsigned __int128 twice_rest = 2 * rest;
        std::uint64_t rounded = whole;
        if (twice_rest > denominator || (twice_rest == denominator && (whole & 1) != 0)) ++rounded;
        if (rounded == 1000000) {
            rounded = 100000;
            ++e;
        }
        digits = rounded;
        exponent = e;
        return true;
    }
    return false;
}

// The digit pairs "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The six significant digits (100000 to 999999) and decimal exponent of
// `magnitude` from one correctly rounded product (or quotient) in double, for
// the common case; false when the exact computation of six_digits is needed.
// With p = 5 - exponent within [-10, 10], 10^|p| is exact, so the scaled
// value x is within half an ulp of the exact one: below 2^20, less than
// 1.2e-10. Its whole part and fraction (exact) then give the rounding of the
// exact value whenever the fraction is further than 1e-6 from one half, and
// a whole part strictly between 100000 and 999999 leaves the exponent right
// and the rounded digits below 1000000. Ties, near-ties and the ends of the
// digit range take the exact path.
bool six_digits_fast(double magnitude, std::uint64_t& digits, int& exponent) {
    if (!(magnitude >= 1e-5 && magnitude < 1e15)) return false;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int binary = static_cast<int>(bits >> 52) - 1023;
    int e = (binary * 1233) >> 12;
    if (magnitude >= decimal_powers[static_cast<std::size_t>(e + 1 - lowest_decimal_power)]) ++e;
    const int p = 5 - e;
    if (p < -10 || p > 10) return false;
    const double x = p >= 0 ? magnitude * static_cast<double>(powers_of_ten[static_cast<std::size_t>(p)])
                            : magnitude / static_cast<double>(powers_of_ten[static_cast<std::size_t>(-p)]);
    if (!(x > 100001.0 && x < 999998.0)) return false;
    const auto whole = static_cast<std::uint64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) <= 1e-6) return false;
    digits = whole + (fraction > 0.5 ? 1 : 0);
    exponent = e;
    return true;
}

// printf's %.6g of the value with six significant `digits` and `exponent`:
// fixed notation from 1e-4 to below 1e6, else d.ddddde+XX; trailing zeros
// of the fraction and a bare point dropped.
std::size_t six_digit_text(char* out, bool negative, std::uint64_t digits, int exponent) {
    // The six digits, written two at a time.
    char d[6];
    const auto high = static_cast<std::size_t>(digits / 10000);
    const auto rest = static_cast<std::size_t>(digits % 10000);
    std::memcpy(d, &digit_pairs[2 * high], 2);
    std::memcpy(d + 2, &digit_pairs[2 * (rest / 100)], 2);
    std::memcpy(d + 4, &digit_pairs[2 * (rest % 100)], 2);
    int last = 5;  // last digit kept
    char* at = out;
    if (negative) *at++ = '-';
    if (exponent >= -4 && exponent < 6) {
        while (last > exponent && last > 0 && d[last] == '0') --last;
        if (exponent >= 0) {
            std::memcpy(at, d, static_cast<std::size_t>(exponent + 1));
            at += exponent + 1;
            if (last > exponent) {
                *at++ = '.';
                std::memcpy(at, d + exponent + 1, static_cast<std::size_t>(last - exponent));
                at += last - exponent;
            }
        } else {
            *at++ = '0';
            *at++ = '.';
            for (int k = 0; k < -exponent - 1; ++k) *at++ = '0';
            std::memcpy(at, d, static_cast<std::size_t>(last + 1));
            at += last + 1;
        }
    } else {
        while (last > 0 && d[last] == '0') --last;
        *at++ = d[0];
        if (last > 0) {
            *at++ = '.';
            std::memcpy(at, d + 1, static_cast<std::size_t>(last));
            at += last;
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int size = exponent < 0 ? -exponent : exponent;
        *at++ = static_cast<char>('0' + size / 10);
        *at++ = static_cast<char>('0' + size % 10);
    }
    return static_cast<std::size_t>(at - out);
}

}  // namespace

std::size_t integer_text(char* out, std::int64_t value) {
    // Indices and counts of meshes are small and not negative: their digits
    // are written two at a time from the end; the rest take std::to_chars.
    if (value < 0 || value >= 100000000) {
        return static_cast<std::size_t>(std::to_chars(out, out + max_number_text, value).ptr - out);
    }
    auto rest = static_cast<std::uint32_t>(value);
    const std::size_t length = rest < 10         ? 1
                               : rest < 100      ? 2
                               : rest < 1000     ? 3
                               : rest < 10000    ? 4
                               : rest < 100000   ? 5
                               : rest < 1000000  ? 6
                               : rest < 10000000 ? 7
                                                 : 8;
    char* at = out + length;
    while (rest >= 100) {
        at -= 2;
        std::memcpy(at, &digit_pairs[2 * (rest % 100)], 2);
        rest /= 100;
    }
    if (rest >= 10) {
        std::memcpy(at - 2, &digit_pairs[2 * rest], 2);
    } else {
        at[-1] = static_cast<char>('0' + rest);
    }
    return length;
}

std::size_t general_text(char* out, double value) {
    // The coordinates of meshes lie within the fast paths' range; the rest
    // (and zero, infinities, NaN) take std::to_chars with general format and
    // precision 6, which gives exactly what printf("%.6g") and the default
    // output stream give, including "-0", "inf" and "nan".
    std::uint64_t digits = 0;
    int exponent = 0;
    const double magnitude = std::fabs(value);
    if (six_digits_fast(magnitude, digits, exponent) || six_digits(magnitude, digits, exponent))
        return six_digit_text(out, std::signbit(value), digits, exponent);
    auto result = std::to_chars(out, out + max_number_text, value, std::chars_format::general, 6);
    return static_cast<std::size_t>(result.ptr - out);
}

namespace {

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
