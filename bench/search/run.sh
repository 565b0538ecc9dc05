#!/usr/bin/env bash
# The view search beside grep on the same file, in one run:
#   plain word found only at the end     vs grep -c
#   the same with Ignore Case            vs grep -ci
#   a wildcard pattern                   vs grep -c with the equivalent regular expression
#   bench/search/run.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
data="${2:-${TMPDIR:-/tmp}/quen-bench-data-small}"
bin="$build/bench/search/bench_search"
[[ -x "$bin" ]] || { echo "build bench_search first" >&2; exit 1; }
log="$data/log.txt"
bash "$here/../../scripts/shared-data" "$data" --small >/dev/null
# The file's last id occurs nowhere else.
word="id=$(tail -n 1 "$log" | sed -n 's/.*id=\([0-9]*\).*/\1/p')"
pattern='zebra*n'
regex='zebra.*n'
# The counts must agree before the times mean anything.
echo "matches: plain $("$bin" plain "$log" "$word") / $(grep -c "$word" "$log")," \
     "ignore case $("$bin" icase "$log" "$word") / $(grep -ci "$word" "$log")," \
     "wildcard $("$bin" pattern "$log" "$pattern") / $(grep -c "$regex" "$log")" >&2
json="$(mktemp)"
hyperfine -w 1 -r 5 -N --export-json "$json" \
    "$bin plain $log $word" "grep -c $word $log" \
    "$bin icase $log $word" "grep -ci $word $log" \
    "$bin pattern $log $pattern" "grep -c $regex $log" >&2
python3 - "$json" <<'PY'
import json, sys
r = [x["mean"] for x in json.load(open(sys.argv[1]))["results"]]
names = ["plain", "ignore case", "wildcard"]
for i, n in enumerate(names):
    ours, grep = r[2 * i], r[2 * i + 1]
    print(f"{n:12s} ours {ours*1000:8.1f} ms  grep {grep*1000:8.1f} ms  ratio {ours/grep:5.2f}")
PY
rm -f "$json"
