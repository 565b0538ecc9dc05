// Image files (.bmp, .ico, .cur) read into bitmaps, icons and cursors, DrawIcon's masks and the
// system cursors.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "platform/gdi/cursor_image.h"
#include "platform/gdi/images.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds .bmp, .ico and .cur files in memory, feeds them to the readers and checks the bitmaps,
// icons and cursors that come back. Put16 and Put32 append little-endian numbers, Dib uses them
// for the header, palette and pixel rows, and BmpFile and IconFile wrap such images in a file
// header. Results are judged by drawing on the ScreenTest surface, by the ARGB pixels of a cursor,
// or by a zero handle for malformed input. The system cursors are tested without any file.
void Put16(Bytes &b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A DIB (header, palette, bits bottom-up) of w x h from a pixel function giving palette
// indexes (or 0xRRGGBB for 24 bits); iconMask appends an AND mask for icon images.
Bytes Dib(int w, int h, int bpp, const std::vector<uint32_t> &pal, uint32_t (*px)(int x, int y),
          bool iconImage, uint8_t (*mask)(int x, int y) = nullptr) {
    Bytes b;
    Put32(b, 40);
    Put32(b, uint32_t(w));
    // An icon image states twice its height, because the header counts the colour rows and the
    // mask rows together.
    Put32(b, uint32_t(iconImage ? 2 * h : h));
    Put16(b, 1);
    Put16(b, unsigned(bpp));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, uint32_t(pal.size()));
    Put32(b, 0);
    // A value 0x00RRGGBB written in little-endian order gives the bytes blue, green, red, 0, the
    // order of a DIB palette entry.
    for (uint32_t c : pal) Put32(b, c);
    // Rows are padded to 4 bytes. For w = 8, 1 bit gives 39 / 32 = 1 unit or 4 bytes, and 24 bits
    // give 223 / 32 = 6 units or 24 bytes.
    size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < w; ++x) {
            uint32_t v = px(x, y);
            switch (bpp) {
                case 1:
                    // The leftmost pixel is the highest bit, so x = 3 sets 0x10.
                    if (v) row[size_t(x) / 8] |= uint8_t(0x80 >> (x & 7));
                    break;
                // Two pixels share a byte, with the even x in the high half.
                case 4: row[size_t(x) / 2] |= uint8_t((x & 1) ? v : v << 4); break;
                case 8: row[size_t(x)] = uint8_t(v); break;
                case 24:
                    row[size_t(x) * 3] = v & 0xFF;
                    row[size_t(x) * 3 + 1] = (v >> 8) & 0xFF;
                    row[size_t(x) * 3 + 2] = (v >> 16) & 0xFF;
                    break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (iconImage) {
        // The mask has one bit per pixel and the same 4-byte padding, so 16 and 32 pixels both
        // take 4 bytes a row. Without a mask function the rows are still written, all zero, which
        // means opaque.
        size_t ms = ((size_t(w) + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            Bytes row(ms, 0);
            for (int x = 0; x < w; ++x)
                if (mask && mask(x, y)) row[size_t(x) / 8] |= uint8_t(0x80 >> (x & 7));
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

Bytes BmpFile(const Bytes &dib) {
    Bytes b{'B', 'M'};
    Put32(b, uint32_t(14 + dib.size()));
    Put32(b, 0);
    Put32(b, 14 + 40);  // approximate: the reader follows the header and palette
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

Bytes IconFile(const std::vector<std::pair<int, Bytes>> &images, bool cursor, int hx = 0,
               int hy = 0) {
    Bytes b;
    Put16(b, 0);
    Put16(b, cursor ? 2 : 1);
    Put16(b, unsigned(images.size()));
    // Image data begins after the 6-byte header and one 16-byte entry per image, so with two
    // images the first lies at 38.
    uint32_t off = uint32_t(6 + 16 * images.size());
    for (const auto &[size, dib] : images) {
        b.push_back(uint8_t(size));
        b.push_back(uint8_t(size));
        b.push_back(0);
        b.push_back(0);
        // In a cursor file these two words hold the hotspot; in an icon file they hold the planes
        // and the bit count.
        Put16(b, cursor ? unsigned(hx) : 1);
        Put16(b, cursor ? unsigned(hy) : 4);
        Put32(b, uint32_t(dib.size()));
        Put32(b, off);
        off += uint32_t(dib.size());
    }
    for (const auto &img : images) b.insert(b.end(), img.second.begin(), img.second.end());
    return b;
}

// The tests use entry 9 for red, 12 for blue and 15 for white.
const std::vector<uint32_t> kPal16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

TEST_F(ScreenTest, BmpReaderDepths) {
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // that Dib and Case take.
    auto diag = [](int x, int y) -> uint32_t { return x == y ? 1u : 0u; };
    auto quarters = [](int x, int y) -> uint32_t { return x < 4 ? 9u : 12u; };
    auto rgb = [](int x, int y) -> uint32_t { return y == 0 ? 0xFF0000u : 0x00FF00u; };
    struct Case {
        int bpp;
        std::vector<uint32_t> pal;
        uint32_t (*px)(int, int);
        POINT at;
        COLORREF want;
        POINT at2;
        COLORREF want2;
    } cases[] = {
        {1, {0x000000, 0xFFFFFF}, diag, {3, 3}, kWhite, {4, 3}, kBlack},
        {4, kPal16, quarters, {1, 5}, kRed, {6, 1}, RGB(0, 0, 255)},
        {8, kPal16, quarters, {0, 0}, kRed, {7, 7}, RGB(0, 0, 255)},
        {24, {}, rgb, {5, 0}, kRed, {5, 6}, RGB(0, 255, 0)},
    };
    for (const Case &c : cases) {
        HBITMAP bmp = plat::CreateBitmapFromBmp(BmpFile(Dib(8, 8, c.bpp, c.pal, c.px, false)));
        ASSERT_NE(bmp, 0) << c.bpp;
        BITMAP bm;
        GetObject(bmp, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 8);
        // One-bit files stay monochrome, while the 4, 8 and 24 bit files here all become 8-bit
        // bitmaps.
        EXPECT_EQ(bm.bmBitsPixel, c.bpp == 1 ? 1 : 8);
        HDC mem = CreateCompatibleDC(hdc);
        SelectObject(mem, bmp);
        // Copying a monochrome bitmap to a colour DC paints 0 bits in the text colour and 1 bits
        // in the background colour of the target, so both must be set for black and white to come
        // out as in the file.
        SetTextColor(hdc, kBlack);
        SetBkColor(hdc, kWhite);
        BitBlt(hdc, 0, 0, 8, 8, mem, 0, 0, SRCCOPY);
        EXPECT_EQ(Px(c.at.x, c.at.y), c.want) << c.bpp;
        EXPECT_EQ(Px(c.at2.x, c.at2.y), c.want2) << c.bpp;
        // The bitmap is still selected into mem, so the DC goes first.
        DeleteDC(mem);
        DeleteObject(bmp);
    }
}

TEST(ImageReaders, MalformedFilesAreRefused) {
    auto px = [](int, int) -> uint32_t { return 1; };
    Bytes good = BmpFile(Dib(8, 8, 4, kPal16, px, false));
    // The intact file must be accepted, or the refusals below would prove nothing.
    ASSERT_NE(plat::CreateBitmapFromBmp(good), 0);
    std::vector<Bytes> bad;
    // The cuts leave nothing, only the signature, part of the DIB header, part of the palette
    // (which spans bytes 54 to 118), and all but the last pixel byte.
    for (size_t n : {size_t(0), size_t(2), size_t(20), size_t(60), good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + long(n));
    Bytes huge = good;
    huge[14 + 4] = 0xFF, huge[14 + 5] = 0xFF, huge[14 + 6] = 0xFF, huge[14 + 7] = 0x7F;  // width
    bad.push_back(huge);
    Bytes depth = good;
    depth[14 + 14] = 7;  // 7 bits per pixel
    bad.push_back(depth);
    Bytes colors = good;
    colors[14 + 32] = 0xFF, colors[14 + 33] = 0xFF;  // 65535 palette entries
    bad.push_back(colors);
    for (const Bytes &b : bad) EXPECT_EQ(plat::CreateBitmapFromBmp(b), 0) << b.size();

    auto m = [](int, int) -> uint8_t { return 0; };
    Bytes ico = IconFile({{32, Dib(32, 32, 4, kPal16, px, true, m)}}, false);
    ASSERT_NE(plat::CreateIconFromFile(ico, false), 0);
    // The cuts fall inside the 6-byte header, one byte before the first entry ends at 22, inside
    // the DIB header that ends at 62, and at the last mask byte.
    for (size_t n : {size_t(0), size_t(5), size_t(21), size_t(60), ico.size() - 1})
        EXPECT_EQ(plat::CreateIconFromFile(Bytes(ico.begin(), ico.begin() + long(n)), false), 0)
            << n;
    Bytes offs = ico;
    // The offset field is the last of the entry, at 6 + 12 = 18, and becomes 0xFFFFFF.
    offs[18] = 0xFF, offs[19] = 0xFF, offs[20] = 0xFF;  // image offset past the end
    EXPECT_EQ(plat::CreateIconFromFile(offs, false), 0);
}

TEST_F(ScreenTest, IconsPickThirtyTwoAndDrawWithTheirMasks) {
    // A 16 x 16 image (all red) and a 32 x 32 one: blue, transparent on the left half, and
    // inverting in the top-right quarter (mask 1, colour white).
    auto red = [](int, int) -> uint32_t { return 9; };
    auto m16 = [](int, int) -> uint8_t { return 0; };
    auto blue = [](int x, int y) -> uint32_t {
        return x >= 16 && y < 16 ? 15u : x >= 16 ? 12u : 0u;
    };
    auto m32 = [](int x, int y) -> uint8_t { return x < 16 || y < 16 ? 1 : 0; };
    Bytes file = IconFile({{16, Dib(16, 16, 4, kPal16, red, true, m16)},
                           {32, Dib(32, 32, 4, kPal16, blue, true, m32)}},
                          false);
    HICON icon = plat::CreateIconFromFile(file, false);
    ASSERT_NE(icon, 0);
    Clear(RGB(0, 255, 0));
    // The screen is ANDed with the mask and then XORed with the colours. On green, mask 1 with
    // black changes nothing, mask 1 with white gives 00FF00 ^ FFFFFF = FF00FF, and mask 0 with
    // blue gives plain blue.
    DrawIcon(hdc, 10, 10, icon);
    EXPECT_EQ(Px(12, 40), RGB(0, 255, 0));    // transparent: the screen shows through
    EXPECT_EQ(Px(30, 12), RGB(255, 0, 255));  // inverted
    // This is icon pixel (20, 20). Blue here, and not red, also shows that the 32 x 32 image was
    // picked.
    EXPECT_EQ(Px(30, 30), RGB(0, 0, 255));    // opaque blue
    EXPECT_EQ(Px(42, 42), RGB(0, 255, 0));    // outside the 32 x 32 image
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(hdc, 0, 0, icon));  // destroyed

    // With one bit per pixel any nonzero value sets the bit, so the 9 from red selects palette
    // entry 1, white. The zero mask makes it opaque, hence 0xFFFFFFFF below.
    Bytes cur = IconFile({{32, Dib(32, 32, 1, {0, 0xFFFFFF}, red, true, m16)}}, true, 5, 7);
    HCURSOR c = plat::CreateIconFromFile(cur, true);
    std::vector<uint32_t> argb;
    int w, h, hx, hy;
    ASSERT_TRUE(plat::GetCursorImage(c, argb, w, h, hx, hy));
    EXPECT_EQ(hx, 5);
    EXPECT_EQ(hy, 7);
    EXPECT_EQ(argb[0], 0xFFFFFFFFu);
    DestroyCursor(c);
}

TEST(SystemCursors, ArtAndHotspots) {
    for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZE, IDC_SIZEWE, IDC_SIZENS,
                      IDC_SIZENWSE, IDC_SIZENESW, IDC_UPARROW}) {
        HCURSOR c = plat::SystemCursor(id);
        ASSERT_NE(c, 0);
        EXPECT_EQ(plat::SystemCursor(id), c);  // shared
        std::vector<uint32_t> argb;
        int w, h, hx, hy;
        ASSERT_TRUE(plat::GetCursorImage(c, argb, w, h, hx, hy));
        EXPECT_EQ(w, 32);
        EXPECT_LT(hx, w);
        int opaque = 0;
        for (uint32_t p : argb) opaque += (p >> 24) != 0;
        EXPECT_GT(opaque, 10);
        // argb is read row by row, 32 pixels each, and a nonzero top byte means the pixel is
        // visible.
        EXPECT_NE(argb[size_t(hy) * 32 + hx] >> 24, 0u) << "the hotspot is on the drawing";
        EXPECT_TRUE(DestroyCursor(c));  // system cursors survive
        // DestroyCursor reported success, yet the shared cursor must still give its image.
        EXPECT_TRUE(plat::GetCursorImage(c, argb, w, h, hx, hy));
    }
    std::vector<uint32_t> argb;
    int w, h, hx, hy;
    plat::GetCursorImage(plat::SystemCursor(IDC_ARROW), argb, w, h, hx, hy);
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(argb[0], 0xFF000000u);
    // An identifier that belongs to no system cursor gives a zero handle.
    EXPECT_EQ(plat::SystemCursor(MAKEINTRESOURCE(1)), 0);
    EXPECT_NE(plat::SystemIcon(IDI_HAND), 0);
}

}  // namespace
