#!/usr/bin/env bash
# The file search beside find and grep on the benchmark tree, in one run. The program runs
# headless from a script; a scripted start-and-quit is timed beside it, and the search's own
# time is the difference.
#   *.log list search of DATA/tree     vs find -iname '*.log'
#   NEEDLE_XYZ content search           vs grep -rl and grep -rli
# Then the peak memory of a list search on the tree (the results are what grows).
#   bench/filesearch/run.sh [BUILD_DIR] [DATA_DIR] [--small]   (the data through scripts/shared-data)
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here="$(cd "$(dirname "$0")" && pwd)"
args=()
small=""
for a in "$@"; do [[ "$a" == --small ]] && small=--small || args+=("$a"); done
build="${args[0]:-$here/../../build}"
data="${args[1]:-${TMPDIR:-/tmp}/quen-bench-data}"
quen="$build/quen"
[[ -x "$quen" ]] || { echo "build quen first" >&2; exit 1; }
bash "$here/../../scripts/shared-data" "$data" $small >/dev/null
tree="$data/tree"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/win" "$work/c"
printf '[QUEN for Windows]\nHiddenFiles=1\n' >"$work/win/QUEN.INI"
printf 'quit\n' >"$work/quit.script"
printf 'command 142\ntype T:\\*.log\nkey Enter\nquit\n' >"$work/logs.script"
printf 'command 142\ntype T:\\*.*\nkey Alt+R\ntype NEEDLE_XYZ\nkey Alt+I\nkey Enter\nkey Alt+S\nquit\n' \
    >"$work/needle.script"
printf 'command 142\ntype T:\\*.*\nkey Alt+R\ntype NEEDLE_XYZ\nkey Enter\nkey Alt+S\nquit\n' \
    >"$work/needlei.script"
q() { echo "$quen --headless --windir $work/win --drive C=$work/c --drive T=$tree --script $work/$1.script"; }
json="$work/times.json"
hyperfine -w 1 -r 5 -N --export-json "$json" \
    "$(q quit)" "$(q logs)" "find $tree -iname *.log" \
    "$(q needle)" "grep -rl NEEDLE_XYZ $tree" "$(q needlei)" "grep -rli NEEDLE_XYZ $tree" >&2
python3 - "$json" <<'PY'
import json, sys
r = [x["mean"] for x in json.load(open(sys.argv[1]))["results"]]
start = r[0]
rows = [("*.log list", r[1], r[2]), ("NEEDLE_XYZ", r[3], r[4]), ("NEEDLE_XYZ icase", r[5], r[6])]
print(f"start-and-quit {start*1000:8.1f} ms")
for name, ours, peer in rows:
    own = max(ours - start, 0.0)
    print(f"{name:18s} search {own*1000:8.1f} ms (whole {ours*1000:8.1f})  peer {peer*1000:8.1f} ms"
          f"  ratio {own/peer:5.2f}")
PY
for s in quit logs needlei; do
    /usr/bin/time -f "$s peak %M KB" $(q $s) >/dev/null
done
