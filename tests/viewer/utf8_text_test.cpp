// The UTF-8 text mode: decoding (code page 437 and Windows-1252, malformed bytes, tabs counted
// in characters, the found match's columns), columns back to bytes, and a view showing a UTF-8
// file whose selection copies the file's own bytes.
#include "viewer/utf8_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/resource.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "viewer/code_pages.h"
#include "viewer/format_page.h"
#include "viewer/view_commands.h"
#include "viewer/view_window.h"

namespace {

std::string Decode(const std::string &line, bool oem, int tab = 8) {
    char out[512];
    BOOL cut = FALSE;
    int n = DecodeUtf8Row(out, sizeof out, line.c_str(), tab, oem, nullptr, nullptr, &cut);
    return std::string(out, (size_t)n);
}

TEST(Utf8Text, DecodesIntoTheFontsCodePage) {
    struct Case {
        const char *what, *line;
        bool oem;
        const char *want;
    } cases[] = {
        {"ASCII as it is", "plain text", true, "plain text"},
        {"CR before the end dropped", "line\r", false, "line"},
        {"e acute, OEM", "caf\xC3\xA9", true, "caf\x82"},
        {"e acute, ANSI", "caf\xC3\xA9", false, "caf\xE9"},
        {"em dash only in ANSI", "a\xE2\x80\x94z", false, "a\x97z"},
        {"em dash lacking in OEM", "a\xE2\x80\x94z", true, "a\xFEz"},
        {"box drawing only in OEM", "\xE2\x94\x82", true, "\xB3"},
        {"CJK in neither", "\xE6\x97\xA5", false, "\xBF"},
        {"emoji (4 bytes) one glyph", "<\xF0\x9F\x98\x80>", true, "<\xFE>"},
        {"stray continuation byte", "a\x80z", true, "a\xFEz"},
        {"overlong slash", "\xC0\xAFz", false, "\xBF\xBFz"},
        {"surrogate", "\xED\xA0\x80", true, "\xFE\xFE\xFE"},
        {"cut at the line's end", "ab\xE2\x82", false, "ab\xBF\xBF"},
        {"tab after two characters", "\xC3\xA9\xC3\xA9\tx", false, "\xE9\xE9      x"},
    };
    for (const Case &c : cases) EXPECT_EQ(Decode(c.line, c.oem), c.want) << c.what;
}

TEST(Utf8Text, FoundMatchInDisplayColumns) {
    // "é—x": bytes 0-1, 2-4, 5. A match of the bytes of "—x" is columns 1 and 2.
    const char *line = "\xC3\xA9\xE2\x80\x94x\tend";
    char out[64];
    int column = 2, length = 4;
    DecodeUtf8Row(out, sizeof out, line, 8, false, &column, &length, nullptr);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(length, 2);
    column = 7, length = 3;  // "end", after the tab
    DecodeUtf8Row(out, sizeof out, line, 8, false, &column, &length, nullptr);
    EXPECT_EQ(column, 8);
    EXPECT_EQ(length, 3);
}

TEST(Utf8Text, RowCutAtThePoolsRoom) {
    char out[4];
    BOOL cut = FALSE;
    EXPECT_EQ(DecodeUtf8Row(out, sizeof out, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8, true, nullptr,
                            nullptr, &cut),
              3);
    EXPECT_TRUE(cut);
    EXPECT_EQ(std::string(out), "\x82\x82\x82");
}

TEST(Utf8Text, ColumnsBackToBytes) {
    const char *line = "\xC3\xA9t\xE6\x97\xA5\tz\r";  // é t 日 tab(5 columns) z
    struct Case {
        int column, byte;
    } cases[] = {{1, 0}, {2, 2}, {3, 3}, {4, 6}, {6, 6}, {8, 6}, {9, 7}, {10, 8}, {40, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(ByteOfColumn(line, 8, c.column, true), c.byte) << c.column;
    // Read as bytes, every byte is a column.
    EXPECT_EQ(ByteOfColumn(line, 8, 3, false), 2);
    EXPECT_EQ(ByteOfColumn(line, 8, 7, false), 6);
}

TEST(Utf8Text, WellFormedUtf8) {
    struct Case {
        const char *bytes;
        bool want;
    } cases[] = {
        {"ascii", true},         {"caf\xC3\xA9", true},       {"\xF0\x9F\x98\x80", true},
        {"cut \xE2\x82", true},  {"bad \x80 byte", false},    {"\xC3\x28", false},
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsUtf8((const unsigned char *)c.bytes, strlen(c.bytes)), c.want) << c.bytes;
    EXPECT_EQ(Utf8ToCodePage("caf\xC3\xA9 \xE6\x97\xA5", false), "caf\xE9 ?");
    EXPECT_EQ(Utf8ToCodePage("caf\xC3\xA9 \xE6\x97\xA5", true), "caf\x82 ?");
}

using Utf8ViewTest = quen_test::ViewFrameTest;

TEST_F(Utf8ViewTest, ShowsCharactersAndCopiesTheFilesBytes) {
    const std::string first =
        "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC";
    std::ofstream(h_->driveDir('C') + "/U.TXT", std::ios::binary) << first << "\r\nsecond\tline\n"
                                                                  << "last";
    ASSERT_EQ(OpenViewWindow("C:\\U.TXT", 0, FALSE), 1);
    h_->pump();
    HWND view = g_view.current;
    // Off: the bytes as the OEM font draws them.
    ASSERT_TRUE(PageRow(0));
    EXPECT_EQ(std::string(PageRow(0)).size(), first.size());
    ToggleUtf8Mode(g_app.frame);
    h_->pump();
    EXPECT_EQ(std::string(PageRow(0)), "na\x8Bve caf\x82 \xFE \xFE \xFE\xFE");
    EXPECT_EQ(std::string(PageRow(1)), "second  line");
    // The `text` output shows the glyphs drawn, in UTF-8.
    EXPECT_NE(h_->text().find("\"na\xC3\xAFve caf\xC3\xA9 \xE2\x96\xA0"), std::string::npos);

    // Columns 12 to 16 are "— ✓ 日": the file's bytes of those characters.
    g_selection = ViewSelection{1, 1, 12, 16, 2};
    std::string bytes;
    ASSERT_TRUE(GatherSelectionBytes(bytes, nullptr));
    EXPECT_EQ(bytes, "\xE2\x80\x94 \xE2\x9C\x93 \xE6\x97\xA5");
    // Whole lines keep the file's own line ends, none after a last line without one.
    g_selection = ViewSelection{1, 3, 1, -1, 1};
    ASSERT_TRUE(GatherSelectionBytes(bytes, nullptr));
    EXPECT_EQ(bytes, first + "\r\nsecond\tline\nlast");
    // On the clipboard: the file's UTF-8 for the host, every character of it; CF_TEXT holds
    // the characters Windows-1252 has and "?" for the others.
    g_selection = ViewSelection{1, 1, 1, 16, 2};
    ViewCopySelection(view);
    h_->pump();
    EXPECT_EQ(h_->clipboard(), "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94 \xE2\x9C\x93 \xE6\x97\xA5\n");
    EXPECT_EQ(g_selection.state, 0);
    ASSERT_TRUE(OpenClipboard(view));
    HANDLE ansi = GetClipboardData(CF_TEXT);
    const char *text = ansi ? (const char *)GlobalLock(ansi) : nullptr;
    EXPECT_STREQ(text ? text : "", "na\xEFve caf\xE9 \x97 ? ?");
    if (text) GlobalUnlock(ansi);
    CloseClipboard();
    // Back off: the bytes again.
    ToggleUtf8Mode(g_app.frame);
    EXPECT_EQ(std::string(PageRow(0)).size(), first.size());
}

}  // namespace
