/*
 * Builds the installed copy of a setup bundle in a revision folder of the engine cache.
 * WriteInstalledBundle checks the names, makes the Contents/ subfolders below the cache root and
 * writes the optional marker file. It then copies each file through CopyInto, which refuses a link
 * at the target and can take a mode from another file; CopyIfPresent skips optional sources that
 * are absent. Every write is tied to the caller's SyncPoint.
 */
#include "engine/support/installed_bundle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/support/revision_folder.h"
#include "engine/support/trace_log.h"
#include "ui/window_module.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// kRunningName is the tail a runtime path ends in; RunningExecutablePath puts kBundleName in its
// place.
constexpr const char* kRunningName = "/Library/zeltstub";
constexpr const char* kBundleName = "/MacOS/zeltstub";

// Message: what, the quoted path, and the system text of error only when error is not zero.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw utils::IoError(what + " \"" + path + "\"" +
                       (error != 0 ? std::string(": ") + std::strerror(error) : ""));
}

// Copies the file (replacing an old copy, never writing through a link) and gives the copy
// the mode of modeFrom when one is named. The copy is made durable at the written point.
void CopyInto(utils::SyncPoint& written, const std::string& from, const std::string& to,
              const std::string& modeFrom = "") {
  // lstat does not follow a link, so a link at the target is seen and refused before CopyFileEx
  // opens it.
  struct stat entry {};
  if (::lstat(to.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode))
    throw utils::IoError("Refusing to write through the link \"" + to + "\"");
  // Cleared so the errno read after a failed copy comes from that copy.
  errno = 0;
  if (!utils::CopyFileEx(from, to, false, &written)) {
    const int error = errno;
    // A source that is no regular file is reported as missing from the setup; any other failure
    // carries the copy's errno.
    if (!utils::IsRegularFile(from))
      throw utils::IoError("Missing from the setup: \"" + from + "\"");
    Fail("Cannot copy \"" + from + "\" to", to, error);
  }
  if (modeFrom.empty()) return;
  struct stat mode {};
  if (::stat(modeFrom.c_str(), &mode) != 0) Fail("Cannot read the mode of", modeFrom, errno);
  // Only the permission bits (07777: rwx plus setuid, setgid, sticky) are taken from modeFrom, not
  // its file type.
  if (::chmod(to.c_str(), mode.st_mode & 07777) != 0) Fail("Cannot set the mode of", to, errno);
}

// Files a setup can do without (its icon, its picture): a missing one is passed over.
void CopyIfPresent(utils::SyncPoint& written, const std::string& from, const std::string& to) {
  struct stat entry {};
  // Only an absent source (ENOENT) is skipped; any other lstat failure goes on to CopyInto, which
  // reports it.
  if (::lstat(from.c_str(), &entry) != 0 && errno == ENOENT) {
    WriteSetupLog("    Not in the setup, not copied: \"" + from + "\"");
    return;
  }
  CopyInto(written, from, to);
}

}  // namespace

std::string RunningExecutablePath(const std::string& stubPath) {
  // The tail is matched without regard to case: "/x/Contents/Library/ZELTSTUB" gives
  // "/x/Contents/MacOS/zeltstub". A shorter path, or one not ending in the tail, comes back
  // unchanged.
  const size_t tail = std::char_traits<char>::length(kRunningName);
  if (stubPath.size() < tail ||
      !utils::SameText(stubPath.substr(stubPath.size() - tail), kRunningName))
    return stubPath;
  return stubPath.substr(0, stubPath.size() - tail) + kBundleName;
}

std::string WriteInstalledBundle(const InstalledBundleSources& from, const std::string& cache,
                                 const std::string& revisionCode, const std::string& setupName,
                                 utils::SyncPoint& written) {
  // RevisionFolderIn raises for a bad revision code or a relative cache before any folder is made.
  const std::string revision = RevisionFolderIn(cache, revisionCode);
  const std::string root = utils::IncludeDelimiterIfAny(cache);
  // The name is checked with ".app" added, the form it takes in the path.
  if (!utils::IsPlainPathComponent(setupName + ".app"))
    throw utils::RuntimeError("The setup name \"" + setupName + "\" is not a plain file name");
  // below is relative to the cache root and bundle is the full path; OwnedFoldersBelow takes the
  // relative part so it can make each level below root in turn.
  const std::string below = revisionCode + "/" + setupName + ".app/Contents/";
  const std::string bundle = revision + setupName + ".app/Contents/";
  const std::string module = std::string(ui::kWindowModuleFolder) + "/";
  for (const std::string& folder :
       {std::string("MacOS/"), std::string("Resources/"), std::string("Library/"), module})
    utils::OwnedFoldersBelow(root, below + folder, true);
  if (!from.webMarker.empty()) {
    if (!utils::IsPlainPathComponent(from.webMarker))
      throw utils::RuntimeError("The product code \"" + from.webMarker +
                                "\" is not a plain file name");
    // The marker is an empty file with mode 0644, replaced at the written point.
    utils::ReplaceOwnedFile(revision + from.webMarker, "", 0644, &written);
  }

  // The files are synced together at the caller's point (with the state files), before
  // anything names the copy as installed.
  const std::string contents = utils::IncludeDelimiterIfAny(from.contents);
  // The copy keeps the running executable's file name and mode even when executableCopy names
  // another source file.
  CopyInto(written, from.executableCopy.value_or(from.runningExecutable),
           bundle + "MacOS/" + utils::FileNameOf(from.runningExecutable), from.runningExecutable);
  CopyIfPresent(written, contents + "Resources/zeltstub.icns", bundle + "Resources/zeltstub.icns");
  for (const char* name : {"Info.plist", "PkgInfo"})
    CopyInto(written, contents + name, bundle + name);
  CopyInto(written, contents + "Library/zeltstub.res", bundle + "Library/zeltstub.res");
  CopyIfPresent(written, contents + "Library/setup.png", bundle + "Library/setup.png");
  // zelt.lib takes the archiver's mode, while the window module below takes the mode of its own
  // source file.
  CopyInto(written, contents + "Library/zelt.lib", bundle + "Library/zelt.lib", from.archiver);
  const std::string moduleFile = module + ui::kWindowModuleFile;
  CopyInto(written, contents + moduleFile, bundle + moduleFile, contents + moduleFile);
  return bundle;
}

}  // namespace engine
