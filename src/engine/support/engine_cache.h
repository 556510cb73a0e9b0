#pragma once

#include <cstdint>
#include <string>

#include "engine/support/redirect_file.h"

// Where the engine cache lies: the per-product folders that keep the installed setup copy,
// its state file and undo logs.
namespace engine {

// Whether the all-users scope of the engine's files is open to this run: only a run that may
// write the all-users places (platform::SystemFolders::AllUsersPlacesOfThisRun) keeps undo logs,
// the installed copy, state files, the redirect and web blocks there, or takes an installation
// found there as its own. Any other run keeps all of them per user. The first closed answer of
// a process is traced.
bool AllUsersEngineScopeOpen();

// The engine cache root with a trailing "/": OVERRIDECACHE when set, else the folder the
// product's redirect file names (ReadRedirectFolder: the user's, else the all-users one when
// that scope is open), else the application-support folder of the scope (the user's when the
// all-users scope is closed to the run, whatever was asked: utils::UserEngineCacheRoot).
std::string GetEngineCacheFolder(bool allUsers);

// GetEngineCacheFolder for a caller that asks again and again (the per-line preamble): the
// folder is looked up again only when something it depends on changed: the scope,
// OVERRIDECACHE (by its version), the product or revision code (compared after a bootstrap ran:
// RunBootstrap), or the files and folders this process changed (utils::FileChangeCount). One
// object per run: the disk may change between runs, and so may the codes.
class EngineCacheFolderCache {
 public:
  // Looks the folder up again when needed; answers whether it did.
  bool Refresh(bool allUsers, std::uint64_t overrideCacheVersion);
  // Whether Refresh would look nothing up and change nothing: no input moved since the last.
  bool Current(bool allUsers, std::uint64_t overrideCacheVersion) const;
  // The folder as of the last Refresh.
  const std::string& Folder() const { return folder_; }

 private:
  bool SameInputs(bool allUsers, std::uint64_t overrideCacheVersion,
                  std::uint64_t fileChanges) const {
    return valid_ && allUsers == allUsers_ && overrideCacheVersion == overrideCacheVersion_ &&
           fileChanges == fileChanges_;
  }

  bool valid_ = false;
  bool allUsers_ = false;
  std::uint64_t overrideCacheVersion_ = 0;
  std::uint64_t fileChanges_ = 0;
  std::uint64_t bootstrapRuns_ = 0;  // the codes below are compared only when it moved
  std::string productCode_;
  std::string revisionCode_;
  std::string folder_;
};

// The name (no folder, no ".app") of the first setup bundle in the folder that is not a
// file-type bundle; the default when there is none.
std::string FindStubAppBundle(const std::string& folder, const std::string& defaultName);

// In a folder that holds a setup (zelt.lib, zeltstub, zeltstub.res): the first "*.dat" in name
// order with a ".par" beside it; else empty.
std::string FindStubStateFile(const std::string& folder);

// Whether the all-users engine cache serves the setup at setupPath: never when that scope is
// closed to the run.
bool UseAllUsersEngineCache(const std::string& setupPath);

}  // namespace engine
