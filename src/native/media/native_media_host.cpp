/*
 * Forwards the engine's media host calls to the native free functions of the same names; the
 * native:: qualification keeps each call from resolving to the member itself and recursing.
 */
#include "native/media/native_media_host.h"

#include "native/media/acquire_media_block.h"
#include "native/media/media_folder_trees.h"

namespace native {

void NativeMediaHost::AcquireMediaBlock(engine::ScriptRun& run,
                                        const engine::MediaBlockRequest& request,
                                        engine::MediaAcquisitionState& state) {
  native::AcquireMediaBlock(run, request, state);
}

bool NativeMediaHost::CopyFolderTree(const std::string& source, const std::string& target) {
  return native::CopyFolderTree(source, target);
}

}  // namespace native
