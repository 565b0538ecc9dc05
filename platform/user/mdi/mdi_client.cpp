// The "mdiclient" window: creates, activates, maximises, restores, minimises, arranges and
// destroys the MDI children, keeps the Window menu's list of them, merges a maximised child's
// system menu and restore box into the frame's menu bar, and scrolls when children lie
// outside its area.
//
// Index of this file:
// [SECTION] Client records and helpers
// [SECTION] Merging the maximised child into the frame
// [SECTION] Finding clients, title and Window menu
// [SECTION] Activating, sizing and destroying children
// [SECTION] Tiling, cascading and arranging
// [SECTION] Scrolling
// [SECTION] The client's window procedure
// [SECTION] Registration
#include "platform/user/mdi/mdi_client.h"

#include <algorithm>
#include <cstdio>

#include "platform/user/menus/menu_table.h"
#include "platform/user/system_classes.h"
#include "platform/user/wm.h"

namespace plat::mdi {

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Client records and helpers
//--------------------------------------------------------------------------------------------------

std::map<HWND, Client> &Clients() {
    // The map is built on first use and its nodes do not move, so a Client pointer taken from it
    // stays valid while records for other clients come and go.
    static std::map<HWND, Client> clients;
    return clients;
}

// Gives at most 255 characters of the title, and an empty string when the window has no text.
std::string TextOf(HWND hwnd) {
    char buf[256] = {0};
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
}

// The distance between one cascaded window and the next: a caption of 20 and a frame of 4 give 23,
// so each caption stays visible. The floor of 4 keeps the step positive whatever the metrics are.
int CascadeStep() {
    return std::max(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1, 4);
}

// Children that are gone (destroyed without the client's knowing) leave the lists.
void Prune(Client &c) {
    auto dead = [](HWND h) { return !IsWindow(h); };
    size_t before = c.children.size();
    c.children.erase(std::remove_if(c.children.begin(), c.children.end(), dead), c.children.end());
    c.recent.erase(std::remove_if(c.recent.begin(), c.recent.end(), dead), c.recent.end());
    // The handle is only cleared here. No successor is chosen, because Prune runs inside lookups
    // and must not send messages.
    if (c.active && !IsWindow(c.active)) {
        c.active = 0;
    }
    // Child i carries the id firstId + i, the same number its Window menu entry gets, so a change
    // in the count means numbering them afresh.
    if (c.children.size() != before) {
        for (size_t i = 0; i < c.children.size(); ++i) {
            SetWindowWord(c.children[i], GWW_ID, (WORD)(c.firstId + i));
        }
    }
}

// A client rectangle starts at 0,0, so its right and bottom serve as width and height in the
// scrolling code below.
RECT ClientArea(Client &c) {
    RECT r;
    GetClientRect(c.hwnd, &r);
    return r;
}

// The result is in the coordinates SetWindowPos expects for a child. Its left and top are negative
// when the child lies partly beyond the client's left or top edge.
RECT RectInClient(Client &c, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(c.hwnd, &tl);
    ScreenToClient(c.hwnd, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// The area tiling and cascading use: the client less the rows holding icons.
RECT ArrangeArea(Client &c) {
    RECT area = ClientArea(c);
    for (HWND h : c.children) {
        if (IsIconic(h) && IsWindowVisible(h)) {
            RECT r = RectInClient(c, h);
            // The highest visible icon decides: in a client 300 high with icon tops at 260 and
            // 220, the area ends at 218.
            area.bottom = std::min(area.bottom, (int)r.top - 2);
        }
    }
    // Icons can reach the top of the client, and the area must still be at least one pixel high
    // for the layout that divides it.
    if (area.bottom < area.top + 1) {
        area.bottom = area.top + 1;
    }
    return area;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Merging the maximised child into the frame
//--------------------------------------------------------------------------------------------------

void Unmerge(Client &c) {
    plat::menus::Menu *bar = plat::menus::Lookup(GetMenu(c.frame));
    if (bar) {
        auto &items = bar->items;
        // The merged items are known by their flags and not by position, so items the program has
        // added around them stay untouched.
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [](const plat::menus::MenuItem &it) {
                                       return (it.flags & (plat::menus::kItemChildSysMenu |
                                                           plat::menus::kItemRestoreBox)) != 0;
                                   }),
                    items.end());
        DrawMenuBar(c.frame);
    }
    // frameTitle is only filled by a merge, so without a merged child there is nothing to put back
    // and the frame keeps its text.
    if (c.mergedChild) {
        SetWindowText(c.frame, c.frameTitle.c_str());
    }
    c.mergedChild = 0;
}

void Merge(Client &c, HWND child) {
    HMENU barH = GetMenu(c.frame);
    plat::menus::Menu *bar = plat::menus::Lookup(barH);
    // The title is saved on the first merge only. When one maximised child replaces another, the
    // frame already reads "Editor - A", and saving that would lead to "Editor - A - B".
    if (!c.mergedChild) {
        c.frameTitle = TextOf(c.frame);
    }
    if (bar) {
        auto &items = bar->items;
        // Items from an earlier merge go first, which makes repeated calls harmless: Maximize
        // merges, and the Activate it calls can merge again.
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [](const plat::menus::MenuItem &it) {
                                       return (it.flags & (plat::menus::kItemChildSysMenu |
                                                           plat::menus::kItemRestoreBox)) != 0;
                                   }),
                    items.end());
        HMENU sys = GetSystemMenu(child, FALSE);
        if (sys) {
            plat::menus::MenuItem box;
            box.flags = MF_POPUP | MF_BITMAP | plat::menus::kItemChildSysMenu;
            box.popup = sys;
            box.id = sys;
            // Inserting at the front moves the program's own menus one position to the right for
            // as long as the child is merged.
            items.insert(items.begin(), box);
        }
        plat::menus::MenuItem restore;
        restore.flags = MF_BITMAP | MF_HELP | plat::menus::kItemRestoreBox;
        restore.id = SC_RESTORE;
        // The restore box carries its child's handle, so the item itself tells which window
        // SC_RESTORE is meant for.
        restore.itemData = (LPARAM)child;
        items.push_back(restore);
        DrawMenuBar(c.frame);
    }
    // This must be set before the title is updated, because UpdateFrameTitle reads it and does
    // nothing while it is 0.
    c.mergedChild = child;
    UpdateFrameTitle(c);
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Finding clients, title and Window menu
//--------------------------------------------------------------------------------------------------

Client *FindClient(HWND client) {
    auto &clients = Clients();
    auto it = clients.find(client);
    if (it == clients.end()) {
        return nullptr;
    }
    // A record that outlived its window is dropped on lookup, and the caller sees the same null as
    // for a window that never was a client.
    if (!IsWindow(client)) {
        clients.erase(it);
        return nullptr;
    }
    // Each successful lookup cleans the lists, so a message handler starts with live windows.
    // Messages it sends can still destroy some, hence the further IsWindow tests below.
    Prune(it->second);
    return &it->second;
}

Client *ClientOfChild(HWND child) {
    if (!IsWindow(child)) {
        return nullptr;
    }
    Client *c = FindClient(GetParent(child));
    // Having a client as parent is not enough: the window must also be in its list of children.
    if (!c || std::find(c->children.begin(), c->children.end(), child) == c->children.end()) {
        return nullptr;
    }
    return c;
}

void UpdateFrameTitle(Client &c) {
    if (!c.mergedChild || !IsWindow(c.mergedChild)) {
        return;
    }
    // The title is built from the saved text and not from the frame's current one, so calling this
    // again after the child's title changes replaces the old part instead of adding to it.
    std::string title = c.frameTitle + " - " + TextOf(c.mergedChild);
    SetWindowText(c.frame, title.c_str());
}

RECT MaximizedRect(Client &c, HWND child) {
    RECT r = ClientArea(c);
    DWORD style = (DWORD)GetWindowLong(child, GWL_STYLE) & ~(WS_MAXIMIZE | WS_MINIMIZE);
    // The client area is grown outwards by the child's frame and caption, so these fall outside
    // the client and the child's inner area fills it. With a frame of 4 and a caption of 20, a
    // client of 400 x 300 gives -4,-24 to 404,304.
    AdjustWindowRect(&r, style, FALSE);
    return r;
}

void UpdateWindowMenu(Client &c) {
    plat::menus::Menu *m = plat::menus::Lookup(c.windowMenu);
    if (!m) {
        return;
    }
    // The program's check images stay with their ids (it marks items by command).
    std::map<UINT, std::pair<HBITMAP, HBITMAP>> images;
    auto mine = [&](const plat::menus::MenuItem &it) {
        // The range includes one id past the listed children, used by "More Windows". Popups are
        // left out because their id can be a menu handle, as in Merge, which might fall inside the
        // range by chance.
        return !(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id >= c.firstId &&
               it.id <= c.firstId + kMenuChildren;
    };
    for (const auto &it : m->items) {
        if (mine(it)) {
            images[it.id] = {it.uncheckedBmp, it.checkedBmp};
        }
    }
    m->items.erase(std::remove_if(m->items.begin(), m->items.end(), mine), m->items.end());
    // This works only after the entries are gone, since the separator is then the last item. The
    // flag keeps a closing separator that belongs to the program from being taken.
    if (c.separatorAdded && !m->items.empty() && (m->items.back().flags & MF_SEPARATOR)) {
        m->items.pop_back();
    }
    c.separatorAdded = false;
    if (c.children.empty()) {
        return;
    }
    AppendMenu(c.windowMenu, MF_SEPARATOR, 0, nullptr);
    c.separatorAdded = true;
    int shown = std::min((int)c.children.size(), kMenuChildren);
    for (int i = 0; i < shown; ++i) {
        HWND h = c.children[i];
        char label[300];
        std::snprintf(label, sizeof label, "&%d %s", i + 1, TextOf(h).c_str());
        // With firstId 100 and children A and B, the entries are "&1 A" with id 100 and "&2 B"
        // with id 101, matching the ids of the child windows.
        UINT id = c.firstId + i;
        AppendMenu(c.windowMenu, MF_STRING | (h == c.active ? MF_CHECKED : 0), id, label);
        auto img = images.find(id);
        if (img != images.end()) {
            SetMenuItemBitmaps(c.windowMenu, id, MF_BYCOMMAND, img->second.first,
                               img->second.second);
        }
    }
    if ((int)c.children.size() > kMenuChildren) {
        AppendMenu(c.windowMenu, MF_STRING, c.firstId + kMenuChildren, "&More Windows...");
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Activating, sizing and destroying children
//--------------------------------------------------------------------------------------------------

void Activate(Client &c, HWND child) {
    // A zero child is let through and means that no child is to be active. A handle that is not in
    // the list is ignored, so a child cannot become active before CreateChild has recorded it.
    if (child && std::find(c.children.begin(), c.children.end(), child) == c.children.end()) {
        return;
    }
    HWND old = c.active;
    // Activating the active child again sends no messages. It only brings the focus back, and only
    // while the frame is the active window, so another window's focus is not taken.
    if (child == old) {
        if (child && GetFocus() != child && !IsChild(child, GetFocus()) &&
            GetActiveWindow() == c.frame) {
            SetFocus(child);
        }
        return;
    }
    // Set before any window is shown or told, so code that runs inside those calls and asks for
    // the active child gets the new one.
    c.active = child;
    if (child) {
        // recent runs from least to most recently active without duplicates. Minimize and Destroy
        // read it from the back to find a successor.
        c.recent.erase(std::remove(c.recent.begin(), c.recent.end(), child), c.recent.end());
        c.recent.push_back(child);
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // While one child is maximised, the one activated takes its place.
    if (c.maximized && old && IsWindow(old) && child && !IsIconic(child)) {
        // The old child goes back to normal size before the new one is maximised, so the two are
        // not maximised together. An icon does not take over the maximised state.
        ShowWindow(old, SW_SHOWNOACTIVATE);
        ShowWindow(child, SW_SHOWMAXIMIZED);
        Merge(c, child);
    }
    // The child losing activation is told first, then the one gaining it. In both messages the low
    // word of lParam is the new child and the high word the old one.
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELPARAM(child, old));
    }
    if (child && IsWindow(child)) {
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELPARAM(child, old));
        // The focus is read only after the child has handled WM_MDIACTIVATE, so a child that gave
        // the focus to one of its own controls keeps it there.
        HWND f = GetFocus();
        if (IsWindow(child) && f != child && !IsChild(child, f) &&
            (GetActiveWindow() == c.frame || !GetActiveWindow())) {
            SetFocus(child);
        }
    }
    // This comes last because the check mark is placed by comparing each child with c.active.
    UpdateWindowMenu(c);
}

// Tells the other children that `child` was maximised (SIZE_MAXHIDE) or restored
// (SIZE_MAXSHOW).
void SizeOthers(Client &c, HWND child, WPARAM type) {
    for (HWND h : c.children) {
        if (h != child) {
            SendMessage(h, WM_SIZE, type, 0);
        }
    }
}

void Maximize(Client &c, HWND child) {
    if (!IsWindow(child)) {
        return;
    }
    if (c.maximized && c.active && c.active != child && IsWindow(c.active)) {
        ShowWindow(c.active, SW_SHOWNOACTIVATE);
    }
    ShowWindow(child, SW_SHOWMAXIMIZED);
    // The flag is set before Activate runs, so with another child still active Activate takes its
    // swap path as well. That repeats the two ShowWindow calls and the merge with the same
    // outcome.
    c.maximized = true;
    Merge(c, child);
    SizeOthers(c, child, SIZE_MAXHIDE);
    Activate(c, child);
    UpdateScrollBars(c);
}

void Restore(Client &c, HWND child) {
    if (!IsWindow(child)) {
        return;
    }
    // Read now, because the ShowWindow call below ends the maximised state.
    bool wasMax = IsZoomed(child);
    if (IsIconic(child)) {
        ShowWindow(child, SW_RESTORE);  // asks WM_QUERYOPEN
        // The child may refuse to open. It is then still an icon, and neither the activation nor
        // the frame may change.
        if (IsIconic(child)) {
            return;
        }
        // An icon that was maximised before it was minimised can come back maximised, and the
        // frame has to take in its menu items again.
        if (IsZoomed(child)) {
            c.maximized = true;
            Merge(c, child);
        }
        Activate(c, child);
        UpdateScrollBars(c);
        return;
    }
    if (wasMax) {
        ShowWindow(child, SW_SHOWNOACTIVATE);
        if (child == c.mergedChild || child == c.active) {
            c.maximized = false;
            Unmerge(c);
        }
        SizeOthers(c, child, SIZE_MAXSHOW);
    }
    Activate(c, child);
    UpdateScrollBars(c);
}

void Minimize(Client &c, HWND child) {
    if (!IsWindow(child) || IsIconic(child)) {
        return;
    }
    // This has to be asked before the child is minimised, as IsZoomed no longer holds for an icon.
    if (IsZoomed(child)) {
        c.maximized = false;
        Unmerge(c);
    }
    ShowWindow(child, SW_SHOWMINNOACTIVE);
    // The next child that is not an icon becomes active; the icon stays active when none is.
    if (child == c.active) {
        for (auto it = c.recent.rbegin(); it != c.recent.rend(); ++it) {
            if (*it != child && IsWindow(*it) && !IsIconic(*it)) {
                // Activate reorders c.recent and so invalidates the iterator, which is why the
                // loop must end right after this call.
                Activate(c, *it);
                break;
            }
        }
    }
    UpdateScrollBars(c);
}

void Destroy(Client &c, HWND child) {
    auto pos = std::find(c.children.begin(), c.children.end(), child);
    if (pos == c.children.end()) {
        return;
    }
    bool wasActive = child == c.active;
    // Both facts are noted now because active and maximized are cleared further down, before the
    // successor is chosen.
    bool keepMax = c.maximized && wasActive;
    if (child == c.mergedChild) {
        Unmerge(c);
    }
    // The child leaves the lists before DestroyWindow. The WM_PARENTNOTIFY that follows then finds
    // no entry, and the clean-up is not done twice.
    c.children.erase(pos);
    c.recent.erase(std::remove(c.recent.begin(), c.recent.end(), child), c.recent.end());
    if (wasActive) {
        c.active = 0;
        c.maximized = false;
        // The child hears of its deactivation while it still exists. With active already 0, the
        // later Activate does not message it again.
        SendMessage(child, WM_NCACTIVATE, FALSE, 0);
        SendMessage(child, WM_MDIACTIVATE, FALSE, MAKELPARAM(0, child));
    }
    ShowWindow(child, SW_HIDE);
    DestroyWindow(child);
    // Closes the gap in the numbering: ids 100, 101 and 102 become 100 and 101 when the middle
    // child goes.
    for (size_t i = 0; i < c.children.size(); ++i) {
        SetWindowWord(c.children[i], GWW_ID, (WORD)(c.firstId + i));
    }
    if (wasActive && !c.recent.empty()) {
        HWND next = c.recent.back();
        Activate(c, next);
        // The successor inherits the maximised state, unless it is an icon, which is activated but
        // stays an icon.
        if (keepMax && !IsIconic(next)) {
            Maximize(c, next);
        }
    }
    // With the last child gone and the focus nowhere, the client takes it so that keyboard input
    // still has a window to go to.
    if (c.children.empty() && GetFocus() == 0 && IsWindow(c.frame)) {
        SetFocus(c.hwnd);
    }
    UpdateWindowMenu(c);
    UpdateScrollBars(c);
}

// Creation order, cyclic; Ctrl+F6 visits every child in turn.
void Next(Client &c, HWND from, bool previous) {
    if (c.children.size() < 2) {
        return;
    }
    if (!from) {
        from = c.active;
    }
    auto pos = std::find(c.children.begin(), c.children.end(), from);
    // A window that is not in the list counts as the first child.
    size_t i = pos == c.children.end() ? 0 : (size_t)(pos - c.children.begin());
    size_t n = c.children.size();
    // Adding n before subtracting keeps the unsigned value from wrapping below zero: with three
    // children, going back from 0 gives 2, and going forward from 2 gives 0.
    size_t j = previous ? (i + n - 1) % n : (i + 1) % n;
    HWND target = c.children[j];
    // Activate hands the maximised state only to a child that is not an icon, so an icon is opened
    // first.
    if (c.maximized && IsIconic(target)) {
        ShowWindow(target, SW_RESTORE);
    }
    Activate(c, target);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Tiling, cascading and arranging
//--------------------------------------------------------------------------------------------------

namespace {

std::vector<HWND> Arrangeable(Client &c, bool skipDisabled) {
    std::vector<HWND> out;
    // The active child comes first in a tile and last (on top) in a cascade.
    if (c.active && IsWindowVisible(c.active) && !IsIconic(c.active)) {
        out.push_back(c.active);
    }
    for (HWND h : c.children) {
        // Hidden children and icons are not laid out. The active child is skipped because it is
        // already at the front.
        if (h == c.active || !IsWindowVisible(h) || IsIconic(h)) {
            continue;
        }
        if (skipDisabled && !IsWindowEnabled(h)) {
            continue;
        }
        out.push_back(h);
    }
    return out;
}

void RestoreMaximized(Client &c) {
    if (c.maximized && c.active && IsZoomed(c.active)) {
        ShowWindow(c.active, SW_SHOWNOACTIVATE);
        c.maximized = false;
        Unmerge(c);
    }
}

}  // namespace

void Tile(Client &c, UINT how) {
    // This must come before the list and area are taken, so that the child which was maximised is
    // laid out at its normal size like the others.
    RestoreMaximized(c);
    std::vector<HWND> list = Arrangeable(c, how & MDITILE_SKIPDISABLED);
    std::vector<RECT> rects = TileRects((int)list.size(), ArrangeArea(c), how & MDITILE_HORIZONTAL);
    for (size_t i = 0; i < list.size(); ++i) {
        // rects runs parallel to list, one rectangle for each window in the same order.
        const RECT &r = rects[i];
        SetWindowPos(list[i], 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UpdateScrollBars(c);
}

void Cascade(Client &c, UINT how) {
    RestoreMaximized(c);
    std::vector<HWND> list = Arrangeable(c, how & MDITILE_SKIPDISABLED);
    if (!list.empty()) {
        // The list A, B, C becomes B, C, A. Each window is then put on top in turn, so A ends
        // above the rest. The test for an empty list is needed because begin() + 1 would pass its
        // end.
        std::rotate(list.begin(), list.begin() + 1, list.end());  // the active one last
    }
    std::vector<RECT> rects = CascadeRects((int)list.size(), ArrangeArea(c), CascadeStep());
    for (size_t i = 0; i < list.size(); ++i) {
        const RECT &r = rects[i];
        SetWindowPos(list[i], HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE);
    }
    UpdateScrollBars(c);
}

void ArrangeIcons(HWND parent) {
    Window *p = FromHandle(parent);
    if (!p) {
        return;
    }
    std::vector<Window *> icons;
    // Back to front of the z-order gives a stable order: the oldest icon first.
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        if (((*it)->style & WS_MINIMIZE) && ((*it)->style & WS_VISIBLE)) {
            icons.push_back(*it);
        }
    }
    // All slots are given up before the first icon is placed, so none enters the placing loop
    // still holding its earlier one.
    for (Window *w : icons) {
        w->iconSlot = -1;
    }
    for (Window *w : icons) {
        HWND h = w->hwnd;
        RECT before = w->rect;
        PlaceIcon(w);
        RECT slot = w->rect;
        // PlaceIcon writes the new place straight into the window's record. The old rectangle is
        // put back so that SetWindowPos starts from the real position and carries out the move
        // itself.
        w->rect = before;
        SetWindowPos(h, 0, slot.left, slot.top, slot.right - slot.left, slot.bottom - slot.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Scrolling
//--------------------------------------------------------------------------------------------------

void UpdateScrollBars(Client &c) {
    DWORD style = (DWORD)GetWindowLong(c.hwnd, GWL_STYLE);
    if (!(style & (WS_HSCROLL | WS_VSCROLL))) {
        return;
    }
    RECT area = ClientArea(c);
    // The union starts from the visible area, so it can only reach beyond it where a child does.
    RECT all = area;
    bool any = false;
    // A maximised child's frame lies outside the client on purpose and would call for scroll bars.
    // With any left false, both ranges become 0 and the bars are hidden.
    if (!c.maximized) {
        for (HWND h : c.children) {
            if (!IsWindowVisible(h)) {
                continue;
            }
            RECT r = RectInClient(c, h);
            UnionRect(&all, &all, &r);
            any = true;
        }
    }
    bool needH = any && (all.left < area.left || all.right > area.right);
    bool needV = any && (all.top < area.top || all.bottom > area.bottom);
    // Positions count pixels from the leftmost (topmost) edge of what lies in the client.
    if (style & WS_HSCROLL) {
        // In a client 400 wide with children spanning -50 to 500, the union is 550 wide. The range
        // is then 0 to 150 and the position 50, the pixels hidden on the left.
        SetScrollRange(c.hwnd, SB_HORZ, 0, needH ? (all.right - all.left) - area.right : 0, FALSE);
        SetScrollPos(c.hwnd, SB_HORZ, needH ? area.left - all.left : 0, TRUE);
        ShowScrollBar(c.hwnd, SB_HORZ, needH);
    }
    if (style & WS_VSCROLL) {
        SetScrollRange(c.hwnd, SB_VERT, 0, needV ? (all.bottom - all.top) - area.bottom : 0, FALSE);
        SetScrollPos(c.hwnd, SB_VERT, needV ? area.top - all.top : 0, TRUE);
        ShowScrollBar(c.hwnd, SB_VERT, needV);
    }
}

namespace {

void ScrollChildren(Client &c, bool vertical, WPARAM code, int thumb) {
    int bar = vertical ? SB_VERT : SB_HORZ;
    int lo = 0, hi = 0;
    GetScrollRange(c.hwnd, bar, &lo, &hi);
    int pos = GetScrollPos(c.hwnd, bar);
    RECT area = ClientArea(c);
    int page = vertical ? area.bottom : area.right;
    // One line is a caption's height in both directions, and at least 8 pixels.
    int line = std::max(GetSystemMetrics(SM_CYCAPTION), 8);
    int next = pos;
    switch (code) {
        case SB_LINEUP: next = pos - line; break;
        case SB_LINEDOWN: next = pos + line; break;
        case SB_PAGEUP: next = pos - page; break;
        case SB_PAGEDOWN: next = pos + page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: next = thumb; break;
        case SB_TOP: next = lo; break;
        case SB_BOTTOM: next = hi; break;
        // The range is worked out afresh only when scrolling ends, so it stays fixed under the
        // thumb while the user drags.
        case SB_ENDSCROLL: UpdateScrollBars(c); return;
        default: return;
    }
    next = std::clamp(next, lo, hi);
    // Children move against the scroll position: going from 50 to 30 gives 20, which shifts them
    // right or down by 20 pixels.
    int delta = pos - next;
    if (delta == 0) {
        return;
    }
    // Hidden children move too, so they keep their place relative to the others when shown again.
    for (HWND h : c.children) {
        RECT r = RectInClient(c, h);
        SetWindowPos(h, 0, r.left + (vertical ? 0 : delta), r.top + (vertical ? delta : 0), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetScrollPos(c.hwnd, bar, next, TRUE);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] The client's window procedure
//--------------------------------------------------------------------------------------------------

HWND CreateChild(Client &c, const MDICREATESTRUCT *cs) {
    if (!cs || !cs->szClass) {
        return 0;
    }
    // The program's style adds only scroll bars and the disabled state. WS_VISIBLE is not passed
    // on, so the child stays hidden until it is in the list and its final state is known.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                  ((DWORD)cs->style & (WS_HSCROLL | WS_VSCROLL | WS_DISABLED));
    RECT area = ArrangeArea(c);
    int x = cs->x, y = cs->y, w = cs->cx, h = cs->cy;
    // A default x also replaces y, and a default width also replaces the height. The counter
    // advances only when one of them is asked for, so explicitly placed children use up no cascade
    // step.
    if (x == CW_USEDEFAULT || w == CW_USEDEFAULT) {
        RECT d = DefaultRect(c.defaultCount++, area, CascadeStep());
        if (x == CW_USEDEFAULT) {
            x = d.left;
            y = d.top;
        }
        if (w == CW_USEDEFAULT) {
            w = d.right - d.left;
            h = d.bottom - d.top;
        }
    }
    UINT id = c.firstId + (UINT)c.children.size();
    // The structure itself is the creation parameter, so the child finds it through lpCreateParams
    // in WM_CREATE.
    HWND child = CreateWindowEx(0, cs->szClass, cs->szTitle ? cs->szTitle : "", style, x, y, w, h,
                                c.hwnd, (HMENU)id, cs->hOwner, (void *)cs);
    if (!child) {
        return 0;
    }
    // The child must be in the list before the calls below, since Activate ignores a window it
    // does not find there.
    c.children.push_back(child);
    // A new child also opens maximised when the active one is. A request to start minimised takes
    // precedence over both.
    bool max = (cs->style & WS_MAXIMIZE) || (c.maximized && c.active && IsZoomed(c.active));
    if (cs->style & WS_MINIMIZE) {
        ShowWindow(child, SW_SHOWMINNOACTIVE);
        // A child that starts as an icon does not take activation from another and becomes active
        // only when there is none.
        if (!c.active) {
            Activate(c, child);
        }
    } else if (max) {
        Maximize(c, child);
    } else {
        ShowWindow(child, SW_SHOWNOACTIVATE);
        Activate(c, child);
    }
    UpdateWindowMenu(c);
    UpdateScrollBars(c);
    return child;
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled ahead of the lookup because this message is what creates the record.
    if (msg == WM_CREATE) {
        const CREATESTRUCT *cs = (const CREATESTRUCT *)lParam;
        const CLIENTCREATESTRUCT *ccs =
            cs ? (const CLIENTCREATESTRUCT *)cs->lpCreateParams : nullptr;
        Client c;
        c.hwnd = hwnd;
        c.frame = GetParent(hwnd);
        if (ccs) {
            c.windowMenu = ccs->hWindowMenu;
            c.firstId = ccs->idFirstChild;
        }
        Clients()[hwnd] = c;
        return 0;
    }
    Client *c = FindClient(hwnd);
    // Messages that arrive before WM_CREATE or after WM_DESTROY find no record and get the default
    // handling.
    if (!c) {
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
        case WM_MDICREATE: return (LRESULT)CreateChild(*c, (const MDICREATESTRUCT *)lParam);
        case WM_MDIDESTROY: Destroy(*c, (HWND)wParam); return 0;
        case WM_MDIACTIVATE:
            // The icon is opened first so that Activate can pass the maximised state on to it.
            if (IsIconic((HWND)wParam) && c->maximized) {
                ShowWindow((HWND)wParam, SW_RESTORE);
            }
            Activate(*c, (HWND)wParam);
            return 0;
        case WM_MDIGETACTIVE:
            // The low word is the active child, and the high word is 1 when it is maximised.
            return (LRESULT)MAKELONG(c->active, c->active && c->maximized ? 1 : 0);
        case WM_MDIMAXIMIZE: Maximize(*c, (HWND)wParam); return 0;
        case WM_MDIRESTORE: Restore(*c, (HWND)wParam); return 0;
        case WM_MDINEXT: Next(*c, (HWND)wParam, lParam != 0); return 0;
        case WM_MDITILE: Tile(*c, (UINT)wParam); return TRUE;
        case WM_MDICASCADE: Cascade(*c, (UINT)wParam); return TRUE;
        case WM_MDIICONARRANGE:
            ArrangeIcons(hwnd);
            UpdateScrollBars(*c);
            return 0;
        case WM_MDISETMENU: {
            HMENU frameMenu = (HMENU)LOWORD(lParam), windowMenu = (HMENU)HIWORD(lParam);
            HMENU old = GetMenu(c->frame);
            if (windowMenu && windowMenu != c->windowMenu) {
                HWND merged = c->mergedChild;
                if (merged) {
                    Unmerge(*c);
                }
                std::vector<HWND> keep = c->children;
                // UpdateWindowMenu with no children removes the entries and separator and adds
                // nothing, which empties the old menu. The real list is put back before the new
                // menu is filled.
                c->children.clear();
                UpdateWindowMenu(*c);  // takes the list out of the old menu
                c->children = keep;
                c->windowMenu = windowMenu;
                c->separatorAdded = false;
                if (merged) {
                    Merge(*c, merged);
                }
            }
            if (frameMenu && frameMenu != old) {
                HWND merged = c->mergedChild;
                if (merged) {
                    // Unmerge works on the bar the frame has now, so it must run before SetMenu,
                    // or the child's items would stay behind in the old bar. It also restores the
                    // plain title, which Merge then saves again.
                    Unmerge(*c);
                }
                SetMenu(c->frame, frameMenu);
                if (merged) {
                    Merge(*c, merged);
                }
            }
            UpdateWindowMenu(*c);
            if (wParam) {
                DrawMenuBar(c->frame);
            }
            return (LRESULT)old;
        }
        case WM_SIZE: {
            if (c->maximized && c->active && IsZoomed(c->active)) {
                RECT r = MaximizedRect(*c, c->active);
                SetWindowPos(c->active, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            // Icons keep to the bottom edge.
            ArrangeIcons(hwnd);
            UpdateScrollBars(*c);
            // Leaves the switch, so the default procedure sees the new size as well.
            break;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The thumb position is the low word of lParam, read as a signed 16-bit number.
            ScrollChildren(*c, msg == WM_VSCROLL, wParam, (short)LOWORD(lParam));
            return 0;
        case WM_SETFOCUS:
            // The client passes the focus on to the active child and keeps it only when there is
            // none or it is an icon.
            if (c->active && IsWindow(c->active) && !IsIconic(c->active)) {
                SetFocus(c->active);
            }
            return 0;
        case WM_PARENTNOTIFY:
            if (LOWORD(wParam) == WM_DESTROY) {
                HWND gone = (HWND)LOWORD(lParam);
                auto pos = std::find(c->children.begin(), c->children.end(), gone);
                if (pos != c->children.end()) {
                    // Destroyed directly rather than through the client: forget it.
                    if (gone == c->mergedChild) {
                        Unmerge(*c);
                    }
                    c->children.erase(pos);
                    c->recent.erase(std::remove(c->recent.begin(), c->recent.end(), gone),
                                    c->recent.end());
                    for (size_t i = 0; i < c->children.size(); ++i) {
                        SetWindowWord(c->children[i], GWW_ID, (WORD)(c->firstId + i));
                    }
                    if (gone == c->active) {
                        // Cleared before Activate, which then has no old child to message: that
                        // window is already being destroyed.
                        c->active = 0;
                        c->maximized = false;
                        if (!c->recent.empty()) {
                            Activate(*c, c->recent.back());
                        }
                    }
                    UpdateWindowMenu(*c);
                }
            }
            return 0;
        case WM_DESTROY: {
            c->children.clear();
            UpdateWindowMenu(*c);
            // Erasing the record ends the life of what c points to, so nothing may use it after
            // this line.
            Clients().erase(hwnd);
            return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

}  // namespace plat::mdi

//--------------------------------------------------------------------------------------------------
// [SECTION] Registration
//--------------------------------------------------------------------------------------------------

void plat::RegisterMdiClasses() {
    WNDCLASS wc{};
    wc.style = 0;
    wc.lpfnWndProc = plat::mdi::ClientProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    // A system colour index plus one stands for a brush, so no brush has to be created or freed.
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "mdiclient";
    // A global class can be used by other modules, so programs can create an "mdiclient" window
    // without registering it themselves.
    wc.style = CS_GLOBALCLASS;
    RegisterClass(&wc);
}
