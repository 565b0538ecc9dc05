// Hands the window manager the menu system's entries for menu bars and window menus.
#include "platform/user/menus/menu_system.h"

#include "platform/user/menu_hooks.h"
#include "platform/user/menus/menu_internal.h"

namespace plat::menus {

void RegisterMenuSystem() {
    MenuSystem s;
    s.barHeight = BarHeight;
    s.drawBar = PaintMenuBar;
    s.trackBar = RunMenuBar;
    s.keyboard = RunKeyboardMenu;
    s.trackSystem = RunSystemMenu;
    s.isMenu = ::IsMenu;
    s.destroy = ::DestroyMenu;
    s.load = ::LoadMenu;
    SetMenuSystem(s);
}

}  // namespace plat::menus
