// The frame's commands that move or switch the current view, for its command routing.
#pragma once

#include "windows.h"

// Home (201) and End (202): the view's first line, the last page of its file.
void ViewHome(HWND view);
void ViewEnd(HWND view);
// Strip (105): strip bit 7 on or off. Hex (104) only when hex is off, Text (107) only when it
// is on. Each first removes the selection.
void ViewStripCommand(HWND view);
void ViewHexCommand(HWND view);
void ViewTextCommand(HWND view);
// Go to Line (205): remembers the window that has the focus, runs "LineBox" owned by the frame
// and, on Go in a view, repaints it. Returns the dialog's result (IDOK, IDCANCEL, or -1 when
// no view or editor has the focus).
int CmdGotoLine(HWND frame);
