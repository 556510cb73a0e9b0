#!/bin/bash
# Figures of the real zeltstub on real bundles (see README.md here):
#   memory:   peak resident memory of a silent run of a long straight script, per script line
#   start-up: a silent run of a one-line script with a 64 MiB payload, against a bare "7zz x"
#             of the same payload archive
# usage: bench/bundle_figures.sh <build folder> [script lines, default 1000000]
set -euo pipefail
build=$(realpath "${1:?usage: $0 <build folder> [script lines]}")
lines=${2:-1000000}
stub="$build/src/stub/zeltstub"
builder="$build/tools/bundle-builder/zelt-bundle"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"

# make_bundle <name> <script lines> [payload MiB]
make_bundle() {
  local source="$work/$1"
  mkdir -p "$source"
  printf 'name = %s\nproduct_code = {BENCH-PRODUCT}\nrevision_code = {BENCH}\n' "$1" \
    >"$source/setup.conf"
  awk -v n="$2" 'BEGIN {
    print "Set Variable\tCOUNTER\t0"
    for (i = 1; i < n; i++)
      if (i % 2 == 1) print "Mathematics\t$COUNTER$\t1\t0\tCOUNTER"
      else print "Set Variable\tTEXT\titem $COUNTER$ of the list"
  }' >"$source/script.txt"
  if [[ -n "${3:-}" ]]; then
    mkdir -p "$source/payload"
    head -c "$(($3 * 1048576))" /dev/urandom >"$source/payload/blob.bin"
  fi
  "$builder" "$source" "$work/out" --stub "$stub" >/dev/null
}

# peak_kib <bundle name>: peak resident KiB of a silent run that must end with exit code 0
peak_kib() {
  local figures
  figures=$( { /usr/bin/time -f '%x %M' "$work/out/$1.app/Contents/MacOS/zeltstub" /s \
    >/dev/null; } 2>&1 | tail -1) || true
  if [[ "${figures%% *}" != 0 ]]; then
    echo "the $1 bundle did not run through (exit code ${figures%% *})" >&2
    exit 1
  fi
  echo "${figures##* }"
}

make_bundle Long "$lines"
make_bundle Short 1
long=$(peak_kib Long)
short=$(peak_kib Short)
echo "memory: $lines lines: peak $long KiB; one line: peak $short KiB;" \
  "$(((long * 1024) / lines)) bytes per line ($((((long - short) * 1024) / lines)) above the one-line run)"

make_bundle Payload 1 64
app="$work/out/Payload.app/Contents"
best_of_five() {
  local best=""
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    local ms=$(((end - start) / 1000000))
    if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
  done
  echo "$best"
}
extract() {
  rm -rf "$work/x" && /usr/bin/7zz x "$app/Library/zeltstub.res" "-o$work/x" -aoa
}
bare=$(best_of_five extract)
setup=$(best_of_five "$app/MacOS/zeltstub" /s)
echo "start-up: bare 7zz x ${bare} ms, zeltstub /s ${setup} ms," \
  "ratio $(awk -v a="$setup" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')"
