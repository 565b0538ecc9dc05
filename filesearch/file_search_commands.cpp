// The result lists' side of the frame's commands: the pending list that Next opens from a
// list's selection, the gathering of the selected items for Copy and Save As, and Save As of
// such a text.
#include "filesearch/file_search_commands.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/resource.h"
#include "app/settings.h"
#include "dirs/dirs.h"
#include "editor/editor.h"
#include "filesearch/file_search_engine.h"
#include "filesearch/result_window.h"
#include "viewer/viewer.h"

namespace {

// Turns the selection of a result list box into work on the files it names. NoteResultSelection
// builds the global g_selectionList and announces it through the setPendingList hook, after which
// ViewPendingFile and PendingFileName answer by index. Delete, Launch and Edit rebuild that same
// global list, walk it and free it, so they replace whatever was pending. Copy and Save As gather
// the item texts in a memory block instead. s_selectionSource remembers whose selection is
// pending, so that a closing window withdraws only its own.
void SetPending(HWND list, int count) {
    if (g_fileSearchEngineHooks.setPendingList)
        g_fileSearchEngineHooks.setPendingList(list, count, 1);
}

// The line number of a matching-line item ("path :     7: text"); 0 for a names-only item.
LONG ItemLine(HWND list, int index, LPCSTR path) {
    if (!list || !IsWindow(list)) return 0;
    int n = (int)SendMessage(list, LB_GETTEXTLEN, index, 0);
    // An item no longer than its path has no line part.
    if (n <= lstrlen(path)) return 0;
    char *text = (char *)malloc((size_t)n + 1);
    if (!text) return 0;
    SendMessage(list, LB_GETTEXT, index, (LPARAM)text);
    LONG line = 0;
    // For "C:\A.TXT :     7: text" p stands at " :     7: text"; atol gets the text after the
    // first colon, skips the blanks and stops at the next colon, giving 7.
    const char *p = text + lstrlen(path);
    if (p[0] == ' ' && p[1] == ':') {
        char number[31];
        lstrcpyn(number, p + 2, sizeof number);
        line = atol(number);
    }
    free(text);
    return line;
}

HWND s_selectionSource = 0;  // the list the pending list was built from

}  // namespace

void NoteResultSelection(HWND list, BOOL open) {
    int count = BuildSelectionList(list, 0, nullptr);
    if (count <= 0) {
        s_selectionSource = 0;
        SetPending(0, 0);
        return;
    }
    s_selectionSource = list;
    g_selectionList.mode = 1;
    g_selectionList.next = 0;
    SetPending(list, count);
    // Posted, not sent, so the list's notification is finished before the view opens.
    if (open) PostMessage(g_app.frame, WM_COMMAND, IDM_NEXT, 0);
}

void ForgetResultSelection(HWND window) {
    HWND list = (HWND)GetWindowLong(window, SRCH_WORD_LIST);
    if (s_selectionSource && s_selectionSource == list) {
        s_selectionSource = 0;
        // The global list may have been rebuilt from another list since; then it is not this
        // window's to free.
        if (g_selectionList.source == list) {
            FreeSelectionList();
            SetPending(0, 0);
        }
    }
}

void ViewPendingFile(int index) {
    if (index < 0 || index >= g_selectionList.count) return;
    SelectionItem &item = g_selectionList.items[index];
    char path[PATH_SIZE];
    // A local copy keeps the path valid whatever opening the view does to g_selectionList.
    lstrcpyn(path, item.text, sizeof path);
    LONG line = ItemLine(g_selectionList.source, item.index, path);
    if (g_fileSearchEngineHooks.setDirWindowsPath) g_fileSearchEngineHooks.setDirWindowsPath("");
    g_selectionList.opening = TRUE;
    int opened = OpenViewWindow(path, 0, FALSE);
    g_selectionList.opening = FALSE;
    // The view is moved only when the open reported 1 and the item carried a line number;
    // names-only items give 0 and stay where the view opened.
    if (opened == 1 && line > 0 && g_view.current) {
        g_file.topLine = line;
        SyncPage(FALSE);
        InvalidateRect(g_view.current, nullptr, TRUE);
    }
}

void PendingFileName(int index, LPSTR out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    if (index >= 0 && index < g_selectionList.count)
        lstrcpyn(out, g_selectionList.items[index].text, size);
}

void ForgetPendingList() { FreeSelectionList(); }

HGLOBAL CollectSelectedItems(HWND owner, HWND list, BOOL toClipboard, int64_t *length) {
    if (length) *length = 0;
    int count = list ? (int)SendMessage(list, LB_GETSELCOUNT, 0, 0) : 0;
    if (count <= 0) return 0;
    HGLOBAL indexBlock = GlobalAlloc(GHND, (DWORD)count * sizeof(int));
    int *indices = indexBlock ? (int *)GlobalLock(indexBlock) : nullptr;
    if (!indices) {
        if (indexBlock) GlobalFree(indexBlock);
        return 0;
    }
    // The number of indices really delivered replaces the earlier count.
    count = (int)SendMessage(list, LB_GETSELITEMS, count, (LPARAM)indices);
    // Opened before any text is gathered, so that on refusal only the index block has to be freed.
    if (toClipboard && !OpenClipboard(owner)) {
        GlobalUnlock(indexBlock);
        GlobalFree(indexBlock);
        return 0;
    }
    if (toClipboard) EmptyClipboard();
    HGLOBAL text = 0;
    int64_t used = 0;
    bool failed = false;
    for (int i = 0; i < count && !failed; ++i) {
        int n = (int)SendMessage(list, LB_GETTEXTLEN, indices[i], 0);
        if (n < 0) continue;
        // Room for the item, CR LF and the closing zero, which the next item overwrites. "A" and
        // "BC" take 4 bytes, then 3 + 2 + 3 = 8, and used ends at 7.
        HGLOBAL grown = text ? GlobalReAlloc(text, (DWORD)(used + n + 3), GHND)
                             : GlobalAlloc(GHND, (DWORD)(n + 3));
        // A failed GlobalReAlloc leaves the old block valid, so text still holds it and it is
        // freed below.
        if (!grown) {
            failed = true;
            break;
        }
        text = grown;
        // Locked only while copying, because growing the block may move it.
        char *p = (char *)GlobalLock(text);
        SendMessage(list, LB_GETTEXT, indices[i], (LPARAM)(p + used));
        p[used + n] = '\r';
        p[used + n + 1] = '\n';
        p[used + n + 2] = 0;
        GlobalUnlock(text);
        used += n + 2;
    }
    GlobalUnlock(indexBlock);
    GlobalFree(indexBlock);
    // All or nothing: a partly gathered text is never handed on.
    if (failed && text) {
        GlobalFree(text);
        text = 0;
        used = 0;
    }
    if (toClipboard) {
        // From here the block belongs to the system; it has to be unlocked by now.
        if (text) SetClipboardData(CF_TEXT, text);
        CloseClipboard();
    }
    // Index -1 means all items. LB_SETSEL sends no selection notification, so the pending list is
    // withdrawn by hand below.
    SendMessage(list, LB_SETSEL, FALSE, -1);
    if (s_selectionSource == list) {
        s_selectionSource = 0;
        SetPending(0, 0);
    }
    if (length) *length = used;
    return text;
}

void ResultCopy(HWND list) { CollectSelectedItems(g_app.frame, list, TRUE, nullptr); }

void ResultDeselect(HWND list) {
    if (list) SendMessage(list, LB_SETSEL, FALSE, -1);
    if (s_selectionSource == list) s_selectionSource = 0;
    SetPending(0, 0);
}

void ResultSaveAs(HWND list) {
    int64_t length = 0;
    HGLOBAL block = CollectSelectedItems(g_app.frame, list, FALSE, &length);
    if (block) SaveBlockAs(g_app.frame, block, (DWORD)length);
}

void ResultDelete(HWND list) {
    if (BuildSelectionList(list, 0, nullptr) <= 0) return;
    // The paths come from the built list, not from the list box, whose rows stay until
    // RefreshResultWindows drops those whose file is gone.
    for (int i = 0; i < g_selectionList.count; ++i)
        EraseFile(g_app.frame, g_selectionList.items[i].text, 0, 0);
    FreeSelectionList();
    SetPending(0, 0);
    RefreshResultWindows();
}

void ResultLaunchSelected(HWND list) {
    if (BuildSelectionList(list, 0, nullptr) <= 0) return;
    for (int i = 0; i < g_selectionList.count; ++i)
        if (g_fileSearchEngineHooks.launchFile)
            g_fileSearchEngineHooks.launchFile(g_selectionList.items[i].text);
    FreeSelectionList();
}

void ResultEditSelected(HWND list) {
    if (BuildSelectionList(list, 0, nullptr) <= 0) return;
    for (int i = 0; i < g_selectionList.count; ++i)
        if (g_fileSearchEngineHooks.editFile)
            g_fileSearchEngineHooks.editFile(g_selectionList.items[i].text);
    FreeSelectionList();
}

void RefreshResultWindows() {
    // Items whose file is gone leave their lists.
    if (!g_results.list || !IsWindow(g_results.list)) return;
    HWND list = g_results.list;
    // Backwards, because deleting a row shifts only the rows after it, which have been visited
    // already.
    for (int i = (int)SendMessage(list, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
        int n = (int)SendMessage(list, LB_GETTEXTLEN, i, 0);
        // Items too long for the buffer are left in the list unchecked.
        if (n <= 0 || n >= 1024) continue;
        char text[1024];
        SendMessage(list, LB_GETTEXT, i, (LPARAM)text);
        // Cuts a matching-line item down to its path: "C:\A.TXT :     7: text" becomes "C:\A.TXT".
        char *space = strchr(text, ' ');
        if (space) *space = 0;
        dos_stat_t st;
        if (dos_stat(text, &st) != 0) SendMessage(list, LB_DELETESTRING, i, 0);
    }
}
