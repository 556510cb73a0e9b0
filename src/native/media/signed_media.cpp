/*
 * Decides from the expanded compile-time flag whether the build is signed media, and only then
 * toggles the scramble byte of files this process may execute.
 */
#include "native/media/signed_media.h"

#include <unistd.h>

#include "engine/variables/compiler_variables.h"
#include "utils/file_ops.h"
#include "utils/text_case.h"

namespace native {

bool IsSignedMediaBuild() {
  return utils::SameText(engine::ExpandCompilerVariables("#PELK_SIGNED#"), "TRUE");
}

void UnscrambleSignedExecutable(const std::string& path) {
  if (IsSignedMediaBuild() && ::access(path.c_str(), X_OK) == 0)
    utils::ToggleFirstByte(path, kSignedMediaScrambleByte);
}

}  // namespace native
