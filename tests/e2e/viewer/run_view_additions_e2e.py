#!/usr/bin/env python3
"""End-to-end runs of the view's follow mode, UTF-8 text mode and line wrapping: the program is
started headless with fresh temporary drives and Windows directory and driven by the automation
driver through a pipe, so the test can change the file between script lines.

  follow  a log of 3,000 lines, View > Follow: its last page; lines appended between script
          lines show after the next tick, the last page kept; cut to three lines, the view
          shows them and none of the old ones.
  utf8    a file type with UTF8=1: a UTF-8 file's characters shown decoded (those the OEM
          font lacks as its square), a drag counting characters, not bytes, copies the file's
          text; View > UTF-8 off shows one glyph per byte again.
  wrap    WrapLines=1 in QUEN.INI: a JSON file with lines of 300 to 2,400 bytes opens as text
          without the mode question, each line's rows joined give the line, the status line
          counts file lines (Down within a line, Go to Line, End); a drag over a wrapped line
          copies its bytes; Wrap Lines off asks the mode question again and QUEN.INI keeps it.

usage: run_view_additions_e2e.py QUEN CASE [--shots DIR]
"""
import os
import re
import select
import subprocess
import sys
import tempfile

ROW = re.compile(r'^\s*(-?\d+) (-?\d+) "(.*)"$')
IDM_FOLLOW = 1002
IDM_UTF8 = 1003
IDM_COPY = 220
IDM_WRAP = 1004


class Quen:
    """The program under a pipe: `ask` sends script lines and returns what they printed."""

    def __init__(self, quen, tmp, name, ini=None):
        if ini is not None:
            with open(os.path.join(tmp, "win", "QUEN.INI"), "w") as f:
                f.write(ini)
        cmd = [quen, "--headless", "--windir", os.path.join(tmp, "win"),
               "--drive", "D=" + os.path.join(tmp, "d"), "--script", "-", "D:\\" + name]
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        self.buf = b""

    def line(self):
        while b"\n" not in self.buf:
            ready, _, _ = select.select([self.p.stdout], [], [], 120)
            chunk = os.read(self.p.stdout.fileno(), 65536) if ready else b""
            if not chunk:
                self.p.kill()
                sys.exit("quen stopped answering:\n" + self.p.stderr.read().decode())
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        return line.decode("utf-8", errors="replace")

    def ask(self, *lines):
        """Script lines without message boxes; `msgbox` answers "none" last: the end of what
        they printed."""
        self.p.stdin.write(("\n".join(lines + ("msgbox",)) + "\n").encode())
        self.p.stdin.flush()
        out = []
        while True:
            line = self.line()
            if line == "none":
                return "\n".join(out)
            out.append(line)

    def box(self):
        """The message box up now ("" for none): asked twice, the answer is its two halves."""
        self.p.stdin.write(b"msgbox\nmsgbox\n")
        self.p.stdin.flush()
        out = []
        while True:
            out.append(self.line())
            half = len(out) // 2
            if len(out) % 2 == 0 and out[:half] == out[half:]:
                return "" if out[:half] == ["none"] else "\n".join(out[:half])

    def close(self):
        self.p.stdin.write(b"quit\n")
        self.p.stdin.close()
        rc = self.p.wait(timeout=120)
        if rc != 0:
            sys.exit("quen failed (%d):\n%s" % (rc, self.p.stderr.read().decode()))


def unescape(s):
    """A `text` string as drawn: the driver escapes quotes and backslashes."""
    return re.sub(r'\\(.)', r'\1', s)


def cells(out):
    """Every (x, y, string) of a `text` output."""
    return [(int(m.group(1)), int(m.group(2)), unescape(m.group(3)))
            for m in map(ROW.match, out.splitlines()) if m]


def view_rows(out):
    """The rows of the last `text` block of the view: strings at its text area's left."""
    block, cur = None, None
    for line in out.splitlines():
        m = ROW.match(line)
        if m and cur is not None:
            cur.append((int(m.group(1)), int(m.group(2)), unescape(m.group(3))))
            continue
        if not m:
            if cur is not None:
                block = cur
            cur = [] if line.startswith("QuenViewClass ") else None
    if cur is not None:
        block = cur
    if not block:
        return []
    left = min(x for x, _, _ in block)
    return [s for x, y, s in sorted(block, key=lambda t: (t[1], t[0]))
            if x == left and not s.startswith("Line:")]


def status(out):
    return " ".join(s for _, _, s in [ROW.match(l).groups() for l in out.splitlines()
                                       if ROW.match(l)] if "Line:" in s or "Size:" in s)


def write(tmp, name, data, mode="wb"):
    with open(os.path.join(tmp, "d", name), mode) as f:
        f.write(data)


def check(cond, what):
    if not cond:
        sys.exit("FAIL: " + what)


def shot(q, shots, name):
    if shots:
        q.ask("screenshot " + os.path.join(shots, name))


def case_follow(quen, tmp, shots):
    log = b"".join(b"entry %d of the log\r\n" % i for i in range(1, 3001))
    write(tmp, "LIVE.LOG", log)
    q = Quen(quen, tmp, "LIVE.LOG")
    first = view_rows(q.ask("text"))
    check(first and first[0] == "entry 1 of the log", "the log does not open at line 1: %r"
          % first[:2])
    rows = view_rows(q.ask("command %d" % IDM_FOLLOW, "text"))
    check(rows and rows[-1] == "entry 3000 of the log", "Follow does not show the end: %r"
          % rows[-2:])
    page = len(rows)
    # Appended between two script lines; the view takes them in at its next tick.
    write(tmp, "LIVE.LOG", b"".join(b"new %d\r\n" % i for i in range(1, 6)), "ab")
    rows = view_rows(q.ask("wait 600", "text"))
    check(rows[-5:] == ["new %d" % i for i in range(1, 6)], "appended lines missing: %r"
          % rows[-6:])
    check(rows[-6] == "entry 3000 of the log", "the page above them is not the log's: %r"
          % rows[-7:])
    check(len(rows) >= page - 1, "the page shrank: %d rows, was %d" % (len(rows), page))
    out = q.ask("key Ctrl+G", "type 3005", "key Enter", "text")
    check(view_rows(out)[0] == "new 5", "line 3005 is not the last appended line")
    q.ask("key End")
    write(tmp, "LIVE.LOG", b"".join(b"more %d\r\n" % i for i in range(1, 41)), "ab")
    out = q.ask("wait 600", "text")
    check(view_rows(out)[-1] == "more 40", "the second growth is not shown: %r"
          % view_rows(out)[-2:])
    size = "Size:{:,}".format(os.path.getsize(os.path.join(tmp, "d", "LIVE.LOG")))
    check(size in status(out), "the status line's size is not %s: %s" % (size, status(out)))
    shot(q, shots, "follow.png")
    # Truncated: a log rotated in place.
    write(tmp, "LIVE.LOG", b"fresh 1\r\nfresh 2\r\nfresh 3\r\n")
    rows = view_rows(q.ask("wait 600", "text"))
    check(rows == ["fresh 1", "fresh 2", "fresh 3"], "after the cut: %r" % rows[:5])
    check(q.box() == "", "a message box is up after the cut")
    q.close()


def case_utf8(quen, tmp, shots):
    ini = "[Special Types]\n1=md\n[md]\nhex=0\nText=1\nUTF8=1\n"
    text = ["na\u00efve caf\u00e9 \u2014 \u2713 \u65e5\u672c",
            "\u00dcn\u00efc\u00f6d\u00e9 line 2 of the fixture",
            "plain 3 of the fixture"]
    write(tmp, "NOTES.MD", "".join(t + "\r\n" for t in text).encode("utf-8"))
    q = Quen(quen, tmp, "NOTES.MD", ini)
    out = q.ask("text")
    rows = view_rows(out)
    square = "\u25a0"  # the OEM font's replacement glyph
    want = ["na\u00efve caf\u00e9 %s %s %s%s" % ((square,) * 4), text[1], text[2]]
    check(rows[:3] == want, "decoded rows: %r" % rows[:3])
    block = cells(out)
    left = min(x for x, y, s in block if s == text[2])
    ys = {s: y for x, y, s in block}

    def drag(row, x2):
        y = ys[row] + 5
        out = q.ask("drag %d %d %d %d" % (left + 1, y, x2, y), "command %d" % IDM_COPY,
                    "clipboard")
        return out.split("\n")[-1]
    check(drag(text[1], left + 900) == text[1], "the whole decoded row copies its text")
    ascii_part, wide_part = drag(text[2], left + 60), drag(text[1], left + 60)
    check(0 < len(ascii_part) < len(text[2]), "an ASCII prefix: %r" % ascii_part)
    check(wide_part == text[1][:len(ascii_part)],
          "the same drag over the accented row takes as many characters: %r %r"
          % (ascii_part, wide_part))
    shot(q, shots, "utf8.png")
    rows = view_rows(q.ask("command %d" % IDM_UTF8, "text"))
    check(len(rows[1]) == len(text[1].encode("utf-8")),
          "UTF-8 off: one glyph per byte: %r" % rows[1])
    check(rows[2] == text[2], "the ASCII row unchanged: %r" % rows[2])
    q.close()


def line_number(out):
    """The number the status line shows after "Line:"."""
    found = None
    found_cells = cells(out)
    for i, (x, y, s) in enumerate(found_cells):
        if s == "Line:" and i + 1 < len(found_cells):
            found = int(found_cells[i + 1][2].replace(",", ""))
    return found


def case_wrap(quen, tmp, shots):
    import json
    records = [json.dumps({"id": i, "name": "record %d" % i,
                           "tags": ["t%d" % j for j in range(i % 7 * 40 + 40)]})
               for i in range(1, 201)]
    check(min(map(len, records)) > 255, "the fixture's lines are long")
    write(tmp, "DATA.JSN", "".join(r + "\r\n" for r in records).encode())
    q = Quen(quen, tmp, "DATA.JSN", "[QUEN for Windows]\nWrapLines=1\n")
    out = q.ask("text")
    check(q.box() == "", "a message box is up")
    rows = view_rows(out)
    check(len(rows) > 10, "rows: %r" % rows[:3])
    width = len(rows[0])
    # The page from line 1: whole lines' rows, then the rows the page still has room for.
    joined, n = "", 0
    for row in rows:
        joined += row
        if len(joined) >= len(records[n]):
            check(joined == records[n], "line %d's rows: %r" % (n + 1, joined[:80]))
            joined, n = "", n + 1
    check(n >= 2, "fewer than two lines on the page")
    check(all(len(r) == width for r in rows[:3]), "rows not cut at the window's width")
    check(line_number(out) == 1, "the status line's number: %r" % line_number(out))
    out = q.ask("key Down*2", "text")
    check(view_rows(out)[0] == records[0][2 * width:3 * width], "Down moves by a row")
    check(line_number(out) == 1, "inside line 1 the status line stays at 1")
    out = q.ask("key Ctrl+G", "type 100", "key Enter", "text")
    check(line_number(out) == 100, "Go to Line 100: %r" % line_number(out))
    rows = view_rows(out)
    check("".join(rows)[:len(records[99])] == records[99], "line 100 at the top")
    shot(q, shots, "wrap.png")
    # A drag over two rows of line 100: the whole line, with the file's line end.
    view_cells = [(x, y) for x, y, s in cells(out) if s in rows]
    left = min(x for x, _ in view_cells)
    ys = sorted({y for _, y in view_cells})
    out = q.ask("drag %d %d %d %d" % (left + 20, ys[0] + 5, left + 60, ys[1] + 5),
                "command %d" % IDM_COPY, "clipboard")
    # The driver ends the clipboard's text (the line and its CR LF) with a line end of its own.
    check(out.split("\n")[-2:] == [records[99] + "\r", ""],
          "the copy of line 100: %r" % out[-120:])
    out = q.ask("key End", "text")
    rows = view_rows(out)
    check("".join(rows).endswith(records[-1]), "End shows the last line's last row")
    check(line_number(out) > 190, "End: line %r" % line_number(out))
    # Off: the mode question as before; the choice is kept in QUEN.INI.
    q.p.stdin.write(b"command %d\n" % IDM_WRAP)
    box = q.box()
    check("does not look like text" in box, "no mode question with wrapping off: %r" % box)
    q.p.stdin.write(b"key N\n")
    check(q.box() == "", "the mode question stays up after No")
    with open(os.path.join(tmp, "win", "QUEN.INI")) as f:
        check("WrapLines=0" in f.read(), "QUEN.INI does not keep Wrap Lines off")
    q.close()


def main():
    quen, case = sys.argv[1], sys.argv[2]
    shots = None
    if "--shots" in sys.argv:
        shots = os.path.abspath(sys.argv[sys.argv.index("--shots") + 1])
    with tempfile.TemporaryDirectory(prefix="quen-viewx-") as tmp:
        os.makedirs(os.path.join(tmp, "d"))
        os.makedirs(os.path.join(tmp, "win"))
        {"follow": case_follow, "utf8": case_utf8, "wrap": case_wrap}[case](quen, tmp, shots)
    print("ok", case)


if __name__ == "__main__":
    main()
