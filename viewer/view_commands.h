// The view window's side of the frame's commands that belong to the selection, the title
// lock, the file types and the fonts and colours.
#pragma once

#include "viewer/title_lock.h"
#include "windows.h"

// Copy (220), Deselect (221) and Save As (144) of the current view's selection.
void ViewCopySelection(HWND view);
void ViewClearSelection(HWND view);
void ViewSaveSelectionAs(HWND view);
// Title Lock (109) and Title Unlock (111) are in viewer/title_lock.h.
// Tabs (106) for a view (kind 1) or an editor (kind 2), Spcl Chars (108), File Types (255).
void TabsCommand(HWND frame, int kind, HWND document);
void SpecialCharsCommand(HWND frame);
void FileTypesCommand(HWND frame);
// Font (110) and Colors (115) for the focus kind's document window and inner control.
void FontCommand(HWND frame, int kind, HWND document, HWND inner);
void ColorsCommand(HWND frame, int kind, HWND document, HWND inner);
// Vert Scroll Bar (1001): the views' vertical scroll bar on or off.
void ToggleViewScrollBar(HWND frame);
