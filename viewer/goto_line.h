// The Go To Line dialog ("LineBox"): a line number for the view's top line, or for the caret
// of an editor window.
#pragma once

#include "windows.h"

#define IDC_GOTOLINE_LABEL 480
#define IDC_GOTOLINE_EDIT 481

// The number last entered, kept for the process's life (0 until one is entered).
extern LONG g_gotoLineNumber;

// Puts a view's top line at number: 0 or less gives 1, past the known end the last line. The
// found match is cleared and the page synced; the caller repaints.
void GotoLineInView(HWND view, LONG number);
// Puts an EDIT control's caret at the start of line number (1-based; clamped to its lines).
void GotoLineInEdit(HWND edit, LONG number);

BOOL GOLINEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
