// USER: window classes and windows, the message queue, painting, focus and capture, timers,
// cursors, system metrics and colours, the clipboard, message boxes and help.
#pragma once

#include "win/messages.h"
#include "win/types.h"

// ---- Styles --------------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// This is the top bit of 32, so a popup style held in a signed LONG, as in CREATESTRUCT, is
// negative. Test styles with a mask rather than by comparing their size.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER | WS_DLGFRAME. A window with just a border also gives a nonzero result for
// style & WS_CAPTION, so a caption test must compare the masked value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// The minimise and maximise box bits are the same as WS_GROUP and WS_TABSTOP. Which meaning
// applies depends on the window: the box styles are for framed windows with a caption, the other
// two for controls in a dialog.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOKEYCVT 0x0100
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

// With a 32-bit int this is +32768, not -32768. Keep coordinates as int until the comparison: a
// value passed through INT16 would come back negative and no longer match.
#define CW_USEDEFAULT ((int)0x8000)

// ---- Classes and windows -------------------------------------------------------------------
struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Sizes are counted in 4-byte slots even though each slot can hold a pointer. Two stored
    // pointers therefore take 8 bytes here and are reached at offsets 0 and 4.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // The added 1 keeps colour index 0, COLOR_SCROLLBAR, apart from a null brush; COLOR_WINDOW,
    // for example, is given as 6.
    HBRUSH hbrBackground;  // a brush, or a system colour index + 1
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
typedef WNDCLASS *LPWNDCLASS;

// The creation arguments as WM_CREATE sees them through lParam, with lpCreateParams carrying the
// last argument of CreateWindow. Height comes before width and y before x, so a positional
// initialiser in the usual order would swap them.
struct CREATESTRUCT {
    void *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCT *LPCREATESTRUCT;

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

ATOM RegisterClass(const WNDCLASS *wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE inst);
BOOL GetClassInfo(HINSTANCE inst, LPCSTR className, WNDCLASS *out);
int GetClassName(HWND hwnd, LPSTR out, int size);  // as registered
// Negative indexes name the fields of the class itself, leaving 0 and up for offsets into its
// extra bytes. The GCW_ values go with the word calls, and GCL_WNDPROC needs the long calls
// because a procedure address does not fit in a WORD.
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_STYLE (-26)
#define GCW_CBWNDEXTRA (-18)
#define GCL_WNDPROC (-24)
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);
// Class longs: GCL_WNDPROC or a 4-byte slot of the class extra bytes (pointer-sized).
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);

// Window extra bytes: every 4-byte offset is a slot that holds a pointer-sized value; the word
// at offset n+2 is the high half of the slot's low 32 bits.
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
LONG_PTR GetWindowLong(HWND hwnd, int index);
// Returns the old value, which is how a window is subclassed: set GWL_WNDPROC, keep the returned
// procedure, and hand it to CallWindowProc for messages the new procedure does not handle.
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
// If the slot at offset 0 holds 0x12345678, the word at offset 2 is 0x1234. Bits above the low 32
// cannot be reached this way, so a stored pointer has to be read with GetWindowLong.
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

// For a child window menuOrId carries the control id instead of a menu. HMENU is 16 bits wide, so
// an id must fit in 0 to 65535 to survive the call.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU menuOrId, HINSTANCE inst, void *param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w,
                    int h, HWND parent, HMENU menuOrId, HINSTANCE inst, void *param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns whether it was disabled before
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
BOOL ShowWindow(HWND hwnd, int cmd);  // returns whether it was visible
BOOL OpenIcon(HWND hwnd);
void CloseWindow(HWND hwnd);  // minimises

// The last two numbers are a width and a height. A caller starting from a RECT passes right - left
// and bottom - top, not the corner.
BOOL MoveWindow(HWND hwnd, int x, int y, int w, int h, BOOL repaint);
// The SWP_NO flags switch parts of the call off, so flags of 0 move, resize, reorder and activate
// at once. To resize alone, pass SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, which is 0x0016.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// These stand in for handles, and their meaning depends on the parameter: 0 is both HWND_TOP and
// HWND_DESKTOP, and 0xFFFF is HWND_TOPMOST here but HWND_BROADCAST when sending messages.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)0xFFFF)
#define HWND_NOTOPMOST ((HWND)0xFFFE)
#define HWND_DESKTOP ((HWND)0)
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int w, int h, UINT flags);
void BringWindowToTop(HWND hwnd);
void GetWindowRect(HWND hwnd, RECT *r);  // screen coordinates
typedef struct tagWINDOWPLACEMENT {
    // By the Windows convention the caller sets this to sizeof(WINDOWPLACEMENT) before the call.
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT;
// rcNormalPosition is the window's restored rectangle; for the frame that is the host window,
// the host window's place on the desktop.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT *wp);
// The result is relative to the client area itself, so left and top are 0 and right and bottom are
// its width and height. Use ClientToScreen on the corners before comparing with GetWindowRect.
void GetClientRect(HWND hwnd, RECT *r);
void ClientToScreen(HWND hwnd, POINT *p);
void ScreenToClient(HWND hwnd, POINT *p);
// A RECT is laid out as two POINTs, so it can be converted in one call with a cast and a count of
// 2. HWND_DESKTOP on either side means screen coordinates.
void MapWindowPoints(HWND from, HWND to, POINT *pts, UINT count);
// Takes the wanted client rectangle and grows it to the whole window's. Starting from 0,0 the left
// and top turn negative, so the window size is right - left and bottom - top.
void AdjustWindowRect(RECT *r, DWORD style, BOOL menu);
void AdjustWindowRectEx(RECT *r, DWORD style, BOOL menu, DWORD exStyle);
HWND WindowFromPoint(POINT screenPt);
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);

BOOL SetWindowText(HWND hwnd, LPCSTR text);
// The size includes the terminating null, so a buffer for the full title needs GetWindowTextLength
// + 1 characters.
int GetWindowText(HWND hwnd, LPSTR out, int size);
int GetWindowTextLength(HWND hwnd);

HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND parent);
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
HWND GetWindow(HWND hwnd, UINT rel);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT rel);
HWND GetDesktopWindow();
HWND FindWindow(LPCSTR className, LPCSTR title);
// The callback returns TRUE to go on to the next window and FALSE to end the enumeration early.
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM data);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);
int GetDlgCtrlID(HWND hwnd);

// ---- Messages ------------------------------------------------------------------------------
#define HWND_BROADCAST ((HWND)0xFFFF)
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message and returns before it is handled, unlike SendMessage, which waits for the
// window procedure's result. A pointer in lParam must therefore stay valid after the caller
// returns, which rules out the caller's local variables.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HTASK task, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int code);
// Returns 0 for WM_QUIT, which PostQuitMessage requests, and that ends the usual loop. With first
// and last both 0 no message range is filtered out.
BOOL GetMessage(MSG *msg, HWND hwnd, UINT first, UINT last);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
// Does not wait when the queue is empty. PM_NOREMOVE is 0, so without PM_REMOVE the message stays
// queued and the next call can return it again.
BOOL PeekMessage(MSG *msg, HWND hwnd, UINT first, UINT last, UINT flags);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessage(const MSG *msg);
void WaitMessage();
BOOL InSendMessage();
DWORD GetMessagePos();
LONG GetMessageTime();
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Painting ------------------------------------------------------------------------------
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
typedef PAINTSTRUCT *LPPAINTSTRUCT;
// Meant for WM_PAINT and paired with EndPaint. It also validates the update region; painting
// through GetDC instead would leave the region invalid and WM_PAINT would keep coming.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT *ps);
void InvalidateRect(HWND hwnd, const RECT *r, BOOL erase);  // r nullptr: the whole client
void InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
void ValidateRect(HWND hwnd, const RECT *r);
void ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, RECT *r, BOOL erase);
void UpdateWindow(HWND hwnd);
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT *scroll, const RECT *clip);
BOOL LockWindowUpdate(HWND hwnd);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// A DC of the client area (or, with DCX_WINDOW, the whole window) that draws over the
// window's children unless DCX_CLIPCHILDREN is given; the region is not used.
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_CLIPCHILDREN 0x00000008L
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
// Gives back a DC from GetDC, GetWindowDC or GetDCEx, with the same window that was used to get
// it. A DC from BeginPaint goes back through EndPaint.
int ReleaseDC(HWND hwnd, HDC hdc);
// Drawn by XOR in Windows, so a second call with the same rectangle removes it. The calls must
// stay paired, or a focus mark is left on screen.
void DrawFocusRect(HDC hdc, const RECT *r);
int FillRect(HDC hdc, const RECT *r, HBRUSH brush);
int FrameRect(HDC hdc, const RECT *r, HBRUSH brush);
void InvertRect(HDC hdc, const RECT *r);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000
// A count of -1 means the text ends at its null. With DT_CALCRECT nothing is drawn and r is
// changed to the size the text needs; DT_VCENTER and DT_BOTTOM take effect together with
// DT_SINGLELINE.
int DrawText(HDC hdc, LPCSTR text, int count, RECT *r, UINT format);
BOOL GrayString(HDC hdc, HBRUSH brush, FARPROC proc, LPARAM data, int count, int x, int y, int w,
                int h);

// ---- Rectangles ----------------------------------------------------------------------------
void SetRect(RECT *r, int left, int top, int right, int bottom);
void SetRectEmpty(RECT *r);
void CopyRect(RECT *dst, const RECT *src);
BOOL IsRectEmpty(const RECT *r);
// The right and bottom edges lie outside: a rectangle 0,0,10,10 contains the point 9,9 but not
// 10,10.
BOOL PtInRect(const RECT *r, POINT p);
void OffsetRect(RECT *r, int dx, int dy);
// Moves both opposite edges, so the width changes by twice dx: left 10 and right 20 with dx 3
// become 7 and 23, a width of 16 instead of 10. Negative values shrink.
void InflateRect(RECT *r, int dx, int dy);
BOOL IntersectRect(RECT *dst, const RECT *a, const RECT *b);
BOOL UnionRect(RECT *dst, const RECT *a, const RECT *b);
BOOL EqualRect(const RECT *a, const RECT *b);

// ---- Focus, activation, capture, keyboard, mouse -------------------------------------------
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
// Gives the state as of the message being handled, so it fits the event that is processed;
// GetAsyncKeyState asks for the state at the moment of the call.
int GetKeyState(int vk);  // high bit: down; low bit: toggled
int GetAsyncKeyState(int vk);
void GetKeyboardState(BYTE *state);
void ClipCursor(const RECT *r);  // nullptr frees it
void GetCursorPos(POINT *p);
void SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
void SetDoubleClickTime(UINT ms);
BOOL SwapMouseButton(BOOL swap);

// ---- Timers --------------------------------------------------------------------------------
UINT SetTimer(HWND hwnd, UINT id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Cursors and icons ---------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
// A small number in a pointer's clothes, made by MAKEINTRESOURCE: it must not be read as text, and
// IS_INTRESOURCE tells the two apart.
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
// The numbers repeat those of the cursors, IDI_APPLICATION being 32512 like IDC_ARROW, so the
// choice of LoadIcon or LoadCursor decides what is loaded.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);  // inst 0: system cursors
HICON LoadIcon(HINSTANCE inst, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous one
HCURSOR GetCursor();
// Changes a display counter instead of a plain switch, so each hiding call needs one showing call
// to undo it.
int ShowCursor(BOOL show);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);

// ---- System metrics and colours ------------------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
int GetSystemMetrics(int index);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
COLORREF GetSysColor(int index);
// The two arrays run in parallel: colors[i] is the new value for the system colour indexes[i], and
// both need count entries.
void SetSysColors(int count, const int *indexes, const COLORREF *colors);
// A brush of a system colour, owned by the system (never delete it).
HBRUSH GetSysColorBrush(int index);

// ---- Scroll bars on windows and scroll bar controls ----------------------------------------
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int *min, int *max);
void ShowScrollBar(HWND hwnd, int bar, BOOL show);
#define ESB_ENABLE_BOTH 0
#define ESB_DISABLE_BOTH 3
BOOL EnableScrollBar(HWND hwnd, int bar, UINT flags);

// ---- Clipboard -----------------------------------------------------------------------------
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
// The platform's own format: the same text in UTF-8. Put beside CF_TEXT by a program that has
// its text as UTF-8, it is what the host clipboard receives, so no character is lost to a code
// page on the way out.
#define CF_UTF8TEXT 0x00A0
// To put data on the clipboard, open it, call EmptyClipboard to drop the old contents and take
// ownership, set each format, then close. Close it on failure paths too, since other programs
// cannot open it meanwhile.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);  // the block then belongs to the clipboard
// The handle still belongs to the clipboard: copy the contents before CloseClipboard, and do not
// free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
int CountClipboardFormats();

// ---- Message boxes -------------------------------------------------------------------------
#define MB_OK 0x0000
// The button sets are numbers in the lowest hex digit, not separate bits, so 3 is MB_YESNOCANCEL
// and not two sets combined. Icon and default button have their own digits: MB_YESNO |
// MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124.
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000
// Button results start at 1, so IDNO and IDCANCEL also count as true; compare the result of
// MessageBox with the wanted id.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
// caption nullptr shows "Error".
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void MessageBeep(UINT type);

// ---- Help ----------------------------------------------------------------------------------
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_KEY 0x0101
BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, DWORD data);

// ---- Misc ----------------------------------------------------------------------------------
void ExitWindows(DWORD reserved, UINT code);
// The program's entry, written by the application; the platform calls it.
int PASCAL WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show);
