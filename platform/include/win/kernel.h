// KERNEL: global and local memory, profiles, modules, file I/O through _l* calls, program
// launch, string helpers and the fatal exit.
#pragma once

#include <cstdarg>

#include "win/types.h"

// ---- Global memory -------------------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL h);  // returns 0 on success, h on failure
void *GlobalLock(HGLOBAL h);    // nullptr for a freed or stale handle
BOOL GlobalUnlock(HGLOBAL h);   // TRUE while the block stays locked
DWORD GlobalSize(HGLOBAL h);
UINT GlobalFlags(HGLOBAL h);        // low byte: lock count
DWORD GlobalHandle(const void *p);  // LOWORD = handle of the block holding p (0 if none)
DWORD GlobalCompact(DWORD minFree);

// ---- Local heaps ---------------------------------------------------------------------------
// Local calls act on the current data segment: 0 means the program's own heap; a global block
// prepared with LocalInit can be made current with SwitchDataSegment.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

BOOL LocalInit(HGLOBAL segment, UINT start, UINT end);
HGLOBAL SwitchDataSegment(HGLOBAL segment);  // returns the previous one
HGLOBAL GetDataSegment();
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags);
HLOCAL LocalFree(HLOCAL h);
void *LocalLock(HLOCAL h);
BOOL LocalUnlock(HLOCAL h);
UINT LocalSize(HLOCAL h);
// Same as above with an explicit heap (a LocalInit segment, or 0 for the program's heap).
HLOCAL LocalAllocIn(HGLOBAL segment, UINT flags, UINT bytes);
HLOCAL LocalReAllocIn(HGLOBAL segment, HLOCAL h, UINT bytes, UINT flags);
HLOCAL LocalFreeIn(HGLOBAL segment, HLOCAL h);
void *LocalLockIn(HGLOBAL segment, HLOCAL h);
BOOL LocalUnlockIn(HGLOBAL segment, HLOCAL h);
UINT LocalSizeIn(HGLOBAL segment, HLOCAL h);

// ---- Profiles ------------------------------------------------------------------------------
// A bare file name resolves to the Windows directory. WIN.INI is the "profile".
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int def);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size,
                            LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file);
// value nullptr deletes the key; key nullptr deletes the section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
UINT GetWindowsDirectory(LPSTR out, UINT size);
UINT GetSystemDirectory(LPSTR out, UINT size);

// ---- Modules, instances, version -----------------------------------------------------------
HINSTANCE GetCurrentInstance();
int GetModuleFileName(HINSTANCE inst, LPSTR out, int size);
HINSTANCE LoadLibrary(LPCSTR name);  // <= 32 is a failure code
void FreeLibrary(HINSTANCE lib);
FARPROC GetProcAddress(HINSTANCE lib, LPCSTR name);
DWORD GetVersion();  // LOBYTE = 3, HIBYTE = 10
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
UINT SetErrorMode(UINT mode);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE inst);
void FreeProcInstance(FARPROC proc);
void FatalAppExit(UINT action, LPCSTR text);
void FatalExit(int code);
DWORD GetTickCount();
DWORD GetCurrentTime();
void Yield();

// ---- Program launch ------------------------------------------------------------------------
// Runs a host program directly (never through a shell); < 32 is a failure code.
UINT WinExec(LPCSTR cmdLine, UINT show);

// ---- Selectors (for reaching the simulated real-mode memory) -------------------------------
WORD AllocSelector(WORD copyFrom);
WORD FreeSelector(WORD sel);
DWORD SetSelectorBase(WORD sel, DWORD base);
WORD SetSelectorLimit(WORD sel, DWORD limit);
WORD GetDS();                               // the data segment's selector
void *SelectorPointer(WORD sel, WORD off);  // far pointer sel:off, nullptr if invalid

// ---- Files ---------------------------------------------------------------------------------
typedef int HFILE;
#define HFILE_ERROR (-1)
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000
#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;  // DOS error of a failed call
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
};
typedef OFSTRUCT *LPOFSTRUCT;
// Searches the current directory, the Windows directory, the program directory and PATH-like
// folders for a bare name; returns the full DOS path in szPathName.
HFILE OpenFile(LPCSTR name, OFSTRUCT *of, UINT style);
HFILE _lopen(LPCSTR path, int mode);  // mode: OF_READ/OF_WRITE/OF_READWRITE | OF_SHARE_*
HFILE _lcreat(LPCSTR path, int attribute);
UINT _lread(HFILE f, void *buf, UINT count);  // (UINT)-1 on error
// Reads count bytes at offset without moving the file's position (one call instead of a seek
// and a read); short at the end of the file, (UINT)-1 on error.
UINT _lreadat(HFILE f, int64_t offset, void *buf, UINT count);
// Tells the host the file will be read from start to end, so it reads further ahead.
void _lreadsequential(HFILE f);
UINT _lwrite(HFILE f, const void *buf, UINT count);
int64_t _llseek(HFILE f, int64_t offset,
                int origin);  // origin 0 set, 1 current, 2 end; -1 on error
HFILE _lclose(HFILE f);
// Replacing a file whole: _lcreat_replace checks the target may be written (a read-only file
// fails with access denied) and creates a hidden file beside it (beside what a symlink points
// to) exclusively; _lwrite fills it, _lcommit flushes it to the disk (DOS commit), and
// _lclose_replace with keep renames it over the target, which takes the old file's mode.
// Without keep, or on any failure, the hidden file is removed and the target stays as it was.
HFILE _lcreat_replace(LPCSTR target);
BOOL _lcommit(HFILE f);
HFILE _lclose_replace(HFILE f, BOOL keep);
int64_t _lfilelength(HFILE f);
// The file's modification time (seconds since 1970, host time) of an open file.
int64_t _lfiletime(HFILE f);

// ---- Strings and numbers -------------------------------------------------------------------
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);  // the system's case-insensitive order
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int size);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
int lstrlen(LPCSTR s);
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
LPSTR AnsiNext(LPCSTR s);
LPSTR AnsiPrev(LPCSTR start, LPCSTR s);
BOOL IsCharAlpha(char c);
BOOL IsCharAlphaNumeric(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);
void AnsiToOem(LPCSTR src, LPSTR dst);
void OemToAnsi(LPCSTR src, LPSTR dst);
int MulDiv(int number, int numerator, int denominator);  // rounds half away from zero
int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);
