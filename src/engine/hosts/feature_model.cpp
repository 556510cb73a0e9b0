#include "engine/hosts/feature_model.h"

#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"
#include "engine/variables/variable_store.h"

namespace engine {
namespace {

class EngineFeatures : public FeatureModel {
 public:
  void ClearComponents() override { Features().ClearComponents(); }
  void DefineRootComponent() override { Features().DefineComponent(kRootFeature, "", true); }
  void SaveStateFile(const std::string& path, bool full, const std::string& nativeBitness,
                     bool perUserCache, utils::SyncPoint* later) override {
    // Persisted variables may hold what the user typed; a file of the features alone may be
    // read by every user of the machine.
    const mode_t mode = perUserCache || !PersistedVariables().empty() ? 0600 : 0644;
    engine::SaveStateFile(Features(), path, false, full, StateFileFacts{nativeBitness, full}, mode,
                          StateFileKind::kOwnedFile, later);
  }
};

}  // namespace

FeatureModel& GetFeatureModel() {
  return platform::ServiceSlot<FeatureModel>::Get<EngineFeatures>();
}

}  // namespace engine
