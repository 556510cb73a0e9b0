#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script_lists.h"

// Prepares a project's script for a build: sets the compiler variables that describe the
// target, substitutes every "#NAME#" in the parameters and turns the lines of branches that
// "Compiler Variable If/Else/End" exclude into "Comment" lines. Main thread only.
namespace engine {

struct BuildTarget {
  int buildMode = 0;  // 0 CD, 1 SFX, 2 WEB, 3 PATCH
  std::string language, title;
  bool isSigned = false;
};

// -1 with "Script compiled successfully", or kUnbalancedBlocks with a message when the
// directives do not pair up or a compiler variable refers to itself (the script lists are then
// left as they were). On success newLists holds one store with every item of parameterLists,
// substituted, and excluded lines are named "Comment" in commands. The outermost call opens an
// include level; calls while one is open only count levels and hand the lists back as given.
// A negation field that is no truth value raises RuntimeError.
std::int32_t PreprocessCompilerVariables(const ParameterLists& parameterLists,
                                         std::vector<std::string>& commands,
                                         const std::vector<std::string>& keys,
                                         const std::vector<std::string>& commentFlags,
                                         std::string& compilerVariableText,
                                         ParameterLists& newLists, std::string& message,
                                         const BuildTarget& target);

// Closes a level; the outermost one empties the lists and gives the commands their names back.
void EndIncludeLevel(ParameterLists& parameterLists, std::vector<std::string>& commands);

// How many levels are open (0 when no preprocessing is open).
int IncludeLevel();

}  // namespace engine
