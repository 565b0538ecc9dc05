// The default window procedure: the non-client area in the Windows 3.1 look (frames,
// caption, system menu and minimise/maximise boxes, menu bar, scroll bars, icons), hit
// testing, erasing with the class brush, cursors, system commands and the system keys.
#include <algorithm>
#include <cstring>

#include "platform/user/look.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/screen.h"
#include "platform/user/wm.h"

namespace plat {

namespace {

// Supplies the behaviour a window gets for messages its own procedure passes on: DefWindowProc
// finds the Window and hands the message to a small handler. Painting and hit testing take their
// rectangles from the same ComputeNcLayout, so what is drawn and what can be clicked agree.
// Caption, sizing and system key input is turned into WM_SYSCOMMAND and sent through the window
// procedure, so a program can step in before OnSysCommand acts.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Makes one brush per colour and hands the same one out on later calls. The cache keeps the brush,
// so a caller must not delete it.
HBRUSH Solid(COLORREF c) {
    static std::vector<std::pair<COLORREF, HBRUSH>> cache;
    for (auto &p : cache)
        if (p.first == c) return p.second;
    HBRUSH b = CreateSolidBrush(c);
    cache.emplace_back(c, b);
    return b;
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
    // Empty or reversed rectangles draw nothing, so callers can pass computed edges without
    // checking for very small windows.
    if (r <= l || b <= t) return;
    RECT rc{l, t, r, b};
    FillRect(dc, &rc, Solid(c));
}

// Right and bottom are exclusive, as in any RECT: a frame for 0 to 10 draws its lines at 0 and 9.
void Frame(HDC dc, const RECT &r, COLORREF c) {
    Fill(dc, r.left, r.top, r.right, r.top + 1, c);
    Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, c);
    Fill(dc, r.left, r.top, r.left + 1, r.bottom, c);
    Fill(dc, r.right - 1, r.top, r.right, r.bottom, c);
}

bool IsActiveLook(const Window *w) { return w->ncActive; }

// The black column on the left divides the box from its neighbour, and the face fills the rest. A
// pressed box gets a thinner bevel and its arrow moves one pixel right and down, so it seems to
// sink.
void DrawCaptionBox(HDC dc, const RECT &r, int kind, bool pressed) {
    // kind 0 minimise, 1 maximise, 2 restore.
    Fill(dc, r.left, r.top, r.left + 1, r.bottom, kBlack);
    RECT in{r.left + 1, r.top, r.right, r.bottom};
    look::FillFace(dc, in);
    look::DrawBevel(dc, in, pressed, pressed ? 1 : 2);
    RECT a = in;
    if (pressed) OffsetRect(&a, 1, 1);
    if (kind == 0) {
        look::DrawArrow(dc, a, look::Arrow::Down, true);
    } else if (kind == 1) {
        look::DrawArrow(dc, a, look::Arrow::Up, true);
    } else {
        int h = a.bottom - a.top;
        RECT up{a.left, a.top, a.right, a.top + h / 2};
        RECT dn{a.left, a.top + h / 2, a.right, a.bottom};
        // Each half holds one arrow, and the shifts bring the two closer. With a height of 18 the
        // halves 0-9 and 9-18 become 2-11 and 8-17.
        OffsetRect(&up, 0, 2);
        OffsetRect(&dn, 0, -1);
        look::DrawArrow(dc, up, look::Arrow::Up, true);
        look::DrawArrow(dc, dn, look::Arrow::Down, true);
    }
}

void DrawSysBox(HDC dc, const RECT &r) {
    Fill(dc, r.left, r.top, r.right - 1, r.bottom, GetSysColor(COLOR_BTNFACE));
    Fill(dc, r.right - 1, r.top, r.right, r.bottom, kBlack);
    int cy = (r.top + r.bottom) / 2;
    // A bar three pixels high: a box of 18 by 18 gives 3,7 to 13,10. The shadow goes down first,
    // one pixel right and lower, so the white bar covers all but its edge; the frame then leaves
    // one white row.
    RECT bar{r.left + 3, cy - 2, r.right - 5, cy + 1};
    Fill(dc, bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1,
         GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, bar.left, bar.top, bar.right, bar.bottom, RGB(255, 255, 255));
    Frame(dc, bar, kBlack);
}

void PaintIcon(Window *w, HDC dc, const RECT &wr) {
    int W = wr.right - wr.left, H = wr.bottom - wr.top;
    // The parent's class brush lets the icon seem to stand directly on the parent. Without a
    // parent or a brush the desktop colour is used.
    HBRUSH bg = w->parent ? ClassBrush(w->parent) : 0;
    if (!bg) bg = GetSysColorBrush(COLOR_BACKGROUND);
    RECT all{0, 0, W, H};
    FillRect(dc, &all, bg);
    int ix = (W - GetSystemMetrics(SM_CXICON)) / 2;
    HICON icon = w->cls->wc.hIcon;
    if (icon) {
        DrawIcon(dc, ix, 0, icon);
    } else {
        // Without a class icon the window paints its own; frame a blank one meanwhile.
        RECT r{ix, 0, ix + 32, 32};
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        Frame(dc, r, kBlack);
    }
    if (!w->text.empty()) {
        SIZE sz{};
        GetTextExtentPoint(dc, w->text.c_str(), (int)w->text.size(), &sz);
        // A title wider than the icon window starts at its left edge instead of at a negative
        // offset that would cut off its beginning.
        int tx = std::max(0, (W - sz.cx) / 2);
        int ty = GetSystemMetrics(SM_CYICON) + 2;
        bool active = IsActiveLook(w);
        // Opaque mode paints the caption colour behind the letters of the active icon's title;
        // otherwise the background shows through.
        SetBkMode(dc, active ? OPAQUE : TRANSPARENT);
        SetBkColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
        SetTextColor(dc, active ? GetSysColor(COLOR_CAPTIONTEXT) : GetSysColor(COLOR_WINDOWTEXT));
        TextOut(dc, tx, ty, w->text.c_str(), (int)w->text.size());
    }
}

}  // namespace

void PaintNonClient(Window *w) {
    if (!ReallyVisible(w) || w == Desktop()) return;
    RECT wr = WindowScreenRect(w);
    std::vector<RECT> clip = VisibleRects(w, false);
    // Takes the client area out of the clip, so no frame drawing can spill onto the window's
    // content. A minimised window is painted whole, so nothing is removed.
    if (!(w->style & WS_MINIMIZE)) clip = SubtractRect(clip, ClientScreenRect(w));
    if (clip.empty()) return;
    SurfaceDCParams p;
    p.surface = ScreenSurface();
    // Moves the DC's origin to the window's corner. Drawing below therefore uses 0,0 to W,H, while
    // the clip rectangles stay in screen coordinates.
    p.origin = POINT{wr.left, wr.top};
    p.clip = clip;
    p.text = &w->textLayer;
    p.hwnd = w->hwnd;
    for (const RECT &r : clip) MarkScreenDirty(r);
    HDC dc = CreateSurfaceDC(p);
    int W = wr.right - wr.left, H = wr.bottom - wr.top;
    if (w->style & WS_MINIMIZE) {
        PaintIcon(w, dc, wr);
        DeleteSurfaceDC(dc);
        return;
    }
    NcLayout l = ComputeNcLayout(w, RECT{0, 0, W, H});
    bool active = IsActiveLook(w);
    if (l.frame > 0) {
        Frame(dc, RECT{0, 0, W, H}, GetSysColor(COLOR_WINDOWFRAME));
        // A one-pixel frame is just the outer line. With a frame of 4 the line is at 0, the colour
        // fills 1 and 2, and the black inner line is at 3.
        if (l.frame > 1) {
            // Sizing frames use the border colours; fixed wide frames use the caption colours, so
            // frame and caption look like one piece.
            COLORREF fc = l.thick
                              ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                              : GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            int f = l.frame;
            Fill(dc, 1, 1, W - 1, f - 1, fc);
            Fill(dc, 1, H - f + 1, W - 1, H - 1, fc);
            Fill(dc, 1, f - 1, f - 1, H - f + 1, fc);
            Fill(dc, W - f + 1, f - 1, W - 1, H - f + 1, fc);
            Frame(dc, RECT{f - 1, f - 1, W - f + 1, H - f + 1}, kBlack);
            if (l.thick) {
                // Marks where the corner sizing zones begin.
                int c = GetSystemMetrics(SM_CYCAPTION) + f - 1;
                // Two short lines per corner. The offset c is worked out as in NcHitTest, so the
                // marks and the zones that size diagonally must be changed together.
                Fill(dc, c, 0, c + 1, f, kBlack);
                Fill(dc, W - c - 1, 0, W - c, f, kBlack);
                Fill(dc, c, H - f, c + 1, H, kBlack);
                Fill(dc, W - c - 1, H - f, W - c, H, kBlack);
                Fill(dc, 0, c, f, c + 1, kBlack);
                Fill(dc, W - f, c, W, c + 1, kBlack);
                Fill(dc, 0, H - c - 1, f, H - c, kBlack);
                Fill(dc, W - f, H - c - 1, W, H - c, kBlack);
            }
        }
    }
    if (l.hasCaption) {
        RECT c = l.caption;
        Fill(dc, c.left, c.top, c.right, c.bottom,
             GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        // This line lies one pixel below l.caption, which is why NcHitTest extends the caption by
        // one.
        Fill(dc, c.left, c.bottom, c.right, c.bottom + 1, kBlack);
        // Starts as the whole caption and is cut back by each box present. The minimise box comes
        // last because it stands left of the maximise box and so sets the final right edge.
        RECT title = c;
        if (l.sysBox.right > l.sysBox.left) {
            DrawSysBox(dc, l.sysBox);
            title.left = l.sysBox.right;
        }
        if (l.maxBox.right > l.maxBox.left) {
            DrawCaptionBox(dc, l.maxBox, (w->style & WS_MAXIMIZE) ? 2 : 1, false);
            title.right = l.maxBox.left;
        }
        if (l.minBox.right > l.minBox.left) {
            DrawCaptionBox(dc, l.minBox, 0, false);
            title.right = l.minBox.left;
        }
        if (!w->text.empty() && title.right > title.left) {
            // Saves the DC so that the clip, font and colours set for the title do not carry over
            // to the menu and scroll bars drawn later.
            SaveDC(dc);
            IntersectClipRect(dc, title.left, title.top, title.right, title.bottom);
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            SIZE sz{};
            GetTextExtentPoint(dc, w->text.c_str(), (int)w->text.size(), &sz);
            // Centres the title but keeps it at least 2 pixels from the left: 200 pixels of room
            // and 80 of text give 60, while text of 300 starts at 2 and is clipped on the right.
            int tx = title.left + std::max(2, ((title.right - title.left) - sz.cx) / 2);
            int ty = title.top + ((title.bottom - title.top) - sz.cy) / 2;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            TextOut(dc, tx, ty, w->text.c_str(), (int)w->text.size());
            RestoreDC(dc, -1);
        }
    }
    // For a window with a menu bar the id field holds the menu handle, just as the same
    // CreateWindow argument serves for a child's id or a menu.
    if (l.menu.bottom > l.menu.top) plat::menus::DrawMenuBar(dc, l.menu, (HMENU)w->id, -1);
    if (l.vscroll.right > l.vscroll.left)
        look::DrawScrollBar(dc, l.vscroll, true, w->vbar.min, w->vbar.max, w->vbar.pos,
                            w->vbar.enabled, look::ScrollPart::None);
    if (l.hscroll.right > l.hscroll.left)
        look::DrawScrollBar(dc, l.hscroll, false, w->hbar.min, w->hbar.max, w->hbar.pos,
                            w->hbar.enabled, look::ScrollPart::None);
    if (l.corner.right > l.corner.left)
        Fill(dc, l.corner.left, l.corner.top, l.corner.right, l.corner.bottom,
             GetSysColor(COLOR_BTNFACE));
    DeleteSurfaceDC(dc);
}

void RedrawNonClient(Window *w) {
    if (!ReallyVisible(w)) return;
    // Cleared before the send, so a mark set again while the frame is being painted is kept.
    // Sending WM_NCPAINT rather than painting directly lets a program draw its own frame.
    w->ncDirty = false;
    SendMessage(w->hwnd, WM_NCPAINT, 0, 0);
}

LRESULT NcHitTest(Window *w, POINT pt) {
    RECT wr = WindowScreenRect(w);
    if (!PtInRect(&wr, pt)) return HTNOWHERE;
    if (w == Desktop()) return HTCLIENT;
    // The whole icon counts as caption, so dragging moves it and a double click restores it.
    if (w->style & WS_MINIMIZE) return HTCAPTION;
    POINT p{pt.x - wr.left, pt.y - wr.top};
    int W = wr.right - wr.left, H = wr.bottom - wr.top;
    NcLayout l = ComputeNcLayout(w, RECT{0, 0, W, H});
    if (PtInRect(&l.client, p)) return HTCLIENT;
    // Comes before the boxes and the caption, so the frame wins where they touch. A maximised
    // window skips it and offers no sizing edges.
    if (l.thick && !(w->style & WS_MAXIMIZE)) {
        int f = l.frame, c = GetSystemMetrics(SM_CYCAPTION) + f - 1;
        bool left = p.x < f, right = p.x >= W - f, top = p.y < f, bottom = p.y >= H - f;
        if (left || right || top || bottom) {
            // Corners reach c pixels along each edge. With a caption height of 20 and a frame of
            // 4, c is 23: the point 10,2 gives HTTOPLEFT, while 100,2 in a wide window gives
            // HTTOP.
            bool nearLeft = p.x < c, nearRight = p.x >= W - c, nearTop = p.y < c,
                 nearBottom = p.y >= H - c;
            if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
            if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
            if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
            if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
            if (left) return HTLEFT;
            if (right) return HTRIGHT;
            if (top) return HTTOP;
            return HTBOTTOM;
        }
    }
    if (PtInRect(&l.sysBox, p)) return HTSYSMENU;
    if (PtInRect(&l.minBox, p)) return HTMINBUTTON;
    if (PtInRect(&l.maxBox, p)) return HTMAXBUTTON;
    RECT cap = l.caption;
    // Includes the black line drawn under the caption, which would otherwise fall through to the
    // border result.
    cap.bottom += 1;
    if (PtInRect(&cap, p)) return HTCAPTION;
    if (PtInRect(&l.menu, p)) return HTMENU;
    if (PtInRect(&l.vscroll, p)) return HTVSCROLL;
    if (PtInRect(&l.hscroll, p)) return HTHSCROLL;
    if (PtInRect(&l.corner, p)) return HTNOWHERE;
    // What is left is the frame itself, when it did not count as a sizing edge; without a frame
    // the point belongs to nothing.
    return l.frame > 0 ? HTBORDER : HTNOWHERE;
}

}  // namespace plat

using namespace plat;

namespace {

// Opposite edges and opposite corners share a cursor because they size along the same line. Other
// hit codes get the arrow.
HCURSOR SizeCursor(int hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT: return LoadCursor(0, IDC_SIZEWE);
        case HTTOP:
        case HTBOTTOM: return LoadCursor(0, IDC_SIZENS);
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return LoadCursor(0, IDC_SIZENWSE);
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return LoadCursor(0, IDC_SIZENESW);
    }
    return LoadCursor(0, IDC_ARROW);
}

HWND RootOf(HWND h) {
    Window *w = FromHandle(h);
    Window *t = w ? TopLevelOf(w) : nullptr;
    // Falls back to the handle passed in when no top-level window is found, so callers always have
    // something to send to.
    return t ? t->hwnd : h;
}

// ---- The default handlers, one per message --------------------------------------------------

LRESULT OnNcCreate(Window *w, LPARAM lParam) {
    auto *cs = (CREATESTRUCT *)lParam;
    // A null name leaves the text as it is. The TRUE below is what lets window creation go on.
    if (cs && cs->lpszName) w->text = cs->lpszName;
    return TRUE;
}

LRESULT OnNcCalcSize(Window *w, LPARAM lParam) {
    RECT *r = (RECT *)lParam;
    if (!r) return 0;
    // Layout is worked out from 0,0 and then moved back. A window at 100,50 to 300,200 whose
    // client is 4,24 to 196,146 becomes 104,74 to 296,196.
    NcLayout l = ComputeNcLayout(w, RECT{0, 0, r->right - r->left, r->bottom - r->top});
    RECT out{r->left + l.client.left, r->top + l.client.top, r->left + l.client.right,
             r->top + l.client.bottom};
    *r = out;
    return 0;
}

LRESULT OnNcActivate(Window *w, WPARAM wParam) {
    // Stored even for a hidden window, so its frame has the right colours when it is painted
    // later.
    w->ncActive = wParam != 0;
    if (ReallyVisible(w)) PaintNonClient(w);
    return TRUE;
}

LRESULT OnActivate(Window *w, WPARAM wParam) {
    HWND hwnd = w->hwnd;
    if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
        HWND f = GetFocus();
        // Focus already on the window or on one of its children is left alone; otherwise
        // activating would pull it away from the control in use.
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
    }
    return 0;
}

LRESULT OnSetText(Window *w, LPARAM lParam) {
    w->text = lParam ? (const char *)lParam : "";
    // WS_CAPTION is made of two style bits, so the whole mask must match; a mere border shares one
    // of them. A plain child shows no title in its frame and needs no repaint.
    if (!w->isChild() || (w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_MINIMIZE))
        RedrawNonClient(w);
    return TRUE;
}

LRESULT OnGetText(Window *w, WPARAM wParam, LPARAM lParam) {
    char *out = (char *)lParam;
    int size = (int)wParam;
    // Must come before the subtraction below, which for a size of 0 would wrap round to a huge
    // count.
    if (!out || size <= 0) return 0;
    // The size includes the terminator: with size 4, Hello is stored as Hel plus a zero, and 3 is
    // returned.
    int n = (int)std::min<size_t>(w->text.size(), (size_t)size - 1);
    memcpy(out, w->text.data(), n);
    out[n] = 0;
    return n;
}

LRESULT OnPaint(Window *w) {
    PAINTSTRUCT ps;
    // The empty pair marks the area as painted. Without it WM_PAINT would keep coming back for the
    // same area.
    BeginPaint(w->hwnd, &ps);
    EndPaint(w->hwnd, &ps);
    return 0;
}

LRESULT OnEraseBkgnd(Window *w, WPARAM wParam) {
    HBRUSH b = ClassBrush(w);
    // Returning 0 says nothing was erased, so the background is left for the window's own
    // painting.
    if (!b) return 0;
    RECT r;
    GetClientRect(w->hwnd, &r);
    FillRect((HDC)wParam, &r, b);
    return 1;
}

LRESULT OnSetCursor(Window *w, WPARAM wParam, LPARAM lParam) {
    // A parent may choose the cursor for its children.
    if (w->isChild() && w->parent && SendMessage(w->parent->hwnd, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    // Sign extension matters here because HTERROR is negative: 0xFFFE must be read as -2.
    int hit = (INT16)LOWORD(lParam);
    if (hit == HTERROR) return FALSE;
    if (hit == HTCLIENT) {
        HCURSOR c = w->cls->wc.hCursor;
        if (c) {
            SetCursor(c);
            return TRUE;
        }
        return FALSE;
    }
    SetCursor(SizeCursor(hit));
    return FALSE;
}

LRESULT OnMouseActivate(Window *w, WPARAM wParam, LPARAM lParam) {
    if (w->isChild() && w->parent && w->parent != Desktop()) {
        // The parent is asked first and a nonzero answer is final. Each parent running this
        // default asks its own in turn, stopping short of the desktop.
        LRESULT r = SendMessage(w->parent->hwnd, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
    }
    return MA_ACTIVATE;
}

LRESULT OnNcLButtonDown(Window *w, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->hwnd;
    int hit = (int)wParam;
    POINT pt{(INT16)LOWORD(lParam), (INT16)HIWORD(lParam)};
    switch (hit) {
        case HTCAPTION:
            if (IsTopLevel(w)) SetActiveWindow(hwnd);
            // Activation runs the program's handlers, which may destroy the window, so the handle
            // is looked up again before it is used.
            if (!FromHandle(hwnd)) return 0;
            // The hit code rides in the low four bits of the command; being nonzero, it marks a
            // move begun with the mouse.
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
            return 0;
        case HTSYSMENU:
            if (IsTopLevel(w)) SetActiveWindow(hwnd);
            plat::menus::TrackSystemMenu(hwnd, pt);
            return 0;
        case HTMENU: plat::menus::TrackMenuBar(hwnd, pt); return 0;
        case HTMINBUTTON:
        case HTMAXBUTTON: TrackCaptionButton(w, hit); return 0;
        case HTVSCROLL: TrackWindowScrollBar(w, true, pt); return 0;
        case HTHSCROLL: TrackWindowScrollBar(w, false, pt); return 0;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            if (IsTopLevel(w)) SetActiveWindow(hwnd);
            if (!FromHandle(hwnd)) return 0;
            // Packs the edge as 1 to 8, from HTLEFT to HTBOTTOMRIGHT, to fit the low four bits.
            // OnSysCommand reverses it with the same offset.
            SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lParam);
            return 0;
    }
    return 0;
}

LRESULT OnNcLButtonDblClk(Window *w, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->hwnd;
    int hit = (int)wParam;
    if (hit == HTSYSMENU) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
    } else if (hit == HTCAPTION) {
        if (w->style & WS_MINIMIZE)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (w->style & WS_MAXIMIZEBOX)
            SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE,
                        lParam);
    } else if (hit == HTVSCROLL || hit == HTHSCROLL || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        // The second click of a fast pair arrives as a double click; treating it as another press
        // keeps quick clicking on arrows and boxes from losing every other one.
        return OnNcLButtonDown(w, wParam, lParam);
    }
    return 0;
}

LRESULT OnSysCommand(Window *w, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->hwnd;
    // Drops the low four bits, which can carry a hit code, so a command compares equal with or
    // without one.
    UINT cmd = (UINT)wParam & 0xFFF0;
    switch (cmd) {
        case SC_CLOSE:
            if (w->cls->wc.style & CS_NOCLOSE) return 0;
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_MOVE:
        case SC_SIZE: {
            // Zero means the command came without a hit code, as from a menu. SC_SIZE with 8 gives
            // 8 - 1 + HTLEFT, which is HTBOTTOMRIGHT; keyboard sizing is given that same corner.
            int hit = (int)(wParam & 0x0F);
            bool keyboard = hit == 0;
            if (cmd == SC_MOVE)
                hit = HTCAPTION;
            else if (!keyboard)
                hit = hit - 1 + HTLEFT;
            else
                hit = HTBOTTOMRIGHT;
            POINT pt{(INT16)LOWORD(lParam), (INT16)HIWORD(lParam)};
            TrackMoveSize(w, hit, pt, keyboard);
            return 0;
        }
        case SC_KEYMENU: {
            // The character comes from OnSysChar, or is 0 from OnSysKeyUp when no letter was
            // typed. Space opens the system menu at the window's top left corner; others go to
            // KeyboardMenu, with a beep if it returns false.
            UINT ch = (UINT)lParam & 0xFF;
            HWND root = RootOf(hwnd);
            if (ch == ' ') {
                RECT r;
                GetWindowRect(root, &r);
                plat::menus::TrackSystemMenu(root, POINT{r.left, r.top});
            } else if (!plat::menus::KeyboardMenu(root, ch)) {
                MessageBeep(0);
            }
            return 0;
        }
        case SC_MOUSEMENU: {
            POINT pt{(INT16)LOWORD(lParam), (INT16)HIWORD(lParam)};
            plat::menus::TrackMenuBar(hwnd, pt);
            return 0;
        }
    }
    return 0;
}

LRESULT OnSysKeyDown(Window *w, WPARAM wParam) {
    // The Alt test is needed because system key messages also arrive without Alt when no window
    // has the focus. The close goes to the top-level window, even if a child received the key.
    if (wParam == VK_F4 && (GetKeyState(VK_MENU) & 0x8000))
        SendMessage(RootOf(w->hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

LRESULT OnSysKeyUp(Window *w, WPARAM wParam) {
    if ((wParam == VK_MENU && g_altAloneUp) || wParam == VK_F10) {
        // Cleared before the send, since the menu may handle messages of its own before
        // SendMessage returns and the same release must not count twice. F10 works without the
        // flag.
        g_altAloneUp = false;
        SendMessage(RootOf(w->hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
}

LRESULT OnSysChar(Window *w, WPARAM wParam) {
    // These two characters stop here, so they neither reach the menu search nor cause its beep.
    if (wParam == VK_RETURN || wParam == 27) return 0;
    if (wParam == ' ' || (GetKeyState(VK_MENU) & 0x8000))
        SendMessage(RootOf(w->hwnd), WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wParam);
    return 0;
}

// Sets the DC's colours for text and returns the brush for the area around it. The brushes belong
// to the system, so the receiver must not delete them.
LRESULT OnCtlColor(WPARAM wParam, LPARAM lParam) {
    HDC dc = (HDC)wParam;
    int type = HIWORD(lParam);
    if (type == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return (LRESULT)GetSysColorBrush(COLOR_SCROLLBAR);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = FromHandle(hwnd);
    // A handle that no longer names a window gets 0 for any message, so the handlers can rely on
    // w.
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE: return OnNcCreate(w, lParam);
        case WM_NCCALCSIZE: return OnNcCalcSize(w, lParam);
        case WM_NCHITTEST: return NcHitTest(w, POINT{(INT16)LOWORD(lParam), (INT16)HIWORD(lParam)});
        case WM_NCPAINT: PaintNonClient(w); return 0;
        case WM_NCACTIVATE: return OnNcActivate(w, wParam);
        case WM_ACTIVATE: return OnActivate(w, wParam);
        case WM_SETTEXT: return OnSetText(w, lParam);
        case WM_GETTEXT: return OnGetText(w, wParam, lParam);
        case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
        case WM_PAINT: return OnPaint(w);
        case WM_ERASEBKGND: return OnEraseBkgnd(w, wParam);
        case WM_ICONERASEBKGND: return 0;
        case WM_SETCURSOR: return OnSetCursor(w, wParam, lParam);
        case WM_MOUSEACTIVATE: return OnMouseActivate(w, wParam, lParam);
        case WM_MOUSEWHEEL: {
            // Three line steps per notch for a window with its own scroll bar; else the parent.
            if (w->style & WS_VSCROLL) {
                int turn = (INT16)HIWORD(wParam);
                // Multiplies before dividing to keep part notches: with a WHEEL_DELTA of 120, a
                // turn of 40 still gives 1 step and -240 gives 6 steps down. A turn of 30 gives
                // none.
                int steps = 3 * (turn < 0 ? -turn : turn) / WHEEL_DELTA;
                // Checked before each step because the program's scroll handler may destroy the
                // window; w is not used after this loop.
                for (int i = 0; i < steps && IsWindow(hwnd); ++i)
                    SendMessage(hwnd, WM_VSCROLL, turn > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
                return 0;
            }
            if (w->parent && (w->style & WS_CHILD))
                return SendMessage(w->parent->hwnd, msg, wParam, lParam);
            return 0;
        }
        case WM_NCLBUTTONDOWN: return OnNcLButtonDown(w, wParam, lParam);
        case WM_NCLBUTTONDBLCLK: return OnNcLButtonDblClk(w, wParam, lParam);
        case WM_SYSCOMMAND: return OnSysCommand(w, wParam, lParam);
        // Closing destroys the window unless the program handles WM_CLOSE itself, for instance to
        // ask about saving.
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSKEYDOWN: return OnSysKeyDown(w, wParam);
        case WM_SYSKEYUP: return OnSysKeyUp(w, wParam);
        case WM_SYSCHAR: return OnSysChar(w, wParam);
        case WM_CTLCOLOR: return OnCtlColor(wParam, lParam);
        // TRUE is consent: the icon may be opened and the session may end unless the program
        // answers otherwise.
        case WM_QUERYOPEN:
        case WM_QUERYENDSESSION: return TRUE;
        case WM_CANCELMODE:
            // Releases the mouse only if this window holds it, so another window's capture is not
            // broken.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_VKEYTOITEM:
        // -1 tells the list box that the key was not dealt with, so it carries out its own default
        // action; 0 would name the first item.
        case WM_CHARTOITEM: return -1;
        case WM_GETMINMAXINFO:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED: return 0;
        case WM_DROPFILES: return 0;
    }
    return 0;
}
