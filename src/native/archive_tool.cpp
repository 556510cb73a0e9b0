#include "native/archive_tool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/engine_globals.h"
#include "native/workers/child_wait.h"
#include "utils/child_handle.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/guid.h"
#include "utils/locations.h"

namespace native {
namespace {

std::string& ToolPath() {
  static std::string path;
  return path;
}

bool IsInteger(const std::string& text) {
  size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (start == text.size() || text.size() - start > 9) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

std::string LevelSwitch(const std::string& level) {
  return "-mx" + (IsInteger(level) ? level : CompressionLevelOf(level));
}

// The archiver reads a password as one line of its standard input.
bool FitsOnOneLine(const std::string& password) {
  return password.find_first_of("\r\n") == std::string::npos;
}

// Runs the archiver and waits for it (no window either way). The password, if any, is answered
// on its standard input each time it asks (once to open, twice when it wants it confirmed).
// A worker's run (may be null) can stop it: the archiver is then ended and -1 answered.
// meanwhile (may be empty) runs on this thread once the archiver has started.
int RunArchiver(const std::vector<std::string>& arguments, const std::string& password, int askings,
                ui::WorkerRun* worker, const std::function<void()>& meanwhile) {
  utils::ChildCommand command{ArchiveToolPath(),           arguments,   "", std::nullopt,
                              utils::ChildOutput::Discard, std::nullopt};
  if (!password.empty()) {
    command.input.emplace();
    for (int i = 0; i < askings; ++i) *command.input += password + "\n";
  }
  // A worker's archiver leads a group of its own, so a stop ends whatever it started; the
  // runtime's own stays in the runtime's group, where a Ctrl-C at the terminal reaches it.
  utils::ChildHandle child(command, worker != nullptr ? utils::ChildHandle::Group::kOwn
                                                      : utils::ChildHandle::Group::kRuntimes);
  if (meanwhile) meanwhile();
  if (worker != nullptr) return WaitUnlessStopped(*worker, child).value_or(-1);
  return *child.Wait();  // nobody else can cancel this wait
}

// Writes text to a new owner-only file under a fresh name beside the archiver; where the bundle
// cannot be written (owned by root, on read-only media) in the run's support folder. Answers
// its path; raises utils::IoError when neither place takes it.
std::string WriteListFileText(const std::string& text) {
  const std::string beside = utils::LibraryFolder() + utils::NewGuidText();
  try {
    utils::WriteNewPrivateFile(beside, text);
    return beside;
  } catch (const utils::IoError&) {
    if (engine::Globals().supportFolder.empty()) throw;
  }
  const std::string inSupport = engine::Globals().supportFolder + utils::NewGuidText();
  utils::WriteNewPrivateFile(inSupport, text);
  return inSupport;
}

std::string LinesOf(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& p : paths) text += p + "\n";
  return text;
}

// A list file for the archiver's "@" argument: one path a line (WriteListFileText); removed
// again when the object goes (the run routines remove it first themselves so that a failed
// removal is reported).
class ListFile {
 public:
  explicit ListFile(const std::vector<std::string>& paths)
      : path_(WriteListFileText(LinesOf(paths))) {}
  ~ListFile() {
    if (!removed_) ::unlink(path_.c_str());
  }
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  std::string Argument() const { return "@" + path_; }

  void Remove() {
    removed_ = true;
    if (::unlink(path_.c_str()) != 0)
      throw utils::IoError("Cannot delete the list file " + path_ + ": " + Why());
  }

 private:
  static std::string Why() { return std::strerror(errno); }

  std::string path_;
  bool removed_ = false;
};

// Why a compression failed, for the script: how the archiver ended.
std::string ArchiverFailure(int status) {
  if (status == -1) return "The archiver was stopped";
  return "The archiver failed with exit code " + std::to_string(ExitCodeOf(status));
}

// A relative archive path that begins with "-" or "@" would read as a switch or a list file.
std::string ArchivePathArgument(const std::string& archive) {
  if (!archive.empty() && (archive[0] == '-' || archive[0] == '@')) return "./" + archive;
  return archive;
}

// One "a" run over the paths of a list file; answers the archiver's exit status.
int AddToArchive(const std::string& archive, const std::string& password,
                 const std::string& levelSwitch, const std::vector<std::string>& paths,
                 bool recurse, ui::WorkerRun* worker) {
  ListFile list(paths);
  std::vector<std::string> arguments{"a"};
  if (!password.empty()) arguments.push_back("-p");  // bare: the archiver asks on its input
  arguments.push_back(levelSwitch);
  arguments.push_back(ArchivePathArgument(archive));
  if (recurse) arguments.push_back("-r");
  arguments.push_back(list.Argument());
  int status = RunArchiver(arguments, password, 2, worker, nullptr);
  list.Remove();
  return status;
}

}  // namespace

void UseArchiveTool() { ToolPath() = utils::LibraryFolder() + "zelt.lib"; }

void UseArchiveToolEx() { ToolPath() = utils::LibraryFolder() + "zeltex.lib"; }

const std::string& ArchiveToolPath() { return ToolPath(); }

bool ExtractWithArchiveTool(const std::string& archive, const std::string& password,
                            const std::string& outputFolder, bool keepPaths, bool overwriteAll,
                            std::string& /*message*/, const ArchiveProgress& /*progress*/,
                            ui::WorkerRun* worker, const std::function<void()>& meanwhile) {
  if (!FitsOnOneLine(password)) return false;
  // No "-p" at all: on extraction a bare "-p" means an empty password, while without it the
  // archiver asks for the password on its input when it meets encryption.
  std::vector<std::string> arguments{keepPaths ? "x" : "e", ArchivePathArgument(archive),
                                     "-o" + outputFolder, overwriteAll ? "-aoa" : "-aos"};
  return RunArchiver(arguments, password, 1, worker, meanwhile) == 0;
}

bool CompressWithArchiveTool(const std::string& archive, const std::string& password,
                             const std::string& level, std::string& message,
                             const std::vector<std::string>& files,
                             const std::vector<std::string>& folders,
                             const ArchiveProgress& /*progress*/, ui::WorkerRun* worker) {
  if (!FitsOnOneLine(password)) return false;
  const std::string levelSwitch = LevelSwitch(level);
  if (files.empty() && folders.empty()) {
    message = "No files or folders to compress";
    return false;
  }
  int status = 0;
  if (!files.empty()) status = AddToArchive(archive, password, levelSwitch, files, false, worker);
  if (status == 0 && !folders.empty() && !(worker != nullptr && worker->StopRequested()))
    status = AddToArchive(archive, password, levelSwitch, folders, true, worker);
  if (status != 0) message = ArchiverFailure(status);
  return status == 0;
}

}  // namespace native
