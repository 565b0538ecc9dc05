// Deleting files and directories, whole trees through "Delete Deep", and counting a tree.
#pragma once

#include <cstdint>

#include "dirs/dir_tree.h"
#include "windows.h"

// Ids of the "TreeBox" dialog.
#define IDC_DELDEEP_DELETE 901
#define IDC_DELDEEP_CONFIRM 902

struct TreeCounts {
    uint64_t dirs = 0;
    uint64_t files = 0;
    int64_t bytes = 0;
};

// Removes a directory, offering "Delete Deep" when it is not empty. fromTree: the path is the
// tree's selected node; otherwise it was typed (made absolute first).
void RemoveDir(HWND dirWindow, LPCSTR path, BOOL fromTree);
// Visits node and everything below it: counts, or deletes files and removes directories.
// Links to directories are removed, never entered. 0 when all went well, -1 otherwise.
int WalkTree(DirTree &tree, int node, BOOL deleteMode, TreeCounts *counts, HWND owner);
// Counts the tree below path (a full path): -1 when the tree could not be read whole.
int CountTree(LPCSTR path, TreeCounts *counts);
BOOL CALLBACK DELDEEPDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The per-file confirmation of the last tree deletion (the dialog's check box).
extern BOOL g_confirmEachFile;
