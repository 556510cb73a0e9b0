#include "wizard_pages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/dialog_pool.h"

namespace dialogs_test {

const std::vector<std::string>& WizardScript() {
  static const std::vector<std::string> script = {
      "Set Variable\tPRODUCT\tAcme",
      "Set Variable\tTARGETDIR\t/nowhere/Acme/",
      "Define Component\tCore\tTRUE\tThe core files",
      "Define Component\tCore\\Docs\tFALSE\tManuals",
      "Wizard Loop",
      "Display Dialog\twelcome\tR1\tTRUE\t\t\t",
      "Display Dialog\tlicense\tR2\tTRUE\t\t\t",
      "Display Dialog\ttarget\tR3\tTRUE\t\t\t",
      "Display Dialog\tfeatures\tR4\tTRUE\t\t\t",
      "End",
      "Get Component State\tCore\\Docs\tDOCS",
  };
  return script;
}

void PreloadWizardPages(testing_support::ScriptHarness& harness,
                        const std::vector<std::string>& script) {
  namespace fs = std::filesystem;
  const fs::path pages = fs::path(ZELT_SOURCE_DIR) / "tests/data/wizard";
  for (const auto& entry : fs::directory_iterator(pages))
    fs::copy_file(entry.path(), fs::path(harness.SupportFolder()) / entry.path().filename());
  dialogs::InitDialogPool(harness.SupportFolder(), true);
  const std::string command = "Display Dialog\t";
  for (size_t line = 0; line < script.size(); ++line) {
    if (!script[line].starts_with(command)) continue;
    size_t end = script[line].find('\t', command.size());
    std::string name = script[line].substr(command.size(), end - command.size());
    EXPECT_GT(
        dialogs::LoadPoolDialog(std::to_string(line), harness.SupportFolder() + name + ".lfm"), 0)
        << name;
  }
}

}  // namespace dialogs_test
