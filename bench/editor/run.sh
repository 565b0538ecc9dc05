#!/usr/bin/env bash
# Edit and Save of a 65,535-byte file through QUEN headless, less a bare start and quit, beside
# ed -s and cp + sync doing the same change; prints the times and ratios (goal: within 2x).
#   bench/editor/run.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
quen="$build/quen"
[[ -x "$quen" ]] || { echo "build quen first: cmake --build $build --target quen" >&2; exit 1; }
command -v ed >/dev/null || { echo "ed is missing: bash scripts/install-deps" >&2; exit 1; }
T=$(mktemp -d /tmp/quen-bench-editor-XXXXXX)
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/d" "$T/w"
make_file() { for i in $(seq 1008); do printf '%063d\r\n' "$i"; done > "$T/d/f.txt"; printf '0000000000000\r\n' >> "$T/d/f.txt"; }
make_file
printf 'quit\n' > "$T/bare"
printf 'command 223\ntype X\nkey Ctrl+S\nquit\n' > "$T/edit"

now() { date +%s.%N; }
best() {  # best of five: the command's wall-clock seconds
    local b=""
    for _ in 1 2 3 4 5; do
        make_file
        local s e; s=$(now); "$@" > /dev/null; e=$(now)
        b=$(awk -v b="$b" -v t="$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')" \
            'BEGIN { if (b == "" || t < b) print t; else print b }')
    done
    echo "$b"
}
q() { "$quen" --headless --script "$1" --drive "D=$T/d" --windir "$T/w" 'D:\F.TXT'; }
bare=$(best q "$T/bare")
edit=$(best q "$T/edit")
ed_t=$(best sh -c "printf '1s/^/X/\nw\nq\n' | ed -s '$T/d/f.txt'")
cp_t=$(best sh -c "cp '$T/d/f.txt' '$T/d/g.txt' && sync '$T/d/g.txt'")
qe=$(awk -v a="$edit" -v b="$bare" 'BEGIN { d = a - b; if (d < 0.0005) d = 0.0005; print d }')
echo "QUEN edit + save: ${qe}s (run ${edit}s less bare start and quit ${bare}s)"
echo "ed -s:            ${ed_t}s   ratio $(awk -v a="$qe" -v b="$ed_t" 'BEGIN { printf "%.2f", a / b }')"
echo "cp + sync:        ${cp_t}s   ratio $(awk -v a="$qe" -v b="$cp_t" 'BEGIN { printf "%.2f", a / b }')"
