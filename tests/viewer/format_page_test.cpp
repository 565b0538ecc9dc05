// The page formatter over real files on a temporary drive: tab expansion, hex rows, raw rows,
// the found match's spans and display column, and the slots kept when scrolling by one line;
// the row functions and the status line's pieces on their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "common/app_reset.h"
#include "common/temp_drive.h"
#include "common/viewer_blocks.h"
#include "platform/automation/test_harness.h"
#include "platform/kernel/platform_config.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/hex_rows.h"
#include "viewer/status_line.h"
#include "viewer/view_window.h"

namespace {

int AnswerYes(HWND, LPCSTR, LPCSTR, UINT) { return IDYES; }

class PageFormatTest : public quen_test::TempDriveTest {
protected:
    PageFormatTest() : TempDriveTest("page") {}
    void SetUp() override {
        TempDriveTest::SetUp();
        if (HasFatalFailure()) return;
        quen_test::ResetAppState();
        quen_test::UseViewerBlocks(512);
        if (HasFatalFailure()) return;
        InitFileBuffer();
        plat::test::AnswerMessageBoxes(AnswerYes);
        InstallPageHooks();
        g_page.lastFormattedTop = -1;
    }
    void TearDown() override {
        quen_test::DropViewerBlocks();
        quen_test::ResetAppState();
        TempDriveTest::TearDown();
    }
    // Writes the file and loads it with the given modes set (as a view would).
    void Open(const std::string &bytes, BOOL hex = FALSE, BOOL binary = FALSE) {
        ASSERT_TRUE(FillFileBlock(drives_.write('D', "F.BIN", bytes).c_str()));
        ASSERT_EQ(ResetBuffer(FALSE), 0);
        g_viewModes.hex = hex;
        g_viewModes.binary = binary;
        ASSERT_EQ(RestartAtTopOffset(), 0);
    }
    static std::string Row(int r) {
        const char *s = PageRow(r);
        return s ? s : "<none>";
    }
};

TEST(ExpandTabsTest, TabStopsAndTheColumnLimit) {
    struct Case {
        std::string line;
        int tab;
        std::string want;
    } cases[] = {
        {"a\t\tb", 8, std::string("a") + std::string(15, ' ') + "b"},
        {"\tx", 4, "    x"},
        {"ab\tc", 1, "ab c"},
        {"ab\tc", 0, "ab c"},  // sizes below 1 count as 1
        {"line\r", 8, "line"},
        {"x\ty\r", 3, "x  y"},
    };
    for (const Case &c : cases) {
        char out[600];
        ExpandTabs(out, sizeof out, c.line.c_str(), c.tab, nullptr, nullptr);
        EXPECT_EQ(std::string(out), c.want) << c.line;
    }
    // A tab standing at display column 255 is expanded, one at 256 stays a tab.
    char out[600];
    std::string at255 = std::string(255, 'x') + "\tz";
    ExpandTabs(out, sizeof out, at255.c_str(), 8, nullptr, nullptr);
    EXPECT_EQ(std::string(out), std::string(255, 'x') + " z");
    std::string at256 = std::string(256, 'x') + "\tz";
    ExpandTabs(out, sizeof out, at256.c_str(), 8, nullptr, nullptr);
    EXPECT_EQ(std::string(out), at256);
    // After the limit is passed through expansion, later tabs stay too.
    std::string run = std::string(250, 'x') + "\t\tz\t";
    ExpandTabs(out, sizeof out, run.c_str(), 8, nullptr, nullptr);
    EXPECT_EQ(std::string(out), std::string(250, 'x') + std::string(6, ' ') + "\tz\t");
}

TEST(ExpandTabsTest, MatchColumnMovesPastTabRunsBeforeIt) {
    char out[64];
    int match = 3;  // the "b" of a, tab, tab, b
    ExpandTabs(out, sizeof out, "a\t\tb", 8, &match, nullptr);
    EXPECT_EQ(match, 16);
    match = 1;  // a tab run after the match does not move it
    ExpandTabs(out, sizeof out, "ab\tc", 8, &match, nullptr);
    EXPECT_EQ(match, 1);
}

TEST(ExpandTabsTest, RowCutAtTheRoomGiven) {
    char out[10];
    BOOL cut = FALSE;
    int n = ExpandTabs(out, sizeof out, "\t\t\t", 8, nullptr, &cut);
    EXPECT_TRUE(cut);
    EXPECT_LE(n, 9);
    EXPECT_EQ(out[n], 0);
}

TEST(HexRowTest, FullRowAndLastRowOfFiveBytes) {
    BYTE bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = (BYTE)('A' + i);
    char out[kRowSlotBytes];
    FormatHexRow(out, 0x1F0, bytes, 16, FALSE);
    EXPECT_EQ(std::string(out),
              "000001F0  41 42 43 44 45 46 47 48 - 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
    BYTE last[5] = {0x00, 0x0A, 'h', 0x7F, 0xFF};
    FormatHexRow(out, 0x200, last, 5, FALSE);
    std::string row(out);
    ASSERT_EQ(row.size(), 77u);
    EXPECT_EQ(row.substr(0, 25), "00000200  00 0A 68 7F FF ");
    EXPECT_EQ(row.substr(25, 36), std::string(36, ' '));  // no more pairs and no "-"
    EXPECT_EQ(row.substr(61), std::string("..h..") + std::string(11, ' '));
    // Eight bytes keep the "-".
    FormatHexRow(out, 0, bytes, 8, FALSE);
    EXPECT_EQ(out[34], '-');
}

TEST(HexRowTest, ShowAllCharactersAndLargeOffsets) {
    BYTE bytes[4] = {0x0A, 0x00, 0xB3, 'x'};
    char out[kRowSlotBytes];
    FormatHexRow(out, 0, bytes, 4, TRUE);
    EXPECT_EQ(out[61], '\x0A');  // drawn with the font's glyph for it
    EXPECT_EQ(out[62], ' ');     // only NUL is replaced
    EXPECT_EQ((BYTE)out[63], 0xB3);
    EXPECT_EQ(out[64], 'x');
    // Offsets past 4 GB keep the byte columns where they are.
    FormatHexRow(out, 0x123456789LL, bytes, 4, FALSE);
    EXPECT_EQ(std::string(out).substr(0, 13), "123456789 0A ");
    FormatHexRow(out, 0xFFFFFFF0LL, bytes, 4, FALSE);
    EXPECT_EQ(std::string(out).substr(0, 13), "FFFFFFF0  0A ");
}

TEST(BinaryRowTest, LineEndsHiddenOrShown) {
    const BYTE bytes[] = {'a', 'b', 'c', '\r', '\n', 'd', 'e', 'f'};
    char out[kRowSlotBytes];
    BinaryRow r = FormatBinaryRow(out, bytes, 8, FALSE, FALSE);
    EXPECT_EQ(std::string(out), "abc");
    EXPECT_EQ(r.hiddenEnds, 2);
    r = FormatBinaryRow(out, bytes, 8, FALSE, TRUE);
    EXPECT_EQ(std::string(out), "abc\r\n");
    EXPECT_EQ(r.hiddenEnds, 0);
    const BYTE crOnly[] = {'x', 0, 'y', '\r', 'z'};
    FormatBinaryRow(out, crOnly, 5, FALSE, FALSE);
    EXPECT_EQ(std::string(out), "x y\rz");  // NUL shown as a blank; CR is data
    r = FormatBinaryRow(out, crOnly, 5, TRUE, FALSE);
    EXPECT_EQ(std::string(out), "x y");
    EXPECT_EQ(r.hiddenEnds, 1);
}

TEST_F(PageFormatTest, TextRowsExpandTabsAndDropCarriageReturns) {
    Open("a\t\tb\r\nplain\n\tx\n");
    EXPECT_EQ(Row(0), std::string("a") + std::string(15, ' ') + "b");
    EXPECT_EQ(Row(0).find('b'), 16u);
    EXPECT_EQ(Row(1), "plain");
    EXPECT_EQ(Row(2), "        x");
    EXPECT_EQ(Row(3), "<none>");
    EXPECT_EQ(g_page.lastFormattedTop, 0);
}

TEST_F(PageFormatTest, BinaryRowsOfABlock) {
    g_view.look.showCrLf = FALSE;
    Open(std::string("abc\r\ndef"), FALSE, TRUE);
    EXPECT_EQ(Row(0), "abc");
    EXPECT_EQ(Row(1), "def");
    g_view.look.showCrLf = TRUE;
    ResetPage();
    FormatPage();
    EXPECT_EQ(Row(0), "abc\r\n");
}

TEST_F(PageFormatTest, HexLastRowAndEmptyFile) {
    std::string bytes(21, 'q');
    Open(bytes, TRUE);
    EXPECT_EQ(Row(0).substr(0, 8), "00000000");
    std::string last = Row(1);
    EXPECT_EQ(last.substr(0, 25), "00000010  71 71 71 71 71 ");
    EXPECT_EQ(last[34], ' ');
    EXPECT_EQ(last.substr(61, 6), "qqqqq ");
    EXPECT_EQ(Row(2), "<none>");

    Open("", TRUE);
    EXPECT_EQ(Row(0), "");
    EXPECT_EQ(Row(1), "<none>");
}

TEST_F(PageFormatTest, ScrollingByOneLineGivesTheSameRowsAsAFullFormat) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += (char)(i * 7);
    Open(bytes, TRUE);
    g_fb.pageLines = 20;
    auto page = [] {
        std::vector<std::string> rows;
        for (int r = 0; r <= 20; ++r) rows.push_back(Row(r));
        return rows;
    };
    for (LONG top : {2, 3, 4, 1950, 1951, 1950, 1949, 1948, 10, 9}) {
        g_file.topLine = top;
        ASSERT_EQ(SyncPage(FALSE), 0);
        std::vector<std::string> moved = page();
        ResetPage();
        FormatPage();
        EXPECT_EQ(moved, page()) << "top line " << top;
        char want[12];
        snprintf(want, sizeof want, "%08X", (unsigned)((top - 1) * 16));
        EXPECT_EQ(moved[0].substr(0, 8), want);
    }
}

TEST_F(PageFormatTest, TwentyByteHexMatchFromByteFourteen) {
    std::vector<MatchSpan> spans;
    HexSpans(spans, 0, 13, 20, 0);
    ASSERT_EQ(spans.size(), 3u);
    // Bytes 14 to 16 of the first row: digits from 0-based column 51 to 58.
    EXPECT_EQ(spans[0].row, 0);
    EXPECT_EQ(spans[0].start, 52);
    EXPECT_EQ(spans[0].length, 8);
    // The next row's 16 bytes, "- " included: columns 10 to 58.
    EXPECT_EQ(spans[1].row, 1);
    EXPECT_EQ(spans[1].start, 11);
    EXPECT_EQ(spans[1].length, 49);
    // One byte on the third row.
    EXPECT_EQ(spans[2].row, 2);
    EXPECT_EQ(spans[2].start, 11);
    EXPECT_EQ(spans[2].length, 2);
    // Check the columns against a formatted row: the first span covers exactly 3 byte pairs.
    BYTE bytes[16] = {};
    char out[kRowSlotBytes];
    FormatHexRow(out, 0, bytes, 16, FALSE);
    std::string covered(out + spans[0].start - 1, spans[0].length);
    EXPECT_EQ(covered, "00 00 00");
    // A match within the first half, and one crossing the halves.
    spans.clear();
    HexSpans(spans, 4, 0, 2, 0);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].start, 11);
    EXPECT_EQ(spans[0].length, 5);
    spans.clear();
    HexSpans(spans, 0, 6, 4, 0);
    EXPECT_EQ(spans[0].start, 29);
    EXPECT_EQ(spans[0].length, 13);  // "00 00 - 00 00"
    // Scrolled right: spans start relative to the horizontal column, cut at the left.
    spans.clear();
    HexSpans(spans, 0, 0, 4, 12);
    EXPECT_EQ(spans[0].start, 1);
    EXPECT_EQ(spans[0].length, 9);
}

TEST_F(PageFormatTest, FoundMatchOnTextAndRawPages) {
    Open("zero\n\t\tneedle here\nthree\n");
    g_fb.foundLine = 2;
    g_fb.foundColumn = 2;
    g_fb.foundLength = 6;
    FormatPage();
    EXPECT_EQ(g_page.foundRow, 1);
    EXPECT_EQ(g_page.foundDisplayColumn, 17);
    EXPECT_EQ(Row(1).substr(16, 6), "needle");

    // Raw rows: the span is cut at the row's end; the rest goes on after the hidden CR LF.
    g_view.look.showCrLf = FALSE;
    Open("abcdef\r\nghij", FALSE, TRUE);
    g_fb.foundLine = 1;
    g_fb.foundColumn = 3;
    g_fb.foundLength = 7;  // "def", CR, LF, "gh"
    FormatPage();
    ASSERT_GE(g_page.spans.size(), 3u);
    EXPECT_EQ(g_page.spans[0].row, 0);
    EXPECT_EQ(g_page.spans[0].start, 4);
    EXPECT_EQ(g_page.spans[0].length, 3);
    EXPECT_EQ(g_page.spans[1].row, 1);
    EXPECT_EQ(g_page.spans[1].start, 1);
    EXPECT_EQ(g_page.spans[1].length, 2);
    EXPECT_EQ(g_page.spans[2].row, -1);
}

TEST_F(PageFormatTest, TextPoolNeverOverflows) {
    // Very many rows of long expanded lines: the page ends early rather than overrunning.
    std::string line = std::string(200, '\t') + "x\n";
    std::string text;
    for (int i = 0; i < 400; ++i) text += line;
    g_viewModes.tabSize = 40;
    Open(text);
    g_fb.pageLines = 300;
    ResetPage();
    FormatPage();
    int total = 0;
    for (int r = 0; PageRow(r); ++r) total += (int)strlen(PageRow(r)) + 1;
    EXPECT_LE(total, VIEWER_TEXT_POOL_BYTES);
    EXPECT_GT(g_page.rowCount, 0);
    EXPECT_LT(g_page.rowCount, 301);
}

TEST(StatusLineTest, GroupedNumbers) {
    struct {
        int64_t value;
        const char *want;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {123456, "123,456"},
                 {1234567, "1,234,567"},
                 {4294967296LL, "4,294,967,296"},
                 {-1234, "-1,234"}};
    for (auto &c : cases) {
        char out[40];
        GroupNumber(c.value, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.value;
    }
}

int EightPixels(LPCSTR, int count, void *) { return count * 8; }

TEST(StatusLineTest, FileTextPiecesThatFitInOrder) {
    const char *all = "Size:1,234 05Mar24 10:07 Attr:RA";
    struct {
        int room;
        const char *want;
    } cases[] = {
        {1000, all},
        {(int)strlen(all) * 8, all},
        {(int)strlen(all) * 8 - 1, "Size:1,234 05Mar24 10:07"},
        {24 * 8, "Size:1,234 05Mar24 10:07"},
        {23 * 8, "Size:1,234"},
        {10 * 8, "Size:1,234"},
        {9 * 8, ""},
    };
    for (auto &c : cases) {
        char out[100];
        ComposeFileText(1234, "05Mar24 10:07", "RA", c.room, EightPixels, nullptr, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.room;
    }
}

TEST(StatusLineTest, PiePointsWalkTheSquareClockwise) {
    const int side = 25;  // 3,200 units of 1/128 pixel
    const int h = side * 128 / 2;
    struct {
        int percent;
        POINT want;
    } cases[] = {{0, {0, -h}},  {12, {12 * 128, -h}}, {25, {h, 0}},       {50, {0, h}},
                 {75, {-h, 0}}, {100, {0, -h}},       {13, {h, -h + 64}}, {-5, {0, -h}}};
    for (auto &c : cases) {
        POINT p = PieEdgePoint(c.percent, side);
        EXPECT_EQ(p.x, c.want.x) << c.percent;
        EXPECT_EQ(p.y, c.want.y) << c.percent;
    }
}

TEST(InfoWindowTest, HexColumnsToBytes) {
    struct {
        int column, byte;
    } cases[] = {{0, 0},  {9, 0},   {10, 0},  {12, 0}, {13, 1}, {32, 7},  {33, 7}, {35, 7},
                 {36, 8}, {59, 15}, {60, 15}, {61, 0}, {70, 9}, {76, 15}, {90, 15}};
    for (auto &c : cases) EXPECT_EQ(HexColumnToByte(c.column), c.byte) << c.column;
}

}  // namespace
