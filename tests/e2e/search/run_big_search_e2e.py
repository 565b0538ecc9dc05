#!/usr/bin/env python3
"""End to end text search in a 1 GB text file given on the command line, headless, against
grep. Cases:

  find_steps         Shift+F3, the word, Enter: the view shows the line `grep -n -m1` names,
                     centred, the match drawn inverted (its own string in the text output,
                     light on dark in the screenshot); F3 then steps through the next matches
                     in `grep -n` order (the first ten in all).
  not_found          a word absent from the file: "Not Found." and the view back where it was.
  continue_question  a key waiting while the search runs asks "Continue Search?"; No stops it
                     with the Find dialog still up and the view unmoved.

usage: run_big_search_e2e.py QUEN CASE [--bytes N] [--screenshot FILE]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "viewer"))
import big_file  # noqa: E402

WORD = "zebracorn"


def placements(chunks):
    """Twelve (chunk, line) places spread over the file, the last in its final chunk."""
    fractions = [0.0002, 0.05, 0.15, 0.24, 0.37, 0.47, 0.55, 0.64, 0.73, 0.82, 0.91, 0.9999]
    places = {}
    for i, f in enumerate(fractions):
        places[(min(chunks - 1, int(f * chunks)), (i * 97 + 13) % big_file.PER_CHUNK)] = WORD.encode()
    return places


def setup(tmp, nbytes):
    os.makedirs(os.path.join(tmp, "win"))
    os.makedirs(os.path.join(tmp, "c"))
    with open(os.path.join(tmp, "win", "QUEN.INI"), "w") as f:
        f.write("[QUEN for Windows]\nAutoOpen=0\n[Memory]\nBlockPointers=%d\n"
                % (nbytes // 20000 + 64))
    path = os.path.join(tmp, "c", "BIG.TXT")
    chunks = max(1, nbytes // big_file.CHUNK)
    big_file.write_big_file(path, nbytes, placements(chunks))
    return path


def grep_lines(path, word, count):
    out = subprocess.run(["grep", "-n", "-m", str(count), word, path], capture_output=True,
                         text=True).stdout
    return [(int(l.split(":", 1)[0]), l.split(":", 1)[1]) for l in out.splitlines()]


def msgboxes(out):
    """(caption, text) of every msgbox query that found a box."""
    lines = out.splitlines()
    boxes = []
    for i, l in enumerate(lines):
        if l.startswith("caption: ") and i + 1 < len(lines) and lines[i + 1].startswith("text: "):
            boxes.append((l[9:], lines[i + 1][6:]))
    return boxes


def match_row(block):
    """(row index, row text, x of the match piece, y) of the row holding the word drawn as a
    piece of its own, or None."""
    rows = big_file.text_rows(block)
    for i, (y, text, pieces) in enumerate(rows):
        for x, s in pieces:
            if s == WORD and text != WORD:
                return i, text, x, y, len(rows)
    return None


def case_find_steps(quen, tmp, path, shot):
    want = grep_lines(path, WORD, 10)
    if len(want) < 10:
        sys.exit("the file has only %d matches" % len(want))
    shot = shot or os.path.join(tmp, "match.png")
    script = "key Shift+F3\ntype %s\nkey Enter\ntext\nscreenshot %s\n" % (WORD, shot)
    script += "key F3\ntext\n" * (len(want) - 1) + "quit\n"
    out = big_file.run(quen, tmp, [path], script)
    blocks = big_file.view_blocks(out, "BIG.TXT")
    if len(blocks) != len(want):
        sys.exit("expected %d text dumps, got %d:\n%s" % (len(want), len(blocks), out[:4000]))
    for k, ((n, line), block) in enumerate(zip(want, blocks)):
        top = big_file.status_line_number(block)
        m = match_row(block)
        if top is None or m is None:
            sys.exit("match %d (grep line %d): top %r, no inverted match:\n%r"
                     % (k + 1, n, top, block[:40]))
        row, text, x, y, nrows = m
        if top + row != n or text.rstrip() != line.rstrip():
            sys.exit("match %d: grep line %d %r, the view shows line %d %r"
                     % (k + 1, n, line, top + row, text))
        # Centred: the match's line is the page's middle row (the first matches lie deep
        # enough in the file to be centred).
        if n > nrows and abs(row - (nrows - 1) // 2) > 1:
            sys.exit("match %d is on row %d of %d, not in the middle" % (k + 1, row, nrows))
        if k == 0:
            first_xy = (x, y)
    # The screenshot of the first match: its piece is light on dark, the rest of the row dark on
    # light.
    x, y = first_xy
    pixels = big_file.png_rows(shot, y + 8)
    lum = lambda p: sum(p) / 3
    inside = [lum(pixels[y + 5][x + dx]) for dx in range(2, 8 * len(WORD) - 2)]
    before = [lum(pixels[y + 5][dx]) for dx in range(12, x - 2)]
    dark_inside = sum(1 for v in inside if v < 100) / len(inside)
    light_before = sum(1 for v in before if v > 155) / max(1, len(before))
    if dark_inside < 0.5 or light_before < 0.5:
        sys.exit("the match is not drawn inverted: dark %.2f inside, light %.2f before"
                 % (dark_inside, light_before))
    print("find: %d matches in grep -n order, centred and inverted" % len(want))


def case_not_found(quen, tmp, path):
    script = ("key PgDn*3\ntext\nkey Shift+F3\ntype qqqabsentqqq\nkey Enter\nmsgbox\n"
              "key Enter\nkey Esc\ntext\nquit\n")
    out = big_file.run(quen, tmp, [path], script)
    if ("FIND", "Not Found.") not in msgboxes(out):
        sys.exit("no Not Found. box:\n" + out[-3000:])
    blocks = big_file.view_blocks(out, "BIG.TXT")
    before = [t for _, t, _ in big_file.text_rows(blocks[0])]
    after = [t for _, t, _ in big_file.text_rows(blocks[-1])]
    if len(blocks) < 2 or not before or before != after:
        sys.exit("the view moved: %r ... then %r" % (before[:1], after[:1]))
    print("not found: Not Found. shown, view still at %r" % before[0][:30])


def case_continue(quen, tmp, path):
    # The second Enter waits in the queue while the first one's search runs.
    script = ("key Shift+F3\ntype qqqabsentqqq\nkey Enter*2\nmsgbox\nkey N\nmsgbox\nwindows\n"
              "key Esc\ntext\nquit\n")
    out = big_file.run(quen, tmp, [path], script)
    boxes = msgboxes(out)
    if ("Abort?", "Continue Search?") not in boxes:
        sys.exit("no Continue Search? question:\n" + out[-3000:])
    if any(t == "Not Found." for _, t in boxes):
        sys.exit("Not Found. after stopping the search")
    if 'Dialog 0 "Find"' not in out:
        sys.exit("the Find dialog did not stay open")
    blocks = big_file.view_blocks(out, "BIG.TXT")
    if not blocks or big_file.status_line_number(blocks[-1]) != 1:
        sys.exit("the view did not stay at line 1")
    print("continue question: asked, No stops the search")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("quen")
    ap.add_argument("case", choices=["find_steps", "not_found", "continue_question"])
    ap.add_argument("--bytes", type=int, default=1 << 30)
    ap.add_argument("--screenshot")
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="quen-big-search-")
    try:
        path = setup(tmp, a.bytes)
        start = time.monotonic()
        if a.case == "find_steps":
            case_find_steps(a.quen, tmp, path,
                            os.path.abspath(a.screenshot) if a.screenshot else None)
        elif a.case == "not_found":
            case_not_found(a.quen, tmp, path)
        else:
            case_continue(a.quen, tmp, path)
        print("(%.1f s in the program and checks)" % (time.monotonic() - start))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
