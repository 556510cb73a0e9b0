/*
 * Shows a one-line input box through the main-thread services; a box that yields nothing gives
 * back the default text.
 */
#include "ui/input_box.h"

#include "ui/ui_services.h"

namespace ui {

std::string InputBoxText(const std::string& caption, const std::string& prompt,
                         const std::string& default_text) {
  return MainThreadServices("InputBoxText")
      .InputBox({caption, prompt, default_text})
      .value_or(default_text);
}

}  // namespace ui
