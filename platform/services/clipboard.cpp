// The clipboard: an in-process store of global memory blocks by format, owned by the
// clipboard once handed over and freed when it is emptied. CF_TEXT (Windows-1252) and
// CF_OEMTEXT (code page 437) stand in for each other: asking for the one that was not set
// converts the other. Text put on the clipboard also goes to the host clipboard as UTF-8, and
// the host's text is taken in when it changed outside the program.
#include "platform/services/clipboard.h"

#include <cstring>
#include <map>

#include "windows.h"

namespace plat {
namespace {

// Unicode code points of bytes 0x80-0xFF.
const char16_t kCp1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA,
    0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5,
    0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB,
    0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6,
    0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1,
    0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC,
    0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

const char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

void PutUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

std::string BytesToUtf8(const std::string &s, const char16_t *table) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (unsigned char c : s)
        PutUtf8(out, c < 0x80 ? (char32_t)c : (char32_t)table[c - 0x80]);
    return out;
}

// Decodes one code point; malformed bytes come back as U+FFFD.
char32_t NextUtf8(const std::string &s, size_t &i) {
    unsigned char c = (unsigned char)s[i++];
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t v = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || ((unsigned char)s[i] & 0xC0) != 0x80)
            return 0xFFFD;
        v = (v << 6) | ((unsigned char)s[i++] & 0x3F);
    }
    return v;
}

std::string Utf8ToBytes(const std::string &s, const char16_t *table) {
    std::map<char32_t, char> reverse;
    for (int b = 0; b < 128; ++b)
        reverse.emplace(table[b], (char)(0x80 + b));
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t c = NextUtf8(s, i);
        if (c < 0x80) {
            out += (char)c;
            continue;
        }
        auto it = reverse.find(c);
        out += it != reverse.end() ? it->second : '?';
    }
    return out;
}

// CR LF to LF for the host, LF (not preceded by CR) to CR LF from it.
std::string ToHostLines(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'))
            out += s[i];
    return out;
}
std::string FromHostLines(const std::string &s) {
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
            out += '\r';
        out += s[i];
    }
    return out;
}

struct Clipboard {
    bool open = false;
    HWND openBy = 0;
    HWND owner = 0;
    bool changed = false;  // text was set since the clipboard was opened
    std::map<UINT, HANDLE> data;
    std::map<UINT, bool> converted;  // formats made from their partner on request
    std::function<void(const std::string &)> hostSet;
    std::function<bool(std::string &)> hostGet;
    std::string lastHostText;  // what went to (or came from) the host last
};

Clipboard &Clip() {
    static Clipboard c;
    return c;
}

void FreeAll(Clipboard &c) {
    for (auto &[fmt, h] : c.data)
        if (h)
            GlobalFree(h);
    c.data.clear();
    c.converted.clear();
}

// The bytes of a text block up to its NUL (or its size).
std::string BlockText(HANDLE h) {
    if (!h)
        return {};
    const char *p = (const char *)GlobalLock(h);
    if (!p)
        return {};
    size_t n = strnlen(p, GlobalSize(h));
    std::string s(p, n);
    GlobalUnlock(h);
    return s;
}

HANDLE TextBlock(const std::string &s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)s.size() + 1);
    if (!h)
        return 0;
    char *p = (char *)GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return 0;
    }
    memcpy(p, s.data(), s.size());
    p[s.size()] = 0;
    GlobalUnlock(h);
    return h;
}

bool HasText(const Clipboard &c) { return c.data.count(CF_TEXT) || c.data.count(CF_OEMTEXT); }

// Takes the host's text in when it differs from what the program put there last.
void PullFromHost(Clipboard &c) {
    if (!c.hostGet)
        return;
    std::string utf8;
    if (!c.hostGet(utf8) || utf8 == c.lastHostText)
        return;
    c.lastHostText = utf8;
    FreeAll(c);
    c.owner = 0;
    if (HANDLE h = TextBlock(Utf8ToAnsi(FromHostLines(utf8))))
        c.data[CF_TEXT] = h;
}

}  // namespace

std::string AnsiToUtf8(const std::string &ansi) { return BytesToUtf8(ansi, kCp1252); }
std::string OemToUtf8(const std::string &oem) { return BytesToUtf8(oem, kCp437); }
std::string Utf8ToAnsi(const std::string &utf8) { return Utf8ToBytes(utf8, kCp1252); }
std::string Utf8ToOem(const std::string &utf8) { return Utf8ToBytes(utf8, kCp437); }

void SetHostClipboard(std::function<void(const std::string &utf8)> set,
                      std::function<bool(std::string &utf8)> get) {
    Clip().hostSet = std::move(set);
    Clip().hostGet = std::move(get);
}

std::string ClipboardTextUtf8() {
    Clipboard &c = Clip();
    if (auto it = c.data.find(CF_TEXT); it != c.data.end())
        return AnsiToUtf8(BlockText(it->second));
    if (auto it = c.data.find(CF_OEMTEXT); it != c.data.end())
        return OemToUtf8(BlockText(it->second));
    return {};
}

void ResetClipboardForTests() {
    Clipboard &c = Clip();
    FreeAll(c);
    c.open = false;
    c.openBy = c.owner = 0;
    c.changed = false;
    c.hostSet = nullptr;
    c.hostGet = nullptr;
    c.lastHostText.clear();
}

}  // namespace plat

using plat::Clip;

BOOL OpenClipboard(HWND owner) {
    auto &c = Clip();
    if (c.open && c.openBy != owner)
        return FALSE;
    if (!c.open) {
        c.open = true;
        c.openBy = owner;
        c.changed = false;
        plat::PullFromHost(c);
    }
    return TRUE;
}

BOOL CloseClipboard() {
    auto &c = Clip();
    if (!c.open)
        return FALSE;
    c.open = false;
    c.openBy = 0;
    if (c.changed && c.hostSet && plat::HasText(c)) {
        std::string utf8 = plat::ToHostLines(plat::ClipboardTextUtf8());
        c.lastHostText = utf8;
        c.hostSet(utf8);
    }
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto &c = Clip();
    if (!c.open)
        return FALSE;
    plat::FreeAll(c);
    c.owner = c.openBy;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto &c = Clip();
    // Rendering on request is not offered: a block is needed.
    if (!c.open || !data)
        return 0;
    auto it = c.data.find(format);
    if (it != c.data.end() && it->second != data)
        GlobalFree(it->second);
    c.data[format] = data;
    c.converted.erase(format);
    // A text set on its own replaces a converted partner made from older text.
    if (format == CF_TEXT || format == CF_OEMTEXT) {
        UINT other = format == CF_TEXT ? CF_OEMTEXT : CF_TEXT;
        if (c.converted.count(other)) {
            GlobalFree(c.data[other]);
            c.data.erase(other);
            c.converted.erase(other);
        }
        c.changed = true;
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    auto &c = Clip();
    if (!c.open)
        return 0;
    if (auto it = c.data.find(format); it != c.data.end())
        return it->second;
    // Convert the partner text format and keep the result (the clipboard owns it).
    UINT other = format == CF_TEXT ? CF_OEMTEXT : format == CF_OEMTEXT ? CF_TEXT : 0;
    auto it = other ? c.data.find(other) : c.data.end();
    if (it == c.data.end())
        return 0;
    std::string src = plat::BlockText(it->second);
    std::string conv = format == CF_OEMTEXT ? plat::Utf8ToOem(plat::AnsiToUtf8(src))
                                            : plat::Utf8ToAnsi(plat::OemToUtf8(src));
    HANDLE h = plat::TextBlock(conv);
    if (h) {
        c.data[format] = h;
        c.converted[format] = true;
    }
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    auto &c = Clip();
    if (c.data.count(format))
        return TRUE;
    if (format == CF_TEXT || format == CF_OEMTEXT)
        return plat::HasText(c) ? TRUE : FALSE;
    return FALSE;
}

HWND GetClipboardOwner() { return Clip().owner; }

int CountClipboardFormats() {
    auto &c = Clip();
    int n = (int)c.data.size();
    // The partner text format counts as available.
    if (c.data.count(CF_TEXT) != c.data.count(CF_OEMTEXT))
        ++n;
    return n;
}
