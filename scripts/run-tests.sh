#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and warnings as errors,
# then runs the whole test suite, which must leave nothing behind outside its own folders; then
# the same suite on a Release build, whose runtime is linked as it ships in bundles.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# build_and_test <build folder> [cmake option]...
build_and_test() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja "$@" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  # Nothing the suite does may stay behind in /etc, /usr/local/share or the home folder.
  bash scripts/check-leftovers.sh --ignore "$build" -- \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
}

build_and_test build-tests -DCMAKE_BUILD_TYPE=Debug -DZELT_SANITIZE=ON -DZELT_WERROR=ON
build_and_test build-release-tests -DCMAKE_BUILD_TYPE=Release -DZELT_BENCH=OFF
