// The settings file QUEN.INI: the reader and the group writers (both walk the key table of
// settings_table.cpp), the font value resolution through the font lists, and the masks.
// Nothing is written unless the user asks for it.
#include "app/settings.h"

#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/pending.h"
#include "shell/settings_table.h"
#include "viewer/font_lists.h"

namespace {

// Loads the program's settings, turns font text into font handles, hands out the file masks and
// saves groups of settings back. ReadSettings runs first and leaves the fonts alone;
// ReadFontSettings resolves them later, because that needs a window. Both fill g_settings, and the
// writers pass the same record to the table driver. The masks sit in one movable global block with
// four offsets into it, so block and offsets have to change together.
const int kMaxFontPoints = 200;  // larger requests are taken as malformed

}  // namespace

// The result is stored only after all three numbers have parsed, which is what lets callers preset
// a fallback colour. strtol skips blanks but not commas: "255 128 0" is accepted, while
// "255,128,0" fails at the second number.
BOOL ParseColorValue(LPCSTR text, COLORREF *out) {
    // Three integers; a value with fewer keeps the colour it had (the default at start).
    const char *p = text;
    long v[3];
    for (int i = 0; i < 3; ++i) {
        char *end = nullptr;
        v[i] = std::strtol(p, &end, 10);
        if (end == p) return FALSE;
        p = end;
    }
    // Levels outside 0..255 are held at the ends (cutting them to 8 bits made 256 read as 0).
    auto level = [](long x) { return (BYTE)(x < 0 ? 0 : x > 255 ? 255 : x); };
    *out = RGB(level(v[0]), level(v[1]), level(v[2]));
    return TRUE;
}

void ReadSettings() {
    ReadSettingKeys(g_settings);
    // Copied after the key read, since TextColor has its value from the file or the default only
    // then.
    g_settings.DefaultTextColor = g_settings.TextColor;
    g_settings.optionsChanged = FALSE;
    ReadSpecialTypes();
}

// ---- Fonts ---------------------------------------------------------------------------------

namespace {

// The point size a font shows on the screen: (height - internal leading) x 72 / pixels per inch.
int MeasurePoints(HDC dc, HFONT font, TEXTMETRIC *tm) {
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetrics(dc, tm);
    // The old font goes back in before the caller deletes this one, as a font must not be deleted
    // while selected into a DC.
    SelectObject(dc, old);
    int ppi = GetDeviceCaps(dc, LOGPIXELSY);
    if (ppi <= 0) ppi = 96;
    // With a height of 16, an internal leading of 4 and 96 pixels per inch this gives 12 x 72 / 96
    // = 9 points.
    return (tm->tmHeight - tm->tmInternalLeading) * 72 / ppi;
}

// Finds the first raster entry of points size with the asked weight and slant; -1 if none.
int FindRasterSize(HWND window, int points, BOOL bold, BOOL italic) {
    HDC dc = GetDC(window);
    if (!dc) return -1;
    int found = -1;
    for (int i = 0; i < FontListCount() && found < 0; ++i) {
        FontListEntry e;
        if (!GetFontListEntry(i, &e)) break;
        HFONT f = CreateFontIndirect(&e.lf);
        if (!f) continue;
        TEXTMETRIC tm;
        int p = MeasurePoints(dc, f, &tm);
        DeleteObject(f);
        if (p == points && (tm.tmWeight > 600) == (bold != 0) &&
            (tm.tmItalic != 0) == (italic != 0))
            found = i;
    }
    ReleaseDC(window, dc);
    return found;
}

}  // namespace

// Accepts two forms: "Terminal(9,bold)" asks for a point size and style, "Terminal,3" for entry 3
// of the face's font list. The parenthesis is looked for first, so a comma inside it does not
// split the name. If the value yields no font, prev is used, then the stock OEM font; FALSE means
// even that was not to be had.
BOOL ResolveFontValue(HWND window, LPCSTR value, FontSetting *out, const FontSetting *prev) {
    BOOL made = FALSE;
    FontSetting result = {};

    const char *paren = std::strchr(value, '(');
    const char *comma = std::strchr(value, ',');
    const char *split = paren ? paren : comma;
    if (EnumTypefaces(window) > 0 && split) {
        char name[40];
        int len = (int)(split - value);
        if (len > (int)sizeof name - 1) len = (int)sizeof name - 1;
        std::memcpy(name, value, len);
        name[len] = 0;
        if (lstrcmpi(name, "QUEN default") == 0) lstrcpy(name, "Terminal");
        int n = std::atoi(split + 1);

        int face = FindTypeface(name);
        if (face >= 0 && EnumTypefaceFonts(window, face) > 0) {
            int index = -1;
            int points = 0;
            if (paren) {
                char rest[40];
                lstrcpyn(rest, split + 1, sizeof rest);
                AnsiLower(rest);
                BOOL bold = std::strstr(rest, "bold") != nullptr;
                BOOL italic = std::strstr(rest, "italic") != nullptr;
                // A size outside the range, including the 0 that atoi gives for text without
                // digits, leaves index at -1 and so leads to the fallbacks.
                if (n >= 1 && n <= kMaxFontPoints) {
                    FontListEntry first;
                    if (GetFontListEntry(0, &first) && (first.fontType & RASTER_FONTTYPE))
                        index = FindRasterSize(window, n, bold, italic);
                    if (index < 0) {
                        // No listed size fits (or the face scales): make the size; for a raster
                        // face the system then synthesises the asked weight and slant.
                        int count = GenerateSize(0, n, bold, italic);
                        if (count > 0) index = count - 1;
                    }
                    points = n;
                }
            } else {
                // Points stay 0 in this form, which later makes the view font's writer save the
                // entry index again.
                index = n;
            }
            FontListEntry e;
            if (index >= 0 && GetFontListEntry(index, &e)) {
                HFONT f = CreateFontIndirect(&e.lf);
                if (f) {
                    TrackFont(f);
                    result.handle = f;
                    result.pointSize = points;
                    result.sizeIndex = index;
                    lstrcpyn(result.faceName, e.lf.lfFaceName, sizeof result.faceName);
                    made = TRUE;
                }
            }
        }
    }

    if (made) {
        *out = result;
        return TRUE;
    }
    // The handle is shared with prev, not duplicated, so two settings can hold the same font.
    if (prev && prev->handle) {
        *out = *prev;
        return TRUE;
    }
    HFONT stock = (HFONT)GetStockObject(OEM_FIXED_FONT);
    if (!stock) return FALSE;
    TrackFont(stock);
    g_app.fallbackFont = stock;
    out->handle = stock;
    lstrcpy(out->faceName, "Terminal");
    out->pointSize = 0;
    out->sizeIndex = 0;
    return TRUE;
}

BOOL ReadFontSettings(HWND frame) { return ReadFontKeys(g_settings, frame); }

// Builds the parenthesised form that ResolveFontValue reads, such as "System(10,bold)". The style
// comes from the font itself, with the same 600 weight limit that FindRasterSize uses; with no
// font, lf stays zero and no style is added.
void FormatFontValue(HFONT font, LPCSTR faceName, int pointSize, LPSTR out, int size) {
    char work[80];
    LOGFONT lf = {};
    if (font) GetObject(font, sizeof lf, &lf);
    int n = wsprintf(work, "%s(%d", faceName, pointSize);
    if (lf.lfWeight > 600) n += wsprintf(work + n, ",bold");
    if (lf.lfItalic) n += wsprintf(work + n, ",italic");
    lstrcpy(work + n, ")");
    lstrcpyn(out, work, size);
}

// ---- Writers -------------------------------------------------------------------------------

void WriteViewSettings() { WriteSettingGroup(g_settings, SAVE_VIEW, 0); }
void WriteOperationalSettings() { WriteSettingGroup(g_settings, SAVE_OPERATIONAL, 0); }
void WritePrintSettings() { WriteSettingGroup(g_settings, SAVE_PRINT, 0); }
void WriteSearchDisks() { WriteSettingGroup(g_settings, SAVE_DISKS, 0); }
void WriteFileOpenSettings() { WriteSettingGroup(g_settings, SAVE_FILE_OPEN, 0); }
void WriteWindowPosition(HWND frame) { WriteSettingGroup(g_settings, SAVE_WINDOW, frame); }
void WriteFileMasks() { WriteSettingGroup(g_settings, SAVE_MASKS, 0); }
void WriteBlockPointers() { WriteSettingGroup(g_settings, SAVE_MEMORY, 0); }

// Saves each group whose bit is set. The window group also needs a frame, because its value is
// taken from that window.
void SaveSettingsGroups(UINT groups, HWND frame) {
    if (groups & SAVE_VIEW) WriteViewSettings();
    if (groups & SAVE_OPERATIONAL) WriteOperationalSettings();
    if (groups & SAVE_PRINT) WritePrintSettings();
    if (groups & SAVE_DISKS) WriteSearchDisks();
    if (groups & SAVE_FILE_OPEN) WriteFileOpenSettings();
    if ((groups & SAVE_WINDOW) && frame) WriteWindowPosition(frame);
    if (groups & SAVE_MASKS) WriteFileMasks();
    WriteBlockPointers();
}

// Takes no frame and leaves out the window position and the block pointers.
void SaveSettingsAtExit() {
    WriteViewSettings();
    WriteOperationalSettings();
    WriteFileOpenSettings();
    WritePrintSettings();
    WriteSearchDisks();
    WriteFileMasks();
}

// ---- Masks ---------------------------------------------------------------------------------

void GetMask(int n, LPSTR out, int size) {
    // Emptied first, so that a bad number or absent masks give an empty string. Mask numbers start
    // at 1, the offsets at 0.
    if (size > 0) out[0] = 0;
    if (n < 1 || n > 4 || !g_settings.MaskBlock) return;
    const char *p = static_cast<const char *>(GlobalLock(g_settings.MaskBlock));
    if (!p) return;
    lstrcpyn(out, p + g_settings.MaskOffset[n - 1], size);
    GlobalUnlock(g_settings.MaskBlock);
}

// Packs four strings with their zeros: "*.*", "*.txt", "*.doc" and "*read*" get offsets 0, 4, 10
// and 16 in a block of 23 bytes. The offsets change only once the new block is locked, so on
// failure the old masks stay usable.
BOOL SetMasks(LPCSTR m1, LPCSTR m2, LPCSTR m3, LPCSTR m4) {
    const char *m[4] = {m1, m2, m3, m4};
    DWORD total = 0;
    for (const char *t : m) total += lstrlen(t) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, total);
    char *p = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return FALSE;
    }
    DWORD at = 0;
    for (int i = 0; i < 4; ++i) {
        g_settings.MaskOffset[i] = (WORD)at;
        lstrcpy(p + at, m[i]);
        at += lstrlen(m[i]) + 1;
    }
    GlobalUnlock(block);
    if (g_settings.MaskBlock) GlobalFree(g_settings.MaskBlock);
    g_settings.MaskBlock = block;
    return TRUE;
}

void FreeSettings() {
    if (g_settings.MaskBlock) GlobalFree(g_settings.MaskBlock);
    // Cleared so that a second call does not free the block again and GetMask finds no masks.
    g_settings.MaskBlock = 0;
}
