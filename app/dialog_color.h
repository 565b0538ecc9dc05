// The shared WM_CTLCOLOR answer of every dialog of the program.
#pragma once

#include "windows.h"

// Button-face text colours and the grey dialog brush for the dialog, its buttons and its
// static texts; 0 for every other control type.
HBRUSH DialogControlColor(HWND dlg, WPARAM wParam, LPARAM lParam);
