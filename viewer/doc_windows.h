// The document window list (every document window's handle, ending in a zero entry) and the
// window kind list (each document window with the picture of its kind, for the Window menu).
#pragma once

#include "windows.h"

// The document window list.
void AddDocWindow(HWND window);     // nothing when already listed
BOOL RemoveDocWindow(HWND window);  // TRUE when it was listed
// From *index on, the next listed window that still exists and whose class is className
// (ignoring case), or any window for a null name; entries of destroyed windows are dropped.
// Returns 0 at the end; *index moves past the entry returned.
HWND NextDocWindow(int *index, LPCSTR className);
BOOL IsDocWindowOfClass(HWND window, LPCSTR className);
int DocWindowCount();

// The window kind list.
void AddWindowKind(HWND window, HBITMAP picture);
void RemoveWindowKind(HWND window);
HBITMAP WindowKindPicture(HWND window);  // 0 when not listed

// Frees both lists at exit.
void FreeDocWindowLists();
// Forgets both lists without freeing them (their memory went with the kernel's state).
void ForgetDocWindowLists();
