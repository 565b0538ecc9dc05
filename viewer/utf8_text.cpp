// The UTF-8 text mode: decoding rows, columns to bytes, and the selection's copies of the
// file's own bytes.
#include "viewer/utf8_text.h"

#include <cstring>

#include "app/app_state.h"
#include "app/resource.h"
#include "viewer/code_pages.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/hex_rows.h"
#include "viewer/selection.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

bool ViewFontIsOem() {
    HFONT font = g_view.look.font ? g_view.look.font : (HFONT)GetStockObject(OEM_FIXED_FONT);
    LOGFONT lf{};
    if (!GetObject(font, sizeof lf, &lf)) return true;
    return lf.lfCharSet == OEM_CHARSET;
}

namespace {

// The selection's lines in order, columns -1 for a row's end.
struct Utf8Range {
    LONG first, last;
    int firstColumn, lastColumn;
};

Utf8Range OrderedSelection() {
    const ViewSelection &s = g_selection;
    Utf8Range r{s.startLine, s.endLine, s.startColumn, s.endColumn};
    if (r.first > r.last || (r.first == r.last && r.firstColumn > r.lastColumn)) {
        std::swap(r.first, r.last);
        std::swap(r.firstColumn, r.lastColumn);
    }
    if (s.state != 2) {
        r.firstColumn = 1;
        r.lastColumn = -1;
    }
    return r;
}

// Makes line one whose whole text the block holds (a block's last line may be cut short);
// nullptr when the file has no such line or could not be read.
const char *WholeLine(LONG line) {
    bool inBlock =
        line >= g_fb.firstLineOfBlock &&
        (line < g_fb.lastLineInBlock || (line == g_fb.lastLineInBlock && g_fb.eofReached));
    if (!inBlock || LineStart(line) == kLineTableEnd) {
        g_file.topLine = line;
        if (SyncPage(FALSE) < 0) return nullptr;
    }
    WORD start = LineStart(line);
    if (start == kLineTableEnd) return nullptr;
    return (const char *)g_viewer.blockBuffer + start;
}

}  // namespace

BOOL GatherSelectionBytes(std::string &out, BOOL *tooLarge) {
    if (tooLarge) *tooLarge = FALSE;
    out.clear();
    if (g_selection.state == 0) return FALSE;
    Utf8Range r = OrderedSelection();
    const bool characters = g_selection.state == 2;
    LONG savedTop = g_file.topLine;
    BOOL ok = TRUE;
    {
        BlockFileScope scope;
        for (LONG line = r.first; line <= r.last; ++line) {
            if (g_fb.eofReached && g_fb.lastLine != kEndLine && line > g_fb.lastLine) break;
            const char *text = WholeLine(line);
            if (!text) {
                ok = line > r.first && g_fb.eofReached;  // past the end: done
                break;
            }
            const int tab = g_viewModes.tabSize;
            const bool utf8 = g_view.look.utf8 != 0;
            size_t length = TextLineLength(text);
            size_t from =
                line == r.first ? (size_t)ByteOfColumn(text, tab, r.firstColumn, utf8) : 0;
            size_t to = length;
            if (characters && line == r.last && r.lastColumn >= 0)
                to = (size_t)ByteOfColumn(text, tab, r.lastColumn + 1, utf8);
            if (to > from) out.append(text + from, to - from);
            if (!(characters && line == r.last)) {
                // The file's own line end, none after a last line that has none.
                size_t raw = strlen(text);
                int64_t endsAt = LineOffset(line) + (int64_t)raw;
                if (endsAt < g_file.fileSize) out += raw > length ? "\r\n" : "\n";
            }
            if (out.size() > g_selectionByteLimit) {
                if (tooLarge) *tooLarge = TRUE;
                ok = FALSE;
                break;
            }
        }
    }
    if (g_file.topLine != savedTop) {
        g_file.topLine = savedTop;
        SyncPage(FALSE);
    }
    return ok;
}

namespace {

HGLOBAL Block(const std::string &text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!h) return 0;
    char *p = (char *)GlobalLock(h);
    memcpy(p, text.data(), text.size());
    p[text.size()] = 0;
    GlobalUnlock(h);
    return h;
}

// The gathered bytes, or a message and false.
bool Gathered(HWND view, std::string &bytes) {
    BOOL tooLarge = FALSE;
    BOOL ok = GatherSelectionBytes(bytes, &tooLarge);
    InvalidateRect(view, nullptr, FALSE);
    if (ok) return true;
    if (tooLarge)
        ShowOutOfMemory();
    else
        MessageBox(view, "The selected text could not be read again.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

void CopySelectionBytes(HWND view) {
    std::string bytes;
    bool ok = Gathered(view, bytes);
    Deselect(view);
    if (!ok) return;
    // Decoded text goes over in each code page; bytes shown as they are stay as they are in
    // both, as the ordinary copy leaves them.
    const bool utf8 = g_view.look.utf8 != 0;
    HGLOBAL ansi = Block(utf8 ? Utf8ToCodePage(bytes, false) : bytes);
    HGLOBAL oem = Block(utf8 ? Utf8ToCodePage(bytes, true) : bytes);
    // The file's own UTF-8 goes beside them, for the host clipboard: every character arrives.
    HGLOBAL own = utf8 ? Block(bytes) : 0;
    if (!ansi || !oem || (utf8 && !own) || !OpenClipboard(view)) {
        if (!ansi || !oem || (utf8 && !own)) ShowOutOfMemory();
        for (HGLOBAL h : {ansi, oem, own})
            if (h) GlobalFree(h);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, ansi);
    SetClipboardData(CF_OEMTEXT, oem);
    if (own) SetClipboardData(CF_UTF8TEXT, own);
    CloseClipboard();
}

HGLOBAL CollectSelectionBytes(HWND view, DWORD *length) {
    std::string bytes;
    bool ok = Gathered(view, bytes);
    Deselect(view);
    if (!ok) return 0;
    HGLOBAL h = Block(bytes);
    if (!h) {
        ShowOutOfMemory();
        return 0;
    }
    if (length) *length = (DWORD)bytes.size();
    return h;
}

void ToggleUtf8Mode(HWND frame) {
    HWND view = g_view.current;
    if (!view || !IsWindow(view) || !g_view.fileLoaded || g_view.messageBoxUp) return;
    g_view.look.utf8 = !g_view.look.utf8;
    if (g_view.winData) g_view.winData->look = g_view.look;
    HMENU menu = frame ? GetMenu(frame) : 0;
    if (menu)
        CheckMenuItem(menu, IDM_UTF8,
                      MF_BYCOMMAND | (g_view.look.utf8 ? MF_CHECKED : MF_UNCHECKED));
    // Columns mean other characters now: the selection goes.
    if (g_selection.state) Deselect(view);
    FormatPage();
    g_view.lastTopPercent = g_view.lastBottomPercent = -1;
    InvalidateRect(view, nullptr, TRUE);
}
