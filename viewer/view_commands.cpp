// FIXME: the selection, title lock, file types and fonts and colours issues fill these in.
#include "viewer/view_commands.h"

void ViewCopySelection(HWND) {}
void ViewClearSelection(HWND) {}
void ViewSaveSelectionAs(HWND) {}
void ViewTitleLock(HWND) {}
void ViewTitleUnlock(HWND) {}
void FontCommand(HWND, int, HWND, HWND) {}
void ColorsCommand(HWND, int, HWND, HWND) {}
void ToggleViewScrollBar(HWND) {}
