#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The variables every script finds defined, in three groups (see DefineThirdGroup for the
// order the run relies on).
void DefineProgressVariables();  // the progress and cancel protocol
void DefinePreInitializationVariables(const std::string& defaultTargetDir);
void DefineInitializationVariables(const std::string& rootDir, const std::string& setupFilePath);

// The versions of DATE and TIME after a write.
struct DateAndTimeVersions {
  std::uint64_t date;
  std::uint64_t time;
};

// DATE and TIME as the script sees them now.
DateAndTimeVersions DefineDateAndTime();

}  // namespace engine
