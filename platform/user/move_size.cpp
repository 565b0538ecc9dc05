// Moving and sizing windows with the mouse (caption and frame drags) and the keyboard
// (SC_MOVE, SC_SIZE: arrows move the outline, Enter keeps it, Esc cancels), and the
// pressed-button loop of the minimise and maximise boxes.
#include <algorithm>

#include "platform/user/screen.h"
#include "platform/user/wm.h"

namespace plat {

void TrackMoveSize(Window *w, int hit, POINT start, bool keyboard) {
    HWND hwnd = w->hwnd;
    // A maximised window can't be moved or sized, but a minimised one that still carries
    // WS_MAXIMIZE can be moved.
    if ((w->style & WS_MAXIMIZE) && !(w->style & WS_MINIMIZE)) return;
    if (hit != HTCAPTION && !(w->style & WS_THICKFRAME)) return;
    RECT orig = WindowScreenRect(w);
    // The keyboard has no press point, so one is made up: for a window from (100, 100) to (300,
    // 250) it is (200, 108) for a move and (299, 249), the last pixel inside, for sizing.
    if (keyboard) {
        start = POINT{(orig.left + orig.right) / 2,
                      hit == HTCAPTION ? orig.top + 8 : (orig.top + orig.bottom) / 2};
        if (hit != HTCAPTION) start = POINT{orig.right - 1, orig.bottom - 1};
    }
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{ScreenWidth() * 2, ScreenHeight() * 2};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    // The handler of WM_GETMINMAXINFO may destroy the window, so `w` isn't used from here on;
    // later steps look the window up again by handle.
    if (!FromHandle(hwnd)) return;
    RECT cur = orig;
    const int t = GetSystemMetrics(SM_CXFRAME) - 1;
    auto compute = [&](POINT p) {
        int dx = p.x - start.x, dy = p.y - start.y;
        // The result starts from the original rectangle and the whole distance from `start`, so a
        // size held at the minimum doesn't add up errors over many moves.
        RECT r = orig;
        if (hit == HTCAPTION) {
            OffsetRect(&r, dx, dy);
            return r;
        }
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
        int minW = mmi.ptMinTrackSize.x, minH = mmi.ptMinTrackSize.y;
        // The edge that was dragged gives way and the opposite one stays. With left 100, right 300
        // and a minimum of 100, dragging left to 250 leaves a width of 50, so left becomes 200.
        if (r.right - r.left < minW) {
            if (r.left != orig.left)
                r.left = r.right - minW;
            else
                r.right = r.left + minW;
        }
        if (r.bottom - r.top < minH) {
            if (r.top != orig.top)
                r.top = r.bottom - minH;
            else
                r.bottom = r.top + minH;
        }
        return r;
    };
    SetCapture(hwnd);
    // Inverting the same frame twice restores the screen, so a drawn outline must be matched by
    // one removal with the same `cur` and `t`.
    InvertScreenFrame(cur, t);
    PresentScreen();
    bool accept = false;
    POINT p = start;
    MSG m;
    while (NextCapturedMessage(hwnd, m)) {
        bool moved = false;
        if (m.message == WM_MOUSEMOVE) {
            p = m.pt;
            moved = true;
        } else if (m.message == WM_LBUTTONUP) {
            p = m.pt;
            // The comma matters: the outline is removed with the old `cur` before the new value
            // replaces it.
            cur = (InvertScreenFrame(cur, t), compute(p));
            accept = true;
            goto done;
        } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            int step = 8;
            switch (m.wParam) {
                case VK_LEFT:
                    p.x -= step;
                    moved = true;
                    break;
                case VK_RIGHT:
                    p.x += step;
                    moved = true;
                    break;
                case VK_UP:
                    p.y -= step;
                    moved = true;
                    break;
                case VK_DOWN:
                    p.y += step;
                    moved = true;
                    break;
                case VK_RETURN:
                    InvertScreenFrame(cur, t);
                    accept = true;
                    goto done;
                case VK_ESCAPE: InvertScreenFrame(cur, t); goto done;
            }
        } else if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                   (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)) {
            // Other mouse and key messages are swallowed so they don't reach the window during the
            // drag.
            continue;
        } else {
            // Paint and timers go on under the outline: take it away meanwhile.
            InvertScreenFrame(cur, t);
            DispatchMessage(&m);
            if (!FromHandle(hwnd)) return;
            InvertScreenFrame(cur, t);
            PresentScreen();
            continue;
        }
        if (moved) {
            InvertScreenFrame(cur, t);
            cur = compute(p);
            InvertScreenFrame(cur, t);
            PresentScreen();
        }
    }
    // The loop ended without a decision; `accept` is still false, so this counts as a cancel.
    InvertScreenFrame(cur, t);
done:
    if (!FromHandle(hwnd)) return;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!accept || EqualRect(&cur, &orig)) {
        MarkScreenDirty(orig);
        return;
    }
    Window *ww = FromHandle(hwnd);
    RECT r = cur;
    // `cur` is in screen coordinates, while a child is placed relative to its parent's client
    // area: with that origin at (50, 80), a left of 120 and a top of 100 become 70 and 20.
    if (ww->parent && ww->parent != Desktop()) {
        POINT o = ClientOrigin(ww->parent);
        OffsetRect(&r, -o.x, -o.y);
    }
    SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TrackCaptionButton(Window *w, int hit) {
    HWND hwnd = w->hwnd;
    SetCapture(hwnd);
    MSG m;
    bool fire = false;
    while (NextCapturedMessage(hwnd, m)) {
        if (m.message == WM_LBUTTONUP) {
            Window *ww = FromHandle(hwnd);
            // Releasing the mouse elsewhere cancels, as the same button must still be under the
            // pointer.
            fire = ww && NcHitTest(ww, m.pt) == hit;
            break;
        }
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (!FromHandle(hwnd)) return;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!fire) return;
    Window *ww = FromHandle(hwnd);
    // The style is read after the loop, since dispatched messages may have changed it; on a
    // maximised window the maximise box restores.
    UINT cmd =
        hit == HTMINBUTTON ? SC_MINIMIZE : ((ww->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
    SendMessage(hwnd, WM_SYSCOMMAND, cmd, 0);
}

}  // namespace plat
