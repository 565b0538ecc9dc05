// Fonts and text: each face's metrics as its table promises and as drawn, matching of logical
// fonts, enumeration, font resources, code pages, text alignment and DrawText layout.
#include <cstring>
#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "platform/gdi/surface_dc.h"

namespace {

// Exercises font creation, selection, measurement and text output on the 160 x 120 surface of
// ScreenTest, with this helper building the logical fonts. A typical test selects a font, reads
// its metrics or draws with it, then checks pixels on the surface or the entries recorded in the
// text layer. Where a check must see one draw alone, the test first resets the surface with Clear
// or the record with layer.clear(). Fonts made here belong to the test, which selects another font
// before deleting one.
HFONT Font(const char *face, int height, int weight = FW_NORMAL, BYTE italic = 0,
           BYTE charset = DEFAULT_CHARSET) {
    return CreateFont(height, 0, 0, 0, weight, italic, 0, 0, charset, 0, 0, 0, 0, face);
}

TEST_F(ScreenTest, EveryFaceDrawsInsideTheCellItsMetricsPromise) {
    const char *faces[] = {"Terminal",    "System",       "Courier",         "Helv",
                           "Tms Rmn",     "Arial",        "Times New Roman", "Courier New",
                           "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    for (const char *face : faces) {
        // A negative height asks for the character height, that is, the cell without its internal
        // leading. Bitmap faces have fixed sizes and may only come near 13, so the checks below
        // compare metrics with each other and not with the request.
        HFONT f = Font(face, -13);
        HGDIOBJ old = SelectObject(hdc, f);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(hdc, &tm));
        char name[LF_FACESIZE];
        GetTextFace(hdc, sizeof name, name);
        EXPECT_STREQ(name, face);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << face;
        EXPECT_GE(tm.tmInternalLeading, 0) << face;
        EXPECT_GT(tm.tmAveCharWidth, 0) << face;
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << face;
        int w[2];
        GetCharWidth(hdc, 'M', 'N', w);
        // GetCharWidth takes an inclusive range, so 'M' to 'N' fills both elements of w. The
        // extent is the sum of the advances plus the overhang once for the whole string, not once
        // per character.
        EXPECT_EQ(LOWORD(GetTextExtent(hdc, "MN", 2)), w[0] + w[1] + tm.tmOverhang) << face;
        EXPECT_EQ(HIWORD(GetTextExtent(hdc, "MN", 2)), tm.tmHeight) << face;
        // Ink of drawn text lies in the cell box from the position.
        Clear(kWhite);
        SetBkMode(hdc, TRANSPARENT);
        // The g and j descend while H and the bar rise, so a wrong ascent or start position pushes
        // ink out of the box counted below.
        const char *s = "Hg|Wj";
        TextOut(hdc, 20, 30, s, 5);
        int cx = LOWORD(GetTextExtent(hdc, s, 5));
        // The box is two pixels wider than the extent, so the last glyph may lean slightly past
        // its advance. There is no slack at the left, top or bottom.
        int inside = Count({20, 30, 20 + cx + 2, 30 + tm.tmHeight}, kBlack);
        EXPECT_GT(inside, 10) << face;
        // Equal counts for the box and the whole surface mean that no black pixel lies outside.
        // Only pure black is counted; grey edge pixels of smoothed glyphs match neither count.
        EXPECT_EQ(CountAll(kBlack), inside) << face;
        // Bit 0x04 is TMPF_TRUETYPE, so the five faces named below must come without it and the
        // others with it.
        bool raster = (tm.tmPitchAndFamily & 0x04) == 0;
        EXPECT_EQ(raster, std::string(face) == "Terminal" || std::string(face) == "System" ||
                              std::string(face) == "Courier" || std::string(face) == "Helv" ||
                              std::string(face) == "Tms Rmn")
            << face;
        // A font must not be deleted while a DC has it selected, so the previous one goes back
        // first.
        SelectObject(hdc, old);
        DeleteObject(f);
    }
}

TEST_F(ScreenTest, PitchBitSetMeansVariablePitch) {
    struct Case {
        const char *face;
        bool variable;
    } cases[] = {{"Terminal", false}, {"Courier", false}, {"Courier New", false},
                 {"Helv", true},      {"System", true},   {"Arial", true}};
    for (const Case &c : cases) {
        // Height 0 leaves the size to the font mapper, since pitch does not depend on it.
        HFONT f = Font(c.face, 0);
        HGDIOBJ old = SelectObject(hdc, f);
        TEXTMETRIC tm;
        GetTextMetrics(hdc, &tm);
        // The low bit is TMPF_FIXED_PITCH, which in spite of its name is set for variable pitch.
        EXPECT_EQ((tm.tmPitchAndFamily & 1) != 0, c.variable) << c.face;
        if (!c.variable) {
            // With one width for all characters, the average and the maximum must agree.
            EXPECT_EQ(tm.tmAveCharWidth, tm.tmMaxCharWidth) << c.face;
        }
        SelectObject(hdc, old);
        DeleteObject(f);
    }
}

TEST_F(ScreenTest, StockFonts) {
    TEXTMETRIC tm;
    SelectObject(hdc, GetStockObject(OEM_FIXED_FONT));
    GetTextMetrics(hdc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmCharSet, OEM_CHARSET);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(hdc, &tm);
    EXPECT_GE(tm.tmHeight, 14);
    EXPECT_LE(tm.tmHeight, 18);
    // 600 is FW_SEMIBOLD. The system font must be heavier, which the fallback case of the matching
    // test relies on too.
    EXPECT_GT(tm.tmWeight, 600);
    LOGFONT lf;
    // GetObject returns the number of bytes copied. 50 is the size of the 16-bit Windows layout:
    // five 2-byte numbers, eight single bytes and a 32-byte face name.
    EXPECT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf), 50);
    EXPECT_STREQ(lf.lfFaceName, "Helv");
}

TEST_F(ScreenTest, MatchingPicksTheNearestSizeAndStyle) {
    struct Case {
        const char *face;
        int height;
        int weight;
        BYTE italic;
        int wantCharHeight;  // tmHeight - tmInternalLeading, or -1 for "any usable"
        bool bold;
    } cases[] = {
        {"Terminal", -12, FW_NORMAL, 0, 12, false},    {"Terminal", -16, FW_BOLD, 0, 16, true},
        {"Terminal", -15, FW_NORMAL, 0, 14, false},  // the largest not taller
        {"Terminal", -5, FW_NORMAL, 0, 12, false},   // smaller than any: the smallest
        {"Terminal", 300, FW_NORMAL, 0, 32, false},  // larger than any: the largest
        {"Arial", -40, FW_BOLD, 1, 40, true},          {"Courier", -14, FW_BOLD, 0, -1, true},
        {"No Such Face", -13, FW_NORMAL, 0, -1, true},  // falls back to System, a bold face
    };
    for (const Case &c : cases) {
        HFONT f = Font(c.face, c.height, c.weight, c.italic);
        HGDIOBJ old = SelectObject(hdc, f);
        TEXTMETRIC tm;
        GetTextMetrics(hdc, &tm);
        // A wantCharHeight of -1 skips the size check for faces where only a usable font of the
        // right weight and slant is expected.
        if (c.wantCharHeight >= 0) {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.wantCharHeight) << c.face << c.height;
        }
        EXPECT_GT(tm.tmHeight, 0) << c.face;
        // The weight is judged on the font that was found. The unknown face asks for FW_NORMAL but
        // still expects bold, because the System face replaces it.
        EXPECT_EQ(tm.tmWeight > 600, c.bold) << c.face;
        EXPECT_EQ(tm.tmItalic != 0, c.italic != 0) << c.face;
        SelectObject(hdc, old);
        DeleteObject(f);
    }
    // Positive heights ask for the cell height.
    HFONT f = Font("Arial", 20);
    SelectObject(hdc, f);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    // No earlier handle was kept here, so a stock font takes the place of f before it is deleted.
    // Stock fonts need no deletion themselves.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    // An OEM request without a face lands on Terminal.
    f = Font("", -12, FW_NORMAL, 0, OEM_CHARSET);
    SelectObject(hdc, f);
    char name[32];
    GetTextFace(hdc, sizeof name, name);
    EXPECT_STREQ(name, "Terminal");
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Gathers what one EnumFonts call reports. The three vectors grow together, so an index found in
// faces also fits heights and types. stopAfter is the number of fonts after which Collect ends the
// enumeration.
struct Enumerated {
    std::vector<std::string> faces;
    std::vector<int> heights;
    std::vector<int> types;
    int stopAfter = 1000;
};

// Enumeration goes on while the callback returns nonzero. With stopAfter 2 the first call returns
// 1 and the second 0, so two fonts are recorded. data carries the address of the caller's
// Enumerated, which must live until EnumFonts returns.
int CALLBACK Collect(const LOGFONT *lf, const TEXTMETRIC *tm, int type, LPARAM data) {
    auto *e = reinterpret_cast<Enumerated *>(data);
    e->faces.push_back(lf->lfFaceName);
    e->heights.push_back(tm->tmHeight);
    e->types.push_back(type);
    return int(e->faces.size()) < e->stopAfter;
}

TEST_F(ScreenTest, EnumFontsListsFacesAndRasterSizes) {
    Enumerated all;
    // A null face name lists the faces, while a face name, as used further down, lists the sizes
    // of that one face.
    EnumFonts(hdc, nullptr, Collect, LPARAM(&all));
    auto find = [&](const char *n) {
        for (size_t i = 0; i < all.faces.size(); ++i)
            if (all.faces[i] == n) return int(i);
        return -1;
    };
    // These two assertions end the test when a face is missing, so the -1 from find never reaches
    // the index expressions below, where size_t would turn it into a huge number.
    ASSERT_GE(find("Terminal"), 0);
    ASSERT_GE(find("Arial"), 0);
    EXPECT_EQ(all.types[size_t(find("Terminal"))] & RASTER_FONTTYPE, RASTER_FONTTYPE);
    EXPECT_EQ(all.types[size_t(find("Arial"))] & RASTER_FONTTYPE, 0);
    for (size_t i = 0; i < all.faces.size(); ++i)
        for (size_t j = i + 1; j < all.faces.size(); ++j) EXPECT_NE(all.faces[i], all.faces[j]);

    Enumerated term;
    EnumFonts(hdc, "Terminal", Collect, LPARAM(&term));
    ASSERT_GE(term.heights.size(), 5u);
    // Strictly rising heights prove both that the sizes are sorted and that none is listed twice.
    for (size_t i = 1; i < term.heights.size(); ++i)
        EXPECT_LT(term.heights[i - 1], term.heights[i]);
    Enumerated arial;
    EnumFonts(hdc, "Arial", Collect, LPARAM(&arial));
    // An outline face can be drawn at any size, so it is reported once and not per size.
    EXPECT_EQ(arial.faces.size(), 1u);

    Enumerated stop;
    stop.stopAfter = 2;
    // EnumFonts returns the last value of the callback, here the 0 that stopped it.
    EXPECT_EQ(EnumFonts(hdc, nullptr, Collect, LPARAM(&stop)), 0);
    EXPECT_EQ(stop.faces.size(), 2u);
}

TEST_F(ScreenTest, AddFontResourceAddsTheFilesFaces) {
    // The test needs this DejaVu file installed at this path. Without it the first load adds
    // nothing and the assertion ends the test.
    const char *file = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
    EXPECT_EQ(AddFontResource("/no/such/font.fon"), 0);
    ASSERT_EQ(AddFontResource(file), 1);
    EXPECT_EQ(AddFontResource(file), 0);  // already there
    Enumerated all;
    EnumFonts(hdc, nullptr, Collect, LPARAM(&all));
    int dejavu = 0;
    for (const std::string &f : all.faces) dejavu += f == "DejaVu Sans";
    EXPECT_EQ(dejavu, 2);  // the built-in face and the added one
    // Removal matters beyond this test: while the file is loaded, "DejaVu Sans" is listed twice,
    // and the pairwise comparison in EnumFontsListsFacesAndRasterSizes would fail in the same
    // process.
    EXPECT_TRUE(RemoveFontResource(file));
    EXPECT_FALSE(RemoveFontResource(file));
}

TEST_F(ScreenTest, BytesAreShownAsTheFontDrawsThem) {
    HFONT oem = (HFONT)GetStockObject(OEM_FIXED_FONT);
    HFONT ansi = (HFONT)GetStockObject(ANSI_VAR_FONT);
    // In code page 437 even 0x01, 0x0A and 0x7F have pictures, while 0xC4 and 0xDB are a line and
    // a full block.
    EXPECT_EQ(plat::FontBytesToUtf8(oem, "\x01\x0A\xC4\xDB\x7F", 5), "☺◙─█⌂");
    // The ANSI font reads bytes as Windows-1252, where 0x80 is the euro sign and 0x93 an opening
    // quotation mark.
    EXPECT_EQ(plat::FontBytesToUtf8(ansi, "\x80\xE9\x93", 3), "€é“");
    // Control bytes are glyphs, not line breaks: TextOut draws all of them on one line.
    SelectObject(hdc, oem);
    TextOut(hdc, 0, 0, "\x01\x0A\x0D\x09", 4);
    ASSERT_EQ(layer.entries().size(), 1u);
    EXPECT_EQ(layer.entries()[0].utf8, "☺◙♪○");
    // Four glyphs of 8 pixels starting at x 0 end at 32. A tab or line break acted upon would give
    // another width or more entries.
    EXPECT_EQ(layer.entries()[0].bounds.right, 32);
    EXPECT_GT(Count({0, 0, 32, 16}, kBlack), 20);
}

TEST_F(ScreenTest, TextAlignmentAndOpaqueBackground) {
    SelectObject(hdc, GetStockObject(OEM_FIXED_FONT));  // 8 x 16
    // cell is the box expected for "abc" at (40, 40), which is 3 x 8 = 24 wide and 16 high. Right
    // alignment ends at 40 and so starts at 16, centring starts at 40 - 12 = 28, and bottom
    // alignment spans y 24 to 40.
    struct Case {
        UINT align;
        RECT cell;
    } cases[] = {
        {TA_LEFT | TA_TOP, {40, 40, 64, 56}},
        {TA_RIGHT | TA_TOP, {16, 40, 40, 56}},
        {TA_CENTER | TA_TOP, {28, 40, 52, 56}},
        {TA_LEFT | TA_BOTTOM, {40, 24, 64, 40}},
    };
    SetBkColor(hdc, kRed);
    for (const Case &c : cases) {
        Clear(kWhite);
        layer.clear();
        SetTextAlign(hdc, c.align);
        TextOut(hdc, 40, 40, "abc", 3);
        ASSERT_EQ(layer.entries().size(), 1u);
        const RECT &b = layer.entries()[0].bounds;
        EXPECT_EQ(b.left, c.cell.left) << c.align;
        EXPECT_EQ(b.top, c.cell.top) << c.align;
        EXPECT_EQ(b.right, c.cell.right) << c.align;
        // The opaque background fills exactly the cell.
        int cellPx = (c.cell.right - c.cell.left) * (c.cell.bottom - c.cell.top);
        // Each cell has 24 x 16 = 384 pixels. Background and ink must account for all of them, so
        // the bitmap glyphs may have no intermediate shades, and the second count shows that
        // nothing fell outside.
        EXPECT_EQ(Count(c.cell, kRed) + Count(c.cell, kBlack), cellPx) << c.align;
        EXPECT_EQ(CountAll(kRed) + CountAll(kBlack), cellPx) << c.align;
    }
    // The current position advances with TA_UPDATECP.
    SetTextAlign(hdc, TA_UPDATECP);
    MoveTo(hdc, 10, 10);
    // Under TA_UPDATECP the coordinates given to TextOut are ignored and the current position is
    // used. Four cells from x 10 lead to 10 + 4 x 8 = 42.
    TextOut(hdc, 0, 0, "ab", 2);
    TextOut(hdc, 0, 0, "cd", 2);
    EXPECT_EQ(LOWORD(GetCurrentPosition(hdc)), 42);
    SetTextAlign(hdc, 0);
}

TEST_F(ScreenTest, ExtTextOutOpaqueAndClipped) {
    SelectObject(hdc, GetStockObject(OEM_FIXED_FONT));
    // Transparent mode keeps the glyph cells from being filled, so the red inside r comes from
    // ETO_OPAQUE alone.
    SetBkMode(hdc, TRANSPARENT);
    SetBkColor(hdc, kRed);
    RECT r{10, 10, 30, 20};
    ExtTextOut(hdc, 10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr);
    // These boxes lie above, to the right of and below r. Eight cells from (10, 10) would reach x
    // 74 and y 26 without the clip.
    EXPECT_EQ(
        Count({0, 0, W, 10}, kBlack) + Count({30, 0, W, H}, kBlack) + Count({0, 20, W, H}, kBlack),
        0);
    // r is 20 x 10, so red and black together must make 200 pixels.
    EXPECT_EQ(Count(r, kRed) + Count(r, kBlack), 200);
}

TEST_F(ScreenTest, TabbedTextOutUsesTheStops) {
    SelectObject(hdc, GetStockObject(OEM_FIXED_FONT));
    int stops[] = {40};
    // A single stop repeats at its multiples, counted from the tab origin in the last argument. So
    // b lands at 10 + 40 = 50 and c at 10 + 80 = 90.
    LONG ext = TabbedTextOut(hdc, 10, 10, "a\tb\tc", 5, 1, stops, 10);
    EXPECT_EQ(LOWORD(ext), 88);  // c at 10 + 80, one cell wide
    auto s = layer.sorted();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].bounds.left, 50);
    EXPECT_EQ(s[2].bounds.left, 90);
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(hdc, "a\tb", 3, 1, stops)), 48);
}

TEST_F(ScreenTest, DrawTextLayout) {
    SelectObject(hdc, GetStockObject(OEM_FIXED_FONT));  // 8 x 16
    RECT r{0, 0, 80, 100};
    // Word breaks: 10 cells per line.
    RECT calc = r;
    // DT_CALCRECT writes the needed size into the rectangle, so it gets a copy and r keeps its 100
    // rows for the draws below. "three four" takes exactly 10 cells and still fits, while "one two
    // three" would need 13 and wraps.
    int h = DrawText(hdc, "one two three four five", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 48);  // "one two", "three four", "five"
    EXPECT_EQ(calc.bottom, 48);
    EXPECT_TRUE(layer.entries().empty());  // calculation draws nothing
    h = DrawText(hdc, "one two three four five", -1, &r, DT_WORDBREAK);
    auto s = layer.sorted();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].utf8, "one two");
    EXPECT_EQ(s[1].utf8, "three four");
    EXPECT_EQ(s[2].bounds.top, 32);
    // Explicit line breaks, centring, single line vertical centring.
    layer.clear();
    Clear(kWhite);
    DrawText(hdc, "ab\ncdef", -1, &r, DT_CENTER);
    s = layer.sorted();
    ASSERT_EQ(s.size(), 2u);
    // Each line is centred by itself: "ab" leaves 80 - 16 = 64 pixels free and starts at 32,
    // "cdef" leaves 48 and starts at 24.
    EXPECT_EQ(s[0].bounds.left, 32);
    EXPECT_EQ(s[1].bounds.left, 24);
    layer.clear();
    DrawText(hdc, "mid", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ASSERT_EQ(layer.entries().size(), 1u);
    // One 16-pixel line in 100 rows starts at (100 - 16) / 2 = 42.
    EXPECT_EQ(layer.entries()[0].bounds.top, 42);
    // Prefixes: "&File" shows "File" with F underlined; DT_NOPREFIX keeps the ampersand.
    layer.clear();
    Clear(kWhite);
    SetBkMode(hdc, TRANSPARENT);
    // A single ampersand marks the next character, and a doubled one stands for a literal
    // ampersand.
    DrawText(hdc, "&File && more", -1, &r, DT_SINGLELINE);
    ASSERT_EQ(layer.entries().size(), 1u);
    EXPECT_EQ(layer.entries()[0].utf8, "File & more");
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    // The underline is expected one row below tmAscent. It must fill all 8 pixels of the F cell
    // and leave the cell of the i next to it empty.
    EXPECT_EQ(Count({0, tm.tmAscent + 1, 8, tm.tmAscent + 2}, kBlack), 8);
    EXPECT_EQ(Count({8, tm.tmAscent + 1, 16, tm.tmAscent + 2}, kBlack), 0);
    layer.clear();
    DrawText(hdc, "a&b", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(layer.entries()[0].utf8, "a&b");
}

}  // namespace
