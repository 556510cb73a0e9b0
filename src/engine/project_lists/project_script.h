#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/project_lists/build_settings.h"
#include "engine/project_lists/script_file.h"
#include "engine/script_lists.h"

// Reads a project list file back: its settings, the script file it names loaded into script
// lists, every "Include Script" expanded, and the result preprocessed for the build. The
// engine's SourceLocations and IncludeLevels get one entry per resulting line. Main thread only;
// the loaded script lives from LoadProjectScript to FreeProjectScript.
namespace engine {

struct ProjectScript {
  std::string listFile, scriptFile;
  BuildSettings settings;
  std::vector<std::string> files, sideFiles;  // the list file's first two sections
  std::vector<std::string> includeFiles;      // its runtime files, resolved
  ProjectScriptLines script;
  ParameterLists parameters;  // one store
};

// Loads the list file. buildMode and s2Number replace S1 and S2 unless -1; a non-empty
// extraCompilerVariables goes in front of S29, a non-empty language replaces S10, a non-empty
// extraText replaces S41 and sets S40; dropSigning puts S24 to S28 back to their defaults.
// textResult gets the preprocessor's message. Raises RuntimeError (IoError for files) when a
// file is missing or broken, an include is missing or includes itself (through any chain), the
// script with its includes grows too long, or a parameter key occurs twice with different fields
// (a file included twice is fine).
void LoadProjectScript(const std::string& listFilePath, const std::string& extraCompilerVariables,
                       const std::string& language, const std::string& extraText,
                       std::int32_t buildMode, std::int64_t s2Number, bool dropSigning,
                       std::string& textResult);

// Puts the lines of the include file in place of line lineIndex of the loaded script (kept
// when the file holds no command line), with their source locations and the project's include
// level, and appends the file's parameter section to the store; answers whether lines were
// inserted. The file is the runtime file of that name without extension, if any, else the name
// itself; its own includes stay as they are.
bool ExpandIncludeScript(const std::string& fileName, size_t lineIndex);

// The loaded project; RuntimeError when none is loaded.
const ProjectScript& LoadedProjectScript();

// Ends the preprocessing and drops the loaded project.
void FreeProjectScript();

}  // namespace engine
