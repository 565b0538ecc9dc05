#!/usr/bin/env python3
"""End to end on a 1 GB text file given on the command line, headless: the first page shows the
file's first lines (head), Ctrl+End its last lines (tail); X turns the view to hex rows, which
start at the top line's offset and match the file's bytes (xxd) there, at the end after
Ctrl+End and at the start after Ctrl+Home;
the status line shows the size and the date with a two-digit year.

usage: run_big_view_e2e.py QUEN [--bytes N] [--shots DIR]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import big_file  # noqa: E402

HEX_ROW = re.compile(r"^([0-9A-F]{8})  (.{23}) - (.{23})  ")


def xxd_rows(path, offset, length):
    """Rows of `xxd -u -g1` from offset: {offset: [bytes as hex]}."""
    out = subprocess.run(["xxd", "-u", "-g1", "-s", str(offset), "-l", str(length), path],
                         capture_output=True, text=True, check=True).stdout
    rows = {}
    for line in out.splitlines():
        off, rest = line.split(":", 1)
        rows[int(off, 16)] = rest[1:48].split()
    return rows


def check_hex(path, size, rows, where):
    shown = []
    for _, text, _ in rows:
        m = HEX_ROW.match(text)
        if m:
            shown.append((int(m.group(1), 16), (m.group(2) + " " + m.group(3)).split()))
    if len(shown) < 10:
        sys.exit("%s: too few hex rows:\n%r" % (where, rows[:5]))
    first, last = shown[0][0], shown[-1][0]
    want = xxd_rows(path, first, last - first + 16)
    for off, cells in shown:
        if want.get(off) != cells:
            sys.exit("%s: hex row at %X differs:\n%r\n%r" % (where, off, cells, want.get(off)))
    return first, last


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("quen")
    ap.add_argument("--bytes", type=int, default=1 << 30)
    ap.add_argument("--shots")
    a = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="quen-big-view-")
    try:
        os.makedirs(os.path.join(tmp, "win"))
        os.makedirs(os.path.join(tmp, "c"))
        with open(os.path.join(tmp, "win", "QUEN.INI"), "w") as f:
            # Enough block table entries to walk the whole file to its end.
            f.write("[QUEN for Windows]\nAutoOpen=0\n[Memory]\nBlockPointers=%d\n"
                    % (a.bytes // 20000 + 64))
        path = os.path.join(tmp, "c", "BIG.TXT")
        big_file.write_big_file(path, a.bytes)
        size = os.path.getsize(path)
        shots = os.path.abspath(a.shots) if a.shots else None
        shot = lambda name: "screenshot %s\n" % os.path.join(shots, name) if shots else ""
        script = ("text\n" + shot("viewer-text.png") + "key Ctrl+End\ntext\n"
                  "key X\ntext\nkey Ctrl+End\ntext\n" + shot("viewer-hex.png") +
                  "key Ctrl+Home\ntext\nquit\n")
        start = time.monotonic()
        out = big_file.run(a.quen, tmp, [path], script)
        took = time.monotonic() - start
        blocks = big_file.view_blocks(out, "BIG.TXT")
        if len(blocks) != 5:
            sys.exit("expected 5 text dumps of the view, got %d:\n%s" % (len(blocks), out[:3000]))

        first = [t for _, t, _ in big_file.text_rows(blocks[0])]
        head = subprocess.run(["head", "-n", str(len(first)), path], capture_output=True,
                              text=True).stdout.splitlines()
        if len(first) < 20 or first != head:
            sys.exit("first page differs from head:\n%r\n%r" % (first[:3], head[:3]))
        last = [t for _, t, _ in big_file.text_rows(blocks[1])]
        tail = subprocess.run(["tail", "-n", str(len(last)), path], capture_output=True,
                              text=True).stdout.splitlines()
        if len(last) < 20 or last != tail:
            sys.exit("last page differs from tail:\n%r\n%r" % (last[-3:], tail[-3:]))

        # X keeps the top line's offset: the hex rows start at that line's first byte (every
        # line is 64 bytes long); Ctrl+End then shows the file's last row, Ctrl+Home row 0.
        top = big_file.status_line_number(blocks[1])
        row, _ = check_hex(path, size, big_file.text_rows(blocks[2]), "hex after X")
        if top is None or row != (top - 1) * big_file.LINE:
            sys.exit("hex rows after X start at %X, the top line %r starts at %X"
                     % (row, top, (top - 1) * big_file.LINE if top else -1))
        _, end_row = check_hex(path, size, big_file.text_rows(blocks[3]), "hex at the end")
        if end_row != (size - 1) // 16 * 16:
            sys.exit("hex view at the end stops at row %X, the file's last row is %X"
                     % (end_row, (size - 1) // 16 * 16))
        start_row, _ = check_hex(path, size, big_file.text_rows(blocks[4]), "hex at the start")
        if start_row != 0:
            sys.exit("hex view after Ctrl+Home starts at %X" % start_row)

        # The status line: size grouped with commas, the date with two digits of the year.
        status = " ".join(s for _, _, s in blocks[0])
        mt = time.localtime(os.path.getmtime(path))
        date = time.strftime("%d%b%y %H:%M", mt)
        if "Size:{:,}".format(size) not in status or date not in status:
            sys.exit("status line lacks Size:{:,} or {}: {}".format(size, date, status))
        print("1 GB view: %d head rows, %d tail rows, hex rows at both ends match xxd (%.1f s)"
              % (len(first), len(last), took))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
