// What the window manager asks of the menu system for a window's menu bar. The menu system
// (platform/user/menus) lies above the window manager and sets its entries here when the
// platform starts; until then a window has no menu bar. Called by the non-client code in
// platform/user.
#pragma once

#include "windows.h"

namespace plat::menus {

// Height of the menu bar of `menu` laid out in `width` pixels (wraps to more rows), 0 for none.
int MenuBarHeight(HMENU menu, int width);
// Draws the bar into r (window DC coordinates); hot = index of the highlighted item or -1.
void DrawMenuBar(HDC hdc, const RECT &r, HMENU menu, int hot);
// The mouse went down on the menu bar of `hwnd` at screen point p: runs the menu loop.
void TrackMenuBar(HWND hwnd, POINT screenPt);
// Alt alone or F10 (key 0) or Alt+character (key = character): runs the keyboard menu loop.
// Returns FALSE when the key opens nothing.
BOOL KeyboardMenu(HWND hwnd, UINT key);
// Opens the system menu of `hwnd` (mouse on the system menu box, Alt+Space, Alt+-).
void TrackSystemMenu(HWND hwnd, POINT screenPt);

// A window's menu: whether menu is one, destroying it with its window, loading the class's.
BOOL IsWindowMenu(HMENU menu);
BOOL DestroyWindowMenu(HMENU menu);
HMENU LoadClassMenu(HINSTANCE inst, LPCSTR name);

// The menu system's entries behind the functions above.
struct MenuSystem {
    int (*barHeight)(HMENU menu, int width);
    void (*drawBar)(HDC hdc, const RECT &r, HMENU menu, int hot);
    void (*trackBar)(HWND hwnd, POINT screenPt);
    BOOL (*keyboard)(HWND hwnd, UINT key);
    void (*trackSystem)(HWND hwnd, POINT screenPt);
    BOOL (*isMenu)(HMENU menu);
    BOOL (*destroy)(HMENU menu);
    HMENU (*load)(HINSTANCE inst, LPCSTR name);
};
void SetMenuSystem(const MenuSystem &system);

}  // namespace plat::menus
