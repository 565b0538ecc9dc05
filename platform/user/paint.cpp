// Painting: update regions kept as rectangle lists, invalidation and exposure, WM_PAINT and
// WM_NCPAINT in the order windows are stacked, BeginPaint/EndPaint, window DCs on the screen
// surface with the window's visible rectangles as the clip, and scrolling window pixels.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/user/screen.h"
#include "platform/user/wm.h"

namespace plat {

namespace {

RECT ClientBox(const Window *w) {
    return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Empty rectangles are skipped, so a list with no area gives {0,0,0,0}, which callers read as
// nothing to paint. {0,0,10,10} and {20,5,30,8} give {0,0,30,10}.
RECT Bounds(const std::vector<RECT> &v) {
    RECT b{0, 0, 0, 0};
    bool first = true;
    for (const RECT &r : v) {
        if (r.right <= r.left || r.bottom <= r.top) continue;
        if (first) {
            b = r;
            first = false;
        } else {
            UnionRect(&b, &b, &r);
        }
    }
    return b;
}

// Intersects two regions kept as rectangle lists by pairing every rectangle of one with every
// rectangle of the other. Both lists must use the same coordinates; the callers here pass screen
// coordinates.
std::vector<RECT> IntersectAll(const std::vector<RECT> &a, const std::vector<RECT> &b) {
    std::vector<RECT> out;
    for (const RECT &x : a)
        for (const RECT &y : b) {
            RECT i;
            if (IntersectRect(&i, &x, &y)) out.push_back(i);
        }
    return out;
}

void Offset(std::vector<RECT> &v, int dx, int dy) {
    for (RECT &r : v) OffsetRect(&r, dx, dy);
}

// The clip is in screen coordinates, while the origin shifts what the program draws to the
// window's client or outer corner. The whole clip is marked dirty here, before any drawing happens
// through the DC. The caller owns the DC and ends it with DeleteSurfaceDC.
HDC MakeDC(Window *w, bool client, const std::vector<RECT> &clip) {
    SurfaceDCParams p;
    p.surface = ScreenSurface();
    if (w == Desktop())
        p.origin = POINT{0, 0};
    else if (client)
        p.origin = ClientOrigin(w);
    else {
        RECT wr = WindowScreenRect(w);
        p.origin = POINT{wr.left, wr.top};
    }
    p.clip = clip;
    p.text = &w->textLayer;
    p.hwnd = w->hwnd;
    for (const RECT &r : clip) MarkScreenDirty(r);
    return CreateSurfaceDC(p);
}

// Depth-first search for the next window that needs WM_PAINT. A window is returned before its
// children, so parents paint first, and a hidden window cuts off its whole subtree. Frames are
// painted on the way by sending WM_NCPAINT, so this search can run program code.
Window *FindIn(Window *w) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (w->ncDirty) {
        // Cleared before sending, so a request made by the handler itself is kept for the next
        // search.
        w->ncDirty = false;
        SendMessage(w->hwnd, WM_NCPAINT, 0, 0);
        // The handler may have destroyed the window, after which w must not be touched.
        if (!FromHandle(w->hwnd)) return nullptr;
    }
    if (w->style & WS_MINIMIZE) w->update.clear();
    if (!w->update.empty()) return w;
    // Bottom of the z-order first, so windows above paint over the ones below.
    std::vector<HWND> kids;
    // Handles are copied instead of pointers because a WM_NCPAINT sent deeper in the search can
    // destroy siblings or change the child list.
    for (Window *c : w->children) kids.push_back(c->hwnd);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Window *c = FromHandle(*it);
        if (!c) continue;
        if (Window *f = FindIn(c)) return f;
    }
    return nullptr;
}

}  // namespace

// Adds r, in client coordinates, to the update region; null means the whole client area. Parts
// outside the client area are cut off, and a rectangle wholly outside changes nothing.
void AddUpdate(Window *w, const RECT *r, bool erase) {
    RECT box = ClientBox(w);
    RECT a = r ? *r : box;
    if (!IntersectRect(&a, &a, &box)) return;
    // Taking the new area out of the old pieces first keeps the list free of overlaps. With
    // {0,0,10,10} pending, adding {5,0,15,10} leaves {0,0,5,10} and {5,0,15,10}.
    w->update = SubtractRect(w->update, a);
    w->update.push_back(a);
    // Past 24 pieces the region collapses to its bounding box: some pixels may be repainted
    // needlessly, but none is lost.
    if (w->update.size() > 24) w->update = {Bounds(w->update)};
    // An erase request sticks: a later call with erase false does not withdraw it.
    if (erase) w->eraseNeeded = true;
}

// Marks what must be redrawn after screen area r is uncovered. The window skip and all its
// descendants are left alone.
void ExposeScreenRect(const RECT &r, const Window *skip) {
    Window *d = Desktop();
    if (!d) return;
    std::vector<Window *> all;
    AllWindows(d, all);
    for (Window *w : all) {
        if (w == d) {
            AddUpdate(d, &r, true);
            continue;
        }
        bool skipped = false;
        for (const Window *a = w; a; a = a->parent)
            if (a == skip) skipped = true;
        if (skipped || !ReallyVisible(w)) continue;
        RECT wr = WindowScreenRect(w), i;
        if (!IntersectRect(&i, &wr, &r)) continue;
        RECT cr = ClientScreenRect(w), ci;
        // The frame needs painting unless the exposed part lies wholly in the client area. With a
        // client area of {4,20,96,96}, exposing {10,30,20,40} spares the frame, while
        // {10,10,20,40} marks it.
        if (!(IntersectRect(&ci, &cr, &i) && EqualRect(&ci, &i))) w->ncDirty = true;
        if (IntersectRect(&ci, &cr, &i)) {
            POINT o = ClientOrigin(w);
            OffsetRect(&ci, -o.x, -o.y);
            AddUpdate(w, &ci, true);
        }
    }
}

// Visibility is not tested: hidden windows are marked as well, and FindIn passes over them until
// they are shown.
void InvalidateWindowTree(Window *w) {
    w->ncDirty = true;
    AddUpdate(w, nullptr, true);
    for (Window *c : w->children) InvalidateWindowTree(c);
}

Window *FindPaintWindow() {
    Window *d = Desktop();
    if (!d) return nullptr;
    return FindIn(d);
}

}  // namespace plat

using namespace plat;

void InvalidateRect(HWND hwnd, const RECT *r, BOOL erase) {
    Window *w = hwnd ? FromHandle(hwnd) : Desktop();
    if (!w) return;
    if (!hwnd) {
        InvalidateWindowTree(w);
        return;
    }
    AddUpdate(w, r, erase);
}

void InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    if (!rgn) {
        InvalidateRect(hwnd, nullptr, erase);
        return;
    }
    RECT box{};
    // The region is reduced to its bounding box, so an L-shaped region invalidates its empty
    // corner too.
    GetRgnBox(rgn, &box);
    InvalidateRect(hwnd, &box, erase);
}

void ValidateRect(HWND hwnd, const RECT *r) {
    Window *w = FromHandle(hwnd);
    if (!w) return;
    if (!r) {
        w->update.clear();
        w->eraseNeeded = false;
        return;
    }
    w->update = SubtractRect(w->update, *r);
    if (w->update.empty()) w->eraseNeeded = false;
}

void ValidateRgn(HWND hwnd, HRGN rgn) {
    if (!rgn) {
        ValidateRect(hwnd, nullptr);
        return;
    }
    RECT box{};
    GetRgnBox(rgn, &box);
    ValidateRect(hwnd, &box);
}

// With erase set, the background is erased now but the update region stays, so WM_PAINT still
// comes. Because eraseNeeded is cleared, BeginPaint will not erase a second time.
BOOL GetUpdateRect(HWND hwnd, RECT *r, BOOL erase) {
    Window *w = FromHandle(hwnd);
    if (!w) return FALSE;
    RECT b = Bounds(w->update);
    if (r) *r = b;
    bool any = b.right > b.left && b.bottom > b.top;
    if (any && erase && w->eraseNeeded) {
        std::vector<RECT> upd = w->update;
        POINT o = ClientOrigin(w);
        Offset(upd, o.x, o.y);
        HDC dc = MakeDC(w, true, IntersectAll(VisibleRects(w, true), upd));
        w->eraseNeeded = false;
        SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
        DeleteSurfaceDC(dc);
    }
    return any;
}

// Paints at once by sending the messages directly, without waiting for the queue to run dry. Only
// this window is handled, not its children.
void UpdateWindow(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    if (!w || !ReallyVisible(w)) return;
    if (w->ncDirty) {
        w->ncDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
        if (!(w = FromHandle(hwnd))) return;
    }
    if (!w->update.empty()) SendMessage(hwnd, WM_PAINT, 0, 0);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps) {
    Window *w = FromHandle(hwnd);
    if (!w || !ps) return 0;
    memset(ps, 0, sizeof *ps);
    if (w->ncDirty) {
        w->ncDirty = false;
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
        if (!(w = FromHandle(hwnd))) return 0;
    }
    // The region is copied because the window's own list is emptied below; the copy, moved to
    // screen coordinates, becomes the clip.
    std::vector<RECT> upd = w->update;
    RECT box = Bounds(upd);
    POINT o = ClientOrigin(w);
    Offset(upd, o.x, o.y);
    HDC dc = MakeDC(w, true, IntersectAll(VisibleRects(w, true), upd));
    bool erase = w->eraseNeeded;
    // The region is emptied before WM_ERASEBKGND is sent, so anything the handler invalidates
    // survives for another WM_PAINT.
    w->update.clear();
    w->eraseNeeded = false;
    ps->hdc = dc;
    ps->rcPaint = box;
    ps->fErase = FALSE;
    // A zero answer means the background was not erased, and fErase then tells the program to do
    // it.
    if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND, const PAINTSTRUCT *ps) {
    if (ps && ps->hdc) DeleteSurfaceDC(ps->hdc);
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) {
        SurfaceDCParams p;
        p.surface = ScreenSurface();
        // A null window gives a DC over the whole screen, not clipped by any window.
        p.clip = {RECT{0, 0, ScreenWidth(), ScreenHeight()}};
        MarkScreenDirty(p.clip[0]);
        return CreateSurfaceDC(p);
    }
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    return MakeDC(w, true, VisibleRects(w, true));
}

HDC GetDCEx(HWND hwnd, HRGN, DWORD flags) {
    Window *w = hwnd ? FromHandle(hwnd) : nullptr;
    if (!w) return GetDC(hwnd);
    bool client = !(flags & DCX_WINDOW);
    return MakeDC(w, client, VisibleRects(w, client, (flags & DCX_CLIPCHILDREN) != 0));
}

HDC GetWindowDC(HWND hwnd) {
    Window *w = hwnd ? FromHandle(hwnd) : Desktop();
    if (!w) return 0;
    return MakeDC(w, false, VisibleRects(w, false));
}

int ReleaseDC(HWND, HDC hdc) {
    if (!hdc) return 0;
    DeleteSurfaceDC(hdc);
    return 1;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

void ScrollWindow(HWND hwnd, int dx, int dy, const RECT *scroll, const RECT *clip) {
    Window *w = FromHandle(hwnd);
    if (!w || (dx == 0 && dy == 0)) return;
    RECT box = ClientBox(w);
    RECT area = scroll ? *scroll : box;
    RECT cl = clip ? *clip : box;
    if (!IntersectRect(&cl, &cl, &box)) return;
    RECT src;
    if (!IntersectRect(&src, &area, &cl)) return;
    POINT o = ClientOrigin(w);
    RECT srcS = src, clS = cl;
    OffsetRect(&srcS, o.x, o.y);
    OffsetRect(&clS, o.x, o.y);
    RECT dst = src;
    OffsetRect(&dst, dx, dy);
    // When the shift carries everything out of the clip, dst ends up empty and the code below
    // redraws instead of copying.
    IntersectRect(&dst, &dst, &cl);
    std::vector<RECT> vis = ReallyVisible(w) ? VisibleRects(w, true) : std::vector<RECT>{};
    bool whole = false;
    {
        // Pixels move only when the whole scrolled area is on view; otherwise it is redrawn.
        std::vector<RECT> rest = {clS};
        // Each visible rectangle is cut out of the clip; if nothing remains, no part of it is
        // covered or off view.
        for (const RECT &v : vis) rest = SubtractRect(rest, v);
        whole = rest.empty();
    }
    if (whole && dst.right > dst.left && dst.bottom > dst.top) {
        cairo_surface_t *s = ScreenSurface();
        // cairo must finish pending drawing before the pixels are touched directly, and be told
        // afterwards which area changed.
        cairo_surface_flush(s);
        unsigned char *data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        RECT d = dst;
        OffsetRect(&d, o.x, o.y);
        int rowBytes = (d.right - d.left) * 4;
        int h = d.bottom - d.top;
        auto row = [&](int y) {
            unsigned char *to = data + (size_t)y * stride + (size_t)d.left * 4;
            const unsigned char *from =
                data + (size_t)(y - dy) * stride + (size_t)(d.left - dx) * 4;
            // Source and target overlap within a row on a horizontal scroll, so memcpy would not
            // do.
            memmove(to, from, rowBytes);
        };
        // Rows are copied so that each is read before it is overwritten. With dy = 2, row 5 takes
        // row 3 before row 3 takes row 1, hence bottom up.
        if (dy > 0)
            for (int i = h - 1; i >= 0; --i) row(d.top + i);
        else
            for (int i = 0; i < h; ++i) row(d.top + i);
        cairo_surface_mark_dirty_rectangle(s, d.left, d.top, d.right - d.left, d.bottom - d.top);
        MarkScreenDirty(d);
        w->textLayer.scroll(srcS, dx, dy, clS);
        // Only the strip left behind needs painting. Scrolling a 100-pixel-high area by dy = -10
        // moves pixels to rows 0 to 90 and invalidates 90 to 100.
        std::vector<RECT> uncovered = SubtractRect({src}, dst);
        for (const RECT &u : uncovered) AddUpdate(w, &u, true);
    } else {
        w->textLayer.erase(srcS);
        AddUpdate(w, &src, true);
    }
    // The part of the update region inside the area moves with the pixels.
    std::vector<RECT> moved;
    for (RECT &r : w->update) {
        RECT i;
        if (IntersectRect(&i, &r, &src)) {
            OffsetRect(&i, dx, dy);
            if (IntersectRect(&i, &i, &cl)) moved.push_back(i);
        }
    }
    // Added in a second pass, since AddUpdate rebuilds w->update and would break the loop above.
    for (const RECT &m : moved) AddUpdate(w, &m, true);
    if (!scroll) {
        // Children move along only when no scroll rectangle was given. Handles are looked up again
        // in case a move makes a later child go away.
        std::vector<HWND> kids;
        for (Window *c : w->children) kids.push_back(c->hwnd);
        for (HWND k : kids) {
            Window *c = FromHandle(k);
            if (!c) continue;
            SetWindowPos(k, 0, c->rect.left + dx, c->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}
