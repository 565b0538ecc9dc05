// Menus, accelerators and resources loaded by name.
#pragma once

#include "win/types.h"

// Several values in this list are used twice: MF_CHANGE equals MF_HILITE (0x0080), MF_APPEND
// equals MF_OWNERDRAW (0x0100) and MF_DELETE equals MF_USECHECKBITMAPS (0x0200). The bit alone
// does not say which is meant; the call that receives it does.
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
// By-command lookup is the zero default, so a caller with an index must add MF_BYPOSITION, and
// code that reads flags has to test that bit.
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000

HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
void DrawMenuBar(HWND hwnd);
HMENU GetSubMenu(HMENU menu, int pos);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
int GetMenuItemCount(HMENU menu);
// The result is unsigned, so compare it with (UINT)-1; once stored in a WORD it becomes 0xFFFF and
// no longer matches.
UINT GetMenuItemID(HMENU menu, int pos);               // -1 for a popup or a bad position
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // -1 when absent
int GetMenuString(HMENU menu, UINT item, LPSTR out, int size, UINT flags);
// As a truth value the -1 for a missing item counts as TRUE, while a previously enabled item gives
// MF_ENABLED, which is 0.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // returns the previous state or -1
BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR text);
BOOL AppendMenu(HMENU menu, UINT flags, UINT newId, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// In Windows this detaches a popup but leaves its handle alive for reuse, whereas DeleteMenu
// destroys the popup as well.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);
DWORD GetMenuCheckMarkDimensions();
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags);
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *r);

// Accelerator tables
HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name);
// Belongs in the message loop before TranslateMessage and DispatchMessage; a nonzero result means
// the key was consumed and the message should go no further.
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG *msg);

// Strings from a STRINGTABLE
int LoadString(HINSTANCE inst, UINT id, LPSTR out, int size);
