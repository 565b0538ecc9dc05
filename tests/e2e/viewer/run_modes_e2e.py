#!/usr/bin/env python3
"""End-to-end runs of the view modes, the selection, the title lock and the view's look: the
program is started headless with fresh temporary drives and Windows directory and driven by
the automation driver. Fixtures are ASCII with CR LF and no tabs.

  types      a QUEN.INI with file types: .LOG opens in hex, a t* file in text, a type with
             LockStart/LockEnd opens locked; a type added in Settings by Type works after a
             restart.
  selection  a drag in the margin over three lines copies them (against the file's lines); a
             character drag copies the substring; hex rows copy as the test builds them.
  title      lines 1 and 2 locked, PgDn three times: the pane shows them above the rows.
  keys       Shift+Down from line 470 over the 30,720-byte block boundary copies the bytes
             tail -c +O | head -c N gives.
  saveas     Save As of a selection holds the range; over an existing file it asks, and No
             keeps the file.
  look       Courier 10 and background 0 0 128, Save Settings: QUEN.INI holds them and the
             next start draws with them.

usage: run_modes_e2e.py QUEN CASE
"""
import os
import re
import subprocess
import sys
import tempfile

ROW = re.compile(r'^\s*(-?\d+) (-?\d+) "(.*)"$')


def run(quen, tmp, script, name):
    path = os.path.join(tmp, "script")
    with open(path, "w") as f:
        f.write(script)
    cmd = [quen, "--headless", "--windir", os.path.join(tmp, "win"),
           "--drive", "D=" + os.path.join(tmp, "d"), "--script", path, "D:\\" + name]
    p = subprocess.run(cmd, capture_output=True, timeout=300)
    if p.returncode != 0:
        sys.exit("quen failed (%d):\n%s" % (p.returncode, p.stderr.decode(errors="replace")))
    return p.stdout.decode("utf-8", errors="replace")


def blocks(out, cls):
    """Each `text` block of a window class: a list of (x, y, string)."""
    found, cur = [], None
    for line in out.splitlines():
        m = ROW.match(line)
        if m and cur is not None:
            cur.append((int(m.group(1)), int(m.group(2)), m.group(3)))
            continue
        if not m:
            if cur is not None:
                found.append(cur)
            cur = [] if line.startswith(cls + " ") else None
    if cur is not None:
        found.append(cur)
    return found


def rows(block):
    """The text rows: strings at the text area's left, top to bottom."""
    left = min(x for x, _, _ in block)
    return [(y, s) for x, y, s in block if x == left and not s.startswith("D:")]


def write(tmp, name, data):
    with open(os.path.join(tmp, "d", name), "wb") as f:
        f.write(data)


def lines(n, stem="line"):
    return b"".join(b"%s %d of the fixture\r\n" % (stem.encode(), i) for i in range(1, n + 1))


def check(cond, what):
    if not cond:
        sys.exit("FAIL: " + what)


def case_types(quen, tmp):
    with open(os.path.join(tmp, "win", "QUEN.INI"), "w") as f:
        f.write("[Special Types]\n1=LOG\n2=t*\n3=hdr\n[LOG]\nhex=1\n"
                "[hdr]\nhex=0\nText=1\nLockStart=1\nLockEnd=2\n")
    data = lines(80)
    for name in ("A.LOG", "B.TXT", "C.HDR", "D.DAT"):
        write(tmp, name, data)
    out = run(quen, tmp, "text\n", "A.LOG")
    first = rows(blocks(out, "QuenViewClass")[0])[0][1]
    check(first.startswith("00000000  6C 69 6E 65"), ".LOG opens in hex: " + first)
    out = run(quen, tmp, "text\n", "B.TXT")
    check(rows(blocks(out, "QuenViewClass")[0])[0][1] == "line 1 of the fixture", "t* in text")
    out = run(quen, tmp, "text\n", "C.HDR")
    title = [s for _, _, s in blocks(out, "QuenTitleClass")[0]]
    check(title == ["line 1 of the fixture", "line 2 of the fixture"], "locked: %r" % title)
    check(rows(blocks(out, "QuenViewClass")[0])[0][1] == "line 3 of the fixture",
          "line 3 on top")
    # A type added in the dialog, then a restart.
    run(quen, tmp, "command 255\nkey Ctrl+A\ntype dat\nkey Alt+X\nkey Enter\n", "B.TXT")
    out = run(quen, tmp, "text\n", "D.DAT")
    first = rows(blocks(out, "QuenViewClass")[0])[0][1]
    check(re.match(r"^[0-9A-F]{8}  [0-9A-F]{2} ", first) is not None,
          "the new type opens in hex: " + first)


def case_selection(quen, tmp):
    data = lines(60)
    write(tmp, "S.TXT", data)
    out = run(quen, tmp, "text\n", "S.TXT")
    view = rows(blocks(out, "QuenViewClass")[0])
    left = min(x for x, _, _ in blocks(out, "QuenViewClass")[0])
    y2, y4 = view[1][0] + 5, view[3][0] + 5
    # The margin lies left of the text; a character cell is found by its string's x.
    out = run(quen, tmp, "drag %d %d %d %d\ncommand 220\nclipboard\n"
              % (left - 3, y2, left - 3, y4), "S.TXT")
    want = b"".join(data.split(b"\r\n")[i] + b"\r\n" for i in (1, 2, 3)).decode()
    check(out.endswith(want + "\n"), "three lines: %r" % out[-200:])
    # Characters: from the row's first pixel, and from a pixel inside it, to past its end;
    # the two drags share the character under the inner pixel.
    row, y = "line 1 of the fixture", view[0][0] + 5
    def drag(x1, x2):
        out = run(quen, tmp, "drag %d %d %d %d\ncommand 220\nclipboard\n" % (x1, y, x2, y),
                  "S.TXT")
        return out[:-1]  # the clipboard alone, and the driver's newline
    whole = drag(left + 1, left + 600)
    check(whole == row, "the whole row: %r" % whole)
    head, tail = drag(left + 1, left + 40), drag(left + 40, left + 600)
    check(0 < len(head) < len(row) and head == row[:len(head)], "a prefix: %r" % head)
    check(tail == row[len(head) - 1:], "the rest from the shared character: %r %r" % (head, tail))
    # Hex rows: rows 1 and 2 of the hex page, built here from the bytes.
    def hexrow(off):
        b = data[off:off + 16]
        digits = " ".join("%02X" % c for c in b[:8]) + " - " + " ".join("%02X" % c for c in b[8:])
        chars = "".join(chr(c) if 32 <= c < 127 else "." for c in b)
        return "%08X  %s  %s" % (off, digits, chars)
    out = run(quen, tmp, "key X\ndrag %d %d %d %d\ncommand 220\nclipboard\n"
              % (left - 3, view[0][0] + 5, left - 3, view[1][0] + 5), "S.TXT")
    want = hexrow(0) + "\r\n" + hexrow(16) + "\r\n"
    check(out.endswith(want + "\n"), "hex rows: %r" % out[-220:])


def case_title(quen, tmp):
    write(tmp, "T.TXT", lines(300))
    out = run(quen, tmp, "text\n", "T.TXT")
    block = blocks(out, "QuenViewClass")[0]
    left = min(x for x, _, _ in block)
    view = rows(block)
    out = run(quen, tmp, "drag %d %d %d %d\ncommand 109\nkey PgDn*3\ntext\nscreenshot %s\n"
              % (left - 3, view[0][0] + 5, left - 3, view[1][0] + 5,
                 os.path.join(tmp, "title.png")), "T.TXT")
    title = [s for _, _, s in blocks(out, "QuenTitleClass")[-1]]
    check(title == ["line 1 of the fixture", "line 2 of the fixture"], "the pane: %r" % title)
    below = rows(blocks(out, "QuenViewClass")[-1])
    check(below[0][1] != "line 1 of the fixture" and below[0][0] > view[1][0],
          "rows below the pane: %r" % below[:2])


def case_keys(quen, tmp):
    # 64-byte lines: the first block of 30,720 bytes ends after line 480.
    data = b"".join(b"%-62s\r\n" % (b"key selection line %d" % i) for i in range(1, 1001))
    write(tmp, "K.TXT", data)
    out = run(quen, tmp, "key Down*469\nkey Shift+Down*20\ncommand 220\nclipboard\n", "K.TXT")
    offset, count = 469 * 64, 21 * 64
    tail = subprocess.run(["tail", "-c", "+%d" % (offset + 1), os.path.join(tmp, "d", "K.TXT")],
                          capture_output=True).stdout
    want = subprocess.run(["head", "-c", str(count)], input=tail, capture_output=True).stdout
    check(out.encode() == want + b"\n", "Shift+Down over the block boundary: %r" % out[:120])


def case_saveas(quen, tmp):
    data = lines(40)
    write(tmp, "S.TXT", data)
    out = run(quen, tmp, "text\n", "S.TXT")
    block = blocks(out, "QuenViewClass")[0]
    left = min(x for x, _, _ in block)
    view = rows(block)
    drag = "drag %d %d %d %d\n" % (left - 3, view[4][0] + 5, left - 3, view[9][0] + 5)
    run(quen, tmp, drag + "command 144\ntype D:\\OUT.TXT\nkey Enter\n", "S.TXT")
    want = b"".join(l + b"\r\n" for l in data.split(b"\r\n")[4:10])
    got = open(os.path.join(tmp, "d", "OUT.TXT"), "rb").read()
    check(got == want, "Save As holds lines 5 to 10: %r" % got[:80])
    write(tmp, "KEEP.TXT", b"keep\r\n")
    out = run(quen, tmp, drag + "command 144\ntype D:\\KEEP.TXT\nkey Enter\nmsgbox\nkey N\n"
              "key Esc\n", "S.TXT")
    check("File Exists.\\n\\nOverwrite?" in out, "the overwrite question: %r" % out)
    check(open(os.path.join(tmp, "d", "KEEP.TXT"), "rb").read() == b"keep\r\n", "No keeps it")


def case_look(quen, tmp):
    write(tmp, "L.TXT", lines(40))
    script = ("command 110\nkey Alt+T\ntype C\nkey Alt+Z\ntype 10\nkey Enter\n"
              "command 115\nkey Alt+B\nkey Alt+R\nkey Home\nkey Alt+G\nkey Home\n"
              "key Alt+L\nkey End\nkey PgUp*16\nkey Right\nkey Enter\n"
              "command 252\nkey Enter\n")
    run(quen, tmp, script, "L.TXT")
    ini = open(os.path.join(tmp, "win", "QUEN.INI")).read()
    check("Font=Courier(10)" in ini, "Font in QUEN.INI:\n" + ini)
    check("\nBackgndColor=0 0 128" in ini, "BackgndColor in QUEN.INI:\n" + ini)
    shot = os.path.join(tmp, "look.png")
    run(quen, tmp, "screenshot %s\n" % shot, "L.TXT")
    import zlib
    import struct
    with open(shot, "rb") as f:
        png = f.read()
    # The picture's pixels, to find the navy background in the view.
    pos, idat, width = 8, b"", 0
    while pos < len(png):
        n, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    navy = bytes([0, 0, 128])
    check(navy in raw, "no navy pixels in the view after the restart")


def main():
    quen, case = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="quen-modes-") as tmp:
        os.makedirs(os.path.join(tmp, "d"))
        os.makedirs(os.path.join(tmp, "win"))
        {"types": case_types, "selection": case_selection, "title": case_title,
         "saveas": case_saveas, "keys": case_keys, "look": case_look}[case](quen, tmp)
    print("ok", case)


if __name__ == "__main__":
    main()
