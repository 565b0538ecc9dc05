// Scrolling a view on the headless platform: the page and line keys at the file's edges, the
// digit keys and the vertical thumb as percentages of the file's size, the horizontal column's
// limits, the hex and strip toggles, the rows shown after a pixel scroll, the found match's
// highlight removal, and the Go To Line dialog. A small frame with an MDI client stands in for
// the shell's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/goto_line.h"
#include "viewer/scroll.h"
#include "viewer/scroll_commands.h"
#include "viewer/view_keys.h"
#include "viewer/view_window.h"

namespace {

class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        quen_test::ResetViewer(256);
        if (HasFatalFailure()) return;
        g_settings.NextFile.maximise = 1;
        plat::test::AnswerMessageBoxes([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
        quen_test::CreateViewFrame(*h_, 800, 600);
    }
    void TearDown() override {
        quen_test::CloseViewFrame();
        h_.reset();
    }
    // Writes the file and opens it in a view; returns the view.
    HWND Open(const std::string &name, const std::string &bytes) {
        std::ofstream(h_->driveDir('C') + "/" + name, std::ios::binary) << bytes;
        std::string dos = "C:\\" + name;
        EXPECT_EQ(OpenViewWindow(dos.c_str(), 0, FALSE), 1);
        h_->pump();
        return g_view.current;
    }
    static std::string Lines(int n) {
        std::string s;
        for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
        return s;
    }
    // The strings drawn at the text area's left edge, top to bottom (the page's rows).
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        std::string all = h_->text();
        size_t at = all.find(VIEW_CLASS);
        if (at == std::string::npos) return rows;
        size_t end = all.find('\n' + std::string(VIEW_CLASS), at + 1);
        std::string block = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        struct Item {
            int x, y;
            std::string s;
        };
        std::vector<Item> items;
        size_t p = block.find('\n');
        while (p != std::string::npos) {
            size_t q = block.find('\n', p + 1);
            std::string line =
                block.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
            int x, y, n = 0;
            if (sscanf(line.c_str(), " %d %d \"%n", &x, &y, &n) == 2 && n > 0) {
                std::string s = line.substr(n);
                if (!s.empty() && s.back() == '"') s.pop_back();
                items.push_back({x, y, s});
            }
            p = q;
        }
        int left = 1 << 30;
        for (auto &i : items) left = std::min(left, i.x);
        std::vector<std::pair<int, std::string>> at_left;
        for (auto &i : items)
            if (i.x == left && i.s.rfind("Line:", 0) != 0) at_left.push_back({i.y, i.s});
        std::sort(at_left.begin(), at_left.end());
        for (auto &r : at_left) rows.push_back(r.second);
        return rows;
    }
    void Key(HWND view, WPARAM vk, int repeat = 1) {
        SendMessage(view, WM_KEYDOWN, vk, MAKELPARAM(repeat, 0));
        h_->pump();
    }
    void VScroll(HWND view, int code, int pos = 0) {
        SendMessage(view, WM_VSCROLL, code, MAKELPARAM(pos, g_view.bars.vScroll));
        h_->pump();
    }
    void HScroll(HWND view, int code, int pos = 0) {
        SendMessage(view, WM_HSCROLL, code, MAKELPARAM(pos, g_view.bars.hScroll));
        h_->pump();
    }
    std::unique_ptr<plat::test::Harness> h_;
};

TEST_F(ScrollTest, PageAndLineKeysStopAtTheEdges) {
    const LONG n = 200;
    HWND v = Open("LINES.TXT", Lines(n));
    const LONG page = g_fb.pageLines;
    ASSERT_GT(page, 5);
    ASSERT_LT(page * 3, n);
    // Page Up from line 5 goes to 1; from line 1 nothing moves.
    g_file.topLine = 5;
    SyncPage(FALSE);
    h_->key("PgUp");
    EXPECT_EQ(g_file.topLine, 1);
    h_->key("PgUp");
    EXPECT_EQ(g_file.topLine, 1);
    h_->key("Up");
    EXPECT_EQ(g_file.topLine, 1);
    // Page Down moves by a page until the page shows the last line; then nothing.
    h_->key("PgDn");
    EXPECT_EQ(g_file.topLine, 1 + page);
    EXPECT_EQ(Rows().front(), "line " + std::to_string(1 + page));
    for (int i = 0; i < 20; ++i) h_->key("PgDn");
    const LONG last = g_file.topLine;
    EXPECT_LE(last, n);
    EXPECT_GT(last + page, n);  // the last line is on the page
    EXPECT_EQ((last - 1) % page, 0);
    EXPECT_TRUE(g_view.position.atEnd);
    h_->key("PgDn");
    EXPECT_EQ(g_file.topLine, last);
    // End shows the last page; Down there does nothing; Home goes back to line 1.
    h_->key("Home");
    h_->key("End");
    EXPECT_EQ(g_file.topLine, n - page + 1);
    EXPECT_EQ(Rows().back(), "line " + std::to_string(n));
    h_->key("Down");
    EXPECT_EQ(g_file.topLine, n - page + 1);
    h_->key("End");
    EXPECT_EQ(g_file.topLine, n - page + 1);
    h_->key("Home");
    EXPECT_EQ(g_file.topLine, 1);
    // The repeat count: Down by 3, Up by 10 stops at line 1, and a count past the end stops
    // with the last line at the bottom.
    Key(v, VK_DOWN, 3);
    EXPECT_EQ(g_file.topLine, 4);
    Key(v, VK_UP, 10);
    EXPECT_EQ(g_file.topLine, 1);
    Key(v, VK_DOWN, 1000);
    EXPECT_EQ(g_file.topLine, n - page + 1);
    EXPECT_EQ(Rows().back(), "line " + std::to_string(n));
}

TEST_F(ScrollTest, ShortMovesScrollThePixelsAndShowTheRightRows) {
    Open("ROWS.TXT", Lines(300));
    const LONG page = g_fb.pageLines;
    auto expectPage = [&](LONG top) {
        std::vector<std::string> rows = Rows();
        ASSERT_GE((LONG)rows.size(), page);
        for (LONG i = 0; i < page; ++i)
            EXPECT_EQ(rows[i], "line " + std::to_string(top + i)) << "row " << i;
    };
    h_->key("Down");
    expectPage(2);
    h_->key("Down*3");
    expectPage(5);
    h_->key("Up*2");
    expectPage(3);
    Key(g_view.current, VK_DOWN, page / 2);
    expectPage(3 + page / 2);
    h_->key("Home");
    expectPage(1);
}

TEST_F(ScrollTest, DigitFiveOnAMillionBytes) {
    // Lines of 7 to 40 bytes, so that the half-way offset falls inside a line.
    std::string s;
    std::vector<int64_t> starts;
    for (int i = 1; (int64_t)s.size() < 1000000; ++i) {
        starts.push_back((int64_t)s.size());
        std::string line = "row " + std::to_string(i) + " " + std::string(i % 34, 'x') + "\n";
        s += line;
    }
    s.resize(1000000);
    Open("MILLION.TXT", s);
    size_t k = 0;
    while (starts[k] < 500000) ++k;
    ASSERT_NE(starts[k], 500000);  // the fixture really tests "at or after"
    h_->key("5");
    EXPECT_EQ(g_file.topLine, (LONG)k + 1);
    EXPECT_EQ(LineOffset(g_file.topLine), starts[k]);
    EXPECT_EQ(Rows().front().rfind("row " + std::to_string(k + 1) + " ", 0), 0u);
    h_->key("0");
    EXPECT_EQ(g_file.topLine, 1);
    EXPECT_EQ(GotoPercent(-5), 0);
    EXPECT_EQ(g_file.topLine, 1);
}

TEST_F(ScrollTest, VerticalThumb) {
    std::string s = Lines(20000);
    Open("THUMB.TXT", s);
    HWND v = g_view.current;
    // To 100: the line at 99 % of the file, not the last page.
    VScroll(v, SB_THUMBTRACK, 100);
    int64_t at = (int64_t)((double)s.size() * 0.01 * 99);
    int64_t top = LineOffset(g_file.topLine);
    EXPECT_GE(top, at);
    EXPECT_LT(top - at, 12);  // the next line start
    EXPECT_FALSE(g_fb.eofReached && g_file.topLine + g_fb.pageLines > 20000);
    EXPECT_TRUE(g_view.thumbDragging);
    VScroll(v, SB_THUMBPOSITION, 100);
    EXPECT_FALSE(g_view.thumbDragging);
    EXPECT_EQ(GetScrollPos(g_view.bars.vScroll, SB_CTL), 99);  // the page's own percentage
    // At the end, dragging further down is refused.
    h_->key("End");
    LONG end = g_file.topLine;
    int thumb = GetScrollPos(g_view.bars.vScroll, SB_CTL);
    ASSERT_LT(thumb, 100);
    VScroll(v, SB_THUMBTRACK, thumb + 1);
    EXPECT_EQ(g_file.topLine, end);
    // With line 1 at the top, dragging upwards leaves the view where it is.
    h_->key("Home");
    SetScrollPos(g_view.bars.vScroll, SB_CTL, 40, FALSE);
    VScroll(v, SB_THUMBTRACK, 20);
    EXPECT_EQ(g_file.topLine, 1);
    VScroll(v, SB_THUMBPOSITION, 20);
    // The line and page parts act as the keys.
    SetScrollPos(g_view.bars.vScroll, SB_CTL, 0, FALSE);
    VScroll(v, SB_LINEDOWN);
    EXPECT_EQ(g_file.topLine, 2);
    VScroll(v, SB_PAGEDOWN);
    EXPECT_EQ(g_file.topLine, 2 + g_fb.pageLines);
    VScroll(v, SB_PAGEUP);
    VScroll(v, SB_LINEUP);
    EXPECT_EQ(g_file.topLine, 1);
}

TEST_F(ScrollTest, HorizontalColumnLimits) {
    std::string wide(200, 'w');
    HWND v = Open("WIDE.TXT", wide + "\n" + wide + "\n");
    ASSERT_EQ(g_viewModes.tabSize, 8);
    struct Case {
        int from, code;
        int want;
    } cases[] = {
        {250, SB_PAGERIGHT, 255}, {255, SB_PAGERIGHT, 255}, {100, SB_PAGERIGHT, 108},
        {3, SB_PAGELEFT, 0},      {0, SB_PAGELEFT, 0},      {20, SB_PAGELEFT, 12},
        {255, SB_LINERIGHT, 255}, {0, SB_LINELEFT, 0},      {7, SB_LINERIGHT, 8},
    };
    for (const Case &c : cases) {
        g_file.hColumn = (INT16)c.from;
        HScroll(v, c.code);
        EXPECT_EQ(g_file.hColumn, c.want) << c.from << " code " << c.code;
        if (c.want != c.from) {
            EXPECT_EQ(GetScrollPos(g_view.bars.hScroll, SB_CTL), c.want);
        }
    }
    // The keys stop at 0 and 255; the thumb reaches 256.
    g_file.hColumn = 255;
    h_->key("Right");
    EXPECT_EQ(g_file.hColumn, 255);
    g_file.hColumn = 0;
    h_->key("Left");
    EXPECT_EQ(g_file.hColumn, 0);
    h_->key("Right*2");
    EXPECT_EQ(g_file.hColumn, 2);
    EXPECT_EQ(Rows().front(), std::string(198, 'w'));
    HScroll(v, SB_THUMBTRACK, 256);
    EXPECT_EQ(g_file.hColumn, 256);
    EXPECT_EQ(GetScrollPos(g_view.bars.hScroll, SB_CTL), 256);
}

TEST_F(ScrollTest, HexToggleKeepsTheTopOffset) {
    // Lines of 40 bytes: line 11 starts at 400, inside the hex row at 0x190 = 400 (aligned),
    // line 12 at 440, inside the row at 432.
    std::string s;
    for (int i = 1; i <= 400; ++i) {
        char line[48];
        snprintf(line, sizeof line, "%-38s\r\n", ("text line " + std::to_string(i)).c_str());
        s += line;
    }
    HWND v = Open("ROUND.TXT", s);
    g_file.topLine = 12;
    SyncPage(FALSE);
    h_->key("X");
    ASSERT_TRUE(g_viewModes.hex);
    EXPECT_EQ(LineOffset(g_file.topLine), 432);  // the row holding the line's first byte
    EXPECT_EQ(Rows().front().substr(0, 8), "000001B0");
    // Back to text: the same line as before.
    h_->key("F9");
    ASSERT_FALSE(g_viewModes.hex);
    EXPECT_EQ(g_file.topLine, 12);
    EXPECT_EQ(Rows().front().rfind("text line 12 ", 0), 0u);
    // Moved in hex: text resumes at the first line starting at or after the hex top.
    h_->key("X");
    h_->key("Down*2");  // hex rows at 464
    EXPECT_EQ(LineOffset(g_file.topLine), 464);
    h_->key("X");
    EXPECT_EQ(LineOffset(g_file.topLine), 480);
    EXPECT_EQ(g_file.topLine, 13);
    // The frame's Hex and Text commands only act in the other mode.
    ViewTextCommand(v);
    EXPECT_FALSE(g_viewModes.hex);
    ViewHexCommand(v);
    EXPECT_TRUE(g_viewModes.hex);
    ViewHexCommand(v);
    EXPECT_TRUE(g_viewModes.hex);
    ViewTextCommand(v);
    EXPECT_FALSE(g_viewModes.hex);
}

TEST_F(ScrollTest, StripToggleInTextAndHex) {
    std::string s = "caf\xE9 one\nna\xEFve two\n";
    HWND v = Open("ACCENT.TXT", s);
    g_viewModes.stripBit7 = FALSE;
    RestartAtTopOffset();
    InvalidateRect(v, nullptr, TRUE);
    h_->pump();
    BYTE *b = g_viewer.blockBuffer;
    EXPECT_EQ(b[3], 0xE9);
    h_->key("S");
    EXPECT_TRUE(g_viewModes.stripBit7);
    EXPECT_EQ(g_viewer.blockBuffer[3], 0x69);
    EXPECT_EQ(Rows().front(), "cafi one");
    h_->key("F4");
    EXPECT_FALSE(g_viewModes.stripBit7);
    EXPECT_EQ(g_viewer.blockBuffer[3], 0xE9);
    // In hex the block is cleared in place and read again.
    h_->key("X");
    h_->key("S");
    EXPECT_NE(Rows().front().find("63 61 66 69"), std::string::npos) << Rows().front();
    h_->key("S");
    EXPECT_NE(Rows().front().find("63 61 66 E9"), std::string::npos) << Rows().front();
    ViewStripCommand(v);
    EXPECT_TRUE(g_viewModes.stripBit7);
}

TEST_F(ScrollTest, KeysClearTheFoundMatchAndItsHighlight) {
    HWND v = Open("MATCH.TXT", Lines(200));
    g_file.topLine = 10;
    g_fb.foundLine = 13;
    g_fb.foundColumn = 0;
    g_fb.foundLength = 4;
    SyncPage(FALSE);
    InvalidateRect(v, nullptr, TRUE);
    h_->pump();
    ASSERT_EQ(g_view.paintedTop, 10);
    // Left at column 0 moves nothing but still lets go of the match, and the match's row is
    // redrawn.
    ValidateRect(v, nullptr);
    SendMessage(v, WM_KEYDOWN, VK_LEFT, 1);  // no pump: the erase's own update ran
    EXPECT_EQ(g_fb.foundLine, 0);
    // Highlight rows after a short scroll: the rows move with the pixels.
    g_fb.foundLine = 13;
    g_fb.foundColumn = 0;
    g_fb.foundLength = 4;
    ValidateRect(v, nullptr);
    ClearFoundMatch();
    EraseMatchHighlight(v, 0, FALSE);
    RECT r;
    ASSERT_TRUE(GetUpdateRect(v, &r, FALSE));
    const RECT &t = g_view.layout.text;
    EXPECT_EQ(r.top, t.top + 3 * g_view.lineHeight);
    EXPECT_EQ(r.bottom, t.top + 4 * g_view.lineHeight);
    ValidateRect(v, nullptr);
    g_fb.foundLine = 13;
    ClearFoundMatch();
    EraseMatchHighlight(v, -2, FALSE);
    ASSERT_TRUE(GetUpdateRect(v, &r, FALSE));
    EXPECT_EQ(r.top, t.top + 1 * g_view.lineHeight);
    // Nothing left to erase a second time.
    ValidateRect(v, nullptr);
    EraseMatchHighlight(v, 0, FALSE);
    EXPECT_FALSE(GetUpdateRect(v, &r, FALSE));
}

// ---- Go To Line ----------------------------------------------------------------------------

TEST_F(ScrollTest, GoToLineClampsAndRemembersTheNumber) {
    HWND v = Open("GOTO.TXT", Lines(100));
    ASSERT_NE(g_fb.lastLine, kEndLine);  // a small file's end is known at once
    struct Case {
        const char *typed;
        LONG top;
    } cases[] = {{"40", 40},           {"0", 1},    {"-7", 1}, {"1000", 100}, {"abc", 1},
                 {"99999999999", 100}, {"  25", 25}};
    for (const Case &c : cases) {
        SetFocus(v);
        int r = h_->modal([] { return CmdGotoLine(g_app.frame); },
                          {std::string("type ") + c.typed, "key Enter"});
        EXPECT_EQ(r, IDOK) << c.typed;
        EXPECT_EQ(g_file.topLine, c.top) << c.typed;
        h_->pump();
        EXPECT_EQ(Rows().front(), "line " + std::to_string(c.top)) << c.typed;
    }
    // The last number comes back selected; Cancel changes nothing.
    g_file.topLine = 7;
    SyncPage(FALSE);
    SetFocus(v);
    int r = h_->modal([] { return CmdGotoLine(g_app.frame); }, {"windows", "key Esc"});
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_NE(h_->modalOutput().find("\"25\""), std::string::npos) << h_->modalOutput();
    EXPECT_NE(h_->modalOutput().find("\"Go To Line\""), std::string::npos);
    EXPECT_EQ(g_file.topLine, 7);
    EXPECT_EQ(g_gotoLineNumber, 25);
}

TEST_F(ScrollTest, GoToLinePastTheUnknownEndOfALargeFile) {
    // 120,000 lines: more than one block, so the end is not known until read.
    Open("LONG.TXT", Lines(120000));
    ASSERT_EQ(g_fb.lastLine, kEndLine);
    GotoLineInView(g_view.current, 60000);
    EXPECT_EQ(g_file.topLine, 60000);
    GotoLineInView(g_view.current, 500000);
    EXPECT_EQ(g_file.topLine, 120000 - g_fb.pageLines + 1);  // the last page
    GotoLineInView(g_view.current, 500000);                  // now the end is known: the last line
    EXPECT_EQ(g_file.topLine, 120000);
}

TEST_F(ScrollTest, GoToLineInAnEditControl) {
    HWND edit =
        CreateWindow("edit", "one\r\ntwo\r\nthree\r\nfour", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0,
                     0, 200, 100, g_app.mdiClient, (HMENU)5, 0, nullptr);
    ASSERT_TRUE(edit);
    struct Case {
        LONG number;
        int at;
    } cases[] = {{3, 10}, {0, 0}, {-2, 0}, {99, 17}, {1, 0}};
    for (const Case &c : cases) {
        GotoLineInEdit(edit, c.number);
        LRESULT sel = SendMessage(edit, EM_GETSEL, 0, 0);
        EXPECT_EQ(LOWORD(sel), c.at) << c.number;
        EXPECT_EQ(HIWORD(sel), c.at) << c.number;
    }
}

TEST_F(ScrollTest, FrameHomeAndEnd) {
    HWND v = Open("ENDS.TXT", Lines(500));
    ViewEnd(v);
    EXPECT_EQ(g_file.topLine, 500 - g_fb.pageLines + 1);
    ViewHome(v);
    EXPECT_EQ(g_file.topLine, 1);
    ViewEnd(0);  // the current view
    EXPECT_EQ(g_file.topLine, 500 - g_fb.pageLines + 1);
}

}  // namespace
