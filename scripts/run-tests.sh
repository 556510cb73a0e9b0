#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UndefinedBehaviorSanitizer and warnings as errors,
# then runs the whole test suite, which must leave nothing behind outside its own folders; then
# the same suite on a Release build, whose runtime is linked as it ships in bundles.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-tests
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELT_SANITIZE=ON -DZELT_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
# Nothing the suite does may stay behind in /etc, /usr/local/share or the home folder.
bash scripts/check-leftovers.sh --ignore "$build" -- \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
release=build-release-tests
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELT_BENCH=OFF >/dev/null
cmake --build "$release" -j "$(nproc)"
bash scripts/check-leftovers.sh --ignore "$release" -- \
  ctest --test-dir "$release" --output-on-failure -j "$(nproc)"
