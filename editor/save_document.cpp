// Save As of text that is not an editor's (a view's selection, a list's selected lines): the
// block goes through the editor's one save road, SaveDocument's kind 4.
#include "editor/save_document.h"

#include "editor/editor_window.h"

int SaveBlockAs(HWND owner, HGLOBAL block, DWORD length) {
    if (!block) return 0;
    const char *bytes = (const char *)GlobalLock(block);
    int r = bytes ? SaveDocument(owner, SAVE_TEXT, bytes, length) : 0;
    if (bytes) GlobalUnlock(block);
    GlobalFree(block);
    return r;
}
