#include "utils/background_disposal.h"

#include <unistd.h>

namespace utils {

void BackgroundDisposal::RemoveFile(const std::string& path) {
  if (!Start([path] { ::unlink(path.c_str()); })) ::unlink(path.c_str());
}

}  // namespace utils
