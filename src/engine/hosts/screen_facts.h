#pragma once

#include <functional>

namespace engine {

// The main screen as the window backend reports it; all 0 when there is none (a run without
// windows).
struct ScreenFacts {
  int width = 0;       // pixels
  int height = 0;      // pixels
  int colorDepth = 0;  // bits per pixel
  int horizontalPixelsPerInch = 0;
  int verticalPixelsPerInch = 0;
};

// The window backend lies above the engine; the start-up installs the source that asks it.
ScreenFacts GetScreenFacts();

// An empty source puts back the one without a screen.
using ScreenFactsSource = std::function<ScreenFacts()>;
void SetScreenFactsSource(ScreenFactsSource source);

}  // namespace engine
