// The live view context: the state of the one current view window beyond the file buffer
// (the look, title lock, bars and position records, the layout, the page's rows), and WinData,
// the record each view window keeps those records in while another view is current.
#pragma once

#include <vector>

#include "app/app_state.h"
#include "viewer/file_buffer.h"
#include "windows.h"

#define VIEW_CLASS "QuenViewClass"
#define VIEW_VSCROLL_ID 9000
#define VIEW_HSCROLL_ID 9001
#define VIEW_INFO_ID 9002
#define VIEW_EXTRA_WINDATA 0  // window extra bytes: the WinData pointer
#define VIEW_EXTRA_HANDLE 4   // and its global memory handle

// The selection (0 none, 1 whole lines, 2 characters).
struct ViewSelection {
    LONG startLine;
    LONG endLine;
    INT16 startColumn;  // 1-based display columns
    INT16 endColumn;
    INT16 state;
};

// The per-view records. Each is kept whole in the live context (or, for the block, modes and
// selection, in the file buffer's globals) while its view is current and in the view's WinData
// while another view is: switching views copies records, so a field added to one of them is
// saved and restored with no further code.

// The look: font, colours and background brush, and whether binary rows show their CR and LF.
struct ViewLook {
    HFONT font;
    COLORREF textColor;
    COLORREF backColor;
    HBRUSH backBrush;
    BOOL showCrLf;
    BOOL utf8;  // text lines are decoded from UTF-8
};

// The title lock: the pane showing the locked lines, its text, and which lines it holds.
struct TitleLock {
    HWND titlePane;
    HGLOBAL titleText;
    LONG titleFirstLine;
    INT16 titleLines;
    INT16 titleHeight;
};

// The view's own scroll bars, and whether the vertical one is in force for this view.
struct ViewBars {
    HWND vScroll;
    HWND hScroll;
    BOOL vBarShown;
};

// Where the view stands beyond what its file block holds.
struct ViewPosition {
    BOOL atEnd;   // the last line of the file was visible at the last status line
    BOOL follow;  // follow mode: the view keeps up with a growing file
    // With wrapped lines: the rows of the top line above the page, while that line is topRowLine
    // (a top line set elsewhere starts at its first row).
    LONG topRowLine;
    INT16 topRow;
};

// One view window's saved state.
struct WinData {
    HWND window;  // the view window itself; checked on every save and restore
    FileBlock file;
    ViewModes modes;
    ViewSelection selection;
    ViewLook look;
    TitleLock titleLock;
    ViewBars bars;
    ViewPosition position;
    // Save and restore's own: the top line's file offset, to go back to the same place after
    // the buffer is read again; the file's modification time in seconds, so a change within
    // the minute the date text shows is noticed too.
    int64_t topOffset;
    int64_t fileTime;
};

// The areas of the current view, in client coordinates.
struct ViewLayout {
    RECT client;
    RECT text;
    RECT status;
    RECT hScroll;
    RECT vScroll;
    RECT pie;
    RECT lineNumber;
    int lineNumberValueX;  // where the number starts, after "Line:"
    RECT positionBitmap;
    RECT stripBitmap;
    RECT fileText;
    int logPixelsX;
    int logPixelsY;
    int vScrollWidth;
    int hScrollHeight;
};

// One part of the found match to draw inverted: row of the page (0-based), first display
// column counted from the horizontal column (1-based), length (-1 for the whole row).
struct MatchSpan {
    INT16 row;
    INT16 start;
    INT16 length;
};

struct ViewContext {
    HWND current;      // the current view window, 0 for none
    WinData *winData;  // the current view's record
    BOOL fileLoaded;   // a file is loaded into the buffer
    BOOL openingFile;  // a file is being opened: the new window's first focus and paint keep state
    BOOL ruleApplied;  // the opener has already run the current-file rule for this open
    HWND closingWindow;  // the window being closed: its messages go to the default processing
    BOOL messageBoxUp;   // a message box of a view is up: focus changes are ignored
    BOOL recheckFile;    // the application was activated again
    BOOL ignoreClick;    // the next left click only activates
    BOOL printing;       // a print job runs: painting is put off
    BOOL repaintDue;

    BOOL vBarOption;  // the "Vert Scroll Bar" option

    // The current view's records (see WinData).
    ViewBars bars;
    TitleLock titleLock;
    ViewLook look;
    ViewPosition position;

    ViewLayout layout;
    int lineHeight;
    int charWidth;
    INT16 pageColumns;
    INT16 pageRows;  // whole rows the text area shows

    LONG paintedTop;
    LONG paintedBottom;
    INT16 paintedHColumn;
    int lastTopPercent;  // what the pie last showed; -1 forces a drawing
    int lastBottomPercent;
    BOOL thumbDragging;

    HWND infoWindow;  // the right-button information window, 0 when not up
};

// The page formatter's state.
struct PageState {
    LONG lastFormattedTop;  // -1 after a reset, 0 after a text-mode formatting
    WORD foundDisplayColumn;
    WORD foundDisplayLength;       // the match's columns on its row (text rows)
    INT16 foundRow;                // row of the found match on the page, -1 when not on it
    INT16 rowCount;                // rows formatted
    std::vector<MatchSpan> spans;  // the found match's parts, ended by row -1
    // Wrapped lines: each row's file line and first display column (0-based), and where the
    // page stands.
    std::vector<LONG> rowLine;
    std::vector<INT16> rowColumn;
    INT16 topLineRows;  // rows of the top line
    INT16 linesShown;   // lines from the top line placed whole
    LONG nextLine;      // the first row below the page: its line and row within it
    INT16 nextRow;
    BOOL reachesEnd;  // the file's last row is on the page
    BOOL wrapShort;   // the block ended before the page was full
};

extern ViewContext g_view;
extern ViewSelection g_selection;
extern PageState g_page;

// Hooks for the parts built around the view window. Each may be null.
struct ViewHooks {
    // Replacements for the view's own key and scroll bar handling (HandleViewKey and
    // HandleViewScroll) when set.
    void (*keyDown)(HWND view, WPARAM key, int repeat);
    void (*scroll)(HWND view, UINT msg, WPARAM code, LPARAM lParam);
    // The mouse and timer messages of the selection.
    BOOL (*mouse)(HWND view, UINT msg, WPARAM wParam, LPARAM lParam);
    // The button bar's find box gives its text to the find request and the focus back before
    // a press in the view is taken (the find box was dropped down over the view).
    void (*barPreamble)();
    // Save As of a gathered selection: the block (which it frees) and its length.
    int (*saveSelection)(HWND owner, HGLOBAL block, DWORD length);
    // The title lock's auto lock after an open.
    void (*autoLock)(HWND view, LONG lockStart, LONG lockEnd);
    // The frame's window rules and menu state.
    void (*menuStateForView)();
    void (*menuStateReset)();
    void (*enableBarCombo)();
};
extern ViewHooks g_viewHooks;
