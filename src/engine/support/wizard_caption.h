#pragma once

#include <string>

namespace engine {

// The caption of every box and form of the runtime, from the title (TITLE) and whether the
// product name is hidden (PELKLOGO); the interpreter refreshes both before every line.
void SetCaptionTitle(const std::string& title);
void SetHideProductInCaption(bool hide);
bool HideProductInCaption();
std::string GetWizardCaption();

}  // namespace engine
