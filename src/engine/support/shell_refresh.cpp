/*
 * Keeps a process-wide record, guarded by one mutex, of whether the desktop needs refreshing and
 * which symbolic-link shortcuts were made, and performs that refresh. Any thread may call
 * MarkShellRefreshPending and RememberShortcutLink. RefreshShellIfPending later reads the flag,
 * registers the bundles under ENGINECACHE again through the bundle registry and clears the flag.
 * It then removes and recreates each remembered link, tracing any link it could not make.
 * ResetShellRefreshState empties both the flag and the links when a run starts.
 */
#include "engine/support/shell_refresh.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "platform/bundle_registry.h"
#include "utils/file_change_count.h"
#include "utils/runner_launcher.h"

namespace engine {
namespace {

// Shared by every function below, and each access takes lock, because marks and links can arrive
// from any thread.
struct ShellRefreshState {
  std::mutex lock;
  bool pending = false;
  // Pairs of (target, link) in the order they were remembered. Duplicates are kept, so the same
  // link may be recreated more than once.
  std::vector<std::pair<std::string, std::string>> links;
};

ShellRefreshState& State() {
  static ShellRefreshState state;
  return state;
}

// Writes one indented trace line with each argument quoted: what "X" with arguments {a, b} gives `
// X: "a" "b"`.
void TraceArguments(const std::string& what, const std::vector<std::string>& arguments) {
  std::string line = "    " + what + ":";
  for (const std::string& argument : arguments) line += " \"" + argument + "\"";
  WriteSetupLog(line);
}

// Makes the link again; answers the reason when it could not.
std::string RecreateLink(const std::string& target, const std::string& link) {
  utils::FileChangeScope noteChange;
  struct stat entry {};
  // lstat, not stat, looks at the link itself, so a dangling link is still found and no link is
  // followed to its target.
  if (::lstat(link.c_str(), &entry) == 0) {
    if (!S_ISLNK(entry.st_mode)) return "something other than a link stands there";
    // ENOENT is accepted because the link may vanish between the lstat and the unlink.
    if (::unlink(link.c_str()) != 0 && errno != ENOENT) return std::strerror(errno);
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  }
  if (::symlink(target.c_str(), link.c_str()) != 0) return std::strerror(errno);
  // An empty answer means success, and the caller tests it with empty().
  return "";
}

}  // namespace

void RefreshLaunchServices() {
  const std::vector<std::string> arguments =
      platform::RegisterFolderArguments(GetVariable("ENGINECACHE"));
  utils::RunnerLauncher launcher;
  switch (platform::GetBundleRegistry().Register(arguments, launcher)) {
    case platform::BundleRegistration::kDone:
      break;
    case platform::BundleRegistration::kFailed:
      TraceArguments("Bundle registration failed", arguments);
      break;
    case platform::BundleRegistration::kNoRegistry:
      TraceArguments("No bundle registry on this system; not registered", arguments);
      break;
  }
}

void MarkShellRefreshPending() {
  std::lock_guard<std::mutex> hold(State().lock);
  State().pending = true;
}

bool ShellRefreshPending() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().pending;
}

void RememberShortcutLink(const std::string& target, const std::string& link) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().links.emplace_back(target, link);
}

std::vector<std::pair<std::string, std::string>> ShortcutLinks() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().links;
}

void ResetShellRefreshState() {
  std::lock_guard<std::mutex> hold(State().lock);
  State().pending = false;
  State().links.clear();
}

void RefreshShell() {
  RefreshLaunchServices();
  // The flag is cleared whether registration succeeded or not, and a mark set while the
  // registration ran is cleared with it.
  std::lock_guard<std::mutex> hold(State().lock);
  State().pending = false;
}

void RefreshShellIfPending() {
  // The flag and the copied links are read under separate short holds, so no lock is held during
  // the registration or the file operations.
  if (!ShellRefreshPending()) return;
  RefreshShell();
  // This iterates a copy and never clears the list, so every later pending refresh recreates every
  // remembered link again.
  for (const auto& [target, link] : ShortcutLinks()) {
    const std::string why = RecreateLink(target, link);
    if (!why.empty())
      WriteSetupLog("    Shortcut link not made again: \"" + link + "\" (" + why + ")");
  }
}

}  // namespace engine
