// The QUEN.INI key table and its driver: reading each key with its default and format into
// the Settings record, and writing one save group's keys in their fixed order.
#include "shell/settings_table.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"

// A Settings member: its offset and size.
#define FIELD(name) offsetof(Settings, name), sizeof(Settings::name)
// Mask n's entry in MaskOffset (n from 0).
#define MASK_FIELD(n) offsetof(Settings, MaskOffset) + (n) * sizeof(WORD), sizeof(WORD)

// Maps each key of the settings file to a field of the Settings record and moves values between
// the two. Reading walks the whole table and lets the format of each row choose the parser; the
// masks follow in a pass of their own, and the fonts wait for a separate call that has a window.
// Writing walks the same table and picks the rows of one group, so row order is also the order of
// writing. Fields are reached by byte offset, so a row's format has to agree with the type of its
// field.
const SettingKey kSettingKeys[] = {
    {SECTION_MAIN, "Tabs", FIELD(Tabs), "8", FORMAT_NUMBER, SAVE_VIEW, 1, 255},
    {SECTION_MAIN, "TextColor", FIELD(TextColor), "0 0 0", FORMAT_COLOR, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "BackgndColor", FIELD(BackgndColor), "255 255 255", FORMAT_COLOR, SAVE_VIEW, 0,
     0},
    {SECTION_MAIN, "EditTextColor", FIELD(EditTextColor), "0 0 0", FORMAT_COLOR, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "EditBackgndColor", FIELD(EditBackgndColor), "255 255 255", FORMAT_COLOR,
     SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "SrchTextColor", FIELD(SrchTextColor), "0 0 0", FORMAT_COLOR, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "SrchBackgndColor", FIELD(SrchBackgndColor), "255 255 255", FORMAT_COLOR,
     SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "DirTextColor", FIELD(DirTextColor), "0 0 0", FORMAT_COLOR, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "DirBackgndColor", FIELD(DirBackgndColor), "255 255 255", FORMAT_COLOR,
     SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "Font", FIELD(Font), "Terminal(9)", FORMAT_VIEW_FONT, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "EditFont", FIELD(EditFont), "Terminal(9)", FORMAT_FONT, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "SearchFont", FIELD(SearchFont), "Terminal(9)", FORMAT_FONT, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "DirFont", FIELD(DirFont), "System(10,bold)", FORMAT_FONT, SAVE_VIEW, 0, 0},
    {SECTION_MAIN, "BitStrip", FIELD(BitStrip), "0", FORMAT_FLAG, SAVE_VIEW, 0, 0},
    // Written by the Wrap Lines command when it is chosen, not by a save group.
    {SECTION_MAIN, "WrapLines", FIELD(WrapLines), "0", FORMAT_FLAG, 0, 0, 0},

    {SECTION_MAIN, "Editor", FIELD(Editor), "Notepad.exe", FORMAT_TEXT, SAVE_OPERATIONAL, 0, 0},
    {SECTION_MAIN, "MinOnLaunch", FIELD(MinOnLaunch), "1", FORMAT_FLAG, SAVE_OPERATIONAL, 0, 0},
    {SECTION_MAIN, "ConfirmLaunch", FIELD(ConfirmLaunch), "1", FORMAT_FLAG, SAVE_OPERATIONAL, 0, 0},
    {SECTION_MAIN, "HiddenFiles", FIELD(HiddenFiles), "1", FORMAT_FLAG, SAVE_OPERATIONAL, 0, 0},
    {SECTION_MAIN, "SystemFiles", FIELD(SystemFiles), "1", FORMAT_FLAG, SAVE_OPERATIONAL, 0, 0},
    {SECTION_MAIN, "ConfirmDelete", FIELD(ConfirmDelete), "1", FORMAT_FLAG, SAVE_OPERATIONAL, 0, 0},
    {SECTION_MAIN, "ButtonBar", FIELD(ButtonBar), "1", FORMAT_BUTTON_BAR, SAVE_OPERATIONAL, 0, 0},

    {SECTION_MAIN, "Header", FIELD(Header), "", FORMAT_TEXT, SAVE_PRINT, 0, 0},
    {SECTION_MAIN, "Footer", FIELD(Footer), "", FORMAT_TEXT, SAVE_PRINT, 0, 0},
    {SECTION_MAIN, "LeftMargin", FIELD(LeftMargin), "0", FORMAT_TEXT, SAVE_PRINT, 0, 0},
    {SECTION_MAIN, "TopMargin", FIELD(TopMargin), "0", FORMAT_TEXT, SAVE_PRINT, 0, 0},
    {SECTION_MAIN, "BottomMargin", FIELD(BottomMargin), "0", FORMAT_TEXT, SAVE_PRINT, 0, 0},
    {SECTION_MAIN, "ProcessFF", FIELD(ProcessFF), "1", FORMAT_FLAG, SAVE_PRINT, 0, 0},

    {SECTION_MAIN, "SearchDisks", FIELD(SearchDisks), "-1", FORMAT_SEARCH_DISKS, SAVE_DISKS, 0, 0},

    {SECTION_MAIN, "PreviousFile", FIELD(PreviousFile), "Min", FORMAT_PREVIOUS_FILE, SAVE_FILE_OPEN,
     0, 0},
    {SECTION_MAIN, "NextFile", FIELD(NextFile), "Tile", FORMAT_NEXT_FILE, SAVE_FILE_OPEN, 0, 0},
    {SECTION_MAIN, "AutoOpen", FIELD(AutoOpen), "1", FORMAT_FLAG, SAVE_FILE_OPEN, 0, 0},

    {SECTION_MAIN, "Window", FIELD(Window), "", FORMAT_WINDOW, SAVE_WINDOW, 0, 0},

    {SECTION_MASKS, "Mask1", MASK_FIELD(0), "*.*", FORMAT_MASK, SAVE_MASKS, 0, 0},
    {SECTION_MASKS, "Mask2", MASK_FIELD(1), "*.txt", FORMAT_MASK, SAVE_MASKS, 0, 0},
    {SECTION_MASKS, "Mask3", MASK_FIELD(2), "*.doc", FORMAT_MASK, SAVE_MASKS, 0, 0},
    {SECTION_MASKS, "Mask4", MASK_FIELD(3), "*read*", FORMAT_MASK, SAVE_MASKS, 0, 0},

    {SECTION_MEMORY, "BlockPointers", FIELD(BlockPointers), "512", FORMAT_COUNT, SAVE_MEMORY,
     MIN_BLOCK_POINTERS, (long)MAX_BLOCK_POINTERS},
};
// Counted here because the header declares the array without a length, and sizeof needs the full
// initialiser.
const int kSettingKeyCount = sizeof kSettingKeys / sizeof kSettingKeys[0];

namespace {

// Views the bytes at the row's offset as a T. The compiler cannot check that T is the field's real
// type; the switches in ReadKey and WriteKey have to choose the same T for a format.
template <class T>
T &Member(Settings &s, const SettingKey &k) {
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(&s) + k.field);
}
template <class T>
const T &Member(const Settings &s, const SettingKey &k) {
    return *reinterpret_cast<const T *>(reinterpret_cast<const char *>(&s) + k.field);
}
char *TextMember(Settings &s, const SettingKey &k) { return &Member<char>(s, k); }
const char *TextMember(const Settings &s, const SettingKey &k) { return &Member<char>(s, k); }

// ---- Reading -------------------------------------------------------------------------------

void ReadText(const SettingKey &k, LPSTR out, int size) {
    // Values are first read into a path-sized buffer and then cut to the caller's room, with the
    // zero included in size. A missing key gives the row's default.
    char work[PATH_SIZE];
    GetPrivateProfileString(k.section, k.key, k.def, work, sizeof work, QUEN_INI);
    lstrcpyn(out, work, size);
}

// Reads a leading signed decimal integer; a value that is not a number gives the default.
long ReadNumber(const SettingKey &k) {
    char work[PATH_SIZE];
    // An empty default makes a missing key look like text without digits, so both reach the
    // default below. Trailing text is ignored: "12abc" gives 12.
    GetPrivateProfileString(k.section, k.key, "", work, sizeof work, QUEN_INI);
    char *end = nullptr;
    long v = std::strtol(work, &end, 10);
    if (end == work) return std::strtol(k.def, nullptr, 10);
    return v;
}

// Needs low <= high. For Tabs, with its range of 1 to 255, 0 becomes 1 and 300 becomes 255.
long CutToRange(long v, const SettingKey &k) { return v < k.low ? k.low : v > k.high ? k.high : v; }

// At most one of the two flags is set. Other text, such as the "NoChg" that WritePreviousFile
// writes, clears both.
void ReadPreviousFile(const SettingKey &k, PreviousFileSetting *out) {
    char work[PATH_SIZE];
    ReadText(k, work, sizeof work);
    out->closePrevious = lstrcmpi(work, "Close") == 0;
    out->minimisePrevious = lstrcmpi(work, "Min") == 0;
}

// Exactly one of the three flags ends up set, because cascade is derived from the other two.
void ReadNextFile(const SettingKey &k, NextFileSetting *out) {
    char work[PATH_SIZE];
    ReadText(k, work, sizeof work);
    out->maximise = lstrcmpi(work, "Max") == 0;
    out->tile = lstrcmpi(work, "Tile") == 0;
    out->cascade = !out->maximise && !out->tile;
}

// Drive letters as written; we keep only letters (upper-cased) so a stray character in the
// file cannot name a drive that does not exist.
void ReadSearchDisks(const SettingKey &k, BYTE *out) {
    char work[PATH_SIZE];
    ReadText(k, work, sizeof work);
    int n = 0;
    // The default "-1" and any other value starting with a minus sign give an empty list.
    // Otherwise "c, d" is stored as C and D; repeated letters are kept as written.
    if (work[0] != '-') {
        for (const char *p = work; *p && n < MAX_SEARCH_DISKS; ++p)
            if (std::isalpha((unsigned char)*p)) out[n++] = (BYTE)std::toupper(*p);
    }
    // After a full list the end mark lands at index MAX_SEARCH_DISKS, so the field needs one byte
    // more than the number of disks.
    out[n] = SEARCH_DISKS_END;
}

// Unsigned; values below the range are raised to it and values beyond are cut to the maximum.
// A negative or non-numeric value is malformed and gives the default.
DWORD ReadCount(const SettingKey &k) {
    // The default is put in before the range checks, so it passes through them too. "-5" therefore
    // gives 512 before any cutting, whereas a small non-negative number is raised to the minimum
    // instead.
    long v = ReadNumber(k);
    if (v < 0) v = std::strtol(k.def, nullptr, 10);
    if (v < k.low) v = k.low;
    // Compared as unsigned because the table stores the maximum cast to long; one beyond the
    // signed range would turn negative and cut every value in a signed comparison.
    if ((unsigned long)v > (unsigned long)k.high) v = k.high;
    return (DWORD)v;
}

// Stores one key in its field according to the row's format. Font and mask rows are passed over
// and keep what the record held.
void ReadKey(Settings &s, const SettingKey &k) {
    switch (k.format) {
        case FORMAT_NUMBER: Member<INT16>(s, k) = (INT16)CutToRange(ReadNumber(k), k); break;
        // Stored as 0 or 1, so "7" in the file is later written back as "1".
        case FORMAT_FLAG: Member<INT16>(s, k) = ReadNumber(k) != 0; break;
        case FORMAT_BUTTON_BAR:
            Member<INT16>(s, k) = ReadNumber(k) != 0 && GetSystemMetrics(SM_MOUSEPRESENT);
            break;
        case FORMAT_TEXT:
        case FORMAT_WINDOW: ReadText(k, TextMember(s, k), (int)k.size); break;
        case FORMAT_COLOR: {
            // A value with fewer than three numbers keeps the default.
            char work[PATH_SIZE];
            ReadText(k, work, sizeof work);
            COLORREF &c = Member<COLORREF>(s, k);
            // The default goes in first because ParseColorValue leaves the colour untouched when
            // the second call fails.
            ParseColorValue(k.def, &c);
            ParseColorValue(work, &c);
            break;
        }
        case FORMAT_PREVIOUS_FILE: ReadPreviousFile(k, &Member<PreviousFileSetting>(s, k)); break;
        case FORMAT_NEXT_FILE: ReadNextFile(k, &Member<NextFileSetting>(s, k)); break;
        case FORMAT_SEARCH_DISKS: ReadSearchDisks(k, &Member<BYTE>(s, k)); break;
        case FORMAT_COUNT: Member<DWORD>(s, k) = ReadCount(k); break;
        case FORMAT_FONT:
        case FORMAT_VIEW_FONT:  // resolved by ReadFontKeys once the frame exists
        case FORMAT_MASK:       // packed together by ReadMasks
            break;
    }
}

// The masks, packed one after another (each with its zero) in one new moveable block; no
// block when it cannot be had.
void ReadMasks(Settings &s) {
    char work[PATH_SIZE];
    DWORD total = 0;
    for (const SettingKey &k : kSettingKeys)
        if (k.format == FORMAT_MASK)
            total +=
                GetPrivateProfileString(k.section, k.key, k.def, work, sizeof work, QUEN_INI) + 1;
    if (s.MaskBlock) GlobalFree(s.MaskBlock);
    s.MaskBlock = GlobalAlloc(GMEM_MOVEABLE, total);
    char *p = s.MaskBlock ? static_cast<char *>(GlobalLock(s.MaskBlock)) : nullptr;
    // The handle is cleared on failure, which GetMask and WriteMask take as "no masks"; the
    // offsets then have no meaning.
    if (!p) {
        if (s.MaskBlock) GlobalFree(s.MaskBlock);
        s.MaskBlock = 0;
        return;
    }
    DWORD at = 0;
    for (const SettingKey &k : kSettingKeys) {
        if (k.format != FORMAT_MASK) continue;
        Member<WORD>(s, k) = (WORD)at;
        // The room passed is what remains of the block, so a read cannot run past its end. With
        // the default masks the last one starts at 16 of 23 bytes and fills the remaining 7, zero
        // included.
        int n =
            GetPrivateProfileString(k.section, k.key, k.def, p + at, (int)(total - at), QUEN_INI);
        at += n + 1;
    }
    GlobalUnlock(s.MaskBlock);
}

// ---- Writing -------------------------------------------------------------------------------

void WriteText(const SettingKey &k, LPCSTR value) {
    // The value must not be null, as the profile call would then delete the key.
    WritePrivateProfileString(k.section, k.key, value, QUEN_INI);
}

void WriteNumber(const SettingKey &k, long value) {
    char work[32];
    wsprintf(work, "%ld", value);
    WriteText(k, work);
}

void WriteColor(const SettingKey &k, COLORREF c) {
    char work[32];
    // Written in the red, green, blue order that ParseColorValue reads; RGB(255, 128, 0) becomes
    // "255 128 0".
    wsprintf(work, "%d %d %d", GetRValue(c), GetGValue(c), GetBValue(c));
    WriteText(k, work);
}

void WriteFont(const SettingKey &k, const FontSetting &f) {
    char work[80];
    FormatFontValue(f.handle, f.faceName, f.pointSize, work, sizeof work);
    WriteText(k, work);
}

// A view font chosen by its size entry (no point size) is written as "face,index".
void WriteViewFont(const SettingKey &k, const FontSetting &f) {
    // Point size 0 marks a font that ResolveFontValue took by list index. Size entry 3 of Terminal
    // is saved as "Terminal,3", which leads back to the same index when read.
    if (f.pointSize != 0) {
        WriteFont(k, f);
        return;
    }
    char work[60];
    wsprintf(work, "%s,%d", f.faceName, f.sizeIndex);
    WriteText(k, work);
}

void WritePreviousFile(const SettingKey &k, const PreviousFileSetting &v) {
    // If both flags were set, closing would win, as it does in ApplyCurrentFileRule.
    WriteText(k, v.closePrevious ? "Close" : v.minimisePrevious ? "Min" : "NoChg");
}

void WriteNextFile(const SettingKey &k, const NextFileSetting &v) {
    WriteText(k, v.maximise ? "Max" : v.tile ? "Tile" : "Cascade");
}

// Turns the marked list back into a string of letters. An empty list is written as empty text,
// which ReadSearchDisks again reads as no disks.
void WriteSearchDisks(const SettingKey &k, const BYTE *disks) {
    char work[MAX_SEARCH_DISKS + 1];
    int n = 0;
    while (n < MAX_SEARCH_DISKS && disks[n] != SEARCH_DISKS_END) {
        work[n] = (char)disks[n];
        ++n;
    }
    work[n] = 0;
    WriteText(k, work);
}

void WriteWindow(const SettingKey &k, HWND frame) {
    // The frame's placement: on a desktop the host window's place (its content area), else
    // the frame's own rectangle; a maximised frame writes the rectangle it fills, as before.
    RECT r;
    WINDOWPLACEMENT wp{};
    // A zoomed frame, or a placement call that fails, falls through to GetWindowRect.
    if (!IsZoomed(frame) && GetWindowPlacement(frame, &wp))
        r = wp.rcNormalPosition;
    else
        GetWindowRect(frame, &r);
    char work[60];
    // The order is top, left, bottom, right, which differs from the member order of RECT.
    wsprintf(work, "%d %d %d %d", r.top, r.left, r.bottom, r.right);
    WriteText(k, work);
}

// Nothing is written while no masks are held.
void WriteMask(const Settings &s, const SettingKey &k) {
    if (!s.MaskBlock) return;
    const char *p = static_cast<const char *>(GlobalLock(s.MaskBlock));
    if (!p) return;
    // The pointer leads into the movable block, so the text is written before the unlock.
    WriteText(k, p + Member<WORD>(s, k));
    GlobalUnlock(s.MaskBlock);
}

void WriteCount(const SettingKey &k, DWORD value) {
    char work[32];
    wsprintf(work, "%lu", (unsigned long)value);
    WriteText(k, work);
}

// The counterpart of ReadKey. The frame matters only for the window format; callers saving other
// groups pass 0.
void WriteKey(const Settings &s, const SettingKey &k, HWND frame) {
    switch (k.format) {
        case FORMAT_NUMBER:
        case FORMAT_FLAG: WriteNumber(k, Member<INT16>(s, k)); break;
        // Takes the bar's current state from g_app, not the value held in the record.
        case FORMAT_BUTTON_BAR: WriteNumber(k, g_app.buttonBarShown); break;
        case FORMAT_TEXT: WriteText(k, TextMember(s, k)); break;
        case FORMAT_COLOR: WriteColor(k, Member<COLORREF>(s, k)); break;
        case FORMAT_PREVIOUS_FILE: WritePreviousFile(k, Member<PreviousFileSetting>(s, k)); break;
        case FORMAT_NEXT_FILE: WriteNextFile(k, Member<NextFileSetting>(s, k)); break;
        case FORMAT_SEARCH_DISKS: WriteSearchDisks(k, &Member<BYTE>(s, k)); break;
        case FORMAT_FONT: WriteFont(k, Member<FontSetting>(s, k)); break;
        case FORMAT_VIEW_FONT: WriteViewFont(k, Member<FontSetting>(s, k)); break;
        case FORMAT_WINDOW: WriteWindow(k, frame); break;
        case FORMAT_MASK: WriteMask(s, k); break;
        case FORMAT_COUNT: WriteCount(k, Member<DWORD>(s, k)); break;
    }
}

}  // namespace

void ReadSettingKeys(Settings &s) {
    for (const SettingKey &k : kSettingKeys) ReadKey(s, k);
    ReadMasks(s);
}

BOOL ReadFontKeys(Settings &s, HWND frame) {
    // The order of passes matters: Font stands before the other fonts in the table, yet is
    // resolved after EditFont, SearchFont and DirFont.
    const SettingFormat passes[] = {FORMAT_FONT, FORMAT_VIEW_FONT};
    // Null for the first font, which can therefore fall back only on the stock font.
    const FontSetting *prev = nullptr;
    for (SettingFormat pass : passes) {
        for (const SettingKey &k : kSettingKeys) {
            if (k.format != pass) continue;
            char work[40];
            ReadText(k, work, sizeof work);
            FontSetting *field = &Member<FontSetting>(s, k);
            // Stops at the first failure, leaving the later font fields as they were.
            if (!ResolveFontValue(frame, work, field, prev)) return FALSE;
            prev = field;
        }
    }
    return TRUE;
}

// The group is compared for equality, so pass a single SAVE_ bit; a combination of bits matches no
// row. WrapLines has group 0 and is skipped for every such bit.
void WriteSettingGroup(const Settings &s, UINT group, HWND frame) {
    for (const SettingKey &k : kSettingKeys)
        if (k.group == group) WriteKey(s, k, frame);
}
