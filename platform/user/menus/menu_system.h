// Sets the menu system's entries in the window manager (done when the platform starts).
#pragma once

namespace plat::menus {

void RegisterMenuSystem();

}  // namespace plat::menus
