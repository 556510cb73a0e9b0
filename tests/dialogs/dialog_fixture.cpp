/*
 * Builds and tears down the shared dialog test setup. The constructor empties the variable store
 * and engine globals, installs a headless UI with a fixed 1000x800 screen, keeps the UI services
 * it replaced, and opens a dialog pool rooted in the temporary support folder. The destructor
 * undoes these steps in the opposite order. WriteDialog writes a minimal form file and its rules
 * file, Load writes one and registers it under a key, and Control finds a named component or
 * throws.
 */
#include "dialog_fixture.h"

#include "engine/engine_globals.h"
#include "engine/variables/variable_store.h"
#include "support/temp_dir.h"

namespace dialogs_test {

DialogTest::DialogTest() {
  engine::ClearVariables();
  engine::ResetGlobals();
  auto headless = std::make_unique<ui::HeadlessUi>();
  // The raw pointer is taken before the unique_ptr is moved away, because after the move headless
  // is empty; tests use ui_ to script answers.
  ui_ = headless.get();
  ui_->SetScreen(ui::ScreenInfo{1000, 800, 24, 96, 96});
  previous_ui_ = ui::InstallServices(std::move(headless));
  dialogs::InitDialogPool(support_.Path() + "/", true);
}

DialogTest::~DialogTest() {
  dialogs::DoneDialogPool();
  ui::InstallServices(std::move(previous_ui_));
  engine::ClearVariables();
  engine::ResetGlobals();
}

std::string DialogTest::WriteDialog(const std::string& name, const std::string& body,
                                    const std::string& rules, int width, int height) {
  std::string path = support_ / (name + ".lfm");
  testing_support::WriteTextFile(path, "object " + name + ": TPoolDialog\n  Caption = 'Page " +
                                           name + "'\n  Width = " + std::to_string(width) +
                                           "\n  Height = " + std::to_string(height) + "\n" + body +
                                           "end\n");
  testing_support::WriteTextFile(path + ".qonf", rules);
  return path;
}

dialogs::PoolTemplate& DialogTest::Load(const std::string& key, const std::string& name,
                                        const std::string& body, const std::string& rules) {
  std::int64_t handle = dialogs::LoadPoolDialog(key, WriteDialog(name, body, rules));
  EXPECT_GT(handle, 0) << name;
  dialogs::PoolTemplate* form = dialogs::GetPoolDialog(key);
  if (!form) throw std::runtime_error("dialog " + name + " did not load");
  return *form;
}

ui::model::Component& DialogTest::Control(dialogs::PoolTemplate& form, const std::string& name) {
  ui::model::Component* found = form.Form().FindComponent(name);
  if (!found) throw std::runtime_error("no control " + name);
  return *found;
}

}  // namespace dialogs_test
