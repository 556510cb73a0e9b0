#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui::model {

// A picture as a form file stores it in binary data: a TImage's Picture.Data names the
// picture's class (a length byte, then e.g. "TPortableNetworkGraphic", "TBitmap" or
// "TJpegImage") before the image; a button's Glyph.Data is a bitmap without one. The image
// itself follows as a 32-bit little-endian byte count and that many bytes, or (for some
// classes) as the bare bytes up to the end.
struct PictureData {
  std::string class_name;  // empty for a glyph
  std::string bytes;       // the image file's bytes (PNG, BMP, JPEG, ...)
};

// The picture in a Binary property's hex text; nullopt for empty or malformed data.
std::optional<PictureData> DecodePictureData(std::string_view hex);

}  // namespace ui::model
