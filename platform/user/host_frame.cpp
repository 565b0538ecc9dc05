// The program's frame as the host window: binding, placement over the screen, show commands,
// title and placement on the desktop.
#include "platform/user/host_frame.h"

#include "platform/user/backend.h"
#include "platform/user/clipboard.h"
#include "platform/user/screen.h"

namespace plat {

namespace {
HWND s_hostFrame = 0;
bool s_enabled = false;
bool s_inShow = false;  // ShowHostFrame's own ShowWindow takes the ordinary path

Window *HostFrame() { return FromHandle(s_hostFrame); }

bool Qualifies(const Window *w) {
    if (!s_enabled || HostFrame()) return false;
    if (w->isChild() || w->owner || (w->style & WS_POPUP)) return false;
    return (w->style & WS_THICKFRAME) && (w->style & WS_CAPTION) == WS_CAPTION;
}
}  // namespace

void EnableHostFrame(bool on) {
    s_enabled = on;
    s_hostFrame = 0;
}

void BindHostFrame(Window *w) {
    if (!w || !Qualifies(w)) return;
    s_hostFrame = w->hwnd;
    // The host window takes the frame's place on the desktop: the one given, or the default
    // one the window system chose on the desktop-sized screen.
    CurrentBackend()->placeHost(w->rect);
    HostFrameTitleChanged(w);
    PlaceHostFrame();
}

bool IsHostFrame(const Window *w) { return w && w->hwnd == s_hostFrame && HostFrame(); }

void PlaceHostFrame() {
    Window *w = HostFrame();
    if (!w) return;
    // The caption (with the line under it) and the borders lie just outside the screen: the
    // menu bar is its top row.
    NcLayout l = ComputeNcLayout(w, RECT{0, 0, ScreenWidth(), ScreenHeight()});
    int f = l.frame;
    int above = l.hasCaption ? l.caption.bottom + 1 : f;
    SetWindowPos(w->hwnd, 0, -f, -above, ScreenWidth() + 2 * f, ScreenHeight() + above + f,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool ShowHostFrame(Window *w, int cmd, BOOL &result) {
    if (s_inShow || cmd == SW_HIDE || !IsHostFrame(w)) return false;
    HWND h = w->hwnd;
    result = (w->style & WS_VISIBLE) != 0;
    Backend *b = CurrentBackend();
    bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
    if (minimize)
        b->showHost(SW_MINIMIZE);
    else if (cmd == SW_SHOWMAXIMIZED)
        b->showHost(SW_SHOWMAXIMIZED);
    else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && b->hostState() != SW_SHOWNORMAL)
        b->showHost(SW_RESTORE);
    s_inShow = true;
    ShowWindow(h, minimize ? SW_SHOWNA : SW_SHOW);
    s_inShow = false;
    if (FromHandle(h)) PlaceHostFrame();
    return true;
}

bool HostFramePlacement(RECT &r) {
    Backend *b = CurrentBackend();
    return HostFrame() && b && b->hostPlacement(r);
}

void HostFrameTitleChanged(const Window *w) {
    if (!w || w->hwnd != s_hostFrame) return;
    if (Backend *b = CurrentBackend()) b->setTitle(AnsiToUtf8(w->text));
}

}  // namespace plat
