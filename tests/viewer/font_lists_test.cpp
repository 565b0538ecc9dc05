// The typeface and font lists, GenerateSize and the font value resolution, on the platform's
// headless screen.
#include <cstring>

#include "platform/automation/test_harness.h"
#include "shell/shell_fixture.h"

namespace {

// State is reset on both sides of a test, so faces added by hand do not reach the next one. The
// harness is a plain member and therefore exists before SetUp and outlasts TearDown.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { quen_test::ResetAppState(); }
    void TearDown() override { quen_test::ResetAppState(); }
    plat::test::Harness h_;
};

// The fields other than the name are zero, and a name longer than LF_FACESIZE - 1 characters is
// cut.
LOGFONT Face(const char *name) {
    LOGFONT lf = {};
    lstrcpyn(lf.lfFaceName, name, LF_FACESIZE);
    return lf;
}

int ScreenPixelsPerInch() {
    HDC dc = GetDC(0);
    int ppi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(0, dc);
    return ppi;
}

// The index of the first typeface whose first font is scalable (not raster), or -1.
int FirstScalableFace() {
    // The typefaces must have been listed first, or the loop has nothing to walk. On success the
    // font list is left holding the fonts of the face returned.
    for (int i = 0; i < TypefaceCount(); ++i) {
        FontListEntry e;
        if (EnumTypefaceFonts(0, i) > 0 && GetFontListEntry(0, &e) &&
            !(e.fontType & RASTER_FONTTYPE))
            return i;
    }
    return -1;
}

}  // namespace

TEST_F(FontTest, TypefaceListGrowsPast16) {
    // Twenty faces arrive through the enumeration callback: the list grows once, to 32.
    EnumTypefaces(0);  // makes the lists
    ASSERT_GT(TypefaceRoom(), 0);
    EnumTypefaces(0);
    int before = TypefaceCount();
    char name[16];
    for (int i = 0; i < 20; ++i) {
        wsprintf(name, "Face%d", i);
        LOGFONT lf = Face(name);
        // The callback returns the new count. Being nonzero, it also tells Windows to go on
        // enumerating.
        ASSERT_EQ(ENUMFUNC(&lf, nullptr, 0, 0), before + i + 1);
    }
    EXPECT_EQ(TypefaceCount(), before + 20);
    // Room is the count rounded up to a multiple of 16: with 4 faces before, 24 + 15 = 39, 39 / 16
    // = 2, so 32.
    EXPECT_EQ(TypefaceRoom(), ((before + 20 + 15) / 16) * 16);
    char got[32];
    ASSERT_TRUE(GetTypefaceName(before + 19, got, sizeof got));
    EXPECT_STREQ(got, "Face19");
    // The lookup ignores case, and faces keep their order of arrival.
    EXPECT_EQ(FindTypeface("face7"), before + 7);
}

TEST_F(FontTest, ScreenListsTheProgramsFaces) {
    ASSERT_GT(EnumTypefaces(0), 0);
    EXPECT_GE(FindTypeface("Terminal"), 0);
    EXPECT_GE(FindTypeface("System"), 0);
    EXPECT_GE(FindTypeface("Courier"), 0);
    int terminal = FindTypeface("Terminal");
    ASSERT_GT(EnumTypefaceFonts(0, terminal), 0);
    FontListEntry e;
    ASSERT_TRUE(GetFontListEntry(0, &e));
    EXPECT_TRUE(e.fontType & RASTER_FONTTYPE);
    EXPECT_EQ(lstrcmpi(e.lf.lfFaceName, "Terminal"), 0);
}

TEST_F(FontTest, GenerateSizeAppendsABoldEntryOfTheRightHeight) {
    ASSERT_GT(EnumTypefaces(0), 0);
    int face = FirstScalableFace();
    ASSERT_GE(face, 0) << "no scalable face on the screen";
    int listed = EnumTypefaceFonts(0, face);
    // The result is the new count, so the added entry's index is the old count, listed.
    EXPECT_EQ(GenerateSize(0, 14, TRUE, FALSE), listed + 1);
    FontListEntry e;
    ASSERT_TRUE(GetFontListEntry(listed, &e));
    EXPECT_EQ(e.lf.lfWeight, 700);
    EXPECT_EQ(e.lf.lfItalic, 0);
    EXPECT_EQ(e.lf.lfWidth, 0);
    // A negative height asks for character height without the internal leading. At 96 pixels per
    // inch, 14 points is 18.67, which MulDiv rounds to 19, giving -19.
    EXPECT_EQ(e.lf.lfHeight, -MulDiv(14, ScreenPixelsPerInch(), 72));
    // Enumerating a typeface again starts its list afresh: the generated size is gone.
    EXPECT_EQ(EnumTypefaceFonts(0, face), listed);
}

TEST_F(FontTest, FontValuesResolveThroughTheLists) {
    FontSetting f = {};
    ASSERT_TRUE(ResolveFontValue(0, "System(10,bold)", &f, nullptr));
    EXPECT_STREQ(f.faceName, "System");
    EXPECT_EQ(f.pointSize, 10);
    LOGFONT lf = {};
    ASSERT_TRUE(GetObject(f.handle, sizeof lf, &lf));
    EXPECT_GT(lf.lfWeight, 600);
    char value[60];
    // Formatting the resolved font must give back the text it came from, with "bold" taken from
    // the handle, as no weight is passed.
    FormatFontValue(f.handle, f.faceName, f.pointSize, value, sizeof value);
    EXPECT_STREQ(value, "System(10,bold)");

    FontSetting def = {};
    // This name stands for Terminal, and the size in brackets still applies.
    ASSERT_TRUE(ResolveFontValue(0, "quen DEFAULT(9)", &def, nullptr));
    EXPECT_STREQ(def.faceName, "Terminal");
    EXPECT_EQ(def.pointSize, 9);

    // "face,index" takes that entry of the face's font list directly.
    EnumTypefaces(0);
    int courier = FindTypeface("Courier");
    ASSERT_GE(courier, 0);
    int sizes = EnumTypefaceFonts(0, courier);
    ASSERT_GE(sizes, 3);
    FontListEntry third;
    // The entry is copied out before the value is resolved, so the comparison below does not
    // depend on what the lists hold afterwards.
    GetFontListEntry(2, &third);
    FontSetting c = {};
    ASSERT_TRUE(ResolveFontValue(0, "Courier,2", &c, nullptr));
    EXPECT_STREQ(c.faceName, "Courier");
    EXPECT_EQ(c.sizeIndex, 2);
    // The index form names no point size, so the field stays 0 and the height is checked through
    // the handle.
    EXPECT_EQ(c.pointSize, 0);
    ASSERT_TRUE(GetObject(c.handle, sizeof lf, &lf));
    EXPECT_EQ(lf.lfHeight, third.lf.lfHeight);
}

TEST_F(FontTest, UnknownFacesKeepThePreviousFont) {
    FontSetting first = {};
    // With nothing before it, a value naming no face falls back to the stock fixed font.
    ASSERT_TRUE(ResolveFontValue(0, "NoSuchFace(12)", &first, nullptr));
    EXPECT_EQ(first.handle, (HFONT)GetStockObject(OEM_FIXED_FONT));
    EXPECT_STREQ(first.faceName, "Terminal");

    FontSetting prev = {};
    ASSERT_TRUE(ResolveFontValue(0, "Terminal(9)", &prev, nullptr));
    // The values fail in different ways, among them an unknown face, a face with no size, an index
    // past the list and a size of 0.
    for (const char *bad : {"NoSuchFace(12)", "Terminal", "Courier,99", "Terminal(0)", ""}) {
        FontSetting next = {};
        ASSERT_TRUE(ResolveFontValue(0, bad, &next, &prev)) << bad;
        // The handle itself is carried over, so both settings refer to one font object and
        // deleting it through one would break the other.
        EXPECT_EQ(next.handle, prev.handle) << bad;
        EXPECT_STREQ(next.faceName, prev.faceName) << bad;
    }
}
