#!/usr/bin/env bash
# Builds the runtime, makes the sample setup bundle from examples/sample and runs it end to end
# (silently when there is no display), then shows its trace log and the file its script wrote.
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
# The sample script appends to this file in the runtime's private temporary folder.
output="${TMPDIR:-/tmp}"
output="${output%/}/zelt-$(id -u)/sample-output.txt"
rm -f "$output"
set +e
"$bundle/Contents/MacOS/zeltstub" "${args[@]}"
code=$?
set -e
echo "Setup finished with exit code $code. Trace log ($out/trace.log):"
cat "$out/trace.log"
if [ -f "$output" ]; then
  echo "File written by the setup script ($output):"
  cat "$output"
else
  echo "The setup script wrote no file ($output is missing)."
fi
exit $code
