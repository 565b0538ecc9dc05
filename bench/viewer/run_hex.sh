#!/usr/bin/env bash
# Hex formatting of 100 MB beside xxd, the program's time to its first painted page for a
# 1 KB and a 4 GB sparse file, and its peak memory beside less as the file grows.
#   bench/viewer/run_hex.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
data="${2:-/tmp/quen-bench-hex}"
mkdir -p "$data/c" "$data/win"
# The generated files are kept in DATA_DIR between runs; the scripts of this run have a folder
# of their own, so two runs never write the same file.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Enough block table entries for the walk to the end of the largest file.
printf '[Memory]\nBlockPointers=200000\n' > "$data/win/QUEN.INI"
hex="$build/bench/viewer/bench_hex_rows"
quen="$build/quen"
# A file is written under a temporary name and renamed, so no run reads one half written.
[[ -f "$data/c/r100m.bin" ]] ||
    { head -c 100000000 /dev/urandom > "$data/c/r100m.bin.$$" && mv "$data/c/r100m.bin.$$" "$data/c/r100m.bin"; }
secs() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); awk -v s="$s" -v e="$e" 'BEGIN{printf "%.3f", e-s}'; }
best() { local b=999; for _ in 1 2 3; do t=$(secs "$@"); b=$(awk -v a="$b" -v t="$t" 'BEGIN{print (t<a)?t:a}'); done; echo "$b"; }
q=$(best "$hex" "$data/c/r100m.bin"); x=$(best xxd "$data/c/r100m.bin")
echo "hex rows 100 MB: quen $q s   xxd $x s   ratio $(awk -v a="$q" -v b="$x" 'BEGIN{printf "%.2f", a/b}')"

head -c 1024 /dev/urandom | base64 > "$data/c/one-k.txt.$$" && mv "$data/c/one-k.txt.$$" "$data/c/one-k.txt"
[[ -f "$data/c/sparse-4g.bin" ]] || truncate -s 4G "$data/c/sparse-4g.bin"
printf 'text\nquit\n' > "$work/script"
run() { "$quen" --headless --windir "$data/win" --drive "C=$data/c" --script "$work/script" "$@"; }
# The sparse file is all NULs: the mode question comes up; Enter answers hex.
printf 'key Enter\ntext\nquit\n' > "$work/script4g"
run4g() { "$quen" --headless --windir "$data/win" --drive "C=$data/c" --script "$work/script4g" "$@"; }
a=$(best run "$data/c/one-k.txt"); b=$(best run4g "$data/c/sparse-4g.bin")
echo "first painted page: 1 KB $a s   4 GB $b s"

for mb in 16 64 256; do
    f="$data/c/t$mb.txt"
    [[ -f "$f" ]] || { head -c "${mb}000000" < <(yes "a line of text for the memory run") \
                           > "$f.$$" && mv "$f.$$" "$f"; }
    printf 'key End\ntext\nquit\n' > "$work/scriptend"
    m=$( { /usr/bin/time -f %M "$quen" --headless --windir "$data/win" --drive "C=$data/c" \
            --script "$work/scriptend" "$f" >/dev/null; } 2>&1 | tail -1)
    l=$( { /usr/bin/time -f %M sh -c "less +G '$f' </dev/null >/dev/null"; } 2>&1 | tail -1)
    echo "peak RSS at the end of $mb MB: quen ${m} KB   less ${l} KB"
done
