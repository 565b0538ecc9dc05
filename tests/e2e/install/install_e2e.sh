#!/bin/bash
# Stages an install of the build folder under a temporary DESTDIR and checks the installed tree.
#   install_e2e.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=/usr/local
root=$tmp/stage$prefix
fail=0
bad() { echo "FAIL: $*"; fail=1; }

DESTDIR=$tmp/stage "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { echo "cmake --install failed"; cat "$tmp/install.log"; exit 1; }
# Only this tree was written: nothing outside the staging folder.
grep -v "^-- Install configuration" "$tmp/install.log" | grep -v "$tmp/stage" |
  grep -q '^-- \(Installing\|Up-to-date\)' && bad "files installed outside DESTDIR"

# The program is on bin/ as a link that resolves inside the installed tree, and runs.
[ -L "$root/bin/quen" ] || bad "bin/quen is not a link"
real=$(readlink -f "$root/bin/quen")
[ "$real" = "$root/libexec/quen/quen" ] || bad "bin/quen leads to $real"
[ -x "$real" ] || bad "the program is not executable"
[ -f "$root/libexec/quen/quen.hlp" ] || bad "no help file beside the program"
# The display module lies beside the program and is loadable: all it needs resolves.
module=$root/libexec/quen/libquen_sdl.so
if [ -f "$module" ]; then
  ldd "$module" | grep -q 'not found' && bad "the display module misses a library: $(ldd "$module" | grep 'not found')"
  nm -D --defined-only "$module" | grep -qw quen_sdl_create_backend || bad "the display module has no factory"
else
  bad "no display module beside the program"
fi
# The program itself does not load SDL: a headless start stays light.
ldd "$real" | grep -qi 'libSDL2' && bad "the program links SDL itself"

# The installed program finds its help file: F1 opens the help window on it.
mkdir -p "$tmp/win" "$tmp/c"
printf 'key F1\nwindows\nquit\n' >"$tmp/script"
if "$root/bin/quen" --headless --windir "$tmp/win" --drive "C=$tmp/c" --script "$tmp/script" \
    >"$tmp/out" 2>"$tmp/err"; then
  grep -q '^QuenHelp 0 "QUEN Help' "$tmp/out" || bad "F1 showed no help window"
  grep -q 'Cannot find the help file' "$tmp/out" && bad "the installed program did not find its help file"
else
  bad "the installed program failed: $(cat "$tmp/err")"
fi

# The desktop entry: valid, starting the program on a file, offered for text and logs.
desktop=$root/share/applications/quen.desktop
if [ -f "$desktop" ]; then
  grep -qx 'Exec=quen %f' "$desktop" || bad "the desktop entry does not start quen on a file"
  grep -qx 'Icon=quen' "$desktop" || bad "the desktop entry names another icon"
  for t in text/plain text/x-log; do
    grep '^MimeType=' "$desktop" | tr ';=' '\n\n' | grep -qx "$t" || bad "no MIME type $t"
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || bad "desktop-file-validate rejects the entry"
  fi
else
  bad "no desktop entry"
fi

# The manual page lands where man looks for it, and man finds it there by name.
page=$root/share/man/man1/quen.1
if [ -f "$page" ]; then
  if command -v man >/dev/null; then
    MANPATH=$root/share/man LC_ALL=C MANWIDTH=80 man quen 2>&1 | grep -q '^NAME' ||
      bad "man does not show the installed page"
  fi
else
  bad "no manual page"
fi

# The icons: a PNG of the stated size at each standard size.
for n in 16 22 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${n}x$n/apps/quen.png
  [ -f "$png" ] || { bad "no ${n}x$n icon"; continue; }
  size=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8]==b"\x89PNG\r\n\x1a\n" and d[12:16]==b"IHDR"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png") || { bad "$png is not a PNG"; continue; }
  [ "$size" = "${n}x$n" ] || bad "the ${n}x$n icon is $size"
done
[ $fail -ne 0 ] && { echo "---- installed"; (cd "$tmp/stage" && find . | sort); echo "---- output"; head -c 5000 "$tmp/out"; }
exit $fail
