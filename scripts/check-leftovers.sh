#!/usr/bin/env bash
# Runs a command (a test suite) and fails when it left anything new in the machine's shared
# places: /etc, /usr/local/share and the invoking user's home. Tests write only inside their own
# temporary folders; a leftover there would leak into later runs and other tests.
#   scripts/check-leftovers.sh [--ignore PATH]... -- COMMAND [ARG]...
# The command's own failure is passed on. The build folder (give it with --ignore) and the ccache
# folders are not watched; ZELT_LEFTOVER_IGNORE adds more paths, separated by ":".
set -euo pipefail

ignored=("${CCACHE_DIR:-}" "$HOME/.ccache" "$HOME/.cache/ccache")
while [ $# -gt 0 ]; do
  case "$1" in
    --ignore) ignored+=("$(realpath -m "$2")"); shift 2 ;;
    --) shift; break ;;
    *) echo "check-leftovers: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "check-leftovers: no command given" >&2; exit 2; }
IFS=: read -r -a extra <<<"${ZELT_LEFTOVER_IGNORE:-}"
ignored+=("${extra[@]}")

watched=(/etc /usr/local/share "$HOME")
prune=()
for path in "${ignored[@]}"; do
  [ -n "$path" ] && prune+=(-path "$path" -prune -o)
done

listing() {
  for root in "${watched[@]}"; do
    [ -e "$root" ] && find "$root" -xdev "${prune[@]}" -print 2>/dev/null
  done | LC_ALL=C sort -u
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
listing >"$work/before"
status=0
"$@" || status=$?
listing >"$work/after"
LC_ALL=C comm -13 "$work/before" "$work/after" >"$work/new"
if [ -s "$work/new" ]; then
  echo "The test run left these behind in shared places (tests must keep to their own folders):"
  head -n 50 "$work/new"
  [ "$(wc -l <"$work/new")" -le 50 ] || echo "... and $(($(wc -l <"$work/new") - 50)) more"
  exit 1
fi
exit "$status"
