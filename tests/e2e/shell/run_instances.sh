#!/bin/bash
# A second start hands its command line to the running copy: "12 34" only brings it to the
# front, a file name opens that file there. Both copies share one Windows directory (the
# single-instance link is keyed by it) and drive C:.
set -u
quen=$1
tmp=$(mktemp -d)
first=
cleanup() { [ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -p "$tmp/win" "$tmp/c"
printf '[QUEN for Windows]\nAutoOpen=0\n' >"$tmp/win/QUEN.INI"
printf 'hello from the second start\n' >"$tmp/c/NOTE.TXT"
printf 'windows\nsleep 4000\nwindows\ntext\nquit\n' >"$tmp/first.script"
printf 'quit\n' >"$tmp/second.script"
args=(--headless --windir "$tmp/win" --drive "C=$tmp/c")

"$quen" "${args[@]}" --script "$tmp/first.script" >"$tmp/out" 2>"$tmp/err" &
first=$!
# The first copy is up once it has answered its first query.
for _ in $(seq 200); do [ -s "$tmp/out" ] && break; sleep 0.1; done
timeout 20 "$quen" "${args[@]}" --script "$tmp/second.script" 12 34 >"$tmp/out2" 2>&1
timeout 20 "$quen" "${args[@]}" --script "$tmp/second.script" 'C:\NOTE.TXT' >>"$tmp/out2" 2>&1
wait "$first"
first=
status=0
views=$(grep -c '^ *QuenViewClass [0-9]' "$tmp/out")
if [ "$views" -ne 1 ] || ! grep -q 'QuenViewClass.*NOTE.TXT' "$tmp/out"; then
    echo "expected one view window of NOTE.TXT in the first copy"; status=1
fi
# The file's first line is on the first copy's screen, in its view window.
if ! sed -n '/^QuenViewClass "C:\\\\NOTE.TXT"$/,/^Quen/p' "$tmp/out" |
        grep -q '"hello from the second start"$'; then
    echo "the first line of NOTE.TXT is not shown in the first copy's view"; status=1
fi
if [ "$(grep -c '^QuenMainClass' "$tmp/out2")" -ne 0 ]; then
    echo "a second copy ran on its own"; status=1
fi
if [ $status -ne 0 ]; then
    echo "---- first copy"; cat "$tmp/out" "$tmp/err"; echo "---- second copies"; cat "$tmp/out2"
fi
exit $status
