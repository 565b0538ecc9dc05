// Menus attached to windows: the menu bar of a window (GetMenu, SetMenu, the bar hooks the
// non-client code calls), menus and accelerators loaded from resources, TranslateAccelerator,
// and the system menu with its items greyed by the window's state.
#include <algorithm>
#include <map>
#include <string>

#include "platform/gdi/surface_dc.h"
#include "platform/rc/resources.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/menus/accel_table.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menu_paint.h"

namespace plat::menus {

namespace {

// One system menu per window, made by GetSystemMenu on first use. An entry is not removed at the
// moment its window dies; DropDeadWindows does that later.
std::map<HWND, HMENU> &SysMenus() {
    static std::map<HWND, HMENU> menus;
    return menus;
}

void DropDeadWindows() {
    auto &table = SysMenus();
    for (auto it = table.begin(); it != table.end();) {
        if (!IsWindow(it->first)) {
            DestroyMenu(it->second);
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

HMENU Build(const std::vector<rc::MenuItem> &items, bool popup) {
    HMENU m = NewMenu(popup);
    if (!m) {
        return 0;
    }
    for (const rc::MenuItem &ri : items) {
        // Submenus are built first and then attached by handle. MF_SEPARATOR is stripped because
        // FillItem lets it win over MF_POPUP, which would leave the built submenu attached to
        // nothing. If the handle table is full, Build gives 0 and AppendMenu refuses the item.
        if (!ri.popup.empty() || (ri.flags & MF_POPUP)) {
            HMENU sub = Build(ri.popup, true);
            AppendMenu(m, (ri.flags & ~MF_SEPARATOR) | MF_POPUP, sub, ri.text.c_str());
        } else if ((ri.flags & MF_SEPARATOR) || (ri.text.empty() && ri.id == 0)) {
            AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(m, ri.flags, ri.id, ri.text.c_str());
        }
    }
    return m;
}

bool IsMdiChild(HWND hwnd) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        return false;
    }
    char cls[32] = {0};
    GetClassName(GetParent(hwnd), cls, sizeof cls);
    return lstrcmpi(cls, "mdiclient") == 0;
}

// The items follow the window's style at this moment; a later style change shows once
// GetSystemMenu with `revert` has dropped the menu and a new one is made. Greying is left to
// UpdateSystemMenu.
HMENU NewSystemMenu(HWND hwnd) {
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    bool child = IsMdiChild(hwnd);
    bool sizable = (style & WS_THICKFRAME) != 0;
    bool minBox = (style & WS_MINIMIZEBOX) != 0;
    bool maxBox = (style & WS_MAXIMIZEBOX) != 0;
    HMENU m = NewMenu(true);
    if (!m) {
        return 0;
    }
    if (sizable || minBox || maxBox) {
        AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    }
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    if (sizable) {
        AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    }
    if (minBox) {
        AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    }
    if (maxBox) {
        AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    }
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
    if (child) {
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    }
    Menu *mm = Lookup(m);
    mm->system = true;
    mm->sysOwner = hwnd;
    return m;
}

}  // namespace

void UpdateSystemMenu(HWND hwnd, HMENU sys) {
    DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    bool iconic = IsIconic(hwnd), zoomed = IsZoomed(hwnd);
    // A command that NewSystemMenu left out for this window is not found, and EnableMenuItem then
    // changes nothing, so no test for its presence is needed. A maximised window with both boxes
    // and a thick frame ends up with Restore and Minimize enabled and Move, Size and Maximize
    // grey.
    auto set = [&](UINT cmd, bool enabled) {
        EnableMenuItem(sys, cmd, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    set(SC_RESTORE, iconic || zoomed);
    set(SC_MOVE, !zoomed);
    set(SC_SIZE, !iconic && !zoomed && (style & WS_THICKFRAME));
    set(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
    set(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
    WORD clsStyle = GetClassWord(hwnd, GCW_STYLE);
    set(SC_CLOSE, !(clsStyle & CS_NOCLOSE));
}

HWND SystemMenuOwner(HMENU menu) {
    Menu *m = Lookup(menu);
    return (m && m->system) ? m->sysOwner : 0;
}

bool CommandEnabled(HWND hwnd, UINT cmd) {
    HMENU bar = GetMenu(hwnd);
    HMENU owner;
    int index;
    // A command that isn't in the bar or its submenus counts as enabled, so accelerators without a
    // menu item still work. Child windows have no bar here, since GetMenu gives 0 for them.
    if (bar && FindItem(bar, cmd, MF_BYCOMMAND, &owner, &index)) {
        return Selectable(Lookup(owner)->items[index]);
    }
    return true;
}

int BarHeight(HMENU menu, int width) {
    Menu *m = Lookup(menu);
    if (!m || m->popup) {
        return 0;
    }
    HDC hdc = AcquireMenuDC();
    // LayoutBar is called for its height, yet it also lays out the items in the menu, so the width
    // passed here decides where they sit. A width of 0 or less is raised to 1.
    int h = LayoutBar(hdc, *m, std::max(width, 1));
    ReleaseMenuDC(hdc);
    return h;
}

void PaintMenuBar(HDC hdc, const RECT &r, HMENU menu, int hot) {
    Menu *m = Lookup(menu);
    if (!m) {
        return;
    }
    HWND wnd = SurfaceDCWindow(hdc);
    if (wnd) {
        m->barWnd = wnd;
        m->barRect = r;
    }
    // A repaint without a highlight of its own asks for the tracked item, so the highlight
    // survives painting while the bar is in use.
    if (hot < 0) {
        hot = TrackedBarItem(menu);
    }
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    PaintBar(hdc, r, *m, hot);
    SelectObject(hdc, old);
}

// The bar rectangle of hwnd in window coordinates: where it was last drawn, else between the
// caption and the client area across the client's width (plus a vertical scroll bar).
RECT BarRect(HWND hwnd, HMENU menu) {
    Menu *m = Lookup(menu);
    // Setting barWnd to 0, as SetMenu and DrawMenuBar do, makes this test fail and forces a fresh
    // calculation.
    if (m && m->barWnd == hwnd && m->barRect.right > m->barRect.left) {
        return m->barRect;
    }
    RECT wr, cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    POINT tl{0, 0};
    ClientToScreen(hwnd, &tl);
    int right = tl.x + cr.right;
    if (GetWindowLong(hwnd, GWL_STYLE) & WS_VSCROLL) {
        right += GetSystemMetrics(SM_CXVSCROLL);
    }
    // The bar ends where the client area starts, so its top is found by going up its height. With
    // the window at (100, 100), the client origin at (104, 142), a client width of 300, no scroll
    // bar and a height of 19, the result is left 4, top 23, right 304, bottom 42.
    int h = MenuBarHeight(menu, right - tl.x);
    return RECT{tl.x - wr.left, tl.y - h - wr.top, right - wr.left, tl.y - wr.top};
}

void RedrawBar(HWND hwnd, HMENU menu, int hot) {
    Menu *m = Lookup(menu);
    if (!m || !IsWindow(hwnd)) {
        return;
    }
    RECT r = BarRect(hwnd, menu);
    HDC hdc = GetWindowDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    PaintBar(hdc, r, *m, hot);
    SelectObject(hdc, old);
    m->barWnd = hwnd;
    m->barRect = r;
    ReleaseDC(hwnd, hdc);
}

}  // namespace plat::menus

namespace pm = plat::menus;

HMENU LoadMenu(HINSTANCE inst, LPCSTR name) {
    const rc::Menu *res = rc::FindMenu(name);
    if (!res) {
        return 0;
    }
    return pm::Build(res->items, false);
}

HMENU GetMenu(HWND hwnd) {
    // A top-level window keeps its menu in its id word (where the window manager puts the
    // CreateWindow menu or the class menu, and destroys it with the window).
    if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        return 0;
    }
    HMENU m = (HMENU)GetWindowWord(hwnd, GWW_ID);
    return pm::Lookup(m) ? m : 0;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        return FALSE;
    }
    if (menu && !pm::Lookup(menu)) {
        return FALSE;
    }
    // The former menu is neither destroyed nor returned: a caller that wants to free it must get
    // it with GetMenu beforehand. A `menu` of 0 takes the bar away.
    SetWindowWord(hwnd, GWW_ID, menu);
    if (pm::Menu *m = pm::Lookup(menu)) {
        m->barWnd = 0;  // laid out again at the next paint
    }
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void DrawMenuBar(HWND hwnd) {
    HMENU menu = GetMenu(hwnd);
    if (!menu) {
        return;
    }
    if (pm::Menu *m = pm::Lookup(menu)) {
        // The old rectangle must go before the bar is redrawn, or BarRect would return the former
        // bar's place.
        m->barWnd = 0;
    }
    // The bar height may change when items were added or removed: recompute the frame.
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pm::RedrawBar(hwnd, menu, pm::TrackedBarItem(menu));
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    int index;
    if (!pm::FindItem(menu, item, flags, &owner, &index)) {
        return FALSE;
    }
    pm::MenuItem &it = pm::Lookup(owner)->items[index];
    it.flags = (it.flags & ~MF_HILITE) | (flags & MF_HILITE);
    // An item inside a submenu changes its flag without a repaint here; the bar is redrawn when
    // the item sits in it.
    if (owner == GetMenu(hwnd)) {
        pm::RedrawBar(hwnd, owner, pm::TrackedBarItem(owner));
    }
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) {
        return 0;
    }
    auto &menus = pm::SysMenus();
    auto it = menus.find(hwnd);
    // Reverting gives 0 and rebuilds nothing; the next call without `revert` makes the standard
    // menu again.
    if (revert) {
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return 0;
    }
    // A program may have destroyed the menu it got here; its handle then fails Lookup and a new
    // menu replaces it.
    if (it != menus.end() && pm::Lookup(it->second)) {
        return it->second;
    }
    // Entries are erased here, so `it` must not be used from this point on.
    pm::DropDeadWindows();
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) {
        return 0;
    }
    HMENU m = pm::NewSystemMenu(hwnd);
    menus[hwnd] = m;
    return m;
}

HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name) {
    static std::map<std::string, HACCEL> loaded;
    const std::vector<rc::Accelerator> *res = rc::FindAccelerators(name);
    if (!res) {
        return 0;
    }
    // Integer names become "#5" and the like, and upper case makes "EditKeys" and "EDITKEYS" share
    // one entry, so repeated loads return the same handle rather than make another table.
    std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string((uintptr_t)name) : name;
    for (char &c : key) {
        c = (char)toupper((unsigned char)c);
    }
    auto it = loaded.find(key);
    if (it != loaded.end()) {
        return it->second;
    }
    HACCEL h = pm::NewAccelTable(*res);
    loaded[key] = h;
    return h;
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG *msg) {
    const std::vector<rc::Accelerator> *table = pm::LookupAccelTable(accel);
    if (!table || !msg || !IsWindow(hwnd)) {
        return 0;
    }
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    int i = pm::MatchAccelerator(*table, msg->message, (UINT)msg->wParam, ctrl, shift, alt);
    if (i < 0) {
        return 0;
    }
    UINT cmd = (*table)[i].cmd;
    // The program updates its items when a menu is about to be used; do as Windows did, then
    // a command whose item is greyed or disabled does not fire (the key is still consumed so
    // it does not reach the focused control with another meaning).
    HMENU bar = GetMenu(hwnd);
    if (bar && !IsIconic(hwnd)) {
        SendMessage(hwnd, WM_INITMENU, bar, 0);
    }
    if (!pm::CommandEnabled(hwnd, cmd)) {
        return 1;
    }
    // The high word 1 in lParam marks the command as coming from an accelerator; a menu choice has
    // 0 there.
    SendMessage(hwnd, WM_COMMAND, cmd, MAKELPARAM(0, 1));
    return 1;
}
