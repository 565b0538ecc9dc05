#!/usr/bin/env bash
# Start-up to idle beside less: QUEN headless with an empty script (it opens the file, paints,
# goes idle and ends) and `less -E -X` showing the same small file, in one hyperfine run.
#   bench/startup/run.sh [BUILD_DIR]
# The font caches (measurements and rendered glyphs) live in their own temporary
# XDG_CACHE_HOME: the first (warm-up) run fills them, as the first start on a machine does.
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
quen="$build/quen"
[[ -x "$quen" ]] || { echo "build quen first: cmake --build $build --target quen" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/drive" "$work/win" "$work/cache"
for i in $(seq 1 40); do echo "line $i of a small text file for the start-up benchmark"; done \
    >"$work/drive/small.txt"
: >"$work/empty.script"

json="$work/result.json"
XDG_CACHE_HOME="$work/cache" hyperfine -N -w 3 -r 20 --export-json "$json" \
    "$quen --headless --script $work/empty.script --drive D=$work/drive --windir $work/win D:\\SMALL.TXT" \
    "less -E -X $work/drive/small.txt" >&2 </dev/null
read -r q l < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(" ".join(str(x["mean"]) for x in r))' "$json")
printf '%-44s %10.4f s\n' "QUEN start-up to idle, small file" "$q"
printf '%-44s %10.4f s\n' "less -E -X on the same file" "$l"
printf '%-44s %10s   (goal: within 5)\n' "ratio QUEN / less" "$(awk -v a="$q" -v b="$l" 'BEGIN { printf "%.1f", a / b }')"
