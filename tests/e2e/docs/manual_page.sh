#!/bin/bash
# The manual page renders without a single warning from man (or groff), and names every option
# that --help lists, each as an option of its own.
#   manual_page.sh QUEN SOURCE_DIR
set -u
quen=$1
src=$2
page=$src/data/quen.1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

if command -v man >/dev/null; then
  LC_ALL=C MANWIDTH=80 man --warnings -l "$page" >"$tmp/page" 2>"$tmp/warnings"
elif command -v groff >/dev/null; then
  LC_ALL=C groff -man -ww -Tutf8 "$page" >"$tmp/page" 2>"$tmp/warnings"
else
  echo "FAIL: neither man nor groff is installed (scripts/install-deps installs them)"
  exit 1
fi
[ $? -eq 0 ] || bad "the page does not render"
[ -s "$tmp/warnings" ] && bad "warnings: $(cat "$tmp/warnings")"
# Bold and underline as man writes them to a file, taken out.
sed -e 's/.\x08//g' "$tmp/page" >"$tmp/plain"
for s in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES EXAMPLES; do
  grep -qx "$s" "$tmp/plain" || bad "no $s section"
done

"$quen" --help >"$tmp/help" || bad "--help failed"
sed -n 's/^  \(--[a-z]*\).*/\1/p' "$tmp/help" >"$tmp/options"
[ -s "$tmp/options" ] || bad "--help lists no options"
while read -r o; do
  # An option's entry: the option at the start of an indented line, alone or with its argument.
  grep -Eq -- "^ +$o( |$)" "$tmp/plain" || bad "the page has no entry for $o"
done <"$tmp/options"
# The settings files and every environment variable the program reads.
for s in QUEN.INI WIN.INI QUENPLAT.INI; do
  grep -q "$s" "$tmp/plain" || bad "the page does not mention $s"
done
vars=$(grep -rhoE 'getenv\("[A-Z_]+"\)' "$src"/platform "$src"/shell "$src"/app "$src"/viewer \
         "$src"/dirs "$src"/search "$src"/filesearch "$src"/editor "$src"/print |
       sed -E 's/.*"([A-Z_]+)".*/\1/' | sort -u)
[ -n "$vars" ] || bad "no getenv calls found in the sources"
for v in $vars; do
  grep -Eq "^ +([A-Z_]+, )*$v(,| |$)" "$tmp/plain" || bad "the ENVIRONMENT section has no entry for $v"
done
[ $fail -ne 0 ] && { echo "---- page"; head -c 4000 "$tmp/plain"; }
exit $fail
