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

HERE = os.path.dirname(os.path.abspath(__file__))
DOCS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(HERE))), "docs")
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "viewer"))
import big_file  # noqa: E402  (its PNG reader)


def pixels(path):
    """The picture's rows of RGB pixels."""
    with open(path, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            sys.exit("%s: not a PNG" % path)
        f.read(8)
        _, height = struct.unpack(">II", f.read(8))
    return [[p[:3] for p in row] for row in big_file.png_rows(path, height - 1)]


def size(img):
    return (len(img[0]) if img else 0), len(img)


def colours(img):
    return {p for row in img for p in row}


def differing(a, b):
    """The share of pixels that differ between two pictures of the same size."""
    n = sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa != pb)
    return n / (len(a) * len(a[0]))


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
            if size(img) != size(empty):
                failed.append("%s: %dx%d, not the screen's 800x600" % ((name,) + size(img)))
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
