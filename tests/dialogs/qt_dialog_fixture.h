#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "dialog_fixture.h"
#include "support/scoped_env.h"
#include "ui/event_loop.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"

namespace dialogs_test {

// The pool's dialogs shown as real Qt windows on the offscreen platform.
class QtDialog : public DialogTest {
 protected:
  QtDialog() : platform_("QT_QPA_PLATFORM", "offscreen") {
    auto qt = std::make_unique<ui::qt::QtUi>();
    qt_ = qt.get();
    headless_ = ui::InstallServices(std::move(qt));
  }
  ~QtDialog() override {
    dialogs::DoneDialogPool();
    ui::InstallServices(std::move(headless_));
  }

  QWidget* Widget(dialogs::PoolTemplate& form, const std::string& name) {
    ui::qt::QtFormMirror* mirror = qt_->MirrorOf(form.Handle());
    return mirror ? mirror->WidgetOf(Control(form, name)) : nullptr;
  }

  // Shows the dialog modally and, once it is up, runs `input` inside the modal wait.
  std::int64_t ShowAndDo(const std::string& key, std::function<void()> input, std::string& custom) {
    ui::MainLoop().Post(std::move(input));
    return dialogs::ShowPoolDialog(key, custom, true, false);
  }

  testing_support::ScopedEnv platform_;
  ui::qt::QtUi* qt_ = nullptr;
  std::unique_ptr<ui::UiServices> headless_;
};

}  // namespace dialogs_test
