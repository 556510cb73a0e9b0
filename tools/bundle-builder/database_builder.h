#pragma once

#include <string>
#include <vector>

#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "stub/setup_database_format.h"

namespace bundle {

// The command that takes its files from the install-files list; its group key is the 0-based
// index of its script line.
inline constexpr const char* kInstallFilesCommand = "Install Files";

// The full database: config's items plus the script's lists, a unique parameter key per line
// ("L0001" unless a field already holds that text), the source locations
// ("<scriptFileName>*<0-based source line>") and the main script's include levels ("0*0"), and
// the install-files groups. Raises SourceError for an install_files entry whose "Install Files"
// line does not exist.
stub::DatabaseFile BuildSetupDatabase(const std::vector<ScriptSourceLine>& script,
                                      const SetupConfig& config, const std::string& scriptFileName,
                                      const std::string& configFileName);

}  // namespace bundle
