/*
 * Points the library folder at a test folder whose zelt.lib is a link to the archiver, calling
 * native::UseArchiveTool after each switch; the destructor puts the saved folder back.
 */
#include "native/media/archiver_library.h"

#include <unistd.h>

#include <filesystem>

#include "native/archive_tool.h"
#include "utils/locations.h"

namespace media_test {

bool ArchiverLibrary::Use(const std::string& libraryFolder) {
  if (::access(kArchiver, X_OK) != 0) return false;
  savedLibrary_ = utils::LibraryFolder();
  std::filesystem::create_directories(libraryFolder);
  std::filesystem::create_symlink(kArchiver, libraryFolder + "/zelt.lib");
  utils::SetLibraryFolderForTesting(libraryFolder);
  native::UseArchiveTool();
  return true;
}

ArchiverLibrary::~ArchiverLibrary() {
  // Nothing was saved when Use returned false or was never called, so there is nothing to restore.
  if (savedLibrary_.empty()) return;
  utils::SetLibraryFolderForTesting(savedLibrary_);
  native::UseArchiveTool();
}

}  // namespace media_test
