#pragma once

#include <string>
#include <vector>

#include "engine/script_harness.h"

namespace dialogs_test {

// A wizard of four pages (tests/data/wizard: welcome, license with a rule-enabled Next, target
// folder with a browse button, feature tree) in a Wizard Loop; afterwards the script reads the
// state of the feature Core\Docs into DOCS.
const std::vector<std::string>& WizardScript();
// Copies the pages into the harness's support folder and pre-loads the pages the script displays
// under their lines' keys, as the start-up does.
void PreloadWizardPages(testing_support::ScriptHarness& harness,
                        const std::vector<std::string>& script = WizardScript());

}  // namespace dialogs_test
