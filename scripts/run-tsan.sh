#!/usr/bin/env bash
# Builds the test files that run threads (tests/CMakeLists.txt, threaded_test_srcs) into one
# program with clang and ThreadSanitizer and runs it in shards: the event loop, the worker waits,
# the workers, the child processes, the downloads, the native engine thread with its prompts, the
# setup database read while the archiver writes it, the variable store and engine lock, and the
# script check in slices.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/step-time.sh
build=build-tsan
jobs=${ZELT_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELT_TSAN=ON \
  -DZELT_BENCH=OFF -DZELT_TEST_SET=THREADS >/dev/null
step_time "build $build" cmake --build "$build" -j "$jobs" --target test_threads
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
step_time "tests $build" bash scripts/check-leftovers.sh --ignore "$build" -- \
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
