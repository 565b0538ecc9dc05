// Window scroll bars: ranges and positions, showing and enabling, and the mouse loop that
// turns presses into WM_VSCROLL/WM_HSCROLL (repeating while held, thumb tracking). For a
// scroll bar control (SB_CTL) the calls are passed on to the control.
#include <strings.h>

#include <algorithm>

#include "platform/user/look.h"
#include "platform/user/scrollbar_private.h"
#include "platform/user/wm.h"

using namespace plat;

namespace {

bool IsScrollControl(Window *w) { return strcasecmp(w->cls->name.c_str(), "scrollbar") == 0; }

BarState *Bar(Window *w, int bar) {
    if (bar == SB_VERT) return &w->vbar;
    if (bar == SB_HORZ) return &w->hbar;
    return nullptr;
}

void RedrawBars(Window *w) { RedrawNonClient(w); }

void SetBarVisible(Window *w, int bar, bool show) {
    DWORD bits = (bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL));
    DWORD ns = show ? (w->style | bits) : (w->style & ~bits);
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
    b->pos = std::clamp(pos, std::min(b->min, b->max), std::max(b->min, b->max));
    if (redraw && old != b->pos) RedrawBars(w);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    if (bar == SB_CTL) return IsScrollControl(w) ? (int)SendMessage(hwnd, SBM_GETPOS_PLATFORM, 0, 0) : 0;
    BarState *b = Bar(w, bar);
    return b ? b->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    Window *w = FromHandle(hwnd);
    if (!w) return;
    if (bar == SB_CTL) {
        if (IsScrollControl(w))
            SendMessage(hwnd, SBM_SETRANGE_PLATFORM, redraw, MAKELPARAM((WORD)(INT16)min, (WORD)(INT16)max));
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
    if (show != ((w->style & bit) != 0)) SetBarVisible(w, bar, show);
    else if (redraw) RedrawBars(w);
}

void GetScrollRange(HWND hwnd, int bar, int *min, int *max) {
    Window *w = FromHandle(hwnd);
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

void TrackWindowScrollBar(Window *w, bool vertical, POINT screenPt) {
    HWND hwnd = w->hwnd;
    BarState &b = vertical ? w->vbar : w->hbar;
    if (!b.enabled || b.max <= b.min) return;
    RECT wr = WindowScreenRect(w);
    NcLayout l = ComputeNcLayout(w, RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top});
    RECT bar = vertical ? l.vscroll : l.hscroll;
    OffsetRect(&bar, wr.left, wr.top);
    UINT sbMsg = vertical ? WM_VSCROLL : WM_HSCROLL;
    look::ScrollGeometry g = look::LayoutScrollBar(bar, vertical, b.min, b.max, b.pos);
    look::ScrollPart part = look::HitScrollBar(g, screenPt);
    if (part == look::ScrollPart::None) return;
    auto send = [&](int code, int pos) {
        SendMessage(hwnd, sbMsg, code, MAKELPARAM((WORD)(INT16)pos, 0));
    };
    auto codeOf = [&](look::ScrollPart p) {
        switch (p) {
        case look::ScrollPart::LineUp: return SB_LINEUP;
        case look::ScrollPart::LineDown: return SB_LINEDOWN;
        case look::ScrollPart::PageUp: return SB_PAGEUP;
        case look::ScrollPart::PageDown: return SB_PAGEDOWN;
        default: return -1;
        }
    };
    SetCapture(hwnd);
    int thumbGrab = 0, lastTrack = b.pos;
    if (part == look::ScrollPart::Thumb) {
        thumbGrab = vertical ? screenPt.y - g.thumb.top : screenPt.x - g.thumb.left;
    } else {
        send(codeOf(part), 0);
        SetTimer(hwnd, kRepeatTimer, 400, nullptr);
    }
    POINT cur = screenPt;
    MSG m;
    while (NextCapturedMessage(hwnd, m)) {
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
            cur = m.pt;
            if (part == look::ScrollPart::Thumb) {
                int off = vertical ? cur.y - thumbGrab - (bar.top + (bar.right - bar.left))
                                   : cur.x - thumbGrab - (bar.left + (bar.bottom - bar.top));
                int pos = look::ScrollPosFromThumb(bar, vertical, b.min, b.max, off);
                if (m.message == WM_LBUTTONUP) {
                    send(SB_THUMBPOSITION, pos);
                    break;
                }
                if (pos != lastTrack) {
                    lastTrack = pos;
                    send(SB_THUMBTRACK, pos);
                }
            } else if (m.message == WM_LBUTTONUP) {
                break;
            }
            continue;
        }
        if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
            // Repeat while the button stays on the part it went down on.
            Window *ww = FromHandle(hwnd);
            if (!ww) break;
            RECT wr2 = WindowScreenRect(ww);
            NcLayout l2 = ComputeNcLayout(ww, RECT{0, 0, wr2.right - wr2.left, wr2.bottom - wr2.top});
            RECT bar2 = vertical ? l2.vscroll : l2.hscroll;
            OffsetRect(&bar2, wr2.left, wr2.top);
            BarState &bb = vertical ? ww->vbar : ww->hbar;
            look::ScrollGeometry g2 = look::LayoutScrollBar(bar2, vertical, bb.min, bb.max, bb.pos);
            if (look::HitScrollBar(g2, cur) == part) send(codeOf(part), 0);
            SetTimer(hwnd, kRepeatTimer, 100, nullptr);
            continue;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (FromHandle(hwnd)) {
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
        send(SB_ENDSCROLL, 0);
    }
}

}  // namespace plat
