#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stub/setup_database_format.h"

namespace bundle {

// One "install_files.N = source | subfolder" entry: a file of the N-th "Install Files" line.
struct InstallFilesEntry {
  int installFilesLine = 0;  // N, counting the script's "Install Files" lines from 1
  std::string source;        // relative to the data folder
  std::string subfolder;     // relative to the line's target folder, may be empty
  int sourceLine = 0;        // where the entry stands in setup.conf
};

struct SetupConfig {
  std::string name;             // bundle name X: X.app, X.msi
  stub::DatabaseFile database;  // every item except the script's own lists
  std::vector<InstallFilesEntry> installFiles;
};

// Parses setup.conf: "key = value" lines, "#" comment lines, keys in any letter case. Raises
// SourceError (with fileName and the line) for an unknown key, a repeated single key, a value
// that does not fit its key or a missing name. defaultBuildDate (YYYYMMDD) is used when the file
// gives no build_date.
SetupConfig ParseSetupConfig(std::string_view text, const std::string& fileName,
                             const std::string& defaultBuildDate);

}  // namespace bundle
