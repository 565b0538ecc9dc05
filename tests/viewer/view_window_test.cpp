// View windows on the headless platform: two tiled views each painting their own file while
// only one is current, a background view whose file was deleted or touched, minimised titles,
// and the open error. A small frame with an MDI client stands in for the shell's frame.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "common/view_frame.h"
#include "platform/automation/test_harness.h"
#include "viewer/date_text.h"
#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/scroll.h"
#include "viewer/view_window.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> s_boxes;
// Records the view's messages; the file buffer's questions (the mode question) answer Yes.
int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type) {
    UINT buttons = type & 0x0F;
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return IDYES;
    s_boxes.push_back(text ? text : "");
    return IDOK;
}

class ViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        quen_test::ResetViewer(64);
        if (HasFatalFailure()) return;
        g_settings.NextFile.tile = 1;
        plat::test::AnswerMessageBoxes(RecordBox);
        s_boxes.clear();
        quen_test::CreateViewFrame(*h_, 1024, 768);
    }
    void TearDown() override {
        quen_test::CloseViewFrame();
        h_.reset();
    }
    std::string Write(const std::string &name, const std::string &text) {
        std::ofstream(h_->driveDir('C') + "/" + name, std::ios::binary) << text;
        return "C:\\" + name;
    }
    static std::string Lines(const char *stem, int n) {
        std::string s;
        for (int i = 1; i <= n; ++i) s += std::string(stem) + " " + std::to_string(i) + "\n";
        return s;
    }
    // The `text` output's block for the window titled `title`.
    std::string Block(const std::string &title) {
        std::string all = h_->text();
        std::string quoted;  // the driver escapes backslashes in titles
        for (char c : title) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
        size_t at = all.find("\"" + quoted + "\"");
        if (at == std::string::npos) return "";
        size_t start = all.rfind('\n', at);
        start = start == std::string::npos ? 0 : start;
        size_t end = all.find("\n" + std::string(VIEW_CLASS), at);
        return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    std::unique_ptr<plat::test::Harness> h_;
};

TEST_F(ViewWindowTest, TwoTiledViewsPaintTheirOwnFiles) {
    std::string a = Write("ALPHA.TXT", Lines("alpha", 300));
    std::string b = Write("BETA.TXT", Lines("beta", 300));
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    h_->pump();
    HWND first = g_view.current;
    ASSERT_EQ(OpenViewWindow(b.c_str(), 0, FALSE), 1);
    h_->pump();
    HWND second = g_view.current;
    ASSERT_NE(first, second);
    SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
    InvalidateRect(first, nullptr, TRUE);
    InvalidateRect(second, nullptr, TRUE);
    h_->pump();
    // The second view stays current, and each window shows its own lines.
    EXPECT_EQ(g_view.current, second);
    EXPECT_STREQ(g_file.path, "C:\\BETA.TXT");
    std::string ta = Block("C:\\ALPHA.TXT"), tb = Block("C:\\BETA.TXT");
    EXPECT_NE(ta.find("\"alpha 1\""), std::string::npos) << ta;
    EXPECT_EQ(ta.find("beta"), std::string::npos) << ta;
    EXPECT_NE(tb.find("\"beta 1\""), std::string::npos) << tb;
    EXPECT_EQ(tb.find("alpha"), std::string::npos) << tb;
    // The background view kept its own place.
    g_file.topLine = 100;
    SyncPage(FALSE);
    InvalidateRect(second, nullptr, TRUE);
    InvalidateRect(first, nullptr, TRUE);
    h_->pump();
    EXPECT_NE(Block("C:\\BETA.TXT").find("\"beta 100\""), std::string::npos);
    EXPECT_NE(Block("C:\\ALPHA.TXT").find("\"alpha 1\""), std::string::npos);
    EXPECT_EQ(g_file.topLine, 100);
}

TEST_F(ViewWindowTest, BackgroundFileDeletedOrTouched) {
    std::string a = Write("KEEP.TXT", Lines("keep", 200));
    std::string b = Write("GONE.TXT", Lines("gone", 10));
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    HWND keep = g_view.current;
    g_file.topLine = 50;
    SyncPage(FALSE);
    ASSERT_EQ(OpenViewWindow(b.c_str(), 0, FALSE), 1);
    HWND gone = g_view.current;
    h_->pump();
    // Touch the background file: activating it starts again at line 1.
    std::string host = h_->driveDir('C') + "/KEEP.TXT";
    struct utimbuf times = {1000000000, 1000000000};
    ASSERT_EQ(utime(host.c_str(), &times), 0);
    SetFocus(keep);
    h_->pump();
    EXPECT_EQ(g_view.current, keep);
    EXPECT_EQ(g_file.topLine, 1);
    // Delete the other (now background) file: activating its view closes it.
    fs::remove(h_->driveDir('C') + "/GONE.TXT");
    SetFocus(gone);
    h_->pump();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(g_view.current, keep);
    EXPECT_STREQ(g_file.path, "C:\\KEEP.TXT");
    EXPECT_EQ(DocWindowCount(), 1);
}

TEST_F(ViewWindowTest, MinimisedTitleIsTheFileName) {
    std::string a = Write("NOTES.TXT", "one\ntwo\n");
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    HWND v = g_view.current;
    h_->pump();
    char title[200];
    GetWindowText(v, title, sizeof title);
    EXPECT_STREQ(title, "C:\\NOTES.TXT");
    ShowWindow(v, SW_MINIMIZE);
    h_->pump();
    GetWindowText(v, title, sizeof title);
    EXPECT_STREQ(title, "NOTES.TXT");
    SendMessage(v, WM_QUERYOPEN, 0, 0);
    GetWindowText(v, title, sizeof title);
    EXPECT_STREQ(title, "C:\\NOTES.TXT");
}

TEST_F(ViewWindowTest, MissingFileShowsTheOpenError) {
    EXPECT_EQ(OpenViewWindow("C:\\NOPE.TXT", 0, FALSE), -1);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "Could not open that file.");
    EXPECT_EQ(DocWindowCount(), 0);
}

TEST_F(ViewWindowTest, HexViewRowsAndTheStatusLine) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += (char)(i % 256 == '\n' ? 0x0B : i % 256);
    std::string a = Write("DATA.BIN", bytes);
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);  // asks the mode question: Yes = hex
    h_->pump();
    EXPECT_TRUE(g_viewModes.hex);
    std::string t = Block("C:\\DATA.BIN");
    EXPECT_NE(t.find("\"00000000  00 01 02 03 04 05 06 07 - 08 09 0B 0B 0C 0D 0E 0F"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\"00000060  60 61 62 63 "), std::string::npos) << t;
    EXPECT_NE(t.find("\"Line:\""), std::string::npos) << t;
    EXPECT_NE(t.find("Size:300"), std::string::npos) << t;
    // The last row: 12 bytes, and the page ends there.
    EXPECT_NE(t.find("\"00000120  20 21 22 23 24 25 26 27 - 28 29 2A 2B   "), std::string::npos)
        << t;
    EXPECT_EQ(t.find("00000130"), std::string::npos);
}

// The line number's area holds the largest line number the file can have: for a file of
// gigabytes, the largest LONG, where the position bitmap starts after it.
TEST_F(ViewWindowTest, LineNumberAreaFitsTheFilesLargestNumber) {
    std::string a = Write("SMALL.TXT", Lines("small", 3));
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    h_->pump();
    HWND view = g_view.current;
    ASSERT_TRUE(view);
    HDC dc = GetDC(view);
    HGDIOBJ old = SelectObject(
        dc, g_app.systemFixedFont ? g_app.systemFixedFont : (HFONT)GetStockObject(OEM_FIXED_FONT));
    auto width = [dc](const char *s) { return (int)LOWORD(GetTextExtent(dc, s, lstrlen(s))); };
    int eight = width("99,999,999"), largest = width("2,147,483,647");
    SelectObject(dc, old);
    ReleaseDC(view, dc);
    struct Case {
        int64_t size;
        int needs;
    } cases[] = {{30, eight}, {5368709120LL, largest}, {(int64_t)1 << 40, largest}};
    for (const Case &c : cases) {
        g_view.winData->file.fileSize = c.size;
        LayoutView(view);
        const ViewLayout &l = g_view.layout;
        EXPECT_GE(l.positionBitmap.left, l.lineNumberValueX + c.needs) << c.size;
        EXPECT_GE(l.lineNumber.right, l.lineNumberValueX + c.needs) << c.size;
    }
}

time_t LocalTime(int year, int month, int day, int hour, int minute) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return mktime(&t);
}

TEST(DateText, TwoDigitYearsAroundTheCenturies) {
    struct Case {
        int y, mo, d, h, mi;
        const char *want;
    } cases[] = {{1999, 12, 31, 23, 59, "31Dec99 23:59"},
                 {2000, 1, 1, 0, 0, "01Jan00 00:00"},
                 {2026, 3, 5, 7, 9, "05Mar26 07:09"},
                 {2107, 11, 30, 12, 30, "30Nov07 12:30"}};
    for (const Case &c : cases) {
        char out[16];
        FormatDateText(LocalTime(c.y, c.mo, c.d, c.h, c.mi), out, sizeof out);
        EXPECT_STREQ(out, c.want);
    }
}

// The status line shows the file's date with a two-digit year, and a view whose file did not
// change keeps its place when it gets the focus back (its saved date text still matches).
TEST_F(ViewWindowTest, StatusLineDateAndAnUnchangedFileKeepsItsPlace) {
    std::string a = Write("DATED.TXT", Lines("dated", 200));
    std::string host = h_->driveDir('C') + "/DATED.TXT";
    time_t when = LocalTime(2026, 3, 5, 7, 9);
    struct utimbuf times = {when, when};
    ASSERT_EQ(utime(host.c_str(), &times), 0);
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    HWND dated = g_view.current;
    h_->pump();
    EXPECT_STREQ(g_file.dateText, "05Mar26 07:09");
    std::string t = Block("C:\\DATED.TXT");
    EXPECT_NE(t.find("05Mar26 07:09"), std::string::npos) << t;
    g_file.topLine = 50;
    SyncPage(FALSE);
    std::string b = Write("OTHER.TXT", Lines("other", 10));
    ASSERT_EQ(OpenViewWindow(b.c_str(), 0, FALSE), 1);
    h_->pump();
    SetFocus(dated);
    h_->pump();
    EXPECT_EQ(g_view.current, dated);
    EXPECT_EQ(g_file.topLine, 50);
}

// The current view's file shrinks, grows or goes between two keys: the next block read starts
// the view again at line 1 with the file's new size in the status line, and the key that saw
// the change still acts on the file as it now is (End reaches its new end); or the view closes.
TEST_F(ViewWindowTest, CurrentFileShrunkGrownOrDeletedBehindTheView) {
    std::string a = Write("BIG.TXT", Lines("big", 30000));  // 288,894 bytes
    std::string host = h_->driveDir('C') + "/BIG.TXT";
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    HWND view = g_view.current;
    h_->pump();
    h_->key("5");
    h_->pump();
    EXPECT_GT(g_file.topLine, 10000);
    fs::resize_file(host, 1000);
    h_->key("End");
    h_->pump();
    EXPECT_EQ(g_file.fileSize, 1000);
    // 9 lines of 6 bytes, 90 of 7, 39 of 8 and the 4 bytes "big " of line 139.
    EXPECT_EQ(g_fb.lastLine, 139);
    std::string t = Block("C:\\BIG.TXT");
    EXPECT_NE(t.find("\"big 138\""), std::string::npos) << t;
    EXPECT_NE(t.find("Size:1,000"), std::string::npos) << t;
    h_->key("Home");
    h_->pump();
    t = Block("C:\\BIG.TXT");
    EXPECT_NE(t.find("\"big 1\""), std::string::npos) << t;

    // Grown behind a view of two blocks: the read of the second block sees the new length.
    std::string g = Write("LOG.TXT", Lines("log", 5000));  // 43,893 bytes
    std::string logHost = h_->driveDir('C') + "/LOG.TXT";
    ASSERT_EQ(OpenViewWindow(g.c_str(), 0, FALSE), 1);
    HWND log = g_view.current;
    h_->pump();
    std::ofstream(logHost, std::ios::binary | std::ios::app) << Lines("more", 30);  // 231
    h_->key("End");
    h_->pump();
    EXPECT_EQ(g_file.fileSize, 44124);
    EXPECT_EQ(g_fb.lastLine, 5030);
    t = Block("C:\\LOG.TXT");
    EXPECT_NE(t.find("\"more 30\""), std::string::npos) << t;
    EXPECT_NE(t.find("Size:44,124"), std::string::npos) << t;

    // Focus elsewhere and back: the record taken by the read is the one kept, so the view
    // keeps its place.
    LONG top = g_file.topLine;
    SetFocus(view);
    h_->pump();
    EXPECT_EQ(g_view.current, view);
    SetFocus(log);
    h_->pump();
    EXPECT_EQ(g_view.current, log);
    EXPECT_EQ(g_file.topLine, top);

    // Deleted: the key's read fails and the view closes once the key is handled.
    fs::remove(logHost);
    h_->key("Home");
    h_->pump();
    EXPECT_FALSE(IsWindow(log));
    EXPECT_EQ(g_view.current, view);
    EXPECT_STREQ(g_file.path, "C:\\BIG.TXT");
    EXPECT_EQ(DocWindowCount(), 1);
}

// A file that grows while it is being opened (a live log): the open goes on with the file as
// it now is and never fails without a word.
std::string s_growPath;
BOOL GrowWhileOpening(LPCSTR, LPCSTR) {
    std::ofstream(s_growPath, std::ios::binary | std::ios::app) << "appended while opening\n";
    return FALSE;
}

TEST_F(ViewWindowTest, FileGrowingWhileOpenedOpens) {
    for (int lines : {10, 20000}) {  // one block, and several
        std::string name = lines < 100 ? "LIVE1.LOG" : "LIVE2.LOG";
        std::string a = Write(name, Lines("live", lines));
        s_growPath = h_->driveDir('C') + "/" + name;
        // The file type look-up, a step of the open, appends to the file.
        std::ofstream(h_->windowsDir() + "/QUEN.INI", std::ios::binary)
            << "[Special Types]\n1=zzz\n";
        ASSERT_EQ(LoadTypeList(), 1);
        auto saved = g_fileTypeHooks.match;
        g_fileTypeHooks.match = GrowWhileOpening;
        int opened = OpenViewWindow(a.c_str(), 0, FALSE);
        g_fileTypeHooks.match = saved;
        ASSERT_EQ(opened, 1) << lines;
        h_->pump();
        EXPECT_EQ(g_file.fileSize, (int64_t)fs::file_size(s_growPath)) << lines;
        h_->key("End");
        h_->pump();
        std::string t = Block("C:\\" + name);
        EXPECT_NE(t.find("\"appended while opening\""), std::string::npos) << t;
    }
    EXPECT_TRUE(s_boxes.empty());
}

// A one-block file shrunk behind the view: switching to hex shows the new bytes with the new
// size in the status line.
TEST_F(ViewWindowTest, ShrunkFileSwitchedToHexShowsItsNewSize) {
    std::string a = Write("SMALL.TXT", Lines("small", 1000));  // 9,893 bytes
    std::string host = h_->driveDir('C') + "/SMALL.TXT";
    ASSERT_EQ(OpenViewWindow(a.c_str(), 0, FALSE), 1);
    h_->pump();
    fs::resize_file(host, 40);
    ToggleHex(g_view.current);
    h_->pump();
    EXPECT_TRUE(g_viewModes.hex);
    EXPECT_EQ(g_file.fileSize, 40);
    EXPECT_EQ(g_fb.lastLine, 3);
    std::string t = Block("C:\\SMALL.TXT");
    EXPECT_NE(t.find("Size:40"), std::string::npos) << t;
    EXPECT_EQ(t.find("Size:9,893"), std::string::npos) << t;
    EXPECT_NE(t.find("\"00000020  "), std::string::npos) << t;
    EXPECT_EQ(t.find("\"00000030  "), std::string::npos) << t;
}

}  // namespace

// The wheel scrolls the view three lines per notch, either way, through the driver's line.
TEST_F(ViewWindowTest, WheelScrollsThreeLinesPerNotch) {
    ASSERT_EQ(OpenViewWindow(Write("W.TXT", Lines("wheel", 200)).c_str(), 0, FALSE), 1);
    h_->pump();
    RECT r;
    GetWindowRect(g_view.current, &r);
    std::string at =
        std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
    ASSERT_TRUE(h_->run("wheel " + at + " -2"));
    EXPECT_EQ(g_file.topLine, 7);
    ASSERT_TRUE(h_->run("wheel " + at + " 1"));
    EXPECT_EQ(g_file.topLine, 4);
    ASSERT_TRUE(h_->run("wheel " + at + " 5"));
    EXPECT_EQ(g_file.topLine, 1);
}
