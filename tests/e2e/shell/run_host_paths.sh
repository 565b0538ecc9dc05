#!/bin/bash
# Host paths on the command line: a file outside every mapped folder opens on Z: (the host's
# root) under its DOS path, a relative name is taken from the caller's working directory, "/"
# in a DOS path reads as "\", a directory opens in a directory window, and a name that cannot be
# opened (missing, an unreadable file, a dangling link) first offers to search for it ("Search
# for file %s?", answered No here) and then gives "Could not open that file." while the program
# goes on.
# Names with a newline or bytes that are not UTF-8 open through their 8.3 aliases.
set -u
quen=$1
tmp=$(mktemp -d)
# A folder outside drive C:'s (and outside the home folder, which C: replaces here).
outside=$(mktemp -d "${TMPDIR:-/tmp}/qpXXXXXX")
trap 'chmod -R u+rwx "$tmp" "$outside" 2>/dev/null; rm -rf "$tmp" "$outside"' EXIT
mkdir -p "$tmp/win" "$tmp/c" "$tmp/d" "$outside/Some Folder"
printf 'first report line\nsecond report line\n' >"$outside/Some Folder/report-2026.txt"
printf 'hello on d\n' >"$tmp/d/x.txt"
printf 'unreadable\n' >"$outside/locked.txt"
chmod 000 "$outside/locked.txt"
ln -s "$outside/gone.txt" "$outside/dangling.txt"
printf 'newline name\n' >"$outside/two"$'\n'"lines.txt"
printf 'latin-1 name\n' >"$outside/caf"$'\xe9'".txt"
printf 'windows\ntext\nquit\n' >"$tmp/show.script"
printf 'msgbox\nkey N\nmsgbox\nkey Enter\nwindows\nquit\n' >"$tmp/message.script"
status=0

# run NAME SCRIPT ARG...: runs the program (from the current directory) into $tmp/NAME.out.
run() {
    local name=$1 script=$2
    shift 2
    if ! timeout 60 "$quen" --headless --windir "$tmp/win" --drive "C=$tmp/c" --drive "D=$tmp/d" \
            --script "$tmp/$script.script" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err"; then
        echo "$name: quen failed"; cat "$tmp/$name.err"; status=1
    fi
}
# expect NAME REGEX...: each regular expression matches some line of NAME's output.
expect() {
    local name=$1
    shift
    for want in "$@"; do
        if ! grep -Eq -- "$want" "$tmp/$name.out"; then
            echo "$name: missing: $want"; echo "---- output"; cat "$tmp/$name.out"; status=1
        fi
    done
}

run absolute show "$outside/Some Folder/report-2026.txt"
expect absolute '^QuenViewClass "Z:(\\\\[^\\"]+)+\\\\SOMEFO~1\\\\REPORT~1\.TXT"' \
    '"first report line"$' '"second report line"$'

(cd "$outside/Some Folder" && run relative show report-2026.txt)
expect relative '^QuenViewClass "Z:(\\\\[^\\"]+)+\\\\SOMEFO~1\\\\REPORT~1\.TXT"' \
    '"first report line"$'

run slashes show 'D:/x.txt'
expect slashes '^QuenViewClass "D:\\\\X\.TXT"' '"hello on d"$'

run newline show "$outside/two"$'\n'"lines.txt"
expect newline '"newline name"$'
run latin1 show "$outside/caf"$'\xe9'".txt"
expect latin1 '"latin-1 name"$'

run directory show "$outside"
expect directory '^ *QuenDirClass [0-9]+ "z:'

cases=(missing:"$outside/no such file.txt" relmissing:nothing-here.txt
       dangling:"$outside/dangling.txt")
# root reads any file: the unreadable case only means something for other users.
[ "$(id -u)" -ne 0 ] && cases+=(locked:"$outside/locked.txt")
for c in "${cases[@]}"; do
    name=${c%%:*}
    (cd "$tmp" && run "$name" message "${c#*:}")
    expect "$name" '^caption: Find File\?$' '^text: .*Search for file .+\?$' \
        '^text: Could not open that file\.$' 'QuenMainClass.*visible'
    if grep -q '^ *QuenViewClass [0-9]' "$tmp/$name.out"; then
        echo "$name: a view opened"; status=1
    fi
done
exit $status
