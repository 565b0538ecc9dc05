#!/bin/bash
# The file search against find and grep on the benchmark tree (--small): a list search for
# *.log with and without hidden files, a content search for NEEDLE_XYZ with and without Ignore
# Case, its matching lines, and size and date limits. Every list the program shows must hold
# exactly the files (or lines) the peer reports, named by their DOS paths. The tree is drive
# T:, a letter no host mount takes.
set -u
quen=$1
probe=$2
data=$3
here=$(cd "$(dirname "$0")" && pwd)
shared=
for d in "$here" "$here/.." "$here/../.." "$here/../../.." "$here/../../../.." "$here/../../../../.."; do
    if [ -x "$d/shared/bench/make-data" ] || [ -f "$d/shared/bench/make-data" ]; then
        shared=$(cd "$d/shared" && pwd); break
    fi
done
[ -n "$shared" ] || { echo "no shared/bench/make-data above $here"; exit 1; }
mkdir -p "$data"
# Built once for every test that wants it; others wait for the lock.
flock "$data/.lock" python3 "$shared/bench/make-data" "$data" --small >/dev/null || exit 1
tree=$data/tree
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# dos: host paths on stdin -> sorted DOS paths.
dos() { "$probe" "$tmp/probe-win" "$tree" | sort; }
mkdir -p "$tmp/probe-win"

# search NAME HIDDEN SCRIPT-LINES...: runs a search with the given dialog lines and prints the
# items of the result list (unescaped) into $tmp/NAME.items.
search() {
    local name=$1 hidden=$2
    shift 2
    mkdir -p "$tmp/$name-win"
    printf '[QUEN for Windows]\nHiddenFiles=%s\n' "$hidden" >"$tmp/$name-win/QUEN.INI"
    {
        echo "wait 1500"
        echo "command 142"
        printf '%s\n' "$@"
        echo "windows"
    } >"$tmp/$name.script"
    mkdir -p "$tmp/c"
    if ! timeout 300 "$quen" --headless --windir "$tmp/$name-win" --drive "C=$tmp/c" --drive "T=$tree" \
            --script "$tmp/$name.script" >"$tmp/$name.out" 2>"$tmp/$name.err"; then
        echo "$name: quen failed"; cat "$tmp/$name.err"; status=1
    fi
    awk '/^ *listbox 10 /{on=1; next} on && /^ +\*? ?"/{sub(/^ +\*? ?"/, ""); sub(/"$/, ""); print; next} {on=0}' \
        "$tmp/$name.out" | sed 's/\\\\/\\/g' >"$tmp/$name.items"
}

# same NAME EXPECTED-FILE: the list equals the expected lines (both sorted).
same() {
    local name=$1
    sort "$tmp/$name.items" >"$tmp/$name.got"
    if [ ! -s "$2" ]; then echo "$name: the peer found nothing (bad data?)"; status=1; return; fi
    if ! diff -q "$2" "$tmp/$name.got" >/dev/null; then
        echo "$name: differs from the peer ($(wc -l <"$2") expected, $(wc -l <"$tmp/$name.got") listed)"
        diff "$2" "$tmp/$name.got" | head -10
        status=1
    fi
}

# A list search for *.log: hidden files off, then on.
find "$tree" -type f -iname '*.log' ! -name '.*' | dos >"$tmp/logs.want"
search logs 0 'type T:\*.log' 'key Enter'
same logs "$tmp/logs.want"
find "$tree" -type f -iname '*.log' | dos >"$tmp/logs_hidden.want"
search logs_hidden 1 'type T:\*.log' 'key Enter'
same logs_hidden "$tmp/logs_hidden.want"

# Content: NEEDLE_XYZ with Ignore Case on (the Find dialog's start-up state) and off.
grep -rli NEEDLE_XYZ "$tree" | dos >"$tmp/needle.want"
search needle 1 'type T:\*.*' 'key Alt+R' 'type NEEDLE_XYZ' 'key Enter' 'key Alt+S'
same needle "$tmp/needle.want"
grep -rl NEEDLE_XYZ "$tree" | dos >"$tmp/needle_case.want"
search needle_case 1 'type T:\*.*' 'key Alt+R' 'type NEEDLE_XYZ' 'key Alt+I' 'key Enter' 'key Alt+S'
same needle_case "$tmp/needle_case.want"

# Matching lines: path and line number of every line grep -rn reports.
grep -rn NEEDLE_XYZ "$tree" | awk -F: '{print $1}' | "$probe" "$tmp/probe-win" "$tree" >"$tmp/l.paths"
grep -rn NEEDLE_XYZ "$tree" | awk -F: '{print $2}' >"$tmp/l.numbers"
paste -d' ' "$tmp/l.paths" "$tmp/l.numbers" | sort >"$tmp/lines.want"
search lines 1 'type T:\*.*' 'key Alt+R' 'type NEEDLE_XYZ' 'key Enter' 'key Alt+M' 'key Alt+S'
sed -E 's/^(.*) :[ ]*([0-9]+): .*$/\1 \2/' "$tmp/lines.items" >"$tmp/lines.pairs"
cp "$tmp/lines.pairs" "$tmp/lines.items"
same lines "$tmp/lines.want"

# Size: Smaller than 1000 is at most 1000 bytes.
find "$tree" -type f -iname '*.log' -size -1001c | dos >"$tmp/small.want"
search small 1 'type T:\*.log' 'key Alt+Z' 'key Alt+S' 'key Tab' 'type 1000' 'key Enter' 'key Alt+S'
same small "$tmp/small.want"
# Larger than 20000 bytes.
find "$tree" -type f -iname '*.log' -size +20000c | dos >"$tmp/large.want"
search large 1 'type T:\*.log' 'key Alt+Z' 'key Alt+L' 'key Tab' 'type 20000' 'key Enter' 'key Alt+S'
same large "$tmp/large.want"

# Date: newer than a midnight a year and a half ago.
day=$(date -d '-540 days' +%d%b%Y)
iso=$(date -d '-540 days' +%Y-%m-%d)
find "$tree" -type f -iname '*.log' -newermt "$iso 00:00:00" | dos >"$tmp/newer.want"
search newer 1 'type T:\*.log' 'key Alt+A' 'key Alt+N' 'key Tab' "type $day" 'key Enter' 'key Alt+S'
same newer "$tmp/newer.want"
exit $status
