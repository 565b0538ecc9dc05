// The search-result window: creation, the run of its search (command 20), the list's items
// and the carry-over after "List box is full".
#include "filesearch/result_window.h"

#include <cstring>

#include "app/find_pattern.h"
#include "app/settings.h"
#include "filesearch/file_search_commands.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/search_criteria.h"
#include "viewer/viewer.h"

// Collects a file search's results in a list box inside an MDI child window. CreateResultWindow
// posts the run command to the new window, whose procedure calls RunSearch; that draws files from
// SearchNextFile and adds each path, or through ListLines its matching lines, with AddResultItem.
// g_results holds the current window and list and the item being built. When the list refuses an
// item, the item stays in pendingItem and its file in s_pendingFile, and the next window's run
// starts from both.
ResultState g_results;

namespace {

FileBlock s_pendingFile;  // the file the carried-over item came from

// The text of a line of the current block as the view shows it: tabs expanded, line end cut.
void ReadLineText(LONG line, char *out, int size) {
    // Set first, so a file that cannot be opened gives an empty text.
    out[0] = 0;
    int64_t offset = LineOffset(line);
    HFILE f = _lopen(g_file.path, OF_READ | OF_SHARE_DENY_NONE);
    if (f == HFILE_ERROR) return;
    char raw[kPendingItemSize];
    int got = 0;
    // One read of at most 427 bytes serves the whole line, so a longer line is cut. A failed seek
    // leaves got at 0.
    if (_llseek(f, offset, 0) == offset) got = (int)_lread(f, raw, sizeof raw - 1);
    _lclose(f);
    if (got < 0) got = 0;
    int tab = g_viewModes.tabSize > 0 ? g_viewModes.tabSize : 8;
    int n = 0;
    for (int i = 0; i < got && n < size - 1; ++i) {
        char c = raw[i];
        if (c == '\r' || c == '\n') break;
        if (c == '\t') {
            // Fills up to the next tab stop: with tabs of 8, a tab at column 3 adds five blanks.
            // At column 8 it adds eight, because one blank is written before the test.
            do out[n++] = ' ';
            while (n % tab && n < size - 1);
            continue;
        }
        // A zero byte would end the string early, so it becomes a blank.
        out[n++] = c ? c : ' ';
    }
    out[n] = 0;
}

int PatternLength() {
    // lstrlen stops at the first zero byte, which a hex pattern may contain, so that kind brings
    // its own length.
    return g_findPattern.isHex ? g_findPattern.hexLen1 : lstrlen(g_findPattern.findString1);
}

// Lists the matching lines of the file in the view's buffer after lastListedLine; FALSE when
// the list refused an item (it stays in pendingItem).
BOOL ListLines(HWND list, BOOL findNext) {
    if (!g_fileSearchEngineHooks.findInView) return TRUE;
    // With findNext FALSE the first match must already stand in g_fb, as both calls in RunSearch
    // arrange.
    BOOL found = findNext ? g_fileSearchEngineHooks.findInView(list, 1, 0, 0) == 1 : TRUE;
    LONG lastLine = 0;
    int lastColumn = -1;
    while (found) {
        LONG line = g_fb.foundLine;
        int column = g_fb.foundColumn;
        // A match that does not lie after the one before means the search came round again.
        if (line < lastLine || (line == lastLine && column <= lastColumn)) break;
        lastLine = line;
        lastColumn = column;
        if (line > g_results.lastListedLine) {
            char text[kPendingItemSize];
            ReadLineText(line, text, sizeof text);
            FormatLineItem(g_results.pendingItem, g_file.path, line, text);
            // Noted before the add, so a refused line counts as listed. The next window adds it
            // from pendingItem, and it would otherwise appear twice.
            g_results.lastListedLine = line;
            if (AddResultItem(g_results.pendingItem) < 0) return FALSE;
        }
        found = g_fileSearchEngineHooks.findInView(list, 1, 0, 0) == 1;
    }
    return TRUE;
}

// TRUE means stop: the poll reported something and the user did not answer Yes. Without the hook
// or a focus window the search simply goes on.
BOOL StopAsked(HWND window) {
    HWND focus = GetFocus();
    if (!g_fileSearchEngineHooks.pollAbort || !focus ||
        !g_fileSearchEngineHooks.pollAbort(focus, 3))
        return FALSE;
    return MessageBox(window, "Continue Search?", "Search", MB_YESNO | MB_ICONQUESTION) != IDYES;
}

void RunSearch(HWND window) {
    SearchState &s = g_fileSearch;
    HWND list = (HWND)GetWindowLong(window, SRCH_WORD_LIST);
    // The search uses the view's file buffer: the active view's state is kept and put back.
    HWND activeView = g_view.current && IsWindow(g_view.current) ? g_view.current : 0;
    if (activeView) SaveViewState(activeView);
    g_results.window = window;
    g_results.list = list;
    SetSearchMode(TRUE);
    // List mode makes AskMatch accept files without its dialog. It is switched off again after the
    // loop, along with the search mode.
    s.listMode = TRUE;
    s.resultWindow = window;
    s.allDisks = g_settings.SearchDisks[0] != SEARCH_DISKS_END;
    g_results.widestItem = 0;
    // AddResultItem measures item widths with this DC, so the list's own font is selected into it.
    // The old font must go back before the release.
    g_results.measureDC = GetDC(list);
    HFONT font = g_settings.SearchFont.handle;
    HFONT oldFont = font ? (HFONT)SelectObject(g_results.measureDC, font) : 0;
    HCURSOR oldCursor = SetCursor(LoadCursor(0, IDC_WAIT));
    UpdateWindow(window);

    BOOL full = FALSE;
    if (g_results.continueInNewWindow) {
        // Cleared at once, so that a later new search does not begin with this leftover item.
        g_results.continueInNewWindow = FALSE;
        AddResultItem(g_results.pendingItem);
        if (g_criteria.listLines) {
            g_file = s_pendingFile;
            if (ResetBuffer(FALSE) >= 0 && g_fileSearchEngineHooks.findInView &&
                g_fileSearchEngineHooks.findInView(list, 0, PatternLength(), 0) == 1)
                full = !ListLines(list, FALSE);
        }
    } else {
        // Only a new search goes back to stage 0; a carried-over one continues from where
        // SearchNextFile stood.
        s.stage = 0;
    }
    DWORD lastPaint = GetTickCount();
    while (!full) {
        int r = SearchNextFile(list, g_criteria.maskText, g_criteria.startDirTyped);
        // -1 ends the search; any other negative result just asks for the next file.
        if (r == -1) break;
        if (r < 0) continue;
        // The screen stays live: results show as they arrive, up to ten repaints a second.
        DWORD now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x60
        // is 112 ms, so the window repaints.
        if (now - lastPaint >= 100) {
            lastPaint = now;
            UpdateWindow(window);
        }
        if (g_criteria.listLines) {
            // Line numbers begin again with each file; the last file's value would hide early
            // matches.
            g_results.lastListedLine = 0;
            full = !ListLines(list, FALSE);
        } else {
            lstrcpyn(g_results.pendingItem, g_file.path, sizeof g_results.pendingItem);
            full = AddResultItem(g_results.pendingItem) < 0;
        }
        // Copied now, because restoring the active view below may replace g_file.
        if (full) s_pendingFile = g_file;
        if (!full && StopAsked(window)) {
            ClearFileSearch();
            break;
        }
    }
    SetCursor(oldCursor);
    SetSearchMode(FALSE);
    s.listMode = FALSE;
    s.resultWindow = 0;
    if (g_fileSearchEngineHooks.enableNext) g_fileSearchEngineHooks.enableNext(FALSE);
    SetWindowText(window, g_criteria.maskText);
    if (oldFont) SelectObject(g_results.measureDC, oldFont);
    ReleaseDC(list, g_results.measureDC);
    // Zero tells AddResultItem to skip measuring outside a run.
    g_results.measureDC = 0;
    UpdateWindow(window);
    // The view that was active before gets its file and place back, if it still exists (an
    // erased file closes its views).
    if (activeView && IsWindow(activeView)) RestoreViewState(activeView, TRUE);
    // With a full list the count is held back, so a continued search can report it at its end.
    if (!full && s.foldersPassedOver) {
        char text[96];
        wsprintf(text, "%d folders could not be searched.", s.foldersPassedOver);
        s.foldersPassedOver = 0;
        MessageBox(window, text, "Search Results", MB_OK | MB_ICONINFORMATION);
    }
    if (full) {
        if (MessageBox(window, "List box is full.\nContinue in another window?", "List Full",
                       MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Set before the new search is started, since the next RunSearch decides by this flag
            // whether to carry on.
            g_results.continueInNewWindow = TRUE;
            StartFileSearchAsk(g_app.frame, FALSE);
        } else {
            ClearFileSearch();
        }
    }
}

void OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    HWND list = (HWND)GetWindowLong(window, SRCH_WORD_LIST);
    if (list) MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
}

LRESULT OnCreate(HWND window) {
    // Created with no size; OnSize stretches it over the client area when WM_SIZE arrives.
    HWND list = CreateWindow("listbox", "",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                 LBS_NOTIFY | LBS_SORT | LBS_EXTENDEDSEL,
                             0, 0, 0, 0, window, (HMENU)IDC_RESULT_LIST, g_app.instance, nullptr);
    if (!list) {
        MessageBox(window, "Could not create list window", nullptr, MB_OK | MB_ICONEXCLAMATION);
        // -1 from WM_CREATE makes the window's creation fail, so CreateResultWindow returns 0.
        return -1;
    }
    SetWindowLong(window, SRCH_WORD_LIST, (LONG_PTR)list);
    SetWindowLong(window, SRCH_WORD_TEXT, (LONG_PTR)g_settings.SrchTextColor);
    SetWindowLong(window, SRCH_WORD_BACK, (LONG_PTR)g_settings.SrchBackgndColor);
    // Colours and brush are kept per window, so an open window keeps its own when the settings
    // change. The window owns the brush and deletes it in WM_DESTROY.
    SetWindowLong(window, SRCH_WORD_BRUSH, (LONG_PTR)CreateSolidBrush(g_settings.SrchBackgndColor));
    if (g_settings.SearchFont.handle)
        SendMessage(list, WM_SETFONT, (WPARAM)g_settings.SearchFont.handle, 0);
    if (g_dirHooks.addDocWindow) g_dirHooks.addDocWindow(window, 0);
    g_results.window = window;
    g_results.list = list;
    return 0;
}

void OnListNotify(HWND window, HWND list, int code) {
    if (code == LBN_SELCHANGE) {
        NoteResultSelection(list, FALSE);
    } else if (code == LBN_DBLCLK) {
        NoteResultSelection(list, TRUE);
    }
}

}  // namespace

void FormatLineItem(LPSTR out, LPCSTR path, LONG line, LPCSTR text) {
    char head[PATH_SIZE + 24];
    wsprintf(head, "%s :%6ld: ", path, (long)line);
    // A head of 30 characters leaves 397 for the text, with one byte kept for the closing zero.
    int room = kPendingItemSize - 1 - lstrlen(head);
    if (room < 0) room = 0;
    lstrcpyn(out, head, kPendingItemSize);
    int n = lstrlen(out);
    lstrcpyn(out + n, text, room + 1);
}

int AddResultItem(LPCSTR text) {
    HWND list = g_results.list;
    if (!list) return -1;
    // Tested before adding, so a full list reports no room without being changed. RunSearch takes
    // any negative result as full.
    if ((int)SendMessage(list, LB_GETCOUNT, 0, 0) >= g_results.capacity) return LB_ERRSPACE;
    int index = (int)SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text);
    if (index < 0) return index;
    if (g_results.measureDC) {
        SIZE size{};
        GetTextExtentPoint(g_results.measureDC, text, lstrlen(text), &size);
        // The extent only grows: a new widest item of 200 pixels sets the scroll range to 205, and
        // narrower ones send nothing.
        if (size.cx > g_results.widestItem) {
            g_results.widestItem = size.cx;
            SendMessage(list, LB_SETHORIZONTALEXTENT, size.cx + 5, 0);
        }
    }
    return index;
}

HWND CreateResultWindow(LPCSTR mask) {
    MDICREATESTRUCT mcs{};
    mcs.szClass = SRCH_CLASS;
    mcs.szTitle = mask;
    mcs.hOwner = g_app.instance;
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    HWND window = (HWND)SendMessage(g_app.mdiClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    if (!window) return 0;
    SetFocus(window);
    if (g_settings.NextFile.tile) SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
    // Posted, not sent, so this function returns the window before the search begins.
    PostMessage(window, WM_COMMAND, IDM_RESULT_RUN, 0);
    return window;
}

LRESULT QUENSRCHWNDPROC(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: return OnCreate(window);
        case WM_SIZE: OnSize(window, wParam, lParam); break;  // the MDI default handling follows
        case WM_COMMAND:
            if (LOWORD(wParam) == IDM_RESULT_RUN) {
                RunSearch(window);
                return 0;
            }
            if (LOWORD(wParam) == IDM_RESULT_MINIMISE) {
                ShowWindow(window, SW_MINIMIZE);
                return 0;
            }
            if (LOWORD(wParam) == IDC_RESULT_LIST) {
                // lParam packs the list's handle in its low word and the notification code in its
                // high word.
                OnListNotify(window, (HWND)LOWORD(lParam), HIWORD(lParam));
                return 0;
            }
            break;
        case WM_SETFOCUS: {
            HWND list = (HWND)GetWindowLong(window, SRCH_WORD_LIST);
            // The window that gains the focus becomes the current one, so g_results follows the
            // user between result windows.
            g_results.window = window;
            g_results.list = list;
            if (g_app.barCombo) EnableWindow(g_app.barCombo, FALSE);
            if (g_dirHooks.updateMenuState) g_dirHooks.updateMenuState(window);
            if (list) SetFocus(list);
            return 0;
        }
        case WM_MDIACTIVATE:
            if (!wParam || (HWND)LOWORD(lParam) == window) break;
            break;
        case WM_CTLCOLOR:
            if (HIWORD(lParam) == CTLCOLOR_LISTBOX) {
                HDC dc = (HDC)wParam;
                SetTextColor(dc, (COLORREF)GetWindowLong(window, SRCH_WORD_TEXT));
                SetBkColor(dc, (COLORREF)GetWindowLong(window, SRCH_WORD_BACK));
                // The brush fills the list where no text stands; the background colour set above
                // covers only the text cells.
                return (LRESULT)GetWindowLong(window, SRCH_WORD_BRUSH);
            }
            break;
        case WM_DESTROY: {
            HBRUSH brush = (HBRUSH)GetWindowLong(window, SRCH_WORD_BRUSH);
            if (brush) DeleteObject(brush);
            if (g_dirHooks.removeDocWindow) g_dirHooks.removeDocWindow(window);
            // Closing an older window must not clear the list of the current one.
            if (g_results.window == window) {
                g_results.window = 0;
                g_results.list = 0;
            }
            ForgetResultSelection(window);
            break;
        }
    }
    // Messages that left the switch by break still need the MDI default handling.
    return DefMDIChildProc(window, msg, wParam, lParam);
}
