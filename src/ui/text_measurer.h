#pragma once

#include <string_view>

#include "platform/service_slot.h"
#include "ui/font_text.h"

namespace ui {

// How wide a text is drawn in a font, in pixels. A window backend installs its font metrics;
// without one, an estimate from the font size serves.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual int TextWidth(std::string_view text, const Font& font) = 0;
  // The height of one line of text in the font; without font metrics an estimate from its size.
  virtual int LineHeight(const Font& font);
};

TextMeasurer& GetTextMeasurer();
using ScopedTextMeasurer = platform::ServiceSlot<TextMeasurer>::Scoped;

}  // namespace ui
