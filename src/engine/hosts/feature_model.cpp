#include "engine/hosts/feature_model.h"

namespace engine {

// Stand-ins until the feature model and its state file are built: no features, nothing to save.
void ClearComponents() {}
void DefineRootComponent() {}
void SaveStateFile(const std::string& /*path*/, bool /*full*/) {}

}  // namespace engine
