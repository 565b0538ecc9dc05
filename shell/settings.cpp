// The settings file QUEN.INI: the reader (every key with its default and format), the font
// value resolution through the font lists, and the group writers. Nothing is written unless
// the user asks for it.
#include "app/settings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/pending.h"
#include "viewer/font_lists.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const int kMaxTabs = 255;       // a wider tab makes no sense on any screen
const int kMaxFontPoints = 200; // larger requests are taken as malformed

void ReadText(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size) {
    char work[PATH_SIZE];
    GetPrivateProfileString(section, key, def, work, sizeof work, QUEN_INI);
    lstrcpyn(out, work, size);
}

// Reads a leading signed decimal integer; a value that is not a number gives the default.
long ReadNumber(LPCSTR section, LPCSTR key, long def) {
    char work[PATH_SIZE];
    GetPrivateProfileString(section, key, "", work, sizeof work, QUEN_INI);
    char *end = nullptr;
    long v = std::strtol(work, &end, 10);
    if (end == work) return def;
    return v;
}

INT16 ReadFlag(LPCSTR key, int def) { return ReadNumber(SECTION_MAIN, key, def) != 0; }

void ReadColor(LPCSTR key, LPCSTR def, COLORREF *out) {
    char work[PATH_SIZE];
    GetPrivateProfileString(SECTION_MAIN, key, def, work, sizeof work, QUEN_INI);
    ParseColorValue(work, out);
}

void WriteText(LPCSTR section, LPCSTR key, LPCSTR value) {
    WritePrivateProfileString(section, key, value, QUEN_INI);
}

void WriteNumber(LPCSTR key, long value) {
    char work[32];
    wsprintf(work, "%ld", value);
    WriteText(SECTION_MAIN, key, work);
}

void WriteColor(LPCSTR key, COLORREF c) {
    char work[32];
    wsprintf(work, "%d %d %d", GetRValue(c), GetGValue(c), GetBValue(c));
    WriteText(SECTION_MAIN, key, work);
}

// The colour keys, read and written in this order.
struct ColorKey {
    LPCSTR key;
    LPCSTR def;
    COLORREF Settings::*field;
};
const ColorKey kColorKeys[] = {
    {"TextColor", "0 0 0", &Settings::TextColor},
    {"BackgndColor", "255 255 255", &Settings::BackgndColor},
    {"EditTextColor", "0 0 0", &Settings::EditTextColor},
    {"EditBackgndColor", "255 255 255", &Settings::EditBackgndColor},
    {"SrchTextColor", "0 0 0", &Settings::SrchTextColor},
    {"SrchBackgndColor", "255 255 255", &Settings::SrchBackgndColor},
    {"DirTextColor", "0 0 0", &Settings::DirTextColor},
    {"DirBackgndColor", "255 255 255", &Settings::DirBackgndColor},
};

void WriteFontKey(LPCSTR key, const FontSetting &f) {
    char work[80];
    FormatFontValue(f.handle, f.faceName, f.pointSize, work, sizeof work);
    WriteText(SECTION_MAIN, key, work);
}

void ReadMasks() {
    static const char *const keys[4] = {"Mask1", "Mask2", "Mask3", "Mask4"};
    static const char *const defaults[4] = {"*.*", "*.txt", "*.doc", "*read*"};
    char work[PATH_SIZE];
    DWORD total = 0;
    for (int i = 0; i < 4; ++i)
        total += GetPrivateProfileString(SECTION_MASKS, keys[i], defaults[i], work, sizeof work,
                                         QUEN_INI) + 1;
    if (g_settings.MaskBlock) GlobalFree(g_settings.MaskBlock);
    g_settings.MaskBlock = GlobalAlloc(GMEM_MOVEABLE, total);
    char *p = g_settings.MaskBlock ? static_cast<char *>(GlobalLock(g_settings.MaskBlock))
                                   : nullptr;
    if (!p) {
        if (g_settings.MaskBlock) GlobalFree(g_settings.MaskBlock);
        g_settings.MaskBlock = 0;
        return;
    }
    DWORD at = 0;
    for (int i = 0; i < 4; ++i) {
        g_settings.MaskOffset[i] = (WORD)at;
        int n = GetPrivateProfileString(SECTION_MASKS, keys[i], defaults[i], p + at,
                                        (int)(total - at), QUEN_INI);
        at += n + 1;
    }
    GlobalUnlock(g_settings.MaskBlock);
}

}  // namespace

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
    *out = RGB(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
    return TRUE;
}

void ReadSettings() {
    Settings &s = g_settings;
    char work[PATH_SIZE];

    long tabs = ReadNumber(SECTION_MAIN, "Tabs", 8);
    s.Tabs = (INT16)(tabs <= 0 ? 1 : tabs > kMaxTabs ? kMaxTabs : tabs);

    ReadText(SECTION_MAIN, "PreviousFile", "Min", work, sizeof work);
    s.PreviousFile.closePrevious = lstrcmpi(work, "Close") == 0;
    s.PreviousFile.minimisePrevious = lstrcmpi(work, "Min") == 0;

    ReadText(SECTION_MAIN, "NextFile", "Tile", work, sizeof work);
    s.NextFile.maximise = lstrcmpi(work, "Max") == 0;
    s.NextFile.tile = lstrcmpi(work, "Tile") == 0;
    s.NextFile.cascade = !s.NextFile.maximise && !s.NextFile.tile;

    // Drive letters as written; we keep only letters (upper-cased) so a stray character in the
    // file cannot name a drive that does not exist.
    ReadText(SECTION_MAIN, "SearchDisks", "-1", work, sizeof work);
    int n = 0;
    if (work[0] != '-') {
        for (const char *p = work; *p && n < MAX_SEARCH_DISKS; ++p)
            if (std::isalpha((unsigned char)*p)) s.SearchDisks[n++] = (BYTE)std::toupper(*p);
    }
    s.SearchDisks[n] = SEARCH_DISKS_END;

    s.TextColor = kBlack;
    s.BackgndColor = kWhite;
    s.EditTextColor = kBlack;
    s.EditBackgndColor = kWhite;
    s.SrchTextColor = kBlack;
    s.SrchBackgndColor = kWhite;
    s.DirTextColor = kBlack;
    s.DirBackgndColor = kWhite;
    for (const ColorKey &k : kColorKeys) ReadColor(k.key, k.def, &(s.*k.field));
    s.DefaultTextColor = s.TextColor;

    s.BitStrip = ReadFlag("BitStrip", 0);
    s.ButtonBar = ReadFlag("ButtonBar", 1);
    if (!GetSystemMetrics(SM_MOUSEPRESENT)) s.ButtonBar = 0;

    ReadText(SECTION_MAIN, "Header", "", s.Header, sizeof s.Header);
    ReadText(SECTION_MAIN, "Footer", "", s.Footer, sizeof s.Footer);
    ReadText(SECTION_MAIN, "LeftMargin", "0", s.LeftMargin, sizeof s.LeftMargin);
    ReadText(SECTION_MAIN, "TopMargin", "0", s.TopMargin, sizeof s.TopMargin);
    ReadText(SECTION_MAIN, "BottomMargin", "0", s.BottomMargin, sizeof s.BottomMargin);
    s.ProcessFF = ReadFlag("ProcessFF", 1);
    ReadText(SECTION_MAIN, "Window", "", s.Window, sizeof s.Window);
    s.HiddenFiles = ReadFlag("HiddenFiles", 1);
    s.SystemFiles = ReadFlag("SystemFiles", 1);
    s.ConfirmDelete = ReadFlag("ConfirmDelete", 1);
    s.AutoOpen = ReadFlag("AutoOpen", 1);
    ReadText(SECTION_MAIN, "Editor", "Notepad.exe", s.Editor, sizeof s.Editor);
    s.MinOnLaunch = ReadFlag("MinOnLaunch", 1);
    s.ConfirmLaunch = ReadFlag("ConfirmLaunch", 1);

    ReadMasks();

    // Unsigned; 0 and 1 become 2, and values beyond what we accept are cut to the maximum.
    // A negative or non-numeric value is malformed and gives the default.
    long bp = ReadNumber(SECTION_MEMORY, "BlockPointers", 512);
    if (bp < 0) bp = 512;
    if (bp < (long)MIN_BLOCK_POINTERS) bp = MIN_BLOCK_POINTERS;
    if ((unsigned long)bp > MAX_BLOCK_POINTERS) bp = (long)MAX_BLOCK_POINTERS;
    s.BlockPointers = (DWORD)bp;

    s.optionsChanged = FALSE;
    ReadSpecialTypes();
}

// ---- Fonts ---------------------------------------------------------------------------------

namespace {

// The point size a font shows on the screen: (height - internal leading) x 72 / pixels per inch.
int MeasurePoints(HDC dc, HFONT font, TEXTMETRIC *tm) {
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetrics(dc, tm);
    SelectObject(dc, old);
    int ppi = GetDeviceCaps(dc, LOGPIXELSY);
    if (ppi <= 0) ppi = 96;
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

BOOL ReadFontSettings(HWND frame) {
    struct Key {
        const char *name;
        const char *def;
        FontSetting *field;
    };
    const Key keys[4] = {{"EditFont", "Terminal(9)", &g_settings.EditFont},
                         {"SearchFont", "Terminal(9)", &g_settings.SearchFont},
                         {"DirFont", "System(10,bold)", &g_settings.DirFont},
                         {"Font", "Terminal(9)", &g_settings.Font}};
    const FontSetting *prev = nullptr;
    for (const Key &k : keys) {
        char work[40];
        ReadText(SECTION_MAIN, k.name, k.def, work, sizeof work);
        if (!ResolveFontValue(frame, work, k.field, prev)) return FALSE;
        prev = k.field;
    }
    return TRUE;
}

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

void WriteViewSettings() {
    const Settings &s = g_settings;
    WriteNumber("Tabs", s.Tabs);
    for (const ColorKey &k : kColorKeys) WriteColor(k.key, s.*k.field);
    if (s.Font.pointSize != 0) {
        WriteFontKey("Font", s.Font);
    } else {
        char work[60];
        wsprintf(work, "%s,%d", s.Font.faceName, s.Font.sizeIndex);
        WriteText(SECTION_MAIN, "Font", work);
    }
    WriteFontKey("EditFont", s.EditFont);
    WriteFontKey("SearchFont", s.SearchFont);
    WriteFontKey("DirFont", s.DirFont);
    WriteNumber("BitStrip", s.BitStrip);
}

void WriteOperationalSettings() {
    const Settings &s = g_settings;
    WriteText(SECTION_MAIN, "Editor", s.Editor);
    WriteNumber("MinOnLaunch", s.MinOnLaunch);
    WriteNumber("ConfirmLaunch", s.ConfirmLaunch);
    WriteNumber("HiddenFiles", s.HiddenFiles);
    WriteNumber("SystemFiles", s.SystemFiles);
    WriteNumber("ConfirmDelete", s.ConfirmDelete);
    WriteNumber("ButtonBar", g_app.buttonBarShown);
}

void WritePrintSettings() {
    const Settings &s = g_settings;
    WriteText(SECTION_MAIN, "Header", s.Header);
    WriteText(SECTION_MAIN, "Footer", s.Footer);
    WriteText(SECTION_MAIN, "LeftMargin", s.LeftMargin);
    WriteText(SECTION_MAIN, "TopMargin", s.TopMargin);
    WriteText(SECTION_MAIN, "BottomMargin", s.BottomMargin);
    WriteNumber("ProcessFF", s.ProcessFF);
}

void WriteSearchDisks() {
    char work[MAX_SEARCH_DISKS + 1];
    int n = 0;
    while (n < MAX_SEARCH_DISKS && g_settings.SearchDisks[n] != SEARCH_DISKS_END) {
        work[n] = (char)g_settings.SearchDisks[n];
        ++n;
    }
    work[n] = 0;
    WriteText(SECTION_MAIN, "SearchDisks", work);
}

void WriteFileOpenSettings() {
    const Settings &s = g_settings;
    WriteText(SECTION_MAIN, "PreviousFile",
              s.PreviousFile.closePrevious      ? "Close"
              : s.PreviousFile.minimisePrevious ? "Min"
                                                : "NoChg");
    WriteText(SECTION_MAIN, "NextFile",
              s.NextFile.maximise ? "Max" : s.NextFile.tile ? "Tile" : "Cascade");
    WriteNumber("AutoOpen", s.AutoOpen);
}

void WriteWindowPosition(HWND frame) {
    RECT r;
    GetWindowRect(frame, &r);
    char work[60];
    wsprintf(work, "%d %d %d %d", r.top, r.left, r.bottom, r.right);
    WriteText(SECTION_MAIN, "Window", work);
}

void WriteFileMasks() {
    if (!g_settings.MaskBlock) return;
    const char *p = static_cast<const char *>(GlobalLock(g_settings.MaskBlock));
    if (!p) return;
    static const char *const keys[4] = {"Mask1", "Mask2", "Mask3", "Mask4"};
    for (int i = 0; i < 4; ++i) WriteText(SECTION_MASKS, keys[i], p + g_settings.MaskOffset[i]);
    GlobalUnlock(g_settings.MaskBlock);
}

void WriteBlockPointers() {
    char work[32];
    wsprintf(work, "%lu", (unsigned long)g_settings.BlockPointers);
    WriteText(SECTION_MEMORY, "BlockPointers", work);
}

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
    if (size > 0) out[0] = 0;
    if (n < 1 || n > 4 || !g_settings.MaskBlock) return;
    const char *p = static_cast<const char *>(GlobalLock(g_settings.MaskBlock));
    if (!p) return;
    lstrcpyn(out, p + g_settings.MaskOffset[n - 1], size);
    GlobalUnlock(g_settings.MaskBlock);
}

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
    g_settings.MaskBlock = 0;
}
