// The typeface and font lists: two moveable, zero-filled global blocks made at the first
// enumeration of the run and kept to the end, locked only while an entry is read or written.
#include "viewer/font_lists.h"

#include <cstring>

#include "app/app_state.h"

// Enumerates the screen's fonts through GDI and keeps the results as two growable arrays that the
// rest of the program reads by index. Callers run EnumTypefaces first, then EnumTypefaceFonts with
// an index into that result; both reset a count and let EnumFonts call ENUMFUNC once per font.
// GenerateSize builds on the second list, since it derives its new entry from the one already at
// index 0. Readers get copies, so no pointer into a block outlives its lock. The lists are shared
// file state, and each new enumeration replaces what the earlier one of its kind left.
void (*g_fillSizesHook)(HWND dialog, int selectIndex) = nullptr;

namespace {

HGLOBAL s_typefaces;
int s_typefaceRoom;
int s_typefaceCount;
HGLOBAL s_fonts;
int s_fontRoom;
int s_fontCount;
BOOL s_listsMade;

// Grows a list block by FONT_LIST_GROWTH entries; FALSE (list unchanged) on failure.
BOOL GrowList(HGLOBAL &block, int &room, DWORD entryBytes) {
    // The result goes to a separate variable because a failed GlobalReAlloc leaves the old block
    // valid, and its handle must not be lost. With room 16 and 32-byte entries the new size is (16
    // + 16) * 32 = 1024 bytes.
    HGLOBAL grown = GlobalReAlloc(block, (DWORD)(room + FONT_LIST_GROWTH) * entryBytes,
                                  GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return FALSE;
    block = grown;
    room += FONT_LIST_GROWTH;
    return TRUE;
}

int Enumerate(HWND window, LPCSTR face, LPARAM data) {
    HDC dc = GetDC(window);
    if (!dc) return 0;
    FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(&ENUMFUNC), g_app.instance);
    // EnumFonts makes its callbacks before it returns, so the procedure instance and the DC can be
    // released straight after.
    EnumFonts(dc, face, reinterpret_cast<FONTENUMPROC>(proc), data);
    FreeProcInstance(proc);
    ReleaseDC(window, dc);
    return 0;
}

}  // namespace

int ENUMFUNC(const LOGFONT *lf, const TEXTMETRIC *tm, int fontType, LPARAM data) {
    if (!s_listsMade) {
        // Set before the allocations, so they are attempted once until FreeFontLists clears the
        // flag.
        s_listsMade = TRUE;
        s_fonts = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16 * sizeof(FontListEntry));
        s_fontRoom = s_fonts ? 16 : 0;
        s_typefaces = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16 * TYPEFACE_ENTRY_BYTES);
        s_typefaceRoom = s_typefaces ? 16 : 0;
        if (!s_fonts || !s_typefaces) {
            ShowOutOfMemory();
            return 0;
        }
    }
    if (data == 1) return AddFont(lf, fontType);
    if (data != 0) return (int)(data - 1);

    if (!s_typefaces) return 0;
    if (s_typefaceCount >= s_typefaceRoom &&
        !GrowList(s_typefaces, s_typefaceRoom, TYPEFACE_ENTRY_BYTES))
        return 0;
    char *entries = static_cast<char *>(GlobalLock(s_typefaces));
    if (!entries) {
        ShowOutOfMemory();
        return 0;
    }
    lstrcpyn(entries + s_typefaceCount * TYPEFACE_ENTRY_BYTES, lf->lfFaceName,
             TYPEFACE_ENTRY_BYTES);
    ++s_typefaceCount;
    GlobalUnlock(s_typefaces);
    // The count is at least 1 here, and a nonzero result tells EnumFonts to continue; the 0
    // returned on failure stops it.
    return s_typefaceCount;
}

int AddFont(const LOGFONT *lf, int fontType) {
    if (!s_fonts) return 0;
    if (s_fontCount >= s_fontRoom && !GrowList(s_fonts, s_fontRoom, sizeof(FontListEntry)))
        return 0;
    FontListEntry *entries = static_cast<FontListEntry *>(GlobalLock(s_fonts));
    if (!entries) {
        ShowOutOfMemory();
        return 0;
    }
    std::memcpy(&entries[s_fontCount].lf, lf, sizeof(LOGFONT));
    entries[s_fontCount].fontType = (WORD)fontType;
    ++s_fontCount;
    GlobalUnlock(s_fonts);
    return s_fontCount;
}

int EnumTypefaces(HWND window) {
    s_typefaceCount = 0;
    Enumerate(window, nullptr, 0);
    return s_typefaceCount;
}

int EnumTypefaceFonts(HWND window, int typefaceIndex) {
    // Reset before the name lookup, so a bad index leaves an empty font list. The block and its
    // room are kept for reuse.
    s_fontCount = 0;
    char face[TYPEFACE_ENTRY_BYTES];
    if (!GetTypefaceName(typefaceIndex, face, sizeof face)) return 0;
    Enumerate(window, face, 1);
    return s_fontCount;
}

int GenerateSize(HWND dialog, int points, BOOL bold, BOOL italic) {
    FontListEntry entry;
    // Entry 0 serves as the template for face and character set, so an empty font list ends in -1.
    if (!GetFontListEntry(0, &entry)) return -1;

    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    HWND measured = g_app.mdiClient;  // 0 before the frame exists: the screen
    HDC dc = GetDC(measured);
    int pixelsPerInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    entry.lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    entry.lf.lfItalic = italic ? 1 : 0;
    // A negative height asks for character height rather than cell height: 12 points at 96 pixels
    // per inch gives -16.
    entry.lf.lfHeight = (INT16)-MulDiv(points, pixelsPerInch, 72);
    // Zero lets GDI pick the width that suits the new height, instead of keeping the template's.
    entry.lf.lfWidth = 0;
    HFONT font = CreateFontIndirect(&entry.lf);
    if (!font) {
        if (dc) ReleaseDC(measured, dc);
        SetCursor(previous);
        return -1;
    }
    if (dc) {
        TEXTMETRIC tm;
        HGDIOBJ old = SelectObject(dc, font);
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(measured, dc);
    }
    DeleteObject(font);

    // The entry is a local copy, so AddFont may move the block while growing it.
    int count = AddFont(&entry.lf, entry.fontType);
    if (count == 0) {
        SetCursor(previous);
        return -1;
    }
    if (dialog && g_fillSizesHook) g_fillSizesHook(dialog, count - 1);
    SetCursor(previous);
    return count;
}

int TypefaceCount() { return s_typefaceCount; }
int TypefaceRoom() { return s_typefaceRoom; }
int FontListCount() { return s_fontCount; }
int FontListRoom() { return s_fontRoom; }

BOOL GetTypefaceName(int index, LPSTR out, int size) {
    // Tests the count, not the room, because slots past the count can hold names from an earlier
    // enumeration.
    if (index < 0 || index >= s_typefaceCount || !s_typefaces) return FALSE;
    const char *entries = static_cast<const char *>(GlobalLock(s_typefaces));
    if (!entries) return FALSE;
    lstrcpyn(out, entries + index * TYPEFACE_ENTRY_BYTES, size);
    GlobalUnlock(s_typefaces);
    return TRUE;
}

int FindTypeface(LPCSTR name) {
    char face[TYPEFACE_ENTRY_BYTES];
    for (int i = 0; i < s_typefaceCount; ++i)
        if (GetTypefaceName(i, face, sizeof face) && lstrcmpi(face, name) == 0) return i;
    return -1;
}

BOOL GetFontListEntry(int index, FontListEntry *out) {
    if (index < 0 || index >= s_fontCount || !s_fonts) return FALSE;
    const FontListEntry *entries = static_cast<const FontListEntry *>(GlobalLock(s_fonts));
    if (!entries) return FALSE;
    *out = entries[index];
    GlobalUnlock(s_fonts);
    return TRUE;
}

void FreeFontLists() {
    if (s_typefaces) GlobalFree(s_typefaces);
    if (s_fonts) GlobalFree(s_fonts);
    s_typefaces = s_fonts = 0;
    s_typefaceRoom = s_typefaceCount = s_fontRoom = s_fontCount = 0;
    s_listsMade = FALSE;
}
