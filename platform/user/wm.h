// The window manager's own records: classes, windows and the handle table, with the helpers
// the user layer's files share (geometry, visible rectangles, invalidation, non-client layout).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface_dc.h"
#include "windows.h"

namespace plat {

struct WndClass {
    std::string name;  // as registered
    WNDCLASS wc{};
    std::string menuName;  // copy of lpszMenuName when it is a string
    ATOM atom = 0;
    std::vector<LONG_PTR> classExtra;
};

struct BarState {
    int min = 0, max = 100, pos = 0;
    bool enabled = true;
};

struct Window {
    HWND hwnd = 0;
    std::shared_ptr<WndClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    std::string text;
    Window *parent = nullptr;  // the desktop for top-level windows; nullptr for the desktop
    HWND owner = 0;
    std::vector<Window *> children;  // front (top of z-order) first
    RECT rect{};                     // in the parent's client coordinates (screen for top-level)
    RECT client{};                   // client area in window coordinates (origin = rect's corner)
    UINT id = 0;                     // child id, or the menu of a top-level window
    HINSTANCE inst = 0;
    std::vector<LONG_PTR> extra;
    std::vector<RECT> update;  // client coordinates
    bool eraseNeeded = false;
    bool ncDirty = false;
    bool ncActive = false;
    bool created = false;
    bool destroying = false;
    BarState vbar, hbar;
    RECT restoreRect{};  // the normal position while minimised or maximised
    bool restoreToMax = false;
    int iconSlot = -1;
    TextLayer textLayer;
    bool isChild() const { return (style & WS_CHILD) != 0; }
};

// Handle table.
Window *FromHandle(HWND h);  // nullptr for 0, stale or foreign handles
Window *Desktop();
bool IsTopLevel(const Window *w);  // a direct child of the desktop
Window *TopLevelOf(Window *w);

// The next message of a modal mouse loop (moving, sizing, a caption button, a scroll bar):
// false once the window is gone or lost the capture, or when WM_QUIT arrived (posted again
// for the outer loop).
inline bool NextCapturedMessage(HWND hwnd, MSG &m) {
    if (!FromHandle(hwnd) || GetCapture() != hwnd) return false;
    if (!GetMessage(&m, 0, 0, 0)) {
        PostQuitMessage((int)m.wParam);
        return false;
    }
    return true;
}

// Geometry, all in screen coordinates.
RECT WindowScreenRect(const Window *w);
RECT ClientScreenRect(const Window *w);
POINT ClientOrigin(const Window *w);
bool ReallyVisible(const Window *w);  // it and all its ancestors visible
// The pieces of the window (or of its client area) not covered by other windows, clipped to
// its ancestors and the screen; children are always left out.
std::vector<RECT> VisibleRects(const Window *w, bool clientOnly, bool clipChildren = true);
std::vector<RECT> SubtractRect(const std::vector<RECT> &in, const RECT &cut);
bool RectsIntersect(const RECT &a, const RECT &b);

// Non-client layout in window coordinates.
struct NcLayout {
    int frame = 0;  // width of the border or frame
    bool thick = false, dlg = false;
    RECT caption{}, sysBox{}, minBox{}, maxBox{}, menu{}, vscroll{}, hscroll{}, corner{}, client{};
    bool hasCaption = false;
};
NcLayout ComputeNcLayout(const Window *w, const RECT &windowRectSize);
void RecalcClient(Window *w);
void RedrawNonClient(Window *w);
void PaintNonClient(Window *w);
LRESULT NcHitTest(Window *w, POINT screen);

// Invalidation. Client rectangles in client coordinates; nullptr = whole client.
void AddUpdate(Window *w, const RECT *r, bool erase);
// Everything on the screen in r (screen coordinates) is drawn again: client parts become
// update regions, frames are marked for repainting. `skip` and its descendants are left out.
void ExposeScreenRect(const RECT &r, const Window *skip = nullptr);
// The window, its frame and its descendants are drawn again from scratch.
void InvalidateWindowTree(Window *w);
void ClearTextLayers(Window *w);

// Activation and focus bookkeeping when a window goes away or hides.
void ForgetWindow(Window *w);
void ActivateAnotherTopLevel(Window *leaving);
HWND ActiveWindow();

// Window list helpers.
void InsertChild(Window *parent, Window *child, bool atTop);
void RemoveChild(Window *parent, Window *child);
void AllWindows(Window *root, std::vector<Window *> &out);  // pre-order, z-order top first

// Timers of a window go away with it.
void KillWindowTimers(HWND hwnd);
void PurgePostedMessages(HWND hwnd);

// Brush for a class background (a brush, or a system colour index + 1), 0 for none.
HBRUSH ClassBrush(const Window *w);
// The default cascade position for CW_USEDEFAULT top-level windows.
RECT DefaultWindowRect();
// Moves a minimised window to its icon slot.
void PlaceIcon(Window *w);
// Sizes a maximised window to fill its parent's client area; false when it went away.
bool PlaceMaximized(HWND hwnd, UINT swpFlags);

// Window scroll bars (scrollbars.cpp).
void TrackWindowScrollBar(Window *w, bool vertical, POINT screenPt);

// Modal move/size tracking (move_size.cpp).
void TrackMoveSize(Window *w, int hit, POINT screenPt, bool keyboard);
void TrackCaptionButton(Window *w, int hit);

// Keyboard state.
extern BYTE g_keyState[256];
extern BYTE g_asyncKeyState[256];
extern bool g_altAloneUp;  // the last WM_SYSKEYUP of Alt came without another key between

// Screen changes.
void ScreenResized(int w, int h);

}  // namespace plat
