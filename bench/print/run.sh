#!/usr/bin/env bash
# Prints a 200,000-line file to PDF through QUEN headless (start-up included) beside
# enscript | ps2pdf (and paps | ps2pdf on its first 20,000 lines), and prints pages per second.
#   bench/print/run.sh [BUILD_DIR] [LINES]
set -euo pipefail
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
lines="${2:-200000}"
quen="$build/quen"
[[ -x "$quen" ]] || { echo "build quen first: cmake --build $build --target quen" >&2; exit 1; }
for t in enscript ps2pdf pdfinfo; do
    command -v "$t" >/dev/null || { echo "$t is missing: bash scripts/install-deps" >&2; exit 1; }
done
T=$(mktemp -d /tmp/quen-bench-print-XXXXXX)
trap 'rm -rf "$T"' EXIT
mkdir -p "$T/d" "$T/w" "$T/out"
seq -f 'line %g of the benchmark file, some text to fill the line' 1 "$lines" > "$T/d/big.txt"
printf '[windows]\ndevice=PDF,PDF,%s\n[PrinterPorts]\nPDF=PDF,%s,15,45\n' "$T/out" "$T/out" > "$T/w/WIN.INI"
printf '[QUEN for Windows]\nFooter=&cPage   &p\n' > "$T/w/QUEN.INI"
printf 'command 99\nkey Enter\nquit\n' > "$T/script"

now() { date +%s.%N; }
run_quen() { rm -f "$T/out"/*.pdf; "$quen" --headless --script "$T/script" --drive "D=$T/d" --windir "$T/w" 'D:\BIG.TXT' > /dev/null; }
s=$(now); run_quen; e=$(now)
qt=$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')
qp=$(pdfinfo "$(ls "$T/out"/*.pdf | head -1)" | awk '/^Pages:/ {print $2}')

s=$(now); enscript -q -B -p - "$T/d/big.txt" | ps2pdf - "$T/enscript.pdf"; e=$(now)
et=$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')
ep=$(pdfinfo "$T/enscript.pdf" | awk '/^Pages:/ {print $2}')

pt="" pp=""
if command -v paps >/dev/null; then
    # paps lays out every line with Pango, about a hundred times slower: it gets the first
    # 20,000 lines, which is enough for its pages per second.
    head -n 20000 "$T/d/big.txt" > "$T/paps.txt"
    s=$(now); paps "$T/paps.txt" 2> /dev/null | ps2pdf - "$T/paps.pdf"; e=$(now)
    pt=$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')
    pp=$(pdfinfo "$T/paps.pdf" | awk '/^Pages:/ {print $2}')
fi
rate() { awk -v p="$1" -v t="$2" 'BEGIN { printf "%.0f", p / t }'; }
echo "QUEN:     $qp pages in ${qt}s = $(rate "$qp" "$qt") pages/s"
echo "enscript: $ep pages in ${et}s = $(rate "$ep" "$et") pages/s"
[[ -n "$pt" ]] && echo "paps:     $pp pages in ${pt}s = $(rate "$pp" "$pt") pages/s"
awk -v a="$(rate "$qp" "$qt")" -v b="$(rate "$ep" "$et")" \
    'BEGIN { printf "QUEN / enscript pages per second: %.2fx (goal: at least 1x)\n", a / b }'
