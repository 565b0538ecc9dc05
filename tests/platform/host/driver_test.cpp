// The automation driver: the key name parser, line parsing and the output formats
// of its queries (window tree with list, combo and edit contents; drawn text; message box).
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/driver.h"
#include "platform/automation/test_harness.h"
#include "windows.h"

namespace {

using plat::KeyStroke;

// Checks the automation driver from the inside out: first ParseKeySpec alone, then whole script
// lines given to Harness::run, then the text that the queries return. The output tests share a
// frame window that paints three strings at known places, and compare the harness's answers with
// positions worked out through ClientToScreen. Message boxes block their caller, so those tests
// hand the script lines to Harness::modal, which runs them while the box is open.
TEST(KeySpec, ParsesModifiersKeysAndRepeats) {
    struct Case {
        const char *spec;
        std::vector<UINT> mods;
        UINT vk;
        uint32_t repeat;
    } cases[] = {
        {"A", {}, 'A', 1},
        {"z", {}, 'Z', 1},
        {"7", {}, '7', 1},
        {"Enter", {}, VK_RETURN, 1},
        {"esc", {}, VK_ESCAPE, 1},
        {"Ctrl+O", {VK_CONTROL}, 'O', 1},
        {"Shift+F4", {VK_SHIFT}, VK_F4, 1},
        {"Ctrl+Shift+Home", {VK_CONTROL, VK_SHIFT}, VK_HOME, 1},
        {"Alt+Backspace", {VK_MENU}, VK_BACK, 1},
        {"Down*12", {}, VK_DOWN, 12},
        {"Shift+Tab*2", {VK_SHIFT}, VK_TAB, 2},
        {"PgDn", {}, VK_NEXT, 1},
        {"F12", {}, VK_F12, 1},
        {"Insert", {}, VK_INSERT, 1},
        {"PgDn*100000", {}, VK_NEXT, 100000},
        {"A*4294967295", {}, 'A', 4294967295u},
    };
    for (const Case &c : cases) {
        KeyStroke k;
        ASSERT_TRUE(plat::ParseKeySpec(c.spec, k)) << c.spec;
        // The vectors are compared in order, so "Ctrl+Shift+Home" must give VK_CONTROL before
        // VK_SHIFT, as written.
        EXPECT_EQ(k.modifiers, c.mods) << c.spec;
        EXPECT_EQ(k.vk, c.vk) << c.spec;
        EXPECT_EQ(k.repeat, c.repeat) << c.spec;
    }
    // The repeat must lie between 1 and 4294967295, the largest 32-bit value; 4294967296 would
    // wrap to 0 if it were not refused. "Enterr" and "AB" show that a key name has to match whole,
    // not just at its start.
    for (const char *bad : {"", "F13", "Ctrl+", "Hyper+A", "A*0", "A*x", "Enterr", "AB",
                            "A*4294967296", "A*99999999999", "A*-1"}) {
        KeyStroke k;
        EXPECT_FALSE(plat::ParseKeySpec(bad, k)) << bad;
    }
}

// A long repeat reaches the window press by press, fed in batches.
TEST(DriverLines, LongKeyRepeatArrivesWhole) {
    plat::test::Harness h;
    // Static, because a lambda used as a window procedure cannot capture. It is set to 0
    // separately since a static keeps its value when the test is repeated in one process.
    static int s_downs;
    s_downs = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_KEYDOWN && wp == VK_NEXT) ++s_downs;
        return DefWindowProc(hwnd, msg, wp, lp);
    };
    wc.hInstance = GetCurrentInstance();
    wc.lpszClassName = "KeyCounter";
    RegisterClass(&wc);
    HWND w = CreateWindow("KeyCounter", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0,
                          0, GetCurrentInstance(), nullptr);
    // Key messages go to the window with the focus, so without this the window procedure would not
    // count them.
    SetFocus(w);
    h.pump();
    ASSERT_TRUE(h.run("key PgDn*100000"));
    // The count is read straight after run returns, so run may not return before the last press
    // has been dispatched.
    EXPECT_EQ(s_downs, 100000);
    DestroyWindow(w);
}

TEST(DriverLines, RejectsWhatItCannotParse) {
    plat::test::Harness h;
    std::string err;
    for (const char *bad : {"click 10", "click a b", "drag 1 2 3", "wait", "wait -5", "windows now",
                            "fly 3", "key Hyper+Q", "command x", "screenshot"}) {
        EXPECT_FALSE(h.run(bad, nullptr, &err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
    // Comments and blank lines succeed and do nothing, and "msgbox" succeeds even with no box
    // open.
    for (const char *good :
         {"# a comment", "", "   ", "wait 0", "click 1 1", "msgbox", "type hello world"})
        EXPECT_TRUE(h.run(good)) << good;
}

// Draws its strings out of reading order, lowest first, so that a test can tell sorted output from
// drawing order.
LRESULT CALLBACK Plain(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        TextOut(dc, 5, 30, "lower", 5);
        TextOut(dc, 5, 5, "upper", 5);
        TextOut(dc, 100, 5, "right", 5);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

class DriverOutput : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = "PlainFrame";
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        ASSERT_TRUE(RegisterClass(&wc));
        // The quote inside the title makes the queries show how they escape it.
        frame_ = CreateWindow("PlainFrame", "Fr\"ame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 10,
                              400, 300, 0, 0, 0, nullptr);
        ASSERT_TRUE(frame_);
    }
    // A member is built before SetUp runs, so the harness is already there when the class is
    // registered and the frame created.
    plat::test::Harness h;
    HWND frame_ = 0;
};

TEST_F(DriverOutput, WindowTreeWithItemsAndFlags) {
    HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 5, 5, 100, 80,
                             frame_, (HMENU)10, 0, nullptr);
    HWND edit = CreateWindow("edit", "abc", WS_CHILD | WS_VISIBLE | WS_DISABLED, 5, 100, 100, 20,
                             frame_, (HMENU)11, 0, nullptr);
    HWND hidden =
        CreateWindow("PlainFrame", "gone", WS_CHILD, 0, 0, 5, 5, frame_, (HMENU)12, 0, nullptr);
    ASSERT_TRUE(list && edit && hidden);
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "one");
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "two");
    // The index starts at 0, so this selects "two", which the tree then marks with an asterisk.
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    std::string out = h.windows();
    RECT fr;
    GetWindowRect(frame_, &fr);
    char head[128];
    snprintf(head, sizeof head, "PlainFrame 0 \"Fr\\\"ame\" 20 10 400 300 visible active\n");
    // Position 0 means that the frame is the first window listed and has no indent. Its line holds
    // class, id, quoted title, x, y, width, height and flags.
    EXPECT_EQ(out.find(head), 0u) << out;
    // The tree gives screen positions, while the list was placed at (5, 5) in the frame's client
    // area. Converting the point keeps the test free of the caption and border sizes.
    POINT o{5, 5};
    ClientToScreen(frame_, &o);
    char line[128];
    snprintf(line, sizeof line,
             "  listbox 10 \"\" %d %d 100 80 visible focus\n    \"one\"\n    * \"two\"\n", o.x,
             o.y);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_NE(out.find("\"abc\""), std::string::npos);
    EXPECT_NE(out.find(" visible disabled\n    text: \"abc\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  PlainFrame 12 \"gone\" "), std::string::npos);
    EXPECT_NE(out.find(" hidden\n"), std::string::npos);
}

TEST_F(DriverOutput, TextInReadingOrderWithScreenPositions) {
    std::string out = h.text();
    POINT o{0, 0};
    ClientToScreen(frame_, &o);
    std::string want = "PlainFrame \"Fr\\\"ame\"\n";
    size_t at = out.find(want);
    ASSERT_NE(at, std::string::npos) << out;
    // Looks for a string's full output line from the frame's heading onwards, with the client
    // position turned into a screen position; gives npos when the line is absent.
    auto pos = [&](const char *s, int x, int y) {
        return out.find(
            std::to_string(o.x + x) + " " + std::to_string(o.y + y) + " \"" + s + "\"\n", at);
    };
    size_t upper = pos("upper", 5, 5), right = pos("right", 100, 5), lower = pos("lower", 5, 30);
    // These checks come before the comparisons because npos is the largest size_t: a missing
    // "lower" would otherwise still count as coming after "right".
    ASSERT_NE(upper, std::string::npos) << out;
    ASSERT_NE(right, std::string::npos) << out;
    ASSERT_NE(lower, std::string::npos) << out;
    // "upper" and "right" share y = 5, so x decides (5 before 100); "lower" follows because its y
    // is 30.
    EXPECT_LT(upper, right);
    EXPECT_LT(right, lower);
    // A window covering the frame hides the strings under it.
    HWND cover = CreateWindow("PlainFrame", "cover", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, 0, 0,
                              0, nullptr);
    ASSERT_TRUE(cover);
    out = h.text();
    // A wholly covered window loses its heading as well as its strings.
    EXPECT_EQ(out.find("Fr\\\"ame"), std::string::npos) << out;
}

TEST_F(DriverOutput, MessageBoxCaptionAndText) {
    EXPECT_EQ(h.msgbox(), "none\n");
    // MessageBox returns only once it is answered, so "msgbox" must run before the key that closes
    // the box. N picks the No button, hence IDNO.
    int r = h.modal([&] { return MessageBox(frame_, "Line one\nLine two", "Careful", MB_YESNO); },
                    {"msgbox", "key N"});
    EXPECT_EQ(r, IDNO);
    // The line break in the message is written as a backslash and an n, so the text stays on one
    // output line.
    EXPECT_EQ(h.modalOutput(), "caption: Careful\ntext: Line one\\nLine two\n");
    int r2 = h.modal([&] { return MessageBox(frame_, "Gone?", nullptr, MB_OKCANCEL); },
                     {"msgbox", "key Esc"});
    EXPECT_EQ(r2, IDCANCEL);
    // With a null caption the box shows the title "Error".
    EXPECT_EQ(h.modalOutput(), "caption: Error\ntext: Gone?\n");
    EXPECT_EQ(h.msgbox(), "none\n");
}

}  // namespace
