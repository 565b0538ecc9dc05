// The document window list and the window kind list, kept in moveable global blocks that grow
// as windows are added.
#include "viewer/doc_windows.h"

#include <cstring>

namespace {

HGLOBAL g_docBlock;
WORD g_docRoom;

HGLOBAL g_kindBlock;
WORD g_kindRoom;
WORD g_kindCount;

struct KindEntry {
    HWND window;
    HBITMAP picture;
};

HWND *LockDocs() { return g_docBlock ? (HWND *)GlobalLock(g_docBlock) : nullptr; }
void UnlockDocs() { GlobalUnlock(g_docBlock); }

// Grows the list by 16 when the first free slot is the second-last.
bool EnsureDocRoom() {
    if (!g_docBlock) {
        g_docBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16 * sizeof(HWND));
        if (!g_docBlock) return false;
        g_docRoom = 16;
    }
    HWND *docs = LockDocs();
    int n = 0;
    while (docs[n]) ++n;
    UnlockDocs();
    if (n >= g_docRoom - 2) {
        HGLOBAL grown = GlobalReAlloc(g_docBlock, (DWORD)(g_docRoom + 16) * sizeof(HWND),
                                      GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!grown) return false;
        g_docBlock = grown;
        docs = LockDocs();
        memset(docs + g_docRoom, 0, 16 * sizeof(HWND));
        UnlockDocs();
        g_docRoom += 16;
    }
    return true;
}

bool SameClass(HWND w, LPCSTR className) {
    if (!className) return true;
    char name[64];
    if (!GetClassName(w, name, sizeof name)) return false;
    return lstrcmpi(name, className) == 0;
}

}  // namespace

void AddDocWindow(HWND window) {
    if (!window || !EnsureDocRoom()) return;
    HWND *docs = LockDocs();
    int n = 0;
    for (; docs[n]; ++n)
        if (docs[n] == window) {
            UnlockDocs();
            return;
        }
    docs[n] = window;
    docs[n + 1] = 0;
    UnlockDocs();
}

BOOL RemoveDocWindow(HWND window) {
    HWND *docs = LockDocs();
    if (!docs) return FALSE;
    BOOL found = FALSE;
    for (int n = 0; docs[n]; ++n) {
        if (docs[n] == window) {
            found = TRUE;
            for (int k = n; docs[k]; ++k) docs[k] = docs[k + 1];
            break;
        }
    }
    UnlockDocs();
    return found;
}

HWND NextDocWindow(int *index, LPCSTR className) {
    HWND *docs = LockDocs();
    if (!docs) return 0;
    HWND result = 0;
    int i = *index < 0 ? 0 : *index;
    // The index may have run past the end when entries were removed meanwhile.
    int n = 0;
    while (docs[n]) ++n;
    if (i > n) i = n;
    while (docs[i]) {
        HWND w = docs[i];
        if (!IsWindow(w)) {
            for (int k = i; docs[k]; ++k) docs[k] = docs[k + 1];
            continue;
        }
        ++i;
        if (SameClass(w, className)) {
            result = w;
            break;
        }
    }
    *index = i;
    UnlockDocs();
    return result;
}

BOOL IsDocWindowOfClass(HWND window, LPCSTR className) {
    HWND *docs = LockDocs();
    if (!docs) return FALSE;
    BOOL listed = FALSE;
    for (int n = 0; docs[n]; ++n)
        if (docs[n] == window) listed = TRUE;
    UnlockDocs();
    return listed && IsWindow(window) && SameClass(window, className);
}

int DocWindowCount() {
    HWND *docs = LockDocs();
    if (!docs) return 0;
    int n = 0;
    for (int i = 0; docs[i]; ++i)
        if (IsWindow(docs[i])) ++n;
    UnlockDocs();
    return n;
}

void AddWindowKind(HWND window, HBITMAP picture) {
    if (!g_kindBlock) {
        g_kindBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10 * sizeof(KindEntry));
        if (!g_kindBlock) return;
        g_kindRoom = 10;
    }
    if (g_kindCount + 1 >= g_kindRoom) {
        HGLOBAL grown = GlobalReAlloc(g_kindBlock, (DWORD)(g_kindRoom + 10) * sizeof(KindEntry),
                                      GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!grown) return;
        g_kindBlock = grown;
        g_kindRoom += 10;
    }
    KindEntry *k = (KindEntry *)GlobalLock(g_kindBlock);
    k[g_kindCount++] = {window, picture};
    GlobalUnlock(g_kindBlock);
}

void RemoveWindowKind(HWND window) {
    if (!g_kindBlock) return;
    KindEntry *k = (KindEntry *)GlobalLock(g_kindBlock);
    for (WORD i = 0; i < g_kindCount; ++i) {
        if (k[i].window == window) {
            for (WORD j = i; j + 1 < g_kindCount; ++j) k[j] = k[j + 1];
            --g_kindCount;
            break;
        }
    }
    GlobalUnlock(g_kindBlock);
}

HBITMAP WindowKindPicture(HWND window) {
    if (!g_kindBlock) return 0;
    KindEntry *k = (KindEntry *)GlobalLock(g_kindBlock);
    HBITMAP b = 0;
    for (WORD i = 0; i < g_kindCount; ++i)
        if (k[i].window == window) b = k[i].picture;
    GlobalUnlock(g_kindBlock);
    return b;
}

void ForgetDocWindowLists() {
    g_docBlock = 0;
    g_docRoom = 0;
    g_kindBlock = 0;
    g_kindRoom = 0;
    g_kindCount = 0;
}
