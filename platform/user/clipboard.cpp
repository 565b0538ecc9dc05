// The clipboard: an in-process store of global memory blocks by format, owned by the
// clipboard once handed over and freed when it is emptied. CF_TEXT (Windows-1252) and
// CF_OEMTEXT (code page 437) stand in for each other: asking for the one that was not set
// converts the other. One block may be handed over for two formats that hold the same bytes
// (a copy's CF_TEXT and its byte-for-byte CF_OEMTEXT): both give that block, and it is freed
// once, when neither holds it any more. Text put on the clipboard also goes to the host
// clipboard as UTF-8, and the host's text is taken in when it changed outside the program.
#include "platform/user/clipboard.h"

#include <cstring>
#include <map>
#include <set>

#include "platform/kernel/codepages.h"
#include "windows.h"

namespace plat {
namespace {

// UTF-8 back to one code page; characters without a byte become '?'.
using ByteToUnicode = uint32_t (*)(uint8_t);

std::map<uint32_t, char> ReverseTable(ByteToUnicode decode) {
    std::map<uint32_t, char> reverse;
    for (int b = 0x80; b < 0x100; ++b) reverse.emplace(decode((uint8_t)b), (char)b);
    return reverse;
}

std::string Utf8ToBytes(const std::string &s, const std::map<uint32_t, char> &reverse) {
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

// LF (not preceded by CR) to CR LF from the host.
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
    bool changed = false;            // text was set since the clipboard was opened
    std::map<UINT, HANDLE> data;     // a block may stand under two formats
    std::map<UINT, bool> converted;  // formats made from their partner on request
    std::function<void(HostText)> hostSet;
    std::function<HostText()> hostGet;
    HostText lastHostText;  // what went to (or came from) the host last
};

Clipboard &Clip() {
    static Clipboard c;
    return c;
}

void FreeAll(Clipboard &c) {
    std::set<HANDLE> blocks;
    for (auto &[fmt, h] : c.data)
        if (h) blocks.insert(h);
    for (HANDLE h : blocks) GlobalFree(h);
    c.data.clear();
    c.converted.clear();
}

// Takes a format's block off the clipboard, freeing it unless another format holds it too.
void DropFormat(Clipboard &c, UINT format) {
    auto it = c.data.find(format);
    if (it == c.data.end()) return;
    HANDLE h = it->second;
    c.data.erase(it);
    c.converted.erase(format);
    for (auto &[fmt, other] : c.data)
        if (other == h) return;
    GlobalFree(h);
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

HANDLE Block(const Clipboard &c, UINT format) {
    auto it = c.data.find(format);
    return it != c.data.end() ? it->second : 0;
}

// Appends the clipboard's text (CF_TEXT, else CF_OEMTEXT) as UTF-8, in one pass from its
// block; with lfLines, CR LF as LF.
void AppendTextUtf8(Clipboard &c, std::string &out, bool lfLines) {
    if (HANDLE h = Block(c, CF_UTF8TEXT)) {
        if (const char *p = (const char *)GlobalLock(h)) {
            const size_t n = strnlen(p, GlobalSize(h));
            out.reserve(out.size() + n);
            for (size_t i = 0; i < n; ++i)
                if (!(lfLines && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')) out += p[i];
            GlobalUnlock(h);
            return;
        }
    }
    for (UINT format : {CF_TEXT, CF_OEMTEXT}) {
        HANDLE h = Block(c, format);
        const char *p = h ? (const char *)GlobalLock(h) : nullptr;
        if (!p) continue;
        AppendAsUtf8(out, p, strnlen(p, GlobalSize(h)),
                     format == CF_OEMTEXT ? CodePage::kOem : CodePage::kAnsi, lfLines);
        GlobalUnlock(h);
        return;
    }
}

// The text of a block up to its NUL (or its size), as UTF-8.
std::string BlockUtf8(HANDLE h, CodePage page) {
    std::string out;
    const char *p = h ? (const char *)GlobalLock(h) : nullptr;
    if (!p) return out;
    AppendAsUtf8(out, p, strnlen(p, GlobalSize(h)), page);
    GlobalUnlock(h);
    return out;
}

bool HasText(const Clipboard &c) { return c.data.count(CF_TEXT) || c.data.count(CF_OEMTEXT); }

// Takes the host's text in when it differs from what the program put there last. A host that
// kept the text it was given hands the same one back, and nothing is compared.
void PullFromHost(Clipboard &c) {
    if (!c.hostGet) return;
    HostText text = c.hostGet();
    if (!text || text == c.lastHostText) return;
    if (*text == (c.lastHostText ? *c.lastHostText : std::string())) return;
    c.lastHostText = text;
    FreeAll(c);
    c.owner = 0;
    if (HANDLE h = TextBlock(Utf8ToAnsi(FromHostLines(*text)))) c.data[CF_TEXT] = h;
}

}  // namespace

std::string AnsiToUtf8(const std::string &ansi) {
    std::string out;
    AppendAsUtf8(out, ansi.data(), ansi.size(), CodePage::kAnsi);
    return out;
}
std::string OemToUtf8(const std::string &oem) {
    std::string out;
    AppendAsUtf8(out, oem.data(), oem.size(), CodePage::kOem);
    return out;
}
std::string Utf8ToAnsi(const std::string &utf8) {
    static const std::map<uint32_t, char> reverse = ReverseTable(Cp1252ToUnicode);
    return Utf8ToBytes(utf8, reverse);
}
std::string Utf8ToOem(const std::string &utf8) {
    static const std::map<uint32_t, char> reverse = ReverseTable(Cp437ToUnicode);
    return Utf8ToBytes(utf8, reverse);
}

void SetHostClipboard(std::function<void(HostText utf8)> set, std::function<HostText()> get) {
    Clip().hostSet = std::move(set);
    Clip().hostGet = std::move(get);
}

std::string ClipboardTextUtf8() {
    std::string out;
    AppendTextUtf8(Clip(), out, false);
    return out;
}

void ResetClipboardForTests() {
    Clipboard &c = Clip();
    FreeAll(c);
    c.open = false;
    c.openBy = c.owner = 0;
    c.changed = false;
    c.hostSet = nullptr;
    c.hostGet = nullptr;
    c.lastHostText.reset();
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
        auto utf8 = std::make_shared<std::string>();
        plat::AppendTextUtf8(c, *utf8, true);
        c.lastHostText = utf8;
        c.hostSet(c.lastHostText);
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
    if (plat::Block(c, format) != data) plat::DropFormat(c, format);
    c.data[format] = data;
    c.converted.erase(format);
    // A text set on its own replaces a converted partner made from older text.
    if (format == CF_TEXT || format == CF_OEMTEXT) {
        UINT other = format == CF_TEXT ? CF_OEMTEXT : CF_TEXT;
        if (c.converted.count(other)) plat::DropFormat(c, other);
        c.changed = true;
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    auto &c = Clip();
    if (!c.open) return 0;
    if (HANDLE h = plat::Block(c, format)) return h;
    // Convert the partner text format and keep the result (the clipboard owns it).
    UINT other = format == CF_TEXT ? CF_OEMTEXT : format == CF_OEMTEXT ? CF_TEXT : 0;
    HANDLE src = other ? plat::Block(c, other) : 0;
    if (!src) return 0;
    std::string conv = format == CF_OEMTEXT
                           ? plat::Utf8ToOem(plat::BlockUtf8(src, plat::CodePage::kAnsi))
                           : plat::Utf8ToAnsi(plat::BlockUtf8(src, plat::CodePage::kOem));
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
