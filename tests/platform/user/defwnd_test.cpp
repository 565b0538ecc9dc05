// The non-client area: the client rectangle the frame leaves, hit testing, window scroll bars
// reporting clicks and thumb drags, moving by the caption, minimising to an icon, closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "platform/user/input.h"
#include "windows.h"

namespace {

// These logs are at file scope because the window procedure is a plain callback with no access to
// the fixture; SetUp empties them for each test.
std::vector<std::pair<int, int>> s_scroll;  // code, position
std::vector<std::string> s_events;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
        // The cast through INT16 keeps the sign of a 16-bit position. Scroll messages end here,
        // while the other logged messages go on to DefWindowProc, whose default handling the tests
        // depend on: it destroys the window on WM_CLOSE and lets an icon open on WM_QUERYOPEN.
        case WM_VSCROLL: s_scroll.emplace_back((int)wp, (INT16)LOWORD(lp)); return 0;
        case WM_SIZE: s_events.push_back("size " + std::to_string(wp)); break;
        case WM_CLOSE: s_events.push_back("close"); break;
        case WM_QUERYOPEN: s_events.push_back("queryopen"); break;
    }
    return DefWindowProc(h, m, wp, lp);
}

class NonClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The logs are emptied before the window is created, so messages sent during creation can
        // already be in them when a test body starts. Tests therefore look at the last entry,
        // search the log, or clear it again.
        s_scroll.clear();
        s_events.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "NcTest";
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        ASSERT_TRUE(RegisterClass(&wc));
        // The tests' fixed screen coordinates rely on this placement: the window covers x 100 to
        // 499 and y 100 to 399.
        w_ = CreateWindow("NcTest", "Title", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100,
                          100, 400, 300, 0, 0, 0, nullptr);
        ASSERT_TRUE(w_);
        h.pump();
    }
    plat::test::Harness h;
    HWND w_ = 0;
};

TEST_F(NonClientTest, FrameCaptionAndScrollBarLeaveTheClientArea) {
    RECT c;
    GetClientRect(w_, &c);
    int frame = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
    // The caption and the scroll bar each take one pixel less than their metric, hence the two "-
    // 1" terms.
    EXPECT_EQ(c.bottom, 300 - 2 * frame - (cap - 1));
    EXPECT_EQ(c.right, 400 - 2 * frame - (GetSystemMetrics(SM_CXVSCROLL) - 1));
    RECT adj{0, 0, 200, 100};
    // This is the reverse calculation, from client size to window size. The style passed has no
    // scroll bar, so only the frame and caption are added.
    AdjustWindowRect(&adj, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(adj.right - adj.left, 200 + 2 * frame);
    EXPECT_EQ(adj.bottom - adj.top, 100 + 2 * frame + cap - 1);
    // Points are in screen coordinates, as WM_NCHITTEST expects. For example, x 101 is one pixel
    // inside the left edge, and 50,50 lies outside the window altogether.
    struct Hit {
        int x, y;
        LRESULT want;
    } hits[] = {
        {300, 250, HTCLIENT},    {300, 110, HTCAPTION},   {110, 110, HTSYSMENU},
        {490, 110, HTMAXBUTTON}, {472, 110, HTMINBUTTON}, {101, 250, HTLEFT},
        {300, 398, HTBOTTOM},    {101, 101, HTTOPLEFT},   {495, 250, HTVSCROLL},
        {50, 50, HTNOWHERE},
    };
    for (const Hit &t : hits)
        EXPECT_EQ(SendMessage(w_, WM_NCHITTEST, 0, MAKELPARAM(t.x, t.y)), t.want)
            << t.x << "," << t.y;
}

TEST_F(NonClientTest, ScrollBarClicksAndThumbDrag) {
    // The range is set first because a position is limited to the current range. Position 50 puts
    // the thumb mid-bar, where the trough click and the drag below expect it.
    SetScrollRange(w_, SB_VERT, 0, 100, TRUE);
    SetScrollPos(w_, SB_VERT, 50, TRUE);
    EXPECT_EQ(GetScrollPos(w_, SB_VERT), 50);
    RECT wr;
    GetWindowRect(w_, &wr);
    int x = wr.right - 10;
    int top = wr.top + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1;
    h.click(x, top + 5);  // the up arrow
    // A click gives at least an action and a closing SB_ENDSCROLL. Checking only the first and
    // last entries allows for repeats in between.
    ASSERT_GE(s_scroll.size(), 2u);
    EXPECT_EQ(s_scroll.front().first, SB_LINEUP);
    EXPECT_EQ(s_scroll.back().first, SB_ENDSCROLL);
    s_scroll.clear();
    h.click(x, wr.bottom - 30);  // the trough below the thumb
    ASSERT_FALSE(s_scroll.empty());
    EXPECT_EQ(s_scroll.front().first, SB_PAGEDOWN);
    // Dragging the thumb to the bottom tracks and ends at the range's end.
    s_scroll.clear();
    // Halfway down the bar lands on the thumb, since the position is still 50: Proc records the
    // clicks but never calls SetScrollPos.
    int thumbY = (top + wr.bottom) / 2;
    // The drag ends 50 pixels below the window, so the reported position must stop at the range's
    // maximum, 100.
    h.drag(x, thumbY, x, wr.bottom + 50);
    bool tracked = false;
    for (auto &s : s_scroll) tracked |= s.first == SB_THUMBTRACK;
    EXPECT_TRUE(tracked);
    ASSERT_GE(s_scroll.size(), 2u);
    // SB_ENDSCROLL comes last, so the final thumb position is the entry before it. The size check
    // above keeps this index from going below zero.
    EXPECT_EQ(s_scroll[s_scroll.size() - 2], std::make_pair((int)SB_THUMBPOSITION, 100));
    // The thumb moves only when the program sets it.
    EXPECT_EQ(GetScrollPos(w_, SB_VERT), 50);
    // An empty range takes the bar away.
    SetScrollRange(w_, SB_VERT, 0, 0, TRUE);
    EXPECT_FALSE(GetWindowLong(w_, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(NonClientTest, CaptionDragMovesTheWindow) {
    // The drag starts on the caption and goes 50 pixels right and down, so the corner moves from
    // 100,100 to 150,150 with the width unchanged.
    h.drag(300, 110, 350, 160);
    RECT wr;
    GetWindowRect(w_, &wr);
    EXPECT_EQ(wr.left, 150);
    EXPECT_EQ(wr.top, 150);
    EXPECT_EQ(wr.right - wr.left, 400);
}

TEST_F(NonClientTest, MinimiseRestoreAndClose) {
    SendMessage(w_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w_));
    ASSERT_FALSE(s_events.empty());
    EXPECT_EQ(s_events.back(), "size " + std::to_string(SIZE_MINIMIZED));
    RECT ir;
    GetWindowRect(w_, &ir);
    EXPECT_GT(ir.top, GetSystemMetrics(SM_CYSCREEN) - 80);  // an icon at the bottom
    // Double-clicking the icon asks the window through WM_QUERYOPEN before restoring it, which is
    // why that message must be in the log.
    h.dblclick(ir.left + 5, ir.top + 5);
    EXPECT_FALSE(IsIconic(w_));
    EXPECT_NE(std::find(s_events.begin(), s_events.end(), "queryopen"), s_events.end());
    RECT wr;
    GetWindowRect(w_, &wr);
    // Restoring brings back the placement from before minimising, not one based on the icon's
    // position.
    EXPECT_EQ(wr.left, 100);
    EXPECT_EQ(wr.right - wr.left, 400);
    ShowWindow(w_, SW_SHOWMAXIMIZED);
    EXPECT_EQ(s_events.back(), "size " + std::to_string(SIZE_MAXIMIZED));
    RECT c;
    GetClientRect(w_, &c);
    // A maximised window's side frames hang off the screen, so only the scroll bar may reduce the
    // client width.
    EXPECT_GE(c.right, GetSystemMetrics(SM_CXSCREEN) - GetSystemMetrics(SM_CXVSCROLL));
    // Keys go to the active window, so it is activated before Alt+F4. The resulting WM_CLOSE is
    // logged and then passed on, and the default handling destroys the window.
    SetActiveWindow(w_);
    h.key("Alt+F4");
    EXPECT_NE(std::find(s_events.begin(), s_events.end(), "close"), s_events.end());
    EXPECT_FALSE(IsWindow(w_));
}

TEST_F(NonClientTest, AMaximisedWindowFollowsTheScreenSizeWithoutTakingTheActivation) {
    ShowWindow(w_, SW_SHOWMAXIMIZED);
    h.pump();
    // Creating a second visible window takes the activation, leaving the maximised one in the
    // background for the resizes.
    HWND other = CreateWindow("NcTest", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                              0, 0, 0, nullptr);
    h.pump();
    ASSERT_EQ(GetActiveWindow(), other);
    const int f = GetSystemMetrics(SM_CXFRAME);
    // The screen grows and then shrinks, so the window must follow both ways. Its frame stays just
    // outside the screen, making it sw + 2 * f wide.
    for (auto [sw, sh] : {std::pair{1280, 960}, std::pair{640, 480}}) {
        plat::InputScreenResize(sw, sh);
        h.pump();
        RECT r;
        GetWindowRect(w_, &r);
        EXPECT_EQ(r.left, -f);
        EXPECT_EQ(r.top, -f);
        EXPECT_EQ(r.right, sw + f) << sw;
        EXPECT_EQ(r.bottom, sh + f) << sh;
        EXPECT_TRUE(IsZoomed(w_));
        EXPECT_EQ(GetActiveWindow(), other);
    }
}

}  // namespace
