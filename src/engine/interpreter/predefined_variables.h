#pragma once

#include <string>

namespace engine {

// The variables every script finds defined, in three groups (see DefineThirdGroup for the
// order the run relies on).
void DefineProgressVariables();  // the progress and cancel protocol
void DefinePreInitializationVariables(const std::string& defaultTargetDir);
void DefineInitializationVariables(const std::string& rootDir, const std::string& setupFilePath);

// DATE and TIME as the script sees them now.
void DefineDateAndTime();

}  // namespace engine
