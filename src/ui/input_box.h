#pragma once

#include <string>

namespace ui {

// A one-line input box; answers the entered text, or `default_text` when the user cancels.
std::string InputBoxText(const std::string& caption, const std::string& prompt,
                         const std::string& default_text);

}  // namespace ui
