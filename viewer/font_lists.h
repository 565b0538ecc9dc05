// The typeface list and the font list of one typeface, both built by enumerating the screen's
// fonts, and GenerateSize, which appends a size that a scalable typeface does not list.
#pragma once

#include "windows.h"

#define TYPEFACE_ENTRY_BYTES 32
#define FONT_LIST_GROWTH 16

// One font list entry: the 50-byte logical font and the font type the enumeration reported
// (bit 0 set for a raster font).
#pragma pack(push, 1)
struct FontListEntry {
    LOGFONT lf;
    WORD fontType;
};
#pragma pack(pop)
static_assert(sizeof(FontListEntry) == 52, "a font list entry is 52 bytes");

// Empties the typeface list and fills it with one entry per typeface of the window's screen
// fonts. Returns the count.
int EnumTypefaces(HWND window);
// Empties the font list and fills it with the fonts of the typeface at index. Returns the count.
int EnumTypefaceFonts(HWND window, int typefaceIndex);
// The callback of both enumerations: data 0 fills the typeface list, 1 the font list.
int ENUMFUNC(const LOGFONT *lf, const TEXTMETRIC *tm, int fontType, LPARAM data);
// Appends one entry to the font list; returns the new count, or 0 when it could not grow.
int AddFont(const LOGFONT *lf, int fontType);
// Appends an entry of the current typeface at points (bold: weight 700, else 400); returns the
// new count, or -1 when no such font can be created. With a dialog, its sizes list is refilled
// through g_fillSizesHook.
int GenerateSize(HWND dialog, int points, BOOL bold, BOOL italic);

// Set by the Available Fonts dialog: refills the dialog's sizes list and selects an entry.
extern void (*g_fillSizesHook)(HWND dialog, int selectIndex);

// Reading the lists.
int TypefaceCount();
int TypefaceRoom();  // entries the typeface block has room for
BOOL GetTypefaceName(int index, LPSTR out, int size);
int FindTypeface(LPCSTR name);  // first entry equal to name ignoring case, or -1
int FontListCount();
int FontListRoom();
BOOL GetFontListEntry(int index, FontListEntry *out);
// Frees both lists (at exit, and between tests).
void FreeFontLists();
