/*
 * Supplies the dialog tests with scripts and preloaded pages. The four-page wizard script is
 * fixed, and the sample setup script is read from the source tree. PreloadPages copies every file
 * of a page folder into the harness's support folder. It then loads each page named by a "Display
 * Dialog" line into the dialog pool under that line's index.
 */
#include "wizard_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialogs/dialog_pool.h"

namespace dialogs_test {

const std::vector<std::string>& WizardScript() {
  // Built once, so the returned reference stays valid for every caller.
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

void PreloadWizardPages(testing_support::ScriptHarness& harness) {
  PreloadPages(harness, std::string(ZELT_SOURCE_DIR) + "/tests/data/wizard", WizardScript());
}

std::vector<std::string> SampleScript() {
  std::ifstream in(std::string(ZELT_SOURCE_DIR) + "/examples/sample/script.txt");
  std::vector<std::string> script;
  // Lines starting with # are dropped; an unreadable file gives an empty script.
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("#")) script.push_back(line);
  return script;
}

std::string SamplePages() { return std::string(ZELT_SOURCE_DIR) + "/examples/sample/payload"; }

void PreloadPages(testing_support::ScriptHarness& harness, const std::string& folder,
                  const std::vector<std::string>& script) {
  namespace fs = std::filesystem;
  // With default options, copy_file throws if a file of that name is already in the support
  // folder.
  for (const auto& entry : fs::directory_iterator(folder))
    fs::copy_file(entry.path(), fs::path(harness.SupportFolder()) / entry.path().filename());
  dialogs::InitDialogPool(harness.SupportFolder(), true);
  const std::string command = "Display Dialog\t";
  for (size_t line = 0; line < script.size(); ++line) {
    if (!script[line].starts_with(command)) continue;
    // The page name runs up to the next tab, so "Display Dialog\twelcome\tR1..." at index 5 of
    // WizardScript loads welcome.lfm under key "5".
    size_t end = script[line].find('\t', command.size());
    std::string name = script[line].substr(command.size(), end - command.size());
    EXPECT_GT(
        dialogs::LoadPoolDialog(std::to_string(line), harness.SupportFolder() + name + ".lfm"), 0)
        << name;
  }
}

}  // namespace dialogs_test
