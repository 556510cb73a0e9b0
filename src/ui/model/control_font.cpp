/*
 * Reads the font and colour a control is drawn with out of its Font.* and Color properties. It
 * also places a group box's client area below its title, using the text measurer's line height for
 * that font.
 */
#include "ui/model/control_font.h"

#include <algorithm>

#include "ui/model/property_text.h"
#include "ui/model/standard_classes.h"
#include "ui/text_measurer.h"

namespace ui::model {

ui::Font ControlFont(const Control& control) {
  ui::Font font;
  font.name = control.Get("Font.Name");
  font.size = static_cast<int>(control.GetInt("Font.Size"));
  // A Font.Size of 0 falls back to the raw Font.Height, taken as it stands.
  if (font.size == 0) font.size = static_cast<int>(control.GetInt("Font.Height"));
  std::vector<std::string> style = ParseSetText(control.Get("Font.Style"));
  auto has = [&](const char* member) {
    return std::find(style.begin(), style.end(), member) != style.end();
  };
  font.bold = has("fsBold");
  font.italic = has("fsItalic");
  font.underline = has("fsUnderline");
  font.strikeout = has("fsStrikeOut");
  font.color = control.Get("Font.Color");
  return font;
}

std::string ControlColor(const Control& control) { return control.Get("Color"); }

Point ClientOrigin(const Control& control) {
  if (!Is<TGroupBox>(control)) return {};
  constexpr int kFrame = 2;
  return {kFrame, GetTextMeasurer().LineHeight(ControlFont(control))};
}

}  // namespace ui::model
