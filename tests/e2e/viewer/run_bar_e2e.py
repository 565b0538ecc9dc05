#!/usr/bin/env python3
"""End-to-end runs of the button bar and the option dialogs on a view, headless with fresh
temporary drives and Windows directory. Fixtures are ASCII with CR LF and no tabs.

  buttons   buttons clicked at the bar's coordinates ((index + 5) cx + 4, 4) show their
            effect: End and Home move the view, Copy copies a selection, Find opens Find,
            Close closes the view; a word typed in the find box and Enter shows its match and
            gives the focus back to the view; after a second word, the older entry chosen from
            the box's list finds again.
  options   Options, File Open Options and Default File Names reach QUEN.INI through Save
            Settings and come back after a restart.

usage: run_bar_e2e.py QUEN CASE
"""
import os
import re
import subprocess
import sys
import tempfile

WIN = re.compile(r'^(\s*)(\S+) (-?\d+) "(.*)" (-?\d+) (-?\d+) (\d+) (\d+)(.*)$')


def run(quen, tmp, script, name="F.TXT"):
    path = os.path.join(tmp, "script")
    with open(path, "w") as f:
        f.write(script)
    cmd = [quen, "--headless", "--windir", os.path.join(tmp, "win"),
           "--drive", "D=" + os.path.join(tmp, "d"), "--script", path, "D:\\" + name]
    p = subprocess.run(cmd, capture_output=True, timeout=300)
    if p.returncode != 0:
        sys.exit("quen failed (%d):\n%s" % (p.returncode, p.stderr.decode(errors="replace")))
    return p.stdout.decode("utf-8", errors="replace")


def check(cond, what):
    if not cond:
        sys.exit("FAIL: " + what)


def window(out, cls):
    for line in out.splitlines():
        m = WIN.match(line)
        if m and m.group(2) == cls:
            return int(m.group(5)), int(m.group(6)), m.group(9)
    return None


def left_of(page):
    """The x of the text rows: the smallest x of a "line ..." string."""
    return min(int(m) for m in re.findall(r'\n\s*(\d+) \d+ "line ', page))


def status_line(out):
    m = re.search(r'"Line:"\n\s*\d+ \d+ "(\d+)"', out)
    return int(m.group(1)) if m else None


def case_buttons(quen, tmp):
    with open(os.path.join(tmp, "d", "F.TXT"), "wb") as f:
        f.write(b"".join(b"line %d of the fixture\r\n" % i for i in range(1, 301)))
    out = run(quen, tmp, "windows\n")
    bx, by, _ = window(out, "QuenBarClass")
    cx_, _, _ = window(out, "combobox")
    cx = (cx_ - bx) * 2 // 3  # the find box stands at 1.5 cx
    def button(i):
        return "click %d %d\n" % (bx + (i + 5) * cx + 4 + 3, by + 4 + 3)
    out = run(quen, tmp, button(8) + "text\n" + button(7) + "text\n")
    parts = out.split("QuenMainClass")
    check(status_line(parts[1]) not in (None, 1), "End moved the view: %s" % status_line(parts[1]))
    check(status_line(parts[2]) == 1, "Home moved it back")
    out = run(quen, tmp, "drag 9 98 9 110\n" + button(3) + "clipboard\n")
    check(out.endswith("line 1 of the fixture\r\nline 2 of the fixture\r\n\n"), "Copy: %r" % out)
    out = run(quen, tmp, button(9) + "windows\nkey Esc\n")
    check('"Find"' in out, "Find opens the Find dialog")
    out = run(quen, tmp, button(1) + "windows\n")
    check(window(out, "QuenViewClass") is None, "Close closes the view")
    # The find box: a word and Enter, the match on the page, the focus back in the view.
    script = ("click %d %d\ntype line 250\nkey Enter\ntext\nwindows\n"
              % (cx_ + 10, by + 12))
    out = run(quen, tmp, script)
    check('"line 250 of the fixture"' in out or '"line 250"' in out, "the match shows")
    view = window(out, "QuenViewClass")
    check(view is not None and "focus" in view[2], "the focus is back in the view")
    # A second word from the top, then the older entry chosen from the list finds again.
    box = "click %d %d\n" % (cx_ + 10, by + 12)
    script = (box + "type line 250\nkey Enter\nkey Home\n" + box +
              "key Home\nkey Shift+End\ntype line 20 \nkey Enter\ntext\n" + box +
              "key Down\nkey Down\nkey Enter\ntext\n")
    out = run(quen, tmp, script)
    pages = out.split("QuenViewClass")[1:]
    check(len(pages) == 2, "two pages")
    # The match is drawn inverted, a string of its own at the text area's left.
    def match_row(page, word):
        return re.search(r'\n\s*%d \d+ "%s"' % (left_of(page), word), page) is not None
    check(match_row(pages[0], "line 20") and not match_row(pages[0], "line 250"),
          "the second word found from the top")
    check(match_row(pages[1], "line 250"), "the older entry finds again")


def case_options(quen, tmp):
    with open(os.path.join(tmp, "d", "F.TXT"), "wb") as f:
        f.write(b"one\r\n")
    ini = os.path.join(tmp, "win", "QUEN.INI")
    script = ("command 253\nkey Alt+L\nkey Alt+D\nkey Enter\n"
              "command 250\nkey Alt+L\nkey Alt+S\nkey Enter\n"
              "command 254\ntype *.LOG\nkey Enter\n"
              "command 252\nkey Enter\n")
    run(quen, tmp, script)
    def keys():
        text = open(ini).read()
        return {k: v for k, v in re.findall(r"^(\w+)=(.*)$", text, re.M)}
    first = keys()
    want = {"ConfirmLaunch": "0", "ConfirmDelete": "0", "PreviousFile": "Close",
            "NextFile": "Cascade", "Mask1": "*.LOG"}
    for k, v in want.items():
        check(first.get(k) == v, "%s=%s after Save Settings: %r" % (k, v, first.get(k)))
    # After a restart the values are read back: a save that had not read them would write the
    # defaults (ConfirmLaunch=1, PreviousFile=Min, ...) over them.
    run(quen, tmp, "command 252\nkey Enter\n")
    second = keys()
    for k, v in want.items():
        check(second.get(k) == v, "%s=%s after a restart: %r" % (k, v, second.get(k)))


def main():
    quen, case = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="quen-bar-") as tmp:
        os.makedirs(os.path.join(tmp, "d"))
        os.makedirs(os.path.join(tmp, "win"))
        {"buttons": case_buttons, "options": case_options}[case](quen, tmp)
    print("ok", case)


if __name__ == "__main__":
    main()
