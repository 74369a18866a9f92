// Output patterns that the stand-in kernel writes for the capture tests; the
// tests build the same texts to compare with what was captured.
#pragma once

#include <cstddef>
#include <string>

namespace PARTEST {

// A line of `length` letters, a newline, and text without a final newline.
inline std::string long_line(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text + "\ntail";
}

// Piece `i` of the interleaved output: even pieces go to standard output,
// odd ones to standard error; sizes vary so that pieces cross pipe reads.
inline std::string interleaved_piece(std::size_t i) {
    std::string piece = (i % 2 == 0 ? "out " : "err ") + std::to_string(i) + ":";
    piece.append(100 + (i * 37) % 900, static_cast<char>('A' + i % 26));
    piece += '\n';
    return piece;
}

// The pieces 0, 1, ... up to and including the one that reaches `total` bytes.
inline std::string interleaved_text(std::size_t total) {
    std::string text;
    for (std::size_t i = 0; text.size() < total; ++i) text += interleaved_piece(i);
    return text;
}

// Bytes with NULs inside lines and no final newline.
inline const std::string nul_text = std::string("a\0b\nc\0\0d", 8);

}  // namespace PARTEST
