#pragma once

#include <string>

#include "platform/service_slot.h"

namespace utils {
class SyncPoint;
}

namespace engine {

// What the interpreter's start and end steps do to the features of the setup and the state file
// that keeps them between runs.
class FeatureModel {
 public:
  virtual ~FeatureModel() = default;
  virtual void ClearComponents() = 0;
  // Defines the built-in root feature and selects it.
  virtual void DefineRootComponent() = 0;
  // Saves the product's state file: with full, the features and variables, else only the
  // variable part of an existing file. The file is never written through a link. It is its
  // owner's only in a per-user cache, and also in the all-users cache while it holds persisted
  // variables. Raises IoError when it cannot be written. Given a SyncPoint (else nullptr), the
  // file is replaced at that point (utils::ReplaceOwnedFile).
  virtual void SaveStateFile(const std::string& path, bool full, const std::string& nativeBitness,
                             bool perUserCache, utils::SyncPoint* later) = 0;
};

// The model in use: the engine's feature lists (engine/features/) unless another was installed.
FeatureModel& GetFeatureModel();
using ScopedFeatureModel = platform::ServiceSlot<FeatureModel>::Scoped;

}  // namespace engine
