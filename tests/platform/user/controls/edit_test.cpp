// The standard controls driven as a user drives them (mouse, keyboard) and through their
// messages, headless: notifications, owner-draw order, layouts, limits and error codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "platform/user/clipboard.h"
#include "windows.h"

namespace {

// One message the parent received, in a shape shared by the different kinds. ParentProc fills it,
// and fields a message has no value for stay 0.
struct Event {
    UINT msg;
    int id;
    // For WM_VKEYTOITEM this is the virtual key.
    int code;  // WM_COMMAND: notification; WM_xSCROLL: scroll code; WM_DRAWITEM: item
    // Filled from WM_DRAWITEM alone: the ODA_ action and the ODS_ state bits.
    UINT action = 0, state = 0;
    // The scroll position, the item data of a drawn item, or the high word of lParam for
    // WM_VKEYTOITEM.
    int pos = 0;
    // The control that sent the message; it stays 0 for WM_VKEYTOITEM.
    HWND from = 0;
};
// Global because a window procedure has no access to the fixture. Tests clear it just before the
// step they want to observe, so that earlier messages don't satisfy or spoil a check.
std::vector<Event> s_events;
// What ParentProc returns for WM_VKEYTOITEM; a test sets it before pressing a key.
LRESULT s_vkeyAnswer = -1;
int s_measureCount = 0;

// Stands in for an application's main window: it records what the controls report and gives the
// answers they need. Whatever it has no case for goes on to DefWindowProc.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // The packing is the 16-bit one: wParam is the control id, the low word of lParam the
            // control's handle and the high word the notification. The cast to short keeps
            // negative codes negative, so 0xFFFE is stored as -2.
            s_events.push_back(
                {msg, (int)wParam, (int)(short)HIWORD(lParam), 0, 0, 0, (HWND)LOWORD(lParam)});
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            // Scroll messages carry the code in wParam, the position in the low word and the bar's
            // handle in the high word. No id comes with them, so 0 is stored.
            s_events.push_back(
                {msg, 0, (int)wParam, 0, 0, (int)(short)LOWORD(lParam), (HWND)HIWORD(lParam)});
            return 0;
        case WM_DRAWITEM: {
            auto *d = (DRAWITEMSTRUCT *)lParam;
            s_events.push_back({msg, (int)d->CtlID, (int)d->itemID, d->itemAction, d->itemState,
                                (int)d->itemData, d->hwndItem});
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto *m = (MEASUREITEMSTRUCT *)lParam;
            ++s_measureCount;
            // The owner-draw test expects this height back from LB_GETITEMHEIGHT.
            m->itemHeight = 20;
            return TRUE;
        }
        case WM_VKEYTOITEM:
            s_events.push_back({msg, 0, (int)wParam, 0, 0, (int)(short)HIWORD(lParam), 0});
            return s_vkeyAnswer;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Lists the codes of one message kind in the order received. A negative id accepts whatever sender
// there is, which suits scroll messages, as they carry no id.
std::vector<int> Codes(UINT msg, int id) {
    std::vector<int> v;
    for (const auto &e : s_events)
        if (e.msg == msg && (id < 0 || e.id == id)) v.push_back(e.code);
    return v;
}

// Tells whether a message arrived at least once since the last clear; it says nothing about order
// or number.
bool Has(UINT msg, int id, int code) {
    for (const auto &e : s_events)
        if (e.msg == msg && e.id == id && e.code == code) return true;
    return false;
}

// Fixture that gives each test a headless harness and a visible parent window. Child puts controls
// on that parent, the helpers below drive and query them, and the parent's side of the talk ends
// up in s_events.
struct Controls : ::testing::Test {
    plat::test::Harness h;
    HWND parent = 0;
    void SetUp() override {
        // These variables outlive the fixture object, so whatever the previous test left in them
        // must go.
        s_events.clear();
        s_vkeyAnswer = -1;
        s_measureCount = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "ControlsTestParent";
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        RegisterClass(&wc);
        parent = CreateWindow("ControlsTestParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                              0, 800, 600, 0, 0, 0, nullptr);
        h.pump();
    }
    // Creates a visible child and pumps, so it has been set up and painted when the call returns.
    // For a child window the menu parameter carries the control id. `inst` matters to the edit
    // tests that keep the text in a segment of their own.
    HWND Child(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int hh, int id,
               HINSTANCE inst = 0) {
        HWND c = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, hh, parent,
                              (HMENU)(uintptr_t)id, inst, nullptr);
        h.pump();
        return c;
    }
    // Screen point at the middle of a list box item.
    POINT ItemPoint(HWND list, int i) {
        RECT r;
        SendMessage(list, LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The list reports item rectangles in client coordinates, while the harness clicks in
        // screen coordinates.
        ClientToScreen(list, &p);
        return p;
    }
    // Goes through the harness like a real mouse, so the focus moves as well; ModClick skips that
    // path.
    void ClickItem(HWND list, int i) {
        POINT p = ItemPoint(list, i);
        h.click(p.x, p.y);
    }
    // A press and release with modifier flags, sent straight to the list.
    void ModClick(HWND list, int i, WPARAM mk) {
        RECT r;
        SendMessage(list, LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The modifier travels in wParam with the button flag. At the release the button is no
        // longer down, so only the modifier is passed.
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | mk, at);
        SendMessage(list, WM_LBUTTONUP, mk, at);
        h.pump();
    }
    // Returns the selected indices. The count has to be asked first to size the array; a
    // single-selection list answers LB_ERR, which is negative and becomes an empty result.
    std::vector<int> Selected(HWND list) {
        int n = (int)SendMessage(list, LB_GETSELCOUNT, 0, 0);
        std::vector<int> v((size_t)std::max(n, 0));
        if (n > 0) SendMessage(list, LB_GETSELITEMS, (WPARAM)n, (LPARAM)v.data());
        return v;
    }
    std::string Text(HWND w) {
        // Large enough for the longest text an edit control holds here, 65535 characters and the
        // NUL.
        char buf[70000];
        GetWindowText(w, buf, sizeof buf);
        return buf;
    }
};

}  // namespace

// ---- List box -------------------------------------------------------------------------------

TEST_F(Controls, ExtendedSelectionWithMouseAndKeyboard) {
    HWND list = Child("listbox", "", LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER, 10, 10,
                      200, 300, 42);
    for (int i = 0; i < 12; ++i)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)("item " + std::to_string(i)).c_str());
    h.pump();
    // The plain click selects item 2 and makes it the anchor, from which the Shift click then
    // extends to 5.
    ClickItem(list, 2);
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
    EXPECT_EQ(GetFocus(), list);
    ModClick(list, 5, MK_SHIFT);
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4, 5}));
    ModClick(list, 8, MK_CONTROL);
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4, 5, 8}));
    // Item 3 is deselected but still becomes anchor and caret. The next key depends on that:
    // Shift+Down replaces the whole selection with 3 to 4, and 2, 5 and 8 drop out.
    ModClick(list, 3, MK_CONTROL);  // Ctrl toggles
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 4, 5, 8}));
    h.key("Shift+Down");  // a range from the anchor (3) to the caret
    EXPECT_EQ(Selected(list), (std::vector<int>{3, 4}));
    // Without Shift the range collapses to the one item after the caret, 4 + 1 = 5.
    h.key("Down");
    EXPECT_EQ(Selected(list), (std::vector<int>{5}));
    h.key("End");
    EXPECT_EQ(Selected(list), (std::vector<int>{11}));
    EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 11);
    // Index -1 addresses all items at once, so this clears the whole selection.
    SendMessage(list, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
    // Every user change told the parent.
    EXPECT_GE(Codes(WM_COMMAND, 42).size(), 6u);
    EXPECT_TRUE(Has(WM_COMMAND, 42, LBN_SELCHANGE));
    h.dblclick(ItemPoint(list, 1).x, ItemPoint(list, 1).y);
    EXPECT_TRUE(Has(WM_COMMAND, 42, LBN_DBLCLK));
}

TEST_F(Controls, SingleAndMultipleSelectionRules) {
    HWND single = Child("listbox", "", LBS_NOTIFY | WS_BORDER, 10, 10, 150, 200, 1);
    HWND multi = Child("listbox", "", LBS_MULTIPLESEL | WS_BORDER, 200, 10, 150, 200, 2);
    for (HWND l : {single, multi})
        for (const char *s : {"a", "b", "c", "d"}) SendMessage(l, LB_ADDSTRING, 0, (LPARAM)s);
    // Messages meant for multiple selection fail on a single-selection list, and LB_SETCURSEL
    // fails the other way round further down.
    EXPECT_EQ(SendMessage(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(single, LB_SETSEL, TRUE, 1), LB_ERR);
    // LB_ERR here means that nothing is selected yet.
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), LB_ERR);
    ClickItem(single, 2);
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 2);
    h.key("Up");
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 1);
    h.type("d");  // type-ahead by first letter
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessage(multi, LB_SETCURSEL, 1, 0), LB_ERR);
    ClickItem(multi, 1);
    ClickItem(multi, 3);
    EXPECT_EQ(Selected(multi), (std::vector<int>{1, 3}));
    // In this style a plain click toggles its item and leaves the others alone, so the second
    // click on 1 takes it out again.
    ClickItem(multi, 1);
    EXPECT_EQ(Selected(multi), (std::vector<int>{3}));
    h.key("Up");     // the caret moves alone (from item 1, clicked last)
    h.key("Space");  // and Space toggles
    // The caret went from 1 to 0, Space selected item 0, and item 3 was not touched.
    EXPECT_EQ(Selected(multi), (std::vector<int>{0, 3}));
}

TEST_F(Controls, SortedInsertionFullAndErrorCodes) {
    HWND list = Child("listbox", "", LBS_SORT | WS_BORDER, 10, 10, 200, 200, 3);
    // Caps the list at four items so that running out of space can be tested with a handful of
    // strings.
    SendMessage(list, LB_SETCAPACITY_PLATFORM, 4, 0);
    // The index each string must land on. After "pear", "Apple" and "fig", the string "apple"
    // equals "Apple" when case is ignored and goes after it, at 1. That gives Apple, apple, fig,
    // pear, and the fifth string finds the list full.
    struct Case {
        const char *s;
        LRESULT index;
    } adds[] = {{"pear", 0}, {"Apple", 0}, {"fig", 1}, {"apple", 1}, {"kiwi", LB_ERRSPACE}};
    for (const auto &c : adds)
        EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, (LPARAM)c.s), c.index) << c.s;
    char buf[32];
    // The return value is the length of the text, here the four letters of "pear".
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 3, (LPARAM)buf), 4);
    EXPECT_STREQ(buf, "pear");
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 9, 0), LB_ERR);
    // A start of -1 searches from the first item. The match is by prefix and ignores case, so "F"
    // finds "fig" at 2.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM) "F"), 2);
    // Both spellings match when case is ignored; the first one wins.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "APPLE"), 0);
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "pe"), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    // A successful delete returns how many items remain, not an index.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    // Index -1 appends. The deletion just before made room for one item, so the next insertion
    // fails for lack of space.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, (WPARAM)-1, (LPARAM) "zzz"), 3);  // no sorting
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, (LPARAM) "x"), LB_ERRSPACE);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // Position 2 does not exist in an empty list. That is LB_ERR, a different answer from the
    // LB_ERRSPACE of a full one.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 2, (LPARAM) "x"), LB_ERR);
}

TEST_F(Controls, OwnerDrawMessagesAndTheirOrder) {
    HWND list =
        Child("listbox", "", LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_BORDER, 10, 10, 200, 200, 41);
    // With a fixed item height the parent is asked once, while the list is being created and
    // before it has items.
    EXPECT_EQ(s_measureCount, 1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);
    // An owner-draw list without LBS_HASSTRINGS keeps lParam as the item's data instead of reading
    // a string from it, so plain numbers can be added.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, (LPARAM)(100 + i)), i);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 102);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, (WPARAM)-1, 101), 1);  // by item data
    // Drops the draws caused by adding items, so what follows comes from the repaint alone.
    s_events.clear();
    InvalidateRect(list, nullptr, TRUE);
    h.pump();
    std::vector<int> painted;
    for (const auto &e : s_events) {
        ASSERT_EQ(e.msg, (UINT)WM_DRAWITEM);
        EXPECT_EQ(e.action, (UINT)ODA_DRAWENTIRE);
        EXPECT_EQ(e.pos, 100 + e.code);  // itemData of the item drawn
        painted.push_back(e.code);
    }
    // Each item is drawn once, from top to bottom.
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2}));
    // The focus is given and its drawing finished before the clear; otherwise it would add draws
    // to the three counted below.
    SetFocus(list);
    h.pump();
    s_events.clear();
    ClickItem(list, 2);
    std::vector<Event> draws;
    for (const auto &e : s_events)
        if (e.msg == WM_DRAWITEM) draws.push_back(e);
    // The count is exact because a parent may draw the focus frame by inverting pixels, where an
    // extra or missing call would leave marks behind.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].code, 0);  // the old caret loses the focus
    EXPECT_EQ(draws[0].action, (UINT)ODA_FOCUS);
    EXPECT_EQ(draws[0].state & ODS_FOCUS, 0u);
    EXPECT_EQ(draws[1].code, 2);  // the new item is selected
    EXPECT_EQ(draws[1].action, (UINT)ODA_SELECT);
    // Compared as a whole, not by bit: the focus must not be reported yet, as it comes with the
    // next draw.
    EXPECT_EQ(draws[1].state, (UINT)ODS_SELECTED);
    EXPECT_EQ(draws[2].code, 2);  // and gains the focus
    EXPECT_EQ(draws[2].action, (UINT)ODA_FOCUS);
    EXPECT_EQ(draws[2].state, (UINT)(ODS_SELECTED | ODS_FOCUS));
    EXPECT_TRUE(Has(WM_COMMAND, 41, LBN_SELCHANGE));
    SendMessage(list, LB_SETITEMHEIGHT, 0, 25);
    RECT r;
    SendMessage(list, LB_GETITEMRECT, 1, (LPARAM)&r);
    // Item 0 now fills 0 to 25, so item 1 starts at 25.
    EXPECT_EQ(r.top, 25);
}

TEST_F(Controls, MultiColumnLayoutAndHorizontalScroll) {
    HWND list = Child("listbox", "",
                      LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_HSCROLL | WS_BORDER,
                      10, 10, 250, 200, 42);
    // Asked of the list because the height of a text row is not fixed by the test.
    int ih = (int)SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    SendMessage(list, LB_SETCOLUMNWIDTH, 100, 0);
    const int n = 100;
    for (int i = 0; i < n; ++i)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)("f" + std::to_string(i)).c_str());
    // More columns than fit: the horizontal bar shows, and the rows are what stays above it.
    EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL);
    RECT client;
    GetClientRect(list, &client);
    EXPECT_LE(client.bottom,
              200 - 2 - GetSystemMetrics(SM_CYHSCROLL) + 1);  // the bar may share the border line
    // Counts whole rows only; a partly visible row holds no items.
    int rows = client.bottom / ih;
    // Rounds up so that a partly filled last column counts: with 11 rows, (100 + 10) / 11 gives 10
    // columns.
    int cols = (n + rows - 1) / rows;
    // Makes sure there is something to scroll, or the checks below would prove nothing.
    ASSERT_GT(cols, client.right / 100);
    RECT r;
    // Items run down a column first, so index rows + 2 is the third row of the second column: x
    // from 100 to 200, y at two item heights.
    SendMessage(list, LB_GETITEMRECT, (WPARAM)(rows + 2), (LPARAM)&r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.top, 2 * ih);
    SendMessage(list, WM_HSCROLL, SB_BOTTOM, 0);
    // The far end: the last column is in view, the top index starts a column.
    int top = (int)SendMessage(list, LB_GETTOPINDEX, 0, 0);
    EXPECT_EQ(top % rows, 0);
    // Scrolling stops when the last columns fill the view. With 10 columns, 2 of them fitting and
    // 11 rows, the top index is 8 * 11 = 88.
    EXPECT_EQ(top, (cols - client.right / 100) * rows);
    // One line of horizontal scrolling is a whole column, so the top index drops by the number of
    // rows.
    SendMessage(list, WM_HSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), top - rows);
    // Right moves by a column.
    SendMessage(list, LB_SETCARETINDEX, 0, 0);
    SetFocus(list);
    SendMessage(list, WM_KEYDOWN, VK_RIGHT, 0);
    // From item 0 the caret lands on the same row of the next column, and the selection goes with
    // it.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), rows);
}

TEST_F(Controls, ScrollBarsFollowTheItemsAndStayOffTheComboField) {
    // A list's bar leaves while its items fit and comes back when they no longer do.
    HWND list = Child("listbox", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 10, 10, 100, 50, 43);
    // Looks at the live style, since the list itself takes WS_VSCROLL away and puts it back. It
    // was created with the bit, yet an empty list must not show it.
    auto hasBar = [&] { return (GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0; };
    EXPECT_FALSE(hasBar());
    for (int i = 0; i < 8; ++i)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)("item " + std::to_string(i)).c_str());
    EXPECT_TRUE(hasBar());
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(hasBar());
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "one");
    EXPECT_FALSE(hasBar());
    // Makes nine items in all, too many for a list 50 pixels high.
    for (int i = 0; i < 8; ++i) SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "more");
    EXPECT_TRUE(hasBar());
    // A combo box given WS_VSCROLL passes it to its list: the field itself has no bar.
    for (DWORD kind : {(DWORD)CBS_DROPDOWNLIST, (DWORD)CBS_DROPDOWN, (DWORD)CBS_SIMPLE}) {
        HWND combo = Child("combobox", "", kind | WS_VSCROLL, 150, 10, 100, 80, 44);
        EXPECT_FALSE(GetWindowLong(combo, GWL_STYLE) & WS_VSCROLL) << kind;
        RECT wr, cr;
        GetWindowRect(combo, &wr);
        GetClientRect(combo, &cr);
        // A bar on the field would take its width from the client area, so equal widths show there
        // is none.
        EXPECT_EQ(cr.right, wr.right - wr.left) << kind;
        DestroyWindow(combo);
    }
}

TEST_F(Controls, ClicksPassThroughAGroupBoxToTheButtonsOnIt) {
    // The group box is made first, so it lies above its buttons; it is transparent to the mouse.
    HWND box = Child("button", "Size", BS_GROUPBOX, 10, 10, 160, 90, 60);
    // WS_GROUP starts the radio group here, and the next button belongs to it. That is why
    // checking one unchecks the other.
    HWND small = Child("button", "Small", BS_AUTORADIOBUTTON | WS_GROUP, 20, 30, 100, 20, 61);
    HWND large = Child("button", "Large", BS_AUTORADIOBUTTON, 20, 60, 100, 20, 62);
    ASSERT_TRUE(box && small && large);
    // Going back to the first button shows the change in both directions, not just from the empty
    // start.
    for (HWND b : {small, large, small}) {
        RECT r;
        GetWindowRect(b, &r);
        // Six pixels from the left edge is inside the button and also inside the group box around
        // it.
        h.click(r.left + 6, (r.top + r.bottom) / 2);
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessage(b == small ? large : small, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }
    // Inside the box away from the buttons, the parent gets the click.
    RECT br;
    GetWindowRect(box, &br);
    // This is (160, 90) in the parent's client area, right of and below both buttons.
    POINT inside{br.right - 10, br.bottom - 10};
    // Window lookup still names the group box; being transparent affects where the mouse message
    // goes.
    EXPECT_EQ(WindowFromPoint(inside), box);
    h.click(inside.x, inside.y);
    EXPECT_EQ(SendMessage(small, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Controls, WantKeyboardInputAsksTheParent) {
    HWND list =
        Child("listbox", "", LBS_WANTKEYBOARDINPUT | LBS_NOTIFY | WS_BORDER, 10, 10, 150, 200, 5);
    for (const char *s : {"a", "b", "c", "d", "e"}) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
    SetFocus(list);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // The cases share one list and build on each other: the selection starts at 1, moves to 2,
    // stays, jumps to 4 and stays. An answer of -1 asks for the default action, -2 for none, and 0
    // or more names the item to select.
    struct Case {
        const char *key;
        LRESULT answer;
        int vk;
        int expectSel;
    } cases[] = {
        {"Down", -1, VK_DOWN, 2},  // default handling
        {"Down", -2, VK_DOWN, 2},  // handled by the parent: nothing moves
        {"Down", 4, VK_DOWN, 4},   // the parent names the item
        {"Tab", -2, VK_TAB, 4},    // Tab reaches the parent too
    };
    for (const auto &c : cases) {
        s_vkeyAnswer = c.answer;
        // Needed so that the first recorded key below belongs to this case.
        s_events.clear();
        h.key(c.key);
        // ParentProc stores id 0 for this message, hence the 0.
        ASSERT_FALSE(Codes(WM_VKEYTOITEM, 0).empty()) << c.key;
        EXPECT_EQ(Codes(WM_VKEYTOITEM, 0)[0], c.vk);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.expectSel) << c.key << c.answer;
    }
}

// ---- Combo box ------------------------------------------------------------------------------

TEST_F(Controls, ComboHistoryInsertionUntilFullThenDeleteLast) {
    HWND combo =
        Child("combobox", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 10, 10, 200, 150, 100);
    RECT wr;
    GetWindowRect(combo, &wr);
    // The 150 given at creation includes the drop-down list; closed, the window covers just the
    // field.
    EXPECT_LT(wr.bottom - wr.top, 60);  // the closed height, not the drop-down height
    HWND edit = GetWindow(combo, GW_CHILD);
    char cls[16];
    GetClassName(edit, cls, sizeof cls);
    EXPECT_EQ(lstrcmpi(cls, "edit"), 0);
    // With room for three entries, the fourth and fifth insertions below run into CB_ERRSPACE.
    SendMessage(combo, CB_SETCAPACITY_PLATFORM, 3, 0);
    // The history idiom: insert at the top; when full, drop the last entry and retry.
    for (int k = 0; k < 5; ++k) {
        std::string s = "entry" + std::to_string(k);
        LRESULT r;
        // Ends the loop if deleting never frees any space, so that a broken control fails the test
        // instead of hanging it.
        int guard = 0;
        while ((r = SendMessage(combo, CB_INSERTSTRING, 0, (LPARAM)s.c_str())) == CB_ERRSPACE &&
               guard++ < 10) {
            int n = (int)SendMessage(combo, CB_GETCOUNT, 0, 0);
            ASSERT_NE(SendMessage(combo, CB_DELETESTRING, (WPARAM)(n - 1), 0), CB_ERR);
        }
        EXPECT_EQ(r, 0);
    }
    // Five insertions leave entry4, entry3 and entry2: entry0 and entry1 were dropped from the
    // bottom to make room.
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    char buf[32];
    SendMessage(combo, CB_GETLBTEXT, 0, (LPARAM)buf);
    EXPECT_STREQ(buf, "entry4");
    SendMessage(combo, CB_GETLBTEXT, 2, (LPARAM)buf);
    EXPECT_STREQ(buf, "entry2");
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
}

TEST_F(Controls, ComboTypingKeyboardAndNotifications) {
    HWND combo = Child("combobox", "", CBS_DROPDOWN | WS_VSCROLL, 10, 10, 200, 150, 100);
    for (const char *s : {"one", "two", "three"}) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
    // Selecting an entry also copies its text into the edit field.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(combo), "two");
    SetFocus(combo);
    h.pump();
    // The combo box hands the focus on to its edit field, so the typing below arrives there.
    EXPECT_EQ(GetFocus(), GetWindow(combo, GW_CHILD));
    EXPECT_TRUE(Has(WM_COMMAND, 100, CBN_SETFOCUS));
    h.type("x");
    // Typed text no longer stands for a list entry, so the selection is gone.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(Text(combo), "x");  // the selected text was replaced
    EXPECT_TRUE(Has(WM_COMMAND, 100, CBN_EDITCHANGE));
    EXPECT_TRUE(Has(WM_COMMAND, 100, CBN_EDITUPDATE));
    // The check below that no CBN_EDITCHANGE came must not see the one caused by typing.
    s_events.clear();
    h.key("Down");
    // With nothing selected, Down starts at the first entry, even while the list is closed.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Text(combo), "one");
    EXPECT_TRUE(Has(WM_COMMAND, 100, CBN_SELCHANGE));
    // The text changed because an entry was picked, and that is reported as CBN_SELCHANGE, not as
    // an edit.
    EXPECT_FALSE(Has(WM_COMMAND, 100, CBN_EDITCHANGE));
    h.key("F4");
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(Has(WM_COMMAND, 100, CBN_DROPDOWN));
    // Moves from entry 0 to 1 in the open list; Enter then accepts "two" and closes it.
    h.key("Down");
    h.key("Enter");
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(Has(WM_COMMAND, 100, CBN_CLOSEUP));
    EXPECT_EQ(Text(combo), "two");
    h.key("Alt+Down");
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    h.key("Esc");
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    SetWindowText(combo, "typed");
    char buf[16];
    // Reads from the edit field itself, which shows that the text set on the combo box was passed
    // on.
    SendMessage(GetWindow(combo, GW_CHILD), WM_GETTEXT, sizeof buf, (LPARAM)buf);
    EXPECT_STREQ(buf, "typed");
}

TEST_F(Controls, DropDownListPicksWithTheMouse) {
    HWND combo = Child("combobox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 200, 150, 751);
    EXPECT_EQ(GetWindow(combo, GW_CHILD), 0);  // no edit field
    for (const char *s : {"PDF on FILE:", "Queue on lp0:"})
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
    RECT wr;
    GetWindowRect(combo, &wr);
    // This point is near the left end, away from the arrow: in this style a click on the field
    // opens the list too.
    h.click(wr.left + 20, (wr.top + wr.bottom) / 2);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT lr;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&lr);
    int ih = (int)SendMessage(combo, CB_GETITEMHEIGHT, 0, 0);
    // The open list starts right under the field. One item height skips the first entry, half of
    // another reaches the middle of the second, and the extra pixel allows for the border.
    h.click(wr.left + 20, wr.bottom + ih + ih / 2 + 1);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), "Queue on lp0:");
    EXPECT_TRUE(Has(WM_COMMAND, 751, CBN_SELCHANGE));
}

// ---- Edit -----------------------------------------------------------------------------------

TEST_F(Controls, EditTypingUndoAndModifyFlag) {
    HWND e = Child("edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 7);
    SetFocus(e);
    h.type("hello world");
    EXPECT_EQ(Text(e), "hello world");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(Has(WM_COMMAND, 7, EN_CHANGE));
    // Jumps from the end to the start of "world" at 6, and Shift+End then selects up to 11.
    h.key("Ctrl+Left");
    h.key("Shift+End");
    // The start of the selection is in the low word and its end in the high word.
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), (LRESULT)MAKELONG(6, 11));
    h.type("there");
    EXPECT_EQ(Text(e), "hello there");
    // Takes back the five typed letters and the replacement of "world" as one step.
    h.key("Alt+Backspace");
    EXPECT_EQ(Text(e), "hello world");
    // Still true after an undo, because the undo can itself be undone.
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    h.key("Home");
    h.key("Insert");  // overwrite
    h.type("J");
    EXPECT_EQ(Text(e), "Jello world");
    // Switches back to inserting. The caret stands after the "J", so Delete removes the "e" and
    // Backspace the "J".
    h.key("Insert");
    h.key("Delete");
    h.key("Backspace");
    EXPECT_EQ(Text(e), "llo world");
    SendMessage(e, EM_SETMODIFY, FALSE, 0);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
    // A replacement made by the program sets the modified flag just as typing does.
    SendMessage(e, EM_REPLACESEL, 0, (LPARAM) ">");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Text(e), ">llo world");
    // Setting the whole text counts as a fresh start and clears the flag.
    SetWindowText(e, "reset");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(Controls, EditSetSelClampsAndSelectsAll) {
    HWND e = Child("edit", "abcdef", WS_BORDER, 10, 10, 200, 24, 7);
    // Positions are passed as two 16-bit halves of lParam. Ends beyond the six characters are
    // pulled back to 6, which is how 0 to 0xFFFF selects everything, and a reversed pair such as
    // 4, 2 comes back as 2, 4.
    struct Case {
        WORD s, en;
        DWORD expect;
    } cases[] = {
        {0, 0xFFFF, MAKELONG(0, 6)}, {65520, 65520, MAKELONG(6, 6)}, {2, 4, MAKELONG(2, 4)},
        {4, 2, MAKELONG(2, 4)},      {0, 0, MAKELONG(0, 0)},
    };
    for (const auto &c : cases) {
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(c.s, c.en));
        EXPECT_EQ((DWORD)SendMessage(e, EM_GETSEL, 0, 0), c.expect) << c.s << "," << c.en;
    }
}

TEST_F(Controls, EditClipboardRoundTripWithHighBytes) {
    HWND e = Child("edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 24, 7);
    // The literal is split because the 5 is a hex digit and would otherwise be read as part of the
    // \xA3 escape.
    std::string t =
        "caf\xE9 \xA3"
        "5";
    SetWindowText(e, t.c_str());
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, -1));
    h.key("Ctrl+C");
    // The control holds one byte per character, while the clipboard is read as UTF-8: 0xE9 becomes
    // C3 A9 and 0xA3 becomes C2 A3.
    EXPECT_EQ(plat::ClipboardTextUtf8(),
              "caf\xC3\xA9 \xC2\xA3"
              "5");
    // Drops the selection first; pasting over it would replace the text instead of doubling it.
    h.key("End");
    h.key("Ctrl+V");
    EXPECT_EQ(Text(e), t + t);
    // Selects the first four bytes, "caf" and 0xE9. The caret is at the start after the cut, so
    // pasting them restores the text.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 4));
    h.key("Shift+Delete");  // cut
    EXPECT_EQ(Text(e), t.substr(4) + t);
    h.key("Shift+Insert");
    EXPECT_EQ(Text(e), t + t);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, -1));
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(e), "");
    // A single line pastes up to the first line break.
    ASSERT_TRUE(OpenClipboard(parent));
    EmptyClipboard();
    // The string needs 14 bytes with its NUL.
    HGLOBAL h2 = GlobalAlloc(GMEM_MOVEABLE, 16);
    strcpy((char *)GlobalLock(h2), "first\r\nsecond");
    GlobalUnlock(h2);
    // From here the clipboard owns the memory, so the test does not free it.
    SetClipboardData(CF_TEXT, h2);
    CloseClipboard();
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "first");
}

TEST_F(Controls, MultiLineLineFunctionsAndGetLine) {
    HWND e =
        Child("edit", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_BORDER,
              10, 10, 300, 120, 8);
    SetWindowText(e, "first line\r\nsecond\r\n\r\nlast");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
    // Offsets count both characters of each line break: "first line" takes 0 to 9 and its break 10
    // and 11, so the second line starts at 12, the empty one at 20 and the last at 22.
    struct Case {
        int line;
        LRESULT index, length;
        const char *text;
    } cases[] = {
        {0, 0, 10, "first line"}, {1, 12, 6, "second"}, {2, 20, 0, ""}, {3, 22, 4, "last"}};
    for (const auto &c : cases) {
        EXPECT_EQ(SendMessage(e, EM_LINEINDEX, (WPARAM)c.line, 0), c.index);
        // EM_LINELENGTH expects a character position, not a line number, so the line's start is
        // passed.
        EXPECT_EQ(SendMessage(e, EM_LINELENGTH, (WPARAM)c.index, 0), c.length);
        EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, (WPARAM)c.index, 0), c.line);
        char buf[64];
        // The filler shows how far the control wrote. The first two bytes are then overwritten
        // with the buffer size, which EM_GETLINE reads from there.
        memset(buf, '#', sizeof buf);
        *(WORD *)buf = 60;
        LRESULT n = SendMessage(e, EM_GETLINE, (WPARAM)c.line, (LPARAM)buf);
        EXPECT_EQ(n, c.length);
        EXPECT_EQ(std::string(buf, (size_t)n), c.text);
        // With fewer than two characters the size word may still be in this place, so the byte is
        // compared with itself and the check has no effect.
        EXPECT_EQ(buf[n], n < 2 ? buf[n] : '#');  // not NUL-terminated
    }
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 9, 0), -1);
    // A short buffer takes what fits.
    char small[8];
    *(WORD *)small = 3;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 0, (LPARAM)small), 3);
    EXPECT_EQ(std::string(small, 3), "fir");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(14, 14));
    // Line -1 means the line with the caret: position 14 is in "second", which starts at 12.
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, (WPARAM)-1, 0), 12);
    SetFocus(e);
    h.key("Down");
    h.key("Down");
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, (WPARAM)-1, 0), 3);
    h.key("Ctrl+Home");
    h.type("x");
    h.key("Enter");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 5);
    // The new first line is "x" with its break, three characters, so the rest begins at 3.
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 3);
}

TEST_F(Controls, TabStopsInDialogUnits) {
    HWND e = Child("edit", "", ES_MULTILINE | WS_BORDER, 10, 10, 400, 60, 9);
    int stop = 16;  // dialog units
    // A single stop is repeated at equal distances, so the second tab lands at 32 units.
    SendMessage(e, EM_SETTABSTOPS, 1, (LPARAM)&stop);
    SetWindowText(e, "a\tb\tc");
    h.pump();
    int base = LOWORD(GetDialogBaseUnits());
    std::string text = h.text();
    POINT origin{0, 0};
    ClientToScreen(e, &origin);
    // The strings after the tabs start on the stops (every 16 dialog units).
    RECT fr;
    SendMessage(e, EM_GETRECT, 0, (LPARAM)&fr);
    // Four horizontal dialog units make one base width. With a base of 8, the stops lie 32 and 64
    // pixels to the right of the text area's left edge.
    int x1 = origin.x + fr.left + 16 * base / 4, x2 = origin.x + fr.left + 32 * base / 4;
    // The space after the number keeps 42 from matching the start of 420.
    EXPECT_NE(text.find(std::to_string(x1) + " "), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(x2) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("\"b\""), std::string::npos) << text;
}

TEST_F(Controls, TextLimitAndTheControlMaximum) {
    HWND e = Child("edit", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 7);
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    SetFocus(e);
    h.type("abcdefg");
    EXPECT_EQ(Text(e), "abcde");
    // The "f" and "g" did not fit, and the parent is told so.
    EXPECT_TRUE(Has(WM_COMMAND, 7, EN_MAXTEXT));
    HWND m = Child("edit", "", ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_BORDER, 10, 50,
                   300, 200, 8);
    // Zero asks for the largest limit the control has, 65535 characters.
    SendMessage(m, EM_LIMITTEXT, 0, 0);
    std::string big(65530, 'x');
    SetWindowText(m, big.c_str());
    EXPECT_EQ(GetWindowTextLength(m), 65530);
    SetFocus(m);
    h.key("Ctrl+End");
    h.type("0123456789");
    // 65530 characters leave room for five of the ten digits.
    EXPECT_EQ(GetWindowTextLength(m), 65535);
    // Reaching the control's own maximum is reported as an error of space, unlike the limit set by
    // the program above.
    EXPECT_TRUE(Has(WM_COMMAND, 8, EN_ERRSPACE));
}

TEST_F(Controls, TextLivesInTheLocalHeapOfItsSegment) {
    HGLOBAL seg = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 1024);
    // The segment needs its own local heap before the edit control is created with it as instance,
    // because the control allocates its text there.
    ASSERT_TRUE(LocalInit(seg, 0, 1023));
    HWND e = Child("edit", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER, 10, 10,
                   300, 200, 8, (HINSTANCE)seg);
    SendMessage(e, EM_LIMITTEXT, 0, 0);
    std::string text;
    // Adds up to 20890 bytes, far more than the 1024 the segment starts with.
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetWindowText(e, text.c_str());
    HLOCAL hText = (HLOCAL)SendMessage(e, EM_GETHANDLE, 0, 0);
    ASSERT_NE(hText, 0);
    // The handle belongs to the heap of this segment, so the segment has to be named when locking.
    const char *p = (const char *)LocalLockIn(seg, hText);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p), text);  // NUL-terminated, CR LF line ends
    // Unlocked before typing, so that the heap may move the block if the text needs it.
    LocalUnlockIn(seg, hText);
    EXPECT_GE(GlobalSize(seg), text.size());  // the segment grew with the text
    // Typing keeps the heap copy current.
    SetFocus(e);
    h.key("Ctrl+Home");
    h.type("#");
    // Locked again because the earlier pointer may be out of date; the handle stays the same.
    p = (const char *)LocalLockIn(seg, hText);
    EXPECT_EQ(p[0], '#');
    LocalUnlockIn(seg, hText);
}

TEST_F(Controls, TheLargestTextFitsItsSegmentHeapWhole) {
    HGLOBAL seg = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 1024);
    ASSERT_TRUE(LocalInit(seg, 0, 1024 - 16));
    HWND e = Child("edit", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 10, 10, 300, 200, 8,
                   (HINSTANCE)seg);
    SendMessage(e, EM_LIMITTEXT, 0, 0);
    std::string text;
    while (text.size() + 65 <= 65535) text += std::string(63, 'x') + "\r\n";
    // Each full line takes 65 bytes, and 1008 of them make 65520, so 15 letters fill the text up
    // to exactly 65535.
    text += std::string(65535 - text.size(), 'y');
    SetWindowText(e, text.c_str());
    ASSERT_EQ(GetWindowTextLength(e), 65535);
    HLOCAL hText = (HLOCAL)SendMessage(e, EM_GETHANDLE, 0, 0);
    const char *p = (const char *)LocalLockIn(seg, hText);
    ASSERT_NE(p, nullptr);
    // With its NUL the copy takes 65536 bytes, and the heap's own data comes on top, so the
    // segment has to grow beyond 64 KB.
    EXPECT_EQ(strlen(p), 65535u) << "the heap's copy is the whole text, not a stale one";
    EXPECT_EQ(std::string(p), text);
    LocalUnlockIn(seg, hText);
}

// ---- Buttons --------------------------------------------------------------------------------

TEST_F(Controls, AutoRadioGroupsAndCheckBoxes) {
    // WS_GROUP opens a group that runs up to the next control with that style. So the three
    // buttons here exclude one another, and "Other" starts a new group.
    HWND r1 =
        Child("button", "&One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 10, 100, 20, 731);
    HWND r2 = Child("button", "&Two", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 732);
    HWND r3 = Child("button", "T&hree", BS_AUTORADIOBUTTON, 10, 50, 100, 20, 733);
    HWND other = Child("button", "Other", BS_AUTORADIOBUTTON | WS_GROUP, 10, 80, 100, 20, 740);
    HWND manual = Child("button", "Manual", BS_CHECKBOX, 10, 110, 100, 20, 472);
    HWND autoBox = Child("button", "Auto", BS_AUTOCHECKBOX, 10, 140, 100, 20, 473);
    // Checked in advance to show that clicks in the first group leave it alone.
    SendMessage(other, BM_SETCHECK, 1, 0);
    SendMessage(r1, BM_SETCHECK, 1, 0);
    auto clickOn = [&](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        // Five pixels from the left edge, at half height, is on the button whatever its caption.
        h.click(r.left + 5, (r.top + r.bottom) / 2);
    };
    clickOn(r2);
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);  // another group
    clickOn(r3);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 0);
    EXPECT_TRUE(Has(WM_COMMAND, 733, BN_CLICKED));
    clickOn(manual);  // only notifies
    EXPECT_TRUE(Has(WM_COMMAND, 472, BN_CLICKED));
    EXPECT_EQ(SendMessage(manual, BM_GETCHECK, 0, 0), 0);
    clickOn(autoBox);
    EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), 1);
    SetFocus(autoBox);
    h.key("Space");
    // The click checked the box, so Space unchecks it again.
    EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(r3, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
}

TEST_F(Controls, PushButtonsDefaultStyleAndPressedState) {
    HWND ok = Child("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 80, 26, IDOK);
    HWND skip = Child("button", "&Skip", BS_PUSHBUTTON | WS_TABSTOP, 100, 10, 80, 26, 885);
    EXPECT_TRUE(SendMessage(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(SendMessage(skip, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    // Moves the default style from one button to the other the way a dialog does, first off the
    // old and then onto the new. The dialog codes must follow the current style, not the one given
    // at creation.
    SendMessage(ok, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessage(skip, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(SendMessage(skip, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(SendMessage(ok, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    SendMessage(skip, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(SendMessage(skip, BM_GETSTATE, 0, 0) & 4);
    // Released again so that the mouse steps start from a normal button.
    SendMessage(skip, BM_SETSTATE, FALSE, 0);
    // A press that leaves the button before release does not click.
    RECT r;
    GetWindowRect(skip, &r);
    // Pressed inside the button and let go 40 pixels to the right of it.
    h.drag(r.left + 10, r.top + 10, r.right + 40, r.top + 10);
    EXPECT_FALSE(Has(WM_COMMAND, 885, BN_CLICKED));
    // The same starting point, this time released in place, does click.
    h.click(r.left + 10, r.top + 10);
    EXPECT_TRUE(Has(WM_COMMAND, 885, BN_CLICKED));
    EXPECT_NE(h.text().find("\"OK\""), std::string::npos) << h.text();
}

// ---- Static ---------------------------------------------------------------------------------

TEST_F(Controls, StaticTextRepaintsOnSetText) {
    HWND s = Child("static", "Before", SS_LEFT, 10, 10, 200, 20, -1);
    EXPECT_NE(h.text().find("Before"), std::string::npos);
    SetWindowText(s, "After");
    // The new text reaches the screen with the paint message, so it has to be pumped before
    // reading.
    h.pump();
    std::string t = h.text();
    EXPECT_NE(t.find("After"), std::string::npos);
    // Repainting must also clear the old text, not just draw the new one over it.
    EXPECT_EQ(t.find("Before"), std::string::npos);
}

// ---- Scroll bar control ---------------------------------------------------------------------

TEST_F(Controls, ScrollBarNotifiesWithItsHandle) {
    HWND sb = Child("scrollbar", "", SBS_VERT | WS_TABSTOP, 300, 10, 16, 200, 9000);
    // SB_CTL says that the window is itself the scroll bar, not one that has bars on its edges.
    SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
    SetScrollPos(sb, SB_CTL, 10, TRUE);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 10);
    RECT r;
    GetWindowRect(sb, &r);
    s_events.clear();
    h.click(r.left + 8, r.bottom - 4);  // the down arrow
    std::vector<int> codes = Codes(WM_VSCROLL, -1);
    ASSERT_GE(codes.size(), 2u);
    // A click gives at least two messages: the step first and SB_ENDSCROLL last, after the
    // release.
    EXPECT_EQ(codes.front(), SB_LINEDOWN);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    for (const auto &e : s_events) {
        if (e.msg == WM_VSCROLL) {
            EXPECT_EQ(e.from, sb);
        }
    }
    // Held down, the arrow repeats.
    s_events.clear();
    SendMessage(sb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 196));
    // The button went down by a direct message and stays down during this wait, which gives the
    // repeat time to run.
    h.wait(1000);
    SendMessage(sb, WM_LBUTTONUP, 0, MAKELPARAM(8, 196));
    EXPECT_GT(Codes(WM_VSCROLL, -1).size(), 5u);
    // Dragging the thumb tracks; release reports the position; the thumb stays where the
    // program left it.
    s_events.clear();
    // Two arrows and the thumb take 16 pixels each, which leaves 200 - 48 = 152 for travel.
    // Position 10 of 100 is 15 pixels along, after the 16 of the arrow, and the 8 aims at the
    // middle of the thumb.
    int thumbY = r.top + 16 + 10 * (200 - 48) / 100 + 8;
    h.drag(r.left + 8, thumbY, r.left + 8, thumbY + 60);
    bool tracked = false;
    int finalPos = -1;
    for (const auto &e : s_events) {
        if (e.msg == WM_VSCROLL && e.code == SB_THUMBTRACK) tracked = true;
        if (e.msg == WM_VSCROLL && e.code == SB_THUMBPOSITION) finalPos = e.pos;
    }
    EXPECT_TRUE(tracked);
    // Dragging down must report a position beyond the starting 10; the exact value is left open.
    EXPECT_GT(finalPos, 10);
    // The bar only reports. ParentProc never calls SetScrollPos, so the position is still the one
    // set at the top.
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 10);
    // Keyboard when focused.
    SetFocus(sb);
    s_events.clear();
    // Each key sends its own scroll code followed by SB_ENDSCROLL, just as a click does.
    h.key("PgDn");
    h.key("Home");
    EXPECT_EQ(Codes(WM_VSCROLL, -1),
              (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL, SB_TOP, SB_ENDSCROLL}));
}
