#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer),
# replays every regression corpus in tests/fuzz/corpus/, then fuzzes each target for a while.
#   scripts/run-fuzz.sh [seconds per target, default 30] [target ...]
# A finding is saved under build-fuzz/artifacts/<target>/; once fixed, it goes into the target's
# corpus folder so that every later run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/step-time.sh
seconds=${1:-30}
shift || true
build=build-fuzz
# The fuzzer's usual flags: optimised enough to run fast, line tables for the reports.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DZELT_SANITIZE=ON -DZELT_FUZZ=ON -DZELT_TESTS=OFF -DZELT_BENCH=OFF >/dev/null
step_time "build $build" cmake --build "$build" -j "$(nproc)" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    targets+=("$name")
  done
fi

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Replay first: a regression must fail the run even when the fuzzing would not hit it again.
for name in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/$name
  [ -d "$corpus" ] || continue
  mapfile -t inputs < <(find "$corpus" -type f | sort)
  [ ${#inputs[@]} -eq 0 ] && continue
  echo "Replaying ${#inputs[@]} inputs of $name"
  "$build/tests/fuzz/fuzz_$name" -timeout=20 "${inputs[@]}" >"$work/$name.replay.log" 2>&1 || {
    cat "$work/$name.replay.log"
    echo "Regression in fuzz target $name"
    exit 1
  }
done

# Then fuzz, a few targets at a time, each from a copy of its corpus.
jobs_at_once=$(( $(nproc) > 3 ? 3 : $(nproc) ))
pids=()
for name in "${targets[@]}"; do
  mkdir -p "$work/$name" "$build/artifacts/$name"
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/$name/"
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" \
    "$work/$name" >"$work/$name.log" 2>&1 &
  pids+=("$!:$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do sleep 1; done
done
failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" |
      grep -o '[0-9]*$') runs, no finding"
  else
    tail -n 60 "$work/$name.log"
    echo "fuzz_$name found a fault; input in $build/artifacts/$name/"
    failed=1
  fi
done
exit $failed
