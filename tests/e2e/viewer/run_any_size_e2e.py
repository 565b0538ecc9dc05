#!/usr/bin/env python3
"""End to end with no QUEN.INI: a large file reaches its last page with Ctrl+End, in text and hex
mode, with the line numbers wc -l gives, while a small file stays open in a view of its own
(its page is checked again afterwards); then, with global memory capped so the block tables
cannot grow, the same walk says "File too large." and only that view closes.

usage: run_any_size_e2e.py QUEN text BYTES | sparse BYTES | no-memory
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import big_file  # noqa: E402

HEX_ROW = re.compile(r"^([0-9A-F]{8})  ")
# The headless screen is fixed: opening the second view leaves the first as an icon here, and a
# double click restores it.
RESTORE_SMALL = "dblclick 40 536\n"
SMALL = "".join("small file line %d\n" % i for i in range(1, 11))


def setup(tmp):
    os.makedirs(os.path.join(tmp, "win"))
    os.makedirs(os.path.join(tmp, "c"))
    with open(os.path.join(tmp, "c", "SMALL.TXT"), "w") as f:
        f.write(SMALL)
    return os.path.join(tmp, "c", "SMALL.TXT")


def quen(q, tmp, big, script, env=None):
    """Runs the program on SMALL.TXT, drops the big file on the frame, runs the script."""
    path = os.path.join(tmp, "script")
    with open(path, "w") as f:
        f.write("drop %s\n" % big + script)
    cmd = [q, "--headless", "--windir", os.path.join(tmp, "win"),
           "--drive", "C=" + os.path.join(tmp, "c"), "--script", path, "C:\\SMALL.TXT"]
    p = subprocess.run(cmd, capture_output=True, timeout=600, env=env)
    out = p.stdout.decode("utf-8", errors="replace")
    if p.returncode != 0:
        sys.exit("quen failed (%d):\n%s\n%s" % (p.returncode, p.stderr.decode(errors="replace"),
                                                out[-5000:]))
    return out


def check_small_intact(out, where):
    blocks = big_file.view_blocks(out, "SMALL.TXT")
    if not blocks:
        sys.exit("%s: the small file's view is gone:\n%s" % (where, out[-3000:]))
    rows = [t for _, t, _ in big_file.text_rows(blocks[-1])]
    if rows[:10] != SMALL.splitlines():
        sys.exit("%s: the small file's view changed:\n%r" % (where, rows[:10]))


def last_page(block, where):
    """(top line, rows) of a view's page."""
    top = big_file.status_line_number(block)
    rows = [t for _, t, _ in big_file.text_rows(block)]
    if top is None or not rows:
        sys.exit("%s: no status line or rows:\n%r" % (where, block[:10]))
    return top, rows


def check_hex_end(block, size, where):
    top, rows = last_page(block, where)
    offsets = [int(m.group(1), 16) for m in (HEX_ROW.match(r) for r in rows) if m]
    want_last = (size - 1) // 16 * 16
    if not offsets or offsets[-1] != want_last:
        sys.exit("%s: hex rows end at %r, the file's last row is %X" % (where, offsets[-1:],
                                                                        want_last))
    if top + len(offsets) - 1 != (size + 15) // 16:
        sys.exit("%s: top row %d with %d rows, the file has %d rows"
                 % (where, top, len(offsets), (size + 15) // 16))


def text_case(q, tmp, nbytes):
    big = os.path.join(tmp, "c", "BIG.LOG")
    big_file.write_big_file(big, nbytes)
    size = os.path.getsize(big)
    lines = int(subprocess.run(["wc", "-l", big], capture_output=True, text=True,
                               check=True).stdout.split()[0])
    out = quen(q, tmp, big, "key Ctrl+End\ntext\nkey X\nkey Ctrl+End\ntext\n" +
               RESTORE_SMALL + "text\nquit\n")
    blocks = big_file.view_blocks(out, "BIG.LOG")
    if len(blocks) < 2:
        sys.exit("expected the big view twice, got %d:\n%s" % (len(blocks), out[-3000:]))
    top, rows = last_page(blocks[0], "text end")
    tail = subprocess.run(["tail", "-n", str(len(rows)), big], capture_output=True,
                          text=True).stdout.splitlines()
    if rows != tail or top + len(rows) - 1 != lines:
        sys.exit("text end: top %d, %d rows, wc -l %d:\n%r\n%r"
                 % (top, len(rows), lines, rows[-2:], tail[-2:]))
    check_hex_end(blocks[1], size, "hex end")
    check_small_intact(out, "text")
    print("%d MB: last line %d as wc -l, hex end row matches; the other view is intact"
          % (size >> 20, lines))


def sparse_case(q, tmp, nbytes):
    big_file.ensure_space(tmp, 0)
    big = os.path.join(tmp, "c", "SPARSE.BIN")
    with open(big, "wb") as f:
        f.truncate(nbytes)
    # The mode question is answered Yes (hex); Ctrl+End, then X to leave hex and Ctrl+End again.
    out = quen(q, tmp, big, "msgbox\nkey Y\nkey Ctrl+End\ntext\nkey X\nmsgbox\nkey N\n"
               "key Ctrl+End\ntext\n" + RESTORE_SMALL + "text\nquit\n")
    blocks = big_file.view_blocks(out, "SPARSE.BIN")
    if len(blocks) < 2:
        sys.exit("expected the sparse view twice, got %d:\n%s" % (len(blocks), out[-3000:]))
    check_hex_end(blocks[0], nbytes, "sparse hex end")
    # Out of hex mode the NULs are raw rows of 77 bytes: the last row is row ceil(size / 77).
    top, rows = last_page(blocks[1], "sparse raw end")
    if top + len(rows) - 1 != (nbytes + 76) // 77:
        sys.exit("sparse raw end: top %d with %d rows, want last row %d"
                 % (top, len(rows), (nbytes + 76) // 77))
    check_small_intact(out, "sparse")
    print("%d MB sparse: hex and raw end rows exact; the other view is intact" % (nbytes >> 20))


def no_memory_case(q, tmp):
    big = os.path.join(tmp, "c", "BIG.LOG")
    big_file.write_big_file(big, 256 << 20)  # about 8,700 blocks: the tables must grow
    env = dict(os.environ)
    # Room for what start-up and two views take (about 80 KB), not for the 100 KB and more of
    # table entries the walk needs.
    env["QUEN_GLOBAL_MEMORY_LIMIT"] = "100000"
    out = quen(q, tmp, big, "key Ctrl+End\nmsgbox\nkey Enter\n" + RESTORE_SMALL +
               "text\nquit\n", env)
    if "File too large." not in out:
        sys.exit("no \"File too large.\" message:\n%s" % out[-4000:])
    if big_file.view_blocks(out, "BIG.LOG"):
        sys.exit("the view of the file too large is still open:\n%s" % out[-3000:])
    check_small_intact(out, "no memory")
    if "Must exit" in out:
        sys.exit("the program announced its end:\n%s" % out[-3000:])
    print("capped memory: \"File too large.\", that view closed, the other intact")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    q, case = sys.argv[1], sys.argv[2]
    tmp = tempfile.mkdtemp(prefix="quen-any-size-")
    try:
        setup(tmp)
        if case == "text":
            text_case(q, tmp, int(sys.argv[3]))
        elif case == "sparse":
            sparse_case(q, tmp, int(sys.argv[3]))
        elif case == "no-memory":
            no_memory_case(q, tmp)
        else:
            sys.exit(__doc__)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
