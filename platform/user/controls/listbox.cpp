// The "listbox" control (and "ComboLBox", a combo box's list): single, multiple and extended
// selection, sorted insertion, multiple columns, owner-drawn fixed items, the keyboard with
// LBS_WANTKEYBOARDINPUT, type-ahead, LBN_* notifications and WM_CTLCOLOR colours.
//
// Selection changes redraw only the items they touch, synchronously, in this order: the old
// caret item loses its focus (ODA_FOCUS), every item whose selection changed (ODA_SELECT), the
// new caret item gains the focus (ODA_FOCUS). A change that scrolls repaints everything.
//
// Index of this file:
// [SECTION] State
// [SECTION] Layout and hit testing
// [SECTION] Drawing items
// [SECTION] Selection changes
// [SECTION] Adding and removing items
// [SECTION] Painting, scrolling and measuring
// [SECTION] Directory listings
// [SECTION] Window message handlers
// [SECTION] List message handlers
// [SECTION] The window procedure
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/controls/control_util.h"
#include "platform/user/controls/controls_internal.h"
#include "platform/user/controls/listbox_model.h"

namespace plat::ctl {
namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] State
//--------------------------------------------------------------------------------------------------

struct ListState {
    // Items live in the model. The rest of this struct is view state, kept as item indices or
    // pixels.
    lb::ListModel model;
    // The window procedure reloads this from the window ahead of its dispatch, so the helpers can
    // test style bits without asking the window again.
    DWORD style = 0;
    // The scroll bars asked for when the list was made: the window style loses a bar while
    // its range is empty, and the list brings it back when the items need it.
    DWORD bars = 0;
    bool barsKnown = false;
    HFONT font = 0;
    int itemHeight = 16;
    // Index of the first item shown. In a multi-column list SetTop and EnsureVisible put it on the
    // first item of a column, which the column arithmetic in ItemRect relies on.
    int top = 0;
    // The caret is the item that shows the focus rectangle and from which keys move. It is
    // separate from the selection: in a multiple-selection list it can sit on an unselected item.
    int caret = 0;
    // The fixed end of an extended range. Shift moves the caret and leaves this alone, so
    // successive Shift moves grow or shrink the same range.
    int anchor = 0;
    // Zero means no width was set, and ColWidth then uses the client width.
    int columnWidth = 0;
    // Width in pixels that a single-column list can be scrolled across, with hOffset as the part
    // scrolled off to the left. Zero leaves the horizontal bar untouched.
    int hExtent = 0;
    int hOffset = 0;
    // False after WM_SETREDRAW with zero or under LBS_NOREDRAW. Changes still reach the model,
    // while drawing and scroll bar updates wait until redraw is turned on again.
    bool redraw = true;
    bool focus = false;
    bool tracking = false;
    std::vector<bool> dragBase;  // extended selection: the selection a drag adds to
    bool dragSelect = true;
    std::vector<int> tabs;  // pixels
    // When set, notifications and owner-draw messages go to this window instead of the parent, and
    // owner-draw structures report ODT_COMBOBOX.
    HWND combo = 0;
    bool dropDown = false;
    // Guards UpdateBars against being entered again from the messages its own scroll bar calls
    // cause.
    bool updatingBars = false;
    int aveChar = 8;
};
// State is made on first use by the window procedure and dropped at WM_NCDESTROY.
StateMap<ListState> s_list;

// An owner-drawn list without LBS_HASSTRINGS keeps just the caller's value for an item. Adding,
// finding, comparing and reading text all branch on this to choose between text and data.
bool HasStrings(const ListState &st) {
    return !(st.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) ||
           (st.style & LBS_HASSTRINGS);
}
bool OwnerDraw(const ListState &st) {
    return (st.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool MultiSel(const ListState &st) { return (st.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool Extended(const ListState &st) { return (st.style & LBS_EXTENDEDSEL) != 0; }
bool MultiCol(const ListState &st) { return (st.style & LBS_MULTICOLUMN) != 0; }

// The window that hears about the list: the combo box if there is one, otherwise the parent.
HWND Target(HWND hwnd, const ListState &st) { return st.combo ? st.combo : GetParent(hwnd); }

void NotifyParent(HWND hwnd, ListState &st, int code) {
    // The combo box always hears its list; others only with LBS_NOTIFY (errors always).
    if (!st.combo && !(st.style & LBS_NOTIFY) && code != LBN_ERRSPACE) return;
    NotifyTo(Target(hwnd, st), hwnd, code);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Layout and hit testing
//--------------------------------------------------------------------------------------------------

RECT Client(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc;
}

int Rows(HWND hwnd, const ListState &st) {
    int h = Client(hwnd).bottom;
    // Counts whole items: a client height of 150 with 16-pixel items gives 9, and the 6 pixels
    // left over are not a row. The lower bounds of 1 keep the many divisions by this result, and
    // by the item height, from dividing by zero.
    return std::max(1, h / std::max(1, st.itemHeight));
}
int ColWidth(HWND hwnd, const ListState &st) {
    return st.columnWidth > 0 ? st.columnWidth : std::max(1, Client(hwnd).right);
}
int VisibleCols(HWND hwnd, const ListState &st) {
    // Counts whole columns and gives at least 1, so a column wider than the window still counts as
    // visible.
    return std::max(1, Client(hwnd).right / ColWidth(hwnd, st));
}
// The largest top that still fills the view. In a multi-column list it is a multiple of the row
// count: 23 items in 5 rows make 5 columns, and with 2 visible the limit is (5 - 2) * 5 = 15.
int MaxTop(HWND hwnd, const ListState &st) {
    int n = st.model.count();
    if (MultiCol(st)) {
        int rows = Rows(hwnd, st);
        int cols = (n + rows - 1) / rows;
        return std::max(0, cols - VisibleCols(hwnd, st)) * rows;
    }
    return std::max(0, n - Rows(hwnd, st));
}

RECT ItemRect(HWND hwnd, const ListState &st, int i) {
    RECT rc = Client(hwnd);
    if (MultiCol(st)) {
        int rows = Rows(hwnd, st);
        // Items run down a column before moving right. With 5 rows and top at 5, item 13 is in
        // column 2 - 1 = 1, row 3.
        int col = i / rows - st.top / rows;
        int w = ColWidth(hwnd, st);
        RECT r{col * w, (i % rows) * st.itemHeight, col * w + w, (i % rows + 1) * st.itemHeight};
        return r;
    }
    int y = (i - st.top) * st.itemHeight;
    // The rectangle spans the wider of the client area and the extent, then shifts left by the
    // scroll offset, so a highlight covers the whole scrolled line and not just the visible part.
    RECT r{-st.hOffset, y, std::max(rc.right, st.hExtent) - st.hOffset, y + st.itemHeight};
    return r;
}

// Finds the item under a client point. With clampToRange a point outside the items gives the
// nearest index, which a drag needs; without it a miss gives -1. For an empty list the clamped
// result is 0, which is no item, so callers still have to check it.
int ItemAt(HWND hwnd, const ListState &st, POINT p, bool clampToRange) {
    RECT rc = Client(hwnd);
    int i;
    if (MultiCol(st)) {
        int rows = Rows(hwnd, st);
        int col = p.x >= 0 ? p.x / ColWidth(hwnd, st) : -1;
        // The row is held within the column in either mode, so a point in the leftover strip under
        // the last whole row counts as that row.
        int row = std::clamp(p.y / std::max(1, st.itemHeight), 0, rows - 1);
        i = st.top + col * rows + row;
    } else {
        int row = p.y >= 0 ? p.y / std::max(1, st.itemHeight) : -1;
        if (clampToRange)
            row = std::clamp(row, -1, std::max(0, rc.bottom / std::max(1, st.itemHeight)));
        // When clamping, the row may be -1 or one past the last whole row. A drag beyond an edge
        // can therefore reach the next hidden item, and EnsureVisible then scrolls it in.
        i = st.top + row;
    }
    if (clampToRange) return std::clamp(i, 0, std::max(0, st.model.count() - 1));
    return st.model.valid(i) ? i : -1;
}

void UpdateBars(HWND hwnd, ListState &st) {
    // While redraw is off the bars are left alone; OnSetRedraw calls this again when it comes back
    // on. The second test stops recursion: showing or hiding a bar changes the client size, and
    // the resulting WM_SIZE leads back here through OnSize.
    if (!st.redraw || st.updatingBars) return;
    st.updatingBars = true;
    // Uses the bars asked for at creation, not the current style, because a bar hidden for an
    // empty range has lost its style bit and could not be brought back otherwise.
    DWORD style = st.bars;
    if (MultiCol(st)) {
        if (style & WS_HSCROLL) {
            int rows = Rows(hwnd, st);
            // The horizontal range counts columns, not items, so top is divided by the row count
            // here and Scroll multiplies the thumb position by it again. The range is set without
            // a redraw because setting the position right after draws the bar.
            SetScrollRange(hwnd, SB_HORZ, 0, MaxTop(hwnd, st) / rows, FALSE);
            SetScrollPos(hwnd, SB_HORZ, st.top / rows, TRUE);
        }
    } else {
        if (style & WS_VSCROLL) {
            SetScrollRange(hwnd, SB_VERT, 0, MaxTop(hwnd, st), FALSE);
            SetScrollPos(hwnd, SB_VERT, st.top, TRUE);
        }
        if ((style & WS_HSCROLL) && st.hExtent > 0) {
            int range = std::max(0, st.hExtent - Client(hwnd).right);
            SetScrollRange(hwnd, SB_HORZ, 0, range, FALSE);
            SetScrollPos(hwnd, SB_HORZ, st.hOffset, TRUE);
        }
    }
    st.updatingBars = false;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Drawing items
//--------------------------------------------------------------------------------------------------

// A DC with the list's font and the colours the parent gives, for drawing items.
struct ItemDC {
    HWND hwnd;
    // Either the DC handed in by a paint or one fetched with GetDC. The own flag records which, so
    // that the destructor releases only a DC it fetched.
    HDC hdc;
    bool own;
    HGDIOBJ oldFont;
    HBRUSH brush;
    COLORREF text, back;
    ItemDC(HWND h, ListState &st, HDC given = 0)
        : hwnd(h), hdc(given ? given : GetDC(h)), own(!given) {
        oldFont = SelectObject(hdc, FontOr(st.font));
        // The font is selected and the colour request made before the colours are read, so text
        // holds what the parent's reply left in the DC. DrawItem overwrites the DC's text colour
        // for selected items and needs this copy to return to the normal one.
        brush = CtlColorFrom(Target(h, st), h, hdc, CTLCOLOR_LISTBOX);
        text = GetTextColor(hdc);
        back = GetBkColor(hdc);
    }
    ~ItemDC() {
        // The old font goes back before the DC is released, so the list's font is not left
        // selected in it.
        SelectObject(hdc, oldFont);
        if (own) ReleaseDC(hwnd, hdc);
    }
};

void DrawItem(HWND hwnd, ListState &st, ItemDC &dc, int i, UINT action) {
    // An index outside the list draws nothing. Change::finish depends on this when the old or new
    // caret is no longer a valid item.
    if (!st.model.valid(i)) return;
    RECT r = ItemRect(hwnd, st, i);
    const lb::Item &item = st.model.at(i);
    // The focus shows on the caret item alone, and just while the window has the focus.
    // Change::finish sets the caret to -1 for a moment to make this false for the items it draws.
    bool focus = st.focus && i == st.caret;
    if (OwnerDraw(st)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
        dis.CtlID = (UINT)GetDlgCtrlID(hwnd);
        dis.itemID = (UINT)i;
        dis.itemAction = action;
        // The owner gets the complete state along with the action, so it can draw the item from
        // scratch whichever action is named.
        dis.itemState = (item.selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc.hdc;
        dis.rcItem = r;
        dis.itemData = item.data;
        SendMessage(Target(hwnd, st), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        return;
    }
    if (item.selected) {
        FillRect(dc.hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc.hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        // Filling the whole rectangle also wipes the old text and any old focus rectangle, so an
        // item can be redrawn in place without erasing first.
        FillRect(dc.hdc, &r, dc.brush);
        SetTextColor(dc.hdc, IsWindowEnabled(hwnd) ? dc.text : GetSysColor(COLOR_GRAYTEXT));
    }
    SetBkMode(dc.hdc, TRANSPARENT);
    if (!item.text.empty()) {
        if (st.style & LBS_USETABSTOPS)
            TabbedTextOut(dc.hdc, r.left + 2, r.top, item.text.c_str(), (int)item.text.size(),
                          (int)st.tabs.size(), st.tabs.empty() ? nullptr : st.tabs.data(),
                          r.left + 2);
        else
            TextOut(dc.hdc, r.left + 2, r.top, item.text.c_str(), (int)item.text.size());
    }
    // DrawFocusRect inverts pixels, so a second call on the same spot would remove the rectangle.
    // It works here because the fill above has just cleared the item.
    if (focus) DrawFocusRect(dc.hdc, &r);
}

// Drawing straight to the window makes sense only with redraw on and the window visible; otherwise
// callers leave it to a later paint.
bool CanDraw(HWND hwnd, const ListState &st) { return st.redraw && IsWindowVisible(hwnd); }

// Redraws the caret item's focus rectangle after the focus came or went (the whole list when
// it cannot draw the one item now).
void DrawCaretFocus(HWND hwnd, ListState &st) {
    if (CanDraw(hwnd, st) && st.model.valid(st.caret)) {
        ItemDC dc(hwnd, st);
        DrawItem(hwnd, st, dc, st.caret, ODA_FOCUS);
    } else {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Selection changes
//--------------------------------------------------------------------------------------------------

// Records the selection before a change, then redraws what the change touched.
struct Change {
    // Selection flags by item index. Create the Change before touching selection, caret or scroll
    // position, since finish compares against this copy. Items must not be added or removed in
    // between, or the indices would no longer match.
    std::vector<bool> sel;
    int caret, top, hOffset;
    explicit Change(const ListState &st) : caret(st.caret), top(st.top), hOffset(st.hOffset) {
        sel.reserve((size_t)st.model.count());
        for (int i = 0; i < st.model.count(); ++i) sel.push_back(st.model.at(i).selected);
    }
    // Returns whether the selection changed.
    bool finish(HWND hwnd, ListState &st) {
        bool selChanged = false;
        for (int i = 0; i < st.model.count() && i < (int)sel.size(); ++i)
            if (sel[(size_t)i] != st.model.at(i).selected) selChanged = true;
        // After a scroll the pixels on screen belong to other items, so drawing single items would
        // leave the rest wrong. The bars are brought up to date and the whole window is repainted
        // later.
        if (st.top != top || st.hOffset != hOffset) {
            UpdateBars(hwnd, st);
            InvalidateRect(hwnd, nullptr, TRUE);
            return selChanged;
        }
        // The result is still right when nothing can be drawn, because callers use it to decide
        // whether to send LBN_SELCHANGE.
        if (!CanDraw(hwnd, st)) return selChanged;
        ItemDC dc(hwnd, st);
        // Without the focus there is no rectangle to move, so a caret change alone draws nothing.
        bool caretMoved = caret != st.caret && st.focus;
        // While the caret moves no item has the focus, so the selection draws show none.
        int now = st.caret;
        if (caretMoved) {
            // With no caret, DrawItem draws the old caret item without its rectangle. For a move
            // from item 2 to 3 in a single-selection list the draws are 2 (focus lost), 2 and 3
            // (selection), then 3 (focus gained).
            st.caret = -1;
            DrawItem(hwnd, st, dc, caret, ODA_FOCUS);
        }
        for (int i = 0; i < st.model.count() && i < (int)sel.size(); ++i)
            if (sel[(size_t)i] != st.model.at(i).selected) DrawItem(hwnd, st, dc, i, ODA_SELECT);
        // The real caret must be back before the last draw, or the new item would be drawn without
        // its focus rectangle.
        st.caret = now;
        if (caretMoved) DrawItem(hwnd, st, dc, st.caret, ODA_FOCUS);
        return selChanged;
    }
};

// Scrolls by the least amount that brings item i into view and leaves top alone if it is already
// there. It changes only st.top: the caller's Change notices the difference and repaints.
void EnsureVisible(HWND hwnd, ListState &st, int i) {
    if (!st.model.valid(i)) return;
    if (MultiCol(st)) {
        int rows = Rows(hwnd, st);
        // Works in whole columns. With 5 rows, 2 visible columns and top at 0, item 13 is in
        // column 2, so the first column becomes 2 - 2 + 1 = 1 and top becomes 5.
        int col = i / rows, topCol = st.top / rows, vis = VisibleCols(hwnd, st);
        if (col < topCol)
            topCol = col;
        else if (col >= topCol + vis)
            topCol = col - vis + 1;
        st.top = topCol * rows;
    } else {
        // With 10 rows and top at 0, item 12 gives top = 12 - 10 + 1 = 3, which puts it on the
        // last whole row.
        int rows = Rows(hwnd, st);
        if (i < st.top)
            st.top = i;
        else if (i >= st.top + rows)
            st.top = i - rows + 1;
    }
    st.top = std::clamp(st.top, 0, MaxTop(hwnd, st));
}

void SetTop(HWND hwnd, ListState &st, int top) {
    if (MultiCol(st)) {
        int rows = Rows(hwnd, st);
        // Rounds down to the first item of a column: with 5 rows, 13 becomes 10.
        top = top / rows * rows;
    }
    top = std::clamp(top, 0, MaxTop(hwnd, st));
    // Stopping when nothing moves avoids a needless repaint, for instance when scrolling on at
    // either end.
    if (top == st.top) return;
    st.top = top;
    UpdateBars(hwnd, st);
    if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Keyboard or programmatic move of the caret to i, with the selection rules of the style.
void MoveTo(HWND hwnd, ListState &st, int i, bool shift, bool ctrl) {
    if (st.model.count() == 0) return;
    i = std::clamp(i, 0, st.model.count() - 1);
    Change ch(st);
    // Three cases follow. Single selection moves the selection with the caret; extended selection
    // looks at Shift and Ctrl; a plain LBS_MULTIPLESEL list matches neither branch, so its
    // selection stays as it is and just the caret moves.
    if (!MultiSel(st)) {
        st.model.selectAll(false);
        st.model.at(i).selected = true;
        st.anchor = i;
    } else if (Extended(st)) {
        // Shift selects from the anchor to i, and Ctrl with it keeps what was selected before.
        // Ctrl alone changes no selection and leaves the anchor, so the caret can travel to an
        // item that Space then toggles.
        if (shift) {
            if (!ctrl) st.model.selectAll(false);
            st.model.selectRange(st.anchor, i, true);
        } else if (!ctrl) {
            st.model.selectAll(false);
            st.model.at(i).selected = true;
            st.anchor = i;
        }
    }
    st.caret = i;
    EnsureVisible(hwnd, st, i);
    // The parent hears of it only if some item's selection really changed, so a bare caret move is
    // silent.
    if (ch.finish(hwnd, st)) NotifyParent(hwnd, st, LBN_SELCHANGE);
}

// Applies a mouse press (press true) or a drag step (press false) on item i. In extended mode a
// press records the anchor, a copy of the selection and the direction, and the drag steps that
// follow rebuild the selection from those three.
void MouseSelect(HWND hwnd, ListState &st, int i, bool shift, bool ctrl, bool press) {
    if (!st.model.valid(i)) return;
    Change ch(st);
    if (!MultiSel(st)) {
        st.model.selectAll(false);
        st.model.at(i).selected = true;
        st.anchor = i;
    } else if (!Extended(st)) {
        // A drag step must not toggle, or the item would flip back and forth as the mouse moved.
        if (press) st.model.at(i).selected = !st.model.at(i).selected;
    } else if (press) {
        if (shift) {
            if (!ctrl) st.model.selectAll(false);
            // The copy is taken before the range is selected, so dragging back toward the anchor
            // lets go of items that only the range had covered.
            st.dragBase.clear();
            for (int k = 0; k < st.model.count(); ++k)
                st.dragBase.push_back(st.model.at(k).selected);
            st.dragSelect = true;
            st.model.selectRange(st.anchor, i, true);
        } else if (ctrl) {
            st.model.at(i).selected = !st.model.at(i).selected;
            st.anchor = i;
            // A drag repeats what the press did. Ctrl on a selected item 4 deselects it, and
            // dragging to 6 then deselects 4 to 6; moving back to 5 gives item 6 its earlier state
            // again.
            st.dragSelect = st.model.at(i).selected;
            st.dragBase.clear();
            for (int k = 0; k < st.model.count(); ++k)
                st.dragBase.push_back(st.model.at(k).selected);
        } else {
            st.model.selectAll(false);
            st.model.at(i).selected = true;
            st.anchor = i;
            st.dragSelect = true;
            // A plain press starts from an empty selection, so the range alone decides what a drag
            // selects.
            st.dragBase.assign((size_t)st.model.count(), false);
        }
    } else {
        // Dragging: the selection at the press plus the range from the anchor.
        for (int k = 0; k < st.model.count() && k < (int)st.dragBase.size(); ++k)
            st.model.at(k).selected = st.dragBase[(size_t)k];
        // The flags were first reset to the copy from the press, so the result depends on the
        // current item and not on the path the mouse took.
        st.model.selectRange(st.anchor, i, st.dragSelect);
    }
    st.caret = i;
    EnsureVisible(hwnd, st, i);
    if (ch.finish(hwnd, st)) NotifyParent(hwnd, st, LBN_SELCHANGE);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Adding and removing items
//--------------------------------------------------------------------------------------------------

int Compare(HWND hwnd, ListState &st, const lb::Item &a, const lb::Item &b) {
    if (HasStrings(st)) return lstrcmpi(a.text.c_str(), b.text.c_str());
    COMPAREITEMSTRUCT cis{};
    cis.CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    cis.CtlID = (UINT)GetDlgCtrlID(hwnd);
    cis.hwndItem = hwnd;
    // Both item numbers are -1, so the owner has to compare by the two data values and not by
    // index.
    cis.itemID1 = (UINT)-1;
    cis.itemData1 = a.data;
    cis.itemID2 = (UINT)-1;
    cis.itemData2 = b.data;
    return (int)SendMessage(Target(hwnd, st), WM_COMPAREITEM, cis.CtlID, (LPARAM)&cis);
}

// Shared by LB_ADDSTRING, LB_INSERTSTRING and directory listings. lParam is text or a plain value
// depending on HasStrings. The sorted flag has an effect only with LBS_SORT, so an insertion at a
// given index ignores the sort order.
LRESULT AddOrInsert(HWND hwnd, ListState &st, int index, LPARAM lParam, bool sorted) {
    lb::Item item;
    if (HasStrings(st))
        item.text = lParam ? (const char *)lParam : "";
    else
        item.data = lParam;
    int r;
    if (sorted && (st.style & LBS_SORT))
        r = st.model.insertSorted(std::move(item), [&](const lb::Item &a, const lb::Item &b) {
            return Compare(hwnd, st, a, b);
        });
    else
        r = st.model.insert(index, std::move(item));
    // Lack of space is both returned and notified, and NotifyParent lets this code through even
    // without LBS_NOTIFY.
    if (r == LB_ERRSPACE) {
        NotifyParent(hwnd, st, LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    if (r < 0) return r;
    // An insertion at or before the caret moves the caret along with its item: caret 3 and a new
    // item at 1 give 4. The first item of an empty list is the exception, since the caret at 0
    // should then point at it.
    if (st.caret >= r && st.model.count() > 1) ++st.caret;
    if (st.anchor >= r && st.model.count() > 1) ++st.anchor;
    UpdateBars(hwnd, st);
    if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return r;
}

// Tells the owner an item is going, so it can free what its data refers to. It reads the data from
// the model and must run before the item is erased.
void SendDeleteItem(HWND hwnd, ListState &st, int i) {
    if (!OwnerDraw(st)) return;
    DELETEITEMSTRUCT dis{};
    dis.CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = (UINT)GetDlgCtrlID(hwnd);
    dis.itemID = (UINT)i;
    dis.hwndItem = hwnd;
    dis.itemData = st.model.at(i).data;
    SendMessage(Target(hwnd, st), WM_DELETEITEM, dis.CtlID, (LPARAM)&dis);
}

int CurSel(const ListState &st) {
    // A multiple-selection list has no single selected item, so the caret stands in for it,
    // whether or not it is selected.
    if (MultiSel(st)) return st.model.valid(st.caret) ? st.caret : LB_ERR;
    for (int i = 0; i < st.model.count(); ++i)
        if (st.model.at(i).selected) return i;
    return LB_ERR;
}

// Selects item i alone. An invalid index such as -1 just clears the selection and leaves caret and
// anchor where they were. The result of finish is dropped on purpose: a change made by the program
// sends no LBN_SELCHANGE.
void SetCurSel(HWND hwnd, ListState &st, int i) {
    Change ch(st);
    st.model.selectAll(false);
    if (st.model.valid(i)) {
        st.model.at(i).selected = true;
        st.caret = st.anchor = i;
        EnsureVisible(hwnd, st, i);
    }
    ch.finish(hwnd, st);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Painting, scrolling and measuring
//--------------------------------------------------------------------------------------------------

void Paint(HWND hwnd, ListState &st, HDC hdc) {
    // Passing the paint DC in keeps ItemDC from fetching, and later releasing, one of its own.
    ItemDC dc(hwnd, st, hdc);
    RECT rc = Client(hwnd);
    // Fills the whole client area, including the part below the last item, since WM_ERASEBKGND
    // does no erasing.
    FillRect(hdc, &rc, dc.brush);
    int n = st.model.count();
    // Goes one column, or one row, past the whole ones so that a partly visible item at the edge
    // is drawn too.
    int last = MultiCol(st) ? st.top + Rows(hwnd, st) * (VisibleCols(hwnd, st) + 1)
                            : st.top + Rows(hwnd, st) + 1;
    for (int i = st.top; i < n && i <= last; ++i) DrawItem(hwnd, st, dc, i, ODA_DRAWENTIRE);
    // An empty list with the focus still shows where the caret is.
    if (n == 0 && st.focus && !OwnerDraw(st)) {
        RECT r{0, 0, rc.right, st.itemHeight};
        DrawFocusRect(hdc, &r);
    }
}

// Serves both bars. A horizontal scroll of a single-column list moves by pixels; the other cases
// change top, by items or by whole columns. Codes not listed, such as SB_ENDSCROLL, change
// nothing.
void Scroll(HWND hwnd, ListState &st, int code, int pos, bool horizontal) {
    if (horizontal && !MultiCol(st)) {
        int page = std::max(1, Client(hwnd).right);
        int maxOff = std::max(0, st.hExtent - Client(hwnd).right);
        int off = st.hOffset;
        switch (code) {
            case SB_LINEUP: off -= st.aveChar; break;
            case SB_LINEDOWN: off += st.aveChar; break;
            case SB_PAGEUP: off -= page; break;
            case SB_PAGEDOWN: off += page; break;
            case SB_TOP: off = 0; break;
            case SB_BOTTOM: off = maxOff; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: off = pos; break;
            default: return;
        }
        off = std::clamp(off, 0, maxOff);
        if (off != st.hOffset) {
            st.hOffset = off;
            UpdateBars(hwnd, st);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return;
    }
    int unit = MultiCol(st) ? Rows(hwnd, st) : 1;
    // A page in a single column is one row less than the view, so one item stays visible for
    // orientation: 10 rows scroll by 9.
    int page = MultiCol(st) ? VisibleCols(hwnd, st) * unit : std::max(1, Rows(hwnd, st) - 1);
    int top = st.top;
    switch (code) {
        case SB_LINEUP: top -= unit; break;
        case SB_LINEDOWN: top += unit; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = MaxTop(hwnd, st); break;
        case SB_THUMBTRACK:
        // The multi-column bar counts columns, so the thumb position is turned back into an item
        // index.
        case SB_THUMBPOSITION: top = pos * unit; break;
        default: return;
    }
    SetTop(hwnd, st, top);
}

void Measure(HWND hwnd, ListState &st) {
    st.itemHeight = TextHeight(hwnd, st.font);
    TEXTMETRIC tm = FontMetrics(hwnd, st.font);
    st.aveChar = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}

// Turns tab stops from dialog units into pixels. A horizontal dialog unit is a quarter of the base
// width, so with a base of 8 the default of 32 units gives 32 * 8 / 4 = 64 pixels. Multiplying
// first keeps the fraction until the end.
void SetTabs(ListState &st, int count, const int *stops) {
    int base = LOWORD(GetDialogBaseUnits());
    if (base <= 0) base = 8;
    st.tabs.clear();
    if (count <= 0 || !stops) {
        st.tabs.push_back(32 * base / 4);  // every 32 dialog units
        return;
    }
    for (int k = 0; k < count; ++k) st.tabs.push_back(stops[k] * base / 4);
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Directory listings
//--------------------------------------------------------------------------------------------------

LRESULT Dir(HWND hwnd, ListState &st, UINT attrs, LPCSTR spec) {
    int last = LB_ERR;
    auto add = [&](const std::string &s) {
        LRESULT r = AddOrInsert(hwnd, st, -1, (LPARAM)s.c_str(), true);
        if (r >= 0) last = (int)r;
        // A false result ends the loop that called it. A plain LB_ERR skips one name and goes on;
        // other failures, such as a full list, stop the listing.
        return r >= 0 || r == LB_ERR;
    };
    // DDL_EXCLUSIVE with nothing but DDL_DRIVES or DDL_POSTMSGS asks for no files, so the file
    // search is skipped and just the drives are listed.
    if (!(attrs & DDL_EXCLUSIVE) || (attrs & ~(DDL_EXCLUSIVE | DDL_DRIVES | DDL_POSTMSGS)) != 0) {
        unsigned mask =
            attrs & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_DIRECTORY | DDL_ARCHIVE);
        find_t f{};
        if (spec && _dos_findfirst(spec, mask, &f) == 0) {
            do {
                std::string name = f.name;
                AnsiLower(name.data());
                bool isDir = (f.attrib & DDL_DIRECTORY) != 0;
                // In this loop continue jumps to the _dos_findnext test, so a skipped entry still
                // advances the search.
                if (name == ".") continue;
                if (isDir) {
                    if (!(attrs & DDL_DIRECTORY)) continue;
                    if (!add("[" + name + "]")) break;
                } else {
                    // In an exclusive listing a file must carry one of the requested attributes;
                    // otherwise ordinary files are listed too.
                    if ((attrs & DDL_EXCLUSIVE) && !(f.attrib & mask)) continue;
                    if (!add(name)) break;
                }
            } while (_dos_findnext(&f) == 0);
            dos_find_close(&f);
        }
    }
    if (attrs & DDL_DRIVES) {
        for (int d = 0; d < 26; ++d)
            if (GetDriveType(d) >= 2) {
                std::string s = "[-";
                s += (char)('a' + d);
                s += "-]";
                if (!add(s)) break;
            }
    }
    return last;
}

}  // namespace

// Ties an existing list to its combo box and sets whether it acts as a popup, which changes how
// mouse messages are handled. A window without list state is ignored.
void ListBoxSetCombo(HWND list, HWND combo, bool dropDown) {
    if (ListState *st = s_list.get(list)) {
        st->combo = combo;
        st->dropDown = dropDown;
    }
}

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] Window message handlers
//--------------------------------------------------------------------------------------------------

LRESULT OnCreate(HWND hwnd, ListState &st, LPARAM lParam) {
    // For a ComboLBox the creation parameter points to the combo's window handle. It is read first
    // because the measuring message below already has to go to the combo.
    auto *cs = (CREATESTRUCT *)lParam;
    if (cs && cs->lpCreateParams && lstrcmpi(cs->lpszClass ? cs->lpszClass : "", "ComboLBox") == 0)
        st.combo = *(HWND *)cs->lpCreateParams;
    Measure(hwnd, st);
    SetTabs(st, 0, nullptr);
    if (OwnerDraw(st)) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
        mis.CtlID = (UINT)GetDlgCtrlID(hwnd);
        mis.itemWidth = (UINT)Client(hwnd).right;
        // The font's height is offered as the default, and the owner's answer replaces it unless
        // it is zero.
        mis.itemHeight = (UINT)st.itemHeight;
        SendMessage(Target(hwnd, st), WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
        if (mis.itemHeight > 0) st.itemHeight = (int)mis.itemHeight;
    }
    if (!(st.style & LBS_NOINTEGRALHEIGHT) && !st.combo) {
        int h = Client(hwnd).bottom;
        // Trims the window to whole items: a client height of 100 with 16-pixel items leaves 4
        // over, so the window loses 4. A client area no taller than one item is left alone, as
        // trimming could shrink it to nothing.
        int extra = h % std::max(1, st.itemHeight);
        if (extra && h > st.itemHeight) {
            RECT wr;
            GetWindowRect(hwnd, &wr);
            SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Set before UpdateBars, which then does nothing until redraw is turned on.
    if (st.style & LBS_NOREDRAW) st.redraw = false;
    UpdateBars(hwnd, st);
    return 0;
}

LRESULT OnSize(HWND hwnd, ListState &st) {
    // A taller window lowers the largest top, so the view moves back rather than leave empty rows
    // below the last item.
    st.top = std::clamp(st.top, 0, MaxTop(hwnd, st));
    UpdateBars(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnPaint(HWND hwnd, ListState &st) {
    PaintClient(hwnd, [&](HDC hdc) {
        if (st.redraw) Paint(hwnd, st, hdc);
    });
    return 0;
}

LRESULT OnSetRedraw(HWND hwnd, ListState &st, WPARAM wParam) {
    st.redraw = wParam != 0;
    if (st.redraw) {
        // Catches up on what was held back while redraw was off: the scroll position, the bars and
        // the picture.
        st.top = std::clamp(st.top, 0, MaxTop(hwnd, st));
        UpdateBars(hwnd, st);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

LRESULT OnSetFont(HWND hwnd, ListState &st, WPARAM wParam, LPARAM lParam) {
    st.font = (HFONT)wParam;
    if (!OwnerDraw(st))
        Measure(hwnd, st);
    else {
        // Measure overwrites the item height, but in an owner-drawn list that height belongs to
        // the owner. It is put back, and just the average character width follows the new font.
        int h = st.itemHeight;
        Measure(hwnd, st);
        st.itemHeight = h;
    }
    UpdateBars(hwnd, st);
    if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnSetFocus(HWND hwnd, ListState &st) {
    // The flag must change before the caret item is drawn, since DrawItem reads it to decide on
    // the focus rectangle.
    st.focus = true;
    DrawCaretFocus(hwnd, st);
    NotifyParent(hwnd, st, LBN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, ListState &st) {
    st.focus = false;
    // A drag ends with the focus, so later mouse moves do not go on selecting.
    EndTracking(st.tracking);
    DrawCaretFocus(hwnd, st);
    NotifyParent(hwnd, st, LBN_KILLFOCUS);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, ListState &st, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: with the mouse captured, points left of or above the
    // window have negative coordinates.
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    if (st.dropDown) {
        // A press outside the popup closes it.
        RECT rc = Client(hwnd);
        if (!PtInRect(&rc, p)) {
            NotifyTo(st.combo, hwnd, kComboDismiss);
            return 0;
        }
    } else if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    int i = ItemAt(hwnd, st, p, false);
    // Only a plain list tracks a drag. A popup follows the mouse through its own branch in
    // OnMouseMove, with or without a button down.
    if (!st.dropDown) BeginTracking(hwnd, st.tracking);
    if (i >= 0)
        MouseSelect(hwnd, st, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
    // A double click goes through the same selection as a press, so the item is already selected
    // when the parent gets LBN_DBLCLK.
    if (msg == WM_LBUTTONDBLCLK && i >= 0) NotifyParent(hwnd, st, LBN_DBLCLK);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, ListState &st, LPARAM lParam) {
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    if (st.dropDown) {
        RECT rc = Client(hwnd);
        if (PtInRect(&rc, p)) {
            int i = ItemAt(hwnd, st, p, false);
            // In a popup the selection follows the mouse. Comparing with the current selection
            // first avoids a redraw and a notification for movement within one item.
            if (i >= 0 && CurSel(st) != i) MouseSelect(hwnd, st, i, false, false, true);
        }
        return 0;
    }
    if (!st.tracking) return 0;
    RECT rc = Client(hwnd);
    // Above or below the list the view scrolls one item toward the mouse.
    if (!MultiCol(st) && p.y < 0 && st.top > 0)
        SetTop(hwnd, st, st.top - 1);
    else if (!MultiCol(st) && p.y >= rc.bottom && st.top < MaxTop(hwnd, st))
        SetTop(hwnd, st, st.top + 1);
    // Dragging does not select in this style; items toggle on the press alone.
    if (st.style & LBS_MULTIPLESEL) return 0;
    // Clamped, so a mouse outside the window still extends the selection to the nearest item.
    int i = ItemAt(hwnd, st, p, true);
    if (st.model.valid(i) && i != st.caret) MouseSelect(hwnd, st, i, false, false, false);
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd, ListState &st, LPARAM lParam) {
    if (st.dropDown) {
        POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
        RECT rc = Client(hwnd);
        // Only a release over an item makes the choice; letting go elsewhere leaves the popup
        // open.
        if (PtInRect(&rc, p) && ItemAt(hwnd, st, p, false) >= 0)
            NotifyTo(st.combo, hwnd, kComboChosen);
        return 0;
    }
    EndTracking(st.tracking);
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, ListState &st, WPARAM wParam) {
    int vk = (int)wParam;
    if ((st.style & LBS_WANTKEYBOARDINPUT) && !st.combo) {
        LRESULT r =
            SendMessage(GetParent(hwnd), WM_VKEYTOITEM, (WPARAM)vk, MAKELPARAM(hwnd, st.caret));
        // The parent sees the key first. An answer of -2 means it dealt with the key fully, an
        // index of 0 or more names the item to move to, and -1 falls through to the default
        // handling below.
        if ((int)r == -2) return 0;
        if ((int)r >= 0) {
            MoveTo(hwnd, st, (int)r, false, false);
            return 0;
        }
    }
    int n = st.model.count();
    if (n == 0) return 0;
    bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    int rows = Rows(hwnd, st);
    // The page keys move by the same amount as a page on the scroll bar.
    int page = MultiCol(st) ? rows * VisibleCols(hwnd, st) : std::max(1, rows - 1);
    int c = st.model.valid(st.caret) ? st.caret : 0;
    int to = -1;
    switch (vk) {
        case VK_UP: to = c - 1; break;
        case VK_DOWN: to = c + 1; break;
        // Left and Right cross to the same row of the next column, which is one column's worth of
        // items away. In a single column they act like Up and Down.
        case VK_LEFT: to = MultiCol(st) ? c - rows : c - 1; break;
        case VK_RIGHT: to = MultiCol(st) ? c + rows : c + 1; break;
        case VK_PRIOR: to = c - page; break;
        case VK_NEXT: to = c + page; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_SPACE:
            if (MultiSel(st)) {
                Change ch(st);
                // In extended mode Space alone selects just the caret item, Shift extends from the
                // anchor, and Ctrl toggles the item and makes it the new anchor. A plain
                // multiple-selection list toggles whatever keys are held.
                if (Extended(st) && !ctrl && !shift) {
                    st.model.selectAll(false);
                    st.model.at(c).selected = true;
                    st.anchor = c;
                } else if (Extended(st) && shift) {
                    if (!ctrl) st.model.selectAll(false);
                    st.model.selectRange(st.anchor, c, true);
                } else {
                    st.model.at(c).selected = !st.model.at(c).selected;
                    st.anchor = c;
                }
                if (ch.finish(hwnd, st)) NotifyParent(hwnd, st, LBN_SELCHANGE);
            }
            return 0;
        default: return 0;
    }
    // Steps past either end stop at the first or last item, so Page Down near the end lands on the
    // last one.
    to = std::clamp(to, 0, n - 1);
    if (st.style & LBS_MULTIPLESEL) {
        // Arrows move only the caret; Space toggles.
        Change ch(st);
        st.caret = to;
        EnsureVisible(hwnd, st, to);
        ch.finish(hwnd, st);
        return 0;
    }
    // At the end of the list the target equals the caret, yet the item may still be unselected. In
    // a new list with nothing selected, Up gives 0 for both, CurSel gives LB_ERR, and the move
    // selects item 0.
    if (to != c || CurSel(st) != to) MoveTo(hwnd, st, to, shift, ctrl);
    return 0;
}

LRESULT OnChar(HWND hwnd, ListState &st, WPARAM wParam) {
    // Without strings there is nothing to match typed characters against, so the parent may choose
    // an item instead. A negative answer does nothing.
    if (!HasStrings(st)) {
        if ((st.style & LBS_WANTKEYBOARDINPUT) && !st.combo) {
            LRESULT r =
                SendMessage(GetParent(hwnd), WM_CHARTOITEM, wParam, MAKELPARAM(hwnd, st.caret));
            if ((int)r >= 0) MoveTo(hwnd, st, (int)r, false, false);
        }
        return 0;
    }
    char ch = (char)wParam;
    if ((unsigned char)ch < ' ') return 0;
    // Type-ahead looks for one character, starting from the caret; characters are not collected
    // into a longer prefix.
    int i = st.model.find(st.caret, std::string(1, ch), false);
    if (i >= 0) MoveTo(hwnd, st, i, false, false);
    return 0;
}

//--------------------------------------------------------------------------------------------------
// [SECTION] List message handlers
//--------------------------------------------------------------------------------------------------

LRESULT OnDeleteString(HWND hwnd, ListState &st, WPARAM wParam) {
    // The low word is read as signed, so an index of 0xFFFF becomes -1 and fails the check. The
    // other index messages do the same.
    int i = (int)(short)LOWORD(wParam);
    if (!st.model.valid(i)) return LB_ERR;
    SendDeleteItem(hwnd, st, i);
    st.model.erase(i);
    // Caret and anchor stay with their items: deleting item 2 turns 5 into 4. If the last item
    // goes while the caret is on it, the caret steps back by one, and an emptied list leaves it at
    // 0.
    if (st.caret > i || st.caret >= st.model.count()) st.caret = std::max(0, st.caret - 1);
    if (st.anchor > i || st.anchor >= st.model.count()) st.anchor = std::max(0, st.anchor - 1);
    st.top = std::clamp(st.top, 0, MaxTop(hwnd, st));
    UpdateBars(hwnd, st);
    if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return st.model.count();
}

LRESULT OnResetContent(HWND hwnd, ListState &st) {
    // The owner is told about the items while they still exist; the model is cleared afterwards.
    for (int i = 0; OwnerDraw(st) && i < st.model.count(); ++i) SendDeleteItem(hwnd, st, i);
    st.model.clear();
    st.top = st.caret = st.anchor = 0;
    st.hOffset = 0;
    UpdateBars(hwnd, st);
    if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return LB_OKAY;
}

LRESULT OnGetItemText(ListState &st, WPARAM wParam, LPARAM lParam) {
    int i = (int)(short)LOWORD(wParam);
    if (!st.model.valid(i) || !lParam) return LB_ERR;
    if (!HasStrings(st)) {
        LPARAM d = st.model.at(i).data;
        // Without strings the caller gets the item's value, sizeof(LPARAM) bytes, in place of
        // text. OnGetItemTextLen reports the matching size.
        memcpy((void *)lParam, &d, sizeof d);
        return sizeof d;
    }
    const std::string &t = st.model.at(i).text;
    // Copies the closing NUL as well, so the buffer needs one byte more than the length returned
    // here and by LB_GETTEXTLEN.
    memcpy((char *)lParam, t.c_str(), t.size() + 1);
    return (LRESULT)t.size();
}

LRESULT OnGetItemTextLen(ListState &st, WPARAM wParam) {
    int i = (int)(short)LOWORD(wParam);
    if (!st.model.valid(i)) return LB_ERR;
    return HasStrings(st) ? (LRESULT)st.model.at(i).text.size() : (LRESULT)sizeof(LPARAM);
}

LRESULT OnSetItemData(ListState &st, WPARAM wParam, LPARAM lParam) {
    int i = (int)(short)LOWORD(wParam);
    if (!st.model.valid(i)) return LB_ERR;
    st.model.at(i).data = lParam;
    return LB_OKAY;
}

LRESULT OnFindString(HWND hwnd, ListState &st, UINT msg, WPARAM wParam, LPARAM lParam) {
    int start = (int)(short)LOWORD(wParam);
    int i = HasStrings(st) ? st.model.find(start, lParam ? (const char *)lParam : "",
                                           msg == LB_FINDSTRINGEXACT)
                           : st.model.findData(start, lParam);
    if (msg == LB_SELECTSTRING && i >= 0) {
        // LB_SELECTSTRING is a single-selection message, so a multiple-selection list reports an
        // error and selects nothing.
        if (MultiSel(st)) return LB_ERR;
        SetCurSel(hwnd, st, i);
    }
    return i;
}

LRESULT OnSetCurSel(HWND hwnd, ListState &st, WPARAM wParam) {
    if (MultiSel(st)) return LB_ERR;
    int i = (int)(short)LOWORD(wParam);
    SetCurSel(hwnd, st, i);
    // Setting -1 clears the selection and still returns LB_ERR, so that result does not mean
    // nothing was done.
    return st.model.valid(i) ? i : LB_ERR;
}

LRESULT OnSetSel(HWND hwnd, ListState &st, WPARAM wParam, LPARAM lParam) {
    if (!MultiSel(st)) return LB_ERR;
    int i = (int)(short)LOWORD(lParam);
    Change ch(st);
    // An index of -1 applies the change to the whole list. The caret and anchor do not move, and
    // no notification is sent.
    if (i == -1)
        st.model.selectAll(wParam != 0);
    else if (st.model.valid(i))
        st.model.at(i).selected = wParam != 0;
    else
        return LB_ERR;
    ch.finish(hwnd, st);
    return LB_OKAY;
}

LRESULT OnGetSel(ListState &st, WPARAM wParam) {
    int i = (int)(short)LOWORD(wParam);
    if (!st.model.valid(i)) return LB_ERR;
    return st.model.at(i).selected ? 1 : 0;
}

LRESULT OnGetSelItems(ListState &st, WPARAM wParam, LPARAM lParam) {
    if (!MultiSel(st)) return LB_ERR;
    std::vector<int> sel = st.model.selectedItems();
    int maxN = (int)wParam;
    int n = std::min(maxN, (int)sel.size());
    int *out = (int *)lParam;
    // A null buffer is not written to, though the count is still returned.
    for (int k = 0; k < n && out; ++k) out[k] = sel[(size_t)k];
    return n;
}

LRESULT OnSelItemRange(HWND hwnd, ListState &st, WPARAM wParam, LPARAM lParam) {
    if (!MultiSel(st)) return LB_ERR;
    Change ch(st);
    // Both ends come packed in lParam as signed 16-bit indices.
    st.model.selectRange((short)LOWORD(lParam), (short)HIWORD(lParam), wParam != 0);
    ch.finish(hwnd, st);
    return LB_OKAY;
}

LRESULT OnSetTopIndex(HWND hwnd, ListState &st, WPARAM wParam) {
    int i = (int)(short)LOWORD(wParam);
    // An empty list accepts an index of 0 or more, and SetTop then clamps it to 0.
    if (i < 0 || (i >= st.model.count() && st.model.count() > 0)) return LB_ERR;
    SetTop(hwnd, st, i);
    return LB_OKAY;
}

LRESULT OnSetCaretIndex(HWND hwnd, ListState &st, WPARAM wParam) {
    int i = (int)(short)LOWORD(wParam);
    if (!st.model.valid(i)) return LB_ERR;
    // The selection is untouched, so finish just moves the focus rectangle, or repaints if the
    // item had to be scrolled into view.
    Change ch(st);
    st.caret = i;
    EnsureVisible(hwnd, st, i);
    ch.finish(hwnd, st);
    return LB_OKAY;
}

LRESULT OnSetHorizontalExtent(HWND hwnd, ListState &st, WPARAM wParam) {
    st.hExtent = (int)wParam;
    // A smaller extent may leave the view scrolled too far: with an extent of 300 and a client
    // width of 200 the offset is held to 100.
    st.hOffset = std::clamp(st.hOffset, 0, std::max(0, st.hExtent - Client(hwnd).right));
    UpdateBars(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnSetColumnWidth(HWND hwnd, ListState &st, WPARAM wParam) {
    st.columnWidth = (int)wParam;
    st.top = std::clamp(st.top, 0, MaxTop(hwnd, st));
    UpdateBars(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnGetItemRect(HWND hwnd, ListState &st, WPARAM wParam, LPARAM lParam) {
    int i = (int)(short)LOWORD(wParam);
    // Index 0 is accepted in an empty list and gives the place where a first item would appear.
    if (!(st.model.valid(i) || (i == 0 && st.model.count() == 0)) || !lParam) return LB_ERR;
    *(RECT *)lParam = ItemRect(hwnd, st, i);
    return LB_OKAY;
}

LRESULT OnSetItemHeight(HWND hwnd, ListState &st, LPARAM lParam) {
    int h = (int)(short)LOWORD(lParam);
    // Heights from 1 to 255 are accepted; a refused value leaves the list as it was.
    if (h <= 0 || h > 255) return LB_ERR;
    st.itemHeight = h;
    st.top = std::clamp(st.top, 0, MaxTop(hwnd, st));
    UpdateBars(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    return LB_OKAY;
}

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] The window procedure
//--------------------------------------------------------------------------------------------------

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled before ensure below, which would otherwise set up state again for a window that is
    // going away.
    if (msg == WM_NCDESTROY) {
        s_list.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    ListState &st = *s_list.ensure(hwnd);
    st.style = Style(hwnd);
    if (!st.barsKnown) {
        // Taken at the first message, before an empty range can hide a bar and clear its style
        // bit. UpdateBars works from this copy from then on.
        st.bars = st.style & (WS_VSCROLL | WS_HSCROLL);
        st.barsKnown = true;
    }
    switch (msg) {
        case WM_CREATE: return OnCreate(hwnd, st, lParam);
        case WM_SIZE: return OnSize(hwnd, st);
        case WM_PAINT: return OnPaint(hwnd, st);
        // Claims the background is done, which avoids flicker, as Paint fills the whole client
        // area itself.
        case WM_ERASEBKGND: return 1;
        case WM_SETREDRAW: return OnSetRedraw(hwnd, st, wParam);
        case WM_SETFONT: return OnSetFont(hwnd, st, wParam, lParam);
        case WM_GETFONT: return st.font;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        // Asks a dialog to pass arrow keys and characters on to the list instead of using them to
        // move between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS: return OnSetFocus(hwnd, st);
        case WM_KILLFOCUS: return OnKillFocus(hwnd, st);
        case WM_VSCROLL:
            // The scroll code is in wParam and the thumb position in the low word of lParam, as in
            // the 16-bit form of the message.
            Scroll(hwnd, st, (int)LOWORD(wParam), (short)LOWORD(lParam), false);
            return 0;
        case WM_HSCROLL:
            Scroll(hwnd, st, (int)LOWORD(wParam), (short)LOWORD(lParam), true);
            return 0;

        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd, st, msg, wParam, lParam);
        case WM_MOUSEMOVE: return OnMouseMove(hwnd, st, lParam);
        case WM_LBUTTONUP: return OnLButtonUp(hwnd, st, lParam);
        case WM_KEYDOWN: return OnKeyDown(hwnd, st, wParam);
        case WM_CHAR: return OnChar(hwnd, st, wParam);

        case LB_ADDSTRING: return AddOrInsert(hwnd, st, -1, lParam, true);
        case LB_INSERTSTRING:
            return AddOrInsert(hwnd, st, (int)(short)LOWORD(wParam), lParam, false);
        case LB_DELETESTRING: return OnDeleteString(hwnd, st, wParam);
        case LB_RESETCONTENT: return OnResetContent(hwnd, st);
        case LB_SETCAPACITY_PLATFORM: st.model.setCapacity((int)wParam); return LB_OKAY;
        case LB_GETCOUNT: return st.model.count();
        case LB_GETTEXT: return OnGetItemText(st, wParam, lParam);
        case LB_GETTEXTLEN: return OnGetItemTextLen(st, wParam);
        case LB_GETITEMDATA: {
            int i = (int)(short)LOWORD(wParam);
            return st.model.valid(i) ? st.model.at(i).data : LB_ERR;
        }
        case LB_SETITEMDATA: return OnSetItemData(st, wParam, lParam);
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: return OnFindString(hwnd, st, msg, wParam, lParam);
        case LB_SETCURSEL: return OnSetCurSel(hwnd, st, wParam);
        case LB_GETCURSEL: return CurSel(st);
        case LB_SETSEL: return OnSetSel(hwnd, st, wParam, lParam);
        case LB_GETSEL: return OnGetSel(st, wParam);
        // The count has a meaning for multiple selection alone; a single-selection list answers
        // LB_ERR, as LB_GETSELITEMS does.
        case LB_GETSELCOUNT: return MultiSel(st) ? st.model.selectedCount() : LB_ERR;
        case LB_GETSELITEMS: return OnGetSelItems(st, wParam, lParam);
        case LB_SELITEMRANGE: return OnSelItemRange(hwnd, st, wParam, lParam);
        case LB_SETTOPINDEX: return OnSetTopIndex(hwnd, st, wParam);
        case LB_GETTOPINDEX: return st.top;
        case LB_SETCARETINDEX: return OnSetCaretIndex(hwnd, st, wParam);
        case LB_GETCARETINDEX: return st.caret;
        case LB_SETHORIZONTALEXTENT: return OnSetHorizontalExtent(hwnd, st, wParam);
        case LB_GETHORIZONTALEXTENT: return st.hExtent;
        case LB_SETCOLUMNWIDTH: return OnSetColumnWidth(hwnd, st, wParam);
        case LB_GETITEMRECT: return OnGetItemRect(hwnd, st, wParam, lParam);
        case LB_SETITEMHEIGHT: return OnSetItemHeight(hwnd, st, lParam);
        case LB_GETITEMHEIGHT: return st.itemHeight;
        case LB_SETTABSTOPS:
            SetTabs(st, (int)wParam, (const int *)lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LB_DIR: return Dir(hwnd, st, (UINT)wParam, (LPCSTR)lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace plat::ctl
