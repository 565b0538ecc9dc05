// Wrapped lines: the rows of a page of wrapped text, the reading on that fills it, the keys
// that move by rows, whole-line selections with the mouse, and the setting's toggle.
//
// The buffer holds the top line and kWrapSyncLines lines after it in one block; a page of short
// lines needs more, so before drawing FillWrappedPage asks for as many lines as the page shows
// (one more at a time). The lines it asks for stay within a block: a page whose lines run over
// half a block ends there, its last rows left empty, rather than ask for lines a block cannot
// hold.
#include "viewer/wrap_lines.h"

#include <cstring>

#include "app/resource.h"
#include "app/settings.h"
#include "viewer/file_buffer.h"
#include "viewer/format_page.h"
#include "viewer/hex_rows.h"
#include "viewer/scroll.h"
#include "viewer/selection.h"
#include "viewer/title_lock.h"
#include "viewer/utf8_text.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

namespace {

constexpr INT16 kLastRow = 0x7FFF;  // the top line's last row (clamped by the formatter)
// The shown lines' bytes up to which the page asks for more: two more long lines still fit.
constexpr int64_t kFillByteLimit = VIEWER_BLOCK_BYTES - 2 * (kMaxWrappedLine + 2);

char s_line[kMaxWrappedLine + 1024];  // one line, expanded or decoded
BOOL s_filling;                       // FillWrappedPage has widened the buffer's page

BOOL LongTextLinesHook() {
    if (!g_settings.WrapLines) return FALSE;
    // A page asked for elsewhere (a jump, a switch of views) holds only what always fits.
    if (!s_filling && g_fb.pageLines > kWrapSyncLines) g_fb.pageLines = kWrapSyncLines;
    return TRUE;
}

// The line is in the block whole (a block's last line may be cut short by its end).
bool LineAvailable(LONG line) {
    if (LineStart(line) == kLineTableEnd) return false;
    return line < g_fb.lastLineInBlock || g_fb.eofReached;
}

}  // namespace

// A print job reads the page row by row as lines: while it runs, rows are lines again (long
// lines are still read as text).
BOOL WrapActive() {
    return g_settings.WrapLines && !g_viewModes.hex && !g_viewModes.binary && !g_view.printing;
}

LONG RowLine(int row) {
    if (!WrapActive()) return g_file.topLine + row;
    if (row >= 0 && row < (int)g_page.rowLine.size()) return g_page.rowLine[row];
    return g_page.rowLine.empty() ? g_file.topLine : g_page.rowLine.back() + 1;
}

LONG LastShownLine(LONG top) {
    if (!WrapActive() || g_page.rowLine.empty()) return top + g_fb.pageLines;
    size_t rows = g_view.pageRows > 0 ? (size_t)g_view.pageRows : 1;
    if (rows > g_page.rowLine.size()) rows = g_page.rowLine.size();
    LONG last = g_page.rowLine[rows - 1];
    return last > top ? last : top;
}

void FormatWrappedText() {
    PageState &p = g_page;
    const LONG top = g_file.topLine;
    const int pageRows = g_view.pageRows > 0 ? g_view.pageRows : 1;
    int limit = pageRows + 1;
    if (limit > VIEWER_ROW_TABLE_BYTES / 2 - 1) limit = VIEWER_ROW_TABLE_BYTES / 2 - 1;
    const int width = g_view.pageColumns > 1 ? g_view.pageColumns : 1;
    const bool utf8 = g_view.look.utf8;
    const bool oem = utf8 && ViewFontIsOem();
    ViewPosition &pos = g_view.position;
    int skip = pos.topRowLine == top ? pos.topRow : 0;
    p.rowLine.clear();
    p.rowColumn.clear();
    p.foundRow = -1;
    p.topLineRows = 1;
    p.linesShown = 0;
    p.nextLine = 0;
    p.nextRow = 0;
    p.reachesEnd = FALSE;
    p.wrapShort = FALSE;
    char *pool = g_viewer.textPool;
    WORD *rows = g_viewer.rowTable;
    int used = 0, r = 0;
    bool full = false;
    LONG line = top;
    for (; r < limit && !full; ++line) {
        if (!LineAvailable(line)) {
            if (g_fb.eofReached) {
                p.reachesEnd = r <= pageRows;
            } else {
                p.wrapShort = TRUE;
            }
            break;
        }
        const char *text = (const char *)g_viewer.blockBuffer + LineStart(line);
        int match = -1, matchLength = g_fb.foundLength;
        bool found = line == g_fb.foundLine && g_fb.foundColumn != 0xFFFF;
        if (found) match = g_fb.foundColumn;
        int n =
            utf8 ? DecodeUtf8Row(s_line, sizeof s_line, text, g_viewModes.tabSize, oem,
                                 found ? &match : nullptr, found ? &matchLength : nullptr, nullptr)
                 : ExpandTabs(s_line, sizeof s_line, text, g_viewModes.tabSize,
                              found ? &match : nullptr, nullptr);
        int lineRows = n == 0 ? 1 : (n + width - 1) / width;
        int from = 0;
        if (line == top) {
            if (skip >= lineRows) skip = lineRows - 1;
            from = skip;
            p.topLineRows = (INT16)lineRows;
            pos.topRow = (INT16)skip;
            pos.topRowLine = top;
        }
        for (int k = from; k < lineRows; ++k) {
            if (r == pageRows && p.nextLine == 0) {
                p.nextLine = line;
                p.nextRow = (INT16)k;
            }
            if (r >= limit) {
                full = true;
                break;
            }
            int start = k * width;
            int count = n - start < width ? n - start : width;
            if (count < 0) count = 0;
            if (used + count + 1 > VIEWER_TEXT_POOL_BYTES) {
                full = true;
                break;
            }
            memcpy(pool + used, s_line + start, (size_t)count);
            pool[used + count] = 0;
            rows[r] = (WORD)used;
            used += count + 1;
            p.rowLine.push_back(line);
            p.rowColumn.push_back((INT16)start);
            if (found && match >= start && (match < start + width || k == lineRows - 1)) {
                p.foundRow = (INT16)r;
                p.foundDisplayColumn = (WORD)(match - start + 1);
                int room = start + width - match;
                p.foundDisplayLength = (WORD)(matchLength < room ? matchLength : room);
            }
            ++r;
        }
        if (!full) ++p.linesShown;
    }
    if (p.nextLine == 0 && !p.reachesEnd) {
        p.nextLine = line;
        p.nextRow = 0;
    }
    rows[r] = kRowTableEnd;
    p.rowCount = (INT16)r;
    p.lastFormattedTop = 0;
    p.spans.clear();
    p.spans.push_back({-1, 0, 0});
}

void FillWrappedPage() {
    if (!WrapActive()) return;
    s_filling = TRUE;
    for (int i = 0; i < g_view.pageRows + 1 && g_page.wrapShort; ++i) {
        const LONG top = g_file.topLine;
        int64_t shownBytes = LineOffset(top + g_page.linesShown) - LineOffset(top);
        if (shownBytes > kFillByteLimit) break;
        g_fb.pageLines = (INT16)(g_page.linesShown + 1);
        if (SyncPage(FALSE) < 0) break;
        if (g_file.topLine != top) break;  // the file changed under the view
    }
    s_filling = FALSE;
    g_fb.pageLines = kWrapSyncLines;
}

namespace {

void Sync() {
    if (SyncPage(FALSE) < 0) return;
    FillWrappedPage();
}

void SetTop(LONG line, INT16 row) {
    g_file.topLine = line < 1 ? 1 : line;
    g_view.position.topRowLine = g_file.topLine;
    g_view.position.topRow = row;
    Sync();
}

void RowDown() {
    if (g_page.reachesEnd) return;
    const ViewPosition &pos = g_view.position;
    if (pos.topRow + 1 < g_page.topLineRows)
        SetTop(g_file.topLine, (INT16)(pos.topRow + 1));
    else if (!(g_fb.eofReached && g_file.topLine >= g_fb.lastLine))
        SetTop(g_file.topLine + 1, 0);
}

void RowUp() {
    const ViewPosition &pos = g_view.position;
    if (pos.topRowLine == g_file.topLine && pos.topRow > 0)
        SetTop(g_file.topLine, (INT16)(pos.topRow - 1));
    else if (g_file.topLine > 1)
        SetTop(g_file.topLine - 1, kLastRow);
}

}  // namespace

BOOL WrapKey(HWND view, WPARAM key, int repeat) {
    if (!WrapActive()) return FALSE;
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: break;
        case VK_LEFT:
        case VK_RIGHT: return TRUE;  // the rows fit the window: nothing to the side
        default: return FALSE;
    }
    ClearFoundMatch();
    if (g_file.topLine == kEndLine) Sync();
    const int page = g_view.pageRows > 1 ? g_view.pageRows : 1;
    switch (key) {
        case VK_DOWN:
            for (int i = 0; i < repeat && !g_page.reachesEnd; ++i) RowDown();
            break;
        case VK_UP:
            for (int i = 0; i < repeat; ++i) RowUp();
            break;
        case VK_NEXT:
            if (!g_page.reachesEnd && g_page.nextLine > 0) SetTop(g_page.nextLine, g_page.nextRow);
            break;
        case VK_PRIOR:
            for (int i = 0; i < page; ++i) RowUp();
            break;
        case VK_HOME: SetTop(1, 0); break;
        case VK_END:
            // The file's last row at the page's bottom: from the last line's last row, a page
            // of rows back.
            g_file.topLine = kEndLine;
            if (SyncPage(FALSE) < 0) break;
            SetTop(g_fb.lastLine, kLastRow);
            for (int i = 1; i < page; ++i) RowUp();
            break;
    }
    g_view.position.atEnd = g_page.reachesEnd;
    if (view) {
        InvalidateRect(view, &g_view.layout.text, TRUE);
        InvalidatePosition(view, TRUE);
    }
    return TRUE;
}

namespace {

BOOL s_dragging;

int RowAt(LPARAM lParam) {
    int y = (short)HIWORD(lParam) - g_view.layout.text.top;
    int row = y < 0 ? 0 : y / (g_view.lineHeight > 0 ? g_view.lineHeight : 1);
    if (row >= g_page.rowCount) row = g_page.rowCount - 1;
    return row < 0 ? 0 : row;
}

}  // namespace

BOOL WrapMouse(HWND view, UINT msg, WPARAM, LPARAM lParam) {
    if (!WrapActive() || view != g_view.current || !g_view.fileLoaded) return FALSE;
    switch (msg) {
        case WM_LBUTTONDOWN: {
            if (g_view.ignoreClick) {
                g_view.ignoreClick = FALSE;
                return TRUE;
            }
            LONG line = RowLine(RowAt(lParam));
            g_selection = ViewSelection{line, line, 1, -1, 1};
            s_dragging = TRUE;
            SetCapture(view);
            InvalidateRect(view, &g_view.layout.text, FALSE);
            return TRUE;
        }
        case WM_MOUSEMOVE:
            if (!s_dragging) return TRUE;
            g_selection.endLine = RowLine(RowAt(lParam));
            InvalidateRect(view, &g_view.layout.text, FALSE);
            return TRUE;
        case WM_LBUTTONUP:
            if (!s_dragging) return TRUE;
            s_dragging = FALSE;
            ReleaseCapture();
            g_selection.endLine = RowLine(RowAt(lParam));
            EnableSelectionItems(TRUE);
            if (WinData *wd = ViewWinData(view)) wd->selection = g_selection;
            InvalidateRect(view, &g_view.layout.text, FALSE);
            return TRUE;
        case WM_LBUTTONDBLCLK: return TRUE;
    }
    return FALSE;
}

void ToggleWrapLines(HWND frame) {
    g_settings.WrapLines = !g_settings.WrapLines;
    // The choice holds for this run even when it cannot be kept.
    if (!WritePrivateProfileString(SECTION_MAIN, "WrapLines", g_settings.WrapLines ? "1" : "0",
                                   QUEN_INI))
        MessageBox(frame, "The settings could not be written to QUEN.INI.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
    HMENU menu = frame ? GetMenu(frame) : 0;
    if (menu)
        CheckMenuItem(menu, IDM_WRAP,
                      MF_BYCOMMAND | (g_settings.WrapLines ? MF_CHECKED : MF_UNCHECKED));
    HWND view = g_view.current;
    if (!view || !IsWindow(view) || !g_view.fileLoaded || g_view.messageBoxUp) return;
    if (g_selection.state) Deselect(view);
    // A locked title holds rows of whole lines: it goes while lines wrap.
    if (WrapActive() && g_view.titleLock.titlePane) ViewTitleUnlock(view);
    g_file.hColumn = 0;
    if (g_view.bars.hScroll) SetScrollPos(g_view.bars.hScroll, SB_CTL, 0, TRUE);
    g_view.position.topRow = 0;
    g_fb.pageLines = WrapActive() ? kWrapSyncLines : (g_view.pageRows > 1 ? g_view.pageRows : 2);
    // The lines are read again: long ones are text now, or ask again whether to show hex.
    RestartAtTopOffset();
    FillWrappedPage();
    g_view.lastTopPercent = g_view.lastBottomPercent = -1;
    InvalidateRect(view, nullptr, TRUE);
}

void InstallWrapHooks() { g_fbHooks.longTextLines = LongTextLinesHook; }
