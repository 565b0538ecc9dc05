// View windows: MDI children of QuenViewClass that show one file through the file buffer.
// One view's state is live at a time; each window keeps its own in a WinData record that is
// saved and restored as the focus moves and as other views paint.
#pragma once

#include "viewer/view_context.h"

// Opens path in a new view window. Returns 1 when a window was created, -1 when not, or the
// negative codes of the locating step (-2 Launch, -3 Edit). fromDialog is ended before the
// window is created; fromSearch posts Find Next when a find request is set.
int OpenViewWindow(LPCSTR path, HWND fromDialog, BOOL fromSearch);

void SaveViewState(HWND window);
// Makes window's state the live one (force: even when it already is). FALSE when no view can
// be restored or the window's file can no longer be opened (the window is then closed unless
// painting).
BOOL RestoreViewState(HWND window, BOOL force);
// The same; painting leaves a window whose file vanished open for the paint to close.
BOOL RestoreViewStateEx(HWND window, BOOL force, BOOL painting);
void CloseView(HWND window);
void LayoutView(HWND window);
void RefreshView(HWND window);

// The WinData of a view window, or nullptr.
WinData *ViewWinData(HWND window);
// The next view window of the document window list, or 0.
HWND AnyViewWindow();

// The text of the right-button information window for a point in the text area.
void InfoText(POINT clientPoint, LPSTR out, int size);
// The hex row byte index (0 to 15) shown at a 1-based display column.
int HexColumnToByte(int column);

LRESULT QUENMDICHILDWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
