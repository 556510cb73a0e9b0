#include "engine/hosts/feature_model.h"

#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"

namespace engine {
namespace {

class EngineFeatures : public FeatureModel {
 public:
  void ClearComponents() override { Features().ClearComponents(); }
  void DefineRootComponent() override { Features().DefineComponent(kRootFeature, "", true); }
  void SaveStateFile(const std::string& path, bool full, const std::string& nativeBitness,
                     bool perUserCache) override {
    // Persisted variables may hold what the user typed.
    const mode_t mode = perUserCache ? 0600 : 0644;
    engine::SaveStateFile(Features(), path, false, full, StateFileFacts{nativeBitness, full}, mode);
  }
};

}  // namespace

FeatureModel& GetFeatureModel() {
  return platform::ServiceSlot<FeatureModel>::Get<EngineFeatures>();
}

}  // namespace engine
