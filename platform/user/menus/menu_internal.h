// What the menu files share among themselves: bar geometry and redrawing, the system menu's
// state, and the item the running menu loop highlights in a bar.
#pragma once

#include "windows.h"

namespace plat::menus {

// The menu system's side of the window manager's menu entries (menu_hooks.h).
int BarHeight(HMENU menu, int width);
void PaintMenuBar(HDC hdc, const RECT &r, HMENU menu, int hot);
void RunMenuBar(HWND hwnd, POINT screenPt);
BOOL RunKeyboardMenu(HWND hwnd, UINT key);
void RunSystemMenu(HWND hwnd, POINT screenPt);

// Greys the system menu items that the window's state does not allow.
void UpdateSystemMenu(HWND hwnd, HMENU sys);
// The window a system menu belongs to, 0 for other menus.
HWND SystemMenuOwner(HMENU menu);
// False when cmd names a greyed or disabled item of hwnd's menu (searching its popups).
bool CommandEnabled(HWND hwnd, UINT cmd);
// The bar rectangle in window coordinates, and a repaint of it with `hot` highlighted.
RECT BarRect(HWND hwnd, HMENU menu);
void RedrawBar(HWND hwnd, HMENU menu, int hot);
// The bar item the menu loop highlights in `menu` now, -1 when no loop runs on it.
int TrackedBarItem(HMENU menu);

}  // namespace plat::menus
