// The button bar: "Find:", the find box (a drop-down combo box of the find history) and twelve
// buttons drawn by the program, each posting its menu command to the frame.
#pragma once

#include "windows.h"

constexpr int kBarButtons = 12;

struct BarButton {
    HICON icon;
    WORD command;
    WORD one;  // always 1
    INT16 x, y, width, height;
};
extern BarButton g_barButtons[kBarButtons];

// Fills the button table from the system icon size: x = (index + 5) cx + 4, y = 4,
// width cx - 9, height cy / 2 + 2.
void FillBarButtons(int cx, int cy);
// Installs CBARSUBCLASSPROC on the combo box's edit field; returns the edit field, 0 if none.
HWND SubclassFindCombo(HWND combo);
// -1 takes the typed text as the find text; otherwise restores that history entry. FALSE when
// the text could not be taken (a message said why).
BOOL TakeFindText(int listIndex);
// The focus the find box took, given back after it did its work (the frame's, the view's and
// the bar's press preamble); FALSE when none was recorded.
BOOL ReturnBarFocus();
// The press preamble of the bar, the frame and the view: with a focus recorded, the find box's
// text is taken and the focus goes back.
void BarPressPreamble();

LRESULT CBARSUBCLASSPROC(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);
