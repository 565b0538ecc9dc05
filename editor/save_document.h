// Saving a document's text: the Save As dialog (SAVEASDLG on "SaveAsBox") and the write that
// replaces a file only once the new text is complete.
#pragma once

#include "windows.h"

#define IDC_SAVEAS_NAME 101

// Kind 4: text that is not an editor's (a view's selection, a list's selected lines), given as
// a moveable block and its length. Proposes "untitled.txt", asks for the name, writes it; the
// block is freed. 1 when written, 0 when cancelled or it failed (after a message).
int SaveBlockAs(HWND owner, HGLOBAL block, DWORD length);
// Writes count bytes to path beside it and renames the result over it, so a failed write
// leaves the old file whole. 1 written, 0 not opened, -1 written short.
int WriteFileReplacing(LPCSTR path, const char *bytes, DWORD count);

BOOL SAVEASDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The name SAVEASDLG starts with and the one it was confirmed with.
extern char g_saveAsName[170];
