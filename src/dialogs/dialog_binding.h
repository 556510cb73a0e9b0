#pragma once

#include <string>

namespace dialogs {

// Binds the dialog of the key before it is displayed: texts remembered, translated and
// expanded from the dialog file's own texts, values read from the bound variables, handlers
// attached, rules applied. Nothing in silent mode; raises when no dialog is available.
void PrepareDialog(const std::string& key);
// Puts the remembered texts back into the dialog of the key and detaches its handlers.
// Nothing in silent mode or when no dialog is available.
void RestoreDialogTexts(const std::string& key);

}  // namespace dialogs
