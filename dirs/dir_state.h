// One directory window's record and the program-wide state of the current directory window:
// every handler makes its window current before it works, so the listing, the tree and the
// commands read the window's handles and figures from here.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "dirs/dir_tree.h"
#include "windows.h"

// Sort orders; 5 to 8 are also the ids of the four sort buttons.
enum SortKind : INT16 {
    SortNone = 0,
    SortName = 5,
    SortType = 6,
    SortDate = 7,
    SortSize = 8,
};

// Child window ids of a directory window.
enum DirChildId {
    IDC_DIR_TREE = 41,
    IDC_DIR_FILES = 42,
    IDC_DIR_FILESPEC = 43,
    IDC_DIR_DRIVEBAR = 47,
    IDC_DIR_SPLITTER = 48,
};

struct DirWinData {
    int64_t totalBytes = 0;  // bytes of the listed files
    int splitPos = 0;        // x of the splitter in client pixels; 0 = a third of the width
    int treeExtent = 0;      // widest tree item, the tree's horizontal extent
    HWND filespecBox = 0;
    HWND treeList = 0;
    HWND fileList = 0;
    COLORREF textColor = 0;
    COLORREF backColor = RGB(255, 255, 255);
    HBRUSH backBrush = 0;
    HWND driveBar = 0;
    HWND splitter = 0;
    INT16 sortKind = SortName;
    int64_t freeBytes = 0;
    int64_t driveBytes = 0;
    HFONT font = 0;
    BOOL sumShown = FALSE;      // the "Sum" button is shown in the information line
    BOOL summaryDirty = FALSE;  // the next paint refreshes the summary line
    BOOL creating = TRUE;       // the window is being created: its first focus keeps it
    BOOL listed = FALSE;        // a listing was read (AutoOpen tests it)
    int64_t listedStamp = 0;    // the listed folder's change stamp when it was read
    DirTree tree;               // the window's tree memory
};

struct DirCurrent {
    HWND window = 0;
    DirWinData *data = nullptr;
    char path[PATH_SIZE] = "";         // the current directory, from the tree's selection
    char filespec[PATH_SIZE] = "*.*";  // one filespec for all directory windows
    char infoText[PATH_SIZE] = "";     // the information line
    char sumText[PATH_SIZE] = "";      // the "Sum" result
};
extern DirCurrent g_dir;

// The record of a directory window (null for any other window).
DirWinData *DirData(HWND window);
// Makes the window current: loads its record and the current path from its tree.
void MakeDirCurrent(HWND window);
