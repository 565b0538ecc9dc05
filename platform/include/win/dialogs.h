// The dialog manager and dialog item helpers.
#pragma once

#include "win/types.h"

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_CENTER 0x0800L  // centre the dialog on its owner (on the screen without one)

// The answer to DM_GETDEFID packs two values: DC_HASDEFID in the high word and the button's id in
// the low word. Id 1 comes back as 0x534B0001, and zero means there is no default button.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
// A window class registered for dialogs reserves at least this many extra bytes, since the dialog
// manager keeps its state there; the class's own data starts at offset 30.
#define DLGWINDOWEXTRA 30

int DialogBox(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
HWND CreateDialog(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE inst, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
void EndDialog(HWND dlg, int result);
// Call this before translating or dispatching a message for a modeless dialog. TRUE means the
// message has been handled, so dispatching it again would process it twice.
BOOL IsDialogMessage(HWND dlg, MSG *msg);
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetDlgItem(HWND dlg, int id);
void SetDlgItemText(HWND dlg, int id, LPCSTR text);
int GetDlgItemText(HWND dlg, int id, LPSTR out, int size);
void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
// A result of 0 is ambiguous: *translated tells a real zero from text that is no number.
UINT GetDlgItemInt(HWND dlg, int id, BOOL *translated, BOOL isSigned);
void CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
void CheckRadioButton(HWND dlg, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
DWORD GetDialogBaseUnits();  // LOWORD = base width, HIWORD = base height
void MapDialogRect(HWND dlg, RECT *r);
int DlgDirList(HWND dlg, LPSTR pathSpec, int listId, int staticId, UINT type);
BOOL DlgDirSelect(HWND dlg, LPSTR out, int listId);
