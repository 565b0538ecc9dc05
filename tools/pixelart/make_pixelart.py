#!/usr/bin/env python3
"""Writes the program's icons (.ico), cursors (.cur) and bitmaps (.bmp) from the text pictures
in art.txt, in the 16 colours of the Windows 3.1 palette.

    make_pixelart.py [--out DIR] [--preview FILE.png]

art.txt holds blocks:

    icon NAME FILE            32 x 32, 16 colours, '.' is transparent
    cursor NAME FILE X Y      32 x 32, black and white, hot spot at X Y;
                              '.' transparent, 'x' inverts the screen
    bitmap NAME FILE W H [BG] W x H, 16 colours, '.' is colour BG (default s)

followed by the picture's rows and a line "end". Short rows and missing rows are filled
with '.'. A line "copy NAME FILE FROM [shift DX DY]" repeats an earlier picture (moved).
Colour letters:
    k black  r dark red  g dark green  y olive  b navy  p purple  t teal  s silver
    d grey   R red       G green       Y yellow B blue  M magenta C cyan  w white
"""
import argparse
import os
import struct
import sys
import zlib

PALETTE = "krgybptsdRGYBMCw"
RGB = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# The order of the colours in the files (the usual 16-colour device order).
FILE_ORDER = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
              (0, 128, 128), (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0),
              (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


class Picture:
    def __init__(self, kind, name, file, w, h, bg="s", hotspot=(0, 0)):
        self.kind, self.name, self.file = kind, name, file
        self.w, self.h, self.bg, self.hotspot = w, h, bg, hotspot
        self.rows = []

    def grid(self):
        rows = [r.ljust(self.w, ".")[: self.w] for r in self.rows[: self.h]]
        rows += ["." * self.w] * (self.h - len(rows))
        return rows


def parse(path):
    pictures, current, by_name = [], None, {}
    for lineno, raw in enumerate(open(path, encoding="ascii"), 1):
        line = raw.rstrip("\n")
        if current is None:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            kind = words[0]
            if kind == "icon":
                current = Picture("icon", words[1], words[2], 32, 32)
            elif kind == "cursor":
                current = Picture("cursor", words[1], words[2], 32, 32,
                                  hotspot=(int(words[3]), int(words[4])))
            elif kind == "bitmap":
                bg = words[5] if len(words) > 5 else "s"
                current = Picture("bitmap", words[1], words[2], int(words[3]), int(words[4]), bg)
            elif kind == "copy":
                src = by_name[words[3]]
                pic = Picture(src.kind, words[1], words[2], src.w, src.h, src.bg, src.hotspot)
                rows = src.grid()
                if len(words) > 4 and words[4] == "shift":
                    dx, dy = int(words[5]), int(words[6])
                    fill = "."
                    rows = [fill * src.w] * dy + rows[: src.h - dy] if dy >= 0 else rows[-dy:]
                    rows = [(fill * dx + r)[: src.w] for r in rows]
                pic.rows = rows
                pictures.append(pic)
                by_name[pic.name] = pic
                continue
            else:
                sys.exit(f"{path}:{lineno}: unknown statement {kind}")
            continue
        if line.strip() == "end":
            pictures.append(current)
            by_name[current.name] = current
            current = None
            continue
        allowed = PALETTE + "." + ("x" if current.kind == "cursor" else "")
        for ch in line:
            if ch not in allowed:
                sys.exit(f"{path}:{lineno}: '{ch}' is not a colour of {current.name}")
        current.rows.append(line)
    if current is not None:
        sys.exit(f"{path}: {current.name} has no end")
    return pictures


def file_index(ch):
    return FILE_ORDER.index(RGB[PALETTE.index(ch)])


def palette_bytes():
    return b"".join(bytes((b, g, r, 0)) for (r, g, b) in FILE_ORDER)


def pack4(rows):
    """4-bit rows, bottom-up, each padded to 4 bytes."""
    out = b""
    for row in reversed(rows):
        data = bytearray()
        for i in range(0, len(row), 2):
            hi = row[i]
            lo = row[i + 1] if i + 1 < len(row) else 0
            data.append((hi << 4) | lo)
        while len(data) % 4:
            data.append(0)
        out += bytes(data)
    return out


def pack1(rows):
    out = b""
    for row in reversed(rows):
        data = bytearray()
        for i in range(0, len(row), 8):
            byte = 0
            for j in range(8):
                if i + j < len(row) and row[i + j]:
                    byte |= 0x80 >> j
            data.append(byte)
        while len(data) % 4:
            data.append(0)
        out += bytes(data)
    return out


def info_header(w, h, bits, image_bytes):
    return struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, image_bytes, 0, 0,
                       1 << bits, 0)


def icon_bytes(pic):
    g = pic.grid()
    xor = [[0 if c == "." else file_index(c) for c in r] for r in g]
    mask = [[1 if c == "." else 0 for c in r] for r in g]
    body = pack4(xor) + pack1(mask)
    image = info_header(pic.w, pic.h * 2, 4, len(body)) + palette_bytes() + body
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", pic.w, pic.h, 16, 0, 1, 4, len(image), 6 + 16)
    return head + entry + image


def cursor_bytes(pic):
    g = pic.grid()
    # AND 1 keeps the screen, XOR 1 then inverts it; AND 0 paints XOR's colour.
    xor = [[1 if c in "wx" else 0 for c in r] for r in g]
    mask = [[1 if c in ".x" else 0 for c in r] for r in g]
    body = pack1(xor) + pack1(mask)
    pal = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info_header(pic.w, pic.h * 2, 1, len(body)) + pal + body
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", pic.w, pic.h, 2, 0, pic.hotspot[0], pic.hotspot[1],
                        len(image), 6 + 16)
    return head + entry + image


def bitmap_bytes(pic):
    g = pic.grid()
    px = [[file_index(pic.bg if c == "." else c) for c in r] for r in g]
    body = pack4(px)
    info = info_header(pic.w, pic.h, 4, len(body)) + palette_bytes()
    offset = 14 + len(info)
    head = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return head + info + body


def write_preview(pictures, path, scale=4):
    """A sheet of every picture, enlarged, on a checkered grey (for looking at them)."""
    cell = 34 * scale
    cols = 8
    rows = (len(pictures) + cols - 1) // cols
    W, H = cols * cell, rows * cell
    img = [[(160, 160, 160) if ((x // 8 + y // 8) % 2) else (176, 176, 176) for x in range(W)]
           for y in range(H)]
    for n, pic in enumerate(pictures):
        ox, oy = (n % cols) * cell + scale, (n // cols) * cell + scale
        for y, row in enumerate(pic.grid()):
            for x, c in enumerate(row):
                if c == "." and pic.kind != "bitmap":
                    continue
                if c == "x":
                    color = (255, 0, 255)
                else:
                    color = RGB[PALETTE.index(pic.bg if c == "." else c)]
                for dy in range(scale):
                    for dx in range(scale):
                        img[oy + y * scale + dy][ox + x * scale + dx] = color
    raw = b"".join(b"\0" + bytes(v for p in r for v in p) for r in img)
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--art", default=os.path.join(here, "art.txt"))
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "shell", "res"))
    ap.add_argument("--preview")
    args = ap.parse_args()
    pictures = parse(args.art)
    os.makedirs(args.out, exist_ok=True)
    writers = {"icon": icon_bytes, "cursor": cursor_bytes, "bitmap": bitmap_bytes}
    for pic in pictures:
        with open(os.path.join(args.out, pic.file), "wb") as f:
            f.write(writers[pic.kind](pic))
    if args.preview:
        write_preview(pictures, args.preview)
    print(f"wrote {len(pictures)} pictures to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
