// Window positions and sizes: showing and hiding, moving, sizing, z-order, minimising and
// maximising, coordinate conversion and the non-client layout that gives the client area.
#include <algorithm>

#include "platform/user/backend.h"
#include "platform/user/host_frame.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/screen.h"
#include "platform/user/wm.h"

namespace plat {

void NotifyParentsOf(Window *w, UINT event, LPARAM lp);

// Works inward from the window's outer edge: frame, caption, menu bar, then scroll bars, and what
// remains is the client area. The results are relative to the window's top-left corner, so only
// the size of wr matters. That lets PlaceMaximized and AdjustWindowRectEx pass made-up rectangles
// just to measure the frame.
NcLayout ComputeNcLayout(const Window *w, const RECT &wr) {
    NcLayout l;
    int W = wr.right - wr.left, H = wr.bottom - wr.top;
    DWORD s = w->style;
    if (s & WS_MINIMIZE) {
        // An icon is all frame: the icon and its title.
        l.client = RECT{0, 0, 0, 0};
        return l;
    }
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a plain
    // test for non-zero would take a bordered window for a captioned one.
    l.hasCaption = (s & WS_CAPTION) == WS_CAPTION;
    if (s & WS_THICKFRAME) {
        l.frame = GetSystemMetrics(SM_CXFRAME);
        l.thick = true;
    } else if ((w->exStyle & WS_EX_DLGMODALFRAME) || ((s & WS_CAPTION) == WS_DLGFRAME)) {
        l.frame = GetSystemMetrics(SM_CXDLGFRAME);
        l.dlg = true;
    } else if (s & (WS_BORDER | WS_DLGFRAME)) {
        // A captioned window without a sizing or dialog frame also ends up here, because
        // WS_CAPTION contains both of these bits.
        l.frame = 1;
    }
    int left = l.frame, top = l.frame, right = W - l.frame, bottom = H - l.frame;
    if (l.hasCaption) {
        int ch = GetSystemMetrics(SM_CYCAPTION) - 2;  // caption band without its two lines
        l.caption = RECT{left, top, right, top + ch};
        int box = ch;
        if (s & WS_SYSMENU) l.sysBox = RECT{left, top, left + box, top + ch};
        // x is the right edge for the next box. The maximise box takes the corner first, and
        // without one the minimise box moves into the corner.
        int x = right;
        if (s & WS_MAXIMIZEBOX) {
            l.maxBox = RECT{x - box, top, x, top + ch};
            x -= box;
        }
        if (s & WS_MINIMIZEBOX) l.minBox = RECT{x - box, top, x, top + ch};
        // With a frame of 1 and a caption metric of 20, the band is 18 high and covers rows 1 to
        // 18, the line is row 19, and the next part starts at 20.
        top += ch + 1;  // the line under the caption
    }
    // The id field holds a menu handle only for windows that are not children, hence the child
    // test before the cast.
    if (!w->isChild() && w->id && plat::menus::IsWindowMenu((HMENU)w->id)) {
        int mh = plat::menus::MenuBarHeight((HMENU)w->id, right - left);
        if (mh > 0) {
            l.menu = RECT{left, top, right, top + mh};
            top += mh;
        }
    }
    int vs = GetSystemMetrics(SM_CXVSCROLL), hs = GetSystemMetrics(SM_CYHSCROLL);
    // Scroll bars share their outer lines with the border when there is one.
    int share = l.frame > 0 ? 1 : 0;
    bool hasV = (s & WS_VSCROLL) && right - left >= vs,
         hasH = (s & WS_HSCROLL) && bottom - top >= hs;
    // With a frame of 1, a window width of 100 and a bar of 17, right goes from 99 to 83 and the
    // bar covers 83 to 100, so its last column lies on the border. Without a frame it goes from
    // 100 to 83 and nothing is shared.
    if (hasV) right -= vs - share;
    if (hasH) bottom -= hs - share;
    if (hasV) l.vscroll = RECT{right, top - share, right + vs, bottom + (hasH ? 0 : share)};
    if (hasH) l.hscroll = RECT{left - share, bottom, right + (hasV ? 0 : share), bottom + hs};
    // When both bars are present each stops short of the other, and this square between them
    // belongs to neither.
    if (hasV && hasH) l.corner = RECT{right, bottom, right + vs - share, bottom + hs - share};
    // A window smaller than its own frame gets an empty client area, not one with a negative width
    // or height.
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    l.client = RECT{left, top, right, bottom};
    return l;
}

// Asks the window procedure for the client area and stores the answer relative to the window's
// top-left corner. The message carries a copy of the window rectangle in the parent's coordinates,
// which the handler shrinks in place.
void RecalcClient(Window *w) {
    RECT wr = w->rect;
    RECT r = wr;
    // The window procedure may change the client area; by default it is the layout's.
    SendMessage(w->hwnd, WM_NCCALCSIZE, 0, (LPARAM)&r);
    // The handler may have destroyed the window, so the handle is looked up before w is touched
    // again.
    if (!FromHandle(w->hwnd)) return;
    // A window at left 100 whose handler answers 104 gets a client left of 4.
    w->client = RECT{r.left - wr.left, r.top - wr.top, r.right - wr.left, r.bottom - wr.top};
}

namespace {

int s_iconSpacing() { return GetSystemMetrics(SM_CXICONSPACING); }

// Compares the geometry before and after a change and sends WM_MOVE and WM_SIZE only for what
// differs. Both messages describe the client area, not the outer window.
void SendMoveSize(Window *w, const RECT &oldRect, const RECT &oldClient) {
    HWND h = w->hwnd;
    int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
    bool sized =
        (oldClient.right - oldClient.left) != cw || (oldClient.bottom - oldClient.top) != ch;
    // The client origin in the parent's coordinates decides, so a frame that grows thicker counts
    // as a move even when the outer corner stays put.
    bool moved = oldRect.left + oldClient.left != w->rect.left + w->client.left ||
                 oldRect.top + oldClient.top != w->rect.top + w->client.top;
    if (moved)
        SendMessage(h, WM_MOVE, 0,
                    MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
    // WM_MOVE may destroy the window or change its style, so it is looked up again, and the size
    // type is taken from the style as it is now.
    Window *again = FromHandle(h);
    if (sized && again) {
        WPARAM type = (again->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                      : (again->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
        SendMessage(h, WM_SIZE, type, MAKELPARAM(cw, ch));
    }
}

}  // namespace

// Gives a minimised window the lowest slot that no minimised sibling holds and sets its rectangle
// there. Slots run from left to right along the bottom of the parent's client area, then upwards
// row by row. The window must have a parent.
void PlaceIcon(Window *w) {
    Window *p = w->parent;
    int pw = p->client.right - p->client.left, ph = p->client.bottom - p->client.top;
    int sp = s_iconSpacing();
    // At least one column, so a parent narrower than one slot does not lead to a division by zero
    // below.
    int perRow = std::max(1, pw / sp);
    std::vector<bool> used;
    for (Window *s : p->children)
        if (s != w && (s->style & WS_MINIMIZE) && s->iconSlot >= 0) {
            if ((int)used.size() <= s->iconSlot) used.resize(s->iconSlot + 1);
            used[s->iconSlot] = true;
        }
    // Gaps are filled first: with slots 0 and 2 taken, the icon gets slot 1.
    int slot = 0;
    while (slot < (int)used.size() && used[slot]) ++slot;
    w->iconSlot = slot;
    // With a spacing of 75 and a parent 320 wide there are 4 icons to a row, so slot 5 is column 1
    // of the second row from the bottom, and x is 79.
    int col = slot % perRow, row = slot / perRow;
    int iw = sp - 8, ih = GetSystemMetrics(SM_CYICON) + 4 + 16;
    int x = col * sp + 4, y = ph - (row + 1) * sp + (sp - ih);
    w->rect = RECT{x, y, x + iw, y + ih};
}

}  // namespace plat

using namespace plat;

// The common path for moving, sizing, showing, hiding and restacking. It lets the procedure adjust
// the request, applies it, recalculates the client area, marks what must be repainted and then
// reports the change. Messages sent on the way can destroy the window, so w is looked up again
// after them.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window *w = FromHandle(hwnd);
    if (!w || w == Desktop()) return FALSE;
    WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
    // Values the caller asked to leave alone are filled in from the current rectangle, so the
    // handler sees real numbers and the code below can use wp throughout.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || !(flags & SWP_NOZORDER))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    if (!(w = FromHandle(hwnd))) return FALSE;
    // The handler may have edited the flags as well as the position, so its version replaces the
    // caller's.
    flags = wp.flags;
    // The old visibility and rectangles must be taken before the style and rect change; the
    // repainting and the move and size messages below depend on them.
    bool wasVisible = ReallyVisible(w);
    RECT oldScreen = WindowScreenRect(w);
    RECT oldRect = w->rect, oldClient = w->client;

    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    w->rect = RECT{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    if (!(flags & SWP_NOZORDER) && w->parent) {
        Window *p = w->parent;
        if (wp.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (wp.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        // The window leaves the list before it is put back, so it cannot appear twice. The list
        // runs from top to bottom: the end is the bottom, and the place right after a sibling is
        // directly beneath it.
        RemoveChild(p, w);
        Window *a = FromHandle(wp.hwndInsertAfter);
        if (wp.hwndInsertAfter == HWND_BOTTOM) {
            p->children.push_back(w);
        } else if (a && a->parent == p && a != w) {
            auto it = std::find(p->children.begin(), p->children.end(), a);
            p->children.insert(it + 1, w);
        } else {
            // Taken for HWND_TOP, for the two topmost values and for a handle that is not another
            // child of the same parent. The topmost bit has already been updated by then.
            InsertChild(p, w, true);
        }
    }
    bool sizeChanged = (oldRect.right - oldRect.left) != (w->rect.right - w->rect.left) ||
                       (oldRect.bottom - oldRect.top) != (w->rect.bottom - w->rect.top);
    if (sizeChanged || (flags & SWP_FRAMECHANGED) || oldRect.left != w->rect.left ||
        oldRect.top != w->rect.top)
        RecalcClient(w);
    if (!(w = FromHandle(hwnd))) return FALSE;
    bool nowVisible = ReallyVisible(w);
    RECT newScreen = WindowScreenRect(w);
    // A call without SWP_NOZORDER counts as a change even if the window ends up in the same place
    // in the order, so callers that only move or size should pass that flag.
    bool geomChanged =
        !EqualRect(&oldScreen, &newScreen) || (flags & SWP_FRAMECHANGED) || !(flags & SWP_NOZORDER);
    if ((flags & SWP_SHOWWINDOW) && !wasVisible) geomChanged = true;
    if (geomChanged || wasVisible != nowVisible) {
        // Pixels are not carried along: what moved is drawn again where it now stands, and
        // what it uncovered is drawn again by the windows beneath.
        ClearTextLayers(w);
        if (wasVisible) ExposeScreenRect(oldScreen, w);
        // SWP_NOREDRAW holds back only the window's own repainting; the area it uncovered is still
        // exposed above.
        if (nowVisible && !(flags & SWP_NOREDRAW)) {
            InvalidateWindowTree(w);
        }
        MarkScreenDirty(oldScreen);
        MarkScreenDirty(newScreen);
    }
    if (!nowVisible && wasVisible) {
        ForgetWindow(w);
        // From here on a window that has gone away still yields TRUE, because the requested change
        // has already been made.
        if (!(w = FromHandle(hwnd))) return TRUE;
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    if (!(w = FromHandle(hwnd))) return TRUE;
    // The default window procedure reports the change as WM_MOVE and WM_SIZE; windows whose
    // procedure does not call it still get the two messages here.
    SendMoveSize(w, oldRect, oldClient);
    if (!(w = FromHandle(hwnd))) return TRUE;
    // Activation comes last, when geometry and messages are settled, and only for a top-level
    // window that this call shows.
    if (IsTopLevel(w) && (flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE))
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int w, int h, BOOL repaint) {
    // The insert-after argument of 0 has no effect here because SWP_NOZORDER is set.
    return SetWindowPos(hwnd, 0, x, y, w, h,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void BringWindowToTop(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    if (!w) return;
    // Leaving out SWP_NOZORDER is what makes this call restack the window; position and size stay
    // as they are.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

namespace plat {

// Sizes a maximised window to fill its parent's client area (frame edges outside it), as the
// window's WM_GETMINMAXINFO answer allows. Returns false when the window went away.
bool PlaceMaximized(HWND hwnd, UINT swpFlags) {
    Window *w = FromHandle(hwnd);
    if (!w || !w->parent) return false;
    Window *p = w->parent;
    int pw = p->client.right - p->client.left, ph = p->client.bottom - p->client.top;
    // Only the frame thickness is used from this layout, so the size passed in does not matter.
    NcLayout l = ComputeNcLayout(w, RECT{0, 0, pw, ph});
    int f = l.frame;
    MINMAXINFO mmi{};
    // For a parent client area of 640 by 480 and a frame of 4, the default is 648 by 488 at -4,
    // -4, which pushes the frame out of view on all four sides.
    mmi.ptMaxSize = POINT{pw + 2 * f, ph + 2 * f};
    mmi.ptMaxPosition = POINT{-f, -f};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{pw + 2 * f, ph + 2 * f};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    if (!FromHandle(hwnd)) return false;
    // Only the maximised position and size are read back from the answer; the two tracking sizes
    // are there for the handler to see.
    SetWindowPos(hwnd, 0, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                 mmi.ptMaxSize.y, SWP_FRAMECHANGED | swpFlags);
    return FromHandle(hwnd) != nullptr;
}

}  // namespace plat

// Carries out a show command by changing the state bits in the style and letting SetWindowPos
// apply the geometry. Apart from the host frame, the result generally tells whether the window was
// visible before the call, not whether the command worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window *w = FromHandle(hwnd);
    if (!w || w == Desktop()) return FALSE;
    BOOL hostResult = FALSE;
    // The host frame's commands go to the host window. ShowHostFrame calls back into this
    // function, and on that inner call it returns false so the ordinary path runs.
    if (ShowHostFrame(w, cmd, hostResult)) return hostResult;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    bool activate = IsTopLevel(w) && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
                    cmd != SW_SHOWMINNOACTIVE && cmd != SW_HIDE && cmd != SW_MINIMIZE;
    UINT swp = SWP_NOZORDER | SWP_NOACTIVATE;
    // Sends WM_SHOWWINDOW only if the visibility is about to change, and returns false when the
    // window did not survive the message.
    auto showMsg = [&](BOOL show) {
        if ((bool)show != (bool)wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
        return FromHandle(hwnd) != nullptr;
    };
    switch (cmd) {
        case SW_HIDE:
            if (!wasVisible) return FALSE;
            if (!showMsg(FALSE)) return TRUE;
            SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | swp);
            return TRUE;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: {
            if (!showMsg(TRUE)) return wasVisible;
            if (!(w->style & WS_MINIMIZE)) {
                // A maximised window keeps the restore rectangle it already has; its current one
                // fills the parent and would be useless for restoring.
                if (!(w->style & WS_MAXIMIZE)) w->restoreRect = w->rect;
                w->restoreToMax = (w->style & WS_MAXIMIZE) != 0;
                w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
                // PlaceIcon writes the icon's place straight into rect, but SetWindowPos needs the
                // old rectangle there to find out what is uncovered. The old one is put back and
                // the icon's is passed as the new position.
                RECT before = w->rect;
                PlaceIcon(w);
                RECT ir = w->rect;
                w->rect = before;
                SetWindowPos(hwnd, 0, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | swp);
                if (!(w = FromHandle(hwnd))) return wasVisible;
                // A minimised window gives up activation and focus.
                if (IsTopLevel(w) && GetActiveWindow() == hwnd) ActivateAnotherTopLevel(w);
                HWND f = GetFocus();
                // Focus may be on the window itself or on any window inside it; both would be
                // hidden behind the icon.
                if (f && (f == hwnd || IsChild(hwnd, f)) && FromHandle(hwnd)) {
                    if (IsTopLevel(w)) SetFocus(0);
                }
            } else {
                SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | swp);
            }
            if (cmd == SW_SHOWMINIMIZED && FromHandle(hwnd) && IsTopLevel(w)) SetActiveWindow(hwnd);
            return wasVisible;
        }
        case SW_SHOWMAXIMIZED: {
            if (!showMsg(TRUE)) return wasVisible;
            if (!(w->style & WS_MAXIMIZE) || (w->style & WS_MINIMIZE)) {
                if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = w->rect;
                w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
                // Gives up the icon slot, so PlaceIcon can hand it to another window.
                w->iconSlot = -1;
                if (!PlaceMaximized(hwnd, SWP_SHOWWINDOW | swp)) return wasVisible;
            } else {
                SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | swp);
            }
            if (activate && FromHandle(hwnd)) SetActiveWindow(hwnd);
            return wasVisible;
        }
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWNOACTIVATE:
            if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
                if ((w->style & WS_MINIMIZE)) {
                    // The procedure can refuse to be opened by answering zero, and the window then
                    // stays an icon.
                    if (!SendMessage(hwnd, WM_QUERYOPEN, 0, 0)) return wasVisible;
                    if (!(w = FromHandle(hwnd))) return wasVisible;
                    if (w->restoreToMax && cmd == SW_RESTORE) {
                        w->style &= ~WS_MINIMIZE;
                        w->restoreToMax = false;
                        return ShowWindow(hwnd, SW_SHOWMAXIMIZED);
                    }
                }
                if (!showMsg(TRUE)) return wasVisible;
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                w->iconSlot = -1;
                RECT r = w->restoreRect;
                // Without a usable saved rectangle the window gets a default size of 300 by 200 at
                // the parent's origin.
                if (r.right <= r.left) r = RECT{0, 0, 300, 200};
                SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | swp);
                if (!FromHandle(hwnd)) return wasVisible;
                if (activate && FromHandle(hwnd)) SetActiveWindow(hwnd);
                return wasVisible;
            }
            // A window that is neither minimised nor maximised has nothing to restore and is
            // simply shown.
            [[fallthrough]];
        case SW_SHOW:
        case SW_SHOWNA:
        default:
            if (!wasVisible) {
                if (!showMsg(TRUE)) return FALSE;
                SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | swp);
            }
            if (activate && FromHandle(hwnd)) SetActiveWindow(hwnd);
            return wasVisible;
    }
}

// The comma operator drops ShowWindow's result, so the answer is TRUE whatever happened.
BOOL OpenIcon(HWND hwnd) { return ShowWindow(hwnd, SW_SHOWNORMAL), TRUE; }

// Minimises the window; it is not destroyed.
void CloseWindow(HWND hwnd) { ShowWindow(hwnd, SW_MINIMIZE); }

void GetWindowRect(HWND hwnd, RECT *r) {
    Window *w = FromHandle(hwnd);
    if (!r) return;
    *r = w ? WindowScreenRect(w) : RECT{0, 0, 0, 0};
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT *out) {
    Window *w = FromHandle(hwnd);
    if (!w || !out) return FALSE;
    *out = WINDOWPLACEMENT{};
    out->length = sizeof *out;
    // The minimised bit is tested first, so it wins if both bits are set.
    out->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                   : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                              : SW_SHOWNORMAL;
    if (IsHostFrame(w) && HostFramePlacement(out->rcNormalPosition)) {
        out->showCmd = CurrentBackend()->hostState();
        return TRUE;
    }
    RECT r = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->restoreRect : w->rect;
    if (r.right <= r.left) r = w->rect;
    // The restored rectangle is kept in the parent's coordinates, like the window's own.
    RECT now = WindowScreenRect(w);
    // The shift from parent to screen coordinates is the gap between the window's two positions.
    // At 10 in the parent and 110 on the screen it is 100, so a restored left of 30 is reported as
    // 130.
    OffsetRect(&r, now.left - w->rect.left, now.top - w->rect.top);
    out->rcNormalPosition = r;
    return TRUE;
}

void GetClientRect(HWND hwnd, RECT *r) {
    Window *w = FromHandle(hwnd);
    if (!r) return;
    *r = w ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}
           : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT *p) {
    Window *w = FromHandle(hwnd);
    if (!w || !p) return;
    POINT o = ClientOrigin(w);
    p->x += o.x;
    p->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT *p) {
    Window *w = FromHandle(hwnd);
    if (!w || !p) return;
    POINT o = ClientOrigin(w);
    p->x -= o.x;
    p->y -= o.y;
}

// Goes through screen coordinates: adds the source's client origin and subtracts the target's.
// With origins 100, 50 and 30, 20 the point 5, 5 becomes 75, 35. A handle that names no window
// counts as the screen.
void MapWindowPoints(HWND from, HWND to, POINT *pts, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (Window *f = FromHandle(from)) a = ClientOrigin(f);
    if (Window *t = FromHandle(to)) b = ClientOrigin(t);
    if (from == GetDesktopWindow()) a = POINT{0, 0};
    if (to == GetDesktopWindow()) b = POINT{0, 0};
    for (UINT i = 0; i < count; ++i) {
        pts[i].x += a.x - b.x;
        pts[i].y += a.y - b.y;
    }
}

// Lays out a trial window of 1000 by 1000 and widens the rectangle by the margins found around its
// client area. With a frame of 1 and a caption metric of 20, the rectangle 0, 0, 200, 100 becomes
// -1, -20, 201, 101.
void AdjustWindowRectEx(RECT *r, DWORD style, BOOL menu, DWORD exStyle) {
    if (!r) return;
    Window probe;
    // Scroll bars are not counted as part of the frame, and the minimised bit would make the
    // layout return early with an empty client area.
    probe.style = style & ~(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE);
    probe.exStyle = exStyle;
    NcLayout l = ComputeNcLayout(&probe, RECT{0, 0, 1000, 1000});
    r->left -= l.client.left;
    // The trial window has no menu of its own, so one row of menu height is added by hand.
    r->top -= l.client.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    r->right += 1000 - l.client.right;
    r->bottom += 1000 - l.client.bottom;
}

void AdjustWindowRect(RECT *r, DWORD style, BOOL menu) { AdjustWindowRectEx(r, style, menu, 0); }
