#pragma once

#include <string>
#include <vector>

namespace dialogs {

// The launcher inside a file-type bundle: documents handed to it are opened with the program
// named on the first line of "target.object" beside the executable. On Linux the documents
// arrive as the process arguments. Answers the process exit code.
int RunLauncherPersonality(const std::vector<std::string>& documents);

// Starts the target program with the dropped documents, not waiting for it. Raises
// utils::IoError when "target.object" cannot be read; answers whether a program was started.
bool ApplicationEventsDropFiles(const std::string& executableFolder,
                                const std::vector<std::string>& documents);

}  // namespace dialogs
