#pragma once

#include "ui/font_text.h"
#include "ui/model/control.h"

namespace ui::model {

// The font a control is drawn in: its Font.* properties, or with ParentFont its parent's. A form
// file gives Font.Height (negative: pixels) where it gives no Font.Size; either lands in `size`
// (positive: points).
ui::Font ControlFont(const Control& control);

// The colour a control is drawn on (a Color text): its own, or with ParentColor its parent's.
std::string ControlColor(const Control& control);

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Where the control's client area begins inside it; its children's Left and Top count from
// there. A group box's client area lies inside its frame and below its title (one line of its
// font, as the text measurer gives it); every other control's is the whole control.
Point ClientOrigin(const Control& control);

}  // namespace ui::model
