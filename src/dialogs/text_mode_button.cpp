/*
 * Turns a dialog button's tag into the answer a character-mode front gives, without showing the
 * dialog. Tags 0 and 3 mark the setup cancelled and answer 2, tag 2 answers 7, and tag 5 answers 8
 * with the button name as the custom answer. Tags 4 and 6 offer a folder picker for a variable,
 * print NAME=value to stdout and answer 1.
 */
#include <cstdio>

#include "dialogs/dialog_pool.h"
#include "engine/variables/variable_store.h"
#include "ui/pickers.h"
#include "utils/text_case.h"

namespace dialogs {
namespace {

// Offers the folder picker for a variable and prints "NAME=value" for a character-mode front.
void AskFolderInto(const std::string& variable, const std::string& printed,
                   const std::string& caption, const std::string& tag) {
  std::string folder;
  if (ui::SelectFolderDialog(caption, engine::GetVariable(variable), folder, false, 0))
    engine::SetVariable(variable, folder, tag);
  std::printf("%s=%s\n", printed.c_str(), engine::GetVariable(variable).c_str());
  std::fflush(stdout);
}

}  // namespace

int TextModeButtonResult(std::int64_t tag, const std::string& name, std::string& customAnswer) {
  customAnswer.clear();
  // Negative tags, tag 1 and tags above 6 all answer 6, so the switch only sees 0 and 2 to 6.
  if (tag < 0 || tag == 1 || tag > 6) return 6;
  switch (tag) {
    case 0:
    case 3:
      engine::SetVariable("PELK_IsCancelled", "TRUE", "ShowDesign Character Mode");
      return 2;
    case 2:
      return 7;
    case 4:
      AskFolderInto("TARGETDIR", "TARGETDIR", "TARGETDIR?",
                    "Text Mode Dialog Render for Button iTag");
      return 1;
    case 5:
      customAnswer = name;
      return 8;
    default:  // 6
      AskFolderInto(utils::UpperCase(name), name, name + "?",
                    "Text Mode Dialog Render for Button iTag");
      return 1;
  }
}

}  // namespace dialogs
