// The clipboard: an in-process store of global memory blocks by format, owned by the
// clipboard once handed over and freed when it is emptied. CF_TEXT (Windows-1252) and
// CF_OEMTEXT (code page 437) stand in for each other: asking for the one that was not set
// converts the other. Text put on the clipboard also goes to the host clipboard as UTF-8, and
// the host's text is taken in when it changed outside the program.
#include "platform/user/clipboard.h"

#include <cstring>
#include <map>

#include "platform/kernel/codepages.h"
#include "windows.h"

namespace plat {
namespace {

// Text in one code page to UTF-8 and back. The bytes below 0x80 are ASCII in both (the OEM
// pictures for control bytes are for drawing only); characters without a byte become '?'.
using ByteToUnicode = uint32_t (*)(uint8_t);

std::string BytesToUtf8(const std::string &s, ByteToUnicode decode) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (unsigned char c : s) AppendUtf8(out, c < 0x80 ? (uint32_t)c : decode(c));
    return out;
}

std::string Utf8ToBytes(const std::string &s, ByteToUnicode decode) {
    std::map<uint32_t, char> reverse;
    for (int b = 0x80; b < 0x100; ++b) reverse.emplace(decode((uint8_t)b), (char)b);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint32_t c = NextUtf8(s, i);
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
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}
std::string FromHostLines(const std::string &s) {
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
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
        if (h) GlobalFree(h);
    c.data.clear();
    c.converted.clear();
}

// The bytes of a text block up to its NUL (or its size).
std::string BlockText(HANDLE h) {
    if (!h) return {};
    const char *p = (const char *)GlobalLock(h);
    if (!p) return {};
    size_t n = strnlen(p, GlobalSize(h));
    std::string s(p, n);
    GlobalUnlock(h);
    return s;
}

HANDLE TextBlock(const std::string &s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)s.size() + 1);
    if (!h) return 0;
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
    if (!c.hostGet) return;
    std::string utf8;
    if (!c.hostGet(utf8) || utf8 == c.lastHostText) return;
    c.lastHostText = utf8;
    FreeAll(c);
    c.owner = 0;
    if (HANDLE h = TextBlock(Utf8ToAnsi(FromHostLines(utf8)))) c.data[CF_TEXT] = h;
}

}  // namespace

std::string AnsiToUtf8(const std::string &ansi) { return BytesToUtf8(ansi, Cp1252ToUnicode); }
std::string OemToUtf8(const std::string &oem) { return BytesToUtf8(oem, Cp437ToUnicode); }
std::string Utf8ToAnsi(const std::string &utf8) { return Utf8ToBytes(utf8, Cp1252ToUnicode); }
std::string Utf8ToOem(const std::string &utf8) { return Utf8ToBytes(utf8, Cp437ToUnicode); }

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
    if (c.open && c.openBy != owner) return FALSE;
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
    if (!c.open) return FALSE;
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
    if (!c.open) return FALSE;
    plat::FreeAll(c);
    c.owner = c.openBy;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto &c = Clip();
    // Rendering on request is not offered: a block is needed.
    if (!c.open || !data) return 0;
    auto it = c.data.find(format);
    if (it != c.data.end() && it->second != data) GlobalFree(it->second);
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
    if (!c.open) return 0;
    if (auto it = c.data.find(format); it != c.data.end()) return it->second;
    // Convert the partner text format and keep the result (the clipboard owns it).
    UINT other = format == CF_TEXT ? CF_OEMTEXT : format == CF_OEMTEXT ? CF_TEXT : 0;
    auto it = other ? c.data.find(other) : c.data.end();
    if (it == c.data.end()) return 0;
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
    if (c.data.count(format)) return TRUE;
    if (format == CF_TEXT || format == CF_OEMTEXT) return plat::HasText(c) ? TRUE : FALSE;
    return FALSE;
}

HWND GetClipboardOwner() { return Clip().owner; }

int CountClipboardFormats() {
    auto &c = Clip();
    int n = (int)c.data.size();
    // The partner text format counts as available.
    if (c.data.count(CF_TEXT) != c.data.count(CF_OEMTEXT)) ++n;
    return n;
}
