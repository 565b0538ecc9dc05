// Selection and clipboard, and the title lock on the headless platform: drags by characters
// and by lines through the real input path, Shift+click, auto-scroll on the timer, ColumnAtX
// on a proportional face, copies over block boundaries and the byte limit; then the title
// pane while scrolling, replaced, and unlocked.
#include "viewer/selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/resource.h"
#include "common/view_frame.h"
#include "editor/save_document.h"
#include "platform/automation/test_harness.h"
#include "platform/kernel/kernel_internal.h"
#include "platform/user/backend.h"
#include "viewer/format_page.h"
#include "viewer/title_lock.h"
#include "viewer/view_commands.h"
#include "viewer/view_window.h"

namespace {

std::vector<std::string> s_boxes;
int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type) {
    if ((type & 0x0F) == MB_YESNO || (type & 0x0F) == MB_YESNOCANCEL) return IDYES;
    s_boxes.push_back(text ? text : "");
    return IDOK;
}

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        quen_test::ResetViewer(64);
        if (HasFatalFailure()) return;
        plat::test::AnswerMessageBoxes(RecordBox);
        s_boxes.clear();
        quen_test::CreateViewFrame(*h_, 1024, 768);
        WNDCLASS tc{};
        tc.lpfnWndProc = QUENTITLEWNDPROC;
        tc.lpszClassName = TITLE_CLASS;
        tc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        RegisterClass(&tc);
        HMENU menu = CreateMenu();
        for (UINT id : {IDM_COPY, IDM_DESELECT, IDM_TITLELOCK, IDM_TITLEUNLOCK})
            AppendMenu(menu, MF_STRING | MF_GRAYED, id, "item");
        SetMenu(g_app.frame, menu);
    }
    void TearDown() override {
        g_selectionByteLimit = 512UL * 1024 * 1024;
        quen_test::CloseViewFrame();
        h_.reset();
    }
    void Open(const std::string &name, const std::string &text) {
        std::ofstream(h_->driveDir('C') + "/" + name, std::ios::binary) << text;
        ASSERT_EQ(OpenViewWindow(("C:\\" + name).c_str(), 0, FALSE), 1);
        h_->pump();
        view_ = g_view.current;
        ASSERT_TRUE(view_);
    }
    // Screen point of a row's character cell (1-based column) or of the margin (column 0).
    POINT Cell(int row, int column) {
        POINT p{column == 0 ? 1 : g_view.layout.text.left + (column - 1) * g_view.charWidth + 1,
                g_view.layout.text.top + row * g_view.lineHeight + g_view.lineHeight / 2};
        ClientToScreen(view_, &p);
        return p;
    }
    void Drag(POINT a, POINT b) { h_->drag(a.x, a.y, b.x, b.y); }
    // The clipboard's CF_TEXT, checked byte for byte against its CF_OEMTEXT.
    static std::string Clip() {
        std::string text, oem;
        if (!OpenClipboard(0)) return "<closed>";
        for (auto [format, out] : {std::pair{CF_TEXT, &text}, std::pair{CF_OEMTEXT, &oem}}) {
            HANDLE h = GetClipboardData(format);
            const char *p = h ? (const char *)GlobalLock(h) : nullptr;
            if (p) *out = p;
            if (p) GlobalUnlock(h);
        }
        CloseClipboard();
        EXPECT_EQ(text, oem);
        return text;
    }
    std::string Copy() {
        ViewCopySelection(view_);
        h_->pump();
        return Clip();
    }
    BOOL Greyed(UINT id) {
        return (GetMenuState(GetMenu(g_app.frame), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    static std::string Numbered(int n, const char *stem = "line") {
        std::string s;
        for (int i = 1; i <= n; ++i) s += std::string(stem) + " " + std::to_string(i) + "\r\n";
        return s;
    }
    std::unique_ptr<plat::test::Harness> h_;
    HWND view_ = 0;
};

TEST_F(SelectionTest, DragsCopyWhatTheyCover) {
    Open("A.TXT", "alpha beta\r\ngamma\tdelta\r\nthird line\r\nfourth\r\n");
    struct Case {
        int row1, col1, row2, col2;  // column 0: the margin (line mode)
        const char *copied;
    } cases[] = {
        {0, 2, 0, 4, "lph"},                                            // inside one row, no CR LF
        {0, 0, 2, 0, "alpha beta\r\ngamma   delta\r\nthird line\r\n"},  // lines, tab as spaces
        {2, 3, 0, 7, "beta\r\ngamma   delta\r\nthi"},                   // made backwards
        {1, 6, 1, 9, "   d"},                                           // the tab's spaces
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copied);
        Drag(Cell(c.row1, c.col1), Cell(c.row2, c.col2));
        EXPECT_FALSE(Greyed(IDM_COPY));
        EXPECT_EQ(Copy(), c.copied);
        EXPECT_EQ(g_selection.state, 0);
        EXPECT_TRUE(Greyed(IDM_COPY));  // Copy is greyed after
        EXPECT_TRUE(Greyed(IDM_TITLELOCK));
    }
}

TEST_F(SelectionTest, HexRowsAndShiftClick) {
    Open("A.BIN", std::string("0123456789abcdefXYZ\r\n"));
    SendMessage(view_, WM_KEYDOWN, 'X', 1);  // hex mode
    h_->pump();
    ASSERT_TRUE(g_viewModes.hex);
    Drag(Cell(0, 0), Cell(1, 0));
    std::string rows = std::string(PageRow(0)) + "\r\n" + PageRow(1) + "\r\n";
    EXPECT_EQ(Copy(), rows);
    EXPECT_NE(rows.find("58 59 5A 0D 0A"), std::string::npos);

    // Shift+click keeps the anchor and the mode of the last selection.
    Drag(Cell(0, 0), Cell(0, 0));
    POINT p = Cell(1, 0);
    ScreenToClient(view_, &p);
    SendMessage(view_, WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessage(view_, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(g_selection.state, 1);
    EXPECT_EQ(g_selection.startLine, 1);
    EXPECT_EQ(g_selection.endLine, 2);
    EXPECT_EQ(Copy(), rows);
}

TEST_F(SelectionTest, DragBelowScrollsALineEveryTick) {
    Open("A.TXT", Numbered(60));
    POINT a = Cell(0, 0);
    POINT below = a;
    below.y = Cell(g_fb.pageLines, 0).y + 4 * g_view.lineHeight;
    SendMessage(view_, WM_NCHITTEST, 0, 0);
    POINT c = a;
    ScreenToClient(view_, &c);
    SendMessage(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    POINT b = below;
    ScreenToClient(view_, &b);
    SendMessage(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    LONG top = g_file.topLine;
    EXPECT_EQ(top, 2);  // the move itself scrolled one line
    for (int tick = 0; tick < 100 && g_fb.lastLine != g_file.topLine + g_page.rowCount - 1;
         ++tick) {
        h_->wait(100);
        EXPECT_EQ(g_file.topLine, top + 1);
        top = g_file.topLine;
    }
    EXPECT_EQ(g_fb.lastLine, 60);
    EXPECT_EQ(g_file.topLine + g_page.rowCount - 1, 60);  // the last line shows
    h_->wait(500);
    EXPECT_EQ(g_file.topLine, top);  // and it stops there
    SendMessage(view_, WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    EXPECT_EQ(g_selection.endLine, 60);
    EXPECT_EQ(Copy(), Numbered(60));
    EXPECT_EQ(g_file.topLine, top);  // the top line is back
}

TEST_F(SelectionTest, ColumnAtXOnAProportionalFace) {
    Open("A.TXT", "iWi\r\n");
    g_view.look.font = CreateFont(-24, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                  VARIABLE_PITCH | FF_SWISS, "Helv");
    HDC dc = GetDC(view_);
    HGDIOBJ old = SelectObject(dc, g_view.look.font);
    int wI = LOWORD(GetTextExtent(dc, "i", 1));
    int wIW = LOWORD(GetTextExtent(dc, "iW", 2));
    SelectObject(dc, old);
    ReleaseDC(view_, dc);
    ASSERT_GT(wIW - wI, wI);  // W is wider than i
    const int left = g_view.layout.text.left;
    struct Case {
        int x;
        int column, edge;
    } cases[] = {
        {left, 1, left},
        {left + wI - 1, 1, left},
        {left + wI, 2, left + wI},       // the W's left edge
        {left + wIW - 1, 2, left + wI},  // and its right edge
        {left + wIW, 3, left + wIW},
        {left + 500, 3, left + wIW},  // past the end: the last character
    };
    for (const Case &c : cases) {
        int edge = -1;
        EXPECT_EQ(ColumnAtX(view_, c.x, 0, &edge), c.column) << c.x;
        EXPECT_EQ(edge, c.edge) << c.x;
    }
    DeleteObject(g_view.look.font);
    g_view.look.font = 0;
}

TEST_F(SelectionTest, CopiesAcrossBlocksAndTheByteLimit) {
    std::string text;
    for (int i = 1; text.size() < 70000; ++i)
        text += "row " + std::to_string(i) + " of a long enough file\r\n";
    Open("A.TXT", text);
    // Lines 2 to 2,000: over two block boundaries.
    g_selection = ViewSelection{2, 2000, 1, -1, 1};
    size_t from = text.find("\r\n") + 2, to = from;
    for (int i = 0; i < 1999; ++i) to = text.find("\r\n", to) + 2;
    EXPECT_EQ(Copy(), text.substr(from, to - from));

    // Over the limit: "Not Enough Memory", the clipboard as it was.
    g_selectionByteLimit = 1000;
    g_selection = ViewSelection{1, 500, 1, -1, 1};
    std::string before = Clip();
    plat::test::AnswerMessageBoxes(RecordBox);
    ViewCopySelection(view_);
    h_->pump();
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "Not Enough Memory");
    EXPECT_EQ(Clip(), before);
}

TEST_F(SelectionTest, ACopyWhoseRowsChangeLengthIsExact) {
    // The block is sized from the rows of the first page: later rows longer (it grows) or
    // shorter (it shrinks to the text) than those.
    std::string shortRows = Numbered(100, "s"),
                longRows = Numbered(400, std::string(150, 'L').c_str());
    for (const std::string &text : {shortRows + longRows, longRows + shortRows}) {
        Open(text.front() == 's' ? "A.TXT" : "B.TXT", text);
        g_selection = ViewSelection{1, 500, 1, -1, 1};
        EXPECT_EQ(Copy(), text);
        ASSERT_TRUE(OpenClipboard(0));
        EXPECT_EQ(GlobalSize(GetClipboardData(CF_TEXT)), text.size() + 1);
        CloseClipboard();
        // The host has the same text with LF line ends.
        std::string lf = text;
        std::erase(lf, '\r');
        auto host = plat::CurrentBackend()->getClipboardText();
        ASSERT_TRUE(host);
        EXPECT_EQ(*host, lf);
    }
}

TEST_F(SelectionTest, TitleLockPane) {
    Open("A.TXT", Numbered(100));
    int fullTop = g_view.layout.text.top;
    Drag(Cell(0, 0), Cell(1, 0));
    ViewTitleLock(view_);
    h_->pump();
    HWND pane = g_view.titleLock.titlePane;
    ASSERT_TRUE(pane);
    EXPECT_EQ(g_view.titleLock.titleLines, 2);
    EXPECT_EQ(g_view.titleLock.titleHeight, 2 * g_view.lineHeight + 96 / 20 + 2);
    EXPECT_EQ(g_view.layout.text.top, fullTop + g_view.titleLock.titleHeight);
    EXPECT_FALSE(Greyed(IDM_TITLEUNLOCK));
    h_->key("PgDn");
    h_->key("PgDn");
    std::string shown = h_->text();
    EXPECT_NE(shown.find("QuenTitleClass"), std::string::npos);
    EXPECT_NE(shown.find("\"line 1\""), std::string::npos);
    EXPECT_NE(shown.find("\"line 2\""), std::string::npos);
    h_->key("Right");
    h_->key("Right");
    shown = h_->text();
    EXPECT_NE(shown.find("\"ne 1\""), std::string::npos);  // moved right with the text
    h_->key("Home");
    // Locking again replaces the title.
    Drag(Cell(4, 0), Cell(4, 0));
    ViewTitleLock(view_);
    h_->pump();
    EXPECT_FALSE(IsWindow(pane));
    EXPECT_EQ(g_view.titleLock.titleLines, 1);
    EXPECT_EQ(g_view.titleLock.titleFirstLine, 5);
    ViewTitleUnlock(view_);
    h_->pump();
    EXPECT_FALSE(g_view.titleLock.titlePane);
    EXPECT_EQ(g_view.layout.text.top, fullTop);
    EXPECT_TRUE(Greyed(IDM_TITLEUNLOCK));
}

TEST_F(SelectionTest, LockRangesThatDoNotFit) {
    Open("A.TXT", Numbered(5));
    struct Case {
        LONG first, last;
        BOOL locked;
        INT16 lines;
    } cases[] = {
        {3, 9, TRUE, 3},  // past the end: the lines that exist
        {2, 1, TRUE, 1},  // reversed: the first alone
        {0, 3, FALSE, 0},
        {6, 8, FALSE, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LockTitleLines(view_, c.first, c.last), c.locked) << c.first;
        EXPECT_EQ(g_view.titleLock.titleLines, c.lines) << c.first;
        if (g_view.titleLock.titlePane) RemoveTitle(view_);
    }
    // Taller than the window: two text rows are left.
    std::string many = Numbered(400);
    Open("B.TXT", many);
    ASSERT_TRUE(LockTitleLines(view_, 1, 400));
    EXPECT_GE(g_fb.pageLines, 2);
    EXPECT_GE((g_view.layout.text.bottom - g_view.layout.text.top) / g_view.lineHeight, 2);
}

}  // namespace

namespace {

// Save As of a selection through the program's Save As: the file holds the selected rows; an
// existing file is replaced only after Yes, and a write that cannot complete leaves it whole.
TEST_F(SelectionTest, SaveAsWritesTheRangeAndKeepsAnExistingFile) {
    g_viewHooks.saveSelection = SaveBlockAs;
    Open("A.TXT", Numbered(10));
    auto save = [this](const std::vector<std::string> &lines) {
        Drag(Cell(1, 0), Cell(3, 0));
        h_->modal(
            [this] {
                ViewSaveSelectionAs(view_);
                return 0;
            },
            lines);
    };
    auto read = [this](const char *name) {
        std::ifstream in(h_->driveDir('C') + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string rows = "line 2\r\nline 3\r\nline 4\r\n";
    save({"type C:\\OUT.TXT", "key Enter"});
    EXPECT_EQ(read("OUT.TXT"), rows);
    std::ofstream(h_->driveDir('C') + "/KEEP.TXT") << "keep";
    s_boxes.clear();
    plat::test::AnswerMessageBoxes([](HWND, LPCSTR text, LPCSTR, UINT) {
        s_boxes.push_back(text);
        return IDNO;
    });
    save({"type C:\\KEEP.TXT", "key Enter", "key Esc"});
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "File Exists.\n\nOverwrite?");
    EXPECT_EQ(read("KEEP.TXT"), "keep");
    // Yes, but the write comes out short (a full disk): the old file stays whole.
    s_boxes.clear();
    plat::test::AnswerMessageBoxes([](HWND, LPCSTR text, LPCSTR, UINT type) {
        s_boxes.push_back(text);
        return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
    });
    plat::SetFileFaultForTests(plat::FileFault::ShortWrite);
    save({"type C:\\KEEP.TXT", "key Enter"});
    plat::SetFileFaultForTests(plat::FileFault::None);
    ASSERT_EQ(s_boxes.size(), 2u);
    EXPECT_EQ(s_boxes[1], "Unsuccessful file write.");
    EXPECT_EQ(read("KEEP.TXT"), "keep");
    save({"type C:\\KEEP.TXT", "key Enter"});
    EXPECT_EQ(read("KEEP.TXT"), rows);
}

}  // namespace

namespace {

// Locking again after a change of look keeps the user's selection and its menu items.
TEST_F(SelectionTest, RelockKeepsTheUsersSelection) {
    Open("A.TXT", Numbered(20));
    ASSERT_TRUE(LockTitleLines(view_, 1, 2));
    Drag(Cell(3, 2), Cell(3, 5));
    ViewSelection before = g_selection;
    RefreshView(view_);
    h_->pump();
    EXPECT_TRUE(g_view.titleLock.titlePane);
    EXPECT_EQ(g_selection.state, before.state);
    EXPECT_EQ(g_selection.startLine, before.startLine);
    EXPECT_FALSE(Greyed(IDM_COPY));
}

}  // namespace

namespace {

// Shift with the paging keys moves the end of a line selection that starts at the top line,
// scrolling only to keep that end in view.
TEST_F(SelectionTest, ShiftKeysMoveTheEndOfALineSelection) {
    Open("A.TXT", Numbered(300));
    const LONG page = g_fb.pageLines;
    struct Case {
        const char *key;
        LONG end;
        LONG top;  // -1: the end is the last row on the page
    } cases[] = {
        {"Shift+Down", 2, 1},         {"Shift+Down*3", 5, 1},
        {"Shift+PgDn", 5 + page, -1}, {"Shift+Up", 4 + page, 6},  // still in view: no scroll
        {"Shift+Home", 1, 1},         {"Shift+End", 300, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        h_->key(c.key);
        EXPECT_EQ(g_selection.state, 1);
        EXPECT_EQ(g_selection.startLine, 1);
        EXPECT_EQ(g_selection.endLine, c.end);
        EXPECT_EQ(g_file.topLine, c.top > 0 ? c.top : c.end - page + 1);
        EXPECT_FALSE(Greyed(IDM_COPY));
    }
    h_->key("Shift+Home");
    h_->key("Shift+Down*2");
    EXPECT_EQ(Copy(), "line 1\r\nline 2\r\nline 3\r\n");
}

}  // namespace
