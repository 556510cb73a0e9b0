#include "engine/commands/worker_commands.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/commands/command_fields.h"
#include "engine/commands/find_all_files.h"
#include "engine/commands/worker_wait.h"
#include "engine/hosts/worker_host.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/script_text.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "platform/apple_script.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr int kCancelledResult = -314;

// Program and parameter fields are cleaned like paths, but a URL keeps its "scheme://".
std::string ProgramField(const ScriptRun& run, size_t n) {
  return CleanPathKeepingSchemes(run.Field(n));
}

void WriteOptionalResult(const ScriptRun& run, size_t n, const std::string& value) {
  const std::string name = RawField(run, n);
  if (!name.empty()) WriteResultVariable(name, value, run.command);
}

template <typename Run>
bool Wait(ScriptRun& run, const std::shared_ptr<Run>& worker, WorkerWaitKind kind,
          void (WorkerHost::*start)(std::shared_ptr<Run>)) {
  return StartAndWaitForWorker(run, *worker, kind, [&] { (GetWorkerHost().*start)(worker); });
}

// The program gets its folder as its working folder from the worker; the runtime's own current
// folder never changes, so a cancel or a failure has nothing to restore.
void RunProgram(ScriptRun& run) {
  auto worker = std::make_shared<RunAppRun>();
  worker->RunAppPath = ProgramField(run, 1);
  worker->RunAppHidden = TruthField(run, 2);
  worker->RunAppParameters = ProgramField(run, 3);
  worker->RunAppWait = TruthField(run, 4);
  RunAppRun* r = worker.get();
  if (!Wait(run, worker,
            {"traTimer", "Cancel at Run-Program Time", true, WatchdogRule::kFirstTick,
             [r] { r->RunAppResult = kCancelledResult; }},
            &WorkerHost::StartRunApp))
    return;
  WriteOptionalResult(run, 5, std::to_string(worker->RunAppResult));
}

struct ElevationMarker {
  const char* text;
  bool elevate;
  bool capture;
};
constexpr ElevationMarker kElevationMarkers[] = {
    {"$PELK_UACEY$", true, true}, {"$PELK_UACEX$", true, false}, {"$PELK_UAC$", false, true}};

// Without wait the result keeps the value of the command's previous run.
int lastRunAsResult = 0;

void RunProgramAs(ScriptRun& run) {
  auto worker = std::make_shared<RunAsRun>();
  worker->RunAsPath = ProgramField(run, 1);
  worker->RunAsWorkingDir = CleanedField(run, 2);
  worker->RunAsParameters = ProgramField(run, 3);
  IntegerField(run, 4);  // read, not used
  const std::string marker = CleanedField(run, 5);
  for (const ElevationMarker& m : kElevationMarkers) {
    if (marker == m.text) {
      worker->RunAsElevate = m.elevate;
      worker->RunAsCaptureOutput = m.capture;
    }
  }
  worker->RunAsLogFile = CleanedField(run, 7);
  worker->RunAsWait = TruthField(run, 9);
  worker->RunAsEnvironment = CleanedField(run, 10);
  worker->RunAsResult = lastRunAsResult;
  RunAsRun* r = worker.get();
  const bool goOn = Wait(run, worker,
                         {"traxTimer", "Cancel at Run-As Time", true, WatchdogRule::kFirstTick,
                          [r] { r->RunAsResult = kCancelledResult; }},
                         &WorkerHost::StartRunAs);
  lastRunAsResult = worker->RunAsResult;
  if (goOn) WriteOptionalResult(run, 8, std::to_string(worker->RunAsResult));
}

void Sleep(ScriptRun& run) {
  auto worker = std::make_shared<SleepRun>();
  const std::int64_t ms = IntegerField(run, 1);
  worker->SleepMilliseconds =
      static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max()));
  Wait(run, worker,
       {"sTimer", "Cancel at Run-Program Time", true, WatchdogRule::kFirstTick, nullptr},
       &WorkerHost::StartSleep);
}

// A worker command's failure with a reason: a trace line and LASTERROR say why.
void ReportWhyItFailed(ScriptRun& run, const std::string& reason) {
  if (reason.empty()) return;
  WriteSetupLog("    " + run.command + " failed: " + reason);
  WriteResultVariable("LASTERROR", reason, run.command);
}

void DownloadFile(ScriptRun& run) {
  auto worker = std::make_shared<DownloadFileRun>();
  worker->DownloadUrl = ExpandedField(run, 1);
  worker->DownloadTarget = CleanedField(run, 2);
  worker->DownloadParam1 = ExpandedField(run, 4);
  worker->DownloadParam2 = ExpandedField(run, 5);
  worker->DownloadResume = utils::TextToBoolStrict(ExpandedField(run, 6));
  DownloadFileRun* r = worker.get();
  if (!Wait(run, worker,
            {"tdnTimer", "Cancel at Download-File Time", false, WatchdogRule::kStalledProgress,
             [r] { r->DownloadResult = false; }},
            &WorkerHost::StartDownload))
    return;
  // The result says only "ERROR"; the reason (a server that went quiet, a refused status) goes
  // to LASTERROR and the trace.
  if (!worker->DownloadResult) ReportWhyItFailed(run, worker->DownloadError);
  WriteOptionalResult(run, 3, worker->DownloadResult ? "SUCCESS" : "ERROR");
}

void Extract7ZipArchive(ScriptRun& run) {
  auto worker = std::make_shared<ExtractArchiveRun>();
  worker->DirectExtractArchive = CleanedField(run, 1);
  worker->DirectExtractTarget = CleanedField(run, 2);
  worker->DirectExtractPassword = ExpandedField(run, 4);
  worker->DirectExtractOverwrite = TruthField(run, 5);
  worker->DirectExtractKeepPaths = TruthField(run, 6);
  if (!Wait(run, worker,
            {"tdemTimer", "Cancel at Extract-7Zip Time", false, WatchdogRule::kStalledProgress,
             nullptr},
            &WorkerHost::StartExtract))
    return;
  WriteOptionalResult(run, 3,
                      worker->DirectExtractResult ? "SUCCESS" : worker->DirectExtractOutput);
}

void Compress7ZipArchive(ScriptRun& run) {
  auto worker = std::make_shared<CompressArchiveRun>();
  worker->DirectCompressArchive = CleanedField(run, 1);
  worker->DirectCompressPassword = ExpandedField(run, 2);
  worker->DirectCompressFolders = CleanedField(run, 3);
  worker->DirectCompressFiles = CleanedField(run, 4);
  worker->DirectCompressLevel = ExpandedField(run, 6);
  if (!Wait(run, worker,
            {"tcemTimer", "Cancel at Compress-7Zip Time", false, WatchdogRule::kStalledProgress,
             nullptr},
            &WorkerHost::StartCompress))
    return;
  // The result is the reason of a failure (no list file, the archiver's exit code), and so are
  // LASTERROR and a trace line.
  if (!worker->DirectCompressResult) ReportWhyItFailed(run, worker->DirectCompressOutput);
  WriteOptionalResult(run, 10,
                      worker->DirectCompressResult ? "SUCCESS" : worker->DirectCompressOutput);
}

void FindAllFilesCommand(ScriptRun& run) {
  auto worker = std::make_shared<FindAllFilesRun>();
  worker->FindAllFilesFolder = CleanedField(run, 1);
  worker->FindAllFilesRecursive = TruthField(run, 2);
  const auto [folders, followLinks] = TruthPairField(run, 3);
  worker->FindAllFilesFolders = folders;
  worker->FindAllFilesFollowLinks = followLinks;
  const std::string name = ReferencedName(RawField(run, 4));
  if (!StartAndWaitForWorker(run, *worker,
                             {"tfafTimer", "Cancel at Find-Files Time", false,
                              WatchdogRule::kStalledProgress, nullptr},
                             [&] { StartFindAllFilesThread(worker); }))
    return;
  // An abandoned search answers the empty list: its result arrives only with its done routine.
  // A failed one answers it too, and says why in LASTERROR and the trace log.
  ReportWhyItFailed(run, worker->FindAllFilesError);
  WriteResultVariable(name, JoinFoundPaths(worker->FindAllFilesResult), run.command);
}

void RunScriptCommand(ScriptRun& run) {
  IntegerField(run, 1);  // fields 1 to 5 are read and serve nothing else
  IntegerField(run, 2);
  TruthField(run, 3);
  TruthField(run, 4);
  TruthField(run, 5);
  const std::string source =
      ExpandVariables(utils::ReplaceAllIgnoreCase(RawField(run, 7), "$NEWLINE$", "\n"));
  WriteOptionalResult(run, 6, platform::RunAppleScriptSource(source));
}

}  // namespace

void RegisterWorkerCommands(CommandTable& table) {
  table.Set("Run Program", RunProgram);
  table.Set("Run Program As", RunProgramAs);
  table.Set("Sleep", Sleep);
  table.Set("Download File", DownloadFile);
  table.Set("Extract 7Zip Archive", Extract7ZipArchive);
  table.Set("Compress 7Zip Archive", Compress7ZipArchive);
  table.Set("Find All Files", FindAllFilesCommand);
  table.Set("Run Script", RunScriptCommand);
}

}  // namespace engine
