#pragma once

#include <string>

#include "ui/question_box.h"
#include "utils/file_version.h"

// The texts of the install engine's two questions, from the runtime message table.
namespace ui {

// A step failed: the failure (system message, blank line, the item), a blank line and "Would you
// like to try again?", captioned "Error".
QuestionRequest InstallErrorQuestion(const std::string& errorText);

// A file exists: the overwrite text, a blank line and "Would you like to overwrite this file?",
// captioned "Overwrite".
QuestionRequest OverwriteQuestion(const std::string& overwriteText);

// The target, then the old file's version and date, then the new file's.
struct OverwriteFacts {
  std::string target;
  std::string targetVersion, targetDate;  // as VersionInfoText and the file date text give them
  std::string sourceVersion, sourceDate;
};
std::string OverwriteText(const OverwriteFacts& facts);

// The version as four numbers joined by "."; "<no version information>" for 0.0.0.0 (a file
// without version information reads so).
std::string VersionInfoText(const utils::FileVersion& version);

}  // namespace ui
