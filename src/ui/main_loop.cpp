/*
 * Holds the process-wide event loop in one mutex-guarded slot. MainLoop creates a headless loop on
 * first use, and InstallMainLoop swaps in another and returns the previous one. RequireMainThread
 * aborts with a message on stderr when the caller is not on the current loop's main thread.
 */
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "ui/event_loop.h"
#include "ui/headless_event_loop.h"

namespace ui {
namespace {

// Never destroyed: worker threads and exit handlers may still post while statics go away.
struct MainLoopSlot {
  std::mutex mutex;
  std::unique_ptr<EventLoop> loop;
};

MainLoopSlot& Slot() {
  static auto* slot = new MainLoopSlot;
  return *slot;
}

}  // namespace

EventLoop& MainLoop() {
  MainLoopSlot& slot = Slot();
  std::lock_guard<std::mutex> guard(slot.mutex);
  if (!slot.loop) slot.loop = std::make_unique<HeadlessEventLoop>();
  return *slot.loop;
}

void RequireMainThread(std::string_view entry) {
  if (MainLoop().IsMainThread()) return;
  std::fprintf(stderr, "%.*s must be called on the main thread\n", static_cast<int>(entry.size()),
               entry.data());
  std::abort();
}

std::unique_ptr<EventLoop> InstallMainLoop(std::unique_ptr<EventLoop> loop) {
  MainLoopSlot& slot = Slot();
  std::lock_guard<std::mutex> guard(slot.mutex);
  std::swap(slot.loop, loop);
  return loop;
}

}  // namespace ui
