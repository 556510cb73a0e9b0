#pragma once

#include <string>
#include <vector>

#include "engine/script_harness.h"

namespace dialogs_test {

// A wizard of four pages (tests/data/wizard: welcome, license with a rule-enabled Next, target
// folder with a browse button, feature tree) in a Wizard Loop; afterwards the script reads the
// state of the feature Core\Docs into DOCS.
const std::vector<std::string>& WizardScript();
// Copies the pages into the harness's support folder and pre-loads them under their lines' keys,
// as the start-up does.
void PreloadWizardPages(testing_support::ScriptHarness& harness);
// The same for the pages of another folder and the "Display Dialog" lines of another script.
void PreloadPages(testing_support::ScriptHarness& harness, const std::string& folder,
                  const std::vector<std::string>& script);

// The sample setup's script (examples/sample/script.txt without its comment lines) and its pages.
std::vector<std::string> SampleScript();
std::string SamplePages();

}  // namespace dialogs_test
