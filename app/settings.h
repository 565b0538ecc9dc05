// The user's settings: the one Settings record (each field named after its QUEN.INI key), the
// reader that runs once at start, the font value resolution, and the seven group writers that
// run only when the user asks to save.
#pragma once

#include "windows.h"

// The settings file; a bare name, so the profile calls place it in the Windows directory.
#define QUEN_INI "QUEN.INI"
#define SECTION_MAIN "QUEN for Windows"
#define SECTION_MASKS "Masks"
#define SECTION_MEMORY "Memory"

// One font setting in memory: the font, its face name and point size, and the index of the
// size entry it came from in the face's font list (used when the point size is 0).
struct FontSetting {
    HFONT handle;
    char faceName[34];
    int pointSize;
    int sizeIndex;
};

// What happens to the active document window when another file is opened.
struct PreviousFileSetting {
    INT16 closePrevious;
    INT16 minimisePrevious;
};

// How a new document window is placed; exactly one flag is set.
struct NextFileSetting {
    INT16 maximise;
    INT16 tile;
    INT16 cascade;
};

#define SEARCH_DISKS_END 0xFF  // ends the list of drive letters in SearchDisks
#define MAX_SEARCH_DISKS 35

// BlockPointers limits: at least 2 entries; we accept up to 1,048,576 so users can view very
// large files (each table entry is allocated in a global block, not a 64 KB segment).
#define MIN_BLOCK_POINTERS 2
#define MAX_BLOCK_POINTERS 1048576UL

struct Settings {
    INT16 Tabs;  // at least 1
    PreviousFileSetting PreviousFile;
    NextFileSetting NextFile;
    BYTE SearchDisks[MAX_SEARCH_DISKS + 1];  // letters, then SEARCH_DISKS_END

    // Colours are RGB with red in the low byte.
    COLORREF TextColor;
    COLORREF BackgndColor;
    COLORREF EditTextColor;
    COLORREF EditBackgndColor;
    COLORREF SrchTextColor;
    COLORREF SrchBackgndColor;
    COLORREF DirTextColor;
    COLORREF DirBackgndColor;
    COLORREF DefaultTextColor;  // the second copy of TextColor: the default view text colour

    INT16 BitStrip;
    INT16 WrapLines;  // view windows wrap long text lines at the window's width
    INT16 ButtonBar;
    char Header[140];
    char Footer[140];
    char LeftMargin[10];
    char TopMargin[10];
    char BottomMargin[10];
    INT16 ProcessFF;
    char Window[30];

    FontSetting Font;        // view windows
    FontSetting EditFont;    // editor windows
    FontSetting SearchFont;  // search-result windows
    FontSetting DirFont;     // directory windows

    INT16 HiddenFiles;
    INT16 SystemFiles;
    INT16 ConfirmDelete;
    INT16 AutoOpen;
    char Editor[170];
    INT16 MinOnLaunch;
    INT16 ConfirmLaunch;

    // Mask1 ... Mask4: packed one after another (each with its zero) in one moveable block;
    // MaskOffset[i] is where Mask(i+1) starts. MaskBlock 0 means no masks are held.
    HGLOBAL MaskBlock;
    WORD MaskOffset[4];

    DWORD BlockPointers;  // entries of each block table of the file buffer

    INT16 optionsChanged;  // not stored: set by every change, cleared by a confirmed save
};

extern Settings g_settings;

// Reads every key except the fonts (once, at start, before any window exists); then the
// per-type reader of the file types.
void ReadSettings();
// Resolves the four font keys in the order EditFont, SearchFont, DirFont, Font; needs the frame.
// Returns FALSE when a font cannot be resolved even to the stock fallback.
BOOL ReadFontSettings(HWND frame);
// Turns one font value into a font (recorded with TrackFont). prev holds the font resolved by
// the previous key, kept when this value names no known face. Returns FALSE only when not even
// the stock OEM fixed font can be had.
BOOL ResolveFontValue(HWND window, LPCSTR value, FontSetting *out, const FontSetting *prev);
// "%s(%d[,bold][,italic])" for the font.
void FormatFontValue(HFONT font, LPCSTR faceName, int pointSize, LPSTR out, int size);

// The group writers, each writing its keys in a fixed order.
void WriteViewSettings();
void WriteOperationalSettings();
void WritePrintSettings();
void WriteSearchDisks();
void WriteFileOpenSettings();
void WriteWindowPosition(HWND frame);
void WriteFileMasks();
void WriteBlockPointers();

// The Save Settings groups, as bits for SaveSettingsGroups.
#define SAVE_VIEW 0x01
#define SAVE_OPERATIONAL 0x02
#define SAVE_PRINT 0x04
#define SAVE_DISKS 0x08
#define SAVE_FILE_OPEN 0x10
#define SAVE_WINDOW 0x20
#define SAVE_MASKS 0x40
// Writes the checked groups in the fixed order (view, operational, print, disks, file open,
// window position, masks), then always BlockPointers.
void SaveSettingsGroups(UINT groups, HWND frame);
// The exit prompt's write: view, operational, file open, print, disks, masks.
void SaveSettingsAtExit();

// Helpers shared with the option dialogs.
// Copies Mask n (1..4) into out; an empty text when no masks are held.
void GetMask(int n, LPSTR out, int size);
// Replaces all four masks (packed into a new block).
BOOL SetMasks(LPCSTR m1, LPCSTR m2, LPCSTR m3, LPCSTR m4);
// Parses "r g b"; returns FALSE and leaves *out alone when fewer than three numbers are given.
BOOL ParseColorValue(LPCSTR text, COLORREF *out);
// Frees what the settings hold (the mask block) at exit.
void FreeSettings();
