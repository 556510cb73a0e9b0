#pragma once

#include <filesystem>
#include <string>

namespace dialogs {

// Changes the working folder for the life of the scope (relative picture paths of a dialog
// resolve against it) and changes back when the earlier folder still exists.
class WorkingFolderScope {
 public:
  explicit WorkingFolderScope(const std::string& folder) {
    std::error_code ec;
    previous_ = std::filesystem::current_path(ec);
    if (!folder.empty()) std::filesystem::current_path(folder, ec);
  }
  ~WorkingFolderScope() {
    std::error_code ec;
    if (!previous_.empty() && std::filesystem::is_directory(previous_, ec))
      std::filesystem::current_path(previous_, ec);
  }
  WorkingFolderScope(const WorkingFolderScope&) = delete;
  WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace dialogs
