// Entry points the shell calls that belong to other subsystems. Those not yet built have a
// placeholder in shell/pending_windows.cpp until their owner replaces it (delete it then); the
// view window's (QUENMDICHILDWNDPROC, InitViewerState, OpenFileInView, SaveCurrentViewState,
// MarkCurrentViewClosing, NoteAppReactivated) live in viewer/view_window.cpp.
#pragma once

#include "windows.h"

// Window procedures of the document windows and their children.
LRESULT QUENMDICHILDWNDPROC(HWND, UINT, WPARAM, LPARAM);  // view windows
LRESULT QUENDIRWNDPROC(HWND, UINT, WPARAM, LPARAM);       // directory windows
LRESULT QUENTITLEWNDPROC(HWND, UINT, WPARAM, LPARAM);     // a view's title-lock pane
LRESULT QUENSRCHWNDPROC(HWND, UINT, WPARAM, LPARAM);      // search-result windows
LRESULT QUENEDITWNDPROC(HWND, UINT, WPARAM, LPARAM);      // editor windows
LRESULT CONTROLBARWNDPROC(HWND, UINT, WPARAM, LPARAM);    // the button bar
LRESULT QUENDISKWNDPROC(HWND, UINT, WPARAM, LPARAM);      // a directory window's drive bar
LRESULT QUENSPLITWNDPROC(HWND, UINT, WPARAM, LPARAM);     // a directory window's splitter

// Reads the file types' list ("Special Types") and sets up their look-up (shell/view_setup.cpp).
void ReadSpecialTypes();
// The view windows' shared state, set up when the frame is created.
void InitViewerState();
// Creates the button bar's contents (combo box subclass, button icons) once the bar exists.
void InitButtonBar(HWND bar, HWND combo);
// Opens an existing file in a view window; TRUE when a view window shows it.
BOOL OpenFileInView(LPCSTR path);
// Opens a directory window for the drive root (for example "C:\").
BOOL OpenDirWindow(LPCSTR driveRoot);
// Opens the pending selection list of files (Next); FALSE when no list is pending.
BOOL OpenPendingList();
// The current-file rule before a file is opened; 0 means the active document window.
void ApplyCurrentFileRule(HWND window);
// The frame's command routing and menu state for everything but start-up and exit.
LRESULT FrameCommand(HWND frame, WPARAM wParam, LPARAM lParam);
// Saves the current view's state into its window data (before the frame is minimised).
void SaveCurrentViewState();
// Marks the current view window as the one being closed (frame destruction).
void MarkCurrentViewClosing();
// Tells the view windows that the application was activated again (re-check the file, ignore
// the activating click); closes a current view whose file can no longer be opened.
void NoteAppReactivated(HWND frame);
// The auto-open rule of the frame's window rules.
void AutoOpenRule(BOOL ignoreIconic);
// An existing directory window showing driveRoot, or 0.
HWND FindDirWindow(LPCSTR driveRoot);
