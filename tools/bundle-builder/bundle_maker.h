#pragma once

#include <optional>
#include <string>

namespace bundle {

struct BundleOptions {
  std::string sourceFolder;  // holds setup.conf, script.txt, optional payload/ and data/
  std::string outputFolder;  // receives <name>.app
  std::string stubPath;      // the zeltstub executable to ship
  std::string archiverPath = "/usr/bin/7zz";
  bool withPayload = true;             // false: no zeltstub.res, to test a missing payload
  std::optional<std::string> keepMsi;  // also write the setup database here
};

// Builds <outputFolder>/<name>.app from the source folder and answers its path. An existing
// bundle of that name is replaced. Raises SourceError for faults in the source folder and
// utils::RuntimeError (or a subclass) for everything else.
std::string MakeBundle(const BundleOptions& options);

}  // namespace bundle
