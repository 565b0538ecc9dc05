// The search-result windows: an MDI child of QuenSrchClass whose list box (id 10) collects the
// accepted files or their matching lines, and the carry-over into another window when a list
// is full.
#pragma once

#include "windows.h"

#define SRCH_CLASS "QuenSrchClass"
#define IDC_RESULT_LIST 10
#define IDM_RESULT_RUN 20
#define IDM_RESULT_MINIMISE 30
// Window words.
#define SRCH_WORD_LIST 0
#define SRCH_WORD_TEXT 4
#define SRCH_WORD_BACK 8
#define SRCH_WORD_BRUSH 12

// Room of pendingItem, the buffer items are built in.
constexpr int kPendingItemSize = 428;

struct ResultState {
    HWND window = 0;  // the current search-result window and its list box
    HWND list = 0;
    LONG lastListedLine = 0;
    int widestItem = 0;
    HDC measureDC = 0;
    char pendingItem[kPendingItemSize] = "";
    BOOL continueInNewWindow = FALSE;
    int capacity = 32767;  // items a list box holds
};
extern ResultState g_results;

// Creates a search-result window titled mask and posts it the run command; 0 on failure.
HWND CreateResultWindow(LPCSTR mask);
// Adds text to the current result list: its index, or -1 (error) / -2 (no room).
int AddResultItem(LPCSTR text);
// Builds a matching-line item into out (kPendingItemSize bytes): "%s :%6ld: %s", the line's
// text cut to fit, never the path or the number.
void FormatLineItem(LPSTR out, LPCSTR path, LONG line, LPCSTR text);

LRESULT QUENSRCHWNDPROC(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
