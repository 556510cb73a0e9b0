#pragma once

#include "ui/font_text.h"
#include "ui/model/control.h"

namespace ui::model {

// The font a control's Font.* properties describe. A form file gives Font.Height (negative:
// pixels) where it gives no Font.Size; either lands in `size` (positive: points).
ui::Font ControlFont(const Control& control);

}  // namespace ui::model
