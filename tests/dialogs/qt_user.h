#pragma once

#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/event_loop.h"
#include "ui/model/standard_classes.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"

namespace dialogs_test {

namespace fs = std::filesystem;
using ui::model::TForm;

// The Qt backend with a user in front of it: when a page appears, the next step of that page's
// list runs inside the modal wait. The feature menu answers with the scripted item.
class QtUser : public ui::qt::QtUi {
 public:
  using Step = std::function<void(TForm&)>;
  std::map<std::string, std::vector<Step>> steps;  // by dialog file name
  std::vector<std::string> shown;
  int menu_choice = -1;

  void MirrorForm(TForm& form) override {
    QtUi::MirrorForm(form);
    std::string page = form.Hint();
    shown.push_back(page);
    auto& list = steps[page];
    Step step = list.empty() ? Step([](TForm&) {}) : list.front();
    if (!list.empty()) list.erase(list.begin());
    ui::MainLoop().Post([this, &form, step, page] {
      if (const char* dir = std::getenv("ZELT_SCREENSHOT_DIR")) {
        fs::create_directories(dir);
        Widget(form, form.Components().front()->Name().c_str())
            ->window()
            ->grab()
            .save(QString::fromStdString(std::string(dir) + "/" + page + "-" +
                                         std::to_string(shown.size()) + ".png"));
      }
      step(form);
    });
  }
  int menus_shown = 0;
  QPoint last_menu_place;  // screen position of the last menu
  int PopupMenu(const ui::PopupMenuRequest& request) override {
    ++menus_shown;
    last_menu_place = QPoint(request.x, request.y);
    return menu_choice;
  }

  QWidget* Widget(TForm& form, const char* name) {
    ui::qt::QtFormMirror* mirror = MirrorOf(form.Id());
    ui::model::Component* component = form.FindComponent(name);
    return mirror && component ? mirror->WidgetOf(*component) : nullptr;
  }
  // A click near the left end, where a check box has its box.
  void Click(TForm& form, const char* name) {
    QWidget* widget = Widget(form, name);
    ASSERT_NE(widget, nullptr) << name;
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
  }
};

}  // namespace dialogs_test
