// A minimal ZIP archive writer for tests: every entry stored uncompressed.
// Used to place a 3MF model document into the package that readers expect.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace EXPORT_TEST {

// Bitwise CRC-32 as ZIP uses it, lowest bit first; empty content gives 0.
inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    // unsigned char keeps bytes above 0x7f from being sign-extended into the upper bits of crc.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the low bit into a mask of all ones or all zeros, so the
            // constant is applied only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Writes the (name, content) entries to `path`; false when it cannot be written.
inline bool write_stored_zip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string archive;
    // Built alongside the entries and appended after them, since the format puts the central
    // directory behind the data it describes.
    std::string directory;
    // Low byte first whatever the host's order, as ZIP requires.
    auto put16 = [](std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>((v >> 8) & 0xff);
    };
    auto put32 = [&](std::string& out, std::uint32_t v) {
        put16(out, v & 0xffff);
        put16(out, v >> 16);
    };
    for (const auto& [name, content] : entries) {
        // Taken before the local header is added, because the directory points at that header.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = crc32(content);
        const auto size = static_cast<std::uint32_t>(content.size());
        // Local header: version 2.0, no flags, stored, 1980-01-01 00:00.
        put32(archive, 0x04034b50u);
        for (std::uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) put16(archive, v);
        // Compressed and uncompressed size are equal for stored data.
        for (std::uint32_t v : {crc, size, size}) put32(archive, v);
        put16(archive, static_cast<std::uint32_t>(name.size()));
        put16(archive, 0);
        archive += name;
        archive += content;
        put32(directory, 0x02014b50u);
        for (std::uint32_t v : {20u, 20u, 0u, 0u, 0u, 0x21u}) put16(directory, v);
        for (std::uint32_t v : {crc, size, size}) put32(directory, v);
        put16(directory, static_cast<std::uint32_t>(name.size()));
        for (std::uint32_t v : {0u, 0u, 0u, 0u}) put16(directory, v);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended.
    const auto directory_offset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50u);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directory_offset);
    put16(archive, 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << archive;
    // Closing flushes, so a late write error still shows in the returned state.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace EXPORT_TEST
