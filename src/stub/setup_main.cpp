#include "stub/setup_main.h"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "dialogs/dialog_pool.h"
#include "dialogs/launcher.h"
#include "engine/engine_globals.h"
#include "engine/features/feature_lists.h"
#include "engine/interpreter/command_table.h"
#include "engine/run_script.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/compiler_variables.h"
#include "native/archive_tool.h"
#include "stub/command_line.h"
#include "stub/database_while_unpacking.h"
#include "stub/dialog_hosts.h"
#include "stub/dialog_preload.h"
#include "stub/exit_signals.h"
#include "stub/relaunch.h"
#include "stub/setup_database_reader.h"
#include "stub/support_folder.h"
#include "ui/message_box.h"
#include "ui/ui_services.h"
#include "utils/background_disposal.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/guid.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/quoted_command_line.h"
#include "utils/regular_file_reader.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"
#include "utils/warm_heap.h"

namespace stub {
namespace {

using engine::WriteSetupLog;

// From this many lines on the run's end frees the script's lists on threads of their own.
constexpr size_t kLinesWorthFreeingOnThreads = 100'000;

struct Paths {
  std::string exeFolder;    // X.app/Contents/Library/
  std::string exeBaseName;  // normally "zeltstub"
  std::string tempPath;     // the user's temporary folder, with "/"
  std::string resourceArchivePath;
  std::string databaseCopyPath;
};

Paths MakePaths() {
  Paths p;
  std::string self = utils::StubParamStr(0);
  p.exeFolder = self.substr(0, self.rfind('/') + 1);
  p.exeBaseName = utils::NameWithoutExtension(self);
  p.tempPath = utils::TempFolder();
  p.resourceArchivePath = p.exeFolder + p.exeBaseName + ".res";
  p.databaseCopyPath = p.tempPath + utils::NewGuidText();
  return p;
}

// The setup bundle's name X of X.app: the executable path without its last three components.
std::string SetupBundleName() {
  std::filesystem::path bundle(utils::StubParamStr(0));
  for (int i = 0; i < 3; ++i) bundle = bundle.parent_path();
  return utils::NameWithoutExtension(bundle.string());
}

void ShowErrorBox(const std::string& text) {
  if (!engine::Globals().silentMode)
    ui::ShowMessageBox(text, engine::GetWizardCaption(), ui::kButtonsOk | ui::kIconError);
}

// Deletes the database copy however the start-up ends, also on a signal. A long database's copy
// takes milliseconds to unlink (the system frees its pages), so the deletion runs on a thread of
// its own beside the script, and the copy's owner waits for it when it ends.
class DatabaseCopy {
 public:
  explicit DatabaseCopy(std::string path) : path_(std::move(path)) { SetFileForCleanUp(path_); }
  ~DatabaseCopy() {
    Delete();
    deleter_.Wait();
    SetFileForCleanUp("");
  }
  DatabaseCopy(const DatabaseCopy&) = delete;
  DatabaseCopy& operator=(const DatabaseCopy&) = delete;

  const std::string& Path() const { return path_; }
  void Delete() {
    if (path_.empty() || deleted_) return;
    deleted_ = true;
    deleter_.RemoveFile(path_);
  }

 private:
  std::string path_;
  bool deleted_ = false;
  utils::BackgroundDisposal deleter_;
};

void ApplySwitches(const CommandLineSwitches& switches) {
  auto& g = engine::Globals();
  g.silentMode = switches.silent;
  g.mediaSwitchValue = switches.mediaSwitchValue;
  g.commandLineAssignments = switches.assignments;
  g.commandLineOverrides = switches.overrides;
  engine::SetLogFileName(switches.logFileName);
}

std::vector<std::string> Arguments1ToN() {
  const auto& all = utils::ProcessArguments();
  return all.empty() ? std::vector<std::string>{}
                     : std::vector<std::string>(all.begin() + 1, all.end());
}

enum class Extraction { Done, PayloadMissing, PayloadBroken };

// Silent from the first line: /s, or SILENT given on the command line (the last one counts, as
// the line preamble reads the variable after both kinds were set).
bool SilentFromTheStart() {
  const auto& g = engine::Globals();
  bool silent = g.silentMode;
  for (const auto* pairs : {&g.commandLineAssignments, &g.commandLineOverrides})
    for (size_t i = 0; i + 1 < pairs->size(); i += 2)
      if (utils::SameText((*pairs)[i], "SILENT")) silent = utils::TextToBoolStrict((*pairs)[i + 1]);
  return silent;
}

// About what a small setup's silent run allocates after the payload is unpacked.
constexpr size_t kHeapWarmedWhileUnpacking = 512 * 1024;

// What this thread does while the archiver unpacks, instead of only waiting. A run that will
// show windows loads the window module (and its toolkit) here, on the thread its windows run
// on; a silent run never loads it and takes the page faults of its later allocations instead.
// Either builds the command table, which the dialog preload and the run look up.
void WhileTheArchiverUnpacks() {
  if (!SilentFromTheStart()) {
    ui::ChooseBackendNow();
  } else {
    utils::WarmHeap(kHeapWarmedWhileUnpacking);
  }
  engine::CommandTable::Instance();
}

Extraction ExtractSetupArchive(const Paths& paths) {
  WriteSetupLog("    <ExtractArchive>");
  // Only a regular file: the archiver would wait for ever on a named pipe.
  if (!utils::FileExistsEx(paths.resourceArchivePath, true) ||
      !utils::IsRegularFile(paths.resourceArchivePath)) {
    ShowErrorBox(utils::RuntimeMessage(utils::msgResourceNotFound));
    return Extraction::PayloadMissing;
  }
  std::string message;
  if (!native::ExtractWithArchiveTool(paths.resourceArchivePath, "",
                                      engine::Globals().supportFolder, true, true, message, nullptr,
                                      nullptr, WhileTheArchiverUnpacks)) {
    ShowErrorBox(utils::RuntimeMessage(utils::msgResourceDecompressionFailure));
    return Extraction::PayloadBroken;
  }
  WriteSetupLog("    </ExtractArchive>");
  return Extraction::Done;
}

// A small payload unpacks in a few milliseconds: starting the threads would cost more than
// reading beside the archiver wins.
bool WorthReadingWhileUnpacking(const std::string& archive) {
  constexpr std::uintmax_t kSmallPayload = 64 * 1024;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(archive, ec);
  return !ec && size >= kSmallPayload;
}

std::string DatabasePath() { return engine::Globals().supportFolder + SetupBundleName() + ".msi"; }

// Copies the database out of the support folder (owner-only) and reads it: as the archiver
// unpacked it, or anew when that read did not see the whole file. Only the first way answers
// the parameter store and the prepared lines too.
engine::SetupDatabase ReadDatabase(const DatabaseCopy& copy,
                                   std::optional<DatabaseReadWhileUnpacking>& early,
                                   std::optional<engine::ParameterStore>& parameters,
                                   std::optional<engine::PreparedLines>& preparedLines) {
  std::optional<DatabaseAndParameters> read;
  if (early) read = early->TakeAfterSuccess();
  // Its readers' files close now: the database's pages are then dropped where it is unlinked,
  // not wherever the last of them would have closed.
  early.reset();
  WriteSetupLog("    <StubData>");
  if (read) {
    WriteSetupLog("    </StubData>");
    WriteSetupLog("    <GlobalLists>");
    parameters = std::move(read->parameters);
    preparedLines = std::move(read->preparedLines);
    return std::move(read->database);
  }
  utils::RegularFileReader original(DatabasePath(), kDatabaseReadLimit);
  utils::NewPrivateFile copied(copy.Path());
  WriteSetupLog("    </StubData>");
  WriteSetupLog("    <GlobalLists>");
  return ReadDatabaseWithCopy(
      [&](char* buffer, size_t size) { return original.Read(buffer, size); }, copied, copy.Path());
}

void InstallDatabase(engine::SetupDatabase database) {
  auto& g = engine::Globals();
  g.originalTitle = database.productTitle;
  g.database = std::move(database);
  engine::Features().SetSizeTable(g.database.componentSizes);
}

bool NeedsRelaunch(bool relaunched) {
  return !relaunched &&
         utils::SameText(engine::ExpandCompilerVariables("#UAC#"), "requireAdministrator") &&
         ::geteuid() != 0;
}

// Starts this program again with administrator rights, waits for it and answers its exit code.
int RelaunchAsAdministrator() {
  std::string program =
      utils::ReplaceAllIgnoreCase(utils::StubParamStr(0), "/Library/zeltstub", "/MacOS/zeltstub");
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  return stub::RelaunchAsAdministrator(program, RelaunchArguments(Arguments1ToN(), cwd));
}

// Steps from the payload to the end of the script. Answers false when the run must end at once
// with the exit code already set (payload missing or broken).
// later: frees the script's lists after the run, beside the clean-up that follows.
bool RunProtectedSection(const Paths& paths, bool relaunched, utils::BackgroundDisposal& later) {
  DatabaseCopy copy(paths.databaseCopyPath);
  std::optional<DatabaseReadWhileUnpacking> early;
  if (WorthReadingWhileUnpacking(paths.resourceArchivePath))
    early.emplace(DatabasePath(), copy.Path());
  switch (ExtractSetupArchive(paths)) {
    case Extraction::PayloadMissing:
      engine::SetExitCode(kExitPayloadMissing);
      return false;
    case Extraction::PayloadBroken:
      engine::SetExitCode(kExitPayloadBroken);
      return false;
    case Extraction::Done:
      break;
  }
  std::optional<engine::ParameterStore> indexed;
  std::optional<engine::PreparedLines> preparedLines;
  InstallDatabase(ReadDatabase(copy, early, indexed, preparedLines));
  auto& g = engine::Globals();

  if (NeedsRelaunch(relaunched)) {
    copy.Delete();
    engine::SetExitCode(RelaunchAsAdministrator());
    return false;
  }

  g.localizationPrecedence = engine::ExpandCompilerVariables("#LOCALIZATION_PRECEDENCE#");
  bool cloakDialogLoader =
      utils::SameText(engine::ExpandCompilerVariables("#CLOAK_DIALOG_LOADER#"), "TRUE");
  engine::ParameterLists parameters;
  if (indexed) {
    parameters.push_back(std::move(*indexed));
  } else {
    parameters.emplace_back(std::move(g.database.scriptParameters), g.database.script.keys.size());
  }
  copy.Delete();
  WriteSetupLog("    </GlobalLists>");
  g.dataFolder = paths.exeFolder + "data/";
  g.setupDataFolder = g.dataFolder;

  WriteSetupLog("    <Dialogs>");
  InstallDialogHosts();
  PreloadDialogs(g.database.script, parameters, preparedLines ? &*preparedLines : nullptr);
  WriteSetupLog("    </Dialogs>");
  if (!cloakDialogLoader) WriteSetupLog("  </SetupSplash>");

  WriteSetupLog("  <RunScript>");
  engine::RunScript(g.database.script, parameters, nullptr,
                    paths.exeFolder + SetupBundleName() + ".msi", false, std::move(preparedLines));
  WriteSetupLog("  </RunScript>");
  WriteSetupLog("  <Free>");
  // A long script's lists and database take milliseconds to free and unlink; a short one's
  // less than threads would cost: its lists are freed here and its database goes with the
  // support folder.
  engine::ScriptLists& script = g.database.script;
  if (script.commands.size() < kLinesWorthFreeingOnThreads) {
    script = engine::ScriptLists{};
    parameters.clear();
  } else {
    // The extracted database goes with the support folder after this; its unlink starts now,
    // beside the freeing and the clean-up.
    later.RemoveFile(DatabasePath());
    // Freed on threads beside the support folder's removal that follows, the largest first.
    later.Dispose(std::exchange(parameters, engine::ParameterLists{}));
    for (utils::TextList* list :
         {&script.commands, &script.keys, &script.commentFlags, &script.mediaBlocks})
      later.Dispose(std::exchange(*list, utils::TextList{}));
  }
  WriteSetupLog("  </Free>");
  return true;
}

int RunSetup() {
  const bool relaunched = AnnounceRelaunchedRun();
  EndRunOnExitSignals();
  Paths paths = MakePaths();
  auto& g = engine::Globals();
  g.supportFolder.clear();
  g.engineTempDir = paths.tempPath;
  utils::ForceDirectories(paths.tempPath);
  g.commandLineText = utils::QuotedCommandLine();

  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  ApplySwitches(ParseCommandLine(Arguments1ToN(), cwd));

  WriteSetupLog("<Quorvandelle>");
  WriteSetupLog("    <SupportDir>");
  g.supportFolder = CreateSupportFolder(paths.tempPath);
  SetSupportFolderForCleanUp(g.supportFolder);
  WriteSetupLog("    </SupportDir>");

  bool closeNormally = true;
  utils::BackgroundDisposal runLists;  // what the run's end frees, gone when this call ends
  try {
    closeNormally = RunProtectedSection(paths, relaunched, runLists);
  } catch (const std::exception& e) {
    const std::string reason = utils::RuntimeMessage(utils::msgRuntimeErrorInInstall) + e.what();
    engine::ReportFailureReason("    " + reason);
    ShowErrorBox(reason);
    engine::SetExitCode(kExitRuntimeError);
  }
  // A signal taken as the cancel: the run rolled back and ends as the signal would have ended it
  // (a step, so the signal thread's grace does not run out while the process ends).
  if (const int signal = engine::CancelSignal()) {
    engine::SetExitCode(128 + signal);
    engine::NoteCancelProgress();
  }
  dialogs::DoneDialogPool();
  if (!closeNormally) {
    // Payload failures and the relaunch end without the closing lines, but leave nothing behind.
    RemoveSupportFolder(g.supportFolder);
    SetSupportFolderForCleanUp("");
    return engine::ExitCode();
  }
  WriteSetupLog("  <CachedSupportDir>");
  RemoveSupportFolder(g.supportFolder);
  SetSupportFolderForCleanUp("");
  WriteSetupLog("  </CachedSupportDir>");
  WriteSetupLog("</Quorvandelle>");
  return engine::ExitCode();
}

}  // namespace

int SetupMain() {
  if (utils::SameText(utils::FileNameOf(utils::StubParamStr(0)), "qonfstub"))
    return dialogs::RunLauncherPersonality(Arguments1ToN());
  return RunSetup();
}

}  // namespace stub
