#!/bin/bash
# Runs the program headless on CASE.script with fresh temporary drives and Windows directory
# (CASE.ini, when present, becomes QUEN.INI; CASE.files and CASE.args below), then checks the output against CASE.expect:
# each line of it is an extended regular expression that must match some output line, in order;
# a line starting with "!" must match no line of the output.
set -u
quen=$1
case=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/win" "$tmp/c"
[ -f "$case.ini" ] && cp "$case.ini" "$tmp/win/QUEN.INI"
# CASE.files/ is copied onto drive C:; CASE.args holds the program's command line.
[ -d "$case.files" ] && cp -r "$case.files/." "$tmp/c/"
args=()
[ -f "$case.args" ] && read -r -a args <"$case.args"
# "@C@" in the script stands for drive C:'s host folder (for lines that take host paths).
sed "s|@C@|$tmp/c|g" "$case.script" >"$tmp/script"
if ! "$quen" --headless --windir "$tmp/win" --drive "C=$tmp/c" --script "$tmp/script" \
        "${args[@]}" >"$tmp/out" 2>"$tmp/err"; then
    echo "quen failed:"; cat "$tmp/err"; cat "$tmp/out"; exit 1
fi
status=0
line=1
while IFS= read -r want; do
    [ -z "$want" ] && continue
    if [ "${want:0:1}" = "!" ]; then
        if grep -Eq -- "${want:1}" "$tmp/out"; then
            echo "unexpected: ${want:1}"; status=1
        fi
        continue
    fi
    found=$(tail -n +"$line" "$tmp/out" | grep -En -m1 -- "$want" | cut -d: -f1)
    if [ -z "$found" ]; then
        echo "missing (in order): $want"; status=1
    else
        line=$((line + found))
    fi
done <"$case.expect"
if [ $status -ne 0 ]; then echo "---- output"; cat "$tmp/out"; echo "---- errors"; cat "$tmp/err"; fi
exit $status
