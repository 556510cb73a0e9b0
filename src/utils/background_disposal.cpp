#include "utils/background_disposal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace utils {

namespace {

// Unlinking a file shorter than this takes less than starting a thread.
constexpr off_t kFileWorthAThread = off_t{4} << 20;

}  // namespace

void BackgroundDisposal::RemoveFile(const std::string& path) {
  struct stat info {};
  const bool large = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                     info.st_size >= kFileWorthAThread;
  if (!large || !Start([path] { ::unlink(path.c_str()); })) ::unlink(path.c_str());
}

}  // namespace utils
