#!/usr/bin/env bash
# The file search's memory and its answer to input, on the make-data trees (not a timed test):
#   peak memory (/usr/bin/time) of a bare start, a *.log list search and a NEEDLE_XYZ content
#   search, on the --small tree and on the full one: flat apart from the results listed;
#   the longest gap between two reads of input during the content search of the full tree,
#   and again with the data's 1 GiB log.txt on a second searched drive (goal under 100 ms).
# Input is read when the program polls its event source; the poll calls are traced with
# strace (its own cost is in the figures, so they are upper bounds).
#   bench/filesearch/run_memory_input.sh [BUILD_DIR] [DATA_DIR]
#   (DATA_DIR holds the full data; DATA_DIR-small the small one, both through scripts/shared-data)
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
data="${2:-${TMPDIR:-/tmp}/quen-bench-data}"
quen="$build/quen"
[[ -x "$quen" ]] || { echo "build quen first" >&2; exit 1; }
command -v strace >/dev/null || { echo "strace is missing" >&2; exit 1; }
bash "$here/../../scripts/shared-data" "$data" >/dev/null
bash "$here/../../scripts/shared-data" "$data-small" --small >/dev/null

# The log is linked beside the data (a hard link needs the same file system), else copied.
work="$(mktemp -d "$(dirname "$data")/quen-bench-fsearch-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/win" "$work/win-log" "$work/c" "$work/log"
ln "$data/log.txt" "$work/log/log.txt" 2>/dev/null || cp "$data/log.txt" "$work/log/log.txt"
printf '[QUEN for Windows]\nHiddenFiles=1\nAutoOpen=0\n' >"$work/win/QUEN.INI"
printf '[QUEN for Windows]\nHiddenFiles=1\nAutoOpen=0\nSearchDisks=tl\n' >"$work/win-log/QUEN.INI"
printf 'quit\n' >"$work/quit.script"
printf 'command 142\ntype T:\\*.log\nkey Enter\nquit\n' >"$work/logs.script"
printf 'command 142\ntype T:\\*.*\nkey Alt+R\ntype NEEDLE_XYZ\nkey Alt+I\nkey Enter\nkey Alt+S\nquit\n' \
    >"$work/needle.script"
peak() {  # TREE SCRIPT: the peak resident set in KB
    /usr/bin/time -f '%M' -o "$work/kb" "$quen" --headless --windir "$work/win" \
        --drive "C=$work/c" --drive "T=$1" --script "$work/$2.script" >/dev/null
    tail -1 "$work/kb"
}

echo "peak memory (KB)       start    *.log list    NEEDLE_XYZ content"
for size in small full; do
    tree="$data/tree"
    [[ $size == small ]] && tree="$data-small/tree"
    line=$(printf '%-18s' "$size tree")
    for s in quit logs needle; do line+=$(printf ' %12s' "$(peak "$tree" $s)"); done
    echo "$line"
done

gaps() {  # WINDIR
    strace -f --seccomp-bpf -ttt -e trace=poll -o "$work/polls" \
        "$quen" --headless --windir "$work/$1" --drive "C=$work/c" --drive "T=$data/tree" \
        --drive "L=$work/log" --script "$work/needle.script" >/dev/null
    python3 - "$work/polls" <<'PY'
import sys
ts = [float(l.split()[1]) for l in open(sys.argv[1]) if "poll(" in l and "resumed" not in l]
gaps = [(b - a, a - ts[0]) for a, b in zip(ts, ts[1:])]
worst = max(gaps)
print(f"{len(ts):7d} input reads in {ts[-1] - ts[0]:6.2f} s, longest gap {worst[0] * 1000:6.1f} ms"
      f" (at {worst[1]:5.2f} s)")
PY
}
echo "content search of the full tree:            $(gaps win)"
echo "the same, then log.txt on a second drive:   $(gaps win-log)"
