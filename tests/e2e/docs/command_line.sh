#!/bin/bash
# The command line's own answers: --help on stdout with status 0, --version with the program's
# version (the one the About box shows) and the libraries', a mistake with the same usage on
# stderr and status 2; none of them starts the program or writes a settings folder. The
# README's options table lists every option the usage lists.
#   command_line.sh QUEN SOURCE_DIR
set -u
quen=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
mkdir -p "$tmp/home"
run() { HOME=$tmp/home XDG_CONFIG_HOME= XDG_RUNTIME_DIR=$tmp/run "$quen" "$@" >"$tmp/out" 2>"$tmp/err"; }

run --help
[ $? -eq 0 ] || bad "--help ended with another status than 0"
[ -s "$tmp/err" ] && bad "--help wrote to stderr: $(cat "$tmp/err")"
head -1 "$tmp/out" | grep -q '^usage: quen ' || bad "--help does not start with the usage line"
cp "$tmp/out" "$tmp/help"
# The options, as the usage lists them: "  --name ARG   meaning".
sed -n 's/^  \(--[a-z]*\).*/\1/p' "$tmp/help" >"$tmp/options"
for o in --headless --script --screen --scale --drive --windir --help --version --; do
  grep -qx -- "$o" "$tmp/options" || bad "--help does not list $o"
done
while read -r o; do
  line=$(grep -- "^  $o " "$tmp/help")
  [ "$(echo "$line" | awk '{print NF}')" -ge 3 ] || bad "$o has no line of its own saying what it does"
done <"$tmp/options"

run --version
[ $? -eq 0 ] || bad "--version ended with another status than 0"
version=$(sed -n 's/.*"Version \([0-9.]*\)".*/\1/p' "$src/shell/quen.rc")
[ -n "$version" ] || bad "no version in the About box"
grep -qx "quen $version" "$tmp/out" || bad "--version does not say quen $version: $(head -1 "$tmp/out")"
for lib in SDL cairo FreeType; do
  grep -Eq "^$lib [0-9]+\.[0-9]+\.[0-9]+" "$tmp/out" || bad "--version gives no $lib version"
done
[ -s "$tmp/err" ] && bad "--version wrote to stderr: $(cat "$tmp/err")"

# Mistakes: what was wrong, then the same usage, on stderr only, status 2.
for args in "--bogus" "--headless --frobnicate" "--screen" "--scale 0" "--drive D"; do
  # shellcheck disable=SC2086
  run $args
  rc=$?
  [ $rc -eq 2 ] || bad "'$args' ended with status $rc, not 2"
  [ -s "$tmp/out" ] && bad "'$args' wrote to stdout"
  head -1 "$tmp/err" | grep -q '^quen: ' || bad "'$args' does not say what was wrong"
  tail -n +2 "$tmp/err" | cmp -s - "$tmp/help" || bad "'$args' does not print the usage of --help"
done
grep -q 'unknown option --bogus' <(run --bogus; cat "$tmp/err") || bad "an unknown option is not named"

# Nothing of the program ran: no settings folder, no runtime folder.
[ -z "$(ls -A "$tmp/home")" ] || bad "the answers wrote into the home folder: $(cd "$tmp/home" && find .)"
[ -e "$tmp/run" ] && bad "the answers made a runtime folder"

# The README's options table has a row for each option of the usage but the three above.
while read -r o; do
  case $o in --help | --version | --) continue ;; esac
  grep -q "^| \`$o" "$src/README.md" || bad "the README's options table has no $o"
done <"$tmp/options"
grep -q -- '`--help`' "$src/README.md" || bad "the README does not mention --help"
grep -q -- '`--version`' "$src/README.md" || bad "the README does not mention --version"
[ $fail -ne 0 ] && { echo "---- --help"; cat "$tmp/help"; }
exit $fail
