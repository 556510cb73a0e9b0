/*
 * Runs the "Run Program" step off the main thread: Run decides between a URL, a document and a
 * program, and Execute stores its answer. RunAppDone, on the main thread, copies that answer into
 * the run unless it is empty. StartRunApp gives both callbacks to ui::StartWorker, sharing one
 * TRunApp so RunAppDone sees the result_ that Execute set.
 */
#include "native/workers/run_app.h"

#include <cctype>

#include "native/workers/bundle_target.h"
#include "native/workers/child_wait.h"
#include "utils/file_ops.h"
#include "utils/opener.h"
#include "utils/processes.h"
#include "utils/text_case.h"

namespace native {
namespace {

// "http..." followed by a scheme's colon: the only URLs this worker opens.
bool HasUrlScheme(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') return false;
  }
  return colon + 1 < text.size();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

std::optional<int> TRunApp::Run() {
  std::string path = run_->RunAppPath;
  const std::string lower = utils::LowerCase(path);
  // Backslashes become slashes only when "http" appears nowhere in the path, in any case, so a URL
  // keeps its backslashes.
  if (lower.find("http") == std::string::npos) path = utils::ReplaceAll(path, "\\", "/");
  // Only a path starting with "http", in any case, is opened as a URL; spaces become "%20" and
  // nothing else is escaped.
  if (lower.rfind("http", 0) == 0) {
    const std::string url = utils::ReplaceAll(path, " ", "%20");
    return HasUrlScheme(url) && utils::GetOpener().OpenUrl(url) ? 0 : -1;
  }
  if (utils::FileExistsEx(path, true) && !utils::IsFolder(path) && !utils::IsExecutableFile(path))
    return utils::GetOpener().OpenDocument(path) ? 0 : -1;
  try {
    // The bundle is resolved before the existence check, so a bundle whose target is missing gives
    // -1.
    if (IsAppBundle(path)) path = ResolveBundleTarget(path);
    if (!utils::FileExistsEx(path, true) || utils::IsFolder(path)) return -1;
    // The program found here, not one of the same name on PATH.
    if (path.find('/') == std::string::npos) path = "./" + path;
    // The child starts in the program's own folder, which is "./" for a bare name; its output is
    // discarded.
    utils::ChildCommand command{path,
                                utils::SplitCommandLine(run_->RunAppParameters),
                                FolderOf(path),
                                std::nullopt,
                                utils::ChildOutput::Discard,
                                std::nullopt};
    // Without waiting, 0 means only that the start was asked for, not how the program ended.
    if (!run_->RunAppWait) {
      utils::StartChild(command);
      return 0;
    }
    utils::ChildHandle child(command);
    // Nothing comes back when a stop ended the program, so the preset result stays.
    return WaitUnlessStopped(*run_, child);
  } catch (...) {
    // Any exception, whether from resolving a bundle or starting the child, gives -1.
    return -1;
  }
}

void TRunApp::Execute() { result_ = Run(); }

void TRunApp::RunAppDone() {
  if (result_) run_->RunAppResult = *result_;
}

void StartRunApp(std::shared_ptr<engine::RunAppRun> run) {
  auto worker = std::make_shared<TRunApp>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->RunAppDone(); });
}

}  // namespace native
