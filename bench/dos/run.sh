#!/usr/bin/env bash
# Lists a folder of 10,000 files with long names and walks a large tree through the DOS
# layer, side by side with `ls -f` and `find` on the same folders, in one hyperfine run; the
# walk once as a file search's reads every entry, once with _A_LAZY (files not looked at).
# Usage: bench/dos/run.sh [BUILD_DIR] [TREE]   (defaults: build, /usr/share)
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
cd "$(dirname "$0")/../.."
build=${1:-build}
tree=${2:-/usr/share}
bin="$build/bench/dos/bench_dos"
if [ ! -x "$bin" ]; then
  cmake -S . -B "$build" >/dev/null
  cmake --build "$build" -j6 --target bench_dos >/dev/null
fi
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/install-deps installs it)"; exit 1; }
work=$(mktemp -d /tmp/quen-bench-dos-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/list"
for i in $(seq -w 1 10000); do : > "$work/list/a rather long file name number $i.text"; done
echo "folder: $(ls -f "$work/list" | wc -l) entries; tree $tree: $("$bin" --walk "$tree") entries via DOS"
[ "$("$bin" --walk "$tree")" = "$("$bin" --lazy-walk "$tree")" ] ||
  { echo "the lazy walk counts other entries than the full one" >&2; exit 1; }
hyperfine -N --warmup 3 --export-json "$work/r.json" \
  -n "ls -f (10,000 files)" "ls -f $work/list" \
  -n "dos list (10,000 files)" "$bin --list $work/list" \
  -n "find $tree" "find $tree" \
  -n "dos walk $tree" "$bin --walk $tree" \
  -n "dos lazy walk $tree" "$bin --lazy-walk $tree" >/dev/null
python3 - "$work/r.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
names = list(r)
print(f"{'command':40} {'mean ms':>10}")
for n in names:
    print(f"{n:40} {r[n]*1000:10.2f}")
print(f"list ratio (dos / ls -f): {r[names[1]] / r[names[0]]:.2f}x")
print(f"walk ratio (dos / find):  {r[names[3]] / r[names[2]]:.2f}x   (goal: within 3x)")
print(f"lazy walk ratio (dos / find): {r[names[4]] / r[names[2]]:.2f}x")
PY
