#!/bin/bash
# Drives the editor headless on a temporary drive and checks the files on disk.
# Usage: run_editor_e2e.sh QUEN CASE
set -u
QUEN=$1
CASE=$2
T=$(mktemp -d /tmp/quen-e2e-editor-XXXXXX)
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/d" "$T/w"
FAIL=0

# run FILE SCRIPT-LINES...: QUEN on FILE (a DOS path, or none) with the lines as its script.
run() {
    local file=$1
    shift
    printf '%s\n' "$@" > "$T/script"
    if [ -n "$file" ]; then
        "$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" "$file"
    else
        "$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w"
    fi
}
check() {  # check WHAT CONDITION-RESULT
    if [ "$2" != 0 ]; then
        echo "FAIL: $1"
        FAIL=1
    fi
}
same() {  # same WHAT FILE EXPECTED-BYTES (printf format)
    printf "$3" > "$T/expected"
    cmp -s "$2" "$T/expected"
    check "$1" $?
}

case $CASE in
limits)
    # 1,008 lines of 65 bytes and one of 15: 65,535 bytes; one more byte is too many.
    line=$(printf '%063d' 0)
    for i in $(seq 1008); do printf '%s\r\n' "$line"; done > "$T/d/max.txt"
    printf '0000000000000\r\n' >> "$T/d/max.txt"
    [ "$(stat -c %s "$T/d/max.txt")" = 65535 ]
    check "the fixture is 65,535 bytes" $?
    out=$(run 'D:\MAX.TXT' 'command 223' 'key Ctrl+End' 'type Z' 'key Backspace' 'key Ctrl+S' 'windows' 'quit')
    grep -q 'QuenEditClass' <<< "$out"
    check "65,535 bytes open" $?
    cmp -s "$T/d/max.txt" <({ for i in $(seq 1008); do printf '%s\r\n' "$line"; done; printf '0000000000000\r\n'; })
    check "65,535 bytes saved whole" $?
    { cat "$T/d/max.txt"; printf 'x'; } > "$T/d/big.txt"
    out=$(run 'D:\BIG.TXT' 'command 223' 'msgbox' 'key Enter' 'windows' 'quit')
    grep -q 'text: File is too big.' <<< "$out"
    check "65,536 bytes: too big" $?
    ! grep -q 'QuenEditClass' <<< "$out"
    check "no window for a file too big" $?
    printf 'abc\0def\r\n' > "$T/d/nul.txt"
    out=$(run 'D:\NUL.TXT' 'command 223' 'msgbox' 'key Enter' 'windows' 'quit')
    grep -q 'text: Only text files may be edited' <<< "$out"
    check "a NUL refused" $?
    ! grep -q 'QuenEditClass' <<< "$out"
    check "no window for a NUL" $?
    ;;
line_ends)
    # Each file gets a character typed and removed, so the text is saved unchanged.
    for f in 'crlf:a\r\nb\r\n' 'lf:a\nb\nc\n' 'mixed:a\r\nb\nc\r\n' 'open:a\r\nb'; do
        name=${f%%:*}
        printf "${f#*:}" > "$T/d/$name.txt"
        run "D:\\${name^^}.TXT" 'command 223' 'type X' 'key Backspace' 'key Ctrl+S' 'quit' > /dev/null
        same "$name kept byte for byte" "$T/d/$name.txt" "${f#*:}"
    done
    printf 'a\r\nb' > "$T/d/enter.txt"
    run 'D:\ENTER.TXT' 'command 223' 'key Ctrl+End' 'key Enter' 'type c' 'key Ctrl+S' 'quit' > /dev/null
    same "Enter inserts CR LF" "$T/d/enter.txt" 'a\r\nb\r\nc'
    printf 'a\nb\n' > "$T/d/lfenter.txt"
    run 'D:\LFENTER.TXT' 'command 223' 'key Ctrl+End' 'type c' 'key Enter' 'key Ctrl+S' 'quit' > /dev/null
    same "LF-only file written back with LF" "$T/d/lfenter.txt" 'a\nb\nc\n'
    ;;
close_question)
    printf 'old\r\n' > "$T/d/c.txt"
    out=$(run 'D:\C.TXT' 'command 223' 'type N' 'command 102' 'msgbox' 'key Esc' 'windows' 'quit' 'key N')
    grep -qF 'text: File D:\C.TXT\nhas been modified.\n\nSave it?' <<< "$out"
    check "the close question" $?
    grep -q 'QuenEditClass' <<< "$out"
    check "Cancel keeps the window" $?
    same "Cancel leaves the disk" "$T/d/c.txt" 'old\r\n'
    run 'D:\C.TXT' 'command 223' 'type N' 'command 102' 'key N' 'quit' > /dev/null
    same "No leaves the disk" "$T/d/c.txt" 'old\r\n'
    run 'D:\C.TXT' 'command 223' 'type Y' 'command 102' 'key Y' 'quit' > /dev/null
    same "Yes saves" "$T/d/c.txt" 'Yold\r\n'
    ;;
save_as)
    printf 'x\r\n' > "$T/d/exist.txt"
    # A new document asks a name; after the save closing asks nothing.
    out=$(run '' 'command 80' 'type hello' 'key Ctrl+S' 'key Ctrl+A' 'type D:\NEW.TXT' 'key Enter' \
        'command 102' 'msgbox' 'windows' 'quit')
    same "a new document saved" "$T/d/NEW.TXT" 'hello'
    grep -q '^none$' <<< "$out"
    check "closing after the save asks nothing" $?
    # Save As over an existing name: No keeps the dialog, Yes overwrites.
    out=$(run '' 'command 80' 'type new' 'command 144' 'key Ctrl+A' 'type D:\EXIST.TXT' 'key Enter' \
        'msgbox' 'key N' 'windows' 'key Enter' 'key Y' 'quit' 'key N')
    grep -q 'text: File Exists.\\n\\nOverwrite?' <<< "$out"
    check "asked before overwriting" $?
    grep -q '"Save As"' <<< "$out"
    check "No keeps the dialog" $?
    same "Yes overwrites" "$T/d/exist.txt" 'new'
    ;;
changed_on_disk)
    printf 'old\r\n' > "$T/d/ch.txt"
    # The file changes while the editor holds it; No cancels the save.
    mkfifo "$T/fifo"
    ( "$QUEN" --headless --script - --drive "D=$T/d" --windir "$T/w" 'D:\CH.TXT' < "$T/fifo" > "$T/out" ) &
    exec 3> "$T/fifo"
    printf 'command 223\ntype E\nmsgbox\n' >&3
    # The editor holds the file once the query has answered.
    for i in $(seq 300); do grep -q '^none$' "$T/out" 2> /dev/null && break; sleep 0.1; done
    printf 'changed elsewhere\r\n' > "$T/d/ch.txt"
    touch -d '2001-01-01' "$T/d/ch.txt"
    printf 'key Ctrl+S\nmsgbox\nkey N\nquit\nkey N\n' >&3
    exec 3>&-
    wait
    grep -q 'has changed on disk.\\n\\nOverwrite it?' "$T/out"
    check "asked about the change on disk" $?
    same "No keeps the other change" "$T/d/ch.txt" 'changed elsewhere\r\n'
    ;;
clipboard)
    printf 'alpha beta\r\n' > "$T/d/cl.txt"
    out=$(run 'D:\CL.TXT' 'command 223' 'key Shift+Right*5' 'command 331' 'clipboard' 'key End' \
        'command 332' 'command 330' 'key Ctrl+S' 'quit')
    grep -q '^alpha$' <<< "$out"
    check "Cut puts the selection on the clipboard" $?
    # Undo takes back the Paste, so the file holds the text after the Cut.
    same "Cut, Paste, Undo, Save" "$T/d/cl.txt" ' beta\r\n'
    ;;
replace_all)
    printf 'a cat and a dog\r\nbanana\r\nno match here? yes a\r\n' > "$T/d/r.txt"
    n=$(grep -o a "$T/d/r.txt" | wc -l)
    sed 's/a/aa/g' "$T/d/r.txt" > "$T/expected"
    out=$(run 'D:\R.TXT' 'command 223' 'key Ctrl+Home' 'command 200' 'type a' 'key Alt+R' 'key Tab' \
        'type aa' 'key Enter' 'key Alt+A' 'msgbox' 'key Enter' 'key Ctrl+S' 'quit')
    grep -q "text: $n occurrances" <<< "$out"
    r=$?
    check "Replace All counts $n: $(grep 'text:' <<< "$out" | head -1)" $r
    cmp -s "$T/d/r.txt" "$T/expected"
    check "the saved file equals sed's" $?
    ;;
dir_reread)
    # A directory window on the saved file's folder lists it at once, with no refresh tick.
    printf 'x\r\n' > "$T/d/old.txt"
    out=$(run 'D:\' 'wait 1500' 'command 80' 'type hello' 'key Ctrl+S' 'key Ctrl+A' 'type D:\NEW.TXT' \
        'key Enter' 'windows' 'quit')
    same "the new file saved" "$T/d/NEW.TXT" 'hello'
    grep -A20 'listbox 42 ' <<< "$out" | grep -q '"new.txt"'
    check "the directory window lists the saved file" $?
    grep -A20 'listbox 42 ' <<< "$out" | grep -q '"old.txt"'
    check "the directory window still lists the other file" $?
    ;;
full_disk)
    # A save onto a full disk: the original intact, the message, the text and the modified flag.
    mkdir -p "$T/full"
    if ! mount -t tmpfs -o size=64k tmpfs "$T/full" 2> /dev/null; then
        echo "SKIP: mounting a tmpfs is not allowed here (needs root and mount rights)"
        exit 77
    fi
    trap 'umount "$T/full"; rm -rf "$T"' EXIT
    seq -f 'original line %g' 1 400 | sed 's/$/\r/' > "$T/full/f.txt"
    cp "$T/full/f.txt" "$T/orig"
    dd if=/dev/zero of="$T/full/fill" bs=4096 2> /dev/null
    printf '%s\n' 'command 223' 'type Z' 'key Ctrl+S' 'msgbox' 'key Enter' 'windows' 'command 102' \
        'msgbox' 'key Esc' 'windows' 'quit' 'key N' > "$T/script"
    out=$("$QUEN" --headless --script "$T/script" --drive "F=$T/full" --windir "$T/w" 'F:\F.TXT')
    cmp -s "$T/full/f.txt" "$T/orig"
    check "the original intact" $?
    grep -q 'text: Unsuccessful file write.' <<< "$out"
    check "Unsuccessful file write." $?
    grep -q '"Zoriginal line 1' <<< "$out"
    check "the text kept" $?
    grep -q 'has been modified' <<< "$out"
    check "the modified flag kept" $?
    [ "$(ls -A "$T/full" | sort | tr '\n' ' ')" = "f.txt fill " ]
    r=$?
    check "no temporary file left: $(ls -A "$T/full")" $r
    ;;
esac
exit $FAIL
