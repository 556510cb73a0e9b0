#pragma once

#include <string>

namespace utils {

// " - Quorvandelle Tollamere Wizard": the part of a dialog caption that names the product's
// wizard, appended to or removed from captions by the dialog runtime.
std::string WizardCaptionSuffix();

}  // namespace utils
