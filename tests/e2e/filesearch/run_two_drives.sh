#!/bin/bash
# A list search over two drives with SearchDisks "cd": begun on C: and begun on D: (the mask's
# drive first), every file of both drives is listed exactly once.
set -u
quen=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
mkdir -p "$tmp/c/sub" "$tmp/d/deep/er" "$tmp/win"
echo one >"$tmp/c/a.qlg"
echo two >"$tmp/c/sub/b.qlg"
echo three >"$tmp/d/c.qlg"
echo four >"$tmp/d/deep/er/e.qlg"
echo other >"$tmp/d/x.txt"
printf '[QUEN for Windows]\nSearchDisks=cd\n' >"$tmp/win/QUEN.INI"
want='C:\A.QLG
C:\SUB\B.QLG
D:\C.QLG
D:\DEEP\ER\E.QLG'

for mask in 'C:\*.qlg' 'D:\*.qlg'; do
    printf 'wait 1500\ncommand 142\ntype %s\nkey Enter\nwindows\n' "$mask" >"$tmp/script"
    if ! timeout 120 "$quen" --headless --windir "$tmp/win" --drive "C=$tmp/c" --drive "D=$tmp/d" \
            --script "$tmp/script" >"$tmp/out" 2>"$tmp/err"; then
        echo "$mask: quen failed"; cat "$tmp/err"; status=1
    fi
    got=$(awk '/^ *listbox 10 /{on=1; next} on && /^ +\*? ?"/{sub(/^ +\*? ?"/, ""); sub(/"$/, ""); print; next} {on=0}' \
        "$tmp/out" | sed 's/\\\\/\\/g' | sort)
    if [ "$got" != "$want" ]; then
        echo "$mask: listed"; echo "$got"; echo "expected"; echo "$want"; status=1
    fi
done
exit $status
