// Wrapped lines: with the WrapLines setting on, text lines longer than the window's width go on
// over further rows, and text lines of up to 8,192 characters are read as text. Line numbers,
// Go to Line and copies go on counting the file's lines and bytes; the top of the page may lie
// inside a long line. The keys move by rows, a press in the text selects whole lines.
#pragma once

#include "windows.h"

// Lines the buffer is asked to hold beyond the top line while lines wrap: three lines of
// kMaxWrappedLine characters always fit a block.
constexpr INT16 kWrapSyncLines = 2;

// Wrapping is on and the view shows text (not hex or raw rows).
BOOL WrapActive();
// FormatPage for wrapped text rows.
void FormatWrappedText();
// Reads on until the page's rows are full or the file ends (the buffer holds only a few lines
// beyond the top line while lines wrap); run before the page is drawn.
void FillWrappedPage();
// The file line shown on a row of the page.
LONG RowLine(int row);
// The last file line a window whose top line is top shows: top + pageLines, or while lines
// wrap the line of the page's last row.
LONG LastShownLine(LONG top);
// The scrolling keys by rows; FALSE for keys the ordinary handler takes.
BOOL WrapKey(HWND view, WPARAM key, int repeat);
// The mouse while lines wrap: whole-line selections; FALSE for what it leaves alone.
BOOL WrapMouse(HWND view, UINT msg, WPARAM wParam, LPARAM lParam);
// Wrap Lines (1004): the setting on or off, kept in QUEN.INI at once.
void ToggleWrapLines(HWND frame);
// Installs the buffer's long-line hook.
void InstallWrapHooks();
