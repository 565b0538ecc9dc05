// Dialogs from a template held in memory, for the platform's own modules (the printer drivers'
// setup dialog): create one and run its modal loop.
#pragma once

#include "platform/rc/resources.h"
#include "windows.h"

namespace plat::dlg {

// Creates a dialog from a template. unitsArePixels: positions and sizes are pixels already
// (the message box lays itself out so). Returns 0 and prints the reason on standard error when
// a class is missing or a window cannot be created.
HWND CreateFromTemplate(HINSTANCE inst, const rc::DialogTemplate &t, HWND owner, DLGPROC proc,
                        LPARAM init, bool modal, bool unitsArePixels);

// The modal loop: shows dlg, disables what the mode asks, runs until EndDialog, then
// re-enables, destroys dlg and returns its result. taskModal disables every enabled top-level
// window of the program instead of just the owner.
int RunModal(HWND dlg, bool taskModal);

}  // namespace plat::dlg
