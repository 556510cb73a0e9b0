#include "engine/support/message_pump.h"

#include <chrono>

#include "engine/engine_globals.h"
#include "engine/support/signal_cancel.h"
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
  // A signal's cancel needs the waiting code to stop its worker: from then on a silent wait
  // returns after each cycle too, as one with a dialog always does.
  if (!Globals().silentMode || CancelSignal() != 0) {
    OneWaitCycle();
    return;
  }
  if (finished == nullptr) return;
  auto fired = [&] { return watchdogFired != nullptr && watchdogFired->load(); };
  while (!finished->load() && !fired() && CancelSignal() == 0) OneWaitCycle();
}

}  // namespace engine
