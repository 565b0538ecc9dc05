#!/usr/bin/env bash
# Runs the viewer benchmarks side by side with their command-line peers on the standard data
# set and prints the ratios.
#   bench/viewer/run.sh [--small] [BUILD_DIR] [DATA_DIR]
# The whole program is measured too: headless, no QUEN.INI, start-up, Ctrl+End on the log and
# quit, beside wc -l on the same file, with its peak memory (/usr/bin/time -v).
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
small=""
if [[ "${1:-}" == "--small" ]]; then small="--small"; shift; fi
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
data="${2:-${TMPDIR:-/tmp}/quen-bench-data${small:+-small}}"
bin="$build/bench/viewer/bench_viewer"
quen="$build/quen"
[[ -x "$bin" ]] || { echo "build bench_viewer first: cmake --build $build --target bench_viewer" >&2; exit 1; }
[[ -x "$quen" ]] || { echo "build quen first: cmake --build $build --target quen" >&2; exit 1; }

# The data set is kept between runs (it takes a while to make); the small files of this run
# go in a folder of its own.
bash "$here/../../scripts/shared-data" "$data" $small >/dev/null

# The program's own run: an empty Windows directory (no QUEN.INI) and the data on D:.
run_dir="$(mktemp -d)"
trap 'rm -rf "$run_dir"' EXIT
mkdir -p "$run_dir/win"
printf 'key Ctrl+End\nquit\n' > "$run_dir/end.txt"
printf 'quit\n' > "$run_dir/quit.txt"
# The same start with no walk: what start-up alone costs of the whole.
quen_idle="$quen --headless --windir $run_dir/win --drive D=$data --script $run_dir/quit.txt D:\\LOG.TXT"
quen_end="$quen --headless --windir $run_dir/win --drive D=$data --script $run_dir/end.txt D:\\LOG.TXT"
log="$data/log.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tiny="$work/one-k.txt"
huge="$work/sparse-4g.bin"
head -c 1024 "$log" > "$tiny"
truncate -s 4G "$huge"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

if command -v hyperfine >/dev/null; then
    json="$work/results.json"
    hyperfine -w 1 -r 5 -N --export-json "$json" "$bin walk $log" "wc -l $log" \
        "$bin first $tiny" "$bin first $huge" "$quen_end" "$quen_idle" >&2
    read -r walk wc first1k first4g whole idle < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(" ".join(str(x["mean"]) for x in r))' "$json")
else
    # Without hyperfine: best of five wall-clock runs.
    best() { local b=""; for _ in 1 2 3 4 5; do
        local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N)
        b=$(awk -v b="$b" -v t="$(awk -v s="$s" -v e="$e" 'BEGIN{print e-s}')" \
            'BEGIN { if (b == "" || t < b) print t; else print b }'); done; echo "$b"; }
    walk=$(best "$bin" walk "$log"); wc=$(best wc -l "$log")
    first1k=$(best "$bin" first "$tiny"); first4g=$(best "$bin" first "$huge")
    whole=$(best $quen_end); idle=$(best $quen_idle)
fi
peak_kb=$(/usr/bin/time -v $quen_end 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }')
printf '%-44s %10.3f s\n' "walk to the last page ($(du -h "$log" | cut -f1))" "$walk"
printf '%-44s %10.3f s\n' "wc -l on the same file" "$wc"
printf '%-44s %10.3f s\n' "whole program: start, Ctrl+End, quit" "$whole"
printf '%-44s %10s   (goal: within 2)\n' "ratio whole program / wc -l" "$(ratio "$whole" "$wc")"
printf '%-44s %10.3f s\n' "  of which start-up and quit alone" "$idle"
printf '%-44s %10s MB (goal: under 40)\n' "peak memory, whole program headless" \
    "$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '%-44s %10s   (goal: within 3)\n' "ratio walk / wc -l" "$(ratio "$walk" "$wc")"
printf '%-44s %10.4f s\n' "first page, 1 KB file" "$first1k"
printf '%-44s %10.4f s\n' "first page, 4 GB sparse file" "$first4g"
printf '%-44s %10s   (goal: about 1)\n' "ratio 4 GB / 1 KB" "$(ratio "$first4g" "$first1k")"
