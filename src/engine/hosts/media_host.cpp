/*
 * Media host in use until another is installed: a block request is accepted with nothing done, and
 * a folder copy reports failure.
 */
#include "engine/hosts/media_host.h"

namespace engine {
namespace {

class NoMediaHost : public MediaHost {
 public:
  void AcquireMediaBlock(ScriptRun&, const MediaBlockRequest&, MediaAcquisitionState&) override {}
  bool CopyFolderTree(const std::string&, const std::string&) override { return false; }
};

}  // namespace

MediaHost& GetMediaHost() { return platform::ServiceSlot<MediaHost>::Get<NoMediaHost>(); }

}  // namespace engine
