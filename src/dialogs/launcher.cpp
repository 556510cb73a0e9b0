#include "dialogs/launcher.h"

#include <iostream>

#include "dialogs/image_list_pool.h"
#include "utils/errors.h"

namespace dialogs {

int RunLauncherPersonality(const std::vector<std::string>& documents) {
  if (documents.empty()) return 0;  // nothing was dropped, and there is no window to drop on
  int exit_code = 0;
  try {
    GetImageListPool().ApplicationEventsDropFiles(documents);
  } catch (const utils::RuntimeError& e) {
    // "target.object" missing or unreadable: nothing is started.
    std::cerr << "qonfstub: " << e.what() << std::endl;
    exit_code = 1;
  }
  FreeImageListPool();
  return exit_code;
}

}  // namespace dialogs
