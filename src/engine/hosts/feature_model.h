#pragma once

#include <string>

namespace engine {

inline constexpr const char* kRootFeature = "PELK-PREDEF-COMPONENT";

void ClearComponents();
// Defines the built-in root feature and selects it.
void DefineRootComponent();
// Saves the state file: with full, the features and variables, else only the variables.
void SaveStateFile(const std::string& path, bool full);

}  // namespace engine
