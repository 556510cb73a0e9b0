#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dialogs {

class PoolTemplate;

// The wizard dialogs of a run, keyed by the index of their "Display Dialog" line. Main thread
// only, except ReportThreadProgress. Window handles are the widget model's form ids (never 0 or
// -1); a handle of a freed form is stale and finds nothing.

void InitDialogPool(const std::string& supportFolder, bool registerClasses);
// Loads the dialog file into a new host form under the key: the form's handle, or -1 when the
// form could not be created. A missing rules file (dialog file + ".qonf") raises IoError.
std::int64_t LoadPoolDialog(const std::string& key, const std::string& dialogFile);
// The live host form of the key, re-created (after making room) when it was freed or failed
// for a reason freeing can cure; nullptr for an unknown key, a file that is no dialog, or when
// nothing can be freed.
PoolTemplate* GetPoolDialog(const std::string& key);
// Modal: 6 next, 7 back, 2 cancel, 8 custom (customAnswer: the control's Name), 1 worker
// finished. Modeless: the form's handle. Silent: 6 at once. Raises when no dialog is available.
std::int64_t ShowPoolDialog(const std::string& key, std::string& customAnswer, bool modal,
                            bool workerWait);
void HidePoolDialog(const std::string& key);
std::string CurrentDialogName();
// Any thread: records progress in the protocol variables, as one group under one hold of the
// variable lock.
void ReportThreadProgress(const std::string& text, std::int64_t progress, std::int64_t maximum,
                          std::int64_t minimum);
// Writes progress into the dialog on screen.
void UpdateProgressDialog(const std::string& text, std::int64_t progress, std::int64_t maximum,
                          std::int64_t minimum, bool copyCancel);
void DoneDialogPool();
// The character-mode counterpart of a clickable control's Tag action.
int TextModeButtonResult(std::int64_t tag, const std::string& name, std::string& customAnswer);

// Pool state the interpreter and the host forms read or set.
const std::string& DialogSupportFolder();
std::uint64_t ModelessDialogHandle();
void SetModelessDialogHandle(std::uint64_t handle);
std::uint64_t PreviousDialogHandle();
void SetPreviousDialogHandle(std::uint64_t handle);
// True for the host form whose dialog is on screen (ShownDialogForm or the form of
// ShownDialogKey).
bool IsShownDialog(const PoolTemplate& form);
// The pairs (position in the pool, dialog file) in the order they were recorded.
std::vector<std::pair<std::string, std::string>> DialogFiles();

}  // namespace dialogs
