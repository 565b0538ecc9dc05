// The editor windows' side of the frame's commands.
#pragma once

#include "windows.h"

// New (80): an editor on "UNTITLED.TXT".
void EditorNew();
// Opens path in a new editor window; the window, or 0 when it could not.
HWND EditorOpenFile(LPCSTR path);
// Save (143) and Save As (144) of an editor window.
void EditorSave(HWND editor);
void EditorSaveAs(HWND editor);
// Save As of text that is not an editor's (a view's selection, a list's selected lines).
void EditorSaveTextAs(HWND owner, LPCSTR text);
// The editor's own tab width and applying a new one (Tabs, 106).
int EditorTabWidth(HWND editor);
void EditorSetTabWidth(HWND editor, int width);
// The editor's file name (empty for a new one).
void EditorFileName(HWND editor, LPSTR out, int size);
