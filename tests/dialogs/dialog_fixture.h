#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/dialog_pool.h"
#include "dialogs/pool_template.h"
#include "support/temp_dir.h"
#include "ui/headless_ui.h"

namespace dialogs_test {

// A support folder with dialog files, an empty variable store, the headless UI (a 1000x800
// screen) and a fresh pool; everything is put back afterwards.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  // Writes name.lfm (the body goes inside the root object) and its rules file.
  std::string WriteDialog(const std::string& name, const std::string& body,
                          const std::string& rules = "", int width = 400, int height = 300);
  // Writes and loads the dialog under the key; answers its host form.
  dialogs::PoolTemplate& Load(const std::string& key, const std::string& name,
                              const std::string& body, const std::string& rules = "");
  ui::model::Component& Control(dialogs::PoolTemplate& form, const std::string& name);

  testing_support::TempDir support_;
  ui::HeadlessUi* ui_ = nullptr;

 private:
  std::unique_ptr<ui::UiServices> previous_ui_;
};

}  // namespace dialogs_test
