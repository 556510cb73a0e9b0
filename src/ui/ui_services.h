#pragma once

#include <memory>
#include <string>

namespace ui {

// The boxes and pickers of the runtime, as one service with exchangeable backends.
class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
};

// The backend in use; the headless one until another is installed.
UiServices& Services();
// Installs a backend and answers the one it replaces (tests put theirs back).
std::unique_ptr<UiServices> InstallServices(std::unique_ptr<UiServices> services);

}  // namespace ui
