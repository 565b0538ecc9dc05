// The selection of the current view: made with the left mouse button by characters (inside
// the text area) or by whole lines (from the left margin), inverted as it grows, and collected
// for the clipboard, the title lock, the Find dialog and Save As.
#pragma once

#include "windows.h"

#define SELECTION_TIMER_ID 1234
#define SELECTION_TIMER_MS 100

// What CollectSelection gathers the text for.
enum SelectionPurpose {
    kSelectionCopy = 1,   // CF_TEXT and a byte-for-byte CF_OEMTEXT on the clipboard
    kSelectionTitle = 2,  // the locked title: each row followed by LF and NUL
    kSelectionFind = 3,   // the Find dialog's initial string
    kSelectionSave = 4,   // Save As of the selected bytes
};

// The largest text a selection gathers; over it "Not Enough Memory" shows. Tests lower it.
extern DWORD g_selectionByteLimit;

// The view's mouse and timer messages (installed as the view hooks' mouse handler).
BOOL SelectionMouse(HWND view, UINT msg, WPARAM wParam, LPARAM lParam);
// Shift with Up, Down, PgUp, PgDn, Home or End moves the end of a line selection (a new one
// starts at the top line), scrolling only to keep it in view. FALSE for other keys.
BOOL SelectionKey(HWND view, WPARAM key, int repeat);
// Removes the selection: the menu items go grey, the page shows no inverted cells.
void Deselect(HWND view);
// The 1-based display column of the character at pixel x of a page row, and in *leftX the
// pixel x of that character's left edge.
int ColumnAtX(HWND view, int x, int row, int *leftX);
// Gathers the selected text. Purpose 1 puts it on the clipboard and returns 0; the others return
// the block (the caller frees it) with its length in *length. 0 when nothing was gathered.
HGLOBAL CollectSelection(HWND view, int purpose, DWORD *length);
// The selection as the Find dialog's initial string (purpose 3); FALSE when there is none.
BOOL ViewSelectionText(LPSTR out, int size);
// Enables or greys Copy, Deselect and Title Lock.
void EnableSelectionItems(BOOL on);
