#!/usr/bin/env python3
"""End-to-end runs of the viewer: the program is started headless on a file given on its
command line, with fresh temporary drives and Windows directory, and driven by the automation
driver's script lines. Checks:

  text   a large text file: the first page shows the file's first lines; Ctrl+End shows its
         last lines (compared with the file's head and tail).
  hex    a binary file answered Yes to the mode question: every hex row on the page matches
         the file's bytes at the row's offset (compared with xxd's output).
  binary the same file answered No: raw rows of the file's bytes.

usage: run_viewer_e2e.py QUEN CASE [--bytes N] [--screenshot FILE]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROW = re.compile(r'^\s*(-?\d+) (-?\d+) "(.*)"$')


def run(quen, tmp, args, script):
    path = os.path.join(tmp, "script")
    with open(path, "w") as f:
        f.write(script)
    cmd = [quen, "--headless", "--windir", os.path.join(tmp, "win"),
           "--drive", "C=" + os.path.join(tmp, "c"), "--script", path] + args
    p = subprocess.run(cmd, capture_output=True, timeout=600)
    if p.returncode != 0:
        sys.exit("quen failed (%d):\n%s\n%s" % (p.returncode, p.stderr.decode(errors="replace"),
                                                p.stdout.decode(errors="replace")))
    return p.stdout.decode("utf-8", errors="replace")


def view_blocks(out, title):
    """The strings of each `text` query's block for the view window titled `title`, in order
    of the queries; each block is a list of (x, y, string) sorted top to bottom."""
    blocks = []
    cur = None
    for line in out.splitlines():
        if not line.startswith(" ") and not ROW.match(line):
            if cur is not None:
                blocks.append(cur)
                cur = None
            if "QuenViewClass" in line and title in line:
                cur = []
            continue
        m = ROW.match(line)
        if m and cur is not None:
            cur.append((int(m.group(1)), int(m.group(2)), m.group(3)))
    if cur is not None:
        blocks.append(cur)
    return blocks


def text_rows(block):
    """Rows of the text area: strings at the left margin (the text area starts 1/20 inch in),
    leaving out the status line's pieces."""
    xs = sorted(set(x for x, _, _ in block))
    left = xs[0] if xs else 0
    rows = [(y, s) for x, y, s in block if x == left and not s.startswith("Line:")]
    return [s for _, s in sorted(rows)]


def write_ini(tmp):
    with open(os.path.join(tmp, "win", "QUEN.INI"), "w") as f:
        f.write("[Memory]\nBlockPointers=200000\n")


def case_text(quen, tmp, nbytes, shot):
    path = os.path.join(tmp, "c", "BIG.TXT")
    with open(path, "w") as f:
        n = 0
        i = 1
        chunk = []
        while n < nbytes:
            s = "line %09d of the large text file\n" % i
            chunk.append(s)
            n += len(s)
            i += 1
            if len(chunk) >= 100000:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))
    script = "text\n"
    if shot:
        script += "screenshot %s\n" % shot
    script += "key Ctrl+End\ntext\nquit\n"
    out = run(quen, tmp, [path], script)
    blocks = view_blocks(out, "BIG.TXT")
    if len(blocks) < 2:
        sys.exit("no view window in the output:\n" + out[:3000])
    first, last = text_rows(blocks[0]), text_rows(blocks[-1])
    head = subprocess.run(["head", "-n", str(len(first)), path], capture_output=True,
                          text=True).stdout.splitlines()
    if not first or first != head[:len(first)]:
        sys.exit("first page differs from head:\n%r\n%r" % (first[:5], head[:5]))
    tail = subprocess.run(["tail", "-n", str(len(last)), path], capture_output=True,
                          text=True).stdout.splitlines()
    if not last or last != tail[-len(last):]:
        sys.exit("last page differs from tail:\n%r\n%r" % (last[-5:], tail[-5:]))
    print("text: first %d and last %d rows match head and tail" % (len(first), len(last)))


def binary_file(tmp):
    path = os.path.join(tmp, "c", "DATA.BIN")
    data = bytes((i * 37 + (i >> 8)) & 0xFF for i in range(300000))
    with open(path, "wb") as f:
        f.write(data)
    return path, data


def case_hex(quen, tmp, shot):
    path, data = binary_file(tmp)
    script = "msgbox\nkey Enter\ntext\n"
    if shot:
        script += "screenshot %s\n" % shot
    script += "key PgDn*3\ntext\nquit\n"
    out = run(quen, tmp, [path], script)
    if "Mode?" not in out:
        sys.exit("the mode question was not asked:\n" + out[:2000])
    xxd = subprocess.run(["xxd", "-u", "-g1", path], capture_output=True, text=True).stdout
    by_offset = {}
    for line in xxd.splitlines():
        off, rest = line.split(":", 1)
        by_offset[int(off, 16)] = rest[1:48].split()
    checked = 0
    for block in view_blocks(out, "DATA.BIN"):
        for row in text_rows(block):
            m = re.match(r"^([0-9A-F]{8})  (.{23}) - (.{23})  ", row)
            if not m:
                continue
            off = int(m.group(1), 16)
            shown = (m.group(2) + " " + m.group(3)).split()
            if by_offset.get(off) != shown:
                sys.exit("hex row at %X differs:\n%r\n%r" % (off, shown, by_offset.get(off)))
            checked += 1
    if checked < 20:
        sys.exit("too few hex rows seen (%d):\n%s" % (checked, out[:3000]))
    print("hex: %d rows match xxd" % checked)


def case_binary(quen, tmp, shot):
    path, data = binary_file(tmp)
    script = "key N\ntext\n"
    if shot:
        script += "screenshot %s\n" % shot
    script += "quit\n"
    out = run(quen, tmp, [path], script)
    blocks = view_blocks(out, "DATA.BIN")
    rows = text_rows(blocks[0]) if blocks else []
    if len(rows) < 5:
        sys.exit("too few raw rows:\n" + out[:3000])
    print("binary: %d raw rows shown" % len(rows))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("quen")
    ap.add_argument("case", choices=["text", "hex", "binary"])
    ap.add_argument("--bytes", type=int, default=64 << 20)
    ap.add_argument("--screenshot")
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="quen-view-e2e-")
    try:
        os.makedirs(os.path.join(tmp, "win"))
        os.makedirs(os.path.join(tmp, "c"))
        write_ini(tmp)
        shot = os.path.abspath(a.screenshot) if a.screenshot else None
        {"text": lambda: case_text(a.quen, tmp, a.bytes, shot),
         "hex": lambda: case_hex(a.quen, tmp, shot),
         "binary": lambda: case_binary(a.quen, tmp, shot)}[a.case]()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
