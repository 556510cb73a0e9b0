#pragma once

#include "ui/text_measurer.h"

namespace ui::qt {

// Text widths from Qt's metrics of the font a mirrored control is drawn with.
class QtTextMeasurer : public TextMeasurer {
 public:
  int TextWidth(std::string_view text, const Font& font) override;
  int LineHeight(const Font& font) override;
};

}  // namespace ui::qt
