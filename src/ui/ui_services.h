#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/question_box.h"
#include "ui/screen_info.h"
#include "ui/window_handle.h"

namespace ui {

namespace model {
class TForm;
}

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  int flags = 0;
  WindowHandle owner = 0;  // 0: the application's box
};

struct InputBoxRequest {
  std::string caption;
  std::string prompt;
  std::string default_text;
};

struct FolderRequest {
  std::string caption;
  std::string initial_folder;
  bool show_hidden = false;
  int help_context = 0;
};

struct FileRequest {
  std::string file_name;  // the name the picker starts with
  std::string filter;     // "Description|masks|Description|masks", never empty here
  std::string default_extension;
  std::string title;
  std::string initial_folder;
  bool save = false;
};

struct PopupMenuRequest {
  std::vector<std::string> captions;  // one per item, "-" for a separator, "" for a hidden one
  int x = 0, y = 0;                   // screen position of the menu's top-left corner
};

// The boxes, pickers and form helpers of the runtime, as one service with exchangeable backends.
// Everything runs on the main thread. The pickers answer nullopt when the user cancelled.
class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // The five-button question (question_box.h); closing it answers Cancel.
  virtual QuestionAnswer Question(const QuestionRequest& request) = 0;
  virtual std::optional<std::string> InputBox(const InputBoxRequest& request) = 0;
  virtual std::optional<std::string> SelectFolder(const FolderRequest& request) = 0;
  virtual std::optional<std::string> ChooseFile(const FileRequest& request) = 0;
  // Removes the glyph of every bitmap button on every form and keeps it from showing again.
  virtual void HideBitBtnGlyphs() = 0;
  // Height of the form's frame above its client area, in pixels.
  virtual int FormClientTopOffset(WindowHandle form) = 0;
  // Gives the form a translucent backdrop below its controls that follows the form's size.
  virtual void ApplyWindowEffect(WindowHandle form) = 0;
  // Sets the backdrop of the form (if it has one) to the form's size.
  virtual void ResizeWindowEffect(WindowHandle form) = 0;
  virtual ScreenInfo PrimaryScreen() = 0;
  // A form is about to appear: a window backend starts mirroring it (once per form) and follows
  // its changes from then on. Without windows the model alone is the form.
  virtual void MirrorForm(model::TForm& /*form*/) {}
  // Destroys the form's window and builds it again from the model (geometry, texts and state
  // live there, so nothing is lost). A form that has no window yet gets one when it appears.
  virtual void RecreateFormWindow(model::TForm& form) = 0;
  // A popup menu: answers the index of the chosen item, or -1 when the menu was dismissed
  // (as it is by a backend that cannot show menus).
  virtual int PopupMenu(const PopupMenuRequest& /*request*/) { return -1; }
};

using WindowBackendFactory = std::function<std::unique_ptr<UiServices>()>;

// The backend in use. The first call chooses it: the registered window backend when a display
// exists, else the headless one that writes each box to standard error. A window backend that
// cannot be created (its error is written to standard error once) leaves the headless one.
UiServices& Services();
// Services() for the boxes and pickers, which are main-thread only (RequireMainThread).
UiServices& MainThreadServices(std::string_view entry);
// Chooses the backend now, as the first Services() call would, so that the first window does
// not wait for the window module and its toolkit to load: the start-up of a run that will show
// windows calls it while the archiver unpacks. Main thread only: the toolkit takes the thread
// that first creates it for its own.
void ChooseBackendNow();
// Installs a backend and answers the one it replaces (tests put theirs back; putting back an
// empty one lets the next call choose again).
std::unique_ptr<UiServices> InstallServices(std::unique_ptr<UiServices> services);
// Registers the window backend that Services() creates once a window must appear. The factory
// raises an exception carrying the reason when it cannot create one.
void SetWindowBackendFactory(WindowBackendFactory factory);
// Empty when windows can be shown; else why not: no display, or the window backend could not be
// created. Chooses the backend as Services() does when none is chosen yet.
std::string WhyWindowsUnavailable();

// Whether this run needs windows for what must be answered (pages, questions, small forms): the
// runtime requires them unless it runs silently; tests and the default do not.
void SetWindowsRequired(bool required);
// When windows are required and none can be shown, raises "The wizard cannot be shown: <why>.
// Run the setup with /s to install silently." (the run then ends with its runtime error) instead
// of letting a question answer itself or wait for ever.
void RequireWindows();

// True when windows can be shown: Qt is told to draw off screen (QT_QPA_PLATFORM=offscreen), an
// X server answers at DISPLAY, or the Wayland socket of WAYLAND_DISPLAY exists.
bool DisplayAvailable();

}  // namespace ui
