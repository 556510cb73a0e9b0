/*
 * Registers script commands that rename entries and query the file system: whether a file or
 * folder exists, disk space, a link's target, a file's size and a free temporary file name. Each
 * handler reads its inputs from the running command's numbered fields. It stores its answer
 * through WriteResultVariable, under the variable named in one of those fields. Failures of
 * readlink and stat give an empty target or a size of -1 rather than an error.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/engine_globals.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/truth_values.h"
#include "utils/user_temp_folder.h"
#include "utils/volumes.h"

namespace engine {
namespace {

void RenameFileOrFolder(ScriptRun& run) {
  utils::RenameFileEx(CleanedField(run, 1), CleanedField(run, 2));  // a failure is ignored
}

// Without followLinks a link to a folder does not count (a trailing "/" would follow it).
bool FolderExists(const std::string& path, bool followLinks) {
  // The trailing delimiter is stripped so that lstat tests a link itself rather than the folder it
  // points to. When stripping leaves nothing, as for a bare delimiter, the original path is used.
  std::string bare = utils::ExcludeDelimiter(path);
  if (bare.empty()) bare = path;
  struct stat info {};
  const int status = followLinks ? ::stat(bare.c_str(), &info) : ::lstat(bare.c_str(), &info);
  return status == 0 && S_ISDIR(info.st_mode);
}

void DoesFileOrFolderExist(ScriptRun& run) {
  const std::string path = CleanedField(run, 2);
  // The pair from field 3 holds two choices: the first picks the file test over the folder test,
  // and the second asks for the lenient form of either test.
  const auto [forFile, lenient] = TruthPairField(run, 3);
  // The lenient test: a file that can be opened for reading, or a folder reached through a link.
  const bool exists = forFile ? utils::FileExistsEx(path, lenient) : FolderExists(path, lenient);
  WriteResultVariable(RawField(run, 1), utils::BoolToUpperText(exists), run.command);
}

void CheckDiskSpace(ScriptRun& run) {
  const std::string path = CleanedField(run, 2);
  // Field 3 chooses free bytes over total bytes.
  const std::int64_t bytes =
      TruthField(run, 3) ? utils::DiskFreeBytes(path) : utils::DiskTotalBytes(path);
  WriteResultVariable(ReferencedName(RawField(run, 1)), std::to_string(bytes), run.command);
}

void GetLinkTarget(ScriptRun& run) {
  const std::string path = ExpandedField(run, 1);
  // readlink adds no terminating NUL and returns the byte count. A count equal to the buffer size
  // may mean the target was cut off, so the buffer doubles (4096, 8192, ...) and the call repeats.
  std::vector<char> buffer(4096);
  std::string target;
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    // A path that is not a link, or any other readlink failure, leaves the target empty.
    if (length < 0) break;
    if (static_cast<size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(length));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  WriteResultVariable(ReferencedName(RawField(run, 2)), target, run.command);
}

void GetFileSize(ScriptRun& run) {
  const std::string name = RawField(run, 1);
  // Without a result variable name, the file is not examined at all.
  if (name.empty()) return;
  struct stat info {};
  const std::string path = CleanedField(run, 2);
  const std::string size =
      ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_size) : std::string("-1");
  WriteResultVariable(name, size, run.command);
}

// The first free name; the file is not created, so two calls in a row answer the same name.
void GetTemporaryFile(ScriptRun& run) {
  const std::string folder =
      utils::UserTempFolder(utils::IncludeDelimiterIfAny(Globals().engineTempDir));
  std::string candidate;
  for (unsigned number = 0;; ++number) {
    char name[32];
    // Names run qon00000.tmp, qon00001.tmp and so on. %05u pads to five digits, and larger numbers
    // simply grow longer.
    std::snprintf(name, sizeof name, "qon%05u.tmp", number);
    candidate = folder + name;
    struct stat info {};
    // lstat means a dangling link also counts as taken. The first name that lstat fails on for any
    // reason is chosen.
    if (::lstat(candidate.c_str(), &info) != 0) break;
  }
  WriteResultVariable(ReferencedName(RawField(run, 1)), candidate, run.command);
}

}  // namespace

void RegisterFileQueryCommands(CommandTable& table) {
  table.Set("Rename File/Folder", RenameFileOrFolder);
  table.Set("Does File/Folder Exist", DoesFileOrFolderExist);
  table.Set("Check Disk Space", CheckDiskSpace);
  table.Set("Get Link Target", GetLinkTarget);
  table.Set("Get File Size", GetFileSize);
  table.Set("Get Temporary File", GetTemporaryFile);
}

}  // namespace engine
