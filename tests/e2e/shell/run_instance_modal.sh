#!/bin/bash
# A second start while the running copy shows a modal dialog (Find): the dialog keeps the
# activation and the keyboard, and the handed file opens only once the dialog has closed.
set -u
quen=$1
tmp=$(mktemp -d)
first=
cleanup() { [ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -p "$tmp/win" "$tmp/c"
printf '[QUEN for Windows]\nAutoOpen=0\n' >"$tmp/win/QUEN.INI"
printf 'the first file\n' >"$tmp/c/FIRST.TXT"
printf 'handed over during the dialog\n' >"$tmp/c/HANDED.TXT"
cat >"$tmp/first.script" <<'SCRIPT'
wait 1500
key Shift+F3
windows
sleep 4000
windows
key Esc
windows
text
quit
SCRIPT
printf 'quit\n' >"$tmp/second.script"
args=(--headless --windir "$tmp/win" --drive "C=$tmp/c")

"$quen" "${args[@]}" --script "$tmp/first.script" 'C:\FIRST.TXT' >"$tmp/out" 2>"$tmp/err" &
first=$!
# The first copy has its dialog up once it has answered its first query.
for _ in $(seq 200); do [ -s "$tmp/out" ] && break; sleep 0.1; done
timeout 20 "$quen" "${args[@]}" --script "$tmp/second.script" 'C:\HANDED.TXT' >"$tmp/out2" 2>&1
wait "$first"
first=
status=0
# The output holds three window trees: with the dialog up before and after the second start,
# then after Esc.
tree() { awk -v n="$1" '/^ComboLBox|^QuenMainClass 0|^Dialog 0/{ if ($0 ~ /^ComboLBox/) k++ } k==n' "$tmp/out"; }
during=$(tree 2)
after=$(tree 3)
if ! grep -q '^Dialog 0 "Find" .* active' <<<"$during"; then
    echo "the Find dialog lost the activation to the second start"; status=1
fi
if grep -q 'QuenViewClass.*HANDED' <<<"$during"; then
    echo "the handed file opened under the modal dialog"; status=1
fi
if grep -q '^Dialog 0 "Find"' <<<"$after"; then
    echo "Esc did not reach the Find dialog"; status=1
fi
if ! grep -q 'QuenViewClass.*HANDED.TXT.* focus' <<<"$after"; then
    echo "the handed file did not open once the dialog had closed"; status=1
fi
if ! grep -q '"handed over during the dialog"$' "$tmp/out"; then
    echo "the handed file's first line is not shown"; status=1
fi
if [ $status -ne 0 ]; then
    echo "---- first copy"; cat "$tmp/out" "$tmp/err"; echo "---- second copy"; cat "$tmp/out2"
fi
exit $status
