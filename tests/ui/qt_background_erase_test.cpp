#include "ui/qt/qt_background_erase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "support/scoped_env.h"
#include "ui/qt/qt_ui.h"
#include "ui/qt/qt_window_effect.h"

namespace {

// Switching erase back on undoes only what switching it off did: a window whose translucent
// effect needs no system background keeps it that way.
TEST(QtBackgroundErase, TurningEraseBackOnKeepsATranslucentWindowClear) {
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  ui::qt::QtUi qt;
  for (bool translucent : {false, true}) {
    SCOPED_TRACE(translucent);
    QWidget window;
    if (translucent) ui::qt::ApplyQtWindowEffect(window);
    ui::qt::ApplyQtBackgroundErase(window, true);  // the default: nothing to change
    EXPECT_EQ(window.testAttribute(Qt::WA_NoSystemBackground), translucent);
    ui::qt::ApplyQtBackgroundErase(window, false);
    EXPECT_TRUE(window.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_TRUE(window.testAttribute(Qt::WA_OpaquePaintEvent));
    ui::qt::ApplyQtBackgroundErase(window, true);
    EXPECT_EQ(window.testAttribute(Qt::WA_NoSystemBackground), translucent);
    EXPECT_FALSE(window.testAttribute(Qt::WA_OpaquePaintEvent));
  }
}

}  // namespace
