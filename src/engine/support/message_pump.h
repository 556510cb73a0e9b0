#pragma once

#include <atomic>

namespace engine {

// Lets pending window messages, timers and synchronised calls run on the main thread.
void PumpMessages();

// One wait cycle while a thread works (messages, 100 ms, messages); in silent mode, where no
// dialog shows progress or offers cancel, the whole wait until the thread's finished flag is set
// or its watchdog (a timer that runs inside the wait) has fired, so a hanging worker cannot hold
// a silent run for ever; after a signal's cancel (signal_cancel.h) one cycle as with a dialog.
// Without a thread (nullptr) a silent wait returns at once.
void WaitForThread(const std::atomic<bool>* finished,
                   const std::atomic<bool>* watchdogFired = nullptr);

}  // namespace engine
