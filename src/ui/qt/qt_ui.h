#pragma once

#include <QApplication>
#include <map>
#include <memory>

#include "ui/qt/qt_loop_driver.h"
#include "ui/qt/qt_text_measurer.h"
#include "ui/ui_services.h"

namespace ui::qt {

// The Qt Widgets backend. It creates the application object (unless one exists) and drives the
// main event loop from Qt's queue for as long as it lives. Main thread only.
class QtUi : public UiServices {
 public:
  QtUi();
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  int MessageBox(const MessageBoxRequest& request) override;
  QuestionAnswer Question(const QuestionRequest& request) override;
  std::optional<std::string> InputBox(const InputBoxRequest& request) override;
  std::optional<std::string> SelectFolder(const FolderRequest& request) override;
  std::optional<std::string> ChooseFile(const FileRequest& request) override;
  void HideBitBtnGlyphs() override;
  int FormClientTopOffset(WindowHandle form) override;
  void ApplyWindowEffect(WindowHandle form) override;
  void ResizeWindowEffect(WindowHandle form) override;
  ScreenInfo PrimaryScreen() override;
  void MirrorForm(model::TForm& form) override;
  void RecreateFormWindow(model::TForm& form) override;
  int PopupMenu(const PopupMenuRequest& request) override;
  // The mirror of a form, or nullptr when the form is not mirrored (or gone).
  class QtFormMirror* MirrorOf(std::uint64_t form_id);

 private:
  std::map<std::uint64_t, std::unique_ptr<class QtFormMirror>> mirrors_;
  std::unique_ptr<QApplication> app_;  // declared first: the driver's objects go before it
  std::unique_ptr<QtLoopDriver> driver_;
  // Texts are measured with Qt's font metrics for as long as the backend lives.
  QtTextMeasurer measurer_;
  ScopedTextMeasurer measuring_{measurer_};
};

}  // namespace ui::qt
