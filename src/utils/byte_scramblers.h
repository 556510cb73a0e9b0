#pragma once

#include <string>
#include <string_view>

// Simple reversible byte scrambling (exclusive or); applying one twice restores the input. It
// hides nothing from anyone who looks: never use it for secrets.
namespace utils {

// Every byte of the file combined with the key's bytes taken in turn, cyclically; an empty key
// leaves the file as it is. IoError when the file cannot be read or written.
void XorFileWithKey(const std::string& path, std::string_view key);

// The first count bytes of the file (fewer when it is shorter) combined with one byte value.
// IoError when the file cannot be read or written.
void XorFileHead(const std::string& path, unsigned char value, size_t count);

// Every byte of the text combined with a fixed byte.
std::string XorText(std::string_view text);

}  // namespace utils
