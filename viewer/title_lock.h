// The title lock: lines of the file kept in a pane (QuenTitleClass) at the top of the view
// while the rest scrolls beneath them.
#pragma once

#include "windows.h"

#define TITLE_CLASS "QuenTitleClass"

// Title Lock (109): replaces any title by the selected lines.
void ViewTitleLock(HWND view);
// Title Unlock (111).
void ViewTitleUnlock(HWND view);
// Gives the text area back its full height and destroys the pane.
void RemoveTitle(HWND view);
// Locks lines first to last of the current view as its title; FALSE when nothing was locked.
BOOL LockTitleLines(HWND view, LONG first, LONG last);
// The file type's auto lock: locks first to last and puts the line after them on top.
void AutoLockTitle(HWND view, LONG first, LONG last);
// Locks the same lines again with the current formatting (after a change of look or mode).
void RelockTitle(HWND view);
// Keeps the pane over the top of the text area after the view was laid out.
void PlaceTitlePane(HWND view);
