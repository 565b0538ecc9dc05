// HandleViewKey: the scrolling keys of the current view.
//
// The virtual keys of Home and End have the codes of '$' and '#', and those of F4 and F9 the
// codes of the lower-case letters s and x: the handler takes them as the same keys.
#include "viewer/view_keys.h"

#include "viewer/scroll.h"
#include "viewer/wrap_lines.h"

namespace {

// The page shows the file's last line (the block is the last and its last line is on the
// page). Worked out from the buffer rather than from the flag the status line leaves, so that
// keys handled before the next paint see where the page really is.
bool PageReachesEnd() {
    return g_fb.eofReached && g_fb.lastLineInBlock < (int64_t)g_file.topLine + g_fb.pageLines;
}

// After Page Up and Page Down the page is drawn anew.
void InvalidatePage(HWND view) {
    InvalidateRect(view, &g_view.layout.text, TRUE);
    InvalidatePosition(view, TRUE);
}

bool IsViewKey(WPARAM key) {
    switch (key) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case 'S':
        case VK_F4:
        case 'X':
        case VK_F9: return true;
        default: return key >= '0' && key <= '9';
    }
}

}  // namespace

void HandleViewKey(HWND view, WPARAM key, int repeat) {
    if (!IsViewKey(key) || !g_view.fileLoaded) return;
    if (!view) view = g_view.current;
    if (repeat < 1) repeat = 1;
    if (WrapKey(view, key, repeat)) {
        if (view) EraseMatchHighlight(view, 0, TRUE);
        return;
    }
    ClearFoundMatch();
    // A view at the end of its file gets its real top line first.
    if (g_file.topLine == kEndLine) SyncPage(FALSE);
    const LONG top = g_file.topLine;
    const LONG pageLines = g_fb.pageLines;
    switch (key) {
        case VK_PRIOR:
            if (top > pageLines)
                g_file.topLine = top - pageLines;
            else if (top > 1)
                g_file.topLine = 1;
            else
                break;
            SyncPage(FALSE);
            InvalidatePage(view);
            break;
        case VK_NEXT:
            if (PageReachesEnd()) break;
            g_file.topLine = top + pageLines;
            SyncPage(FALSE);
            InvalidatePage(view);
            break;
        case VK_END:
            if (PageReachesEnd()) break;
            // A file that changed under the walk (a live log) starts again at line 1; End then
            // goes on to the end of the file as it now is (a few times for one that keeps
            // growing).
            for (int attempt = 0; attempt < 3; ++attempt) {
                g_file.topLine = kEndLine;
                if (SyncPage(FALSE) >= 0 || !g_view.fileLoaded || g_file.topLine != 1) break;
                if (g_view.closingWindow == view) break;  // too large: the view is closing
            }
            RefreshAfterTopChange(view);
            break;
        case VK_HOME:
            if (top == 1) break;
            g_file.topLine = 1;
            SyncPage(FALSE);
            RefreshAfterTopChange(view);
            break;
        case VK_UP:
            if (top <= 1) break;
            g_file.topLine = top - repeat < 1 ? 1 : top - repeat;
            SyncPage(FALSE);
            RefreshAfterTopChange(view);
            break;
        case VK_DOWN: {
            if (PageReachesEnd()) break;
            int64_t next = (int64_t)top + repeat;
            if (next >= kEndLine) next = kEndLine - 1;
            g_file.topLine = (LONG)next;
            SyncPage(FALSE);
            // A repeat count larger than the lines left stops with the last line at the bottom.
            if (g_fb.eofReached) {
                int64_t limit = (int64_t)g_fb.lastLineInBlock - pageLines + 1;
                if (limit < top) limit = top;
                if (limit < 1) limit = 1;
                if (g_file.topLine > limit) {
                    g_file.topLine = (LONG)limit;
                    SyncPage(FALSE);
                }
            }
            RefreshAfterTopChange(view);
            break;
        }
        case VK_LEFT:
            if (g_file.hColumn > 0) SetHorizontalColumn(view, g_file.hColumn - 1);
            break;
        case VK_RIGHT:
            if (g_file.hColumn < 255) SetHorizontalColumn(view, g_file.hColumn + 1);
            break;
        case 'S':
        case VK_F4: ToggleStrip(view); break;
        case 'X':
        case VK_F9: ToggleHex(view); break;
        default:  // the digits
            GotoPercent((int)(key - '0') * 10);
            RefreshAfterTopChange(view);
            break;
    }
    g_view.position.atEnd = PageReachesEnd();
    // A match cleared by a key that did not move the page still leaves the screen.
    if (view) EraseMatchHighlight(view, 0, TRUE);
}
