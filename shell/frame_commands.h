// The frame's command routing, menu state and window rules: which document window a command
// is meant for (ClassifyFocus), what the frame does itself and what it hands on, how the menu
// is enabled, greyed, checked and relabelled as the active window changes, menu help with F1,
// and the rules for opening, closing and cycling document windows.
#pragma once

#include "windows.h"

// Document window kinds.
#define KIND_NONE 0
#define KIND_VIEW 1
#define KIND_EDITOR 2
#define KIND_RESULT 3
#define KIND_DIR 5

#define EDIT_CLASS "QuenEditClass"
#define SRCH_CLASS "QuenSrchClass"
#define DIR_CLASS "QuenDirClass"

// Pending list modes (how Next treats the files of the pending list).
#define PENDING_VIEW 1
#define PENDING_EDIT 2
#define PENDING_LAUNCH 4

struct FrameState {
    INT16 menuKind;           // kind the menu was last set up for
    INT16 nextFileAvailable;  // a list of files is pending for Next
    HWND pendingListWindow;   // where the pending files came from; 0 when none
    HGLOBAL pendingList;      // the pending files (owned by the search-result windows)
    INT16 pendingIndex;
    INT16 pendingCount;
    INT16 pendingMode;    // PENDING_VIEW, PENDING_EDIT or PENDING_LAUNCH
    INT16 busyWithList;   // the frame works through the pending list
    INT16 closingAll;     // Close or Close All runs
    HWND focusAtCommand;  // the focus when Find, Go to Line or Search started
    UINT menuItem;        // the last item reported by WM_MENUSELECT
    char deleteFileText[40];
    char deleteFilesText[40];
    char deleteDirText[40];
    char deletePlainText[40];
};
extern FrameState g_frameState;

// The kind of a window (normally the one with the focus), its document window and the inner
// control a command acts on (either out pointer may be null).
int ClassifyFocus(HWND window, HWND *document, HWND *inner);

// The frame's WM_COMMAND for everything but Open and Exit.
LRESULT FrameCommand(HWND frame, WPARAM wParam, LPARAM lParam);
// The frame's menu messages (WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_ENTERIDLE).
// TRUE when the message is done; FALSE when the default frame procedure should see it too.
BOOL FrameMenuMessage(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam);

// Classifies window, records the menu kind and applies the menu state for that kind.
void UpdateMenuState(HWND window);
// Unless a view is the menu's kind: Delete, Edit and Launch all enabled or all greyed.
void EnableFileItems(BOOL enable);
// The four Delete item texts for the confirm flag.
void BuildDeleteTexts(BOOL confirm);
// The Launch item's text for the confirm flag.
void SetLaunchItemText(BOOL confirm);
// TRUE when the frame menu's item for command is greyed (or absent).
BOOL IsCommandGreyed(UINT command);
// Greys Next and clears next file available.
void NoNextFile();

// The window rules. ApplyCurrentFileRule and AutoOpenRule are declared in app/pending.h.
// Closes an editor, search-result or directory window: 1 when it is gone, 0 when it refused.
int CloseDocumentWindow(HWND window);
void AutoOpen(BOOL ignoreIconic);
// Next window (320), Close (102), Close All (96).
void NextWindow();
void CloseCommand();
void CloseAllCommand();

// Runs a modal dialog of the program's resources, owned by owner (the frame when 0).
int RunDialog(HWND owner, DLGPROC proc, LPCSTR templateName);

// The menu help for a command: its help topic, or "No help available.".
void ShowMenuHelp(UINT command);
// The help context of a menu command; 0 when it has none.
DWORD MenuHelpContext(UINT command);

// Connects the view windows to the menu state (called when the frame is created).
void InstallFrameHooks();
