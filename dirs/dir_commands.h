// The directory window's side of the frame's commands: its inner controls and the commands
// the frame hands to it.
#pragma once

#include "windows.h"

// The directory window's file list and tree list (from its record); 0 when not known.
HWND DirFileList(HWND dirWindow);
HWND DirTreeList(HWND dirWindow);
// Deselect (221): clears the directory selection.
void DirDeselect(HWND dirWindow);
// Delete (141): a selection in the file list, a focused tree's directory, or the name field.
void DirDelete(HWND dirWindow, HWND focus);
// Delete (141) of the file a view (kind 1) or an editor (kind 2) shows, with the question.
void DeleteDocumentFile(HWND frame, int kind, HWND document);
// Launch (222) and Edit (223) of the selected files of the directory list.
void DirLaunchSelected(HWND dirWindow);
void DirEditSelected(HWND dirWindow);
// The filespec text and the directory selected in the tree, for the file search.
void DirSearchDefaults(HWND dirWindow, LPSTR mask, int maskSize, LPSTR path, int pathSize);
