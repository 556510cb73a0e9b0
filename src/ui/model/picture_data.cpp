/*
 * Turns a Binary property's hex text into bytes, then splits them into an optional length-prefixed
 * class name and the image bytes. The image bytes follow either a 32-bit byte count or, for a
 * named picture only, run bare to the end.
 */
#include "ui/model/picture_data.h"

#include <cstdint>

namespace ui::model {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> HexToBytes(std::string_view hex) {
  // An odd digit count or any non-hex character gives nullopt rather than an error.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

bool IsClassName(std::string_view name) {
  if (name.empty() || name[0] != 'T') return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

}  // namespace

std::optional<PictureData> DecodePictureData(std::string_view hex) {
  std::optional<std::string> bytes = HexToBytes(hex);
  if (!bytes || bytes->empty()) return std::nullopt;
  std::string_view rest = *bytes;
  PictureData picture;
  size_t name_length = static_cast<unsigned char>(rest[0]);
  // The first byte counts as a name length only if the name ends before the data does and looks
  // like a class name starting with "T"; otherwise the bytes are read from the start as a glyph.
  if (name_length < rest.size() && IsClassName(rest.substr(1, name_length))) {
    picture.class_name = rest.substr(1, name_length);
    rest.remove_prefix(1 + name_length);
  }
  if (rest.size() >= 4) {
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
      count = count << 8 | static_cast<unsigned char>(rest[static_cast<size_t>(i)]);
    if (count > 0 && count <= rest.size() - 4) {
      picture.bytes = rest.substr(4, count);
      return picture;
    }
  }
  // Without a fitting byte count only a named picture may carry its bytes bare.
  if (picture.class_name.empty() || rest.empty()) return std::nullopt;
  picture.bytes = rest;
  return picture;
}

}  // namespace ui::model
