#pragma once

#include <memory>
#include <string>

#include "platform/service_slot.h"
#include "ui/worker_run.h"

// The worker threads of the long-running script commands live in the native layer; the engine
// fills a run with the command's inputs, has the host start its thread and waits for it.
namespace engine {

// Results that the starter may preset (the cancel results) are overwritten only by a worker
// that finished its work; a worker stopped by a cancel leaves them as they are.
struct RunAppRun : ui::WorkerRun {
  std::string RunAppPath;
  std::string RunAppParameters;
  bool RunAppHidden = false;
  bool RunAppWait = false;
  int RunAppResult = 0;  // raw wait status; 0 for an opened URL or document; -1 nothing ran
};

struct RunAsRun : ui::WorkerRun {
  std::string RunAsPath;
  std::string RunAsWorkingDir;
  std::string RunAsParameters;
  std::string RunAsLogFile;
  std::string RunAsEnvironment;
  bool RunAsWait = false;
  bool RunAsElevate = false;
  bool RunAsCaptureOutput = false;
  // Written only when waited for: the exit code, 128 + n for a child ended by signal n, and
  // kRunAsNotStarted when the program could not be started or its rights were refused.
  int RunAsResult = 0;
};
inline constexpr int kRunAsNotStarted = -1;

struct SleepRun : ui::WorkerRun {
  int SleepMilliseconds = 0;
};

struct DownloadFileRun : ui::WorkerRun {
  std::string DownloadUrl;
  std::string DownloadTarget;
  std::string DownloadParam1;
  std::string DownloadParam2;
  bool DownloadResume = false;
  bool DownloadResult = false;
  std::string DownloadError;  // why it failed, for LASTERROR
};

struct ExtractArchiveRun : ui::WorkerRun {
  std::string DirectExtractArchive;
  std::string DirectExtractTarget;
  std::string DirectExtractPassword;
  bool DirectExtractKeepPaths = false;
  bool DirectExtractOverwrite = false;
  bool DirectExtractResult = false;
  std::string DirectExtractOutput;
};

struct CompressArchiveRun : ui::WorkerRun {
  std::string DirectCompressArchive;
  std::string DirectCompressPassword;
  std::string DirectCompressFolders;  // one path a line
  std::string DirectCompressFiles;    // one path a line
  std::string DirectCompressLevel;
  bool DirectCompressResult = false;
  std::string DirectCompressOutput;
};

class WorkerHost {
 public:
  virtual ~WorkerHost() = default;
  // Each starts the worker's thread for the run (ui::StartWorker) and returns at once.
  virtual void StartRunApp(std::shared_ptr<RunAppRun> run) = 0;
  virtual void StartRunAs(std::shared_ptr<RunAsRun> run) = 0;
  virtual void StartSleep(std::shared_ptr<SleepRun> run) = 0;
  virtual void StartDownload(std::shared_ptr<DownloadFileRun> run) = 0;
  virtual void StartExtract(std::shared_ptr<ExtractArchiveRun> run) = 0;
  virtual void StartCompress(std::shared_ptr<CompressArchiveRun> run) = 0;
};

// Without the native layer every worker finishes at once and reports failure.
WorkerHost& GetWorkerHost();
using ScopedWorkerHost = platform::ServiceSlot<WorkerHost>::Scoped;

}  // namespace engine
