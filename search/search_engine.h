// The search engine: the range search (one string, or two combined with AND, OR and Not, over
// bytes in memory) and the two drivers over it, the view search that walks the file block by
// block and the editor search with its replace loop.
#pragma once

#include "app/find_pattern.h"
#include "windows.h"

// What kind of text the range search runs over; it decides where a line ends for AND and how a
// pattern match that runs to a line end is measured.
enum SearchTextKind {
    SearchTextLines = 0,   // a view in text mode: every line ends in a zero byte
    SearchHexRows = 1,     // a view in hex mode: the file's bytes as they are
    SearchRawRows = 2,     // a view in raw (binary) mode: the file's bytes as they are
    SearchEditorText = 3,  // an editor's text: lines end in CR LF, the text in a zero byte
};

// The engine's state kept between searches.
struct TextSearchState {
    // The pattern length of the last search started from a dialog or the button bar; Find
    // Next reuses it.
    WORD findLength;
    // Length of the last segment the Not search found, per string (0 string 1, 1 string 2).
    WORD notLineLength[2];
    // A search runs (set while FindInView or FindInEditor work).
    BOOL busy;
    // The file search drives the view search: the cursor is left alone.
    BOOL fileSearchRunning;
    // The kind of the text searched now.
    SearchTextKind textKind;
};
extern TextSearchState g_search;

// A match, a Not segment (before its zero byte) and an AND pair are bounded by this.
constexpr int kSearchSpan = 256;

// 1 when string 1 (its hexLen1 bytes) or, with boolean options, string 2 (its hexLen2 bytes)
// holds a byte 0x00, 0x0D or 0x0A.
int HasSpecialBytes();

// The first match of string within length bytes from start, or null. For a plain string
// *matchLength is the number of bytes to compare; for a pattern (isRegExp) it receives the
// match's length.
const char *FindString(const char *start, const char *string, int length, int *matchLength);
// The start of the first segment (up to and including the next zero byte, at most 257 bytes)
// that does not contain string, or null. The segment's length goes to
// g_search.notLineLength[which] (which: 0 for string 1, 1 for string 2).
const char *FindSegmentWithout(const char *start, const char *string, int length, int *matchLength,
                               int which);
// The current find request over length bytes from start: boolean options, operators and Not
// applied. *wholeLine is 1 when the match stands for a whole line (a Not match).
const char *FindInRange(const char *start, int length, int *matchLength, int *wholeLine);

// 1 when a key press (bit 1 of which) or a left button press (bit 2) addressed to window or one
// of its descendants was waiting; the message is taken from the queue.
int PollAbort(HWND window, int which);

// Searches the current view for the find request. owner owns the message boxes and its input
// stops the search; findNext 0 for a new search, 1 for Find Next; patternLength is kept as
// findLength for a new search; interactive 1 when a user started the search. 1 when found: the
// match is stored in the file buffer (foundLine, foundColumn, foundLength) and the top line
// moved so the match is on screen (the block for it loaded). 0 when not: the view is back at
// its top line.
int FindInView(HWND owner, int findNext, int patternLength, int interactive);

// Searches the editor whose EDIT control has the focus, replacing when replaceOn is set.
// 1 when found (or replacing took place), 0 when not.
int FindInEditor(HWND owner, int findNext, int patternLength, int interactive);
// The same over a given EDIT control (FindInEditor finds it from the focus).
int FindInEditControl(HWND owner, HWND edit, int findNext, int patternLength);

// The dialog procedure of ReplaceDlg: ends with 6 Yes, 7 No, 101 All or 2 Cancel.
BOOL REPLACEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
#define IDC_REPLACE_ALL 101

// Message boxes of the search and the find dialogs go through this seam (MessageBox when null).
extern int (*g_searchMessageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int SearchMessage(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
