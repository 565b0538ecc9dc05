// The resumable file search: the search state, the stages of FindNextFile (the mask's own
// file, its directory, the tree and the further disks), the Match dialog and the directory
// walker.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "dirs/dirs.h"
#include "windows.h"

// Answers of the Match dialog beyond IDYES (6 View), IDNO (7 Skip) and IDCANCEL (2).
#define MATCH_ERASE 883
#define MATCH_LAUNCH 885
#define MATCH_EDIT 886
// Controls of MatchBox.
#define IDC_MATCH_DIR 884
#define IDC_MATCH_NAME 880
#define IDC_MATCH_VIEW 882
#define IDC_MATCH_SKIP 881

struct SearchState {
    INT16 stage = 0;          // 0 new search, 1 the mask's own directory, 2 the directory tree
    BOOL searchMode = FALSE;  // the Search command runs: size, date and content criteria apply
    BOOL allDisks = FALSE;    // go on with the drives of SearchDisks after this one
    BOOL listMode = FALSE;    // results go to a search-result window: no Match dialog
    char namePart[PATH_SIZE] = "";  // name and extension of the mask
    char fullSpec[PATH_SIZE] = "";
    char startDir[PATH_SIZE] = "";    // drive and directory of the mask, ending in a backslash
    char currentDir[PATH_SIZE] = "";  // the directory being searched, ending in a backslash
    char shownDir[PATH_SIZE] = "";
    BOOL wildcards = FALSE;
    INT16 originalDrive = 0;     // drive (A = 1) current when the disk walk began; 0 none
    DWORD searchedDrives = 0;    // bit n: drive A + n was walked in this search
    int matchDefault = IDYES;    // remembered for the whole run
    unsigned openError = 0;      // DOS error of opening the mask as a file
    BOOL treeAsked = FALSE;      // the tree walk of this search has begun
    BOOL walkerStarted = FALSE;  // the walker stands in the tree
    BOOL dirFirst = TRUE;        // restart the enumeration of the directory being searched
    EntrySearch entries;         // the search's own enumeration of that directory
    char foundPath[PATH_SIZE] = "";
    HWND progressDialog = 0;  // SrchBox while it runs
    HWND resultWindow = 0;    // the search-result window in list mode
    int foldersPassedOver = 0;
    BOOL stopped = FALSE;  // the user ended the search (Cancel, No): the end is not told  //
                           // unreadable or too deep folders, reported at the end
};
extern SearchState g_fileSearch;

// Where the search reaches parts built above it; the shell installs them. Each may be null.
struct FileSearchEngineHooks {
    // The text search over the view's file buffer (FindInView).
    int (*findInView)(HWND owner, int findNext, int patternLength, int interactive) = nullptr;
    // 1 when a key or button press for window was waiting (PollAbort).
    int (*pollAbort)(HWND window, int which) = nullptr;
    // The directory windows' current directory (empty or null when there is none).
    LPCSTR (*dirWindowsPath)() = nullptr;
    void (*setDirWindowsPath)(LPCSTR path) = nullptr;
    // Grays or enables the File menu's Next.
    void (*enableNext)(BOOL enable) = nullptr;
    // Launch and Edit of a found file.
    void (*launchFile)(LPCSTR path) = nullptr;
    void (*editFile)(LPCSTR path) = nullptr;
    // The frame's pending list for Next: count items of list in mode (1 = open in a view),
    // from position 0; count 0 forgets it and grays Next and the list commands.
    void (*setPendingList)(HWND list, int count, int mode) = nullptr;
    // The frame's automatic Open after a search that left no document window (the AutoOpen
    // setting decides; it does nothing while a document window is open).
    void (*autoOpen)() = nullptr;
    // The text search's own "file search runs" flag follows searchMode.
    void (*searchModeChanged)(BOOL on) = nullptr;
};
extern FileSearchEngineHooks g_fileSearchEngineHooks;

// The next accepted file: its handle (0 or more, closed again) with the view's file record
// filled; -1 when there is none or the user stopped, -2 after Launch, -3 after Edit.
int SearchNextFile(HWND owner, LPCSTR mask, BOOL useCurrentDir);
// Starts or ends the Search command's mode. The flags that the file buffer (no mode question:
// a file that does not look like text goes to hex), the text search (no search cursor per
// file) and the disk cursor read for "a file search runs" follow it from here.
void SetSearchMode(BOOL on);
// Ends the search: stage 0, the DOS searches it holds closed, the walker freed, Next grayed,
// back to the drive current when the disk walk began.
void ClearFileSearch();
// The Match dialog's answer for path; 6 at once in list mode.
int AskMatch(HWND owner, LPCSTR path);
BOOL MATCHDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// "Could not open matching file %s." (or, in a content search, the find-string form).
void ShowOpenError(LPCSTR path);
// The text of a DOS error code for messages ("File not found", ... or "Error %d occurred").
void DosErrorText(unsigned code, LPSTR out, int size);

// The next directory of a pre-order walk: 1 with path set (ending in a backslash), 0 when the
// walk is over, 2 when memory for a level could not be had. start = 1 begins at path. Links to
// directories, the host's system trees and folders whose path would not fit are never entered
// (the last two are counted in g_fileSearch.foldersPassedOver).
int WalkNextDirectory(LPSTR path, int start);
// Frees the walker's levels.
void EndDirectoryWalk();
