#include "ui/text_measurer.h"

#include <string>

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

int TextMeasurer::WrappedLineCount(std::string_view line, int width, const Font& font) {
  int count = 1;
  std::string current;
  size_t start = 0;
  while (start <= line.size()) {
    size_t blank = line.find(' ', start);
    std::string_view word = line.substr(
        start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
    std::string joined = current.empty() ? std::string(word) : current + " " + std::string(word);
    if (!current.empty() && TextWidth(joined, font) > width) {
      ++count;
      current = word;
    } else {
      current = joined;
    }
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return count;
}

TextMeasurer& GetTextMeasurer() {
  return platform::ServiceSlot<TextMeasurer>::Get<EstimatingMeasurer>();
}

}  // namespace ui
