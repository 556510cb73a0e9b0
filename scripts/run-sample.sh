#!/usr/bin/env bash
# Builds the runtime, makes the sample setup bundle from examples/sample and runs it end to end
# (silently when there is no display), then shows what it did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELT_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

out=out/sample
rm -rf "$out" && mkdir -p "$out"
bundle=$("$build/tools/bundle-builder/zelt-bundle" examples/sample "$out" --stub "$build/src/stub/zeltstub")
echo "Built setup bundle: $bundle"

args=("/l=$PWD/$out/trace.log")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running the setup silently (/s)."
  args+=(/s)
fi
set +e
"$bundle/Contents/MacOS/zeltstub" "${args[@]}"
code=$?
set -e
echo "Setup finished with exit code $code. Trace log ($out/trace.log):"
cat "$out/trace.log"
exit $code
