#!/bin/bash
# Two headless copies of the probe with one runtime folder and one Windows directory: the
# second hands its command line to the first and ends at once; the first receives it, comes
# to the front, and is told to end by a third. A copy on another Windows directory runs alone.
set -u
probe=$1
tmp=$(mktemp -d)
first=
cleanup() { [ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -m 700 "$tmp/run"
mkdir "$tmp/win" "$tmp/win2" "$tmp/c"
export XDG_RUNTIME_DIR=$tmp/run
fail() { echo "FAIL: $*"; for f in "$tmp"/*.out "$tmp"/*.err; do echo "---- $f"; cat "$f"; done; exit 1; }

# The first copy waits (at most 30 s of real time) for what arrives from outside.
printf 'sleep 30000\n' >"$tmp/first.script"
"$probe" --headless --windir "$tmp/win" --drive "C=$tmp/c" --script "$tmp/first.script" \
    >"$tmp/first.out" 2>"$tmp/first.err" &
first=$!
for _ in $(seq 200); do grep -q '^first: listening' "$tmp/first.out" && break; sleep 0.05; done
grep -q '^first: listening' "$tmp/first.out" || fail "the first copy did not start"
sock=$(ls "$tmp/run/quen/"*.sock 2>/dev/null | head -1)
[ -S "$sock" ] || fail "no socket in the runtime folder"
[ "$(stat -c %a "$sock")" = 600 ] || fail "socket mode $(stat -c %a "$sock")"
[ "$(stat -c %a "$tmp/run/quen")" = 700 ] || fail "folder mode $(stat -c %a "$tmp/run/quen")"

"$probe" --headless --windir "$tmp/win" --drive "C=$tmp/c" 'C:\NOTES\TODO.TXT' >"$tmp/second.out" 2>"$tmp/second.err" \
    || fail "the second copy failed"
grep -q '^second: prev non-zero' "$tmp/second.out" || fail "the second copy saw no previous instance"
grep -q '^first' "$tmp/second.out" && fail "the second copy started its own frame"

# A copy on other settings is not the same program: it runs alone (and quits by its script).
printf 'quit\n' >"$tmp/alone.script"
"$probe" --headless --windir "$tmp/win2" --drive "C=$tmp/c" --script "$tmp/alone.script" 'C:\X.TXT' \
    >"$tmp/alone.out" 2>"$tmp/alone.err" || fail "the copy on other settings failed"
grep -q '^first: listening' "$tmp/alone.out" || fail "the copy on other settings handed over"

"$probe" --headless --windir "$tmp/win" --drive "C=$tmp/c" quit-probe >"$tmp/third.out" 2>"$tmp/third.err" \
    || fail "the third copy failed"
wait "$first"
status=$?
first=
[ $status -eq 0 ] || fail "the first copy ended with status $status"
expect=('active before: other' 'open: C:\NOTES\TODO.TXT' 'active: yes' 'open: quit-probe')
line=0
for want in "${expect[@]}"; do
    n=$(tail -n +$((line + 1)) "$tmp/first.out" | grep -nFx -m1 -- "$want" | cut -d: -f1)
    [ -n "$n" ] || fail "missing (in order): $want"
    line=$((line + n))
done
grep -q 'open: C:\\X.TXT' "$tmp/first.out" && fail "the copy on other settings reached the first"
[ -e "$sock" ] && fail "the socket stayed after the first copy ended"
echo "ok"
exit 0
