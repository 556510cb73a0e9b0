/*
 * Offers the signed-build test both on a given expanded flag and on the build's own flag, and
 * keeps the byte toggle apart from that test so it can also run unconditionally.
 */
#include "native/signed_media.h"

#include <unistd.h>

#include "engine/variables/compiler_variables.h"
#include "utils/file_ops.h"
#include "utils/text_case.h"

namespace native {

bool IsSignedMediaBuild(std::string_view expandedSignedFlag) {
  return utils::SameText(expandedSignedFlag, "TRUE");
}

bool IsSignedMediaBuild() {
  return IsSignedMediaBuild(engine::ExpandCompilerVariables("#PELK_SIGNED#"));
}

void ToggleSignedExecutable(const std::string& path) {
  // access with X_OK tests execute permission for this process; any file it cannot execute is left
  // unchanged.
  if (::access(path.c_str(), X_OK) != 0) return;
  utils::ToggleFirstByte(path, kSignedMediaFirstByteToggle);
}

void UnscrambleSignedExecutable(const std::string& path) {
  if (IsSignedMediaBuild()) ToggleSignedExecutable(path);
}

}  // namespace native
