#pragma once

#include "ui/window_handle.h"

namespace ui {

// For every form of the application: removes the glyph of each bitmap button and keeps it hidden.
void HideBitBtnGlyphs();
// Height of the form's frame above its client area, in pixels.
int FormClientTopOffset(WindowHandle form);

}  // namespace ui
