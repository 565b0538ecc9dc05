#!/usr/bin/env bash
# The search beside grep on the same file, in one run:
#   the whole program, headless: start, Find of a word that is absent, "Not Found."   vs grep -c
#   (and the same program only showing the file, to tell start-up from the search)
#   the view search alone (bench_search), a plain word found only at the end          vs grep -c
#   the same with Ignore Case                                                          vs grep -ci
#   a wildcard pattern                  vs grep -c with the equivalent regular expression
#   bench/search/run.sh [--small] [BUILD_DIR] [DATA_DIR]
# The data set (1 GiB log, 64 MiB with --small) comes from shared/bench/make-data, found in the
# nearest folder above this script that has it (or $QUEN_SHARED).
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
small=""
if [[ "${1:-}" == "--small" ]]; then small="--small"; shift; fi
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
data="${2:-${TMPDIR:-/tmp}/quen-bench-data${small:+-small}}"
quen="$build/quen"
bin="$build/bench/search/bench_search"
[[ -x "$bin" && -x "$quen" ]] || { echo "build quen and bench_search first" >&2; exit 1; }

log="$data/log.txt"
bash "$here/../../scripts/shared-data" "$data" $small >/dev/null
# The file's last id occurs nowhere else.
word="id=$(tail -n 1 "$log" | sed -n 's/.*id=\([0-9]*\).*/\1/p')"
absent="qqqabsentqqq"
pattern='zebra*n'
regex='zebra.*n'

# The whole program: its own Windows directory, the data folder as drive D:.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/win"
# No QUEN.INI: the default settings, as a new user has them.
printf 'key Shift+F3\ntype %s\nkey Enter\nmsgbox\n' "$absent" > "$tmp/script"
printf '# the file shown, nothing else\n' > "$tmp/start"
whole="$quen --headless --windir $tmp/win --drive D=$data --script $tmp/script $log"
start="$quen --headless --windir $tmp/win --drive D=$data --script $tmp/start $log"

# The results must agree before the times mean anything.
box="$($whole | tr '\n' ' ')"
[[ "$box" == *"Not Found."* ]] || { echo "the program did not say Not Found.: $box" >&2; exit 1; }
echo "whole program: $box/ grep $(grep -c "$absent" "$log" || true) matches" >&2
echo "matches: plain $("$bin" plain "$log" "$word") / $(grep -c "$word" "$log")," \
     "ignore case $("$bin" icase "$log" "$word") / $(grep -ci "$word" "$log")," \
     "wildcard $("$bin" pattern "$log" "$pattern") / $(grep -c "$regex" "$log")" >&2
json="$tmp/times.json"
hyperfine -w 1 -r 5 -N -i --export-json "$json" \
    "$whole" "grep -c $absent $log" \
    "$bin plain $log $word" "grep -c $word $log" \
    "$bin icase $log $word" "grep -ci $word $log" \
    "$bin pattern $log $pattern" "grep -c $regex $log" "$start" >&2
python3 - "$json" "$(du -h "$log" | cut -f1)" <<'PY'
import json, sys
r = [x["mean"] for x in json.load(open(sys.argv[1]))["results"]]
names = ["whole program", "plain", "ignore case", "wildcard"]
print(f"search through {sys.argv[2]}")
for i, n in enumerate(names):
    ours, grep = r[2 * i], r[2 * i + 1]
    print(f"{n:14s} ours {ours*1000:8.1f} ms  grep {grep*1000:8.1f} ms  ratio {ours/grep:5.2f}")
# The whole program less its start-up (the file shown, no search): the search's own share.
search = r[0] - r[8]
print(f"start-up alone {r[8]*1000:8.1f} ms; the whole program less it {search*1000:8.1f} ms,"
      f" ratio to grep -c {search/r[1]:5.2f}")
PY
