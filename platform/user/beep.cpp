// MessageBeep: the host backends have no sound output; the beep is counted so the refusals of
// keys (in menus, dialogs and the window manager) can be observed.
#include "platform/user/beep.h"

#include "windows.h"

namespace plat::dlg {

namespace {
int s_beeps = 0;
}  // namespace

int BeepCount() { return s_beeps; }

}  // namespace plat::dlg

void MessageBeep(UINT) { ++plat::dlg::s_beeps; }
