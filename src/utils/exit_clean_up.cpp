#include "utils/exit_clean_up.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "utils/file_ops.h"
#include "utils/folder_delete.h"

namespace utils {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<std::string> folders;
};

Registry& Folders() {
  static auto* registry = new Registry;  // never destroyed: the signal thread may outlive main
  return *registry;
}

}  // namespace

ScopedExitCleanUpFolder::ScopedExitCleanUpFolder(std::string folder) : folder_(std::move(folder)) {
  std::lock_guard<std::mutex> hold(Folders().lock);
  Folders().folders.push_back(folder_);
}

ScopedExitCleanUpFolder::~ScopedExitCleanUpFolder() {
  std::lock_guard<std::mutex> hold(Folders().lock);
  auto& folders = Folders().folders;
  auto it = std::find(folders.rbegin(), folders.rend(), folder_);
  if (it != folders.rend()) folders.erase(std::next(it).base());
}

void RemoveExitCleanUpFolders() {
  std::lock_guard<std::mutex> hold(Folders().lock);
  auto& folders = Folders().folders;
  // A worker may still be deleting or filling the same folder: a few passes.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    for (int pass = 0; pass < 3 && IsFolder(*it); ++pass) DeleteFolderTree(*it, true);
}

}  // namespace utils
