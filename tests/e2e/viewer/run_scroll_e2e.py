#!/usr/bin/env python3
"""End-to-end run of the view's scrolling: the built program, headless, on a text file of lines
of different lengths given on its command line, driven by the automation driver's key and drag
lines. Checks, each against the file's own bytes:

  - the digit 5 shows the first line starting at or after half the file's size;
  - Down*3 after it shows the page three lines further (the pixels scrolled, new rows drawn);
  - Page Down moves by the page's height; Right*3 cuts three characters off every row;
  - X shows hex rows from the row holding the top line's first byte, X again the same line;
  - dragging the vertical scroll bar's thumb to the bottom shows the line at 99 % of the file,
    not the last page.

usage: run_scroll_e2e.py QUEN [--lines N]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROW = re.compile(r'^\s*(-?\d+) (-?\d+) "(.*)"$')
WIN = re.compile(r'^\s*(\S+) (-?\d+) "(.*)" (-?\d+) (-?\d+) (-?\d+) (-?\d+)')


def run(quen, tmp, path, script):
    with open(os.path.join(tmp, "script"), "w") as f:
        f.write(script)
    cmd = [quen, "--headless", "--windir", os.path.join(tmp, "win"),
           "--drive", "C=" + os.path.join(tmp, "c"), "--script", os.path.join(tmp, "script"),
           path]
    p = subprocess.run(cmd, capture_output=True, timeout=600)
    if p.returncode != 0:
        sys.exit("quen failed (%d):\n%s" % (p.returncode, p.stderr.decode(errors="replace")))
    return p.stdout.decode("utf-8", errors="replace")


def pages(out):
    """The text rows of every `text` query's view block, in order."""
    result, cur = [], None
    for line in out.splitlines():
        m = ROW.match(line)
        if m and cur is not None:
            cur.append((int(m.group(1)), int(m.group(2)), m.group(3)))
            continue
        if not line.startswith(" ") and not m:
            if cur is not None:
                result.append(cur)
            cur = [] if line.startswith("QuenViewClass") else None
    if cur is not None:
        result.append(cur)
    rows = []
    for block in result:
        left = min((x for x, _, _ in block), default=0)
        rows.append([s for x, y, s in sorted(block, key=lambda t: t[1])
                     if x == left and not s.startswith("Line:")])
    return rows


def line_at_or_after(data, offset):
    """(line number, text) of the first line starting at or after offset."""
    if offset == 0:
        start = 0
    else:
        start = data.index(b"\n", offset - 1) + 1
    number = data.count(b"\n", 0, start) + 1
    end = data.index(b"\n", start)
    return number, data[start:end].decode()


def lines_from(data, number, count):
    all_lines = data.split(b"\n")
    return [s.decode() for s in all_lines[number - 1:number - 1 + count]]


def hex_row(data, offset):
    b = data[offset:offset + 16]
    h = " ".join("%02X" % c for c in b[:8]) + " - " + " ".join("%02X" % c for c in b[8:])
    return "%08X  %s" % (offset, h)


def fail(what, shown, want):
    sys.exit("%s:\n  shown %r\n  want  %r" % (what, shown, want))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("quen")
    ap.add_argument("--lines", type=int, default=300000)
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="quen-scroll-e2e-")
    try:
        os.makedirs(os.path.join(tmp, "win"))
        os.makedirs(os.path.join(tmp, "c"))
        with open(os.path.join(tmp, "win", "QUEN.INI"), "w") as f:
            f.write("[Memory]\nBlockPointers=20000\n")
        path = os.path.join(tmp, "c", "SCROLL.TXT")
        parts = ["entry %07d %s\n" % (i, "abcdefghij" * (i % 7)) for i in range(1, a.lines + 1)]
        data = "".join(parts).encode()
        with open(path, "wb") as f:
            f.write(data)

        out = run(a.quen, tmp, path,
                  "text\nwindows\nkey 5\ntext\nkey Down*3\ntext\nkey PgDn\ntext\n"
                  "key Right*3\ntext\nkey Left*3\nkey X\ntext\nkey X\ntext\nquit\n")
        shown = pages(out)
        if len(shown) != 7:
            sys.exit("expected 7 pages, got %d:\n%s" % (len(shown), out[:3000]))
        first = shown[0]
        page_lines = len(first) - 1  # the partly visible last row is drawn too
        if page_lines < 5 or first[:page_lines] != lines_from(data, 1, page_lines):
            fail("first page", first[:3], lines_from(data, 1, 3))

        number, text = line_at_or_after(data, int(len(data) * 0.01 * 50))
        if shown[1][0] != text:
            fail("digit 5", shown[1][0], text)
        want = lines_from(data, number + 3, page_lines)
        if shown[2][:page_lines] != want:
            fail("Down*3", shown[2][:page_lines], want)
        want = lines_from(data, number + 3 + page_lines, page_lines)
        if shown[3][:page_lines] != want:
            fail("Page Down", shown[3][:page_lines], want)
        want = [s[3:] for s in want]
        if [s for s in shown[4][:page_lines]] != want:
            fail("Right*3", shown[4][:page_lines], want)
        top = number + 3 + page_lines
        top_offset = len(b"\n".join(data.split(b"\n")[:top - 1])) + 1
        row = top_offset - top_offset % 16
        if not shown[5] or not shown[5][0].startswith(hex_row(data, row)):
            fail("hex toggle", shown[5][:1], hex_row(data, row))
        if shown[6][0] != lines_from(data, top, 1)[0]:
            fail("back to text", shown[6][0], lines_from(data, top, 1)[0])

        # The vertical scroll bar from the first run's window tree; its thumb starts at the
        # top, just below the up arrow.
        bar = None
        for line in out.splitlines():
            m = WIN.match(line)
            if m and m.group(1) == "scrollbar" and m.group(2) == "9000":
                bar = [int(m.group(i)) for i in range(4, 8)]
                break
        if not bar:
            sys.exit("no vertical scroll bar:\n" + out[:3000])
        x, y, w, h = bar
        cx = x + w // 2
        out = run(a.quen, tmp, path,
                  "drag %d %d %d %d\ntext\nquit\n" % (cx, y + w + w // 2, cx, y + h + 40))
        shown = pages(out)
        number, text = line_at_or_after(data, int(len(data) * 0.01 * 99))
        if not shown or shown[0][0] != text:
            fail("thumb to the bottom", shown[0][:1] if shown else None, text)
        last_page_top = a.lines - page_lines + 1
        if number >= last_page_top:
            sys.exit("the fixture is too small: 99 % lies on the last page")
        print("scroll: digit 5, Down, Page Down, Right, hex and back, thumb to 99 % all match")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
