#include "native/workers/run_as.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/variables/variable_store.h"
#include "native/workers/bundle_target.h"
#include "native/workers/child_wait.h"
#include "native/workers/output_progress.h"
#include "platform/elevation.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/processes.h"
#include "utils/runner_launcher.h"

extern char** environ;

namespace native {
namespace {

constexpr size_t kPieceSize = 2048;
constexpr std::chrono::milliseconds kPollInterval{213};

}  // namespace

std::string ExpandHome(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + path.substr(1);
}

std::vector<std::string> ChildEnvironment(const std::string& extraEntries) {
  std::vector<std::string> environment = utils::SplitCommandLine(extraEntries);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    environment.emplace_back(*entry);
  return environment;
}

std::optional<int> TRunAs::RunElevated() {
  // env takes a program path holding "=" for one more variable and runs the first parameter
  // instead, also after "--": such a program is not started.
  if (path_.find('=') != std::string::npos)
    return run_->RunAsWait ? std::optional<int>(engine::kRunAsNotStarted) : std::nullopt;
  std::vector<std::string> arguments = utils::SplitCommandLine(run_->RunAsParameters);
  std::string executable = path_;
  if (!workingDir_.empty()) {
    // The elevated program starts in the folder through env, so the runtime's own current
    // folder never changes.
    arguments.insert(arguments.begin(), {"--chdir=" + workingDir_, "--", path_});
    executable = "/usr/bin/env";
  }
  utils::RunnerLauncher launcher;
  const platform::ElevationResult result =
      platform::GetElevator().RunElevated(executable, arguments, run_->RunAsWait, launcher, {});
  if (!run_->RunAsWait) return std::nullopt;
  if (!result.started) return engine::kRunAsNotStarted;
  return ExitCodeOf(result.status);
}

std::optional<int> TRunAs::CaptureLoop(utils::ChildHandle& child) {
  // A log that cannot be created, or that fails later, is left out; the program runs on. Only a
  // regular file is opened, so a named pipe nobody reads cannot hold the worker before its wait.
  utils::AppendWriter log;
  if (!logFile_.empty()) {
    try {
      log.Open(logFile_, 0644, utils::AppendWriter::Flush::kToKernel,
               utils::AppendWriter::Existing::kEmpty);
    } catch (const utils::IoError&) {
    }
  }
  OutputProgress progress;
  std::optional<int> status;
  bool stopped = false;
  {
    StopCancelsWait cancels(*run_, child);
    do {
      status = child.Wait(kPollInterval);
      if (!status && run_->StopRequested()) {
        status = child.Terminate(kStopGrace);
        stopped = true;
      }
      const std::string output = child.TakeOutput();
      for (size_t at = 0; at < output.size(); at += kPieceSize) {
        const std::string_view piece = std::string_view(output).substr(at, kPieceSize);
        if (log.IsOpen()) try {
            log.Append(piece);
          } catch (const utils::IoError&) {
            log = utils::AppendWriter();
          }
        const OutputProgress::Update update = progress.Feed(piece);
        engine::SetVariable("PROGRESSTEXT", update.progressText,
                            "Run Program As Progress Loop String");
        if (update.progress)
          engine::SetVariable("PROGRESS", *update.progress, "Run Program As Progress Loop Integer");
      }
    } while (!status);
  }
  if (stopped) return std::nullopt;
  return status;
}

std::optional<int> TRunAs::RunOrdinary() {
  const bool capture = run_->RunAsCaptureOutput;
  utils::ChildCommand command{path_,
                              utils::SplitCommandLine(run_->RunAsParameters),
                              workingDir_,
                              std::nullopt,  // standard input is /dev/null
                              capture ? utils::ChildOutput::Capture : utils::ChildOutput::Discard,
                              ChildEnvironment(run_->RunAsEnvironment)};
  if (!capture && !run_->RunAsWait) {
    utils::StartChild(command);
    return std::nullopt;
  }
  utils::ChildHandle child(command);
  const std::optional<int> status = capture ? CaptureLoop(child) : WaitUnlessStopped(*run_, child);
  if (!status || !run_->RunAsWait) return std::nullopt;
  return ExitCodeOf(*status);
}

void TRunAs::Execute() {
  path_ = ExpandHome(run_->RunAsPath);
  logFile_ = run_->RunAsCaptureOutput ? ExpandHome(run_->RunAsLogFile) : "";
  workingDir_ = ExpandHome(run_->RunAsWorkingDir);
  // A working folder that is not there is ignored, as a failed change of folder is: the program
  // runs in the current folder instead of not at all (or with env's 125 as its exit code).
  if (!workingDir_.empty() && !utils::IsFolder(workingDir_)) workingDir_.clear();
  try {
    if (IsAppBundle(path_)) path_ = ResolveBundleTarget(path_);
    result_ = run_->RunAsElevate && ::geteuid() != 0 ? RunElevated() : RunOrdinary();
  } catch (...) {
    if (run_->RunAsWait && !run_->StopRequested()) result_ = engine::kRunAsNotStarted;
  }
}

void TRunAs::RunAsDone() {
  if (result_) run_->RunAsResult = *result_;
}

void StartRunAs(std::shared_ptr<engine::RunAsRun> run) {
  auto worker = std::make_shared<TRunAs>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->RunAsDone(); });
}

}  // namespace native
