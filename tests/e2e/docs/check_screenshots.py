#!/usr/bin/env python3
"""Runs docs/make-screenshots into a temporary folder and checks its pictures: every picture
the guide shows was made, each is a real picture of the program (many colours, and far from
a screenshot of the empty frame at the same size), and the printed page is not a blank page.

usage: check_screenshots.py QUEN
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DOCS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(HERE))), "docs")


def pixels(path):
    """(width, height, [row bytes]) of an 8-bit RGB or RGBA PNG, as RGB triples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s: not a PNG" % path)
    pos, idat, head = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    w, h, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit("%s: depth %d colour type %d interlace %d not read here" % (path, depth, colour,
                                                                              interlace))
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line[k] for k in range(stride) if bpp == 3 or k % 4 != 3))
    return w, h, rows


def colours(img):
    _, _, rows = img
    return {row[i:i + 3] for row in rows for i in range(0, len(row), 3)}


def differing(a, b):
    """The share of pixels that differ between two pictures of the same size."""
    (w, h, ra), (_, _, rb) = a, b
    n = sum(1 for y in range(h) for i in range(0, w * 3, 3) if ra[y][i:i + 3] != rb[y][i:i + 3])
    return n / (w * h)


def main():
    quen = sys.argv[1]
    top = tempfile.mkdtemp(prefix="quen-docs-shots-")
    failed = []
    try:
        out = os.path.join(top, "shots")
        subprocess.run([sys.executable, os.path.join(DOCS, "make-screenshots"), quen, out],
                       check=True, timeout=600)
        # The empty frame at the size the pictures have.
        win = os.path.join(top, "win")
        os.makedirs(win)
        with open(os.path.join(win, "QUEN.INI"), "w") as f:
            f.write("[QUEN for Windows]\nWindow=0 0 600 800\nAutoOpen=0\n")
        script = os.path.join(top, "script")
        empty_png = os.path.join(top, "empty.png")
        with open(script, "w") as f:
            f.write("wait 1500\nscreenshot %s\n" % empty_png)
        subprocess.run([quen, "--headless", "--screen", "800x600", "--script", script,
                        "--drive", "C=" + top, "--windir", win], check=True, timeout=120)
        empty = pixels(empty_png)
        with open(os.path.join(DOCS, "guide.md")) as f:
            shown = sorted(set(re.findall(r"\(screenshots/([\w-]+\.png)\)", f.read())))
        if len(shown) < 10:
            failed.append("the guide shows only %d screenshots" % len(shown))
        made = sorted(n for n in os.listdir(out) if n.endswith(".png"))
        for name in shown:
            if name not in made:
                failed.append("%s is in the guide but was not made" % name)
        for name in made:
            img = pixels(os.path.join(out, name))
            n = len(colours(img))
            if name == "printed-page.png":
                if n < 3:
                    failed.append("%s: a blank page (%d colours)" % (name, n))
                continue
            if img[:2] != empty[:2]:
                failed.append("%s: %dx%d, not the screen's 800x600" % (name, img[0], img[1]))
                continue
            share = differing(img, empty)
            if n < 6 or share < 0.02:
                failed.append("%s: %d colours, %.1f%% of it differs from the empty frame"
                              % (name, n, share * 100))
            if os.path.getsize(os.path.join(out, name)) > 200_000:
                failed.append("%s: over 200 KB" % name)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    for f in failed:
        print("FAIL:", f)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
