// Wrapped lines on the headless platform: which files open as text, rows cut at the window's
// width with the file's line numbers, the keys moving by rows, the buffer never asked for more
// lines than a block holds (long and short lines mixed), and whole-line copies.
#include "viewer/wrap_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/settings.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/view_commands.h"
#include "viewer/view_keys.h"
#include "viewer/view_window.h"

namespace {

std::vector<std::string> s_boxes;
int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type) {
    s_boxes.push_back(text ? text : "");
    UINT buttons = type & 0x0F;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

class WrapLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        quen_test::ResetViewer(512);
        if (HasFatalFailure()) return;
        plat::test::AnswerMessageBoxes(RecordBox);
        s_boxes.clear();
        quen_test::CreateViewFrame(*h_, 1024, 768);
        g_settings.WrapLines = 1;
    }
    void TearDown() override {
        quen_test::CloseViewFrame();
        h_.reset();
    }
    // Line i (from 1): its number, then letters up to `length` characters, each row's own.
    static std::string Line(int i, size_t length) {
        std::string s = "line " + std::to_string(i) + " ";
        while (s.size() < length) s += (char)('a' + s.size() * 7 % 26);
        return s;
    }
    void Open(const std::vector<size_t> &lengths) {
        std::string text;
        lines_.clear();
        for (size_t i = 0; i < lengths.size(); ++i) {
            lines_.push_back(Line((int)i + 1, lengths[i]));
            text += lines_.back() + "\r\n";
        }
        std::ofstream(h_->driveDir('C') + "/W.TXT", std::ios::binary) << text;
        ASSERT_EQ(OpenViewWindow("C:\\W.TXT", 0, FALSE), 1);
        view_ = g_view.current;
        h_->pump();
    }
    // The rows of the page joined line by line: each line's text as the page shows it.
    std::vector<std::pair<LONG, std::string>> PageLines() {
        std::vector<std::pair<LONG, std::string>> out;
        for (int r = 0; r < g_page.rowCount; ++r) {
            if (out.empty() || out.back().first != RowLine(r)) out.push_back({RowLine(r), ""});
            out.back().second += PageRow(r);
        }
        return out;
    }
    void Key(WPARAM key, int repeat = 1) {
        HandleViewKey(view_, key, repeat);
        h_->pump();
    }
    std::unique_ptr<plat::test::Harness> h_;
    std::vector<std::string> lines_;
    HWND view_ = 0;
};

TEST_F(WrapLinesTest, WhichFilesOpenAsText) {
    struct Case {
        const char *what;
        bool wrap;
        size_t length;
        bool question;
    } cases[] = {
        {"wrapped, 300-character lines", true, 300, false},
        {"wrapped, 8,192 characters", true, 8192, false},
        {"wrapped, 8,193 characters", true, 8193, true},
        {"not wrapped, 256 characters", false, 256, true},
        {"not wrapped, 255 characters", false, 255, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_settings.WrapLines = c.wrap;
        s_boxes.clear();
        Open({10, c.length, c.length, 10});
        EXPECT_EQ(!s_boxes.empty(), c.question);
        EXPECT_EQ(g_viewModes.hex, c.question);  // the question is answered Yes
    }
    // Binary data with line feeds now and then is no text with long lines.
    std::string binary;
    for (int i = 0; i < 4000; ++i) {
        char c = (char)(i * 37 % 256);
        binary += i % 300 == 299 ? '\n' : c == '\n' ? 'x' : c;
    }
    std::ofstream(h_->driveDir('C') + "/B.DAT", std::ios::binary) << binary;
    g_settings.WrapLines = 1;
    s_boxes.clear();
    ASSERT_EQ(OpenViewWindow("C:\\B.DAT", 0, FALSE), 1);
    h_->pump();
    EXPECT_EQ(s_boxes.size(), 1u);
    EXPECT_TRUE(g_viewModes.hex);
}

TEST_F(WrapLinesTest, RowsAtTheWindowsWidthWithFileLineNumbers) {
    std::vector<size_t> lengths = {10, 700, 20, 1500, 30};
    lengths.resize(65, 10);
    Open(lengths);
    const int width = g_view.pageColumns;
    ASSERT_GT(width, 20);
    std::string row0 = PageRow(0), row2 = PageRow(2);
    EXPECT_EQ(row0, lines_[0]);
    EXPECT_EQ(PageRow(1), lines_[1].substr(0, width));
    EXPECT_EQ(row2, lines_[1].substr(width, width));
    auto shown = PageLines();
    ASSERT_GE(shown.size(), 4u);
    for (size_t i = 0; i < shown.size() - 1; ++i) {
        EXPECT_EQ(shown[i].first, (LONG)i + 1);
        EXPECT_EQ(shown[i].second, lines_[i]) << i;
    }

    // Down moves by a row, inside line 2 the top line stays 2.
    Key(VK_DOWN);
    Key(VK_DOWN, 2);
    EXPECT_EQ(g_file.topLine, 2);
    EXPECT_EQ(std::string(PageRow(0)), lines_[1].substr(2 * width, width));
    Key(VK_UP, 2);
    EXPECT_EQ(std::string(PageRow(0)), lines_[1].substr(0, width));
    Key(VK_UP);
    EXPECT_EQ(g_file.topLine, 1);
    Key(VK_UP);  // at the first row already
    EXPECT_EQ(std::string(PageRow(0)), lines_[0]);
    // Page Down starts with the row below the page; End shows the file's last row at the
    // bottom; Home the first row.
    LONG nextLine = g_page.nextLine;
    INT16 nextRow = g_page.nextRow;
    std::string below = lines_[nextLine - 1].substr((size_t)nextRow * width, width);
    Key(VK_NEXT);
    EXPECT_EQ(g_file.topLine, nextLine);
    EXPECT_EQ(std::string(PageRow(0)), below);
    Key(VK_END);
    EXPECT_TRUE(g_page.reachesEnd);
    EXPECT_EQ(RowLine(g_page.rowCount - 1), 65);
    EXPECT_EQ(g_page.rowCount, g_view.pageRows);
    Key(VK_DOWN);  // the end reached: nothing moves
    EXPECT_EQ(RowLine(g_page.rowCount - 1), 65);
    EXPECT_EQ(g_page.rowCount, g_view.pageRows);
    Key(VK_HOME);
    EXPECT_EQ(g_file.topLine, 1);
    EXPECT_EQ(std::string(PageRow(0)), lines_[0]);
    // The right button's information on line 2's second row: its line, column and offset.
    char info[96];
    InfoText(POINT{g_view.layout.text.left + 1, g_view.layout.text.top + 2 * g_view.lineHeight},
             info, sizeof info);
    char want[96];
    snprintf(want, sizeof want, "Line:2  Char:%d  FileOffset: %Xh", width + 1,
             (unsigned)(lines_[0].size() + 2 + width));
    EXPECT_EQ(std::string(info).substr(0, strlen(want)), want);
}

TEST_F(WrapLinesTest, LongAndShortLinesMixedNeverOverfillTheBuffer) {
    std::vector<size_t> lengths(3000, 12);
    for (int i = 0; i < 120; ++i) lengths.push_back(8000);
    for (int i = 0; i < 3000; ++i) lengths.push_back(40);
    Open(lengths);
    // Jumps into the long lines and out: each page holds the lines the formatter shows.
    for (WPARAM key : {WPARAM('5'), WPARAM(VK_END), WPARAM('4'), WPARAM(VK_HOME), WPARAM('6')}) {
        Key(key);
        InvalidateRect(view_, nullptr, TRUE);
        h_->pump();
        auto shown = PageLines();
        ASSERT_FALSE(shown.empty());
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            std::string want = lines_[shown[i].first - 1];
            if (i == 0) want = want.substr(want.size() - shown[0].second.size());
            EXPECT_EQ(shown[i].second, want) << "line " << shown[i].first;
        }
        EXPECT_LE(g_fb.pageLines, kWrapSyncLines);
    }
    // Go to Line inside the long lines: that line at the top, from its first row.
    g_file.topLine = 3050;
    SyncPage(FALSE);
    InvalidateRect(view_, nullptr, TRUE);
    h_->pump();
    EXPECT_EQ(RowLine(0), 3050);
    EXPECT_EQ(std::string(PageRow(0)), lines_[3049].substr(0, g_view.pageColumns));
    EXPECT_GT(g_page.rowCount, g_view.pageRows);  // the page is full
}

TEST_F(WrapLinesTest, DragSelectsWholeLinesAndCopiesTheirBytes) {
    HMENU menu = CreateMenu();
    for (UINT id : {IDM_COPY, IDM_DESELECT, IDM_TITLELOCK})
        AppendMenu(menu, MF_STRING | MF_GRAYED, id, "item");
    SetMenu(g_app.frame, menu);
    Open({10, 700, 20});
    POINT a{g_view.layout.text.left + 40, g_view.layout.text.top + g_view.lineHeight * 2 + 2};
    POINT b{g_view.layout.text.left + 5, g_view.layout.text.top + g_view.lineHeight * 3 + 2};
    ClientToScreen(view_, &a);
    ClientToScreen(view_, &b);
    h_->drag(a.x, a.y, b.x, b.y);  // two rows of line 2
    EXPECT_EQ(g_selection.state, 1);
    EXPECT_EQ(g_selection.startLine, 2);
    EXPECT_EQ(g_selection.endLine, 2);
    ViewCopySelection(view_);
    h_->pump();
    EXPECT_EQ(h_->clipboard(), lines_[1] + "\r\n\n");  // the query ends its line
    // Title Lock is refused while lines wrap.
    g_selection = ViewSelection{1, 1, 1, -1, 1};
    s_boxes.clear();
    ViewTitleLock(view_);
    EXPECT_FALSE(g_view.titleLock.titlePane);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "Title Lock is not available while lines are wrapped.");
}

TEST_F(WrapLinesTest, ToggledOffAsksAgainAndTheSettingIsKept) {
    Open({10, 400, 10});
    EXPECT_TRUE(s_boxes.empty());
    ToggleWrapLines(g_app.frame);
    h_->pump();
    EXPECT_EQ(g_settings.WrapLines, 0);
    ASSERT_EQ(s_boxes.size(), 1u);  // the mode question of a long line, answered Yes
    EXPECT_TRUE(g_viewModes.hex);
    EXPECT_EQ(GetPrivateProfileInt(SECTION_MAIN, "WrapLines", 9, QUEN_INI), 0u);
    ToggleWrapLines(g_app.frame);
    EXPECT_EQ(GetPrivateProfileInt(SECTION_MAIN, "WrapLines", 9, QUEN_INI), 1u);
}

}  // namespace
