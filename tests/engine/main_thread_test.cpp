#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/run_script.h"
#include "engine/support/message_pump.h"
#include "ui/event_loop.h"
#include "ui/message_box.h"

namespace {

// The entry points that run the script, wait on the event loop or show a box end the process
// when another thread calls them, instead of racing with the main thread.
TEST(MainThreadOnly, EntryPointsRefuseOtherThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ui::MainLoop();  // created here, so this is the main thread
  const engine::ScriptLists script;
  const engine::ParameterLists parameters;
  struct Case {
    const char* entry;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"RunScript", [&] { engine::RunScript(script, parameters, nullptr, "/x.msi", false); }},
      {"PumpMessages", [] { engine::PumpMessages(); }},
      {"WaitForThread", [] { engine::WaitForThread(nullptr); }},
      {"ShowMessageBox", [] { ui::ShowMessageBox("text", "caption", 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_DEATH(std::thread(c.call).join(),
                 std::string(c.entry) + " must be called on the main thread");
  }
  engine::PumpMessages();  // the main thread itself passes
}

}  // namespace
