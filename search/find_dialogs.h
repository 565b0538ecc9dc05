// The Find and Advanced Find dialogs that fill the find request, the hexadecimal string
// parser, and the find history the button bar's Find box lists.
#pragma once

#include "app/find_pattern.h"
#include "viewer/viewer.h"
#include "windows.h"

// Control ids of FindBox.
#define IDC_FIND_STRING 470
#define IDC_FIND_IGNORECASE 471
#define IDC_FIND_HEX 472
#define IDC_FIND_LABEL 473
#define IDC_FIND_FROMTOP 474
#define IDC_FIND_MORE 475
#define IDC_FIND_BOOLEAN 476
#define IDC_FIND_REGEXP 477
#define IDC_FIND_REPLACEON 482
#define IDC_FIND_REPLACETEXT 483
#define IDC_FIND_REPLACELINE1 484
#define IDC_FIND_REPLACELINE2 485
// Control ids of AdvFindBox.
#define IDC_ADV_LABEL1 730
#define IDC_ADV_AND 731
#define IDC_ADV_OR 732
#define IDC_ADV_NOT1 733
#define IDC_ADV_NOT2 734
#define IDC_ADV_LABEL2 735
#define IDC_ADV_STRING2 736
#define IDC_ADV_STRING1 737

// What the Find dialog searches in.
enum FindTargetKind { FindTargetOther = 0, FindTargetView = 1, FindTargetEditor = 2 };

struct FindDialogState {
    BOOL openAdvanced;     // set by the caller for one dialog: open Advanced Find at once
    BOOL patternOnly;      // set by the file search criteria: OK only sets the pattern
    BOOL findNextEnabled;  // a Find dialog was confirmed once (Find Next is enabled)
    FindTargetKind target;
    HWND targetWindow;  // the view or editor window
    HWND targetEdit;    // the editor's EDIT control
};
extern FindDialogState g_findDialog;

// Where the dialogs reach parts built around them. Each may be null.
struct FindHooks {
    // The view's selected text when a character selection is offered as the default find
    // string (see SelectionOffered); FALSE when there is none.
    BOOL (*viewSelectionText)(LPSTR out, int size);
    // Shows the current view after the search moved its top line or match (scroll bars, page,
    // highlight); InvalidateRect of the view when null.
    void (*showViewMatch)(HWND view);
};
extern FindHooks g_findHooks;

// A view selection is offered as the default text when it is a character selection on one
// line spanning fewer than 80 characters.
BOOL SelectionOffered(const ViewSelection &selection);

BOOL FINDDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ADVFINDDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Converts typed hexadecimal text. bytes holds the text on entry; it is copied to hexText and
// bytes receives the converted bytes (not terminated); *count and *hexLen the byte count.
// 1 converted, 0 the user turned hex off (control 472 of owner unchecked), -1 the user kept
// hex on (the caller stays in its dialog).
int ParseHexString(HWND owner, LPSTR hexText, LPSTR bytes, int *count, WORD *hexLen);

// Shows the current view after a search changed its top line or match.
void ShowViewMatch(HWND view);
