#pragma once

#include <string>

namespace dialogs {

// Dialog and rules files are bounded: a bigger file is refused rather than read into memory.
inline constexpr size_t kMaxDialogFileBytes = 16 * 1024 * 1024;

// The bytes of a dialog or rules file: a regular file of at most kMaxDialogFileBytes. Raises
// IoError naming the file otherwise, or when it cannot be opened or read.
std::string ReadDialogFile(const std::string& path);

}  // namespace dialogs
