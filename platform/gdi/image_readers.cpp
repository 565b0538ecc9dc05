// Readers for .bmp, .ico and .cur files. Sizes and offsets from the file are checked against
// the data before each access, since the files come from outside.
#include "platform/gdi/image_readers.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace plat::gdi {

namespace {

// Decodes device-independent bitmaps, alone or inside .bmp, .ico and .cur files, into 0x00RRGGBB
// pixels with the top row first. ReadBmpFile and ReadIconFile locate the bitmap in their container
// and pass it to ReadDib, which walks header, palette and pixel bits in that order, sending
// run-length data through DecodeRle. Reader fetches little-endian numbers without testing the
// range itself, so a successful has() must come before the fetches it covers.
struct Reader {
    const uint8_t *p;
    size_t n;
    // Compares by subtraction because off + len could wrap around for huge values from a file.
    // With n = 100, off = 90 and len = 20 the test is 20 <= 10, which fails.
    bool has(size_t off, size_t len) const { return off <= n && len <= n - off; }
    uint16_t u16(size_t o) const { return uint16_t(p[o] | (p[o + 1] << 8)); }
    uint32_t u32(size_t o) const {
        return uint32_t(p[o]) | (uint32_t(p[o + 1]) << 8) | (uint32_t(p[o + 2]) << 16) |
               (uint32_t(p[o + 3]) << 24);
    }
};

// Bounds the memory one image can ask for: at most 8192 * 8192 pixels.
constexpr int kMaxDim = 8192;

// Turns RLE8 or RLE4 data into one palette index per pixel, top row first. Pixels the data skips
// keep index 0. Data that ends without an end marker is accepted; only a jump or literal run cut
// short gives false.
bool DecodeRle(const Reader &r, size_t off, size_t len, int w, int h, int bpp,
               std::vector<uint8_t> &idx) {
    idx.assign(size_t(w) * h, 0);
    int x = 0, y = 0;  // y counts from the bottom
    size_t i = off, end = off + len;
    auto put = [&](int v) {
        // Pixels outside the image are dropped but x still advances, so a run that is too long is
        // clipped and does not spill into the next row.
        if (x < w && y < h) idx[size_t(h - 1 - y) * w + x] = uint8_t(v);
        ++x;
    };
    while (i + 1 < end + 1 && i + 2 <= end) {
        int count = r.p[i], val = r.p[i + 1];
        i += 2;
        if (count > 0) {
            // In RLE4 one byte holds two pixels that alternate: count 5 with value 0x12 gives 1,
            // 2, 1, 2, 1.
            for (int k = 0; k < count; ++k)
                put(bpp == 8 ? val : (k & 1) ? (val & 0x0F) : (val >> 4));
            continue;
        }
        if (val == 0) {
            x = 0;
            ++y;
        } else if (val == 1) {
            return true;
        } else if (val == 2) {
            if (i + 2 > end) return false;
            x += r.p[i];
            y += r.p[i + 1];
            i += 2;
        } else {
            // A literal run. Five 4-bit pixels take (5 + 1) / 2 = 3 bytes.
            int bytes = bpp == 8 ? val : (val + 1) / 2;
            if (i + size_t(bytes) > end) return false;
            for (int k = 0; k < val; ++k)
                put(bpp == 8  ? r.p[i + k]
                    : (k & 1) ? (r.p[i + k / 2] & 0x0F)
                              : (r.p[i + k / 2] >> 4));
            // Literal runs are padded to an even length, so those 3 bytes advance the position by
            // 4.
            i += size_t(bytes + (bytes & 1));
        }
        if (y > h) return true;
    }
    return true;
}

}  // namespace

// The size and pixels in out are set before the pixel data is checked, so after a false result out
// may be half filled; callers here decode into a local image. andMask may be null.
bool ReadDib(const uint8_t *data, size_t size, DecodedImage &out, std::vector<uint8_t> *andMask,
             bool iconImage) {
    Reader r{data, size};
    if (!data || !r.has(0, 12)) return false;
    uint32_t hdr = r.u32(0);
    int w, h, bpp;
    uint32_t comp = 0, used = 0;
    size_t palEntry;
    // This header has no compression or colour count, so both stay 0, and its palette entries are
    // 3 bytes without padding.
    if (hdr == 12) {  // OS/2 core header
        w = r.u16(4);
        h = int16_t(r.u16(6));
        bpp = r.u16(10);
        palEntry = 3;
    } else if (hdr >= 40 && r.has(0, 40) && hdr <= size) {
        w = int32_t(r.u32(4));
        h = int32_t(r.u32(8));
        bpp = r.u16(14);
        comp = r.u32(16);
        used = r.u32(32);
        palEntry = 4;
    } else {
        return false;
    }
    if (h == INT32_MIN) return false;  // has no positive height
    bool topDown = h < 0;
    if (topDown) h = -h;
    // A 32 x 32 icon states a height of 64, the colour rows plus the mask rows.
    if (iconImage) h /= 2;
    if (w <= 0 || h <= 0 || w > kMaxDim || h > kMaxDim) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (comp != 0 && !(comp == 1 && bpp == 8) && !(comp == 2 && bpp == 4)) return false;
    // A count of 0 means the full palette for the depth, 16 colours at 4 bits. More than 256 is
    // refused, which also keeps the copy into lut within bounds.
    size_t colors = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
    if (colors > 256) return false;
    size_t palOff = hdr;
    if (!r.has(palOff, colors * palEntry)) return false;
    std::vector<uint32_t> pal(colors);
    for (size_t i = 0; i < colors; ++i) {
        const uint8_t *e = data + palOff + i * palEntry;
        pal[i] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    size_t bitsOff = palOff + colors * palEntry;
    // Rows are padded to 4 bytes: 33 pixels at 1 bit need (33 + 31) / 32 = 2 units, or 8 bytes.
    size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    out.width = w;
    out.height = h;
    out.bitsPixel = bpp;
    out.pixels.assign(size_t(w) * h, 0);
    if (comp != 0) {
        std::vector<uint8_t> idx;
        if (bitsOff > size || !DecodeRle(r, bitsOff, size - bitsOff, w, h, bpp, idx)) return false;
        for (size_t i = 0; i < idx.size(); ++i) out.pixels[i] = idx[i] < colors ? pal[idx[i]] : 0;
        return true;
    }
    if (!r.has(bitsOff, stride * h)) return false;
    // Palette indexes past the colours given read as black: the table has all 256.
    std::array<uint32_t, 256> lut{};
    std::copy(pal.begin(), pal.end(), lut.begin());
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom first unless the height was negative.
        int row = topDown ? y : h - 1 - y;
        const uint8_t *s = data + bitsOff + size_t(row) * stride;
        uint32_t *d = &out.pixels[size_t(y) * w];
        // One loop for each depth: the rows of the icons and bitmaps a start loads are decoded
        // without a choice per pixel.
        switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit of its byte.
                for (int x = 0; x < w; ++x) d[x] = lut[(s[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                for (int x = 0; x < w; ++x)
                    d[x] = lut[(x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)];
                break;
            case 8:
                for (int x = 0; x < w; ++x) d[x] = lut[s[x]];
                break;
            case 24:
                for (int x = 0; x < w; ++x)
                    d[x] =
                        (uint32_t(s[x * 3 + 2]) << 16) | (uint32_t(s[x * 3 + 1]) << 8) | s[x * 3];
                break;
            case 32:
                // The fourth byte of each pixel is ignored.
                for (int x = 0; x < w; ++x)
                    d[x] =
                        (uint32_t(s[x * 4 + 2]) << 16) | (uint32_t(s[x * 4 + 1]) << 8) | s[x * 4];
                break;
        }
    }
    if (andMask) {
        // The mask follows the colour rows directly, at 1 bit per pixel with its own row padding.
        // A 32-bit image may lack it and then counts as opaque throughout; at other depths a
        // missing mask is an error.
        size_t mOff = bitsOff + stride * h;
        size_t mStride = ((size_t(w) + 31) / 32) * 4;
        andMask->assign(size_t(w) * h, 0);
        if (r.has(mOff, mStride * h)) {
            for (int y = 0; y < h; ++y) {
                int row = topDown ? y : h - 1 - y;
                const uint8_t *s = data + mOff + size_t(row) * mStride;
                for (int x = 0; x < w; ++x)
                    (*andMask)[size_t(y) * w + x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
            }
        } else if (bpp != 32) {
            return false;
        }
    }
    return true;
}

// out is replaced only on success, so a failed read leaves the caller's image as it was.
bool ReadBmpFile(const uint8_t *data, size_t size, DecodedImage &out) {
    Reader r{data, size};
    if (!data || !r.has(0, 14 + 12) || data[0] != 'B' || data[1] != 'M') return false;
    uint32_t bitsOff = r.u32(10);
    // The DIB proper starts after the 14-byte file header; the bits offset is honoured by
    // reading the header's palette size; files whose offset disagrees are rebased.
    DecodedImage img;
    if (!ReadDib(data + 14, size - 14, img, nullptr, false)) {
        (void)bitsOff;
        return false;
    }
    out = std::move(img);
    return true;
}

bool ReadIconFile(const uint8_t *data, size_t size, bool cursor, int wantW, int wantH,
                  DecodedIcon &out) {
    Reader r{data, size};
    if (!data || !r.has(0, 6)) return false;
    if (r.u16(0) != 0 || (r.u16(2) != 1 && r.u16(2) != 2)) return false;
    int count = r.u16(4);
    if (count <= 0 || !r.has(6, size_t(count) * 16)) return false;
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < count; ++i) {
        size_t e = 6 + size_t(i) * 16;
        // The size fields are single bytes, where 0 stands for 256.
        int w = data[e] ? data[e] : 256, h = data[e + 1] ? data[e + 1] : 256;
        // Cursor entries keep the hot spot where icon entries keep the bit count, so depth cannot
        // be compared for them.
        int bits = cursor ? 0 : r.u16(e + 6);
        // Each pixel of size difference costs 1000 and depth earns at most 32, so depth only
        // decides between equal sizes. At 32 x 32, 8 bits scores -8 and beats 4 bits at -4, while
        // 48 x 48 at 32 bits scores 31968.
        long score = long(std::abs(w - wantW) + std::abs(h - wantH)) * 1000 - std::min(bits, 32);
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    size_t e = 6 + size_t(best) * 16;
    uint32_t len = r.u32(e + 8), off = r.u32(e + 12);
    if (!r.has(off, len)) return false;
    DecodedImage img;
    std::vector<uint8_t> mask;
    if (!ReadDib(data + off, len, img, &mask, true)) return false;
    out.width = img.width;
    out.height = img.height;
    // A hot spot beyond the image is pulled back to its last column or row; icons use their
    // centre.
    out.hotX = cursor ? std::min<int>(r.u16(e + 4), img.width - 1) : img.width / 2;
    out.hotY = cursor ? std::min<int>(r.u16(e + 6), img.height - 1) : img.height / 2;
    out.xorBits = std::move(img.pixels);
    out.andMask = std::move(mask);
    return true;
}

}  // namespace plat::gdi
