// Keyboard focus, window activation (of the application and of top-level windows), mouse
// capture and the cursor shape.
#include <vector>

#include "platform/gdi/cursor_image.h"
#include "platform/user/backend.h"
#include "platform/user/wm.h"

namespace plat {

namespace {
// Holds the focus, the active window, the capture and the cursor as plain handles and sends the
// messages that go with focus and activation changes. SetFocus first activates the target's
// top-level window through SetActiveWindow; ForgetWindow takes these handles from a leaving window
// and passes activation on through ActivateAnotherTopLevel. SendMessage runs window code that may
// destroy windows or change this state, so handles are looked up again with FromHandle between
// sends.
HWND s_focus = 0;
HWND s_active = 0;
HWND s_capture = 0;
HCURSOR s_cursor = 0;
int s_cursorShow = 0;
bool s_appActive = false;
}  // namespace

HWND ActiveWindow() { return s_active; }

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
    } else if (s_active == (leaving ? leaving->hwnd : 0)) {
        HWND old = s_active;
        // No window can take over. Clearing s_active before the messages go out means a handler
        // that asks for the active window gets 0.
        s_active = 0;
        if (FromHandle(old)) {
            SendMessage(old, WM_NCACTIVATE, FALSE, 0);
            SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
        }
    }
}

// A window that hides or goes away gives up what it holds: focus, capture, activation.
void ForgetWindow(Window *w) {
    HWND h = w->hwnd;
    if (s_capture && (s_capture == h || IsChild(h, s_capture))) s_capture = 0;
    bool hadFocus = s_focus && (s_focus == h || IsChild(h, s_focus));
    if (hadFocus) {
        // The focus falls back to the nearest visible ancestor, or to nothing.
        s_focus = 0;
        Window *p = w->isChild() ? w->parent : nullptr;
        while (p && p != Desktop() && (!ReallyVisible(p) || p->destroying))
            p = p->isChild() ? p->parent : nullptr;
        // s_focus is already 0, so this SetFocus sends no WM_KILLFOCUS to the leaving window. One
        // that is being destroyed leaves the focus at nothing.
        if (p && p != Desktop() && !w->destroying)
            SetFocus(p->hwnd);
        else if (p && p != Desktop())
            s_focus = 0;
    }
    if (s_active == h) ActivateAnotherTopLevel(w);
    // Activation may have found no taker or been cut short, and the leaving window must not stay
    // active.
    if (s_active == h) s_active = 0;
}

}  // namespace plat

using namespace plat;

HWND SetFocus(HWND hwnd) {
    HWND old = s_focus;
    if (hwnd == s_focus) return old;
    Window *w = FromHandle(hwnd);
    // A nonzero handle of no window changes nothing, while 0 goes on and takes the focus away.
    if (hwnd && !w) return 0;
    if (w) {
        Window *top = TopLevelOf(w);
        // Activation runs window code that may destroy the target, already give it the focus or
        // move the focus elsewhere, so old is read again afterwards.
        if (top && top->hwnd != s_active) {
            SetActiveWindow(top->hwnd);
            if (!FromHandle(hwnd)) return old;
            if (s_focus == hwnd) return old;
            old = s_focus;
        }
    }
    // Stored before WM_KILLFOCUS goes out, so GetFocus inside that handler already names the new
    // window.
    s_focus = hwnd;
    if (old && FromHandle(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    // A window that lost the focus again while handling the message keeps what it set.
    if (s_focus == hwnd && hwnd && FromHandle(hwnd)) SendMessage(hwnd, WM_SETFOCUS, old, 0);
    return old;
}

// A handle whose window has gone is cleared on reading; GetActiveWindow and GetCapture do the
// same.
HWND GetFocus() {
    if (s_focus && !FromHandle(s_focus)) s_focus = 0;
    return s_focus;
}

HWND SetActiveWindow(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    if (!w) return s_active;
    Window *top = TopLevelOf(w);
    if (!top) return s_active;
    hwnd = top->hwnd;
    HWND old = s_active;
    if (hwnd == old) return old;
    if (old && !FromHandle(old)) old = 0;
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (FromHandle(old))
            SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, IsIconic(old)));
    }
    if (!FromHandle(hwnd)) return old;
    s_active = hwnd;
    // s_appActive is never reset, so WM_ACTIVATEAPP goes out on the first activation only. The
    // handles are copied first because handlers may create or destroy windows during the loop.
    if (!s_appActive) {
        s_appActive = true;
        std::vector<HWND> tops;
        for (Window *t : Desktop()->children) tops.push_back(t->hwnd);
        for (HWND t : tops)
            if (FromHandle(t)) SendMessage(t, WM_ACTIVATEAPP, TRUE, 0);
        if (!FromHandle(hwnd)) return old;
    }
    // SWP_NOACTIVATE keeps raising the window from starting another activation.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!FromHandle(hwnd)) return old;
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    // A handler may have activated another window by now, and then this one gets no WM_ACTIVATE.
    if (FromHandle(hwnd) && s_active == hwnd)
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, IsIconic(hwnd)));
    return old;
}

HWND GetActiveWindow() {
    if (s_active && !FromHandle(s_active)) s_active = 0;
    return s_active;
}

HWND SetCapture(HWND hwnd) {
    HWND old = s_capture;
    // A handle of no window releases the capture.
    s_capture = FromHandle(hwnd) ? hwnd : 0;
    return old;
}

void ReleaseCapture() { s_capture = 0; }

HWND GetCapture() {
    if (s_capture && !FromHandle(s_capture)) s_capture = 0;
    return s_capture;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = s_cursor;
    if (cursor == s_cursor) return old;
    s_cursor = cursor;
    // The backend hears only of changes; cursor 0, or one without an image, is passed on as a null
    // image.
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

HCURSOR GetCursor() { return s_cursor; }

// A running count, not a flag: from 0, two hides give -2 and need two shows to undo.
int ShowCursor(BOOL show) { return show ? ++s_cursorShow : --s_cursorShow; }

void ExitWindows(DWORD, UINT) {
    // Ending the session asks every top-level window, as the system would, then quits.
    Window *d = Desktop();
    if (!d) return;
    std::vector<HWND> tops;
    for (Window *t : d->children) tops.push_back(t->hwnd);
    // A single refusal returns before any WM_ENDSESSION or the quit message is sent.
    for (HWND t : tops)
        if (FromHandle(t) && !SendMessage(t, WM_QUERYENDSESSION, 0, 0)) return;
    for (HWND t : tops)
        if (FromHandle(t)) SendMessage(t, WM_ENDSESSION, TRUE, 0);
    PostQuitMessage(0);
}
