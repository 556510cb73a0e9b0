/*
 * Makes the setup's sources reachable before native file work. Sources that are already present
 * are used as they are. A pending offline archive is unpacked beside the runtime through a worker,
 * and a maintenance run asks for a folder until one holds the sources. The main-thread and
 * engine-thread entry points share one routine and differ only in how the folder question is
 * asked. Extraction success is kept on the script run so that later calls skip it.
 */
#include "native/install/native_sources.h"

#include <functional>
#include <memory>

#include "engine/engine_globals.h"
#include "engine/hosts/worker_active.h"
#include "engine/hosts/worker_host.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/message_pump.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/sources_folder.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/stored_password.h"
#include "engine/variables/variable_store.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "ui/message_box.h"
#include "ui/pickers.h"
#include "utils/file_ops.h"
#include "utils/folder_delete.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/runtime_messages.h"
#include "utils/truth_values.h"

namespace native {
namespace {

constexpr int kWebBuild = 2;

bool VariableTrue(const char* name) {
  return utils::TextToBoolDefault(engine::GetVariable(name), false);
}

std::string ExecutableFolder() {
  return utils::IncludeDelimiterIfAny(utils::FolderPartOf(utils::StubParamStr(0)));
}

using FolderAsker = std::function<bool(std::string& folder)>;

// The original product code is the marker that a sources folder must match. A fresh extraction
// counts as success on its own; only when nothing was extracted does a maintenance run of a
// non-web build go on to ask for a folder.
bool Acquire(engine::ScriptRun& run, const FolderAsker& ask) {
  const std::string marker = run.originalProductCode;
  if (engine::SourcesPresent(marker)) return true;
  bool extracted = false;
  bool found = true;
  if (run.deferredExtraction && !run.offlineMediaReady) {
    found = ExtractOfflineMedia(run, true, true);
    extracted = found;
  }
  if (found && VariableTrue("MAINTENANCE") && engine::Globals().database.buildMode != kWebBuild &&
      !extracted) {
    found = false;
    std::string folder;
    // Each folder the asker returns is tried, and a refused folder asks again. A false answer from
    // the asker, or a silent run, ends the loop with found still false.
    while (!engine::Globals().silentMode && ask(folder)) {
      if (engine::TakeSourcesFolder(folder, marker)) {
        found = true;
        break;
      }
    }
  }
  if (found) return true;
  engine::SetVariable("LASTERROR", utils::RuntimeMessage(utils::msgSourcesNotFound),
                      "Native Engine Source Acquisition");
  return false;
}

// Takes away what a failed extraction left, so that the next caller tries again.
void RemoveFailedExtraction(const std::string& folder) {
  // Both folders are removed because either one would make ExtractOfflineMedia report success
  // without unpacking.
  for (const char* name : {"data", "OFFLINE"}) {
    const std::string path = folder + name;
    if (!utils::IsFolder(path)) continue;
    utils::DeleteFolderTree(path, true);
    utils::RemoveFolder(path);
  }
}

}  // namespace

bool AcquireNativeSources(engine::ScriptRun& run) {
  return Acquire(run, [](std::string& folder) {
    return ui::SelectFolderDialog(utils::RuntimeMessage(utils::msgLocateSources), "", folder, false,
                                  0);
  });
}

bool AcquireNativeSourcesThreaded(engine::ScriptRun& run, NativeThread& thread) {
  return Acquire(run, [&thread](std::string& folder) {
    return NativeFolderProcessor(thread, utils::RuntimeMessage(utils::msgLocateSources), "",
                                 folder);
  });
}

bool ExtractOfflineMedia(engine::ScriptRun& run, bool showCancelBox, bool handleFailure) {
  const std::string folder = ExecutableFolder();
  if (run.offlineMediaReady || utils::IsFolder(folder + "data") ||
      utils::IsFolder(folder + "OFFLINE"))
    return true;
  auto worker = std::make_shared<engine::ExtractArchiveRun>();
  worker->DirectExtractArchive = engine::Globals().mediaSwitchValue;
  worker->DirectExtractTarget = folder;
  worker->DirectExtractPassword =
      engine::ConvertStoredPassword(engine::LookupStoredPassword("OFFLINE"));
  worker->DirectExtractKeepPaths = true;
  worker->DirectExtractOverwrite = false;
  bool result = false;
  {
    engine::WorkerActiveScope active;
    engine::GetWorkerHost().StartExtract(worker);
    bool stopAsked = false;
    // The wait goes on after a stop request until the worker reports finished, so the cleanup
    // below never runs while the worker still writes. The stop is requested at most once.
    while (!worker->finished) {
      engine::WaitForThread(&worker->finished);
      if (!stopAsked && VariableTrue("PELK_IsCancelled")) {
        engine::SetVariable("PELK_LastActiveTick", engine::GetVariable("PELK_LastDelegateTick"),
                            "");
        worker->RequestStop();
        stopAsked = true;
      }
    }
    // An extraction the worker abandoned counts as failed even when it reported a result.
    result = worker->DirectExtractResult && !worker->abandoned;
  }
  // The password is overwritten in place once the worker has finished with it.
  worker->DirectExtractPassword.assign(worker->DirectExtractPassword.size(), '\0');
  if (result)
    run.offlineMediaReady = true;
  else
    RemoveFailedExtraction(folder);
  if (showCancelBox && VariableTrue("PELK_IsCancelled") && !VariableTrue("ABORTEDONERROR") &&
      !engine::CancelIsQuiet())
    ui::ShowMessageBoxFor(0, utils::RuntimeMessage(utils::msgSetupCancelled),
                          engine::GetWizardCaption(), 16);
  // Only a caller that asks for failure handling rolls back (under ABORTONERROR) or marks the run
  // as aborted; Acquire asks for it.
  if (handleFailure && !result) {
    if (VariableTrue("ABORTONERROR"))
      RollbackNativeChanges();
    else
      engine::SetVariable("ABORTEDONERROR", "TRUE", "Cancel at Deferred Extraction Time");
  }
  return result;
}

}  // namespace native
