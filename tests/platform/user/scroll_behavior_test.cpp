// The shared scroll bar mouse behaviour: each row is a sequence of inputs and the messages and
// timer requests it must give, covering presses on each kind of part, repeating only while on
// the held part, thumb tracking, release and cancelling; then Esc during a thumb drag on a
// window's own scroll bar and on a scroll bar control, which both use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/test_harness.h"
#include "platform/user/input.h"
#include "platform/user/scroll_behavior.h"
#include "windows.h"

namespace {

using look::ScrollPart;
using plat::scroll::Outcome;
using plat::scroll::Tracker;

// Scripts a scroll tracker through rows of inputs, then drags the thumbs of two real bars and
// presses Esc. In the table test the steps of a row go through Feed into one fresh Tracker, and
// the messages and timer requests are gathered over the whole row before they are compared. The
// Esc tests take the other side: a window procedure stores the WM_VSCROLL messages it receives in
// s_sent, and the tests read the tail of that list. That list outlives a test, so the fixture
// empties it before creating its window.
enum class In { Press, Move, Tick, Release, Cancel };

// Release and Cancel take neither hit nor pos, and Tick ignores pos; rows put None and 0 there as
// filler.
struct Step {
    In in;
    ScrollPart hit;
    int pos;  // the position pressed at (Press) or the thumb would show (Move)
};

struct Case {
    const char *name;
    std::vector<Step> steps;
    std::vector<std::pair<int, int>> sends;  // all messages, in order
    std::vector<unsigned> timers;            // every timer set, in order
    // Judged on the final step alone: the row that sends a Tick after Cancel expects false, since
    // that Tick has no press left to end.
    bool ended;                              // the last input ended the press
};

Outcome Feed(Tracker &t, const Step &s) {
    switch (s.in) {
        case In::Press: return plat::scroll::Press(t, s.hit, s.pos);
        case In::Move: return plat::scroll::Move(t, s.hit, s.pos);
        case In::Tick: return plat::scroll::Tick(t, s.hit);
        case In::Release: return plat::scroll::Release(t);
        case In::Cancel: return plat::scroll::Cancel(t);
    }
    // The cases above return for each named input; an enum can hold other values, so the function
    // still needs a return here.
    return {};
}

// Rows use the tracker's own constants, so they check which delay is asked for at each step, not
// how many milliseconds it lasts.
constexpr unsigned kFirst = plat::scroll::kFirstRepeatMs;
constexpr unsigned kNext = plat::scroll::kRepeatMs;
constexpr ScrollPart kNone = ScrollPart::None, kUp = ScrollPart::LineUp,
                     kPgDn = ScrollPart::PageDown, kThumb = ScrollPart::Thumb;

// In the drag row, Press at 10 sends nothing, Move to 12 sends 12, the second 12 is dropped as no
// change, and 20 is sent. The Tick adds neither a message nor a timer, and Release gives
// SB_THUMBPOSITION with the last tracked 20 before SB_ENDSCROLL.
TEST(ScrollBehavior, OutcomesOfEachInput) {
    const Case cases[] = {
        {"arrow press, two repeats, release",
         {{In::Press, kUp, 5}, {In::Tick, kUp, 0}, {In::Tick, kUp, 0}, {In::Release, kNone, 0}},
         {{SB_LINEUP, 0}, {SB_LINEUP, 0}, {SB_LINEUP, 0}, {SB_ENDSCROLL, 0}},
         {kFirst, kNext, kNext},
         true},
        {"off the part: no repeat, timer kept; back on: repeats",
         {{In::Press, kPgDn, 5},
          {In::Move, kNone, 0},
          {In::Tick, kNone, 0},
          {In::Move, kPgDn, 0},
          {In::Tick, kPgDn, 0}},
         {{SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}},
         {kFirst, kNext, kNext},
         false},
        {"page part passed by the thumb stops repeating",
         {{In::Press, kPgDn, 5}, {In::Tick, kThumb, 0}},
         {{SB_PAGEDOWN, 0}},
         {kFirst, kNext},
         false},
        {"thumb drag tracks changes only, ends where it is",
         {{In::Press, kThumb, 10},
          {In::Move, kThumb, 12},
          {In::Move, kThumb, 12},
          {In::Move, kThumb, 20},
          {In::Tick, kThumb, 0},
          {In::Release, kNone, 0}},
         {{SB_THUMBTRACK, 12}, {SB_THUMBTRACK, 20}, {SB_THUMBPOSITION, 20}, {SB_ENDSCROLL, 0}},
         {},
         true},
        {"thumb released unmoved still reports its position",
         {{In::Press, kThumb, 10}, {In::Release, kNone, 0}},
         {{SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 0}},
         {},
         true},
        {"Esc during a drag puts the thumb back",
         {{In::Press, kThumb, 10}, {In::Move, kThumb, 30}, {In::Cancel, kNone, 0}},
         {{SB_THUMBTRACK, 30}, {SB_THUMBPOSITION, 10}, {SB_ENDSCROLL, 0}},
         {},
         true},
        {"Esc during an unmoved drag only ends it",
         {{In::Press, kThumb, 10}, {In::Cancel, kNone, 0}},
         {{SB_ENDSCROLL, 0}},
         {},
         true},
        {"Esc while an arrow repeats ends it",
         {{In::Press, kUp, 5}, {In::Cancel, kNone, 0}, {In::Tick, kUp, 0}},
         {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}},
         {kFirst},
         false},
        {"press on no part starts nothing",
         {{In::Press, kNone, 5}, {In::Move, kUp, 0}, {In::Tick, kUp, 0}, {In::Release, kNone, 0}},
         {},
         {},
         false},
    };
    for (const Case &c : cases) {
        // A new tracker for each row, because some rows finish with the press still held and would
        // affect the next one.
        Tracker t;
        std::vector<std::pair<int, int>> sends;
        std::vector<unsigned> timers;
        bool ended = false;
        for (const Step &s : c.steps) {
            Outcome o = Feed(t, s);
            sends.insert(sends.end(), o.sends.begin(), o.sends.end());
            // Zero means that the step asked for no timer, so the list holds real requests only.
            if (o.timerMs) timers.push_back(o.timerMs);
            // Overwritten at each step, which leaves the value of the last one.
            ended = o.ended;
        }
        EXPECT_EQ(sends, c.sends) << c.name;
        EXPECT_EQ(timers, c.timers) << c.name;
        EXPECT_EQ(ended, c.ended) << c.name;
        if (c.ended) EXPECT_FALSE(t.active()) << c.name << " (after the end)";
    }
}

// ---- Esc during a thumb drag, on both kinds of bar ---------------------------------------

std::vector<std::pair<int, int>> s_sent;  // WM_VSCROLL code, position

// Takes the scroll code from wParam and the position from the low word of lParam. The cast to
// INT16 keeps the sign of a negative position.
LRESULT CALLBACK Recorder(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_VSCROLL) {
        s_sent.emplace_back((int)wp, (INT16)LOWORD(lp));
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

class ScrollEsc : public ::testing::Test {
protected:
    void SetUp() override {
        s_sent.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = "ScrollEsc";
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        ASSERT_TRUE(RegisterClass(&wc));
        w_ = CreateWindow("ScrollEsc", "Bars", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100,
                          100, 400, 300, 0, 0, 0, nullptr);
        ASSERT_TRUE(w_);
        // Handles what creating the window has queued before a test begins its input.
        h.pump();
    }
    // Looks through the whole list regardless of order; tests that care about order index the end
    // of s_sent instead.
    bool Sent(int code, int pos) const {
        return std::find(s_sent.begin(), s_sent.end(), std::make_pair(code, pos)) != s_sent.end();
    }
    plat::test::Harness h;
    HWND w_ = 0;
};

TEST_F(ScrollEsc, WindowBarThumbGoesBack) {
    SetScrollRange(w_, SB_VERT, 0, 100, TRUE);
    SetScrollPos(w_, SB_VERT, 50, TRUE);
    RECT wr;
    GetWindowRect(w_, &wr);
    // Ten pixels in from the right edge lies past the frame and on the vertical bar.
    int x = wr.right - 10;
    int top = wr.top + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1;
    // Position 50 of 0 to 100 puts the thumb halfway along the bar, so the midpoint hits it
    // whatever the thumb's size.
    int thumbY = (top + wr.bottom) / 2;
    // Down on the thumb, drag to the bottom, Esc, then the button comes up there.
    plat::InputMouseMove(x, thumbY);
    plat::InputMouseButton(plat::MouseButton::Left, true, x, thumbY);
    // Well below the window, so the tracked position must stop at the range's maximum of 100.
    plat::InputMouseMove(x, wr.bottom + 50);
    plat::InputKey(VK_ESCAPE, true);
    plat::InputKey(VK_ESCAPE, false);
    plat::InputMouseButton(plat::MouseButton::Left, false, x, wr.bottom + 50);
    h.pump();
    EXPECT_TRUE(Sent(SB_THUMBTRACK, 100));
    // Guards the size() - 2 index below, which would wrap round on a shorter list.
    ASSERT_GE(s_sent.size(), 2u);
    EXPECT_EQ(s_sent[s_sent.size() - 2], std::make_pair((int)SB_THUMBPOSITION, 50));
    EXPECT_EQ(s_sent.back().first, SB_ENDSCROLL);
    // The button came up at the bottom after Esc; a drag still alive would have reported 100 as
    // the final position.
    EXPECT_FALSE(Sent(SB_THUMBPOSITION, 100));
}

TEST_F(ScrollEsc, ControlThumbGoesBackAndReleasesTheMouse) {
    HWND sb = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT | WS_TABSTOP, 10, 10,
                           16, 200, w_, (HMENU)9001, 0, nullptr);
    ASSERT_TRUE(sb);
    SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
    SetScrollPos(sb, SB_CTL, 10, TRUE);
    // Two arrows and a thumb of 16 pixels each leave 200 - 48 = 152 pixels of travel. Position 10
    // is 10 * 152 / 100 = 15 pixels past the 16-pixel arrow, and 8 more reach the thumb's middle:
    // y = 39.
    int thumbY = 16 + 10 * (200 - 48) / 100 + 8;
    SendMessage(sb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, thumbY));
    SendMessage(sb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, thumbY + 60));
    ASSERT_FALSE(s_sent.empty());
    EXPECT_EQ(s_sent.back().first, SB_THUMBTRACK);
    int tracked = s_sent.back().second;
    EXPECT_GT(tracked, 10);
    SendMessage(sb, WM_KEYDOWN, VK_ESCAPE, 0);
    // At least one tracking message from the move, then the final position and the end of the
    // scroll.
    ASSERT_GE(s_sent.size(), 3u);
    EXPECT_EQ(s_sent[s_sent.size() - 2], std::make_pair((int)SB_THUMBPOSITION, 10));
    EXPECT_EQ(s_sent.back().first, SB_ENDSCROLL);
    // A capture left behind would keep sending mouse input to the bar after the drag is over.
    EXPECT_NE(GetCapture(), sb);
    // The button coming up afterwards sends nothing more.
    size_t before = s_sent.size();
    SendMessage(sb, WM_LBUTTONUP, 0, MAKELPARAM(8, thumbY + 60));
    EXPECT_EQ(s_sent.size(), before);
    EXPECT_FALSE(Sent(SB_THUMBPOSITION, tracked));
}

}  // namespace
