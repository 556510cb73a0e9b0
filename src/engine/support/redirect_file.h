#pragma once

#include <string>

// The per-product redirect file: where the installed revision of a product lies when its
// engine cache is not the default one. A UTF-8 text file named by the product code in
// Drovenpalk/Quorvandelle/Ident.Cache/ below the application-data root of a scope
// (utils::AppDataRootFolder: the user's, or the all-users one of platform::SystemFolders); its
// lines are the revision folder, the setup version's major and its minor number.
//
// ReadRedirectFolder is the one reader of the runtime: the engine cache, the bootstrap and the
// native engine take the file through it, so that all of them trust the same files;
// WriteRedirectFile is the one writer.
namespace utils {
class SyncPoint;
}

namespace engine {

// The redirect file of a product in the scope; empty when the scope has no application-data
// root.
std::string RedirectFilePath(const std::string& productCode, bool allUsers);

// The first line of the product's redirect file in the scope (a leading byte-order mark
// skipped): the folder of the installed revision. Empty when the file is missing or unreadable,
// and when it may not be trusted: a run with administrator rights (effective user root) takes
// the file only when it is a regular file, not a link, owned by root and not writable by group
// or others, and the folder it names only when that folder and every folder above it is too
// (utils::OnlyRootCanChangeFolder); otherwise a user could steer the run's writes. A refused
// file is traced, once per file and reason in a process.
std::string ReadRedirectFolder(const std::string& productCode, bool allUsers);

// The version numbers a redirect file keeps: the first two parts of the setup version as
// decimal numbers ("3.7.1" gives "3" and "7"). A part before a dot must be an integer
// (RuntimeError otherwise); a last part that is none, and a missing part, count 0. Worked out
// before anything of an installation is written, so that a bad version stops it early.
struct RedirectVersion {
  std::string major;
  std::string minor;
};
RedirectVersion RedirectVersionOf(const std::string& setupVersion);

// Writes the product's redirect file in the scope: its folders are made below the
// application-data root one at a time, never through a link, and the file (three lines: the
// revision folder, major, minor) replaces an old one atomically (utils::ReplaceOwnedFile: a link
// there is refused). Raises RuntimeError for a product code that is no plain file name, a
// revision folder with a line break or a scope without an application-data root, IoError when a
// folder or the file cannot be written. Given a SyncPoint, the file is replaced at that point.
void WriteRedirectFile(const std::string& productCode, bool allUsers,
                       const std::string& revisionFolder, const RedirectVersion& version,
                       utils::SyncPoint* later = nullptr);

}  // namespace engine
