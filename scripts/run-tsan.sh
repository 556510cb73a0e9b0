#!/usr/bin/env bash
# Builds the tests of the threaded parts with clang and ThreadSanitizer and runs them: the event
# loop (posted and synchronised calls, timers, waits), the worker waits, the workers, the child
# processes, the downloads, the native engine thread with its prompts, and the setup database
# read while the archiver writes it, and the script check in slices.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-tsan
jobs=${ZELT_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELT_TSAN=ON \
  -DZELT_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target test_ui test_utils test_engine test_native \
  test_stub
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# The Qt backend's tests stay out: Qt is not built with the sanitizer, so the hand-over through
# its event queue looks like a race.
bash scripts/check-leftovers.sh --ignore "$build" -- \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" \
  -R '(EventLoop|ProcessRunner|Processes|WaitForThread|Worker|ChildHandle|Download|RunApp|RunAs|Sleep|Watchdog|InstallScript|ProcessorTest|GrowingFileReader|DatabaseReadWhileUnpacking|TextListHandOver|PreparedLines|PartsOnThreads|BackgroundDisposal|IncludeLevels|ScriptChecker|ScreenPrompts|PacedProgress|SyncPoint|BackgroundWriteOut)' \
  -E 'QtBackend'
