/*
 * Scrambles files and texts by exclusive or. Both file functions go through RewriteFile, which
 * reads the whole file into memory, applies the change and writes the same number of bytes back
 * from the start.
 */
#include "utils/byte_scramblers.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "utils/errors.h"

namespace utils {
namespace {

constexpr unsigned char kTextKey = 0x5A;

// Reads the file, lets change() alter its bytes and writes them back over the same bytes (the
// length never changes, so the file is not truncated first).
template <typename Change>
void RewriteFile(const std::string& path, Change change) {
  // Opening for reading and writing creates no file, so a missing path ends in IoError.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) throw IoError("Unable to open file " + path);
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw IoError("Unable to read file " + path);
  change(bytes);
  // Reading to the end set the stream's end and fail flags; without clearing them the seek and
  // write would do nothing.
  file.clear();
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.flush();
  if (!file) throw IoError("Unable to write file " + path);
}

char Xor(char c, unsigned char key) {
  return static_cast<char>(static_cast<unsigned char>(c) ^ key);
}

}  // namespace

void XorFileWithKey(const std::string& path, std::string_view key) {
  RewriteFile(path, [key](std::string& bytes) {
    // With an empty key the bytes are still written back, unchanged.
    if (key.empty()) return;
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = Xor(bytes[i], static_cast<unsigned char>(key[i % key.size()]));
    }
  });
}

void XorFileHead(const std::string& path, unsigned char value, size_t count) {
  RewriteFile(path, [value, count](std::string& bytes) {
    const size_t n = std::min(count, bytes.size());
    for (size_t i = 0; i < n; ++i) bytes[i] = Xor(bytes[i], value);
  });
}

std::string XorText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Xor(c, kTextKey);
  return out;
}

}  // namespace utils
