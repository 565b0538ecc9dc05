// The modal menu loop: the bar and its popup windows (class "Menu") tracked by mouse
// (press-drag-release and click-click) and keyboard (arrows, Enter, Esc, mnemonics, Alt and
// F10 to leave), with the notifications Windows sent: WM_INITMENU at the start,
// WM_INITMENUPOPUP before each popup opens, WM_MENUSELECT for each highlighted item,
// WM_ENTERIDLE while the queue is idle, and the chosen command posted at the end.
//
// The loop takes its input through PeekMessage/GetMessage like any other message loop, so the
// automation driver (which acts when the queue is idle) can run inside it.
//
// Index of this file:
// [SECTION] The loop's state
// [SECTION] Popup windows
// [SECTION] Selecting and opening items
// [SECTION] The mouse
// [SECTION] The keyboard
// [SECTION] Running the loop
// [SECTION] Entry points
#include <algorithm>
#include <cctype>

#include "platform/user/menu_hooks.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menu_paint.h"

namespace plat::menus {

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] The loop's state
//--------------------------------------------------------------------------------------------------

constexpr char kPopupClass[] = "Menu";

// One open menu in the chain. For popups, origin and size are kept here so that hit testing does
// not have to ask the window; sel is -1 when nothing is highlighted.
struct Level {
    HMENU menu = 0;
    HWND wnd = 0;  // the popup window; 0 for the bar
    int sel = -1;
    SIZE size{0, 0};
    POINT origin{0, 0};  // screen position of the popup window
};

// State of one tracking run, held on the stack of the function that starts it. levels runs from
// the outermost menu to the innermost. A choice is noted in cmd, cmdMsg and cmdTarget and posted
// after the menus are gone.
struct Loop {
    HWND owner = 0;
    HMENU bar = 0;  // 0 when a lone popup (system menu, TrackPopupMenu) is tracked
    std::vector<Level> levels;
    bool done = false;
    bool buttonDown = false;
    bool dragged = false;  // the held button has been over a popup item
    // Set by an Alt press inside the loop. The release of the Alt that opened the menu comes
    // without it and so does not close the menu again.
    bool altSeen = false;
    bool endedByKey = false;
    bool chosen = false;
    UINT cmd = 0;
    UINT cmdMsg = WM_COMMAND;
    // Can differ from owner: an MDI child's system menu or restore box in the frame's bar sends
    // its command to the child.
    HWND cmdTarget = 0;
};

// The innermost running loop, for code that gets no Loop argument, such as PopupProc and
// TrackedBarItem. Whoever sets it saves the previous value and puts it back, so loops of different
// owners can nest.
Loop *s_loop = nullptr;

int FirstPopupLevel(const Loop &L) { return L.bar ? 1 : 0; }

// Finds nothing while a popup is still being created, since its handle is stored only after
// CreateWindowEx returns.
Level *LevelOfWindow(HWND wnd) {
    if (!s_loop) {
        return nullptr;
    }
    for (Level &lv : s_loop->levels) {
        if (lv.wnd == wnd) {
            return &lv;
        }
    }
    return nullptr;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Popup windows
//--------------------------------------------------------------------------------------------------

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // A click on a popup must not take the activation from the owner.
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        // Claims the background is erased, leaving the drawing to WM_PAINT and avoiding a flash
        // between the two.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even when no level matches; otherwise the area would
            // stay invalid and WM_PAINT would keep coming.
            HDC hdc = BeginPaint(hwnd, &ps);
            if (Level *lv = LevelOfWindow(hwnd)) {
                if (Menu *m = Lookup(lv->menu)) {
                    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
                    PaintPopup(hdc, *m, lv->sel, lv->size);
                    SelectObject(hdc, old);
                }
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterPopupClass() {
    // Asked each time: the class goes with the window system when the platform restarts.
    WNDCLASS wc{};
    if (GetClassInfo(0, kPopupClass, &wc)) {
        return;
    }
    wc = WNDCLASS{};
    // Lets the system save the pixels under the popup and restore them on closing, sparing the
    // windows below a repaint.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    RegisterClass(&wc);
}

bool IsSysMenu(HMENU menu) { return SystemMenuOwner(menu) != 0; }

// Paints at once rather than when the queue is idle, so the highlight is visible before the owner
// hears of it. The bar has no window of its own and is drawn through the owner.
void Repaint(Loop &L, int level) {
    Level &lv = L.levels[level];
    if (lv.wnd) {
        InvalidateRect(lv.wnd, nullptr, FALSE);
        UpdateWindow(lv.wnd);
    } else {
        RedrawBar(L.owner, lv.menu, lv.sel);
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Selecting and opening items
//--------------------------------------------------------------------------------------------------

void NotifySelect(Loop &L, int level) {
    Level &lv = L.levels[level];
    Menu *m = Lookup(lv.menu);
    if (!m || lv.sel < 0 || lv.sel >= (int)m->items.size()) {
        return;
    }
    const MenuItem &it = m->items[lv.sel];
    // The low word of lParam carries the flags and the high word the menu handle, so the flags are
    // cut to 16 bits.
    UINT flags = (ItemState(it) | MF_HILITE) & 0xFFFF;
    if (L.buttonDown) {
        flags |= MF_MOUSESELECT;
    }
    if (IsSysMenu(lv.menu) || (it.flags & kItemChildSysMenu)) {
        flags |= MF_SYSMENU;
    }
    // An item that opens a popup has no command id to report, so its popup handle is sent instead.
    WPARAM id = (it.flags & MF_POPUP) ? (WPARAM)it.popup : (WPARAM)it.id;
    SendMessage(L.owner, WM_MENUSELECT, id, MAKELPARAM(flags, lv.menu));
}

// Does nothing when the item is already selected, which limits WM_MENUSELECT to real changes. An
// index of -1 clears the highlight without a message, as NotifySelect ignores it.
void Select(Loop &L, int level, int index) {
    Level &lv = L.levels[level];
    if (lv.sel == index) {
        return;
    }
    lv.sel = index;
    Repaint(L, level);
    NotifySelect(L, level);
}

// Destroys popups from the innermost outwards until `level` levels are left. With a bar and two
// popups, level 1 leaves just the bar. References to the closed levels are invalid afterwards.
void CloseFrom(Loop &L, int level) {
    while ((int)L.levels.size() > level && (int)L.levels.size() > 0) {
        Level &lv = L.levels.back();
        if (!lv.wnd) {
            break;  // the bar stays
        }
        DestroyWindow(lv.wnd);
        L.levels.pop_back();
    }
}

// Walks from `from` in direction dir, wrapping at the ends and skipping separators but not greyed
// items. A `from` of -1 starts at the first or last item. With four items, going down from 3 gives
// (3 + 1 + 4) % 4 = 0. The result is -1 when the menu is empty or has nothing but separators.
int NextSelectable(const Menu &m, int from, int dir) {
    int n = (int)m.items.size();
    if (n == 0) {
        return -1;
    }
    int i = from;
    for (int step = 0; step < n; ++step) {
        i = (i + dir + n) % n;
        if (from < 0 && step == 0) {
            i = dir > 0 ? 0 : n - 1;
        }
        if (!(m.items[i].flags & MF_SEPARATOR)) {
            return i;
        }
    }
    return -1;
}

// Creates the popup window for the popup item selected at `level`.
void OpenPopup(Loop &L, int level, bool selectFirst) {
    Level &parent = L.levels[level];
    Menu *pm = Lookup(parent.menu);
    if (!pm || parent.sel < 0 || parent.sel >= (int)pm->items.size()) {
        return;
    }
    const MenuItem &item = pm->items[parent.sel];
    if (!(item.flags & MF_POPUP) || (item.flags & (MF_GRAYED | MF_DISABLED))) {
        return;
    }
    // Copied now, because the owner may rebuild the menu while handling WM_INITMENUPOPUP and leave
    // the item reference dangling.
    HMENU popup = item.popup;
    int index = parent.sel;
    RECT itemRect = item.rect;
    CloseFrom(L, level + 1);
    bool sys = IsSysMenu(popup) || (item.flags & kItemChildSysMenu);
    if (HWND sysOwner = SystemMenuOwner(popup)) {
        // Greying comes before the message, so the owner has the last word on the items' states.
        UpdateSystemMenu(sysOwner, popup);
    }
    SendMessage(L.owner, WM_INITMENUPOPUP, popup, MAKELPARAM(index, sys ? 1 : 0));
    // Looked up only now, after the owner has had its chance to change or destroy the popup. The
    // layout below must measure the final items.
    Menu *m = Lookup(popup);
    if (!m || L.done) {
        return;
    }
    POINT at;
    if (!parent.wnd) {
        RECT wr;
        GetWindowRect(L.owner, &wr);
        RECT br = BarRect(L.owner, parent.menu);
        // From the bar the popup drops below its title. Item rectangles are relative to the bar
        // and the bar's to the window, so three offsets add up: window left 100, bar left 4 and
        // item left 50 give 154.
        at = POINT{wr.left + br.left + itemRect.left, wr.top + br.top + itemRect.bottom};
    } else {
        // A submenu opens beside its item, overlapping the parent popup by two pixels and starting
        // one pixel higher.
        at = POINT{parent.origin.x + itemRect.right - 2, parent.origin.y + itemRect.top - 1};
    }
    Level lv;
    lv.menu = popup;
    HDC hdc = AcquireMenuDC();
    lv.size = LayoutPopup(hdc, *m);
    ReleaseMenuDC(hdc);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (sw > 0 && at.x + lv.size.cx > sw) {
        // A submenu that would cross the right edge flips to the parent's left: a parent at 700
        // and a width of 200 give 502, again with two pixels of overlap. A popup from the bar is
        // just moved left.
        at.x = parent.wnd ? parent.origin.x - lv.size.cx + 2 : sw - lv.size.cx;
    }
    if (sh > 0 && at.y + lv.size.cy > sh) {
        at.y = std::max(0, sh - (int)lv.size.cy);
    }
    at.x = std::max(0, (int)at.x);
    lv.origin = at;
    RegisterPopupClass();
    // This may move the vector's storage, so `parent` must not be used from here on.
    L.levels.push_back(lv);
    HWND wnd = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, at.x, at.y, lv.size.cx,
                              lv.size.cy, L.owner, 0, 0, nullptr);
    L.levels.back().wnd = wnd;
    if (!wnd) {
        // Takes the level out again; one left with no window would be mistaken for the bar.
        L.levels.pop_back();
        return;
    }
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(wnd);
    // Keyboard users need a starting item; with the mouse the highlight waits for the pointer.
    if (selectFirst) {
        Select(L, (int)L.levels.size() - 1, NextSelectable(*m, -1, 1));
    }
}

// Records the command without sending it; Run posts it once the popups are destroyed and the
// capture is released.
void Choose(Loop &L, HMENU menu, const MenuItem &it) {
    L.done = true;
    L.chosen = true;
    if (it.flags & kItemRestoreBox) {
        L.cmdMsg = WM_SYSCOMMAND;
        L.cmd = SC_RESTORE;
        // For the restore box, itemData holds the window that is to be restored.
        L.cmdTarget = (HWND)it.itemData;
        return;
    }
    // A system menu's command goes to the window the menu belongs to, which need not be the one
    // running the loop.
    if (HWND sysOwner = SystemMenuOwner(menu)) {
        L.cmdMsg = WM_SYSCOMMAND;
        L.cmdTarget = sysOwner;
    } else {
        L.cmdMsg = WM_COMMAND;
        L.cmdTarget = L.owner;
    }
    L.cmd = it.id;
}

// Enter (or a mnemonic) on the selected item of `level`.
void Activate(Loop &L, int level) {
    Level &lv = L.levels[level];
    Menu *m = Lookup(lv.menu);
    if (!m || lv.sel < 0 || lv.sel >= (int)m->items.size()) {
        return;
    }
    const MenuItem &it = m->items[lv.sel];
    if (it.flags & MF_POPUP) {
        if (!(it.flags & (MF_GRAYED | MF_DISABLED))) {
            // `lv` must not be used after this call, as opening a popup can move the levels.
            OpenPopup(L, level, true);
        }
        return;
    }
    if (Selectable(it)) {
        Choose(L, lv.menu, it);
    } else {
        L.done = true;  // Enter on a greyed item closes the menu without a command
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The mouse
//--------------------------------------------------------------------------------------------------

bool HitTest(Loop &L, POINT screen, int *level, int *item) {
    // Searches from the innermost level, because a submenu overlaps its parent and lies on top.
    // True means the point is inside a menu; item can still be negative when no item is there.
    for (int l = (int)L.levels.size() - 1; l >= 0; --l) {
        Level &lv = L.levels[l];
        Menu *m = Lookup(lv.menu);
        if (!m) {
            continue;
        }
        POINT p;
        if (lv.wnd) {
            RECT r{lv.origin.x, lv.origin.y, lv.origin.x + lv.size.cx, lv.origin.y + lv.size.cy};
            if (!PtInRect(&r, screen)) {
                continue;
            }
            p = POINT{screen.x - lv.origin.x, screen.y - lv.origin.y};
        } else {
            RECT wr;
            GetWindowRect(L.owner, &wr);
            RECT br = BarRect(L.owner, lv.menu);
            // BarRect is relative to the window, so it is shifted to screen coordinates before the
            // test.
            OffsetRect(&br, wr.left, wr.top);
            if (!PtInRect(&br, screen)) {
                continue;
            }
            p = POINT{screen.x - br.left, screen.y - br.top};
        }
        *level = l;
        *item = HitItem(*m, p);
        return true;
    }
    return false;
}

void MouseMove(Loop &L, POINT pt) {
    int level, item;
    if (!HitTest(L, pt, &level, &item)) {
        // Outside the menus the innermost popup loses its highlight, but a bar keeps its own, and
        // so do the parents of open submenus.
        Level &inner = L.levels.back();
        if (inner.wnd && inner.sel >= 0) {
            inner.sel = -1;
            Repaint(L, (int)L.levels.size() - 1);
        }
        return;
    }
    Level &lv = L.levels[level];
    // Tells a drag through a popup from a plain click on the bar; MouseUp closes the menu on a
    // release outside only after a drag.
    if (lv.wnd && item >= 0 && L.buttonDown) {
        L.dragged = true;
    }
    if (!lv.wnd && !L.buttonDown && (int)L.levels.size() == 1) {
        return;  // keyboard bar mode: the bar follows the mouse only once a popup is open
    }
    if (item < 0 || (Lookup(lv.menu)->items[item].flags & MF_SEPARATOR)) {
        // A gap or separator clears the highlight only in the innermost popup. In an outer one the
        // highlighted item is the parent of the submenu still open.
        if (lv.wnd && (int)L.levels.size() - 1 == level && lv.sel >= 0) {
            lv.sel = -1;
            Repaint(L, level);
        }
        return;
    }
    if (lv.sel == item && (int)L.levels.size() > level + 1) {
        return;  // its popup is already open
    }
    bool changed = lv.sel != item;
    // Popups hanging from the previously selected item go before the new one is highlighted.
    CloseFrom(L, level + 1);
    Select(L, level, item);
    // Fetched after Select, which sends WM_MENUSELECT to the owner and so may have let it change
    // the menu.
    const MenuItem &it = Lookup(lv.menu)->items[item];
    if ((it.flags & MF_POPUP) && (changed || (int)L.levels.size() == level + 1)) {
        OpenPopup(L, level, false);
    }
}

void MouseDown(Loop &L, POINT pt) {
    int level, item;
    if (!HitTest(L, pt, &level, &item)) {
        L.done = true;  // a press outside every menu closes it
        return;
    }
    Level &lv = L.levels[level];
    // A press inside a menu but on no item is ignored and leaves the menu open.
    if (item < 0) {
        return;
    }
    const MenuItem &it = Lookup(lv.menu)->items[item];
    // The restore box acts on the press, without waiting for the release.
    if (it.flags & kItemRestoreBox) {
        Choose(L, lv.menu, it);
        return;
    }
    if (!lv.wnd && lv.sel == item && (int)L.levels.size() > 1) {
        // A second press on the title of the open popup closes the menu.
        L.done = true;
        return;
    }
    // Set before Select, so that WM_MENUSELECT carries MF_MOUSESELECT.
    L.buttonDown = true;
    L.dragged = false;
    CloseFrom(L, level + 1);
    // Clearing the selection makes Select repaint and notify even when the pressed item was
    // already highlighted.
    lv.sel = -1;
    Select(L, level, item);
    if (it.flags & MF_POPUP) {
        OpenPopup(L, level, false);
    }
}

void MouseUp(Loop &L, POINT pt) {
    L.buttonDown = false;
    int level, item;
    if (!HitTest(L, pt, &level, &item)) {
        // Released away from the menus after dragging through a popup: close.
        if (L.dragged) {
            L.done = true;
        }
        return;
    }
    Level &lv = L.levels[level];
    if (item < 0) {
        return;
    }
    const MenuItem &it = Lookup(lv.menu)->items[item];
    if (it.flags & MF_POPUP) {
        // Opens the popup only when none hangs from this level; normally the press has already
        // done so.
        if ((int)L.levels.size() == level + 1) {
            OpenPopup(L, level, false);
        }
        return;  // click-click: the popup stays open
    }
    // Releasing on a greyed item does nothing and keeps the menu open, unlike Enter, which closes
    // it.
    if (Selectable(it)) {
        Choose(L, lv.menu, it);
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The keyboard
//--------------------------------------------------------------------------------------------------

void MoveInBar(Loop &L, int dir) {
    Menu *bar = Lookup(L.levels[0].menu);
    if (!bar) {
        return;
    }
    // Must be read before CloseFrom removes the popups. Left and Right open the neighbour's popup
    // only if one was open before; otherwise just the highlight moves.
    bool reopen = L.levels.size() > 1;
    int next = NextSelectable(*bar, L.levels[0].sel, dir);
    if (next < 0) {
        return;
    }
    CloseFrom(L, 1);
    Select(L, 0, next);
    if (reopen && (bar->items[next].flags & MF_POPUP)) {
        OpenPopup(L, 0, true);
    }
}

// Returns true when the key was used by the menu.
bool KeyDown(Loop &L, UINT vk) {
    // Keys work on the innermost open menu; the outer ones keep their highlight.
    int inner = (int)L.levels.size() - 1;
    Level &lv = L.levels[inner];
    Menu *m = Lookup(lv.menu);
    // The owner can destroy the menu while it is being tracked; there is then nothing left to
    // steer, so the loop ends.
    if (!m) {
        L.done = true;
        return true;
    }
    switch (vk) {
        case VK_MENU: L.altSeen = true; return true;
        case VK_F10: L.done = true; return true;
        case VK_ESCAPE:
            // Esc goes back one level at a time: from a popup to the bar, then from the bar out of
            // the loop. In a lone popup the first level is the last, so it ends at once.
            if (inner > 0) {
                CloseFrom(L, inner);
                if (L.bar && L.levels.size() == 1) {
                    Repaint(L, 0);
                }
            } else {
                L.done = true;
            }
            return true;
        case VK_LEFT:
            // In a submenu Left just closes it. In the first popup below a bar it moves to the
            // previous title, and in a lone popup it does nothing.
            if (inner > FirstPopupLevel(L)) {
                CloseFrom(L, inner);
            } else if (L.bar) {
                MoveInBar(L, -1);
            }
            return true;
        case VK_RIGHT:
            if (lv.wnd && lv.sel >= 0 && (m->items[lv.sel].flags & MF_POPUP)) {
                OpenPopup(L, inner, true);
            } else if (L.bar) {
                // Reached when the selected item opens nothing. MoveInBar closes the popups first,
                // so this works from a nested submenu too.
                MoveInBar(L, 1);
            }
            return true;
        case VK_UP:
        case VK_DOWN:
            // On the bar, Up and Down both open the selected title's popup; in a popup they move
            // the highlight.
            if (!lv.wnd) {
                if (lv.sel >= 0 && (m->items[lv.sel].flags & MF_POPUP)) {
                    OpenPopup(L, inner, true);
                }
            } else {
                int next = NextSelectable(*m, lv.sel, vk == VK_DOWN ? 1 : -1);
                if (next >= 0) {
                    Select(L, inner, next);
                }
            }
            return true;
        case VK_RETURN: Activate(L, inner); return true;
    }
    // Virtual key codes of letters and digits equal their upper-case ASCII characters, so the key
    // can be compared with mnemonics after lowering its case.
    bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (!letter) {
        return false;
    }
    char want = (char)std::tolower((int)vk);
    std::vector<int> hits;
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (!(m->items[i].flags & MF_SEPARATOR) && Mnemonic(m->items[i].text) == want) {
            hits.push_back((int)i);
        }
    }
    if (hits.empty()) {
        MessageBeep(0);
        // The key counts as used although nothing matched, so the owner gets no idle message for
        // it.
        return true;
    }
    // A letter that belongs to one item runs it or opens its popup at once. A shared letter only
    // moves the highlight and leaves the choice to Enter.
    if (hits.size() == 1) {
        CloseFrom(L, inner + 1);
        Select(L, inner, hits[0]);
        Activate(L, inner);
        return true;
    }
    // Several items share the letter: move to the next of them.
    int next = hits[0];
    // Takes the first match below the selection, or the topmost if there is none. With matches at
    // 0, 2 and 5, a selection of 2 moves to 5 and one of 5 wraps to 0.
    for (int h : hits) {
        if (h > lv.sel) {
            next = h;
            break;
        }
    }
    Select(L, inner, next);
    return true;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Running the loop
//--------------------------------------------------------------------------------------------------

POINT MessagePoint(const MSG &msg) {
    // The casts to short keep the sign, as coordinates are negative left of or above the origin.
    // Client mouse messages are converted to screen coordinates; non-client ones already use them.
    POINT p{(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
        ClientToScreen(msg.hwnd, &p);
    }
    return p;
}

void IdleNotify(Loop &L) {
    // The owner gets the innermost popup's window, or 0 while just the bar is active.
    HWND popupWnd = L.levels.empty() ? 0 : L.levels.back().wnd;
    SendMessage(L.owner, WM_ENTERIDLE, MSGF_MENU, (LPARAM)popupWnd);
}

// Drops the character messages that follow the key which ended the loop, so a mnemonic or
// Enter does not also reach the focused window.
void DropPendingChars() {
    MSG m;
    // Peeks without removing and stops at the first other key message, so keys typed ahead after
    // the menu closed are kept.
    while (PeekMessage(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) {
        if (m.message != WM_CHAR && m.message != WM_SYSCHAR && m.message != WM_DEADCHAR &&
            m.message != WM_SYSDEADCHAR) {
            break;
        }
        PeekMessage(&m, 0, m.message, m.message, PM_REMOVE);
    }
}

// Runs until done, then takes everything down in a fixed order: popups, loop pointer, capture, bar
// highlight, closing notification and finally the command. It must also be called when done is
// already set, since the clean-up is here.
void Run(Loop &L) {
    Loop *outer = s_loop;
    s_loop = &L;
    HWND oldCapture = GetCapture();
    // With the capture, mouse messages reach this loop even when the pointer is over another
    // window of the program.
    SetCapture(L.owner);
    while (!L.done) {
        if (!IsWindow(L.owner)) {
            break;
        }
        MSG msg;
        // Looks without removing: an empty queue means GetMessage is about to wait, which is the
        // moment to send WM_ENTERIDLE. The owner may end the loop in response, hence the second
        // test of done.
        if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
            IdleNotify(L);
            if (L.done) {
                break;
            }
        }
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        UINT t = msg.message;
        bool clientMouse = t >= WM_MOUSEFIRST && t <= WM_MOUSELAST;
        bool ncMouse = t >= WM_NCMOUSEMOVE && t <= WM_NCRBUTTONDBLCLK;
        if (clientMouse || ncMouse) {
            POINT pt = MessagePoint(msg);
            // Maps a non-client message to its client twin, as the two ranges have the same order:
            // WM_NCLBUTTONDOWN is 0xA1 - 0xA0 + 0x200 = 0x201, WM_LBUTTONDOWN.
            UINT base = ncMouse ? t - WM_NCMOUSEMOVE + WM_MOUSEMOVE : t;
            if (base == WM_MOUSEMOVE) {
                MouseMove(L, pt);
            } else if (base == WM_LBUTTONDOWN || base == WM_LBUTTONDBLCLK ||
                       base == WM_RBUTTONDOWN) {
                MouseDown(L, pt);
            } else if (base == WM_LBUTTONUP || base == WM_RBUTTONUP) {
                MouseUp(L, pt);
            }
            // Mouse messages are not dispatched, so the windows under the pointer do not react
            // while a menu is open.
            continue;
        }
        if (t == WM_KEYDOWN || t == WM_SYSKEYDOWN) {
            bool used = KeyDown(L, (UINT)msg.wParam);
            if (L.done) {
                L.endedByKey = true;
            } else if (!used) {
                // A key the menu does not use (F1 for menu help): the owner sees it held now.
                IdleNotify(L);
            }
            continue;
        }
        if (t == WM_KEYUP || t == WM_SYSKEYUP) {
            if (msg.wParam == VK_MENU && L.altSeen) {
                L.done = true;
            }
            continue;
        }
        if (t == WM_CHAR || t == WM_SYSCHAR || t == WM_DEADCHAR || t == WM_SYSDEADCHAR) {
            // KeyDown has already dealt with the key, so its character must not reach the focused
            // window.
            continue;
        }
        if (t == WM_CANCELMODE) {
            // Ends the loop, but the message is still dispatched so that its window can cancel its
            // own state.
            L.done = true;
        }
        // Paint, timer and other messages go on to their windows, which keeps the program alive
        // during tracking.
        DispatchMessage(&msg);
    }
    CloseFrom(L, FirstPopupLevel(L) == 0 ? 0 : 1);
    for (Level &lv : L.levels) {
        if (lv.wnd) {
            DestroyWindow(lv.wnd);
        }
    }
    L.levels.clear();
    // Restored before the bar is redrawn, so TrackedBarItem no longer reports a highlight for it.
    s_loop = outer;
    // Released only if the owner still has it; a handler may have given the capture to another
    // window meanwhile.
    if (GetCapture() == L.owner) {
        ReleaseCapture();
    }
    if (oldCapture && oldCapture != L.owner && IsWindow(oldCapture)) {
        SetCapture(oldCapture);
    }
    if (L.bar && IsWindow(L.owner)) {
        RedrawBar(L.owner, L.bar, -1);
    }
    if (IsWindow(L.owner)) {
        // Flags of 0xFFFF with no menu are the standard sign that the menu has closed, letting the
        // owner clear its help text.
        SendMessage(L.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    }
    if (L.endedByKey) {
        DropPendingChars();
    }
    // Posted rather than sent, so the command runs from the application's own loop after this one
    // has returned. The target may have been destroyed during tracking.
    if (L.chosen && IsWindow(L.cmdTarget)) {
        PostMessage(L.cmdTarget, L.cmdMsg, L.cmd, 0);
    }
}

// Climbs through child windows to the first window without WS_CHILD, because the bar belongs to
// the top-level window while a control has the focus.
HWND TopLevel(HWND hwnd) {
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        HWND p = GetParent(hwnd);
        if (!p) {
            break;
        }
        hwnd = p;
    }
    return hwnd;
}

// Starts a loop on a lone popup shown at screen point `at`.
void RunLonePopup(HWND owner, HMENU popup, POINT at, UINT align, bool mouse, bool sysIndex) {
    Menu *m = Lookup(popup);
    // One owner cannot run two loops at once. A different owner may, and its loop then nests.
    if (!m || (s_loop && s_loop->owner == owner)) {
        return;
    }
    Loop L;
    L.owner = owner;
    // Starting with the button held lets the user drag into the popup and release on an item.
    L.buttonDown = mouse;
    if (sysIndex) {
        if (HWND so = SystemMenuOwner(popup)) {
            UpdateSystemMenu(so, popup);
        }
        // WM_INITMENU is sent for the system menu but not for TrackPopupMenu, which sends just the
        // WM_INITMENUPOPUP below.
        SendMessage(owner, WM_INITMENU, popup, 0);
    }
    SendMessage(owner, WM_INITMENUPOPUP, popup, MAKELPARAM(0, sysIndex ? 1 : 0));
    m = Lookup(popup);
    if (!m || !IsWindow(owner)) {
        return;
    }
    Level lv;
    lv.menu = popup;
    HDC hdc = AcquireMenuDC();
    lv.size = LayoutPopup(hdc, *m);
    ReleaseMenuDC(hdc);
    // Alignment shifts the popup relative to the given x: at 300 with a width of 120 it starts at
    // 180 when right-aligned and at 240 when centred.
    if (align & TPM_RIGHTALIGN) {
        at.x -= lv.size.cx;
    } else if (align & TPM_CENTERALIGN) {
        at.x -= lv.size.cx / 2;
    }
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (sw > 0 && at.x + lv.size.cx > sw) {
        at.x = sw - lv.size.cx;
    }
    if (sh > 0 && at.y + lv.size.cy > sh) {
        at.y = sh - lv.size.cy;
    }
    // Applied last, so a popup larger than the screen still shows its top left corner.
    at.x = std::max(0, (int)at.x);
    at.y = std::max(0, (int)at.y);
    lv.origin = at;
    RegisterPopupClass();
    L.levels.push_back(lv);
    Loop *outer = s_loop;
    s_loop = &L;
    HWND wnd = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, at.x, at.y, lv.size.cx,
                              lv.size.cy, owner, 0, 0, nullptr);
    s_loop = outer;
    if (!wnd) {
        return;
    }
    L.levels[0].wnd = wnd;
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(wnd);
    if (!mouse) {
        s_loop = &L;
        Select(L, 0, NextSelectable(*m, -1, 1));
        s_loop = outer;
    }
    Run(L);
}

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Entry points
//--------------------------------------------------------------------------------------------------

int TrackedBarItem(HMENU menu) {
    // Lets a repaint of the bar during tracking draw the right highlight. It answers for the
    // innermost loop only.
    if (s_loop && s_loop->bar == menu && !s_loop->levels.empty()) {
        return s_loop->levels[0].sel;
    }
    return -1;
}

void RunMenuBar(HWND hwnd, POINT screenPt) {
    HMENU bar = GetMenu(hwnd);
    // A second press on the bar of a window that is already tracking a menu must not start another
    // loop.
    if (!Lookup(bar) || (s_loop && s_loop->owner == hwnd)) {
        return;
    }
    Loop L;
    L.owner = hwnd;
    L.bar = bar;
    // Sent before the bar is tracked, so the owner can adjust its items; it may even destroy the
    // window, which is tested next.
    SendMessage(hwnd, WM_INITMENU, bar, 0);
    if (!IsWindow(hwnd)) {
        return;
    }
    Level lv;
    lv.menu = bar;
    L.levels.push_back(lv);
    Loop *outer = s_loop;
    s_loop = &L;
    // Replays the press that led here, so the loop starts with the title selected and its popup
    // open. s_loop is set around it because the popup paints itself while opening.
    MouseDown(L, screenPt);
    s_loop = outer;
    Run(L);
}

// FALSE is returned before any message goes to the owner, so the caller can still treat the key as
// unused.
BOOL RunKeyboardMenu(HWND hwnd, UINT key) {
    hwnd = TopLevel(hwnd);
    if (!IsWindow(hwnd) || (s_loop && s_loop->owner == hwnd)) {
        return FALSE;
    }
    if (key == ' ') {
        if (!GetSystemMenu(hwnd, FALSE)) {
            return FALSE;
        }
        TrackSystemMenu(hwnd, POINT{0, 0});
        return TRUE;
    }
    HMENU bar = GetMenu(hwnd);
    Menu *m = Lookup(bar);
    // With no usable bar, Alt alone falls back to the system menu; Alt with a letter finds nothing
    // to open.
    if (!m || IsIconic(hwnd)) {
        if (key == 0 && GetSystemMenu(hwnd, FALSE)) {
            TrackSystemMenu(hwnd, POINT{0, 0});
            return TRUE;
        }
        return FALSE;
    }
    int start = -1;
    if (key == 0) {
        start = NextSelectable(*m, -1, 1);
    } else {
        // Takes the first bar item with this mnemonic; duplicates are not cycled through here, as
        // they are in KeyDown.
        char want = (char)std::tolower((int)(key & 0xFF));
        for (size_t i = 0; i < m->items.size(); ++i) {
            if (!(m->items[i].flags & MF_SEPARATOR) && Mnemonic(m->items[i].text) == want) {
                start = (int)i;
                break;
            }
        }
        if (start < 0) {
            return FALSE;
        }
    }
    if (start < 0) {
        return FALSE;
    }
    Loop L;
    L.owner = hwnd;
    L.bar = bar;
    SendMessage(hwnd, WM_INITMENU, bar, 0);
    if (!IsWindow(hwnd) || !Lookup(bar)) {
        // TRUE although no menu opened: the key was matched and the owner has already been told.
        return TRUE;
    }
    Level lv;
    lv.menu = bar;
    L.levels.push_back(lv);
    Loop *outer = s_loop;
    s_loop = &L;
    Select(L, 0, start);
    // A letter opens the title's popup at once, or runs the item if it is a plain command. In that
    // case the loop is already done, and endedByKey makes Run drop the key's character.
    if (key != 0) {
        Activate(L, 0);
        if (L.done) {
            L.endedByKey = true;
        }
    }
    s_loop = outer;
    Run(L);
    return TRUE;
}

// Works out the position from the window itself, so callers may pass any point.
void RunSystemMenu(HWND hwnd, POINT screenPt) {
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    if (!sys) {
        return;
    }
    // The system menu drops below the system menu box (or opens above an icon).
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT at{wr.left, wr.bottom};
    if (!IsIconic(hwnd)) {
        POINT client{0, 0};
        ClientToScreen(hwnd, &client);
        // For a child window GetMenu would return its control id rather than a menu, so the bar is
        // taken as absent.
        HMENU bar = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? 0 : GetMenu(hwnd);
        int barH = 0;
        if (bar) {
            RECT cr;
            GetClientRect(hwnd, &cr);
            barH = MenuBarHeight(bar, cr.right);
        }
        // The client area starts below the bar, so the bar's height is taken off to reach the
        // caption's lower edge: a client top of 120 and a bar of 20 give y = 100.
        at = POINT{client.x, client.y - barH};
    }
    // A button still held means the menu was opened by a press, so no item is preselected and
    // dragging works.
    bool mouse = GetKeyState(VK_LBUTTON) < 0;
    RunLonePopup(hwnd, sys, at, TPM_LEFTALIGN, mouse, true);
}

}  // namespace plat::menus

// Returns after tracking has ended. TRUE means the menu was accepted, not that an item was chosen;
// a choice arrives later as a posted message.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *r) {
    if (!plat::menus::Lookup(menu) || !IsWindow(owner)) {
        return FALSE;
    }
    // Either button counts, since context menus are often opened with the right one.
    bool mouse = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0;
    plat::menus::RunLonePopup(owner, menu, POINT{x, y}, flags, mouse, false);
    return TRUE;
}
