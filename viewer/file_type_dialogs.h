// The dialogs of the file types and view modes: Settings by Type (TYPEDLG on TYPESBOX),
// Extended Char Handling (EXTCDLG on EXTCBOX) and Tab Stops (TABDLG on TABBOX).
#pragma once

#include "windows.h"

// Settings by Type.
#define IDC_TYPE_TEXT 650
#define IDC_TYPE_HEX 651
#define IDC_TYPE_BINARY 652
#define IDC_TYPE_CRNEWLINE 654
#define IDC_TYPE_SHOWALL 655
#define IDC_TYPE_SHOWCRLF 656
#define IDC_TYPE_TAB 657
#define IDC_TYPE_EXTENSION 658
#define IDC_TYPE_STRIP 659
#define IDC_TYPE_LINES 660
#define IDC_TYPE_THRU 661
#define IDC_TYPE_AUTOLOCK 662
#define IDC_TYPE_UTF8 663
// Extended Char Handling.
#define IDC_EXTC_CRNEWLINE 460
#define IDC_EXTC_DUMPRAW 461
#define IDC_EXTC_SHOWCRLF 463
// Tab Stops.
#define IDC_TAB_LABEL 450
#define IDC_TAB_EDIT 451

constexpr int kMaxTabSize = 255;  // a tab wider than a text line's columns is refused

BOOL TYPEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL EXTCDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL TABDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The display type radio rules of Settings by Type: checks and enables the dependent boxes
// for the chosen button (IDC_TYPE_TEXT, IDC_TYPE_HEX or IDC_TYPE_BINARY).
void ApplyTypeRadioRule(HWND dlg, int button);
// The editor's own tab width, reached through the program (the editor sits above the viewer).
struct TabHooks {
    int (*editorTab)(HWND editor);
    void (*setEditorTab)(HWND editor, int width);
};
extern TabHooks g_tabHooks;
// The tab size the Tab Stops dialog starts with, and the one it took on OK.
extern INT16 g_tabDialogValue;
