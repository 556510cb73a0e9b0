#pragma once

#include <optional>
#include <string>

// The installed copy of a setup: a bundle in the product's revision folder of the engine cache,
// from which the product is modified, repaired or removed later. It is made of the running
// bundle's files; its state files (state, ".par", instance.dat) and the redirect file follow.
namespace utils {
class SyncPoint;
}

namespace engine {

// The running program as the copy takes it: the runtime's own path (utils::StubParamStr(0),
// which names Contents/Library/zeltstub) with a "/Library/zeltstub" at its very end (any case)
// mapped back to "/MacOS/zeltstub"; the same text further up the path stays as it is.
std::string RunningExecutablePath(const std::string& stubPath);

struct InstalledBundleSources {
  std::string runningExecutable;  // RunningExecutablePath: its file name and mode are the copy's
  // The program to copy in its place (the support folder's "zeltstub" of a signed build); none:
  // the running executable itself.
  std::optional<std::string> executableCopy;
  std::string contents;   // the running bundle's Contents/ folder
  std::string archiver;   // the archiver the runtime uses: the copied zelt.lib gets its mode
  std::string webMarker;  // a web build: the product code, kept as an empty file in the
                          // revision folder; empty otherwise
};

// Writes the bundle copy setupName + ".app" into the revision folder of the engine cache
// (RevisionFolderIn(cache, revisionCode)): Contents/MacOS/ (the program, with the running
// executable's mode), Resources/zeltstub.icns, Info.plist, PkgInfo, Library/zeltstub.res,
// setup.png and zelt.lib (with the archiver's mode) and PlugIns/zelt_ui_qt.so (the window
// module, without which the copy cannot show its maintenance wizard). The folders below the
// cache are made one at a time, never through a link, and no file is written through a link.
// Answers the copy's Contents/ folder. The copied files are synced to the disk at the written
// point, which the caller reaches together with the state files of the installation, before
// anything names the copy as installed. Every folder creation and copy is checked: the first
// failure raises IoError (RuntimeError for a revision code or setup name that is no plain folder
// name), before the caller writes any state of the installation, so a broken copy is never
// recorded as installed.
std::string WriteInstalledBundle(const InstalledBundleSources& from, const std::string& cache,
                                 const std::string& revisionCode, const std::string& setupName,
                                 utils::SyncPoint& written);

}  // namespace engine
