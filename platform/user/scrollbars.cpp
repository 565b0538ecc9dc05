// Window scroll bars: ranges and positions, showing and enabling, and the mouse loop that
// turns presses into WM_VSCROLL/WM_HSCROLL (the shared behaviour of scroll_behavior.h:
// repeating while held, thumb tracking, Esc cancels). For a scroll bar control (SB_CTL) the
// calls are passed on to the control.
#include <strings.h>

#include <algorithm>

#include "platform/user/look.h"
#include "platform/user/scroll_behavior.h"
#include "platform/user/scrollbar_private.h"
#include "platform/user/wm.h"

using namespace plat;

namespace {

// Stores the range, position and enabled state of a window's own scroll bars, and runs the mouse
// loop that turns a press on one into scroll messages. Calls with SB_CTL work on the control's own
// handle instead, mostly as private messages. The state sits in the Window as vbar and hbar;
// TrackWindowScrollBar reads it afresh while the button is down, because the program usually
// answers each message by calling SetScrollPos.
bool IsScrollControl(Window *w) { return strcasecmp(w->cls->name.c_str(), "scrollbar") == 0; }

// The pointer leads into the Window itself, so it is good only while that window lives. SB_BOTH
// and unknown values give null, which callers have to test.
BarState *Bar(Window *w, int bar) {
    if (bar == SB_VERT) return &w->vbar;
    if (bar == SB_HORZ) return &w->hbar;
    return nullptr;
}

void RedrawBars(Window *w) { RedrawNonClient(w); }

void SetBarVisible(Window *w, int bar, bool show) {
    DWORD bits = (bar == SB_VERT   ? WS_VSCROLL
                  : bar == SB_HORZ ? WS_HSCROLL
                                   : (WS_VSCROLL | WS_HSCROLL));
    DWORD ns = show ? (w->style | bits) : (w->style & ~bits);
    // With no style bit changed there is no new frame to lay out, so the SetWindowPos call is
    // skipped.
    if (ns == w->style) return;
    w->style = ns;
    SetWindowPos(w->hwnd, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

constexpr UINT kRepeatTimer = 0xFFF1;

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    if (bar == SB_CTL) {
        if (!IsScrollControl(w)) return 0;
        return (int)SendMessage(hwnd, SBM_SETPOS_PLATFORM, (WPARAM)(intptr_t)pos, redraw);
    }
    BarState *b = Bar(w, bar);
    if (!b) return 0;
    int old = b->pos;
    // The bounds are put in order first because std::clamp needs the lower one first; a range set
    // as 100 to 0 would otherwise be undefined behaviour.
    b->pos = std::clamp(pos, std::min(b->min, b->max), std::max(b->min, b->max));
    if (redraw && old != b->pos) RedrawBars(w);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    if (bar == SB_CTL)
        return IsScrollControl(w) ? (int)SendMessage(hwnd, SBM_GETPOS_PLATFORM, 0, 0) : 0;
    BarState *b = Bar(w, bar);
    return b ? b->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    Window *w = FromHandle(hwnd);
    if (!w) return;
    if (bar == SB_CTL) {
        if (IsScrollControl(w))
            SendMessage(hwnd, SBM_SETRANGE_PLATFORM, redraw,
                        MAKELPARAM((WORD)(INT16)min, (WORD)(INT16)max));
        return;
    }
    BarState *b = Bar(w, bar);
    if (!b) return;
    b->min = min;
    b->max = max;
    b->pos = std::clamp(b->pos, std::min(min, max), std::max(min, max));
    // An empty range takes the bar away; a real one brings it back.
    bool show = min != max;
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // Showing or hiding the bar already goes through a frame change, so the redraw flag matters
    // only when visibility stays the same.
    if (show != ((w->style & bit) != 0))
        SetBarVisible(w, bar, show);
    else if (redraw)
        RedrawBars(w);
}

void GetScrollRange(HWND hwnd, int bar, int *min, int *max) {
    Window *w = FromHandle(hwnd);
    // The outputs are written even for a bad handle or bar, which then reads as the empty range 0
    // to 0.
    int lo = 0, hi = 0;
    if (w && bar == SB_CTL && IsScrollControl(w)) {
        int out[2] = {0, 0};
        SendMessage(hwnd, SBM_GETRANGE_PLATFORM, 0, (LPARAM)out);
        lo = out[0];
        hi = out[1];
    } else if (w) {
        if (BarState *b = Bar(w, bar)) {
            lo = b->min;
            hi = b->max;
        }
    }
    if (min) *min = lo;
    if (max) *max = hi;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    Window *w = FromHandle(hwnd);
    if (!w) return;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return;
    }
    SetBarVisible(w, bar, show != 0);
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT flags) {
    Window *w = FromHandle(hwnd);
    if (!w) return FALSE;
    if (bar == SB_CTL) {
        EnableWindow(hwnd, flags != ESB_DISABLE_BOTH);
        return TRUE;
    }
    bool en = flags != ESB_DISABLE_BOTH;
    if (bar == SB_BOTH || bar == SB_VERT) w->vbar.enabled = en;
    if (bar == SB_BOTH || bar == SB_HORZ) w->hbar.enabled = en;
    RedrawBars(w);
    return TRUE;
}

namespace plat {

namespace {

// The bar's rectangle on the screen and its layout now (the thumb moves as the program scrolls).
struct BarPlace {
    RECT bar;
    look::ScrollGeometry g;
};

// The layout is computed with the window's corner at 0,0 and then moved to screen coordinates, so
// that mouse points in screen coordinates can be tested against it directly.
BarPlace PlaceOf(Window *w, bool vertical) {
    RECT wr = WindowScreenRect(w);
    NcLayout l = ComputeNcLayout(w, RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top});
    BarPlace p{vertical ? l.vscroll : l.hscroll, {}};
    OffsetRect(&p.bar, wr.left, wr.top);
    const BarState &b = vertical ? w->vbar : w->hbar;
    p.g = look::LayoutScrollBar(p.bar, vertical, b.min, b.max, b.pos);
    return p;
}

}  // namespace

void TrackWindowScrollBar(Window *w, bool vertical, POINT screenPt) {
    HWND hwnd = w->hwnd;
    BarState &b = vertical ? w->vbar : w->hbar;
    if (!b.enabled || b.max <= b.min) return;
    const BarPlace start = PlaceOf(w, vertical);
    const RECT &bar = start.bar;
    look::ScrollPart part = look::HitScrollBar(start.g, screenPt);
    if (part == look::ScrollPart::None) return;
    UINT sbMsg = vertical ? WM_VSCROLL : WM_HSCROLL;
    // Carries out an Outcome: the messages go first and in order, then the timer is set. killTimer
    // and ended are not looked at here, since the code after the loop stops the timer and releases
    // the capture itself.
    auto apply = [&](const scroll::Outcome &o) {
        for (const auto &[code, pos] : o.sends)
            SendMessage(hwnd, sbMsg, code, MAKELPARAM((WORD)(INT16)pos, 0));
        if (o.timerMs) SetTimer(hwnd, kRepeatTimer, o.timerMs, nullptr);
    };
    // The part under the mouse, laid out for the bar as it is now.
    auto hitNow = [&](POINT p) {
        // Looked up by handle each time, because the program may have destroyed the window while
        // handling a scroll message.
        Window *ww = FromHandle(hwnd);
        return ww ? look::HitScrollBar(PlaceOf(ww, vertical).g, p) : look::ScrollPart::None;
    };
    // The distance from the thumb's leading edge to the mouse is kept, so the thumb does not jump
    // to the pointer when it is grabbed.
    int thumbGrab = 0;
    if (part == look::ScrollPart::Thumb)
        thumbGrab = vertical ? screenPt.y - start.g.thumb.top : screenPt.x - start.g.thumb.left;
    auto thumbPosAt = [&](POINT p) {
        // Gives the thumb's offset from the end of the first arrow, which is as long as the bar is
        // thick. For a vertical bar 16 wide with its top at 100, grabbed 5 pixels into the thumb,
        // a mouse at y 171 gives 171 - 5 - 116 = 50.
        int off = vertical ? p.y - thumbGrab - (bar.top + (bar.right - bar.left))
                           : p.x - thumbGrab - (bar.left + (bar.bottom - bar.top));
        return look::ScrollPosFromThumb(bar, vertical, b.min, b.max, off);
    };
    SetCapture(hwnd);
    scroll::Tracker t;
    apply(scroll::Press(t, part, b.pos));
    POINT cur = screenPt;
    MSG m;
    bool cancelled = false;
    while (NextCapturedMessage(hwnd, m)) {
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            cur = m.pt;
            if (m.message == WM_LBUTTONUP) {
                // The thumb ends where the button comes up, with no last SB_THUMBTRACK.
                if (t.dragging()) t.trackPos = thumbPosAt(cur);
                break;
            }
            apply(t.dragging() ? scroll::Move(t, look::ScrollPart::Thumb, thumbPosAt(cur))
                               : scroll::Move(t, hitNow(cur), 0));
            continue;
        }
        // Only the repeat timer is taken here; the program's other timers fall through to
        // DispatchMessage and keep running during the press.
        if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
            if (!FromHandle(hwnd)) break;
            apply(scroll::Tick(t, hitNow(cur)));
            continue;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            cancelled = true;
            break;
        }
        // Other mouse messages, such as the right button, are dropped until the press ends.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // The timer and capture go before the last messages, because handling those may destroy the
    // window. If the loop stopped because NextCapturedMessage returned false, this counts as a
    // release and a dragged thumb keeps its last position.
    if (FromHandle(hwnd)) {
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
        apply(cancelled ? scroll::Cancel(t) : scroll::Release(t));
    }
}

}  // namespace plat
