// The file search's and the search-result windows' side of the frame's commands.
#pragma once

#include <cstdint>

#include "windows.h"

// Search (142): asks for the criteria and runs the file search.
void StartFileSearch(HWND frame);
// The same; askCriteria 0 continues in another list window without asking.
void StartFileSearchAsk(HWND owner, BOOL askCriteria);
// TRUE when the file search is set to continue (Next runs its progress dialog again).
BOOL FileSearchContinues();
// Next (140) while the search continues: the progress dialog "SrchBox".
void ContinueFileSearch(HWND frame);
// Installs the file search as the locating step of every open.
void InstallFileSearch();
// Opens the pending list's file at index in a view and goes to its matching line.
void ViewPendingFile(int index);
// The pending list's file at index (empty when none).
void PendingFileName(int index, LPSTR out, int size);
// Forgets the pending list (and its window).
void ForgetPendingList();
// A result list's selection changed (or was double-clicked): the pending list follows it.
void NoteResultSelection(HWND list, BOOL open);
// A result window goes: forget its list as the selection source.
void ForgetResultSelection(HWND window);
// The texts of the selected items of list, each ended by CR LF, in a movable global block
// ended by a zero byte; its length without the zero in *length. 0 when nothing is selected or
// memory ran out. toClipboard hands the block to the clipboard (then it is not the caller's).
HGLOBAL CollectSelectedItems(HWND owner, HWND list, BOOL toClipboard, int64_t *length);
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
