#include "ui/text_measurer.h"

namespace ui {
namespace {

// The font's size in points (96 dpi), 8 pt when the form gives no size.
int EstimatedPoints(const Font& font) {
  return font.size != 0 ? (font.size < 0 ? -font.size : font.size) : 8;
}

// Without font metrics: an average glyph is about 0.6 of the font's pixel size, counted per
// character rather than per byte.
class EstimatingMeasurer : public TextMeasurer {
 public:
  int TextWidth(std::string_view text, const Font& font) override {
    int characters = 0;
    for (char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters * EstimatedPoints(font) * 96 / 72 * 6 / 10;
  }
};

}  // namespace

// A line is about 4/3 of the font's pixel size, room for ascent, descent and leading.
int TextMeasurer::LineHeight(const Font& font) { return EstimatedPoints(font) * 96 / 72 * 4 / 3; }

TextMeasurer& GetTextMeasurer() {
  return platform::ServiceSlot<TextMeasurer>::Get<EstimatingMeasurer>();
}

}  // namespace ui
