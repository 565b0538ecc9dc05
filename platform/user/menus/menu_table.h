// Menu objects: the handle table behind HMENU and the item records that the data functions,
// the menu bar, the popup windows and the accelerators share.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace plat::menus {

struct MenuItem {
    std::string text;    // "&Open...\tCtrl+O"; empty for separators and bitmaps
    UINT id = 0;         // command id; for a popup item the popup's handle
    UINT flags = 0;      // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_HILITE...
    HMENU popup = 0;     // the submenu of an MF_POPUP item
    HBITMAP bitmap = 0;  // the image of an MF_BITMAP item
    LPARAM itemData = 0;     // the data of an MF_OWNERDRAW item
    HBITMAP checkedBmp = 0;  // SetMenuItemBitmaps images, 0 for the default look
    HBITMAP uncheckedBmp = 0;
    RECT rect{0, 0, 0, 0};  // last layout, in the coordinates of the bar or the popup window
};

// Bar items added while an MDI child is maximised: the child's system menu box (a popup of the
// child's system menu) and its restore box (itemData holds the child). Kept in MenuItem::flags
// above the Win16 bits, never reported.
constexpr UINT kItemChildSysMenu = 0x10000;
constexpr UINT kItemRestoreBox = 0x20000;

struct Menu {
    std::vector<MenuItem> items;
    bool popup = false;   // created by CreatePopupMenu (or a POPUP of a resource)
    bool system = false;  // a window's system menu
    HWND sysOwner = 0;    // window of a system menu
    // Where the bar was last drawn: the window and the bar rectangle in window coordinates.
    HWND barWnd = 0;
    RECT barRect{0, 0, 0, 0};
};

// Allocates a menu and returns its handle (never 0); 0 when the table is full.
HMENU NewMenu(bool popup);
// The menu behind a handle, nullptr for 0, a stale handle or a bad one.
Menu *Lookup(HMENU h);
// Frees the slot (no recursion).
void FreeMenu(HMENU h);
// Number of live menus (tests check DestroyMenu frees every popup).
int LiveMenuCount();

// Finds an item. By position: the index in `menu`. By command: searches `menu` and then its
// popups depth first; an id that equals a popup handle finds that popup's item. On success sets
// *owner to the menu holding the item and *index to its position.
bool FindItem(HMENU menu, UINT item, UINT flags, HMENU *owner, int *index);

// The item's enabled/grey/check/popup/separator bits as GetMenuState reports them.
UINT ItemState(const MenuItem &it);
// True when the item can be chosen (not a separator, not greyed, not disabled).
bool Selectable(const MenuItem &it);

// The text before the tab, and after it (the accelerator text drawn right-aligned).
std::string LabelPart(const std::string &text);
std::string AccelPart(const std::string &text);
// The mnemonic character of a text in lower case, 0 for none ("&&" is a literal ampersand).
char Mnemonic(const std::string &text);
// The label with the single ampersands removed and the position of the underlined
// character in the result (-1 for none).
std::string StripMnemonic(const std::string &label, int *underline);

}  // namespace plat::menus
