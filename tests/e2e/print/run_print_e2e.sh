#!/bin/bash
# Prints headless to the PDF printer (its port a folder of the test) and reads the PDF back.
# Usage: run_print_e2e.sh QUEN CASE
set -u
QUEN=$1
CASE=$2
T=$(mktemp -d /tmp/quen-e2e-print-XXXXXX)
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/d" "$T/w" "$T/out"
FAIL=0
check() {
    if [ "$2" != 0 ]; then
        echo "FAIL: $1"
        FAIL=1
    fi
}
# setup HEADER FOOTER LEFT TOP BOTTOM [FF]: WIN.INI with the PDF printer, QUEN.INI's page setup.
setup() {
    printf '[windows]\ndevice=PDF,PDF,%s\n[PrinterPorts]\nPDF=PDF,%s,15,45\n' "$T/out" "$T/out" > "$T/w/WIN.INI"
    printf '[QUEN for Windows]\nHeader=%s\nFooter=%s\nLeftMargin=%s\nTopMargin=%s\nBottomMargin=%s\nProcessFF=%s\n' \
        "$1" "$2" "$3" "$4" "$5" "${6:-0}" > "$T/w/QUEN.INI"
}
# print FILE [EXTRA SCRIPT LINES...]: opens FILE (DOS path), prints with the dialog's OK and
# prints what the message box query shows.
print() {
    local file=$1
    shift
    rm -f "$T/out"/*.pdf
    printf '%s\n' "$@" 'command 99' 'key Enter' 'msgbox' 'key Enter' 'quit' 'key N' 'key N' > "$T/script"
    "$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" "$file"
}
pdf() { ls "$T/out"/*.pdf 2> /dev/null | head -1; }
pages() { pdfinfo "$(pdf)" | awk '/^Pages:/ {print $2}'; }
# Body lines ("line N") on page P.
body_on() { pdftotext -f "$1" -l "$1" "$(pdf)" - | grep -c '^line '; }

case $CASE in
pages)
    setup '&l&f' '&cPage   &p' 1 0.5 0.5
    seq -f 'line %g' 1 400 > "$T/d/many.txt"
    print 'D:\MANY.TXT' > /dev/null
    L=$(body_on 1)
    [ "$L" -gt 10 ]
    check "a full page holds lines ($L)" $?
    seq -f 'line %g' 1 "$L" > "$T/d/exact.txt"
    print 'D:\EXACT.TXT' > /dev/null
    [ "$(pages)" = 1 ]
    r=$?
    check "exactly $L lines: one page, not $(pages)" $r
    seq -f 'line %g' 1 $((L + 1)) > "$T/d/one_more.txt"
    print 'D:\ONE_MORE.TXT' > /dev/null
    [ "$(pages)" = 2 ] && [ "$(body_on 2)" = 1 ]
    check "one line more: two pages" $?
    seq -f 'line %g' 1 5000 > "$T/d/big.txt"
    print 'D:\BIG.TXT' > /dev/null
    [ "$(pages)" = $(((5000 + L - 1) / L)) ]
    r=$?
    check "5000 lines: ceil(5000 / $L) pages, not $(pages)" $r
    for p in 1 2 $(((5000 + L - 1) / L - 1)); do
        [ "$(body_on $p)" = "$L" ]
        check "page $p holds $L lines" $?
    done
    ;;
form_feeds)
    setup '' '' 0 0 0 1
    printf 'line 1\r\nline 2\fline 3\r\nline 4\r\n' > "$T/d/ff.txt"
    print 'D:\FF.TXT' > /dev/null
    [ "$(pages)" = 2 ]
    check "a form feed ends the page" $?
    pdftotext -f 2 -l 2 "$(pdf)" - | grep -q '^line 3'
    check "the text after the form feed starts the next page" $?
    setup '' '' 0 0 0 0
    print 'D:\FF.TXT' > /dev/null
    [ "$(pages)" = 1 ]
    check "form feeds off: one page" $?
    ;;
header_footer)
    setup '&l&f&r&d &t' '&cPage   &p' 1 1 1
    seq -f 'line %g' 1 200 > "$T/d/hf.txt"
    touch -d '2024-03-07 09:05' "$T/d/hf.txt"
    print 'D:\HF.TXT' > /dev/null
    text=$(pdftotext -layout "$(pdf)" -)
    grep -q 'D:\\HF.TXT.*07Mar24 09:05' <<< "$text"
    check "the header shows the path, the file's date and time" $?
    grep -Eq 'Page +1$' <<< "$text" && grep -Eq 'Page +2$' <<< "$text"
    check "the footer numbers the pages" $?
    # The body lies within the margins: 1 inch = 72 points from the left edge.
    xmin=$(pdftotext -bbox "$(pdf)" - | grep '>line<' | sed 's/.*xMin="\([0-9.]*\)".*/\1/' | sort -n | head -1)
    awk -v x="$xmin" 'BEGIN { exit !(x >= 71 && x <= 100) }'
    check "the body starts at the left margin (xMin $xmin)" $?
    ;;
editor)
    setup '' '' 0 0 0
    printf 'a\tb\r\nsecond line\r\n' > "$T/d/ed.txt"
    print 'D:\ED.TXT' 'command 223' > /dev/null
    pdftotext -layout "$(pdf)" - | grep -q 'second line'
    check "an editor's text printed" $?
    ;;
refused)
    seq -f 'line %g' 1 10 > "$T/d/r.txt"
    for m in abc 99999999; do
        setup '' '' "$m" 0 0
        out=$(print 'D:\R.TXT')
        grep -q 'text: Margins must be inches' <<< "$out" && [ -z "$(pdf)" ]
        check "margin $m refused, no PDF" $?
    done
    setup '' '' 0 11 0
    out=$(print 'D:\R.TXT')
    grep -q 'leave no room' <<< "$out" && [ -z "$(pdf)" ]
    check "margins leaving no line refused" $?
    printf '[windows]\n' > "$T/w/WIN.INI"
    out=$(print 'D:\R.TXT')
    grep -q 'text: Cannot print' <<< "$out"
    check "no device: Cannot print" $?
    ;;
regions)
    setup '' '' 0 0 0
    printf 'alpha\tbeta gamma\r\nsecond line\r\n' > "$T/d/sel.txt"
    # A one-line character selection in an editor prints only those characters.
    rm -f "$T/out"/*.pdf
    printf '%s\n' 'command 223' 'key Shift+Right*7' 'command 99' 'key Alt+S' 'key Enter' 'quit' 'key N' \
        > "$T/script"
    "$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" 'D:\SEL.TXT' > /dev/null
    text=$(pdftotext "$(pdf)" - | tr -s ' \n' ' ')
    grep -q 'alpha b' <<< "$text" && ! grep -q 'gamma' <<< "$text" && ! grep -q 'second' <<< "$text"
    check "only the selected characters: $text" $?
    # Print Window: the lines the view shows.
    seq -f 'line %g' 1 300 > "$T/d/win.txt"
    rm -f "$T/out"/*.pdf
    printf '%s\n' 'key PgDn' 'command 99' 'key Alt+W' 'key Enter' 'quit' 'key N' > "$T/script"
    "$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" 'D:\WIN.TXT' > /dev/null
    n=$(pdftotext "$(pdf)" - | grep -c '^line ')
    first=$(pdftotext "$(pdf)" - | grep '^line ' | head -1)
    [ "$n" -gt 5 ] && [ "$n" -lt 100 ] && [ "$first" != "line 1" ]
    check "Print Window prints the shown lines ($n from $first)" $?
    # The same with Wrap Lines on: the lines of the window's rows.
    printf 'WrapLines=1\n' >> "$T/w/QUEN.INI"
    rm -f "$T/out"/*.pdf
    "$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" 'D:\WIN.TXT' > /dev/null
    n=$(pdftotext "$(pdf)" - | grep -c '^line ')
    first=$(pdftotext "$(pdf)" - | grep '^line ' | head -1)
    [ "$n" -gt 5 ] && [ "$n" -lt 100 ] && [ "$first" != "line 1" ]
    check "Print Window with wrapped lines prints the shown lines ($n from $first)" $?
    ;;
failing_lp)
    # A CUPS queue whose lp fails: the job is reported, not taken as printed.
    mkdir -p "$T/bin" "$T/run"
    printf '#!/bin/sh\necho "lp: no such queue" >&2\nexit 1\n' > "$T/bin/lp"
    chmod +x "$T/bin/lp"
    printf '[windows]\ndevice=Office,CUPS,office\n[PrinterPorts]\nOffice=CUPS,office,15,45\n' > "$T/w/WIN.INI"
    printf '[QUEN for Windows]\n' > "$T/w/QUEN.INI"
    seq -f 'line %g' 1 10 > "$T/d/lp.txt"
    out=$(PATH="$T/bin:$PATH" XDG_RUNTIME_DIR="$T/run" print 'D:\LP.TXT' 2> /dev/null)
    grep -q 'text: Cannot print' <<< "$out"
    check "a failing lp gives Cannot print" $?
    ;;
hex)
    # A hex view prints its rows as the view shows them: offset, bytes, characters.
    setup '' '' 0 0 0
    { printf 'Hello, world!\tTab\r\n'; seq -f 'row %g' 1 20; printf '\001\002end'; } > "$T/d/hex.bin"
    rm -f "$T/out"/*.pdf
    printf '%s\n' 'command 104' 'text' 'command 99' 'key Enter' 'msgbox' 'quit' > "$T/script"
    out=$("$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" 'D:\HEX.BIN')
    shown=$(grep -E '^[0-9]+ [0-9]+ "[0-9A-F]{8}  ' <<< "$out" | sed 's/^[0-9]* [0-9]* "//; s/"$//' |
        tr -s ' ' | sed 's/ *$//')
    printed=$(pdftotext -layout "$(pdf)" - | grep -E '^[0-9A-F]{8} ' | tr -s ' ' | sed 's/ *$//')
    [ "$(wc -l <<< "$shown")" = 10 ]
    r=$?
    check "the view shows 10 hex rows ($(wc -l <<< "$shown"))" $r
    [ "$shown" = "$printed" ]
    r=$?
    check "the printed rows equal the shown rows: $(diff <(echo "$shown") <(echo "$printed") | head -4)" $r
    ;;
full_port)
    # The port folder on a full disk: a message, and no PDF (finished or hidden) left there.
    setup '' '' 0 0 0
    if ! mount -t tmpfs -o size=64k tmpfs "$T/out" 2> /dev/null; then
        echo "SKIP: mounting a tmpfs is not allowed here (needs root and mount rights)"
        exit 77
    fi
    trap 'umount "$T/out"; rm -rf "$T"' EXIT
    dd if=/dev/zero of="$T/out/fill" bs=4096 2> /dev/null
    seq -f 'line %g' 1 400 > "$T/d/full.txt"
    out=$(print 'D:\FULL.TXT')
    grep -q 'text: Cannot print' <<< "$out"
    check "a full port folder gives Cannot print" $?
    [ "$(ls -A "$T/out")" = fill ]
    r=$?
    check "nothing left beside the filler: $(ls -A "$T/out" | tr '\n' ' ')" $r
    ;;
cancel)
    # Cancel from the abort dialog (an Enter queued behind the one for OK): the job stops, is
    # abandoned, and leaves no PDF; no error follows a cancel.
    setup '' '' 0 0 0
    seq -f 'line %g' 1 5000 > "$T/d/cancel.txt"
    rm -f "$T/out"/*.pdf
    printf '%s\n' 'command 99' 'key Enter*2' 'msgbox' 'windows' 'quit' > "$T/script"
    out=$("$QUEN" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" 'D:\CANCEL.TXT')
    [ -z "$(ls -A "$T/out")" ]
    r=$?
    check "no PDF, finished or hidden: $(ls -A "$T/out" | tr '\n' ' ')" $r
    grep -q '^none$' <<< "$out"
    check "no message after a cancel" $?
    ! grep -q '"QUEN Print"' <<< "$out" && grep -q 'QuenViewClass' <<< "$out"
    check "the abort dialog gone, the view kept" $?
    ;;
landscape)
    # Landscape (the driver's setting) with margins unlike on each side: every body word lies
    # within the margins of the turned sheet, and lines wider than portrait print whole.
    setup '&lHEAD' '&cFOOT' 1 0.5 1.5
    printf '[Printer PDF]\nOrientation=Landscape\n' > "$T/w/QUENPLAT.INI"
    awk 'BEGIN { for (i = 1; i <= 100; i++) { s = "line " i; while (length(s) < 120) s = s " w"; print s "E" } }' \
        > "$T/d/wide.txt"
    print 'D:\WIDE.TXT' > /dev/null
    pdfinfo "$(pdf)" | grep -q '^Page size: *792 x 612 pts'
    check "a landscape letter page" $?
    for p in 1 2; do
        box=$(pdftotext -f $p -l $p -bbox "$(pdf)" - | grep '<word' | grep -v '>HEAD<\|>FOOT<' |
            sed 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)" yMax="\([0-9.]*\)".*/\1 \2 \3 \4/' |
            awk 'NR == 1 { a = $1; b = $2; c = $3; d = $4 }
                 { if ($1 < a) a = $1; if ($2 < b) b = $2; if ($3 > c) c = $3; if ($4 > d) d = $4 }
                 END { print a, b, c, d }')
        # 1 inch left, 0.5 inch top, 1.5 inches bottom: 72, 36 and 612 - 108 points.
        awk -v b="$box" 'BEGIN { split(b, v, " "); exit !(v[1] >= 72 && v[2] >= 36 && v[3] <= 792 && v[4] <= 504 && v[3] > 612) }'
        r=$?
        check "page $p: the body ($box) within the margins, wider than portrait" $r
        lines=$(pdftotext -f $p -l $p "$(pdf)" - | grep -c '^line ')
        ends=$(pdftotext -f $p -l $p "$(pdf)" - | grep -c 'E$')
        [ "$lines" -gt 5 ] && [ "$lines" = "$ends" ]
        check "page $p: each of its $lines lines printed to its end ($ends)" $?
    done
    ;;
esac
exit $FAIL
