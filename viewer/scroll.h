// Moving the current view: to a percentage of the file, bringing the window up to date after
// the top line changed (scrolling the drawn pixels for short moves), removing the found match's
// highlight, the strip and hex toggles, and the scroll bar messages.
#pragma once

#include "viewer/view_context.h"

// Makes the first line starting at or after percent p of the file's size the top line (p below
// 0 counts as 0, 100 or more as 99).
int GotoPercent(int p);

// Brings the window up to date after the top line changed: a short move scrolls the text
// area's pixels and repaints only the rows that came into view; a longer one redraws the page.
void RefreshAfterTopChange(HWND view);

// Clears the found match, remembering where its highlight was drawn so that EraseMatchHighlight
// can remove it from the screen.
void ClearFoundMatch();
// Invalidates the rows the match highlight was drawn on, moved by shift rows (as the pixels
// were scrolled), and forgets them; updates the window when asked. When the found match is
// still set its rows on the current page are taken.
void EraseMatchHighlight(HWND view, int shift, BOOL update);

// Strip bit 7 on or off; hex mode on or off (leaving it shows a file that does not look like
// text in raw mode without asking).
void ToggleStrip(HWND view);
void ToggleHex(HWND view);

// The horizontal column (0 to 256): sets it, moves the thumb and invalidates the text area and
// the title pane. FALSE when it did not change.
BOOL SetHorizontalColumn(HWND view, int column);

// WM_VSCROLL and WM_HSCROLL of the view's own scroll bars (9000 and 9001).
void HandleViewScroll(HWND view, UINT msg, WPARAM code, LPARAM lParam);

// Invalidates the pie, the line number and the position bitmap of the status line.
void InvalidatePosition(HWND view, BOOL erase);
