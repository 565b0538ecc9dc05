// The directory window's layout and the drawing of its own parts (labels, button rows, the
// information and summary lines), and the tree list's lines.
#pragma once

#include "dirs/dir_state.h"
#include "windows.h"

struct DirLayout {
    int lineHeight = 16;  // H: the directory font's character height plus external leading
    RECT client{};
    RECT driveBar{}, tree{}, splitter{}, files{};
    RECT maskRow{}, sortRow{};
    RECT label{}, filespec{};
    RECT info{}, sumButton{}, summary{};
    RECT buttons[10]{};  // 1 to 4 the masks, 5 to 8 the sorts, 9 "Sum" (index = number)
};

// Program-wide state of the current window's buttons and keyboard rows.
struct DirButtons {
    int pressed = 0;       // 0 none, 1-4 masks, 5-8 sorts, 9 "Sum"
    int previousSort = 0;  // the active sort button drawn raised while another is pressed
    BOOL pressedDrawnDown = FALSE;
    int keyboardRow = 0;     // 0 none, 1 masks, 2 sorts
    int keyboardButton = 1;  // 1 to 4
};
extern DirLayout g_dirLayout;
extern DirButtons g_dirButtons;

// Mask n (1 to 4) of the settings into out; empty when none is held.
void DirMaskText(int n, LPSTR out, int size);
// The height of the drive bar for a client width (24 pixels per row of buttons).
int DriveBarHeight(int clientWidth);
// Recomputes g_dirLayout for the current window.
void ComputeDirLayout();
// Paints the current window's own parts.
void PaintDirWindow(HWND window);
// Draws button n (1 to 9) raised or pressed on dc.
void DrawDirButton(HDC dc, int n, BOOL pressed);
// The button under a client point (0 when none).
int DirButtonAt(POINT p);
// Marks the keyboard button (XOR: drawing it twice erases it).
void MarkKeyboardButton(HWND window);
// The information line for the current selection of the file list; also the file items.
void UpdateInfoLine();
// Invalidates the information line / the summary line of the current window.
void InvalidateInfoLine();
void InvalidateSummary();
// The sum of the selected tree directory and all below it, into g_dir.sumText.
void ComputeSum();
// Owner drawing of one tree line.
void DrawTreeItem(const DRAWITEMSTRUCT *di);
// The line of the next directory whose shown name begins with ch after the caret; -2 none.
int TreeCharToItem(HWND treeList, char ch);
