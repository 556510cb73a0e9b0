#pragma once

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
};

// The host in use: the one without dialogs unless another was installed.
DialogHost& GetDialogHost();
using ScopedDialogHost = platform::ServiceSlot<DialogHost>::Scoped;

}  // namespace engine
