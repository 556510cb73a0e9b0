#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/service_slot.h"

namespace engine {

// What the interpreter needs of the dialog runtime, which lies above the engine; the start-up
// installs the real host.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Ends the dialog pool at the end of the run.
  virtual void DoneDialogPool() = 0;
  // The language form: answers the chosen language, or nothing when the user cancelled.
  virtual std::optional<std::string> SelectLanguage(const std::vector<std::string>& languages,
                                                    const std::string& preselected) = 0;
  // Binds the dialog of the key (a "Display Dialog" line's index) before it is shown.
  virtual void PrepareDialog(const std::string& key) = 0;
  // Puts the texts remembered at the last preparation back into the dialog of the key.
  virtual void RestoreDialogTexts(const std::string& key) = 0;
  // Modal: 6 next, 7 back, 2 cancel, 8 custom answer (customAnswer: the control's name).
  // Modeless: the window handle. Silent: 6 at once.
  virtual std::int64_t ShowPoolDialog(const std::string& key, std::string& customAnswer,
                                      bool modal) = 0;
  // Hides the dialog on screen.
  virtual void HidePoolDialog(const std::string& key) = 0;
  // The modeless dialog on screen (0: none), as the pool must know it.
  virtual void SetModelessDialogHandle(std::uint64_t handle) = 0;
};

// The host in use: the one without dialogs unless another was installed.
DialogHost& GetDialogHost();
using ScopedDialogHost = platform::ServiceSlot<DialogHost>::Scoped;

}  // namespace engine
