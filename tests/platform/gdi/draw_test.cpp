// Drawing against pixels: lines, rectangles, fills, ellipses and pies, inverting and XOR
// drawing, block transfers with raster operations, stretching, clipping and scrolling.
#include <vector>

#include "gdi_fixture.h"

namespace {

// The screen is cleared before each case, so the whole-surface count measures a single line. The
// count is the longer of the two distances, because the last point is left out: (10,10) to (20,20)
// gives 10. The fourth case runs leftwards to show that the omitted pixel is the point given to
// LineTo, not the rightmost one: it paints x 21 to 30.
TEST_F(ScreenTest, LinesExcludeTheirEndPoint) {
    struct Case {
        POINT a, b;
        int pixels;
        POINT lastIn, firstOut;
    } cases[] = {
        {{10, 10}, {20, 10}, 10, {19, 10}, {20, 10}},
        {{10, 10}, {10, 30}, 20, {10, 29}, {10, 30}},
        {{10, 10}, {20, 20}, 10, {19, 19}, {20, 20}},
        {{30, 20}, {20, 20}, 10, {21, 20}, {20, 20}},
    };
    for (const Case &c : cases) {
        Clear(kWhite);
        MoveTo(hdc, c.a.x, c.a.y);
        LineTo(hdc, c.b.x, c.b.y);
        EXPECT_EQ(CountAll(kBlack), c.pixels) << c.a.x << "," << c.a.y << " -> " << c.b.x;
        EXPECT_EQ(Px(c.lastIn.x, c.lastIn.y), kBlack);
        EXPECT_EQ(Px(c.firstOut.x, c.firstOut.y), kWhite);
        // The current position moves to the unpainted end point, so a following LineTo would start
        // there and paint it. The position comes back with x in the low word and y in the high
        // word.
        EXPECT_EQ(GetCurrentPosition(hdc), MAKELONG(c.b.x, c.b.y));
    }
}

TEST_F(ScreenTest, PolylineJoinsDrawEachPixelOnceSoXorPensStaySolid) {
    SetROP2(hdc, R2_XORPEN);
    // With all colour bits set, XOR flips white to black and black to white. A pixel touched twice
    // within one Polyline would turn white again and bring the count below 120, four sides of 30
    // pixels.
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(hdc, red);
    POINT pts[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}};
    Polyline(hdc, pts, 5);
    EXPECT_EQ(CountAll(kBlack), 120);  // a closed square of 30 x 30, no doubled corner
    Polyline(hdc, pts, 5);
    EXPECT_EQ(CountAll(kBlack), 0);  // drawn again it erases itself
    // The pen has to leave the DC before it is deleted, since DeleteObject refuses a selected
    // object.
    SelectObject(hdc, old);
    DeleteObject(red);
}

TEST_F(ScreenTest, RectangleFramesWithThePenAndFillsWithTheBrush) {
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(hdc, red);
    Rectangle(hdc, 10, 10, 30, 20);
    // The top and bottom rows hold 20 pixels each. The side columns are 10 high, but their corners
    // are already counted, so they add 8 each: 56 in all.
    EXPECT_EQ(Count({10, 10, 30, 20}, kBlack), 2 * 20 + 2 * 8);
    EXPECT_EQ(Count({11, 11, 29, 19}, kRed), 18 * 8);
    EXPECT_EQ(Px(30, 15), kWhite);  // right and bottom edges excluded
    EXPECT_EQ(Px(20, 20), kWhite);

    // Without a pen the filled area loses its right column and bottom row.
    Clear(kWhite);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    Rectangle(hdc, 10, 10, 30, 20);
    // The box of 20 x 10 shrinks to 19 x 9, so column 29 and row 19 stay white although a pen
    // would have framed them.
    EXPECT_EQ(CountAll(kRed), 19 * 9);
    EXPECT_EQ(Px(10, 10), kRed);
    EXPECT_EQ(Px(29, 15), kWhite);

    // A hollow brush leaves the inside alone.
    Clear(kWhite);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(hdc, 10, 10, 30, 20);
    EXPECT_EQ(CountAll(kBlack), 56);
    EXPECT_EQ(CountAll(kRed), 0);
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    // The delete succeeds because the brush left the DC when the hollow brush was selected.
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(ScreenTest, WidePensDrawInsideTheRectangle) {
    HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
    HGDIOBJ old = SelectObject(hdc, wide);
    Rectangle(hdc, 10, 10, 30, 30);
    // The frame takes three pixels from each side, leaving 20 - 2 * 3 = 14 untouched in both
    // directions, so 400 - 196 = 204 pixels are black. The pixel at (9,9) would be black if the
    // pen were centred on the edge.
    EXPECT_EQ(Count({10, 10, 30, 30}, kBlack), 20 * 20 - 14 * 14);
    EXPECT_EQ(Px(9, 9), kWhite);
    SelectObject(hdc, old);
    DeleteObject(wide);
}

TEST_F(ScreenTest, FillFrameAndInvertRect) {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{5, 5, 25, 15};
    FillRect(hdc, &r, red);
    EXPECT_EQ(CountAll(kRed), 200);
    // The one-pixel frame is painted inside the rectangle, over the fill, so the red area drops
    // from 20 x 10 to 18 x 8.
    FrameRect(hdc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(CountAll(kBlack), 2 * 20 + 2 * 8);
    EXPECT_EQ(CountAll(kRed), 18 * 8);
    InvertRect(hdc, &r);
    EXPECT_EQ(CountAll(RGB(0, 255, 255)), 18 * 8);
    // The inverted frame is now as white as the surroundings, so the count has to be limited to
    // the rectangle.
    EXPECT_EQ(Count(r, kWhite), 2 * 20 + 2 * 8);
    InvertRect(hdc, &r);
    EXPECT_EQ(CountAll(kRed), 18 * 8);
    DeleteObject(red);
}

// DSTINVERT ignores the brush: green becomes magenta. PATINVERT combines both: yellow XOR red
// leaves green.
TEST_F(ScreenTest, PatBltOperations) {
    struct Case {
        DWORD rop;
        COLORREF dst, brush, want;
    } cases[] = {
        {PATCOPY, kWhite, kRed, kRed},
        {DSTINVERT, RGB(0, 255, 0), kRed, RGB(255, 0, 255)},
        {BLACKNESS, kWhite, kRed, kBlack},
        {WHITENESS, kBlack, kRed, kWhite},
        {PATINVERT, RGB(255, 255, 0), kRed, RGB(0, 255, 0)},
    };
    for (const Case &c : cases) {
        Clear(c.dst);
        HBRUSH b = CreateSolidBrush(c.brush);
        HGDIOBJ old = SelectObject(hdc, b);
        // The last numbers are a width and a height, so the block covers x 10 to 14 and y 10 to
        // 13, and (15,10) is the first pixel to its right.
        PatBlt(hdc, 10, 10, 5, 4, c.rop);
        EXPECT_EQ(Count({10, 10, 15, 14}, c.want), 20) << std::hex << c.rop;
        EXPECT_EQ(Px(15, 10), c.dst);
        SelectObject(hdc, old);
        DeleteObject(b);
    }
}

TEST_F(ScreenTest, HatchBrushesPaintTheirLinesAndHonourTheBackgroundMode) {
    HBRUSH h = CreateHatchBrush(HS_HORIZONTAL, kRed);
    RECT r{0, 0, 16, 16};
    SetBkColor(hdc, RGB(0, 0, 255));
    FillRect(hdc, &r, h);
    // Two of the sixteen rows carry a hatch line, 2 * 16 = 32 pixels. The gaps take the background
    // colour here, and keep the old pixels once the mode is transparent.
    EXPECT_EQ(Count(r, kRed), 32);  // one row in every eight
    EXPECT_EQ(Count(r, RGB(0, 0, 255)), 256 - 32);
    Clear(kWhite);
    SetBkMode(hdc, TRANSPARENT);
    FillRect(hdc, &r, h);
    EXPECT_EQ(Count(r, kRed), 32);
    EXPECT_EQ(Count(r, kWhite), 256 - 32);
    DeleteObject(h);
}

TEST_F(ScreenTest, EllipseStaysInItsBoxAndIsSymmetric) {
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Ellipse(hdc, 20, 20, 60, 50);
    EXPECT_EQ(Count({0, 0, W, 20}, kBlack), 0);
    EXPECT_EQ(Count({60, 0, W, H}, kBlack), 0);
    EXPECT_EQ(Count({0, 50, W, H}, kBlack), 0);
    EXPECT_EQ(Count({0, 0, 20, H}, kBlack), 0);
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 60; ++x) {
            // The box covers columns 20 to 59 and rows 20 to 49, so mirrored pixels add up to 20 +
            // 59 = 79 across and 20 + 49 = 69 down. ASSERT stops at the first mismatch instead of
            // reporting hundreds of pixels.
            ASSERT_EQ(Px(x, y), Px(79 - x, y)) << x << "," << y;
            ASSERT_EQ(Px(x, y), Px(x, 69 - y)) << x << "," << y;
        }
    EXPECT_EQ(Px(40, 35), kBlack);
    EXPECT_EQ(Px(20, 20), kWhite);  // corners are outside
    EXPECT_EQ(Px(20, 35), kBlack);  // the widest row touches the box
}

// The circle has its centre at (50,50) and a radius of 30. The four probes lie 12 pixels away both
// across and down, about 17 from the centre, so each is well inside its own quarter and clear of
// the black outline.
TEST_F(ScreenTest, PieGoesCounterClockwiseFromStartToEnd) {
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(hdc, red);
    // From the right (3 o'clock) counter-clockwise to the top (12 o'clock): the upper right.
    Pie(hdc, 20, 20, 80, 80, 80, 50, 50, 20);
    EXPECT_EQ(Px(62, 38), kRed);
    EXPECT_EQ(Px(38, 38), kWhite);
    EXPECT_EQ(Px(38, 62), kWhite);
    EXPECT_EQ(Px(62, 62), kWhite);
    // Swapped radials give the other three quarters.
    Clear(kWhite);
    Pie(hdc, 20, 20, 80, 80, 50, 20, 80, 50);
    EXPECT_EQ(Px(62, 38), kWhite);
    EXPECT_EQ(Px(38, 38), kRed);
    EXPECT_EQ(Px(38, 62), kRed);
    EXPECT_EQ(Px(62, 62), kRed);
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

// The modes work bit by bit on the colours: yellow AND red is red, blue OR red is magenta, yellow
// XOR red is green. R2_NOT, R2_BLACK and R2_WHITE ignore the pen, and R2_NOP must leave even an
// unusual colour such as (1,2,3) exact.
TEST_F(ScreenTest, Rop2ModesOnPens) {
    struct Case {
        int mode;
        COLORREF dst, pen, want;
    } cases[] = {
        {R2_COPYPEN, kWhite, kRed, kRed},
        {R2_NOT, RGB(255, 0, 0), kRed, RGB(0, 255, 255)},
        {R2_XORPEN, RGB(255, 255, 0), kRed, RGB(0, 255, 0)},
        {R2_MASKPEN, RGB(255, 255, 0), kRed, kRed},
        {R2_MERGEPEN, RGB(0, 0, 255), kRed, RGB(255, 0, 255)},
        {R2_NOP, RGB(1, 2, 3), kRed, RGB(1, 2, 3)},
        {R2_BLACK, kWhite, kRed, kBlack},
        {R2_WHITE, kBlack, kRed, kWhite},
    };
    for (const Case &c : cases) {
        Clear(c.dst);
        HPEN p = CreatePen(PS_SOLID, 1, c.pen);
        HGDIOBJ old = SelectObject(hdc, p);
        SetROP2(hdc, c.mode);
        MoveTo(hdc, 5, 5);
        LineTo(hdc, 15, 5);
        EXPECT_EQ(Px(10, 5), c.want) << "mode " << c.mode;
        EXPECT_EQ(Px(10, 6), c.dst);
        SelectObject(hdc, old);
        DeleteObject(p);
    }
}

TEST_F(ScreenTest, FocusRectIsDottedAndErasesItself) {
    RECT r{10, 10, 30, 20};
    DrawFocusRect(hdc, &r);
    // The bounds are loose on purpose of the check: the exact number of dots depends on how the
    // pattern meets the corners, while a solid frame would give 56.
    int dots = CountAll(kBlack);
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 56);  // every other pixel of the 56-pixel frame
    EXPECT_EQ(Count({11, 11, 29, 19}, kBlack), 0);
    // Erasing works because the second call inverts the same dots, so the pattern must not shift
    // between calls.
    DrawFocusRect(hdc, &r);
    EXPECT_EQ(CountAll(kBlack), 0);
}

// A memory DC holding a 4 x 4 bitmap filled with one colour.
HDC MemoryWith(HDC screen, COLORREF c, HBITMAP &bmp, int w = 4, int h = 4) {
    HDC mem = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with the new memory DC, which would give
    // a monochrome one. It stays selected on return, so the caller deletes the DC first and then
    // the bitmap.
    bmp = CreateCompatibleBitmap(screen, w, h);
    SelectObject(mem, bmp);
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w, h};
    FillRect(mem, &r, b);
    // FillRect takes the brush as an argument and it was never selected, so it can be deleted at
    // once.
    DeleteObject(b);
    return mem;
}

TEST_F(ScreenTest, BitBltRasterOperations) {
    // In the red byte (0xF0, 0xCC and 0x55) the eight bit positions run through all eight
    // combinations of pattern, source and destination bits, so a raster operation with one wrong
    // table entry gives a wrong colour.
    const COLORREF src = RGB(0xF0, 0x0F, 0x33), dst = RGB(0xCC, 0xAA, 0x0F),
                   pat = RGB(0x55, 0xFF, 0x00);
    // Evaluates a raster operation from its truth table. Bit i of the code is the result where the
    // pattern bit is bit 2 of i, the source bit is bit 1 and the destination bit is bit 0. SRCAND
    // has the code 0x88, bits 3 and 7: source and destination set, pattern either way, which is s
    // & d.
    auto op = [](unsigned code, uint32_t p, uint32_t s, uint32_t d) {
        uint32_t r = 0;
        for (unsigned i = 0; i < 8; ++i)
            if (code & (1u << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        // The complements also set the top byte, which a COLORREF of this kind keeps at zero.
        return r & 0xFFFFFF;
    };
    DWORD rops[] = {SRCCOPY,   SRCAND,     SRCPAINT, SRCINVERT, SRCERASE,  NOTSRCCOPY, NOTSRCERASE,
                    MERGECOPY, MERGEPAINT, PATCOPY,  PATPAINT,  PATINVERT, DSTINVERT};
    HBITMAP bmp;
    HDC mem = MemoryWith(hdc, src, bmp);
    HBRUSH pb = CreateSolidBrush(pat);
    SelectObject(hdc, pb);
    for (DWORD rop : rops) {
        Clear(dst);
        BitBlt(hdc, 20, 20, 4, 4, mem, 0, 0, rop);
        // COLORREF and the expectations use the same byte order, so the bit-wise table applies.
        COLORREF want = op((rop >> 16) & 0xFF, pat, src, dst);
        EXPECT_EQ(Count({20, 20, 24, 24}, want), 16) << std::hex << rop;
        EXPECT_EQ(Px(24, 20), dst);
    }
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pb);
    // The bitmap is still selected into the memory DC, so the DC goes first; otherwise the delete
    // below would fail.
    DeleteDC(mem);
    EXPECT_TRUE(DeleteObject(bmp));
}

TEST_F(ScreenTest, MonochromeBitmapsTakeTheTextAndBackgroundColours) {
    // A 8 x 2 monochrome bitmap: top row 10101010, bottom row all white.
    const BYTE bits[] = {0xAA, 0x00, 0xFF, 0x00};
    // Rows of a bitmap are padded to 16 bits, so each 8-pixel row takes two bytes, the second
    // being padding.
    HBITMAP mono = CreateBitmap(8, 2, 1, 1, bits);
    HDC mem = CreateCompatibleDC(hdc);
    SelectObject(mem, mono);
    SetTextColor(hdc, kRed);
    SetBkColor(hdc, RGB(0, 0, 255));
    BitBlt(hdc, 0, 0, 8, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(Px(0, 0), RGB(0, 0, 255));  // set bits are white: background colour
    EXPECT_EQ(Px(1, 0), kRed);            // clear bits are black: text colour
    EXPECT_EQ(Count({0, 1, 8, 2}, RGB(0, 0, 255)), 8);

    // Colour to monochrome: the source's background colour becomes white, the rest black.
    Clear(kWhite);
    RECT r{2, 0, 4, 2};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(hdc, &r, red);
    // The background is still blue from the first half. Without this change no white pixel would
    // match it, and they would all turn black.
    SetBkColor(hdc, kWhite);
    BitBlt(mem, 0, 0, 8, 2, hdc, 0, 0, SRCCOPY);
    BYTE out[4] = {};
    EXPECT_EQ(GetBitmapBits(mono, 4, out), 4);
    // Columns 2 and 3 are red and become 0, the others are white and become 1: 11001111 is 0xCF.
    // The second row starts at byte 2 because of the padding.
    EXPECT_EQ(out[0], 0xCF);
    EXPECT_EQ(out[2], 0xCF);
    DeleteDC(mem);
    DeleteObject(mono);
    DeleteObject(red);
}

TEST_F(ScreenTest, StretchBltScalesAndMirrors) {
    HBITMAP bmp;
    HDC mem = MemoryWith(hdc, kWhite, bmp, 2, 1);
    SetPixel(mem, 0, 0, kRed);
    // The source is one red and one white pixel, and the target is 8 x 4, so each of them grows to
    // a 4 x 4 block.
    StretchBlt(hdc, 10, 10, 8, 4, mem, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Count({10, 10, 14, 14}, kRed), 16);
    EXPECT_EQ(Count({14, 10, 18, 14}, kWhite), 16);
    // On a black screen the white half can be told from untouched pixels.
    Clear(kBlack);
    // A width of -8 from x = 18 covers columns 10 to 17, the same box as before with its halves
    // swapped.
    StretchBlt(hdc, 18, 10, -8, 4, mem, 0, 0, 2, 1, SRCCOPY);  // mirrored
    EXPECT_EQ(Count({10, 10, 14, 14}, kWhite), 16);
    EXPECT_EQ(Count({14, 10, 18, 14}, kRed), 16);
    // Shrinking picks source pixels.
    Clear(kBlack);
    StretchBlt(hdc, 0, 0, 1, 1, mem, 0, 0, 2, 1, SRCCOPY);
    // The result is the left source pixel itself, not a mixture of red and white.
    EXPECT_EQ(Px(0, 0), kRed);
    DeleteDC(mem);
    DeleteObject(bmp);
}

TEST_F(ScreenTest, ClippingRectanglesAndRegions) {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, W, H};
    int saved = SaveDC(hdc);
    IntersectClipRect(hdc, 10, 10, 50, 50);
    ExcludeClipRect(hdc, 20, 20, 30, 30);
    FillRect(hdc, &all, red);
    EXPECT_EQ(CountAll(kRed), 40 * 40 - 100);
    EXPECT_EQ(Px(25, 25), kWhite);
    RECT box;
    // The hole makes the clip region complex, yet the box reports the outer bounds, 10 to 50.
    EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 50);
    EXPECT_FALSE(PtVisible(hdc, 25, 25));
    EXPECT_TRUE(PtVisible(hdc, 15, 15));
    RestoreDC(hdc, saved);
    Clear(kWhite);
    FillRect(hdc, &all, red);
    EXPECT_EQ(CountAll(kRed), W * H);  // the saved state had no clip

    // A region of two rectangles, offset by the viewport origin.
    Clear(kWhite);
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(20, 0, 30, 10);
    // The destination may also be a source: a now holds both squares, 100 pixels each.
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(hdc, a);
    DeleteObject(a);  // the DC keeps its own copy
    FillRect(hdc, &all, red);
    EXPECT_EQ(CountAll(kRed), 200);
    // A null region removes the clip, so the small fill below is limited by its own rectangle
    // alone.
    SelectClipRgn(hdc, 0);
    SetViewportOrg(hdc, 5, 5);
    Clear(kWhite);
    RECT r{0, 0, 2, 2};
    FillRect(hdc, &r, red);
    // With the viewport origin at (5,5), logical (0,0) lands on device pixel (5,5).
    EXPECT_EQ(Px(5, 5), kRed);
    EXPECT_EQ(Px(4, 4), kWhite);
    DeleteObject(b);
    DeleteObject(red);
}

// The squares share the area from (5,5) to (10,10). The probe (7,7) lies in it, (2,2) in a alone
// and (12,12) in b alone, while (12,2) is in neither though inside their common bounding box. The
// region d starts empty and just supplies a handle that CombineRgn overwrites.
TEST(Regions, CombineModes) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15),
         d = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, kind;
        POINT in, out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
        {RGN_XOR, COMPLEXREGION, {12, 12}, {7, 7}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
    }
    CombineRgn(d, a, b, RGN_AND);
    // EqualRgn compares the areas, not the handles, so a separately created square matches the
    // intersection.
    HRGN e = CreateRectRgn(5, 5, 10, 10);
    EXPECT_TRUE(EqualRgn(d, e));
    RECT box;
    CombineRgn(d, a, b, RGN_XOR);
    EXPECT_EQ(GetRgnBox(d, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 15);
    for (HRGN r : {a, b, d, e}) DeleteObject(r);
}

TEST_F(ScreenTest, ScrollDCMovesPixelsAndTextAndReportsTheUncoveredStrip) {
    HBRUSH red = CreateSolidBrush(kRed);
    RECT mark{10, 30, 20, 40};
    FillRect(hdc, &mark, red);
    TextOut(hdc, 10, 60, "Hi", 2);
    // ASSERT rather than EXPECT, because entries()[0] is read further down and must exist.
    ASSERT_EQ(layer.entries().size(), 1u);
    RECT area{0, 20, W, 100};
    RECT update;
    ScrollDC(hdc, 0, -10, &area, &area, 0, &update);
    // Rows 30 to 39 move up to 20 to 29, just touching the top of the clip, so all 100 pixels
    // survive. Rows 90 to 99 have nothing to copy from and form the update rectangle.
    EXPECT_EQ(Count({10, 20, 20, 30}, kRed), 100);
    EXPECT_EQ(Px(15, 35), kWhite);
    EXPECT_EQ(update.top, 90);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, W);
    ASSERT_EQ(layer.entries().size(), 1u);
    EXPECT_EQ(layer.entries()[0].bounds.top, 50);
    // Scrolled out of the clip: the string is gone.
    ScrollDC(hdc, 0, -40, &area, &area, 0, &update);
    EXPECT_TRUE(layer.entries().empty());
    DeleteObject(red);
}

TEST_F(ScreenTest, TextLayerFollowsThePixels) {
    TextOut(hdc, 10, 10, "Hello", 5);
    TextOut(hdc, 10, 40, "World", 5);
    ASSERT_EQ(layer.entries().size(), 2u);
    // Inverting keeps text readable, so the strings stay; a fill hides one.
    RECT sel{0, 0, W, 30};
    InvertRect(hdc, &sel);
    EXPECT_EQ(layer.entries().size(), 2u);
    // The fill covers rows 0 to 29, so it hides the string drawn at 10 and misses the one at 40.
    FillRect(hdc, &sel, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ASSERT_EQ(layer.entries().size(), 1u);
    EXPECT_EQ(layer.entries()[0].utf8, "World");
    // Text drawn again over the same place replaces the string.
    TextOut(hdc, 10, 40, "Again", 5);
    auto s = layer.sorted();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].utf8, "Again");
    // Clipped out completely: nothing is remembered.
    IntersectClipRect(hdc, 0, 0, 5, 5);
    TextOut(hdc, 50, 80, "Gone", 4);
    // The single entry is still the earlier string.
    EXPECT_EQ(layer.entries().size(), 1u);
}

TEST(Objects, HandlesSelectionAndDeletion) {
    HPEN pen = CreatePen(PS_DASH, 2, kRed);
    ASSERT_NE(pen, 0);
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, kRed);
    HBRUSH br = CreateHatchBrush(HS_CROSS, kRed);
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(br, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, HS_CROSS);

    HDC mem = CreateCompatibleDC(0);
    HGDIOBJ oldPen = SelectObject(mem, pen);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));  // selected
    // SelectObject returns the object it replaces, which both restores the old pen and proves that
    // the new one was selected.
    EXPECT_EQ(SelectObject(mem, oldPen), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));  // stale handle
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
    HPEN again = CreatePen(PS_SOLID, 1, 0);
    EXPECT_NE(again, pen);  // a reused slot gets a new generation
    // Deleting a stock object reports success but has no effect, so code that deletes whatever it
    // holds does no harm to shared objects.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_NE(GetObject(GetStockObject(WHITE_BRUSH), sizeof lb, &lb), 0);  // still there

    // The bitmap takes its depth from the DC it is made compatible with, here the memory DC and
    // not a screen.
    HBITMAP bmp = CreateCompatibleBitmap(mem, 33, 7);
    BITMAP bm{};
    EXPECT_EQ(GetObject(bmp, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 33);
    EXPECT_EQ(bm.bmHeight, 7);
    EXPECT_EQ(bm.bmBitsPixel, 1);  // a fresh memory DC is monochrome
    DeleteDC(mem);
    DeleteObject(bmp);
    DeleteObject(again);
    DeleteObject(br);
}

// The screen reports 20 colours, so requests snap to the nearest of them: (190,190,195) becomes
// the grey (192,192,192). The memory DC has just two, and (200,200,200) is nearer to white than to
// black.
TEST_F(ScreenTest, NearestColourAndDeviceCaps) {
    EXPECT_EQ(GetNearestColor(hdc, RGB(250, 5, 5)), kRed);
    EXPECT_EQ(GetNearestColor(hdc, RGB(190, 190, 195)), RGB(192, 192, 192));
    EXPECT_EQ(GetNearestColor(hdc, RGB(255, 255, 255)), kWhite);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), W);
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), H);
    EXPECT_EQ(GetDeviceCaps(hdc, NUMCOLORS), 20);
    HDC mem = CreateCompatibleDC(hdc);
    EXPECT_EQ(GetDeviceCaps(mem, NUMCOLORS), 2);
    EXPECT_EQ(GetNearestColor(mem, RGB(200, 200, 200)), kWhite);
    DeleteDC(mem);
}

TEST(Rects, Helpers) {
    RECT a, b, c;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 15, 15);
    EXPECT_TRUE(IntersectRect(&c, &a, &b));
    // The overlap takes the larger left and top and the smaller right and bottom: 5, 5, 10, 10.
    // The cast to a const reference allows the address of the temporary to be taken, and it lives
    // until the end of the statement.
    EXPECT_TRUE(EqualRect(&c, &(const RECT &)RECT{5, 5, 10, 10}));
    EXPECT_TRUE(UnionRect(&c, &a, &b));
    EXPECT_EQ(c.right, 15);
    // Right and bottom edges are exclusive, so a ends at column 9 and b starts at column 10.
    SetRect(&b, 10, 0, 20, 10);
    EXPECT_FALSE(IntersectRect(&c, &a, &b));  // touching edges do not overlap
    EXPECT_TRUE(IsRectEmpty(&c));
    EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    // Each side moves outwards: left and right by 2, top and bottom by 3, so left becomes -2 and
    // bottom 10 + 3 = 13.
    InflateRect(&a, 2, 3);
    EXPECT_EQ(a.left, -2);
    EXPECT_EQ(a.bottom, 13);
    OffsetRect(&a, 2, 3);
    // Inflating took the top to -3 and the offset of 3 brings it back to 0.
    EXPECT_EQ(a.top, 0);
}

}  // namespace
