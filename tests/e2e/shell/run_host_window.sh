#!/bin/bash
# The frame as the host window, under Xvfb: the Window setting places the host window, the
# frame fills it, and when the host window is resized (and sized to the whole display, as
# maximising does) the frame follows; the host window carries the frame's title; the exit
# prompt writes the host window's placement back. Skipped (77) without xvfb-run or xdotool.
set -u
quen=$1
# Under the sanitizer build: SDL's video and session-bus libraries keep one-time allocations
# until exit, some in libraries SDL loads and unloads itself, which LeakSanitizer cannot name
# (tests/lsan.supp cannot match them), so this display run does not check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "no xvfb-run/xdotool"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/win" "$tmp/c"
seq 1 200 | sed 's/^/line /' >"$tmp/c/LINES.TXT"
printf '[QUEN for Windows]\nWindow=100 50 500 650\nAutoOpen=0\n' >"$tmp/win/QUEN.INI"
# The script waits (real time) while the outside resizes the host window between its queries.
cat >"$tmp/script" <<'SCRIPT'
windows
sleep 4000
windows
sleep 4000
windows
quit
msgbox
key Y
SCRIPT
cat >"$tmp/drive.sh" <<DRIVE
SDL_VIDEODRIVER=x11 "$quen" --windir "$tmp/win" --drive "C=$tmp/c" --script "$tmp/script" \
    'C:\\LINES.TXT' >"$tmp/out" 2>"$tmp/err" &
pid=\$!
w=\$(xdotool search --sync --name '^QUEN' | head -1)
xdotool getwindowname "\$w" >"$tmp/title"
sleep 2
xdotool windowsize "\$w" 900 600
sleep 4
xdotool windowsize "\$w" 1280 1024
wait \$pid
echo \$? >"$tmp/rc"
DRIVE
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/drive.sh"
status=0
fail() { echo "$1"; status=1; }
[ "$(cat "$tmp/rc" 2>/dev/null)" = 0 ] || fail "quen failed: $(cat "$tmp/err")"
frames=$(grep '^QuenMainClass' "$tmp/out")
echo "$frames" | sed -n 1p | grep -q '"QUEN" -4 -23 608 427 visible' || fail "frame does not fill the placed host window"
echo "$frames" | sed -n 2p | grep -q '"QUEN" -4 -23 908 627 visible' || fail "frame does not follow the resize"
echo "$frames" | sed -n 3p | grep -q '"QUEN" -4 -23 1288 1051 visible' || fail "frame does not follow the full-display size"
grep -q '^mdiclient 10000 "" 0 47 1280 977 visible' <(sed 's/^ *//' "$tmp/out") || fail "the MDI client does not fill the frame"
grep -q '^QUEN' "$tmp/title" || fail "host window title: $(cat "$tmp/title")"
grep -q 'Save new overall QUEN window position' "$tmp/out" || fail "no position prompt"
grep -Eq '^Window=[0-9]+ [0-9]+ [0-9]+ [0-9]+' "$tmp/win/QUEN.INI" || fail "no Window setting written"
# The written placement is the host window's: 1280 x 1024 screen pixels.
read -r t l b r < <(sed -n 's/^Window=//p' "$tmp/win/QUEN.INI")
[ $((r - l)) = 1280 ] && [ $((b - t)) = 1024 ] || fail "written placement $t $l $b $r"
if [ $status -ne 0 ]; then echo "---- output"; cat "$tmp/out"; echo "---- errors"; cat "$tmp/err"; fi
exit $status
