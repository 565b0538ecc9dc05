// Help is not available yet: WinHelp reports failure so callers show their own message.
#include "windows.h"

BOOL WinHelp(HWND, LPCSTR, UINT, DWORD) { return FALSE; }
