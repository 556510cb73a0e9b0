#pragma once

#include "engine/hosts/media_host.h"

// The engine's media host served by the media acquisition and the folder-tree copy.
namespace native {

class NativeMediaHost : public engine::MediaHost {
 public:
  void AcquireMediaBlock(engine::ScriptRun& run, const engine::MediaBlockRequest& request,
                         engine::MediaAcquisitionState& state) override;
  bool CopyFolderTree(const std::string& source, const std::string& target) override;
};

// Installs the native media host for its lifetime.
class ScopedNativeMediaHost {
 public:
  ScopedNativeMediaHost() : slot_(host_) {}

 private:
  NativeMediaHost host_;
  engine::ScopedMediaHost slot_;
};

}  // namespace native
