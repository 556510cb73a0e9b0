#include "engine/support/message_pump.h"

#include <chrono>

#include "engine/engine_globals.h"
#include "ui/event_loop.h"

namespace engine {
namespace {

constexpr ui::Millis kWaitSlice{100};

void OneWaitCycle() {
  ui::MainLoop().ProcessMessages();
  // Sleeps up to 100 ms, but wakes at once for a synchronised call or a finishing worker.
  ui::MainLoop().WaitForEvent(kWaitSlice);
  ui::MainLoop().ProcessMessages();
}

}  // namespace

void PumpMessages() {
  ui::RequireMainThread("PumpMessages");
  ui::MainLoop().ProcessMessages();
}

void WaitForThread(const std::atomic<bool>* finished, const std::atomic<bool>* watchdogFired) {
  ui::RequireMainThread("WaitForThread");
  if (!Globals().silentMode) {
    OneWaitCycle();
    return;
  }
  if (finished == nullptr) return;
  auto fired = [&] { return watchdogFired != nullptr && watchdogFired->load(); };
  while (!finished->load() && !fired()) OneWaitCycle();
}

}  // namespace engine
