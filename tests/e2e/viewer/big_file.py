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


SKIP = 77  # the exit status ctest is told means "skipped"


def ensure_space(folder, nbytes):
    """Ends the test as skipped when the folder's file system cannot hold the file with room to
    spare: a full disk would make the test fail for a reason that is not the program's."""
    st = os.statvfs(folder)
    free = st.f_bavail * st.f_frsize
    if free < nbytes + (512 << 20):
        print("skipped: %d MB free in %s, %d MB needed" % (free >> 20, folder, (nbytes >> 20) + 512))
        sys.exit(SKIP)


def write_big_file(path, nbytes, words=None, end_marker=b"the very last line marker"):
    """Writes about nbytes (whole chunks) to path. words maps (chunk, line) -> a word of at most
    len(FILLER) bytes put in place of that line's filler. Returns the number of chunks."""
    ensure_space(os.path.dirname(os.path.abspath(path)), nbytes)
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


def png_rows(path, upto):
    """The RGB(A) rows 0..upto of an 8-bit, non-interlaced PNG as lists of pixel tuples."""
    import struct
    import zlib
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6)
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    rows = []
    for y in range(min(upto + 1, h)):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return rows
