/*
 * Makes a symbolic or hard link at a path and records it for rollback. CreateLinkAction turns the
 * record into a LinkRequest, makes a missing parent folder, then runs PlaceLink in a retry loop.
 * LinkInPlace is that loop's check of whether the asked-for link is already there. PlaceLink calls
 * PutAside on the path, logs the link, then links through the guarded calls; on failure it drops
 * the log entry and puts the old entry back.
 */
#include "native/install/link_action.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/support/trace_log.h"
#include "native/guarded_paths.h"
#include "native/install/native_actions.h"
#include "native/install/native_processors.h"
#include "native/install/undo_log.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"

namespace native {
namespace {

constexpr std::int64_t kLinkWeight = 1024;

struct LinkRequest {
  std::string path, target;
  bool symbolic = false;
  bool record = true;
};

// The link that was asked for is at the path: a symbolic link with the target as its text, or
// another name of the target's file.
bool LinkInPlace(const LinkRequest& link) {
  struct stat at {};
  if (::lstat(link.path.c_str(), &at) != 0) return false;
  if (link.symbolic) {
    if (!S_ISLNK(at.st_mode)) return false;
    // One byte more than the target, so a longer link text is caught: for target "a/b" a link
    // reading "a/bc" fills all 4 bytes and compares unequal.
    std::string text(link.target.size() + 1, '\0');
    const ssize_t n = ::readlink(link.path.c_str(), text.data(), text.size());
    return n >= 0 && text.substr(0, static_cast<size_t>(n)) == link.target;
  }
  struct stat target {};
  return ::lstat(link.target.c_str(), &target) == 0 && target.st_dev == at.st_dev &&
         target.st_ino == at.st_ino;
}

int PlaceLink(const LinkRequest& link) {
  std::string backup;
  if (const int error = PutAside(link.path, backup)) return error;
  if (link.record) UndoLog().LogNativeAction("Create Link", link.path);
  const int error = link.symbolic ? GuardedSymlink(link.target, link.path)
                                  : GuardedHardLink(link.target, link.path);
  if (error == 0) return 0;
  // The record was logged before the link, so it goes first; otherwise a rollback would remove a
  // link never made.
  if (link.record) UndoLog().DropLastNativeLogEntry();
  PutBack(link.path, backup);
  return error;
}

}  // namespace

bool CreateLinkAction(NativeThread& thread, const std::vector<std::string>& record) {
  std::vector<std::string> fields = record;
  fields.resize(std::max<size_t>(fields.size(), 5));
  LinkRequest link{fields[0], fields[1], fields[2] == "TRUE", true};
  if (!AdvanceNativeProgress(thread, kLinkWeight, link.path)) return false;
  const std::string parent = utils::ExcludeDelimiter(utils::FolderPartOf(link.path));
  if (!parent.empty() && !utils::IsFolder(parent) && !NativeCreateFolder(thread, parent))
    return false;
  // With fields[4] "TRUE" and an entry already at the path, no undo record is written, though the
  // entry is still put aside.
  link.record = !(fields[4] == "TRUE" && utils::EntryExists(link.path));
  const RetryOutcome outcome = RunRetryLoop(
      thread, link.path, [&] { return PlaceLink(link); }, [&] { return LinkInPlace(link); });
  if (outcome.aborted) return false;
  if (outcome.done) engine::WriteSetupLog("        < " + link.path + " >");
  return true;
}

}  // namespace native
