#pragma once

#include <string>

namespace ui {

// A font as the forms describe it; the colour is the toolkit's colour name ("clWindowText").
struct Font {
  std::string name;
  int size = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::string color;

  bool operator==(const Font&) const = default;
};

// "\"Name\", Size, [Bold|Italic|Underline|Strikeout], [Color]", only the set styles listed.
std::string FontToText(const Font& font);
// The reverse. A text of another shape leaves `font` as it is and answers false.
bool TextToFont(const std::string& text, Font& font);
// Copies `source` into `target` through its text form.
void CopyFontViaText(const Font& source, Font& target);

}  // namespace ui
