#!/usr/bin/env bash
# Directory windows beside the standard tools, in one hyperfine run, on the full make-data tree
# and a folder of hard links to 10,000 of its files:
#   opening a window on the 10,000 files                      vs ls -l
#   the listing sorted by name, type, date, size              vs ls -1, ls -1X, ls -1t, ls -1S
#   the deep read of the tree (a second double click on the root)   vs find -type d
#   Sum of the root                                           vs du -sb
# Start-up is subtracted: each run of the program is timed beside the same start without the
# step (a bare start, or the window opened and nothing pressed). Then the peak memory
# (/usr/bin/time -v) of the 10,000 files, of 100 drive switches between them and a small folder,
# and of the whole tree read deep.
#   bench/dirs/run.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
data="${2:-${TMPDIR:-/tmp}/quen-bench-data}"
quen="$build/quen"
[[ -x "$quen" ]] || { echo "build quen first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/install-deps)" >&2; exit 1; }
bash "$here/../../scripts/shared-data" "$data" >/dev/null
tree="$data/tree"

# The links sit beside the data: hard links need the same file system.
work="$(mktemp -d "$(dirname "$data")/quen-bench-dirs-XXXXXX")"
trap 'rm -rf "$work"' EXIT
links="$work/links"
small="$work/small"
mkdir -p "$links" "$small" "$work/win"
# (head closes the pipe early: that is no failure here)
set +o pipefail
find "$tree" -type f -print0 | sort -z | head -z -n 10000 | xargs -0 ln -t "$links"
find "$tree/d00/s00" -maxdepth 1 -type f -print0 | head -z -n 20 | xargs -0 ln -t "$small"
set -o pipefail
[[ "$(ls -A "$links" | wc -l)" == 10000 ]] || { echo "the links folder is not 10,000 files" >&2; exit 1; }

q() { # q NAME DRIVE_D [ARGS...]: the program command line with its script $work/NAME
    local name=$1 d=$2
    shift 2
    echo "$quen --headless --windir $work/win --drive D=$d --drive E=$small --script $work/$name $*"
}
printf '# nothing\n' >"$work/none"
printf 'text\n' >"$work/look"

# Where the buttons and the root's line are, from one look at each window.
pos() { # pos DUMP STRING: x y of the string's first drawing
    awk -v s="\"$2\"" '$3 == s && $1 ~ /^[0-9]+$/ { print $1, $2; exit }' "$1"
}
$(q look "$links" 'D:\') >"$work/look-links"
$(q look "$tree" 'D:\') >"$work/look-tree"
for b in Type Date Size; do
    read -r x y < <(pos "$work/look-links" "$b")
    printf 'click %d %d\n' $((x + 5)) $((y + 3)) >"$work/sort-$b"
done
read -r sx sy < <(pos "$work/look-tree" "Sum")
printf 'click %d %d\n' $((sx + 3)) $((sy + 3)) >"$work/sum"
read -r rx ry < <(awk '/^listbox/ { l = 1; next } l && $3 == "\"d:\\\\\"" { print $1, $2; exit }' \
    "$work/look-tree")
printf 'dblclick %d %d\nwait 600\ndblclick %d %d\n' $((rx + 3)) $((ry + 3)) $((rx + 3)) $((ry + 3)) \
    >"$work/deep"
read -r dx dy < <(pos "$work/look-links" "D")
read -r ex ey < <(pos "$work/look-links" "E")
switches() { # switches N: N drive switches, E and D in turn
    local i
    for ((i = 0; i < $1; i += 2)); do
        printf 'click %d %d\nwait 600\nclick %d %d\nwait 600\n' $((ex - 20)) $((ey + 5)) \
            $((dx - 20)) $((dy + 5))
    done
}
switches 2 >"$work/switch-2"
switches 100 >"$work/switch-100"

# The results must agree before the times mean anything.
cp "$work/sum" "$work/sum-check" && echo text >>"$work/sum-check"
nf=$(find "$tree" -type f | wc -l)
nd=$(find "$tree" -type d | wc -l)
want=$(python3 -c "print(f'{$nf:,} Files in {$nd:,} Dirs')")
got=$($(q sum-check "$tree" 'D:\') | grep -o '[0-9,]* Files in [0-9,]* Dirs' | head -1)
[[ "$got" == "$want" ]] || { echo "Sum says '$got', find says '$want'" >&2; exit 1; }
cp "$work/deep" "$work/deep-check" && echo windows >>"$work/deep-check"
lines=$($(q deep-check "$tree" 'D:\') | awk '/listbox 41 /{l=1; next} l && /^ *listbox|^ *[A-Z]/ {l=0} l' |
    grep -c -E '"|\[data')
[[ "$lines" == "$nd" ]] || { echo "the deep tree has $lines lines, find $nd" >&2; exit 1; }
echo "tree: $nd directories, $nf files; Sum: $got" >&2

json="$work/times.json"
hyperfine -N -w 1 -r 10 --export-json "$json" \
    "$(q none "$links")" "$(q none "$links" 'D:\')" "ls -l $links" "ls -1 $links" \
    "$(q sort-Type "$links" 'D:\')" "ls -1X $links" \
    "$(q sort-Date "$links" 'D:\')" "ls -1t $links" \
    "$(q sort-Size "$links" 'D:\')" "ls -1S $links" \
    "$(q none "$tree" 'D:\')" "$(q deep "$tree" 'D:\')" "find $tree -type d" \
    "$(q sum "$tree" 'D:\')" "du -sb $tree" >&2

peak() { # peak NAME DRIVE_D [ARGS]: the maximum resident set in kB
    /usr/bin/time -v $(q "$@") 2>&1 >/dev/null | awk '/Maximum resident/ { print $NF }'
}
m_bare=$(peak none "$links")
m_open=$(peak none "$links" 'D:\')
m_sw2=$(peak switch-2 "$links" 'D:\')
m_sw100=$(peak switch-100 "$links" 'D:\')
m_tree=$(peak none "$tree" 'D:\')
m_deep=$(peak deep "$tree" 'D:\')
m_sum=$(peak sum "$tree" 'D:\')

python3 - "$json" "$m_bare" "$m_open" "$m_sw2" "$m_sw100" "$m_tree" "$m_deep" "$m_sum" <<'PY'
import json, sys
r = [x["mean"] for x in json.load(open(sys.argv[1]))["results"]]
bare, opened, ls_l, ls_1 = r[0:4]
ms = lambda s: s * 1000
def line(name, ours, peer, peer_name, goal):
    print(f"{name:24s} ours {ms(ours):7.1f} ms  {peer_name:12s} {ms(peer):7.1f} ms  "
          f"ratio {ours / peer:5.2f}  (goal {goal}x)")
print(f"bare start {ms(bare):.1f} ms; window on the tree's root {ms(r[10]):.1f} ms")
line("open 10,000 files", opened - bare, ls_l, "ls -l", 2)
line("sorted by name", opened - bare, ls_1, "ls -1", 2)
for i, (name, peer) in enumerate((("type", "ls -1X"), ("date", "ls -1t"), ("size", "ls -1S"))):
    line("sorted by " + name, r[4 + 2 * i] - opened, r[5 + 2 * i], peer, 2)
line("deep read of the tree", r[11] - r[10], r[12], "find -type d", 3)
line("Sum of the root", r[13] - r[10], r[14], "du -sb", 2)
b, o, s2, s100, t, deep, sm = (int(x) / 1024 for x in sys.argv[2:9])
print(f"memory: bare {b:.1f} MB; 10,000 files add {o - b:.1f} MB (goal < 8); "
      f"2 switches {s2:.1f} MB, 100 switches {s100:.1f} MB (flat: {s100 - s2:+.1f}); "
      f"the whole tree read deep adds {deep - t:.1f} MB, Sum {sm - t:.1f} MB (goal < 16)")
PY
