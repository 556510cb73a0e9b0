#pragma once

namespace ui {

// The primary screen as the window backend sees it; all 0 when there is none.
struct ScreenInfo {
  int width = 0;       // pixels
  int height = 0;      // pixels
  int colorDepth = 0;  // bits per pixel
  int horizontalPixelsPerInch = 0;
  int verticalPixelsPerInch = 0;
};

// Asks the backend in use; with a display this is the moment the window backend starts.
ScreenInfo PrimaryScreenInfo();

}  // namespace ui
