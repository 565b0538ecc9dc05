#!/usr/bin/env python3
"""End-to-end: names that are no openable regular file, given on the command line as DOS paths
and as host paths. Each must give the open error as a message box, never hang or end the
program: a FIFO with no writer, a link to a device, the device itself, a loop of links, a DOS
path longer than DOS allows. A directory opens a directory window, no view. A file reached through a directory link inside a
drive opens by its DOS path and by its host path alike.

usage: run_hostile_files_e2e.py QUEN
"""
import os
import subprocess
import sys
import tempfile

# The open error as the viewer gives it, or as the file search's locating step gives it (its
# "Could not open matching file", or the DOS error with the offer to search for the name).
OPEN_ERROR = ("text: Could not open that file.", "text: Could not open matching file",
              "text: Access denied", "text: Path not found", "text: Invalid path")


def run(quen, tmp, name):
    script = os.path.join(tmp, "script")
    with open(script, "w") as f:
        # The messages (the file search's open error may come before the viewer's), then the
        # windows after they were answered: the program goes on.
        f.write("msgbox\nkey Enter\nmsgbox\nkey Enter\nmsgbox\nwindows\n")
    cmd = [quen, "--headless", "--windir", os.path.join(tmp, "win"),
           "--drive", "D=" + os.path.join(tmp, "d"), "--script", script, name]
    try:
        p = subprocess.run(cmd, capture_output=True, timeout=60)
    except subprocess.TimeoutExpired:
        return None, "hung"
    return p.returncode, p.stdout.decode("utf-8", errors="replace")


def main():
    quen = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="quen-hostile-") as tmp:
        d = os.path.join(tmp, "d")
        os.makedirs(d)
        os.makedirs(os.path.join(tmp, "win"))
        os.mkfifo(os.path.join(d, "pipe"))
        os.symlink("/dev/zero", os.path.join(d, "zero"))
        os.makedirs(os.path.join(d, "sub"))
        os.symlink("loop2", os.path.join(d, "loop1"))
        os.symlink("loop1", os.path.join(d, "loop2"))
        long_dos = "D:\\" + "ABCDEFGH\\" * 20 + "X.TXT"
        cases = [
            ("D:\\PIPE", OPEN_ERROR),
            (os.path.join(d, "pipe"), OPEN_ERROR),
            ("D:\\ZERO", OPEN_ERROR),
            (os.path.join(d, "zero"), OPEN_ERROR),
            ("/dev/zero", OPEN_ERROR),
            ("D:\\LOOP1", OPEN_ERROR),
            (os.path.join(d, "loop1"), OPEN_ERROR),
            # Too long for DOS: the open error or the path error, but a message.
            (long_dos, OPEN_ERROR),
        ]
        rc, out = run(quen, tmp, "D:\\SUB")
        if rc != 0 or "QuenDirClass" not in out or "QuenViewClass" in out:
            failures.append("D:\\SUB: no directory window\n%s" % out)
        for name, wanted in cases:
            rc, out = run(quen, tmp, name)
            if rc is None:
                failures.append("%s: the program hung" % name)
                continue
            lines = out.splitlines()
            first = lines[:2]
            if rc != 0:
                failures.append("%s: exit %d\n%s" % (name, rc, out))
            elif not any(any(l.startswith(w) for w in wanted) for l in first):
                failures.append("%s: no open error, got %r" % (name, first))
            elif "none" not in lines:
                failures.append("%s: the message did not go\n%s" % (name, out))
            elif "QuenViewClass" in out:
                failures.append("%s: a view window opened\n%s" % (name, out))
        # A file reached through a directory link inside the drive opens by either path.
        os.makedirs(os.path.join(d, "real"))
        with open(os.path.join(d, "real", "f.txt"), "w") as f:
            f.write("through the link\n")
        os.symlink("real", os.path.join(d, "link"))
        for name in ("D:\\LINK\\F.TXT", os.path.join(d, "link", "f.txt")):
            rc, out = run(quen, tmp, name)
            if rc != 0 or "QuenViewClass" not in out or "caption:" in out.splitlines()[0]:
                failures.append("%s: did not open through the link\n%s" % (name, out))
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
