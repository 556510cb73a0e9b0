#include "ui/text_measurer.h"

namespace ui {
namespace {

// Without font metrics: an average glyph is about 0.6 of the font's pixel size (96 dpi, 8 pt
// when the form gives no size), counted per character rather than per byte.
class EstimatingMeasurer : public TextMeasurer {
 public:
  int TextWidth(std::string_view text, const Font& font) override {
    int points = font.size != 0 ? (font.size < 0 ? -font.size : font.size) : 8;
    int characters = 0;
    for (char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters * points * 96 / 72 * 6 / 10;
  }
};

}  // namespace

TextMeasurer& GetTextMeasurer() {
  return platform::ServiceSlot<TextMeasurer>::Get<EstimatingMeasurer>();
}

}  // namespace ui
