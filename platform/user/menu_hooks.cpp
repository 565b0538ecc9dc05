// The window manager's side of the menu system: forwards to the entries the menu system set.
#include "platform/user/menu_hooks.h"

namespace plat::menus {

namespace {
MenuSystem gMenus{};
}  // namespace

void SetMenuSystem(const MenuSystem &system) { gMenus = system; }

int MenuBarHeight(HMENU menu, int width) { return gMenus.barHeight ? gMenus.barHeight(menu, width) : 0; }
void DrawMenuBar(HDC hdc, const RECT &r, HMENU menu, int hot) {
    if (gMenus.drawBar) gMenus.drawBar(hdc, r, menu, hot);
}
void TrackMenuBar(HWND hwnd, POINT screenPt) {
    if (gMenus.trackBar) gMenus.trackBar(hwnd, screenPt);
}
BOOL KeyboardMenu(HWND hwnd, UINT key) { return gMenus.keyboard ? gMenus.keyboard(hwnd, key) : FALSE; }
void TrackSystemMenu(HWND hwnd, POINT screenPt) {
    if (gMenus.trackSystem) gMenus.trackSystem(hwnd, screenPt);
}
BOOL IsWindowMenu(HMENU menu) { return gMenus.isMenu ? gMenus.isMenu(menu) : FALSE; }
BOOL DestroyWindowMenu(HMENU menu) { return gMenus.destroy ? gMenus.destroy(menu) : FALSE; }
HMENU LoadClassMenu(HINSTANCE inst, LPCSTR name) { return gMenus.load ? gMenus.load(inst, name) : (HMENU)0; }

}  // namespace plat::menus
