// The built-in "Shell.DLL" module: the three drag-and-drop entries a program takes from it by
// name. The functions themselves live with the window system (platform/user/drag_drop.cpp).
#include "platform/kernel/platform_config.h"
#include "windows.h"

namespace plat {

void RegisterShellModule() {
    RegisterBuiltinModule("Shell.DLL",
                          {{"DragAcceptFiles", reinterpret_cast<FARPROC>(&DragAcceptFiles)},
                           {"DragQueryFile", reinterpret_cast<FARPROC>(&DragQueryFile)},
                           {"DragFinish", reinterpret_cast<FARPROC>(&DragFinish)}});
}

}  // namespace plat
