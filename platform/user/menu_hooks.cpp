// The window manager's side of the menu system: forwards to the entries the menu system set.
#include "platform/user/menu_hooks.h"

namespace plat::menus {

namespace {
// Value-initialised, so the entries are null until SetMenuSystem runs; the forwarding functions
// test their entry and do nothing or return zero.
MenuSystem s_menus{};
}  // namespace

// Copies the table, so the caller's structure need not outlive the call. The functions it points
// to must.
void SetMenuSystem(const MenuSystem &system) { s_menus = system; }

int MenuBarHeight(HMENU menu, int width) {
    // A height of 0 reserves no room for a bar.
    return s_menus.barHeight ? s_menus.barHeight(menu, width) : 0;
}
void DrawMenuBar(HDC hdc, const RECT &r, HMENU menu, int hot) {
    if (s_menus.drawBar) s_menus.drawBar(hdc, r, menu, hot);
}
void TrackMenuBar(HWND hwnd, POINT screenPt) {
    if (s_menus.trackBar) s_menus.trackBar(hwnd, screenPt);
}
BOOL KeyboardMenu(HWND hwnd, UINT key) {
    // FALSE tells the caller that the key opened nothing.
    return s_menus.keyboard ? s_menus.keyboard(hwnd, key) : FALSE;
}
void TrackSystemMenu(HWND hwnd, POINT screenPt) {
    if (s_menus.trackSystem) s_menus.trackSystem(hwnd, screenPt);
}
BOOL IsWindowMenu(HMENU menu) { return s_menus.isMenu ? s_menus.isMenu(menu) : FALSE; }
BOOL DestroyWindowMenu(HMENU menu) { return s_menus.destroy ? s_menus.destroy(menu) : FALSE; }
HMENU LoadClassMenu(HINSTANCE inst, LPCSTR name) {
    return s_menus.load ? s_menus.load(inst, name) : (HMENU)0;
}

}  // namespace plat::menus
