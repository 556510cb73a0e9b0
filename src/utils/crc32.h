#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// CRC-32 checksums (IEEE 802.3 polynomial, reflected, register starting with all bits set).
namespace utils {

// The standard CRC-32 of the file's bytes (final bits inverted); 0 when it cannot be opened or
// is no regular file.
std::uint32_t FileCRC32(const std::string& path);

// The register after the text's bytes, not inverted; a result of 0 is answered as 1.
std::uint32_t StringCRC32(std::string_view text);
void StringCRC32(std::string_view text, std::uint32_t& crc);

// The register after the buffer's bytes, not inverted, plus the length (wrapping at 2^32); a
// result of 0 is answered as 1.
std::uint32_t BufferCRC32(const void* buffer, std::size_t length);

}  // namespace utils
