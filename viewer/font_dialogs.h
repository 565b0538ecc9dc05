// The font and colour dialogs and the frame's Font and Colors commands: Available Fonts
// (SIZEDLG on SIZEBOX) and Set Colors (COLORDLG on COLORBOX), for the view and the other
// document kinds.
#pragma once

#include "windows.h"

#define IDC_SIZE_LIST 491
#define IDC_SIZE_TYPEFACES 493
#define IDC_SIZE_SAMPLE 494
#define IDC_SIZE_EDIT 495
#define IDC_SIZE_BOLD 110
#define IDC_SIZE_ITALIC 111
#define IDC_SIZE_GENERATE 112
#define IDC_COLOR_SAMPLE 510
#define IDC_COLOR_TEXT 500
#define IDC_COLOR_BACK 501
#define IDC_COLOR_RED 521
#define IDC_COLOR_GREEN 523
#define IDC_COLOR_BLUE 525

constexpr int kMinPointSize = 1;
constexpr int kMaxPointSize = 200;

// What Available Fonts starts from and what it chose.
struct FontChoice {
    char faceName[32];
    int sizeIndex;  // in the typeface's font list
    int points;     // the chosen point size
};
extern FontChoice g_fontChoice;
// What Set Colors edits: the working colours, set before the dialog and read after OK.
struct ColorChoice {
    COLORREF text;
    COLORREF back;
};
extern ColorChoice g_colorChoice;

BOOL SIZEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL COLORDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Refills the sizes list from the font list and selects an entry.
void FillSizes(HWND dlg, int selectIndex);
// The size entry's text: "%d %s%s" with "Bold " and "Italic" as they apply.
void SizeEntryText(int points, BOOL bold, BOOL italic, LPSTR out, int size);
// Clamps a colour level to 0..255.
int ClampLevel(long level);
