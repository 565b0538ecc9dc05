// The message machinery: sent and posted order, re-entrant sends, peeking with filters,
// timers on the virtual clock, painting and invalidation, focus and capture, the destroy
// sequence and subclassing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/automation/driver.h"
#include "platform/automation/test_harness.h"
#include "platform/host/backend.h"
#include "windows.h"

namespace {

// One entry per logged message, as "title:MESSAGE", in the order the window procedures ran. Tests
// clear it after their set-up so that creation messages do not appear in the comparison.
std::vector<std::string> s_log;
// Nesting level of the sends LogProc makes to itself. It is back at 0 once the outermost send
// returns.
int s_depth = 0;

// Doubles as the filter for the log: a message without a name here is not recorded. Several tests
// compare the whole log, so adding a name can change what they expect.
std::string Name(UINT m) {
    switch (m) {
        case WM_CREATE: return "CREATE";
        case WM_NCCREATE: return "NCCREATE";
        case WM_DESTROY: return "DESTROY";
        case WM_NCDESTROY: return "NCDESTROY";
        case WM_PAINT: return "PAINT";
        case WM_TIMER: return "TIMER";
        case WM_SETFOCUS: return "SETFOCUS";
        case WM_KILLFOCUS: return "KILLFOCUS";
        case WM_USER: return "USER";
        case WM_USER + 1: return "USER1";
        case WM_USER + 2: return "USER2";
        case WM_PARENTNOTIFY: return "PARENTNOTIFY";
        case WM_SIZE: return "SIZE";
        case WM_MOVE: return "MOVE";
        case WM_LBUTTONDOWN: return "LBUTTONDOWN";
        case WM_LBUTTONUP: return "LBUTTONUP";
        case WM_LBUTTONDBLCLK: return "LBUTTONDBLCLK";
        case WM_MOUSEMOVE: return "MOUSEMOVE";
        case WM_KEYDOWN: return "KEYDOWN";
        case WM_CHAR: return "CHAR";
    }
    return "";
}

LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    std::string n = Name(m);
    if (!n.empty()) {
        char buf[64] = "";
        GetWindowText(h, buf, sizeof buf);
        // Timer entries carry the timer id and character entries the character, giving "w:TIMER
        // 1234" or "w:CHAR A".
        if (m == WM_TIMER) n += " " + std::to_string(wp);
        if (m == WM_CHAR) n += " " + std::string(1, (char)wp);
        s_log.push_back(std::string(buf) + ":" + n);
    }
    // Only WM_USER with wParam 1 recurses, and the depth limit ends it. The message is logged on
    // the way in and "back" on the way out, so one send gives four USER entries followed by three
    // "back" entries.
    if (m == WM_USER && wp == 1 && s_depth < 3) {
        // Re-entrant: sending from inside a window procedure runs at once.
        ++s_depth;
        SendMessage(h, WM_USER, 1, 0);
        --s_depth;
        s_log.push_back("back");
    }
    // BeginPaint marks the update region as painted. Without it the window would stay invalid and
    // keep getting WM_PAINT, and a pump might never run dry.
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = LogProc;
        wc.lpszClassName = "LogClass";
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        // Space for the offsets 0, 4 and 8, which makes 12 the first offset out of range in the
        // window-long test.
        wc.cbWndExtra = 12;
        ASSERT_TRUE(RegisterClass(&wc));
        // The same structure is registered again with only the style and the name changed, so the
        // two classes differ just in whether they ask for double clicks.
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = "DblClass";
        ASSERT_TRUE(RegisterClass(&wc));
    }
    // The name is the window title, which LogProc puts in front of each entry, so tests give their
    // windows distinct names. Both the size and the visible style are fixed.
    HWND Top(const char *name, int x = 10, int y = 10) {
        return CreateWindow("LogClass", name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 300, 200, 0,
                            0, 0, nullptr);
    }
    plat::test::Harness h;
};

TEST_F(MessagesTest, PostedMessagesComeInOrderAndSentOnesAtOnce) {
    HWND w = Top("w");
    h.pump();
    s_log.clear();
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    // Sent after the two posts yet logged before them, because a send calls the procedure directly
    // while posted messages wait for the pump.
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:USER"}));
    h.pump();
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:USER", "w:USER1", "w:USER2"}));
    s_log.clear();
    SendMessage(w, WM_USER, 1, 0);
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:USER", "w:USER", "w:USER", "w:USER", "back",
                                               "back", "back"}));
}

TEST_F(MessagesTest, PeekFiltersByWindowAndRangeAndLeavesTheRest) {
    HWND a = Top("a"), b = Top("b", 50, 50);
    h.pump();
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(b, WM_KEYDOWN, 'X', 1);
    MSG m;
    // A window filter matches only messages addressed to that window.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    // PM_NOREMOVE only looks, so this message is still queued for the last check of the test.
    EXPECT_EQ(m.message, (UINT)(WM_USER + 2));
    // With no window given, the key range alone selects. The key message is taken from behind two
    // earlier ones, which stay where they are.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYFIRST, WM_DEADCHAR, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_KEYDOWN);
    // The only key message was removed above, and it was addressed to b in any case.
    EXPECT_FALSE(PeekMessage(&m, a, WM_KEYFIRST, WM_DEADCHAR, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    // What was not taken stays queued, in order.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_EQ(m.message, (UINT)(WM_USER + 2));
}

TEST_F(MessagesTest, PeekRemovesInputForItsWindowOnly) {
    HWND w = Top("w");
    h.pump();
    // Key input for the focus window: peeking the key range with that window takes it out.
    SetFocus(w);
    h.pump();
    plat::LineResult lr;
    // The driver line is run directly so that the input stays queued for the peek loop. The
    // harness's own key call also delivers it to the window procedure, as the translation test
    // shows.
    ASSERT_TRUE(plat::ExecuteDriverLine("key A", lr));
    PostMessage(w, WM_USER + 1, 0, 0);
    MSG m;
    int keys = 0;
    while (PeekMessage(&m, w, WM_KEYFIRST, WM_DEADCHAR, PM_REMOVE)) ++keys;
    EXPECT_EQ(keys, 2);  // down and up; no character without translation
    // The posted message lies outside the key range, so the loop must have left it behind.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)(WM_USER + 1));
}

TEST_F(MessagesTest, TimersFireOnTheVirtualClockOnly) {
    HWND w = Top("w");
    h.pump();
    s_log.clear();
    SetTimer(w, 1222, 1000, nullptr);
    SetTimer(w, 1234, 100, nullptr);
    h.pump();
    // Pumping alone does not advance the clock, so neither timer is due yet.
    EXPECT_TRUE(s_log.empty());
    // The 100 ms timer comes due at 100 and 200 within these 250 ms, while the 1000 ms one is
    // still waiting.
    h.wait(250);
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:TIMER 1234", "w:TIMER 1234"}));
    s_log.clear();
    KillTimer(w, 1234);
    // The clock runs from 250 to 1250 and passes 1000 once, so the remaining timer fires a single
    // time. Killing the other one keeps its entries out.
    h.wait(1000);
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:TIMER 1222"}));
    EXPECT_FALSE(KillTimer(w, 99));
}

TEST_F(MessagesTest, InvalidationGivesOnePaintWithTheUpdateRectangle) {
    HWND w = Top("w");
    h.pump();
    s_log.clear();
    RECT r{10, 20, 30, 40}, u;
    InvalidateRect(w, &r, TRUE);
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.bottom, 40);
    // The update region is reported as one bounding rectangle. Joining (10, 20, 30, 40) and (50,
    // 50, 60, 60) gives (10, 20, 60, 60), so the right edge comes from the second and the top from
    // the first.
    RECT r2{50, 50, 60, 60};
    InvalidateRect(w, &r2, FALSE);
    GetUpdateRect(w, &u, FALSE);
    EXPECT_EQ(u.right, 60);
    EXPECT_EQ(u.top, 20);
    h.pump();
    // Two invalidations before the pump merge into one WM_PAINT.
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:PAINT"}));
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    InvalidateRect(w, &r, TRUE);
    // A null rectangle validates the whole window, which cancels the paint still pending.
    ValidateRect(w, nullptr);
    s_log.clear();
    h.pump();
    EXPECT_TRUE(s_log.empty());
    // UpdateWindow paints at once, outside the queue.
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:PAINT"}));
}

TEST_F(MessagesTest, FocusMovesWithKillAndSetFocus) {
    HWND w = Top("w");
    HWND a =
        CreateWindow("LogClass", "a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w, (HMENU)1, 0, nullptr);
    HWND b = CreateWindow("LogClass", "b", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, w, (HMENU)2, 0,
                          nullptr);
    h.pump();
    SetFocus(a);
    s_log.clear();
    // SetFocus returns the window that had the focus before. The loser is told first, then the
    // winner.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(s_log, (std::vector<std::string>{"a:KILLFOCUS", "b:SETFOCUS"}));
    EXPECT_EQ(GetFocus(), b);
    // A hidden window gives the focus back to its parent.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), w);
}

TEST_F(MessagesTest, CaptureGetsMouseWithSignedCoordinates) {
    HWND w = Top("w", 100, 100);
    HWND c = CreateWindow("LogClass", "c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w, (HMENU)1, 0,
                          nullptr);
    h.pump();
    SetCapture(c);
    s_log.clear();
    // The point lies outside both windows, so ordinary hit testing would not pick the child.
    // Capture sends both button messages to it regardless.
    h.click(20, 20);  // far above and left of the child
    MSG m;
    ASSERT_GE(s_log.size(), 2u);
    EXPECT_EQ(s_log[s_log.size() - 2], "c:LBUTTONDOWN");
    EXPECT_EQ(s_log.back(), "c:LBUTTONUP");
    POINT o{0, 0};
    ClientToScreen(c, &o);
    EXPECT_LT(o.x, 20 + 200);
    // The lParam holds signed 16-bit client coordinates.
    plat::LineResult lr;
    plat::ExecuteDriverLine("click 5 5", lr);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(m.hwnd, c);
    // The point is left of the child, so the coordinate is negative. With o.x at 110 it would be
    // -105, which LOWORD alone shows as 65431; the cast to INT16 restores the sign.
    EXPECT_EQ((INT16)LOWORD(m.lParam), 5 - o.x);
    EXPECT_EQ((INT16)HIWORD(m.lParam), 5 - o.y);
    EXPECT_LT((INT16)LOWORD(m.lParam), 0);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(MessagesTest, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND plain = Top("plain", 0, 0);
    HWND dbl = CreateWindow("DblClass", "dbl", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 300, 200,
                            0, 0, 0, nullptr);
    h.pump();
    // One point inside each window: plain spans x 0 to 299 and dbl 400 to 699, so the clicks
    // cannot reach the wrong one.
    POINT p{150, 100}, q{550, 100};
    s_log.clear();
    h.dblclick(p.x, p.y);
    int dblPlain = 0;
    for (auto &s : s_log) dblPlain += s == "plain:LBUTTONDBLCLK";
    EXPECT_EQ(dblPlain, 0);
    s_log.clear();
    h.dblclick(q.x, q.y);
    EXPECT_NE(std::find(s_log.begin(), s_log.end(), "dbl:LBUTTONDBLCLK"), s_log.end());
    // Two clicks further apart than the double-click time stay single.
    s_log.clear();
    // This click comes straight after the double click above, with no wait. It must count as a new
    // first click and not pair with the finished double click.
    h.click(q.x, q.y);
    // One millisecond beyond the limit, waited on the virtual clock, so the result does not depend
    // on how fast the test runs.
    h.wait(GetDoubleClickTime() + 1);
    h.click(q.x, q.y);
    EXPECT_EQ(std::find(s_log.begin(), s_log.end(), "dbl:LBUTTONDBLCLK"), s_log.end());
    (void)plain;
    (void)dbl;
}

TEST_F(MessagesTest, DestroySequenceAndStaleHandles) {
    HWND w = Top("w");
    HWND c =
        CreateWindow("LogClass", "c", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w, (HMENU)7, 0, nullptr);
    HWND gc = CreateWindow("LogClass", "gc", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, c, (HMENU)8, 0,
                           nullptr);
    h.pump();
    s_log.clear();
    ASSERT_TRUE(DestroyWindow(w));
    // WM_DESTROY goes from the parent down, while children still exist. WM_NCDESTROY comes back
    // up, so a window gets its last message after its children have had theirs.
    std::vector<std::string> want = {"w:DESTROY",    "c:DESTROY",   "gc:DESTROY",
                                     "gc:NCDESTROY", "c:NCDESTROY", "w:NCDESTROY"};
    std::vector<std::string> seq;
    // Searching for "DESTROY" also matches NCDESTROY, and drops focus changes and other messages
    // that destruction may cause.
    for (auto &s : s_log)
        if (s.find("DESTROY") != std::string::npos) seq.push_back(s);
    EXPECT_EQ(seq, want);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(gc));
    // A new window never reuses a handle that was just freed.
    HWND again = Top("again");
    EXPECT_NE(again, w);
    EXPECT_NE(again, c);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, 1);
}

// Returning -1 from WM_CREATE makes the creation fail. WM_DESTROY is the only message logged,
// which shows that a refused window is still torn down.
LRESULT CALLBACK RefuseProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_CREATE) return -1;
    if (m == WM_DESTROY) s_log.push_back("refused:DESTROY");
    return DefWindowProc(h, m, wp, lp);
}

TEST_F(MessagesTest, CreateCanBeRefusedAndChildrenNotifyTheParent) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RefuseProc;
    wc.lpszClassName = "Refuse";
    ASSERT_TRUE(RegisterClass(&wc));
    s_log.clear();
    EXPECT_EQ(CreateWindow("Refuse", "x", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(s_log, (std::vector<std::string>{"refused:DESTROY"}));
    // The half-made window must not remain in the window list after the refusal.
    EXPECT_EQ(FindWindow("Refuse", nullptr), 0);
    HWND w = Top("w");
    s_log.clear();
    // For a child window the menu argument carries its control id, here 3, which GetDlgCtrlID
    // reads back below.
    HWND c = CreateWindow("LogClass", "c", WS_CHILD, 0, 0, 5, 5, w, (HMENU)3, 0, nullptr);
    ASSERT_TRUE(c);
    auto it = std::find(s_log.begin(), s_log.end(), "w:PARENTNOTIFY");
    EXPECT_NE(it, s_log.end());
    // The parent is notified only after the child has handled its own WM_CREATE, so the child is
    // set up by the time the parent hears of it.
    EXPECT_LT(std::find(s_log.begin(), s_log.end(), "c:CREATE"), it);
    EXPECT_EQ(GetDlgCtrlID(c), 3);
    EXPECT_EQ(GetParent(c), w);
    EXPECT_TRUE(IsChild(w, c));
    EXPECT_EQ(GetWindow(w, GW_CHILD), c);
}

// The procedure that was replaced. Subclass forwards through it, so it has to be set before a
// message other than WM_USER + 2 arrives.
WNDPROC s_old = nullptr;
// Answers one message itself and passes on the rest. The 42 proves that the new procedure ran, and
// the logged USER1 that the old one is still reached.
LRESULT CALLBACK Subclass(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 2) return 42;
    return CallWindowProc(s_old, h, m, wp, lp);
}

TEST_F(MessagesTest, SubclassingAndWindowLongs) {
    HWND w = Top("w");
    s_old = (WNDPROC)SetWindowLong(w, GWL_WNDPROC, (LONG_PTR)Subclass);
    EXPECT_EQ(s_old, (WNDPROC)LogProc);
    EXPECT_EQ(SendMessage(w, WM_USER + 2, 0, 0), 42);
    s_log.clear();
    SendMessage(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(s_log, (std::vector<std::string>{"w:USER1"}));
    // Extra bytes: each 4-byte offset holds a pointer-sized value.
    static int target = 5;
    SetWindowLong(w, 4, (LONG_PTR)&target);
    EXPECT_EQ((int *)GetWindowLong(w, 4), &target);
    SetWindowLong(w, 0, 0x12345678);
    // The words are halves of the same value: offset 0 holds the low one, 0x5678, and offset 2 the
    // high one, 0x1234. Writing 0xBEEF at offset 0 therefore leaves the high half alone and gives
    // 0x1234BEEF.
    EXPECT_EQ(GetWindowWord(w, 0), 0x5678);
    EXPECT_EQ(GetWindowWord(w, 2), 0x1234);
    SetWindowWord(w, 0, 0xBEEF);
    EXPECT_EQ(GetWindowLong(w, 0), 0x1234BEEF);
    EXPECT_EQ(GetWindowLong(w, 12), 0);  // beyond the extra bytes
    char cls[32];
    GetClassName(w, cls, sizeof cls);
    EXPECT_STREQ(cls, "LogClass");
    // Class names match without regard to case, and replacing the procedure does not change the
    // window's class.
    EXPECT_EQ(FindWindow("logclass", nullptr), w);
}

TEST_F(MessagesTest, TranslateMakesCharactersFromKeys) {
    HWND w = Top("w");
    h.pump();
    SetFocus(w);
    s_log.clear();
    // Shift has to be held while the key is translated to get a capital, and released afterwards,
    // which the GetKeyState check at the end confirms. The plain key gives a small letter.
    h.key("Shift+A");
    h.key("b");
    std::vector<std::string> chars;
    for (auto &s : s_log)
        if (s.find("CHAR") != std::string::npos) chars.push_back(s);
    EXPECT_EQ(chars, (std::vector<std::string>{"w:CHAR A", "w:CHAR b"}));
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(MessagesTest, BroadcastReachesEveryTopLevelWindow) {
    HWND a = Top("a"), b = Top("b");
    // Hidden before the log is cleared: a broadcast must reach invisible top-level windows too, so
    // the count stays at two.
    ShowWindow(b, SW_HIDE);
    s_log.clear();
    SendMessage(HWND_BROADCAST, WM_USER + 1, 0, 0);
    EXPECT_EQ(s_log.size(), 2u);
    (void)a;
}

}  // namespace

namespace {

std::vector<std::string> s_scrolls;  // "window code bar" for each WM_VSCROLL

LRESULT CALLBACK ScrollLogProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_VSCROLL) {
        char name[32] = "";
        GetWindowText(h, name, sizeof name);
        // The high word of lParam is the scroll bar control's handle, or 0 when the message comes
        // from the window's own bar. That decides whether the entry ends in " bar".
        HWND bar = (HWND)HIWORD(lp);
        s_scrolls.push_back(std::string(name) + " " + (wp == SB_LINEUP ? "up" : "down") +
                            (bar ? " bar" : ""));
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

}  // namespace

// Each wheel notch is three line steps to the window under the pointer that has a vertical
// scroll bar (its own style, or a scroll bar control among its children), else to its nearest
// such ancestor; nothing when none has one.
TEST_F(MessagesTest, WheelScrollsTheNearestWindowWithAVerticalBar) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ScrollLogProc;
    wc.lpszClassName = "ScrollLog";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND top = CreateWindow("ScrollLog", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, 0,
                            0, 0, nullptr);
    // The case points are relative to the client area of top, and the driver wants screen points,
    // so this origin is added to each.
    POINT o{0, 0};
    ClientToScreen(top, &o);
    // "scrolled" has its own bar, "inner" inside it none; "view" has a scroll bar control.
    HWND scrolled = CreateWindow("ScrollLog", "scrolled", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0,
                                 200, 200, top, (HMENU)1, 0, nullptr);
    CreateWindow("ScrollLog", "inner", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, scrolled, (HMENU)2, 0,
                 nullptr);
    HWND view = CreateWindow("ScrollLog", "view", WS_CHILD | WS_VISIBLE, 250, 0, 200, 200, top,
                             (HMENU)3, 0, nullptr);
    // It covers x 430 to 449 in the coordinates of top, so the case at 440 has the pointer on the
    // control itself, and the scroll messages still go to view.
    CreateWindow("scrollbar", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 180, 0, 20, 200, view,
                 (HMENU)4, 0, nullptr);
    CreateWindow("ScrollLog", "plain", WS_CHILD | WS_VISIBLE, 0, 250, 100, 50, top, (HMENU)5, 0,
                 nullptr);
    h.pump();
    struct Case {
        // The sign of notches gives the direction: negative scrolls down, positive up. One notch
        // yields three entries, so the last case would give nine if a window in its chain had a
        // bar.
        int x, y, notches;
        std::vector<std::string> want;
    } cases[] = {
        {20, 20, -1, {"scrolled down", "scrolled down", "scrolled down"}},  // from "inner"
        {100, 150, 1, {"scrolled up", "scrolled up", "scrolled up"}},
        {300, 50, -1, {"view down bar", "view down bar", "view down bar"}},
        {440, 50, 1, {"view up bar", "view up bar", "view up bar"}},  // over the bar itself
        {20, 260, -3, {}},                                            // no bar up the chain
    };
    for (const Case &c : cases) {
        s_scrolls.clear();
        ASSERT_TRUE(h.run("wheel " + std::to_string(o.x + c.x) + " " + std::to_string(o.y + c.y) +
                          " " + std::to_string(c.notches)));
        h.pump();
        EXPECT_EQ(s_scrolls, c.want) << c.x << "," << c.y;
    }
    // A disabled window takes no wheel, nor do the windows inside it.
    EnableWindow(scrolled, FALSE);
    s_scrolls.clear();
    // The pointer is over "inner", which is itself enabled. Its disabled parent is enough to stop
    // the wheel.
    ASSERT_TRUE(
        h.run("wheel " + std::to_string(o.x + 20) + " " + std::to_string(o.y + 20) + " -1"));
    h.pump();
    EXPECT_TRUE(s_scrolls.empty());
    std::string err;
    // A line without a notch count, or with one that is not a number, has to be reported as failed
    // and not treated as a scroll of zero.
    EXPECT_FALSE(h.run("wheel 20 20", nullptr, &err));
    EXPECT_FALSE(h.run("wheel 1 2 x", nullptr, &err));
    DestroyWindow(top);
}
