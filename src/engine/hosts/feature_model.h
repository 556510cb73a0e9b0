#pragma once

#include <string>

#include "platform/service_slot.h"

namespace engine {

inline constexpr const char* kRootFeature = "PELK-PREDEF-COMPONENT";

// The features of the setup and the state file that keeps them between runs.
class FeatureModel {
 public:
  virtual ~FeatureModel() = default;
  virtual void ClearComponents() = 0;
  // Defines the built-in root feature and selects it.
  virtual void DefineRootComponent() = 0;
  // Saves the state file: with full, the features and variables, else only the variables.
  virtual void SaveStateFile(const std::string& path, bool full) = 0;
};

// The model in use: the built-in one unless another was installed.
FeatureModel& GetFeatureModel();
using ScopedFeatureModel = platform::ServiceSlot<FeatureModel>::Scoped;

}  // namespace engine
