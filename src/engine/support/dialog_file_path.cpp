/*
 * Plain concatenation: the support folder must already end in its delimiter.
 */
#include "engine/support/dialog_file_path.h"

#include "engine/engine_globals.h"

namespace engine {

std::string DialogFilePath(const std::string& dialogName) {
  return Globals().supportFolder + dialogName + ".lfm";
}

}  // namespace engine
