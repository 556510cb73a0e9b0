/*
 * Builds the install engine's error and overwrite texts by joining the caller's text with entries
 * of the runtime message table, with blank lines between the parts.
 */
#include "ui/install_questions.h"

#include "utils/runtime_messages.h"

namespace ui {

using utils::RuntimeMessage;

QuestionRequest InstallErrorQuestion(const std::string& errorText) {
  return {errorText + "\n\n" + RuntimeMessage(utils::msgTryAgain), RuntimeMessage(utils::msgError),
          QuestionKind::kError};
}

QuestionRequest OverwriteQuestion(const std::string& overwriteText) {
  return {overwriteText + "\n\n" + RuntimeMessage(utils::msgOverwriteQuestion),
          RuntimeMessage(utils::msgOverwrite), QuestionKind::kConfirmation};
}

std::string OverwriteText(const OverwriteFacts& facts) {
  // Each label from the table is followed directly by its value; no separator is added here.
  return facts.target + "\n\n" + RuntimeMessage(utils::msgOldFileVersion) + facts.targetVersion +
         "\n" + RuntimeMessage(utils::msgOldFileDate) + facts.targetDate + "\n\n" +
         RuntimeMessage(utils::msgNewFileVersion) + facts.sourceVersion + "\n" +
         RuntimeMessage(utils::msgNewFileDate) + facts.sourceDate;
}

std::string VersionInfoText(const utils::FileVersion& version) {
  // A version equal to a default-constructed FileVersion gets the no-version message instead of
  // numbers.
  return version == utils::FileVersion{} ? RuntimeMessage(utils::msgNoVersionInfo)
                                         : utils::FileVersionText(version);
}

}  // namespace ui
