#pragma once

#include <optional>
#include <string>

namespace bundle {

struct BundleOptions {
  std::string sourceFolder;  // holds setup.conf, script.txt, optional payload/ and data/
  std::string outputFolder;  // receives <name>.app
  std::string stubPath;      // the zeltstub executable to ship
  // The Qt window module to ship; none: the one the build puts beside the runtime's folder
  // (DefaultWindowModulePath).
  std::optional<std::string> windowModulePath;
  std::string archiverPath = "/usr/bin/7zz";
  bool withPayload = true;  // false: no zeltstub.res, to test a missing payload
  // Contents/Library/data/<product code>: the empty file by which a run knows that a folder
  // holds the setup's sources (a maintenance run looks for it before it installs).
  bool withSourcesMarker = false;
  std::optional<std::string> keepMsi;  // also write the setup database here
};

// <folder of stubPath>/../PlugIns/zelt_ui_qt.so: where the build puts the module, as the bundle
// puts it beside Contents/MacOS.
std::string DefaultWindowModulePath(const std::string& stubPath);

// Builds <outputFolder>/<name>.app from the source folder and answers its path. An existing
// bundle of that name is replaced. Raises SourceError for faults in the source folder and
// utils::RuntimeError (or a subclass) for everything else.
std::string MakeBundle(const BundleOptions& options);

}  // namespace bundle
