"""A large text file written fast, and running the program headless on it.

The file is made of 64 KiB chunks of 1,024 lines of 64 bytes. Every line names its chunk and
its place in the chunk, so each line is unique and a page shows where in the file it is:
    "chunk 00000123 line 0456 of the large test file some filler txt\\n"
A few chosen lines carry a word instead of their filler text (same length), and the last
chunk's last line is a unique end marker. Writing it costs one bytes.replace per chunk.
"""
import os
import re
import subprocess
import sys

LINE = 64
PER_CHUNK = 1024
CHUNK = LINE * PER_CHUNK
FILLER = b"some filler txt"
ROW = re.compile(r'^\s*(-?\d+) (-?\d+) "(.*)"$')


def _template():
    lines = [b"chunk ######## line %04d of the large test file %s\n" % (i, FILLER)
             for i in range(PER_CHUNK)]
    assert all(len(s) == LINE for s in lines)
    return b"".join(lines)


def write_big_file(path, nbytes, words=None, end_marker=b"the very last line marker"):
    """Writes about nbytes (whole chunks) to path. words maps (chunk, line) -> a word of at most
    len(FILLER) bytes put in place of that line's filler. Returns the number of chunks."""
    words = words or {}
    chunks = max(1, nbytes // CHUNK)
    tpl = _template()
    by_chunk = {}
    for (c, l), w in words.items():
        by_chunk.setdefault(c, []).append((l, w))
    with open(path, "wb", buffering=1 << 22) as f:
        for c in range(chunks):
            data = tpl.replace(b"########", b"%08d" % c)
            if c in by_chunk or c == chunks - 1:
                buf = bytearray(data)
                items = list(by_chunk.get(c, []))
                if c == chunks - 1:
                    items.append((PER_CHUNK - 1, end_marker[:len(FILLER)]))
                for l, w in items:
                    at = l * LINE + LINE - 1 - len(FILLER)
                    buf[at:at + len(FILLER)] = w.ljust(len(FILLER))
                data = bytes(buf)
            f.write(data)
    return chunks


def run(quen, tmp, args, script, timeout=300):
    path = os.path.join(tmp, "script")
    with open(path, "w") as f:
        f.write(script)
    cmd = [quen, "--headless", "--windir", os.path.join(tmp, "win"),
           "--drive", "C=" + os.path.join(tmp, "c"), "--script", path] + args
    p = subprocess.run(cmd, capture_output=True, timeout=timeout)
    if p.returncode != 0:
        sys.exit("quen failed (%d):\n%s\n%s" % (p.returncode, p.stderr.decode(errors="replace"),
                                                p.stdout.decode(errors="replace")[:5000]))
    return p.stdout.decode("utf-8", errors="replace")


def view_blocks(out, title):
    """The strings of each `text` query's block for the view window titled `title`, in order of
    the queries; each block is a list of (x, y, string)."""
    blocks, cur = [], None
    for line in out.splitlines():
        m = ROW.match(line)
        if not m:
            if cur is not None:
                blocks.append(cur)
                cur = None
            if line.startswith("QuenViewClass") and title in line:
                cur = []
            continue
        if cur is not None:
            cur.append((int(m.group(1)), int(m.group(2)), m.group(3)))
    if cur is not None:
        blocks.append(cur)
    return blocks


def text_rows(block):
    """(y, text, pieces) of the text area's rows, top to bottom: the strings of one row joined
    left to right (a found match is drawn as a piece of its own), the status line left out."""
    status_y = max((y for x, y, s in block if s == "Line:"), default=None)
    rows = {}
    for x, y, s in block:
        if status_y is not None and y >= status_y:
            continue
        rows.setdefault(y, []).append((x, s))
    # The text area's rows start at its left margin; the title bar's caption does not.
    starts = [min(p)[0] for p in rows.values()]
    left = max(set(starts), key=starts.count) if starts else 0
    out = []
    for y in sorted(rows):
        pieces = sorted(rows[y])
        if pieces[0][0] != left:
            continue
        out.append((y, "".join(s for _, s in pieces), pieces))
    return out


def status_line_number(block):
    """The top line number the status line shows."""
    pieces = sorted((x, y, s) for x, y, s in block)
    for i, (x, y, s) in enumerate(pieces):
        if s == "Line:":
            for x2, y2, s2 in pieces:
                if y2 == y and x2 > x and re.fullmatch(r"[0-9,]+", s2):
                    return int(s2.replace(",", ""))
    return None
