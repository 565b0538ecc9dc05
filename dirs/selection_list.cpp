// The copy of a list box's selected items that the frame's Next, Edit, Launch and Delete work
// through.
#include <cstring>
#include <new>
#include <vector>

#include <string>
#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "app/shell_hooks.h"
#include "dirs/dirs.h"

// Holds copies of the selected paths, each in its own locked global block, so they stay usable
// when the list box changes. BuildSelectionList frees the old list and fills a new one,
// OpenPendingList opens what remains from l.next on and then empties it. While l.opening is set,
// neither building nor freeing touches the list.
SelectionList g_selectionList;

void FreeSelectionList() {
    SelectionList &l = g_selectionList;
    if (l.opening) return;
    for (int i = 0; i < l.count; ++i) {
        if (l.items[i].handle) {
            GlobalUnlock(l.items[i].handle);
            GlobalFree(l.items[i].handle);
        }
    }
    delete[] l.items;
    l.items = nullptr;
    l.count = 0;
    l.next = 0;
}

int BuildSelectionList(HWND listBox, int minimum, LPCSTR prefix) {
    FreeSelectionList();
    if (g_selectionList.opening) return 0;
    int n = (int)SendMessage(listBox, LB_GETSELCOUNT, 0, 0);
    if (n == LB_ERR) {
        // A single-selection list box: its current item is the selection.
        n = SendMessage(listBox, LB_GETCURSEL, 0, 0) >= 0 ? 1 : 0;
    }
    // A selection no larger than minimum is only counted: with minimum 1 and one item the result
    // is 1, but l.items stays null.
    if (n <= 0 || n <= minimum) return n < 0 ? 0 : n;
    std::vector<int> indices((size_t)n);
    // A single-selection box fails this message, so its current item is taken.
    if (SendMessage(listBox, LB_GETSELITEMS, (WPARAM)n, (LPARAM)indices.data()) != n)
        indices[0] = (int)SendMessage(listBox, LB_GETCURSEL, 0, 0);
    char pre[PATH_SIZE] = "";
    if (prefix && *prefix) {
        // One byte is held back for the backslash that may follow.
        lstrcpyn(pre, prefix, sizeof pre - 1);
        size_t p = strlen(pre);
        if (pre[p - 1] != '\\') strcpy(pre + p, "\\");
    }
    size_t preLen = strlen(pre);
    SelectionList &l = g_selectionList;
    l.items = new (std::nothrow) SelectionItem[(size_t)n];
    bool ok = l.items != nullptr;
    for (int i = 0; ok && i < n; ++i) {
        int len = (int)SendMessage(listBox, LB_GETTEXTLEN, (WPARAM)indices[i], 0);
        if (len < 0) len = 0;
        size_t size = preLen + (size_t)len + 1;
        // The size is stored as a WORD, hence the limit.
        HGLOBAL h = size <= 0xFFFF ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : 0;
        LPSTR text = h ? (LPSTR)GlobalLock(h) : nullptr;
        if (!text) {
            if (h) GlobalFree(h);
            ok = false;
            break;
        }
        memcpy(text, pre, preLen);
        SendMessage(listBox, LB_GETTEXT, (WPARAM)indices[i], (LPARAM)(text + preLen));
        // Keeps the text up to the first blank. The search starts after the prefix, so blanks in
        // the directory survive.
        if (char *space = strchr(text + preLen, ' ')) *space = 0;
        l.items[i] = SelectionItem{h, (WORD)size, (WORD)indices[i], text};
        // Counting item by item lets FreeSelectionList release exactly the blocks made so far when
        // a later one fails.
        l.count = i + 1;
    }
    if (!ok) {
        FreeSelectionList();
        MessageBox(GetFocus(), "Not enough free memory\nfor multiple selection", "Memory",
                   MB_ICONEXCLAMATION);
        return -1;
    }
    l.source = listBox;
    l.next = 0;
    return n;
}

BOOL OpenPendingList() {
    SelectionList &l = g_selectionList;
    if (!l.items || l.mode != 1 || l.next >= l.count) return FALSE;
    ShellApplyCurrentFileRule(0);
    // The paths are copied: opening a view may rebuild the list from a list box.
    std::vector<std::string> paths;
    for (int i = l.next; i < l.count; ++i) paths.push_back(l.items[i].text);
    HWND source = l.source;
    l.opening = TRUE;
    for (const std::string &p : paths)
        if (g_dirHooks.openFileInView) g_dirHooks.openFileInView(p.c_str());
    // Must be cleared before FreeSelectionList below, which otherwise returns without freeing.
    l.opening = FALSE;
    // Index -1 deselects every item; the list box may have been destroyed while the views opened.
    if (source && IsWindow(source)) SendMessage(source, LB_SETSEL, FALSE, -1);
    FreeSelectionList();
    l.source = 0;
    l.mode = 0;
    if (g_settings.NextFile.tile && g_app.mdiClient) SendMessage(g_app.mdiClient, WM_MDITILE, 0, 0);
    if (g_dirHooks.noNextFile) g_dirHooks.noNextFile();
    return TRUE;
}
