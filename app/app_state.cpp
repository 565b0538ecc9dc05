// The application-wide state, the viewer's six shared blocks with their lock discipline, the
// tracked font and brush lists, and the out-of-memory and fatal-exit paths.
#include "app/app_state.h"

#include <cstring>

#include "app/settings.h"

AppState g_app;
ViewerBlocks g_viewer;

const char *const kBitmapNames[BMP_COUNT] = {
    "TOFBitmap",          "BOFBitmap",
    "TBOFBitmap",         "MOFBitmap",
    "No7Bitmap",          "Yes7Bitmap",
    "FilesBitmap",        "NoFilesBitmap",
    "NoExistBitmap",      "SubdirsBitmap",
    "MenuViewBitmap",     "MenuDirBitmap",
    "MenuListBitmap",     "MenuEditBitmap",
    "MenuCheckBitmap",    "HardDiskBitmap",
    "FloppyDiskBitmap",   "NetDiskBitmap",
    "RamDiskBitmap",      "CDROMBitmap",
    "HardDiskDownBitmap", "FloppyDiskDownBitmap",
    "NetDiskDownBitmap",  "RamDiskDownBitmap",
    "CDROMDownBitmap",
};

// ---- The viewer's blocks -------------------------------------------------------------------

void AllocViewerBlocks(DWORD blockPointers) {
    g_viewer.hBlockBuffer = GlobalAlloc(GMEM_MOVEABLE, VIEWER_BLOCK_BUFFER_BYTES);
    g_viewer.hTextPool = GlobalAlloc(GMEM_MOVEABLE, VIEWER_TEXT_POOL_BYTES);
    g_viewer.hBlockStarts = GlobalAlloc(GMEM_MOVEABLE, blockPointers * sizeof(BlockStartEntry));
    g_viewer.hBlockFirstLines =
        GlobalAlloc(GMEM_MOVEABLE, blockPointers * sizeof(BlockFirstLineEntry));
    g_viewer.hLineTable = GlobalAlloc(GMEM_MOVEABLE, VIEWER_LINE_TABLE_BYTES);
    g_viewer.hRowTable = GlobalAlloc(GMEM_MOVEABLE, VIEWER_ROW_TABLE_BYTES);
}

static void ClearViewerPointers() {
    g_viewer.blockBuffer = nullptr;
    g_viewer.textPool = nullptr;
    g_viewer.blockStarts = nullptr;
    g_viewer.blockFirstLines = nullptr;
    g_viewer.lineTable = nullptr;
    g_viewer.rowTable = nullptr;
}

BOOL LockViewerBlocks() {
    // A block of handle 0 (allocation failed) cannot be locked: that ends the program.
    void *p[6] = {};
    HGLOBAL h[6] = {g_viewer.hBlockBuffer,     g_viewer.hTextPool,  g_viewer.hBlockStarts,
                    g_viewer.hBlockFirstLines, g_viewer.hLineTable, g_viewer.hRowTable};
    int locked = 0;
    for (; locked < 6; ++locked) {
        p[locked] = h[locked] ? GlobalLock(h[locked]) : nullptr;
        if (!p[locked]) break;
    }
    if (locked < 6) {
        for (int i = 0; i < locked; ++i) GlobalUnlock(h[i]);
        ClearViewerPointers();
        ReportFatal("Not enough free memory");
        return FALSE;
    }
    g_viewer.blockBuffer = static_cast<BYTE *>(p[0]);
    g_viewer.textPool = static_cast<char *>(p[1]);
    g_viewer.blockStarts = static_cast<BlockStartEntry *>(p[2]);
    g_viewer.blockFirstLines = static_cast<BlockFirstLineEntry *>(p[3]);
    g_viewer.lineTable = static_cast<WORD *>(p[4]);
    g_viewer.rowTable = static_cast<WORD *>(p[5]);
    return TRUE;
}

void UnlockViewerBlocks() {
    HGLOBAL h[6] = {g_viewer.hBlockBuffer,     g_viewer.hTextPool,  g_viewer.hBlockStarts,
                    g_viewer.hBlockFirstLines, g_viewer.hLineTable, g_viewer.hRowTable};
    for (HGLOBAL b : h)
        if (b) GlobalUnlock(b);
    ClearViewerPointers();
}

void FreeViewerBlocks() {
    HGLOBAL *h[6] = {&g_viewer.hBlockBuffer,     &g_viewer.hTextPool,  &g_viewer.hBlockStarts,
                     &g_viewer.hBlockFirstLines, &g_viewer.hLineTable, &g_viewer.hRowTable};
    for (HGLOBAL *b : h) {
        if (*b) GlobalFree(*b);
        *b = 0;
    }
    ClearViewerPointers();
}

// ---- Tracked GDI objects -------------------------------------------------------------------

// Adds obj to a growable zero-filled list of handles: room for 16 at first, 16 more whenever
// the count plus one reaches the room minus one. An object already listed counts as success.
static BOOL TrackObject(HGLOBAL &list, WORD &room, WORD &count, WORD obj) {
    if (!list) {
        list = GlobalAlloc(GHND, 16 * sizeof(WORD));
        if (!list) return FALSE;
        room = 16;
        count = 0;
    }
    if (count + 1 >= room - 1) {
        HGLOBAL grown = GlobalReAlloc(list, (DWORD)(room + 16) * sizeof(WORD), GHND);
        if (!grown) return FALSE;
        list = grown;
        room += 16;
    }
    WORD *entries = static_cast<WORD *>(GlobalLock(list));
    if (!entries) return FALSE;
    for (WORD i = 0; i < count; ++i) {
        if (entries[i] == obj) {
            GlobalUnlock(list);
            return TRUE;
        }
    }
    entries[count++] = obj;
    entries[count] = 0;
    GlobalUnlock(list);
    return TRUE;
}

BOOL TrackFont(HFONT font) {
    if (!font) return FALSE;
    return TrackObject(g_app.fontList, g_app.fontListRoom, g_app.fontListCount, font);
}

BOOL TrackBrush(HBRUSH brush) {
    if (!brush) return FALSE;
    return TrackObject(g_app.brushList, g_app.brushListRoom, g_app.brushListCount, brush);
}

// Deletes every listed object from entry `first` until a 0 entry, then frees the list.
static void DeleteListed(HGLOBAL &list, WORD &room, WORD &count, int first) {
    if (!list) return;
    WORD *entries = static_cast<WORD *>(GlobalLock(list));
    if (entries) {
        for (int i = first; i < room && entries[i]; ++i) DeleteObject(entries[i]);
        GlobalUnlock(list);
    }
    GlobalFree(list);
    list = 0;
    room = count = 0;
}

void DeleteTrackedObjects() {
    // The first brush is the view background brush, released with its window class.
    DeleteListed(g_app.brushList, g_app.brushListRoom, g_app.brushListCount, 1);
    DeleteListed(g_app.fontList, g_app.fontListRoom, g_app.fontListCount, 0);
}

// ---- Out of memory and fatal exit ----------------------------------------------------------

void ShowOutOfMemory() {
    g_app.fatalInProgress = TRUE;
    MessageBox(GetFocus(), "Not Enough Memory", nullptr, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    g_app.fatalInProgress = FALSE;
}

void ReportFatal(LPCSTR text) {
    // The close request lets the exit prompts run, so changed settings can still be saved.
    static INT16 reporting = FALSE;
    g_app.fatalInProgress = TRUE;
    if (!reporting) {
        reporting = TRUE;
        if (g_app.frame && IsWindow(g_app.frame)) SendMessage(g_app.frame, WM_CLOSE, 0, 0);
    }
    FatalAppExit(0, text);
}
