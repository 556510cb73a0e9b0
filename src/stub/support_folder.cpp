#include "stub/support_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "utils/errors.h"
#include "utils/folder_delete.h"

namespace stub {
namespace {
constexpr int kMaxCandidates = 100000;
}  // namespace

std::string CreateSupportFolder(const std::string& tempPath) {
  for (int n = 1; n <= kMaxCandidates; ++n) {
    std::string candidate = tempPath + "zelt" + std::to_string(n);
    if (::mkdir(candidate.c_str(), 0700) == 0) return candidate + "/";
    if (errno != EEXIST)
      throw utils::IoError("Unable to create folder " + candidate + ": " + std::strerror(errno));
  }
  throw utils::IoError("Unable to create a support folder in " + tempPath);
}

void RemoveSupportFolder(const std::string& supportFolder) {
  struct stat info {};
  if (supportFolder.empty() || ::lstat(supportFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return;
  // Three passes, as a file that was busy in one pass may be free in the next.
  for (int pass = 0; pass < 3; ++pass) utils::DeleteFolderTree(supportFolder, true);
  utils::RemoveFolder(supportFolder);
}

}  // namespace stub
