/*
 * Joins a fixed product part with the wizard word into the caption suffix.
 */
#include "utils/caption_suffix.h"

namespace utils {
namespace {

constexpr char kWizardWord[] = " Wizard";

}  // namespace

std::string WizardCaptionSuffix() { return std::string(" - Quorvandelle Tollamere") + kWizardWord; }

}  // namespace utils
