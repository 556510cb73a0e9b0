#include "engine/hosts/feature_model.h"

namespace engine {
namespace {

// Stand-in until the feature model and its state file are built: no features, nothing to save.
class NoFeatures : public FeatureModel {
 public:
  void ClearComponents() override {}
  void DefineRootComponent() override {}
  void SaveStateFile(const std::string& /*path*/, bool /*full*/) override {}
};

}  // namespace

FeatureModel& GetFeatureModel() { return platform::ServiceSlot<FeatureModel>::Get<NoFeatures>(); }

}  // namespace engine
