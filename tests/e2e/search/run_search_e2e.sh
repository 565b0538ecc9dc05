#!/bin/bash
# Searches the large log file in a view headless and checks what the view shows against grep.
#   run_search_e2e.sh QUEN CASE [SCREENSHOT]
# CASE: find_steps (Find, then Find Next through the matches in grep -n order),
#       not_found (an absent word: "Not Found." and the view back where it was),
#       continue_question (a key waiting when the search starts asks "Continue Search?").
# The data is the small benchmark set in $QUEN_SEARCH_DATA (default: test-data/bench-small in
# the build folder beside the program), built once by scripts/shared-data, which lets parallel
# runs wait for the first one's files instead of reading them half written.
set -u
quen=$1
case=$2
shot=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
data=${QUEN_SEARCH_DATA:-$(cd "$(dirname "$quen")" && pwd)/test-data/bench-small}
bash "$here/../../../scripts/shared-data" "$data" --small >/dev/null || exit 1
log="$data/log.txt"
word=zebracorn
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/win" "$tmp/c"
# Enough block table entries for the whole file.
printf '[Memory]\nBlockPointers=%d\n' $(( $(stat -c %s "$log") / 20000 + 64 )) >"$tmp/win/QUEN.INI"
run() {
    "$quen" --headless --windir "$tmp/win" --drive "C=$tmp/c" --drive "D=$data" \
        --script "$tmp/script" 'D:\LOG.TXT' >"$tmp/out" 2>"$tmp/err" ||
        { echo "quen failed"; cat "$tmp/err"; exit 1; }
}
fail=0
# The view shows 35 lines on the default screen: a centred match is the top line + 17.
half=17
case $case in
find_steps)
    mapfile -t lines < <(grep -n -m10 "$word" "$log" | cut -d: -f1)
    [ ${#lines[@]} -gt 0 ] || { echo "no $word in $log"; exit 1; }
    { echo "command 200"; echo "type $word"; echo "key Enter"; echo "text"
      [ -n "$shot" ] && echo "screenshot $shot"
      for ((i = 1; i < ${#lines[@]}; i++)); do echo "command 203"; echo "text"; done
    } >"$tmp/script"
    run
    # One text dump per match, in order: its status line number, and the match drawn on its
    # own (inverted) in the row of the line at the page's middle.
    mapfile -t tops < <(grep -A1 '"Line:"' "$tmp/out" | grep -v Line: | grep -v -- -- |
                        sed -n 's/.*"\([0-9,]*\)"$/\1/p')
    for ((i = 0; i < ${#lines[@]}; i++)); do
        n=${lines[$i]}
        want=$((n - half)); [ $want -lt 1 ] && want=1
        # The status line groups thousands with commas.
        want=$(printf "%d" $want | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
        if [ "${tops[$i]:-}" != "$want" ]; then
            echo "match $((i + 1)) (grep line $n): top line ${tops[$i]:-none}, want $want"; fail=1
        fi
    done
    inverted=$(grep -c "^[0-9]* 301 \"$word\"$" "$tmp/out")
    if [ "$inverted" -ne ${#lines[@]} ]; then
        echo "the match is drawn on its own in the middle row $inverted times, want ${#lines[@]}"
        fail=1
    fi
    ;;
not_found)
    { echo "key PgDn*3"; echo "text"; echo "command 200"; echo "type qqqabsentqqq"
      echo "key Enter"; echo "msgbox"; echo "key Enter"; echo "key Esc"; echo "text"
    } >"$tmp/script"
    run
    grep -q '^caption: FIND$' "$tmp/out" && grep -q '^text: Not Found\.$' "$tmp/out" ||
        { echo "no Not Found. box"; fail=1; }
    mapfile -t tops < <(grep -A1 '"Line:"' "$tmp/out" | sed -n 's/.*"\([0-9,]*\)"$/\1/p')
    if [ ${#tops[@]} -lt 2 ] || [ "${tops[0]}" != "${tops[-1]}" ]; then
        echo "top line before ${tops[0]:-none}, after ${tops[-1]:-none}"; fail=1
    fi
    ;;
continue_question)
    # The second Enter waits in the queue while the first one's search runs.
    { echo "command 200"; echo "type qqqabsentqqq"; echo "key Enter*2"; echo "msgbox"
      echo "key N"; echo "msgbox"; echo "windows"; echo "key Esc"; echo "text"
    } >"$tmp/script"
    run
    grep -q '^caption: Abort?$' "$tmp/out" && grep -q '^text: Continue Search?$' "$tmp/out" ||
        { echo "no Continue Search? question"; fail=1; }
    grep -q '^text: Not Found\.$' "$tmp/out" && { echo "Not Found. after stopping"; fail=1; }
    grep -q '^Dialog 0 "Find"' "$tmp/out" || { echo "the Find dialog did not stay open"; fail=1; }
    grep -q '^[0-9]* 549 "1"$' "$tmp/out" || { echo "the view did not stay at line 1"; fail=1; }
    ;;
*) echo "unknown case $case"; exit 2 ;;
esac
if [ $fail -ne 0 ]; then echo "---- output"; head -c 20000 "$tmp/out"; fi
exit $fail
