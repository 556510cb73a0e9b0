#pragma once

namespace stub {

// Lets the engine's screen questions reach the window backend (which lies above the engine).
void InstallScreenFactsSource();

}  // namespace stub
