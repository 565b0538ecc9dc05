// The "scrollbar" control (SBS_HORZ / SBS_VERT): range and position set by the program
// through the SB_CTL functions, WM_HSCROLL / WM_VSCROLL to the parent with Win16 packing
// (wParam = code, lParam = MAKELONG(pos, hwnd)), arrow and page parts repeating while held,
// thumb tracking (the thumb follows the mouse while dragged, then goes back to the position
// the program sets; Esc cancels the drag), and the keyboard when focused. The mouse behaviour
// is the shared one in scroll_behavior.h.
#include "platform/user/controls/control_util.h"
#include "platform/user/look.h"
#include "platform/user/scroll_behavior.h"
#include "platform/user/scrollbar_private.h"

namespace plat::ctl {
namespace {

// Runs a scroll bar whose range, position and current press are kept per window in s_scroll. Mouse
// and timer messages are turned into a bar part and passed to the scroll:: functions, and Apply
// carries out the Outcome they return. User input here does not assign a new pos: the parent is
// told, and the bar settles at a new place when SBM_SETPOS_PLATFORM or SBM_SETRANGE_PLATFORM
// arrives.
constexpr UINT kRepeatTimer = 1;

struct ScrollState {
    // Both set messages keep pos within min..max, and a range with max equal to min makes the bar
    // ignore presses.
    int min = 0, max = 100, pos = 0;
    scroll::Tracker press;  // the mouse press in progress, if any
    // Set when the thumb is pressed and subtracted on each move, so the thumb does not jump to put
    // its edge under the mouse.
    int grab = 0;           // mouse offset inside the thumb along the bar
    bool focus = false;
    // The last mouse point in client coordinates. WM_TIMER carries no position, so the repeat tick
    // tests this one.
    POINT last{0, 0};
};
StateMap<ScrollState> s_scroll;

bool Vertical(HWND hwnd) { return (Style(hwnd) & SBS_VERT) != 0; }

void Send(HWND hwnd, int code, int pos) {
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, (WPARAM)code,
                    MAKELPARAM(pos, hwnd));
}

void Paint(HWND hwnd, HDC hdc, ScrollState &st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (Style(hwnd) & SBS_SIZEBOX) {
        look::FillFace(hdc, rc);
        return;
    }
    bool vertical = Vertical(hwnd);
    // A drag is drawn at trackPos while st.pos keeps the program's value, so the thumb falls back
    // to st.pos as soon as the drag ends.
    int shown = st.press.dragging() ? st.press.trackPos : st.pos;
    look::DrawScrollBar(hdc, rc, vertical, st.min, st.max, shown, IsWindowEnabled(hwnd) != 0,
                        st.press.shown);
    if (st.focus) {
        look::ScrollGeometry g = look::LayoutScrollBar(rc, vertical, st.min, st.max, shown);
        if (!IsRectEmpty(&g.thumb)) {
            RECT f = g.thumb;
            InflateRect(&f, -2, -2);
            DrawFocusRect(hdc, &f);
        }
    }
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

look::ScrollPart PartAt(HWND hwnd, ScrollState &st, POINT p) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    look::ScrollGeometry g = look::LayoutScrollBar(rc, Vertical(hwnd), st.min, st.max, st.pos);
    return look::HitScrollBar(g, p);
}

int ThumbOffsetFor(HWND hwnd, POINT p, int grab) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool vertical = Vertical(hwnd);
    int len = vertical ? rc.bottom : rc.right;
    int thick = vertical ? rc.right : rc.bottom;
    // Arrows are as long as the bar is thick, but at most half its length: a bar 16 thick and 100
    // long has 16-pixel arrows, one 20 long has 10.
    int arrow = thick < len / 2 ? thick : len / 2;
    int along = vertical ? p.y : p.x;
    // The distance from the end of the first arrow to the thumb's leading edge: mouse at 60, grab
    // 5 and arrow 16 give 39. It can be negative when the mouse goes past the start.
    return along - grab - arrow;
}

// Carries out what the shared behaviour decided.
void Apply(HWND hwnd, const scroll::Outcome &o) {
    // Timer and capture are let go before the sends, because SendMessage runs the parent's handler
    // at once and that handler should not find the mouse still captured by a finished press.
    if (o.ended) {
        KillTimer(hwnd, kRepeatTimer);
        ReleaseCapture();
    }
    if (o.redraw) Redraw(hwnd);
    for (const auto &[code, pos] : o.sends) Send(hwnd, code, pos);
    // Set after the sends, so the wait for the next repeat starts when the parent has finished its
    // scrolling.
    if (o.timerMs) SetTimer(hwnd, kRepeatTimer, o.timerMs, nullptr);
}

}  // namespace

LRESULT ScrollBarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled ahead of ensure, so the state is dropped as the window goes and is not asked for
    // again in this call.
    if (msg == WM_NCDESTROY) {
        s_scroll.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ScrollState &st = *s_scroll.ensure(hwnd);
    switch (msg) {
        case WM_CREATE: return 0;
        case WM_PAINT: PaintClient(hwnd, [&](HDC hdc) { Paint(hwnd, hdc, st); }); return 0;
        // Claims the background is erased, which avoids a flash before Paint covers the bar.
        case WM_ERASEBKGND: return 1;
        case WM_ENABLE: Redraw(hwnd); return 0;
        case WM_SETFOCUS:
            st.focus = true;
            Redraw(hwnd);
            return 0;
        case WM_KILLFOCUS:
            st.focus = false;
            Redraw(hwnd);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case SBM_SETPOS_PLATFORM: {
            int old = st.pos;
            // The cast keeps the sign, so 0xFFFB is read as -5. The result is then clamped to the
            // range, and the caller gets the previous position back.
            int p = (int)(short)wParam;
            st.pos = p < st.min ? st.min : p > st.max ? st.max : p;
            if (lParam && st.pos != old) Redraw(hwnd);
            return old;
        }
        case SBM_SETRANGE_PLATFORM: {
            st.min = (short)LOWORD(lParam);
            st.max = (short)HIWORD(lParam);
            // A reversed range collapses to its minimum: 10 to 5 becomes 10 to 10, and pos is then
            // pulled to 10 as well.
            if (st.max < st.min) st.max = st.min;
            st.pos = st.pos < st.min ? st.min : st.pos > st.max ? st.max : st.pos;
            if (wParam) Redraw(hwnd);
            return 0;
        }
        case SBM_GETPOS_PLATFORM: return st.pos;
        case SBM_GETRANGE_PLATFORM:
            // The pointer is optional. The packed return value holds the low 16 bits of each end
            // for callers that pass none.
            if (int *out = (int *)lParam) {
                out[0] = st.min;
                out[1] = st.max;
            }
            return MAKELONG(st.min, st.max);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!IsWindowEnabled(hwnd) || st.max <= st.min) return 0;
            // Without WS_TABSTOP a click leaves the focus where it is, so the bar can be used
            // while typing goes on elsewhere.
            if ((Style(hwnd) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
            POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            st.last = p;
            look::ScrollPart part = PartAt(hwnd, st, p);
            if (part == look::ScrollPart::None) return 0;
            // Capture brings in the moves and the button release even when the mouse has left the
            // bar.
            SetCapture(hwnd);
            if (part == look::ScrollPart::Thumb) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                look::ScrollGeometry g =
                    look::LayoutScrollBar(rc, Vertical(hwnd), st.min, st.max, st.pos);
                st.grab = Vertical(hwnd) ? p.y - g.thumb.top : p.x - g.thumb.left;
            }
            Apply(hwnd, scroll::Press(st.press, part, st.pos));
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (!st.press.active()) return 0;
            POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            st.last = p;
            RECT rc;
            GetClientRect(hwnd, &rc);
            int np = look::ScrollPosFromThumb(rc, Vertical(hwnd), st.min, st.max,
                                              ThumbOffsetFor(hwnd, p, st.grab));
            Apply(hwnd, scroll::Move(st.press, PartAt(hwnd, st, p), np));
            return 0;
        }
        case WM_TIMER:
            if (wParam == kRepeatTimer) {
                Apply(hwnd, scroll::Tick(st.press, PartAt(hwnd, st, st.last)));
                return 0;
            }
            break;
        // Losing the mouse mode ends the press just as letting go of the button does, which also
        // stops the repeat timer through Apply.
        case WM_LBUTTONUP:
        case WM_CANCELMODE: Apply(hwnd, scroll::Release(st.press)); return 0;
        case WM_KEYDOWN: {
            // Esc is taken only during a press; otherwise it goes on to DefWindowProc.
            if (wParam == VK_ESCAPE && st.press.active()) {
                Apply(hwnd, scroll::Cancel(st.press));
                return 0;
            }
            // -1 marks a key without a scroll code, because 0 is already SB_LINEUP. That is why
            // the test below is code >= 0.
            int code = -1;
            bool vertical = Vertical(hwnd);
            switch (wParam) {
                case VK_UP: code = vertical ? SB_LINEUP : -1; break;
                case VK_DOWN: code = vertical ? SB_LINEDOWN : -1; break;
                case VK_LEFT: code = vertical ? -1 : SB_LINEUP; break;
                case VK_RIGHT: code = vertical ? -1 : SB_LINEDOWN; break;
                case VK_PRIOR: code = SB_PAGEUP; break;
                case VK_NEXT: code = SB_PAGEDOWN; break;
                case VK_HOME: code = SB_TOP; break;
                case VK_END: code = SB_BOTTOM; break;
            }
            // Arrows across the bar still step it, as users expect either pair to work.
            if (code < 0 && (wParam == VK_UP || wParam == VK_LEFT)) code = SB_LINEUP;
            if (code < 0 && (wParam == VK_DOWN || wParam == VK_RIGHT)) code = SB_LINEDOWN;
            if (code >= 0) {
                Send(hwnd, code, 0);
                return 0;
            }
            break;
        }
        // Closes the run of codes sent while the key was held, so a parent that waits for
        // SB_ENDSCROLL hears it for keys too.
        case WM_KEYUP:
            switch (wParam) {
                case VK_UP:
                case VK_DOWN:
                case VK_LEFT:
                case VK_RIGHT:
                case VK_PRIOR:
                case VK_NEXT:
                case VK_HOME:
                case VK_END: Send(hwnd, SB_ENDSCROLL, 0); return 0;
            }
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace plat::ctl
