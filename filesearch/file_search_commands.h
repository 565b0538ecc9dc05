// The file search's and the search-result windows' side of the frame's commands.
#pragma once

#include "windows.h"

// Search (142): asks for the criteria and runs the file search.
void StartFileSearch(HWND frame);
// TRUE when the file search is set to continue (Next runs its progress dialog again).
BOOL FileSearchContinues();
// Next (140) while the search continues: the progress dialog "SrchBox".
void ContinueFileSearch(HWND frame);
// Opens the pending list's file at index in a view and goes to its matching line.
void ViewPendingFile(int index);
// The pending list's file at index (empty when none).
void PendingFileName(int index, LPSTR out, int size);
// Forgets the pending list (and its window).
void ForgetPendingList();
// The result list commands: Copy (220), Deselect (221), Save As (144), Delete (141),
// Launch (222), Edit (223) of the selected lines of a result window's list.
void ResultCopy(HWND list);
void ResultDeselect(HWND list);
void ResultSaveAs(HWND list);
void ResultDelete(HWND list);
void ResultLaunchSelected(HWND list);
void ResultEditSelected(HWND list);
// Refreshes the search-result windows after files were deleted or closed.
void RefreshResultWindows();
