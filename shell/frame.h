// The program's entry, its one-time set-up, the frame window with its MDI client, the splash
// window and the orderly exit.
#pragma once

#include "windows.h"

#include "app/dialog_color.h"

#define FRAME_CLASS "QuenMainClass"
#define MDI_CLIENT_ID 10000
#define FIRST_CHILD_ID 4100
#define WINDOW_MENU_POS 4  // the "&Window" popup
#define SPLASH_TIMER 1222  // removes the splash one second after the first document window
#define SPLASH_TIMER_MS 1000
#define WM_FREEGLOBAL (WM_USER + 17)  // 1041: the frame frees the global block in wParam

// Commands the shell itself handles (the full list is in resource.h).
#define CMD_OPEN 101
#define CMD_CLOSE 102
#define CMD_EXIT 103
#define CMD_CLOSE_ALL 96
#define CMD_BUTTON_BAR 1000
#define CMD_OPEN_DEFERRED 1100  // opens the names Open put aside while a modal window was up

BOOL InitApplication(HINSTANCE inst);
BOOL InitInstance(HINSTANCE inst, int show);
LRESULT QUENFRAMEWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT QUENSPLASHWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ABOUT(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the message loop until the quit message; returns its code.
int RunMessageLoop();
// True when text scans as two decimal integers ("12 34"): such a command line is ignored.
BOOL IsTwoIntegers(LPCSTR text);
// Starts the splash timer on the frame while the splash is up (first document window created).
void StartSplashTimer();
// Removes the splash window and its timer.
void RemoveSplash();
// The widest notice line of the splash and the height of one line, in pixels.
void SplashTextExtent(int *widest, int *lineHeight);
// Handles Open (101) with an optional name; lParam is 0, the accelerator form or a text.
void FrameOpen(HWND frame, LPARAM lParam);
// The exit prompts of WM_CLOSE and WM_QUERYENDSESSION; FALSE when an editor refused.
BOOL FrameQueryClose(HWND frame);

// Reads the Window setting's "top left bottom right" into a position and size; FALSE when it
// does not hold a usable rectangle.
BOOL ParseFrameRect(LPCSTR value, int *x, int *y, int *w, int *h);

// The notice lines, kept scrambled in the program; Unscramble writes the plain text to out.
void UnscrambleNotice(int index, LPSTR out, int size);
#define NOTICE_SPLASH_1 0
#define NOTICE_SPLASH_2 1
#define NOTICE_ABOUT_1 2  // the About box's lines, for its items 222 to 225
#define NOTICE_COUNT 6

// The current path and file mask that Open leaves for the directory window.
extern char g_currentPath[170];
extern char g_openMask[170];
