/*
 * Reads a dialog or rules file after checking with stat that it exists, is a regular file and is
 * no bigger than kMaxDialogFileBytes, raising IoError for each refusal.
 */
#include "dialogs/dialog_file.h"

#include <sys/stat.h>

#include "utils/errors.h"
#include "utils/file_ops.h"

namespace dialogs {

std::string ReadDialogFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw utils::IoError("Cannot open file \"" + path + "\"");
  if (!S_ISREG(info.st_mode)) throw utils::IoError("\"" + path + "\" is not a file");
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (static_cast<unsigned long long>(info.st_size) > kMaxDialogFileBytes)
    throw utils::IoError("\"" + path + "\" is too large for a dialog file");
  return utils::ReadFileBytes(path);
}

}  // namespace dialogs
