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

    def ask(self, *lines):
        # `msgbox` answers "none" last when no box is up: the end of this request's output.
        self.p.stdin.write(("\n".join(lines + ("msgbox",)) + "\n").encode())
        self.p.stdin.flush()
        out = []
        while True:
            while b"\n" not in self.buf:
                ready, _, _ = select.select([self.p.stdout], [], [], 120)
                chunk = os.read(self.p.stdout.fileno(), 65536) if ready else b""
                if not chunk:
                    self.p.kill()
                    sys.exit("quen stopped answering:\n" + self.p.stderr.read().decode())
                self.buf += chunk
            line, self.buf = self.buf.split(b"\n", 1)
            line = line.decode("utf-8", errors="replace")
            if line == "none":
                return "\n".join(out)
            out.append(line)

    def close(self):
        self.p.stdin.write(b"quit\n")
        self.p.stdin.close()
        rc = self.p.wait(timeout=120)
        if rc != 0:
            sys.exit("quen failed (%d):\n%s" % (rc, self.p.stderr.read().decode()))


def view_rows(out):
    """The rows of the last `text` block of the view: strings at its text area's left."""
    block, cur = None, None
    for line in out.splitlines():
        m = ROW.match(line)
        if m and cur is not None:
            cur.append((int(m.group(1)), int(m.group(2)), m.group(3)))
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
    check(q.ask("msgbox") == "", "a message box is up after the cut")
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
    block = [ROW.match(l).groups() for l in out.splitlines() if ROW.match(l)]
    left = min(int(x) for x, y, s in block if s == text[2])
    ys = {s: int(y) for x, y, s in block}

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


def main():
    quen, case = sys.argv[1], sys.argv[2]
    shots = None
    if "--shots" in sys.argv:
        shots = os.path.abspath(sys.argv[sys.argv.index("--shots") + 1])
    with tempfile.TemporaryDirectory(prefix="quen-viewx-") as tmp:
        os.makedirs(os.path.join(tmp, "d"))
        os.makedirs(os.path.join(tmp, "win"))
        {"follow": case_follow, "utf8": case_utf8}[case](quen, tmp, shots)
    print("ok", case)


if __name__ == "__main__":
    main()
