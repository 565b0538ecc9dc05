#!/bin/sh
# Copying 50 and 100 MB line selections to the clipboard (the copy alone) beside head -c of
# the same bytes. usage: run_copy.sh BUILD_DIR [DATA_DIR]
set -e
source "$(dirname "$0")/../options.sh"
bench_check_options "$0" "$@"
build=${1:-build}
data=${2:-$(mktemp -d)}
file=$data/copy-fixture.txt
if [ ! -f "$file" ]; then
  # 64-byte CR LF lines, ASCII, no tabs: 110 MB.
  awk 'BEGIN { for (i = 1; i <= 1802240; i++) printf "line %010d of the copy benchmark fixture, ASCII only.....\r\n", i }' > "$file"
fi
"$build/bench/viewer/bench_selection" "$file" 50 100
for mb in 50 100; do
  bytes=$((mb * 1048576 / 64 * 64))
  start=$(date +%s%N)
  head -c "$bytes" "$file" > /dev/null
  end=$(date +%s%N)
  echo "head -c $mb MB: $(( (end - start) / 1000000 )) ms"
done
# A view's full repaint and one-line scroll without and with a five-line title pane.
"$build/bench/viewer/bench_selection" "$file" pane
