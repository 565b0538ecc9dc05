// The document window list and the window kind list, kept in moveable global blocks that grow
// as windows are added.
#include "viewer/doc_windows.h"

#include <cstring>

namespace {

// Null until the first window is added and again once the lists are freed or forgotten; the
// functions below take that as an empty list.
HGLOBAL s_docBlock;
// Slots in the block, counting the closing zero's; the number of windows is not stored but found
// by walking to that zero.
WORD s_docRoom;

HGLOBAL s_kindBlock;
WORD s_kindRoom;
// Entries in use; this list has no closing zero, so its loops stop at this count.
WORD s_kindCount;

struct KindEntry {
    HWND window;
    HBITMAP picture;
};

// Null when there is no block. Otherwise the caller must pair it with UnlockDocs and drop the
// pointer then, since an unlocked block can move.
HWND *LockDocs() { return s_docBlock ? (HWND *)GlobalLock(s_docBlock) : nullptr; }
void UnlockDocs() { GlobalUnlock(s_docBlock); }

// Grows the list by 16 when the first free slot is the second-last.
bool EnsureDocRoom() {
    if (!s_docBlock) {
        s_docBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16 * sizeof(HWND));
        if (!s_docBlock) return false;
        s_docRoom = 16;
    }
    HWND *docs = LockDocs();
    int n = 0;
    while (docs[n]) ++n;
    UnlockDocs();
    // With 16 slots, 14 windows make the block grow to 32, so the caller has room for a new handle
    // and the zero after it.
    if (n >= s_docRoom - 2) {
        HGLOBAL grown = GlobalReAlloc(s_docBlock, (DWORD)(s_docRoom + 16) * sizeof(HWND),
                                      GMEM_MOVEABLE | GMEM_ZEROINIT);
        // When growing fails the old block and its list stay valid; the new window is just not
        // added.
        if (!grown) return false;
        s_docBlock = grown;
        docs = LockDocs();
        memset(docs + s_docRoom, 0, 16 * sizeof(HWND));
        UnlockDocs();
        s_docRoom += 16;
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
            // The closing zero moves down too: A B C 0 without B becomes A C 0 0.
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
            // The next entry moves into slot i, so i stays and that entry is tested in turn.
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
    // A destroyed window can stay listed until NextDocWindow drops it, so being listed is not
    // enough.
    return listed && IsWindow(window) && SameClass(window, className);
}

// Skips destroyed windows but leaves them in the list.
int DocWindowCount() {
    HWND *docs = LockDocs();
    if (!docs) return 0;
    int n = 0;
    for (int i = 0; docs[i]; ++i)
        if (IsWindow(docs[i])) ++n;
    UnlockDocs();
    return n;
}

// Stores only the picture's handle: neither removing the entry nor freeing the list deletes the
// bitmap.
void AddWindowKind(HWND window, HBITMAP picture) {
    if (!s_kindBlock) {
        s_kindBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10 * sizeof(KindEntry));
        if (!s_kindBlock) return;
        s_kindRoom = 10;
    }
    // Grows from 10 to 20 entries when 9 are in use, so one stays spare.
    if (s_kindCount + 1 >= s_kindRoom) {
        HGLOBAL grown = GlobalReAlloc(s_kindBlock, (DWORD)(s_kindRoom + 10) * sizeof(KindEntry),
                                      GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!grown) return;
        s_kindBlock = grown;
        s_kindRoom += 10;
    }
    KindEntry *k = (KindEntry *)GlobalLock(s_kindBlock);
    k[s_kindCount++] = {window, picture};
    GlobalUnlock(s_kindBlock);
}

void RemoveWindowKind(HWND window) {
    if (!s_kindBlock) return;
    KindEntry *k = (KindEntry *)GlobalLock(s_kindBlock);
    for (WORD i = 0; i < s_kindCount; ++i) {
        if (k[i].window == window) {
            for (WORD j = i; j + 1 < s_kindCount; ++j) k[j] = k[j + 1];
            --s_kindCount;
            break;
        }
    }
    GlobalUnlock(s_kindBlock);
}

HBITMAP WindowKindPicture(HWND window) {
    if (!s_kindBlock) return 0;
    KindEntry *k = (KindEntry *)GlobalLock(s_kindBlock);
    HBITMAP b = 0;
    // Runs to the end, so the latest entry decides if a window was added twice.
    for (WORD i = 0; i < s_kindCount; ++i)
        if (k[i].window == window) b = k[i].picture;
    GlobalUnlock(s_kindBlock);
    return b;
}

void FreeDocWindowLists() {
    if (s_docBlock) GlobalFree(s_docBlock);
    if (s_kindBlock) GlobalFree(s_kindBlock);
    // Clears the handles and counts, so a later add allocates new blocks instead of using freed
    // ones.
    ForgetDocWindowLists();
}

void ForgetDocWindowLists() {
    s_docBlock = 0;
    s_docRoom = 0;
    s_kindBlock = 0;
    s_kindRoom = 0;
    s_kindCount = 0;
}
