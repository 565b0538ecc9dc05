// Services: dropped files ("Shell.DLL"), the common dialogs ("CommDlg.DLL") and the printer
// driver entries ("PDF.drv" and CUPS queues). The program reaches these entries through
// LoadLibrary and GetProcAddress, as the declarations' function-pointer types show.
#pragma once

#include "win/types.h"

// Shell.DLL
typedef void (*DRAGACCEPTFILESPROC)(HWND hwnd, BOOL accept);
// The index is a full UINT, so the count request is exactly 0xFFFF; (UINT)-1 would be 0xFFFFFFFF,
// a different number.
typedef UINT (*DRAGQUERYFILEPROC)(HDROP drop, UINT index, LPSTR out, UINT size);  // 0xFFFF: count
typedef void (*DRAGFINISHPROC)(HDROP drop);
void DragAcceptFiles(HWND hwnd, BOOL accept);
UINT DragQueryFile(HDROP drop, UINT index, LPSTR out, UINT size);
void DragFinish(HDROP drop);

// CommDlg.DLL
typedef UINT (*COMMDLGHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // By the Windows convention this is a run of description and pattern strings, each ended by a
    // null, with one more null closing the list. nFilterIndex counts the pairs from 1.
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    // Both input and output: it holds the initial name, or an empty string, on entry and the
    // chosen path on success, so it must be initialised and have room for nMaxFile characters.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Offsets into lpstrFile, counted from 0. For C:\DOCS\A.TXT the name starts at 8 and the
    // extension, after the dot, at 10.
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    COMMDLGHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
// These are bits for CHOOSEFONT.Flags. The clipboard formats in user.h share the CF_ prefix and
// some values, such as CF_TEXT 1 and CF_BITMAP 2, so the two sets must not be mixed.
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH 0x00000003
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_FIXEDPITCHONLY 0x00004000
struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT *lpLogFont;
    // A 12 point font is stored as 120.
    int iPointSize;  // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    COMMDLGHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;
    int nSizeMin;
    int nSizeMax;
};
typedef BOOL (*GETSAVEFILENAMEPROC)(OPENFILENAME *ofn);
typedef BOOL (*CHOOSEFONTPROC)(CHOOSEFONT *cf);
typedef DWORD (*COMMDLGEXTENDEDERRORPROC)();

// Printer driver entries ("%s.drv"): EXTDEVICEMODE and DEVICEMODE.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define CCHDEVICENAME 32
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9
// Bits for dmFields, saying which members hold valid data. They repeat the numbers of DM_UPDATE
// and DM_COPY, which belong in the mode argument of EXTDEVICEMODEPROC instead.
#define DM_ORIENTATION 0x0000001L
#define DM_PAPERSIZE 0x0000002L
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    // Counts the driver's private bytes that follow the structure, so a full copy takes dmSize +
    // dmDriverExtra bytes; sizeof(DEVMODE) alone would cut off the driver's part.
    WORD dmDriverExtra;
    DWORD dmFields;
    INT16 dmOrientation;
    INT16 dmPaperSize;
    INT16 dmPaperLength;
    INT16 dmPaperWidth;
    INT16 dmScale;
    INT16 dmCopies;
    INT16 dmDefaultSource;
    INT16 dmPrintQuality;
    INT16 dmColor;
    INT16 dmDuplex;
};
// The mode combines DM_IN_BUFFER, DM_IN_PROMPT and DM_OUT_BUFFER. In the Windows driver interface
// a mode of 0 asks for the size of the buffer needed, which a caller does first to allocate the
// output.
typedef int (*EXTDEVICEMODEPROC)(HWND owner, HINSTANCE driver, DEVMODE *out, LPCSTR device,
                                 LPCSTR port, const DEVMODE *in, LPCSTR profile, UINT mode);
typedef void (*DEVICEMODEPROC)(HWND owner, HINSTANCE driver, LPCSTR device, LPCSTR port);
