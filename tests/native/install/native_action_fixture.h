#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/variables/variable_store.h"
#include "native/install/native_actions.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "support/temp_dir.h"
#include "utils/comma_text.h"

namespace testing_support {

// One native action at a time on a thread of its own, its undo logs in the temporary folder
// (NATIVE_LOGGING), failures ignored unless a test says otherwise.
class NativeActionTest : public testing::Test {
 protected:
  NativeActionTest() {
    engine::ClearVariables();
    engine::SetVariable("NATIVE_ERROR", "IGNORE", "");
    StartRun();
    std::filesystem::create_directories(dir / "logs");
    native::NativeLogFilesExist(base, true);
    engine::SetVariable("NATIVE_LOGGING", base, "");
  }
  ~NativeActionTest() override {
    native::UndoLog().Reset();
    engine::ClearVariables();
  }

  // Forgets the records of the run so far (a new run).
  void StartRun() {
    native::UndoLog().Reset();
    native::UndoLog().SetBase(base);
  }

  bool Run(const std::string& action, const std::vector<std::string>& fields) {
    thread.Section = action;
    thread.RecordText = utils::ToCommaText(fields);
    return native::ProcessNativeAction(thread);
  }

  TempDir dir;
  std::string base = dir / "logs/{P}";
  native::NativeThread thread;
};

}  // namespace testing_support
