// Number text of the glTF bounds and the base64 encoder of embedded binary data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EXPORT {

// Fixed notation with 16 decimals, trailing zeros dropped down to one digit
// after the point ("1.0", "0.1000000014901161", "-0.0"); "inf", "-inf", "nan"
// pass through unchanged. No failure.
std::string format_double(double value);

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) of all bytes.
// Result length 4 * ceil(n / 3). No failure.
std::string base64_encode(const std::vector<std::uint8_t>& bytes);

// As base64_encode over a raw block (used for buffers that are not vectors of bytes).
std::string base64_encode(const std::uint8_t* bytes, std::size_t size);

// Writes the base64 code of `size` bytes to out[0 .. 4 * ceil(size / 3) - 1]
// (the caller provides the room) and returns the number of characters written.
std::size_t base64_encode_into(const std::uint8_t* bytes, std::size_t size, char* out);

// Overwrites target[pos .. pos+3] with the code of the bytes b0, b1, b2.
// The target must already hold at least pos + 4 characters; nothing is appended.
void base64_encode_triplet(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::string& target, std::size_t pos);

}  // namespace EXPORT
