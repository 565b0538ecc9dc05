// The criteria dialog GrepBox and the dialogs it opens: the disk list, size and date limits.
#pragma once

#include "windows.h"

// Help topics of the limits dialogs.
#define HELP_SEARCH_SIZE 225
#define HELP_SEARCH_DATE 226

// Runs GrepBox: 1 search without a list window, -1 with one, 0 Cancel.
int RunCriteriaDialog(HWND owner);
// The disk list dialog (also the Options menu's File Search...): 1 on OK, 0 on Cancel.
int RunDiskListDialog(HWND owner);

BOOL GREPDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SRCHOPTSDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SRCHSIZEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SRCHDATEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
