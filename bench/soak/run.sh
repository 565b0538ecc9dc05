#!/usr/bin/env bash
# A soak run of the whole program, headless (not part of CI): 1,000 cycles of open (a file
# dropped on the frame), End, a search that finds nothing, closing the view; then 100 second
# starts handing a file to a running copy. The program's resident memory and open descriptors
# are sampled throughout; the figures of the first and the last tenth are printed, and they
# should match (flat).
#   bench/soak/run.sh [QUEN] [CYCLES] [STARTS]
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here=$(cd "$(dirname "$0")" && pwd)
quen=${1:-$here/../../build/quen}
cycles=${2:-1000}
starts=${3:-100}
tmp=$(mktemp -d /tmp/quen-soak-XXXXXX)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/d" "$tmp/w" "$tmp/run"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR=$tmp/run
python3 - "$tmp/d/log.txt" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(200000):
        f.write("line %d of the soak file with a few words on it\n" % i)
PY

# Samples VmRSS (kB) and the number of open descriptors of $1 until it ends, one line each.
sample() {
    while [ -d "/proc/$1" ]; do
        rss=$(awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || true)
        fds=$(ls "/proc/$1/fd" 2>/dev/null | wc -l)
        [ -n "$rss" ] && echo "$rss $fds"
        sleep 0.05
    done
}
# Prints the mean RSS and descriptors of each tenth of the samples (the first holds start-up),
# and the peak.
summarise() {
    awk -v what="$2" '{r[NR]=$1; f[NR]=$2} END {
        if (NR < 10) { print what ": too few samples (" NR ")"; exit }
        n = int(NR / 10); peak = 0; line = ""; fds = ""
        for (t = 0; t < 10; t++) {
            a = 0; fa = 0
            for (i = t * n + 1; i <= (t + 1) * n; i++) { a += r[i]; fa += f[i] }
            line = line sprintf(" %.0f", a / n); fds = fds sprintf(" %.1f", fa / n)
        }
        for (i = 1; i <= NR; i++) if (r[i] > peak) peak = r[i]
        printf "%s: %d samples, peak RSS %d kB\n  RSS kB by tenth:%s\n  descriptors by tenth:%s\n",
               what, NR, peak, line, fds
    }' "$1"
}

# 1. Open, End, search, close, many times in one run.
{
    echo "wait 1500"
    for _ in $(seq "$cycles"); do
        printf 'drop %s\nkey Ctrl+End\nkey F3\ntype zebra\nkey Enter\nkey Enter\nkey Esc\nkey Ctrl+F4\n' \
            "$tmp/d/log.txt"
    done
    echo "windows"
} >"$tmp/cycles.script"
start=$(date +%s.%N)
"$quen" --headless --windir "$tmp/w" --drive "D=$tmp/d" --script "$tmp/cycles.script" \
    >"$tmp/cycles.out" 2>"$tmp/cycles.err" &
pid=$!
sample "$pid" >"$tmp/cycles.samples" &
wait "$pid"
pid=
wait
end=$(date +%s.%N)
grep -q QuenViewClass "$tmp/cycles.out" && echo "warning: a view was left open"
echo "cycles: $cycles in $(echo "$end - $start" | bc) s"
summarise "$tmp/cycles.samples" "open/End/search/close"

# 2. Second starts handing a file to a running copy.
printf 'sleep 600000\n' >"$tmp/first.script"
"$quen" --headless --windir "$tmp/w" --drive "D=$tmp/d" --script "$tmp/first.script" \
    >"$tmp/first.out" 2>"$tmp/first.err" &
pid=$!
sleep 1.5
sample "$pid" >"$tmp/starts.samples" &
sampler=$!
failed=0
for _ in $(seq "$starts"); do
    "$quen" --headless --windir "$tmp/w" --drive "D=$tmp/d" 'D:\LOG.TXT' >/dev/null 2>&1 ||
        failed=$((failed + 1))
done
sleep 1
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
wait "$sampler" 2>/dev/null || true
echo "second starts: $starts, failed $failed"
summarise "$tmp/starts.samples" "second starts"
