#!/bin/bash
# Text drawn from the glyph cache is the text drawn from the font files: the same screen is shot
# after a start with an empty cache folder (the glyphs rendered from the files and stored), a
# start that reads them back, and a start after every stored set was cut short (the sets it
# draws with are ignored, rendered again and stored whole).
set -u
quen=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/win" "$tmp/d" "$tmp/cache"
printf 'Plain text, digits 0123456789\n\x80\x99\xe9\xfc bytes above 127 and \x01\x02 below 32\n' \
    >"$tmp/d/TEXT.TXT"
fail() { echo "FAIL: $*"; exit 1; }
shot() {
    printf 'screenshot %s\n' "$1" >"$tmp/script"
    XDG_CACHE_HOME="$tmp/cache" "$quen" --headless --windir "$tmp/win" --drive "D=$tmp/d" \
        --script "$tmp/script" 'D:\TEXT.TXT' >/dev/null || fail "the start for $1 failed"
    [ -s "$1" ] || fail "no screenshot $1"
}
sets() { ls "$tmp/cache/quen/glyphs/"*.glyphs 2>/dev/null; }

shot "$tmp/from-files.png"
[ -n "$(sets)" ] || fail "no glyph sets were stored"
shot "$tmp/from-cache.png"
cmp -s "$tmp/from-files.png" "$tmp/from-cache.png" || fail "the cached glyphs draw otherwise"

for f in $(sets); do
    head -c 100 "$f" >"$f.cut" && mv "$f.cut" "$f"
done
shot "$tmp/after-damage.png"
cmp -s "$tmp/from-files.png" "$tmp/after-damage.png" || fail "damaged sets drew otherwise"
# The sets of the fonts the screen is drawn with were stored again whole (the start measured
# the other fonts from the face cache and did not read their sets).
whole=0
for f in $(sets); do
    [ "$(stat -c %s "$f")" -gt 100 ] && whole=$((whole + 1))
done
[ "$whole" -gt 0 ] || fail "no damaged set was stored again"
echo "glyph cache: $(sets | wc -l) sets, $whole stored again; three starts drew the same screen"
