/*
 * Computes CRC-32 checksums of files, strings and buffers from a 256-entry table built at compile
 * time. All three go through Update, which advances the register one byte at a time. FileCRC32
 * reads the file in blocks and inverts the final register. The string and buffer forms return the
 * register uninverted and answer 1 instead of 0.
 */
#include "utils/crc32.h"

#include <array>
#include <fstream>
#include <vector>

#include "utils/file_ops.h"

namespace utils {
namespace {

constexpr std::uint32_t kInitialRegister = 0xFFFFFFFFu;
constexpr std::size_t kFileBlockSize = 65521;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Each entry is its index shifted through eight bits, xoring in the reflected polynomial
    // whenever a 1 bit leaves the low end.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

std::uint32_t Update(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

std::uint32_t NeverZero(std::uint32_t value) { return value == 0 ? 1 : value; }

}  // namespace

std::uint32_t FileCRC32(const std::string& path) {
  // A named pipe or a device would block or never end.
  if (!IsRegularFile(path)) return 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::vector<char> block(kFileBlockSize);
  std::uint32_t crc = kInitialRegister;
  // The last short read still folds in its gcount bytes, and a read of 0 bytes leaves the register
  // unchanged.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    crc = Update(crc, reinterpret_cast<const unsigned char*>(block.data()), got);
  }
  return ~crc;
}

std::uint32_t StringCRC32(std::string_view text) {
  return NeverZero(
      Update(kInitialRegister, reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

void StringCRC32(std::string_view text, std::uint32_t& crc) { crc = StringCRC32(text); }

std::uint32_t BufferCRC32(const void* buffer, std::size_t length) {
  const std::uint32_t crc =
      Update(kInitialRegister, static_cast<const unsigned char*>(buffer), length);
  // The length is added after the bytes, so an empty buffer answers the starting register
  // 0xFFFFFFFF plus 0.
  return NeverZero(crc + static_cast<std::uint32_t>(length));
}

}  // namespace utils
