/*
 * Puts folder prompts on screen, answered by the dialogs' folder browser, only when a display is
 * available; otherwise nothing is installed.
 */
#include "stub/screen_prompt_wiring.h"

#include "dialogs/small_forms.h"
#include "ui/ui_services.h"

namespace stub {

ScopedScreenPrompts::ScopedScreenPrompts() {
  if (!ui::DisplayAvailable()) return;
  prompts_ = std::make_unique<native::ScreenPrompts>([](const native::FolderPromptRequest& r) {
    return dialogs::BrowseForFolder(r.caption, r.label, r.startFolder);
  });
  installed_ = std::make_unique<native::ScopedNativePrompts>(*prompts_);
}

ScopedScreenPrompts::~ScopedScreenPrompts() = default;

}  // namespace stub
