#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and warnings as errors,
# then runs the whole test suite, which must leave nothing behind outside its own folders; then
# builds the Release configuration that bundles ship, with the benchmarks, and runs against it
# the end-to-end tests and the tests that skip under the sanitizers (docs/ARCHITECTURE.md,
# "Tests").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/step-time.sh

# build_and_test <build folder> [cmake option]...
build_and_test() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja "$@" >/dev/null
  step_time "build $build" cmake --build "$build" -j "$(nproc)"
  # Nothing the suite does may stay behind in /etc, /usr/local/share or the home folder.
  step_time "tests $build" bash scripts/check-leftovers.sh --ignore "$build" -- \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
}

build_and_test build-tests -DCMAKE_BUILD_TYPE=Debug -DZELT_SANITIZE=ON -DZELT_WERROR=ON \
  -DZELT_BENCH=OFF -DZELT_TEST_SET=ALL
build_and_test build-release-tests -DCMAKE_BUILD_TYPE=Release -DZELT_BENCH=ON \
  -DZELT_TEST_SET=RELEASE
