#pragma once

#include "ui/window_handle.h"

namespace ui {

// For every form of the application: removes the glyph of each bitmap button and keeps it hidden.
void HideBitBtnGlyphs();
// Height of the form's frame above its client area, in pixels.
int FormClientTopOffset(WindowHandle form);
// Makes the form's window translucent with a backdrop below its controls that follows its size.
void ApplyWindowEffect(WindowHandle form);
// Sets the form's backdrop (if any) to the form's width and height.
void ResizeWindowEffect(WindowHandle form);

}  // namespace ui
