// The frame's find commands. The frame's command routing calls these for the view or editor
// window that has the focus.
#pragma once

#include "windows.h"

// Find (200, Shift+F3): the Find dialog for the focused view or editor.
void CmdFind(HWND frame);
// Find Next (203, F3): the next match of the current request; without a request, Find.
void CmdFindNext(HWND frame);
// Advanced Find (204, Alt+F3): the Find dialog with Advanced Find opened at once.
void CmdFindAdvanced(HWND frame);
