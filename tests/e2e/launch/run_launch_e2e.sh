#!/bin/bash
# Launches through QUEN headless and checks what an argument recorder received.
# Usage: run_launch_e2e.sh QUEN CASE
set -u
QUEN=$(realpath "$1")
CASE=$2
T=$(mktemp -d /tmp/quen-e2e-launch-XXXXXX)
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/d/sub" "$T/w"
FAIL=0
check() {
    if [ "$2" != 0 ]; then
        echo "FAIL: $1"
        FAIL=1
    fi
}
# The recorder writes one <argument> per line and its working folder, then renames its record
# into place, so a record seen is whole.
{
    echo '#!/bin/sh'
    echo "for a in \"\$@\"; do printf '<%s>\\n' \"\$a\"; done > '$T/args.tmp'"
    echo "pwd > '$T/pwd'"
    echo "mv '$T/args.tmp' '$T/args'"
} > "$T/d/sub/rec.sh"
chmod +x "$T/d/sub/rec.sh"
wini() { printf '[windows]\nPrograms=com exe bat pif sh\n[Extensions]\ntxt=D:\\SUB\\REC.SH ^.txt\n' > "$T/w/WIN.INI"; }
qini() { printf '[QUEN for Windows]\nConfirmLaunch=%s\nMinOnLaunch=%s\n' "$1" "$2" > "$T/w/QUEN.INI"; }
run() {  # run FILE LINES...: QUEN on FILE (host or DOS path) with the script lines
    local file=$1
    shift
    printf '%s\n' "$@" > "$T/script"
    "$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" "$file"
}
# The recorder runs on its own: wait (bounded) until its record is there.
recorded() {
    for i in $(seq 100); do [ -f "$T/args" ] && return 0; sleep 0.1; done
    return 1
}

case $CASE in
associated)
    wini
    qini 0 0
    echo text > "$T/d/plain.txt"
    run 'D:\PLAIN.TXT' 'command 222' 'quit' > /dev/null
    recorded
    check "the associated program ran" $?
    [ "$(cat "$T/args")" = "<$T/d/plain.txt>" ]
    r=$?
    check "the host path as one argument: $(cat "$T/args" 2> /dev/null)" $r
    ;;
odd_name)
    wini
    qini 0 0
    name="a b;\$(touch pwned)&'q\"x.txt"
    cd "$T"
    echo text > "$T/d/$name"
    run "$T/d/$name" 'command 222' 'quit' > /dev/null
    recorded
    check "the program ran" $?
    [ "$(cat "$T/args")" = "<$T/d/$name>" ]
    r=$?
    check "the odd name as one argument: $(cat "$T/args" 2> /dev/null)" $r
    [ ! -e "$T/pwned" ]
    check "no shell ran" $?
    ;;
program)
    wini
    qini 0 0
    run 'D:\SUB\REC.SH' 'command 222' 'quit' > /dev/null
    recorded
    check "a program runs itself" $?
    [ "$(cat "$T/pwd")" = "$T/d/sub" ]
    r=$?
    check "from its own folder ($(cat "$T/pwd" 2> /dev/null))" $r
    ;;
dialog)
    wini
    qini 1 1
    echo text > "$T/d/plain.txt"
    # The box cleared: the frame stays as it is, and MinOnLaunch is off afterwards.
    out=$(run 'D:\PLAIN.TXT' 'command 222' 'windows' 'key Alt+M' 'key Enter' \
        'windows' 'quit' 'key Y' 'key N')
    grep -q 'Dialog 0 "Launch"' <<< "$out"
    check "the Launch dialog" $?
    grep -qF 'edit 911 "D:\\SUB\\REC.SH "' <<< "$out"
    check "the program field holds the association" $?
    recorded
    check "launched from the dialog" $?
    [ "$(grep -c 'QuenMainClass 0 "QUEN" 0 0 768 576 visible' <<< "$out")" = 2 ]
    check "the frame was not minimised" $?
    grep -qi '^MinOnLaunch=0' "$T/w/QUEN.INI"
    check "MinOnLaunch saved off" $?
    ;;
missing)
    qini 0 0
    printf '[windows]\nPrograms=com exe\n[Extensions]\ntxt=D:\\NOWHERE.EXE ^.txt\n' > "$T/w/WIN.INI"
    echo text > "$T/d/plain.txt"
    out=$(run 'D:\PLAIN.TXT' 'command 222' 'msgbox' 'key Enter' 'windows' 'quit')
    grep -q 'text: Program did not run.' <<< "$out"
    check "Program did not run." $?
    grep -q 'QuenViewClass' <<< "$out"
    check "the view stays" $?
    ;;
word_start)
    # "xe" is not in "com exe": the file is not a program, so its association runs.
    printf '[windows]\nPrograms=com exe\n[Extensions]\nxe=D:\\SUB\\REC.SH ^.xe\n' > "$T/w/WIN.INI"
    qini 0 0
    echo text > "$T/d/f.xe"
    run 'D:\F.XE' 'command 222' 'quit' > /dev/null
    recorded
    check "the association ran" $?
    [ "$(cat "$T/args")" = "<$T/d/f.xe>" ]
    check "with the file as its argument" $?
    ;;
esac
exit $FAIL
