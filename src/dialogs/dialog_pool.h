#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dialogs {

// The pool of wizard dialogs. Until the dialog runtime lands it only records which dialog file
// belongs to which "Display Dialog" line.
void InitDialogPool(const std::string& supportFolder, bool registerClasses);

// Answers the window handle of the created dialog, or -1 when it could not be created.
long LoadPoolDialog(const std::string& key, const std::string& dialogFile);

const std::string& DialogSupportFolder();
// The pairs (key, dialog file) in the order they were loaded.
const std::vector<std::pair<std::string, std::string>>& DialogFiles();

void FreeDialogPool();

}  // namespace dialogs
