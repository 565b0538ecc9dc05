// Keyboard focus, window activation (of the application and of top-level windows), mouse
// capture and the cursor shape.
#include <vector>

#include "platform/gdi/cursor_image.h"
#include "platform/user/backend.h"
#include "platform/user/wm.h"

namespace plat {

namespace {
HWND gFocus = 0;
HWND gActive = 0;
HWND gCapture = 0;
HCURSOR gCursor = 0;
int gCursorShow = 0;
bool gAppActive = false;
}  // namespace

HWND ActiveWindow() { return gActive; }

void ActivateAnotherTopLevel(Window *leaving) {
    Window *d = Desktop();
    if (!d) return;
    // The owner first, then the topmost visible, enabled, not minimised window.
    Window *next = FromHandle(leaving ? leaving->owner : 0);
    if (next && (!(next->style & WS_VISIBLE) || (next->style & WS_DISABLED))) next = nullptr;
    if (!next) {
        for (Window *w : d->children) {
            if (w == leaving || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) continue;
            if (w->style & WS_MINIMIZE) continue;
            next = w;
            break;
        }
    }
    if (next) {
        SetActiveWindow(next->hwnd);
    } else if (gActive == (leaving ? leaving->hwnd : 0)) {
        HWND old = gActive;
        gActive = 0;
        if (FromHandle(old)) {
            SendMessage(old, WM_NCACTIVATE, FALSE, 0);
            SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
        }
    }
}

// A window that hides or goes away gives up what it holds: focus, capture, activation.
void ForgetWindow(Window *w) {
    HWND h = w->hwnd;
    if (gCapture && (gCapture == h || IsChild(h, gCapture))) gCapture = 0;
    bool hadFocus = gFocus && (gFocus == h || IsChild(h, gFocus));
    if (hadFocus) {
        // The focus falls back to the nearest visible ancestor, or to nothing.
        gFocus = 0;
        Window *p = w->isChild() ? w->parent : nullptr;
        while (p && p != Desktop() && (!ReallyVisible(p) || p->destroying)) p = p->isChild() ? p->parent : nullptr;
        if (p && p != Desktop() && !w->destroying) SetFocus(p->hwnd);
        else if (p && p != Desktop()) gFocus = 0;
    }
    if (gActive == h) ActivateAnotherTopLevel(w);
    if (gActive == h) gActive = 0;
}

}  // namespace plat

using namespace plat;

HWND SetFocus(HWND hwnd) {
    HWND old = gFocus;
    if (hwnd == gFocus) return old;
    Window *w = FromHandle(hwnd);
    if (hwnd && !w) return 0;
    if (w) {
        Window *top = TopLevelOf(w);
        if (top && top->hwnd != gActive) {
            SetActiveWindow(top->hwnd);
            if (!FromHandle(hwnd)) return old;
            if (gFocus == hwnd) return old;
            old = gFocus;
        }
    }
    gFocus = hwnd;
    if (old && FromHandle(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    // A window that lost the focus again while handling the message keeps what it set.
    if (gFocus == hwnd && hwnd && FromHandle(hwnd)) SendMessage(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

HWND GetFocus() {
    if (gFocus && !FromHandle(gFocus)) gFocus = 0;
    return gFocus;
}

HWND SetActiveWindow(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    if (!w) return gActive;
    Window *top = TopLevelOf(w);
    if (!top) return gActive;
    hwnd = top->hwnd;
    HWND old = gActive;
    if (hwnd == old) return old;
    if (old && !FromHandle(old)) old = 0;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (FromHandle(old))
            SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, IsIconic(old)));
    }
    if (!FromHandle(hwnd)) return old;
    gActive = hwnd;
    if (!gAppActive) {
        gAppActive = true;
        std::vector<HWND> tops;
        for (Window *t : Desktop()->children) tops.push_back(t->hwnd);
        for (HWND t : tops)
            if (FromHandle(t)) SendMessage(t, WM_ACTIVATEAPP, TRUE, 0);
        if (!FromHandle(hwnd)) return old;
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!FromHandle(hwnd)) return old;
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (FromHandle(hwnd) && gActive == hwnd)
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, IsIconic(hwnd)));
    return old;
}

HWND GetActiveWindow() {
    if (gActive && !FromHandle(gActive)) gActive = 0;
    return gActive;
}

HWND SetCapture(HWND hwnd) {
    HWND old = gCapture;
    gCapture = FromHandle(hwnd) ? hwnd : 0;
    return old;
}

void ReleaseCapture() { gCapture = 0; }

HWND GetCapture() {
    if (gCapture && !FromHandle(gCapture)) gCapture = 0;
    return gCapture;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = gCursor;
    if (cursor == gCursor) return old;
    gCursor = cursor;
    if (Backend *b = CurrentBackend()) {
        std::vector<uint32_t> px;
        int w = 0, h = 0, hx = 0, hy = 0;
        if (cursor && GetCursorImage(cursor, px, w, h, hx, hy))
            b->setCursorImage(px.data(), w, h, hx, hy);
        else
            b->setCursorImage(nullptr, 0, 0, 0, 0);
    }
    return old;
}

HCURSOR GetCursor() { return gCursor; }

int ShowCursor(BOOL show) { return show ? ++gCursorShow : --gCursorShow; }


void ExitWindows(DWORD, UINT) {
    // Ending the session asks every top-level window, as the system would, then quits.
    Window *d = Desktop();
    if (!d) return;
    std::vector<HWND> tops;
    for (Window *t : d->children) tops.push_back(t->hwnd);
    for (HWND t : tops)
        if (FromHandle(t) && !SendMessage(t, WM_QUERYENDSESSION, 0, 0)) return;
    for (HWND t : tops)
        if (FromHandle(t)) SendMessage(t, WM_ENDSESSION, TRUE, 0);
    PostQuitMessage(0);
}
