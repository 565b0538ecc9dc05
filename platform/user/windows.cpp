// Windows: the handle table, creation and destruction with their message sequences, the
// window tree and z-order, text, window words and longs, enumeration and finding windows.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/user/menu_hooks.h"
#include "platform/user/screen.h"
#include "platform/user/wm.h"

namespace plat {

// Keeps the windows in a table that owns them, keyed by handle, while each parent lists its
// children as plain pointers from front to back. Creating and destroying windows sends messages to
// program code that may itself destroy windows, so handles are looked up again after such calls.
// The geometry, hit-testing and enumeration functions walk the same tree. CreateDesktopWindow has
// to run before CreateWindowEx can succeed, because top-level windows are children of the desktop.
std::shared_ptr<WndClass> FindClass(LPCSTR name);

namespace {

// Handles are 16-bit and handed out round-robin, so a destroyed window's handle is not seen
// again until the whole range has been used: a stale handle reads as "no window". 0, 1,
// 0xFFFE and 0xFFFF mean something else to the API and are never used.
std::unordered_map<HWND, std::unique_ptr<Window>> s_windows;
HWND s_nextHandle = 0x0102;
Window *s_desktop = nullptr;

// Steps by 2 from 0x0102, so handles are even; after 0xFFFC comes 0x0102 again. The number of
// tries is larger than the number of such handles, so 0 comes back only when all of them are
// taken.
HWND AllocHandle() {
    for (int tries = 0; tries < 0x10000; ++tries) {
        HWND h = s_nextHandle;
        s_nextHandle = (HWND)(s_nextHandle + 2);
        if (s_nextHandle >= 0xFFFE || s_nextHandle < 0x0102) s_nextHandle = 0x0102;
        if (!s_windows.count(h)) return h;
    }
    return 0;
}

LRESULT CALLBACK DesktopProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(h, m, wp, lp);
}

int s_cascade = 0;

}  // namespace

Window *FromHandle(HWND h) {
    if (!h) return nullptr;
    auto it = s_windows.find(h);
    return it == s_windows.end() ? nullptr : it->second.get();
}

Window *Desktop() { return s_desktop; }

bool IsTopLevel(const Window *w) { return w && w->parent == s_desktop && w != s_desktop; }

// Climbs until the parent is the desktop. The desktop itself belongs to no top-level window and
// gives null.
Window *TopLevelOf(Window *w) {
    while (w && w->parent && w->parent != s_desktop) w = w->parent;
    return w == s_desktop ? nullptr : w;
}

// The front of the list is the top of the z-order, which VisibleRects and WindowFromPoint depend
// on. With atTop false the child goes behind its siblings.
void InsertChild(Window *parent, Window *child, bool atTop) {
    auto &v = parent->children;
    if (!atTop) {
        v.push_back(child);
        return;
    }
    // Topmost windows stay in front of the others.
    auto pos = v.begin();
    if (!(child->exStyle & WS_EX_TOPMOST))
        while (pos != v.end() && ((*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
    v.insert(pos, child);
}

// Only takes the pointer out of the list; the Window stays alive until its table entry is erased.
// A child that is not listed changes nothing.
void RemoveChild(Window *parent, Window *child) {
    auto &v = parent->children;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
}

// The root comes first and parents precede their children; EnumChildWindows relies on this to
// leave out the root.
void AllWindows(Window *root, std::vector<Window *> &out) {
    out.push_back(root);
    for (Window *c : root->children) AllWindows(c, out);
}

// A child's rect is relative to its parent's client area, so this and ClientOrigin call each other
// up to the top-level window, whose rect is already in screen coordinates. A child at 10,10 in a
// window at 100,50 whose client area starts at 4,24 lands at 114,84.
RECT WindowScreenRect(const Window *w) {
    RECT r = w->rect;
    if (w->parent && w->parent != s_desktop) {
        POINT o = ClientOrigin(w->parent);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

POINT ClientOrigin(const Window *w) {
    RECT wr = WindowScreenRect(w);
    return POINT{wr.left + w->client.left, wr.top + w->client.top};
}

RECT ClientScreenRect(const Window *w) {
    POINT o = ClientOrigin(w);
    return RECT{o.x, o.y, o.x + (w->client.right - w->client.left),
                o.y + (w->client.bottom - w->client.top)};
}

// A child with WS_VISIBLE still counts as hidden when one of its ancestors is hidden.
bool ReallyVisible(const Window *w) {
    for (; w; w = w->parent) {
        if (w == s_desktop) return true;
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

// Right and bottom edges are exclusive, so rectangles spanning 0 to 10 and 10 to 20 only touch and
// do not intersect.
bool RectsIntersect(const RECT &a, const RECT &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Cuts each rectangle around c into at most four pieces that do not overlap: full-width bands
// above and below, then left and right pieces between them. Taking 20,20,40,40 out of 0,0,100,100
// leaves 0,0,100,20 and 0,40,100,100, then 0,20,20,40 and 40,20,100,40.
std::vector<RECT> SubtractRect(const std::vector<RECT> &in, const RECT &c) {
    std::vector<RECT> out;
    for (const RECT &r : in) {
        if (!RectsIntersect(r, c)) {
            out.push_back(r);
            continue;
        }
        if (c.top > r.top) out.push_back(RECT{r.left, r.top, r.right, c.top});
        if (c.bottom < r.bottom) out.push_back(RECT{r.left, c.bottom, r.right, r.bottom});
        int top = std::max(r.top, c.top), bottom = std::min(r.bottom, c.bottom);
        if (c.left > r.left) out.push_back(RECT{r.left, top, c.left, bottom});
        if (c.right < r.right) out.push_back(RECT{c.right, top, r.right, bottom});
    }
    return out;
}

// Starts with one rectangle cut to the screen and to the client area of each ancestor, then
// subtracts whatever covers it. An empty result means nothing of the window shows.
std::vector<RECT> VisibleRects(const Window *w, bool clientOnly, bool clipChildren) {
    std::vector<RECT> out;
    if (!ReallyVisible(w)) return out;
    RECT r = (w == s_desktop) ? RECT{0, 0, ScreenWidth(), ScreenHeight()}
                              : (clientOnly ? ClientScreenRect(w) : WindowScreenRect(w));
    RECT scr{0, 0, ScreenWidth(), ScreenHeight()};
    if (!IntersectRect(&r, &r, &scr)) return out;
    for (const Window *a = w->parent; a && a != s_desktop; a = a->parent) {
        RECT c = ClientScreenRect(a);
        if (!IntersectRect(&r, &r, &c)) return out;
    }
    out.push_back(r);
    if (clipChildren)
        for (const Window *c : w->children)
            if (c->style & WS_VISIBLE) out = SubtractRect(out, WindowScreenRect(c));
    // Windows above w, and above each of its ancestors, cover it: always among top-level
    // windows, among siblings only when the window asks for it.
    for (const Window *a = w; a && a != s_desktop && a->parent; a = a->parent) {
        bool clip = IsTopLevel(a) || (a->style & WS_CLIPSIBLINGS);
        if (!clip) continue;
        for (const Window *s : a->parent->children) {
            // The list runs front to back, so siblings after this one lie behind it and cover
            // nothing.
            if (s == a) break;
            if (s->style & WS_VISIBLE) out = SubtractRect(out, WindowScreenRect(s));
        }
    }
    return out;
}

void ClearTextLayers(Window *w) {
    w->textLayer.clear();
    for (Window *c : w->children) ClearTextLayers(c);
}

RECT DefaultWindowRect() {
    int sw = ScreenWidth(), sh = ScreenHeight();
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // The offset repeats after six windows, n going from 0 to 5. On a 1024 x 768 screen each such
    // window is 768 x 576.
    int n = s_cascade++ % 6;
    int x = n * step, y = n * step;
    return RECT{x, y, x + sw * 3 / 4, y + sh * 3 / 4};
}

void CreateDesktopWindow() {
    if (s_desktop) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = DesktopProc;
    wc.hbrBackground = (HBRUSH)(COLOR_BACKGROUND + 1);
    wc.lpszClassName = "#32769";
    // The class has to be registered before the FindClass call below can find it.
    RegisterClass(&wc);
    auto w = std::make_unique<Window>();
    w->hwnd = AllocHandle();
    w->cls = FindClass("#32769");
    w->proc = DesktopProc;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    w->client = w->rect;
    w->created = true;
    // Moving the unique_ptr into the table does not move the Window, so this pointer stays valid.
    s_desktop = w.get();
    s_windows[w->hwnd] = std::move(w);
    AddUpdate(s_desktop, nullptr, true);
}

void DestroyAllWindows() {
    if (!s_desktop) return;
    // The front child is read again on each pass because destroying one window also destroys those
    // it owns, which changes this list. The desktop is erased afterwards, as DestroyWindow refuses
    // it.
    while (!s_desktop->children.empty()) {
        HWND h = s_desktop->children.front()->hwnd;
        DestroyWindow(h);
        if (FromHandle(h)) {  // refused to go: take it out by force
            Window *w = FromHandle(h);
            RemoveChild(s_desktop, w);
            s_windows.erase(h);
        }
    }
    s_windows.erase(s_desktop->hwnd);
    s_desktop = nullptr;
    extern void UnregisterAllClasses();
    UnregisterAllClasses();
}

void UnregisterAllClasses() {
    extern std::vector<std::shared_ptr<WndClass>> &ClassTable();
    ClassTable().clear();
}

void ScreenResized(int w, int h) {
    if (!s_desktop) return;
    s_desktop->rect = RECT{0, 0, w, h};
    s_desktop->client = s_desktop->rect;
    // Maximised top-level windows follow the new screen size, without taking the activation.
    std::vector<HWND> maximized;
    for (Window *c : s_desktop->children)
        if ((c->style & WS_MAXIMIZE) && !(c->style & WS_MINIMIZE)) maximized.push_back(c->hwnd);
    // Works from collected handles, so it does not depend on the desktop's child list staying the
    // same while windows are placed.
    for (HWND h : maximized) PlaceMaximized(h, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateWindowTree(s_desktop);
}

namespace {

// Sends WM_PARENTNOTIFY up the chain of parents of a child window.
void NotifyParents(Window *w, UINT event, LPARAM lp) {
    if (!w->isChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
    HWND self = w->hwnd;
    for (Window *p = w->parent; p && p != s_desktop; p = p->parent) {
        HWND ph = p->hwnd;
        SendMessage(ph, WM_PARENTNOTIFY, event, lp);
        // The parent's handler may have destroyed either window, and the climb needs both.
        Window *pp = FromHandle(ph);
        if (!pp || !FromHandle(self)) return;
        // This parent has been told already; the climb ends here if it is not a child window or
        // asks for no notification.
        if (!pp->isChild() || (pp->exStyle & WS_EX_NOPARENTNOTIFY)) return;
    }
}

void DestroyTree(HWND h) {
    Window *w = FromHandle(h);
    // The flag stops a second run when a WM_DESTROY handler calls DestroyWindow on the same
    // window.
    if (!w || w->destroying) return;
    w->destroying = true;
    SendMessage(h, WM_DESTROY, 0, 0);
    w = FromHandle(h);
    if (!w) return;
    // Children go after the parent has seen WM_DESTROY; each gets its own full sequence.
    while (!w->children.empty()) {
        HWND c = w->children.front()->hwnd;
        Window *cw = FromHandle(c);
        DestroyTree(c);
        // A child still in the table was already being destroyed further up the call stack, so
        // DestroyTree returned at once. It is removed here, or this loop would never end.
        if (FromHandle(c)) {
            RemoveChild(w, cw);
            s_windows.erase(c);
        }
    }
    SendMessage(h, WM_NCDESTROY, 0, 0);
    w = FromHandle(h);
    if (!w) return;
    // For windows that are not children, id holds the menu handle, and the menu goes with the
    // window; for a child it is the control's number.
    if (!w->isChild() && w->id && plat::menus::IsWindowMenu((HMENU)w->id))
        plat::menus::DestroyWindowMenu((HMENU)w->id);
    KillWindowTimers(h);
    PurgePostedMessages(h);
    ForgetWindow(w);
    if (w->parent) RemoveChild(w->parent, w);
    // Erasing the entry deletes the Window, so its timers, posted messages and place in the
    // parent's list are cleared first.
    s_windows.erase(h);
}

}  // namespace

void NotifyParentsOf(Window *w, UINT event, LPARAM lp) { NotifyParents(w, event, lp); }

}  // namespace plat

using namespace plat;

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU menuOrId, HINSTANCE inst, void *param) {
    return CreateWindowEx(0, className, title, style, x, y, w, h, parent, menuOrId, inst, param);
}

// Builds the window, enters it in the table and tree, and only then sends the creation messages.
// Returns 0 if the class or a child's parent is unknown, if a handler refuses the window, or if it
// is destroyed along the way.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU menuOrId, HINSTANCE inst, void *param) {
    if (!s_desktop) return 0;
    auto cls = FindClass(className);
    if (!cls) return 0;
    Window *pw = nullptr;
    HWND owner = 0;
    if (style & WS_CHILD) {
        pw = FromHandle(parent);
        if (!pw) return 0;
    } else {
        pw = s_desktop;
        // The owner of a popup is the top-level window of the window given.
        if (Window *o = FromHandle(parent)) {
            Window *t = TopLevelOf(o);
            // If the desktop is given as parent there is no top-level window above it, and the new
            // window has no owner.
            owner = t ? t->hwnd : 0;
        }
    }
    auto win = std::make_unique<Window>();
    Window *wp = win.get();
    wp->hwnd = AllocHandle();
    if (!wp->hwnd) return 0;
    wp->cls = cls;
    wp->proc = cls->wc.lpfnWndProc;
    // These bits are held back because ShowWindow applies them at the end, once the creation
    // messages have been handled.
    wp->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    wp->exStyle = exStyle;
    wp->parent = pw;
    wp->owner = owner;
    wp->inst = inst;
    wp->id = (UINT)menuOrId;
    // One slot stands for 4 extra bytes, rounded up: 6 bytes give (6 + 3) / 4 = 2 slots, all zero.
    if (cls->wc.cbWndExtra > 0) wp->extra.assign((cls->wc.cbWndExtra + 3) / 4, 0);
    // Overlapped windows always have a caption and a border.
    if (!(style & (WS_CHILD | WS_POPUP))) wp->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    if (!(style & WS_CHILD) && !menuOrId && !cls->menuName.empty())
        wp->id = plat::menus::LoadClassMenu(inst, cls->menuName.c_str());
    else if (!(style & WS_CHILD) && !menuOrId && cls->wc.lpszMenuName)
        wp->id = plat::menus::LoadClassMenu(inst, cls->wc.lpszMenuName);

    // A default x also replaces y, and a default width also replaces the height, whatever was
    // passed for them. A child gets zeros instead of a cascaded place.
    if (x == CW_USEDEFAULT || cx == CW_USEDEFAULT) {
        RECT d = (style & WS_CHILD) ? RECT{0, 0, 0, 0} : DefaultWindowRect();
        if (x == CW_USEDEFAULT) {
            x = d.left;
            y = d.top;
        }
        if (cx == CW_USEDEFAULT) {
            cx = d.right - d.left;
            cy = d.bottom - d.top;
        }
    }
    wp->rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    HWND h = wp->hwnd;
    // Has to be in the table before the first message, since window procedures reach the window
    // through its handle. wp still points to the same Window after the move.
    s_windows[h] = std::move(win);
    // A new top-level window goes in front, while a new child goes behind its siblings, so
    // children stay in creation order.
    InsertChild(pw, wp, !(style & WS_CHILD));

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = (LONG)style;
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    if (!(style & WS_CHILD) && (style & WS_THICKFRAME || !(style & WS_POPUP))) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = POINT{ScreenWidth(), ScreenHeight()};
        mmi.ptMinTrackSize =
            POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{ScreenWidth() + 16, ScreenHeight() + 16};
        SendMessage(h, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    }
    if (!FromHandle(h)) return 0;
    // A zero answer to WM_NCCREATE cancels the creation, as does -1 from WM_CREATE below.
    if (!SendMessage(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
        DestroyWindow(h);
        return 0;
    }
    if (!FromHandle(h)) return 0;
    // Done before WM_CREATE, so a handler that asks for the client area there gets its real size.
    RecalcClient(wp);
    if (SendMessage(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(h);
        return 0;
    }
    wp = FromHandle(h);
    if (!wp) return 0;
    wp->created = true;
    SendMessage(h, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(wp->client.right - wp->client.left, wp->client.bottom - wp->client.top));
    if (!(wp = FromHandle(h))) return 0;
    {
        // WM_MOVE carries the client area's corner, not the window's: a rect at 100,50 with its
        // client area at 4,24 sends 104,74.
        POINT o{wp->client.left + wp->rect.left, wp->client.top + wp->rect.top};
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    if (!(wp = FromHandle(h))) return 0;
    NotifyParents(wp, WM_CREATE, MAKELPARAM(h, wp->id));
    if (!FromHandle(h)) return 0;
    // Minimising wins when both bits are given, and it does not activate the window.
    if (style & WS_MINIMIZE)
        ShowWindow(h, SW_SHOWMINNOACTIVE);
    else if (style & WS_MAXIMIZE)
        ShowWindow(h, SW_SHOWMAXIMIZED);
    else if (style & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
    return FromHandle(h) ? h : 0;
}

// Tells the parents, destroys owned windows, hides the window and then takes down its tree. Each
// step can run program code, so the handle is checked again in between; a window that has gone by
// then counts as success.
BOOL DestroyWindow(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    if (!w || w == s_desktop) return FALSE;
    if (w->destroying) return TRUE;
    if (w->isChild()) NotifyParents(w, WM_DESTROY, MAKELPARAM(hwnd, w->id));
    if (!(w = FromHandle(hwnd))) return TRUE;
    // Windows it owns go first.
    if (!w->isChild()) {
        // Handles are collected first because destroying windows changes the desktop's child list;
        // one that has already gone by its turn is ignored.
        std::vector<HWND> owned;
        for (Window *t : s_desktop->children)
            if (t->owner == hwnd) owned.push_back(t->hwnd);
        for (HWND o : owned) DestroyWindow(o);
    }
    if (!(w = FromHandle(hwnd))) return TRUE;
    if (w->style & WS_VISIBLE) {
        SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!FromHandle(hwnd)) return TRUE;
    DestroyTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    return w && w != s_desktop ? TRUE : (w == s_desktop && w ? TRUE : FALSE);
}

BOOL IsWindowVisible(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    return w && ReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call, not whether the call worked. WM_ENABLE
// is sent only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = FromHandle(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // A disabled window gives up the keyboard focus and the mouse.
        HWND f = GetFocus();
        // Focus on a control inside the window is taken away too, not just focus on the window
        // itself.
        if (f && (f == hwnd || IsChild(hwnd, f))) SetFocus(0);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (FromHandle(hwnd)) SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsIconic(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window *p = FromHandle(parent), *w = FromHandle(hwnd);
    if (!p || !w) return FALSE;
    // The climb stops at the first window that is not a child, so a popup is not a child of its
    // owner, and no window is a child of itself.
    for (Window *a = w; a && a->isChild(); a = a->parent)
        if (a->parent == p) return TRUE;
    return FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!FromHandle(hwnd)) return FALSE;
    return (BOOL)SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR out, int size) {
    if (!FromHandle(hwnd) || !out || size <= 0) return 0;
    // Leaves an empty string in the buffer when the window procedure does not answer WM_GETTEXT.
    out[0] = 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, size, (LPARAM)out);
}

int GetWindowTextLength(HWND hwnd) {
    if (!FromHandle(hwnd)) return 0;
    return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

// For a window that is not a child this is the owner, not the desktop it hangs under in the tree.
HWND GetParent(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    if (w->isChild()) return w->parent ? w->parent->hwnd : 0;
    return w->owner;
}

HWND SetParent(HWND child, HWND parent) {
    Window *w = FromHandle(child);
    if (!w || w == s_desktop) return 0;
    Window *np = parent ? FromHandle(parent) : s_desktop;
    if (!np) return 0;
    // Refuses a new parent that is the window itself or lies inside it, which would make the tree
    // a loop.
    for (Window *a = np; a; a = a->parent)
        if (a == w) return 0;
    HWND old = w->parent ? w->parent->hwnd : 0;
    bool vis = ReallyVisible(w);
    // Visibility and place are read before the move, because both depend on the old chain of
    // parents. The rect itself is kept and counts from the new parent's client area afterwards.
    RECT before = WindowScreenRect(w);
    RemoveChild(w->parent, w);
    w->parent = np;
    InsertChild(np, w, true);
    if (vis) ExposeScreenRect(before);
    ClearTextLayers(w);
    InvalidateWindowTree(w);
    // A window that was top-level reports 0 instead of the desktop's handle.
    return old == s_desktop->hwnd ? 0 : old;
}

HWND GetWindow(HWND hwnd, UINT rel) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front()->hwnd;
    if (rel == GW_OWNER) return w->isChild() ? 0 : w->owner;
    // The desktop has no parent and so no siblings.
    if (!w->parent) return 0;
    auto &v = w->parent->children;
    auto it = std::find(v.begin(), v.end(), w);
    switch (rel) {
        case GW_HWNDFIRST: return v.front()->hwnd;
        case GW_HWNDLAST: return v.back()->hwnd;
        // Next means one step further back in the z-order, previous one step nearer the front;
        // either end gives 0.
        case GW_HWNDNEXT: return (it != v.end() && it + 1 != v.end()) ? (*(it + 1))->hwnd : 0;
        case GW_HWNDPREV: return (it != v.begin() && it != v.end()) ? (*(it - 1))->hwnd : 0;
    }
    return 0;
}

HWND GetTopWindow(HWND hwnd) {
    Window *w = hwnd ? FromHandle(hwnd) : s_desktop;
    return (w && !w->children.empty()) ? w->children.front()->hwnd : 0;
}

HWND GetNextWindow(HWND hwnd, UINT rel) { return GetWindow(hwnd, rel); }

HWND GetDesktopWindow() { return s_desktop ? s_desktop->hwnd : 0; }

// A null class or title matches anything. The title has to match in full, and the frontmost match
// wins.
HWND FindWindow(LPCSTR className, LPCSTR title) {
    if (!s_desktop) return 0;
    auto cls = className ? FindClass(className) : nullptr;
    if (className && !cls) return 0;
    for (Window *w : s_desktop->children) {
        if (cls && w->cls != cls) continue;
        if (title && w->text != title) continue;
        return w->hwnd;
    }
    return 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
    if (!s_desktop || !proc) return FALSE;
    // The callback may create or destroy windows, so the walk uses a copy of the handles and skips
    // those that have gone.
    std::vector<HWND> list;
    for (Window *w : s_desktop->children) list.push_back(w->hwnd);
    for (HWND h : list)
        if (FromHandle(h) && !proc(h, data)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
    Window *p = FromHandle(parent);
    if (!p || !proc) return FALSE;
    std::vector<Window *> all;
    AllWindows(p, all);
    std::vector<HWND> list;
    // Starts at 1 because AllWindows puts the parent itself first.
    for (size_t i = 1; i < all.size(); ++i) list.push_back(all[i]->hwnd);
    for (HWND h : list)
        if (FromHandle(h) && !proc(h, data)) return FALSE;
    return TRUE;
}

int GetDlgCtrlID(HWND hwnd) {
    Window *w = FromHandle(hwnd);
    return (w && w->isChild()) ? (int)w->id : 0;
}

// ---- Window words and longs --------------------------------------------------------------

static LONG_PTR *ExtraSlot(Window *w, int index, int &shift) {
    // index is an even byte offset into the extra bytes, and each slot stands for 4 of them.
    // Offset 6 is slot 1 with shift 16, its upper half.
    if (index < 0 || (index & 1)) return nullptr;
    size_t slot = (size_t)index / 4;
    if (slot >= w->extra.size()) return nullptr;
    shift = (index % 4) ? 16 : 0;
    return &w->extra[slot];
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_WNDPROC: return (LONG_PTR)w->proc;
        case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
        case GWL_EXSTYLE: return (LONG_PTR)w->exStyle;
        case GWW_ID: return w->id;
        case GWW_HINSTANCE: return w->inst;
        case GWW_HWNDPARENT: return GetParent(hwnd);
    }
    // Offsets count in steps of 4 though each slot holds a full LONG_PTR, so offset 8 is slot 2
    // and a pointer fits in one slot.
    if (index < 0 || index % 4) return 0;
    size_t slot = (size_t)index / 4;
    return slot < w->extra.size() ? w->extra[slot] : 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLong(hwnd, index);
    switch (index) {
        case GWL_WNDPROC:
            // A null procedure is ignored, so the window keeps one that can be called.
            if (value) w->proc = (WNDPROC)value;
            return old;
        // Only stores the bits; nothing is laid out or drawn again here.
        case GWL_STYLE: w->style = (DWORD)value; return old;
        case GWL_EXSTYLE: w->exStyle = (DWORD)value; return old;
        case GWW_ID: w->id = (UINT)value; return old;
        case GWW_HINSTANCE: w->inst = (HINSTANCE)value; return old;
        case GWW_HWNDPARENT:
            // Changes the owner only; a child's parent is left as it is, and moving it is the work
            // of SetParent.
            if (!w->isChild()) w->owner = (HWND)value;
            return old;
    }
    if (index < 0 || index % 4) return 0;
    size_t slot = (size_t)index / 4;
    if (slot < w->extra.size()) w->extra[slot] = value;
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    // Negative indexes name the window's standard fields, not its extra bytes, and the result is
    // cut to 16 bits.
    if (index < 0) return (WORD)GetWindowLong(hwnd, index);
    int shift = 0;
    LONG_PTR *p = ExtraSlot(w, index, shift);
    return p ? (WORD)((uintptr_t)*p >> shift) : 0;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window *w = FromHandle(hwnd);
    if (!w) return 0;
    if (index < 0) return (WORD)SetWindowLong(hwnd, index, value);
    int shift = 0;
    LONG_PTR *p = ExtraSlot(w, index, shift);
    if (!p) return 0;
    WORD old = (WORD)((uintptr_t)*p >> shift);
    // Clears only the addressed half, so the other word survives. Writing 0xABCD at offset 2 turns
    // 0x11112222 into 0xABCD2222 and returns 0x1111.
    uintptr_t v = (uintptr_t)*p & ~((uintptr_t)0xFFFF << shift);
    *p = (LONG_PTR)(v | ((uintptr_t)value << shift));
    return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Goes down from the desktop, taking the frontmost visible window under the point at each level.
// Where no child is hit, the answer is the window reached so far, which may be the desktop.
HWND WindowFromPoint(POINT p) {
    if (!s_desktop) return 0;
    Window *cur = s_desktop;
    for (;;) {
        Window *hit = nullptr;
        for (Window *c : cur->children) {
            if (!(c->style & WS_VISIBLE)) continue;
            RECT r = WindowScreenRect(c);
            if (!PtInRect(&r, p)) continue;
            // Disabled child windows pass the point to their parent.
            if (c->isChild() && (c->style & WS_DISABLED)) continue;
            hit = c;
            break;
        }
        if (!hit) break;
        cur = hit;
        // Children lie inside the client area, so a point on the frame belongs to this window and
        // the search ends.
        if (!PtInRect(&(const RECT &)ClientScreenRect(cur), p)) break;
    }
    return cur->hwnd;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Window *p = FromHandle(parent);
    if (!p) return 0;
    // The point is in the parent's client coordinates. Only direct children are tried, hidden and
    // disabled ones included; a point outside the client area gives 0, and one on no child gives
    // the parent.
    RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    if (!PtInRect(&cr, pt)) return 0;
    for (Window *c : p->children) {
        if (PtInRect(&c->rect, pt)) return c->hwnd;
    }
    return parent;
}
