// The directory subsystem's public face: the entry enumerator that the listings and the file
// search share, path classification and drive changes, file deletion, the selection list of a
// list box, the drive list with the disk cursor, and the directory window's commands.
#pragma once

#include <cstdint>

#include "dirs/dir_commands.h"
#include "dirs/drives.h"
#include "windows.h"

// ---- Entry enumeration ----------------------------------------------------------------------

// Room for a shown name: "[" + an 8.3 name + "]" and the terminator.
constexpr int kShownNameSize = 16;

// What FindNextEntry learnt about the entry it returned last, beyond the shown name.
struct FoundEntry {
    int64_t size = 0;        // the true size in bytes (0 for a directory)
    int64_t mtime = 0;       // last modification, seconds since 1970
    WORD time = 0;           // DOS time of last write
    WORD date = 0;           // DOS date of last write
    unsigned attrib = 0;     // DOS attributes (_A_RDONLY, _A_HIDDEN, _A_SYSTEM, _A_SUBDIR, _A_ARCH)
    BOOL isDirLink = FALSE;  // a link to a directory: listed as a directory, never entered
    BOOL isRegular = FALSE;  // a regular file (not a directory, device, pipe or socket)
};

// One enumeration's state. Enumerations may nest or interleave when each has its own.
struct EntrySearch {
    find_t find{};
    BOOL running = FALSE;     // a search is open in find (closed when it ends)
    char pattern[170] = "";   // the lower-cased name pattern, empty when DOS matches the name
    unsigned attributes = 0;  // the DOS mask the enumeration was started with
    FoundEntry entry;         // the entry returned last
    int64_t totalBytes = 0;   // sizes of the entries returned since the first call
    int64_t freeBytes = 0;    // free bytes of the drive, from the first call
    int64_t driveBytes = 0;   // total bytes of the drive, from the first call
    unsigned lastError = 0;   // the DOS error that ended the enumeration (18, 2, 3, ...)
    // Set by a caller that needs names and kinds only (a list of names): the matches of a
    // pattern are not read for their status, so size and times stay 0, and the drive's space
    // is not asked.
    BOOL namesOnly = FALSE;
};
// The enumeration FindNextEntry uses when it is given none (the directory listing's).
extern EntrySearch g_entrySearch;

// Returns 0 when no further entry exists, 1 for a file, 2 for a directory (shown as
// "[name]"). spec is a path whose final part may hold a mask ("*.txt", "*read*"); nameOut
// (kShownNameSize bytes) receives the shown name: lower case, capitals for hidden and system
// entries. first is 1 on the first call for a spec, 0 after. attributes is the DOS mask to
// search with (the listing passes _A_RDONLY; _A_HIDDEN and _A_SYSTEM are added by the
// HiddenFiles and SystemFiles settings). "." and ".." are returned like any directory.
// The entry's figures are left in search->entry; a first call also fills the drive's free and
// total bytes. Calling with first = 1 again, or running to 0, releases the previous search;
// EndEntrySearch releases one that is left early.
int FindNextEntry(LPCSTR spec, LPSTR nameOut, int first, unsigned attributes,
                  EntrySearch *search = nullptr);
void EndEntrySearch(EntrySearch *search = nullptr);

// Rewrites a decimal number text in place with commas between groups of three digits
// ("1234567" -> "1,234,567"); trailing blanks go first. text must have room for the commas.
void GroupDigits(LPSTR text);

// ---- Paths and drives -----------------------------------------------------------------------

// Bits of ClassifyPath.
enum PathClass {
    PATH_FILE = 1,         // an existing entry that is no directory, or an unknown name part
    PATH_WILDCARDS = 2,    // holds one of * + ? [
    PATH_DIRECTORY = 4,    // names a directory, holds a backslash, or begins with "."
    PATH_DRIVE = 8,        // holds a drive colon
    PATH_WILD_DRIVE = 16,  // the drive letter is * or ?
};
// Classifies a typed path; 0 when its drive is invalid or not ready.
int ClassifyPath(LPCSTR path);
// Makes drive (A = 1) current: 0 on success; otherwise shows "Could not change to that
// drive", goes back to the previous drive and directory and returns non-zero.
int ChangeDrive(int drive);

// ---- Deletion -------------------------------------------------------------------------------

// Deletes one file. confirmed = 1: the caller has asked already (a read-only file is still
// asked about); chain = 1: the frame goes on with its next selected file afterwards. Returns 0
// when the file is gone or the user kept a read-only file, else the C library error number.
// Every directory window listing the file's folder is read again; views of it close.
int EraseFile(HWND owner, LPCSTR name, int confirmed, int chain);

// Every directory window listing the folder of file (a DOS path, made absolute against DOS's
// current directory) reads its listing again, keeping its selected names: for a file written.
void RereadFolderOf(LPCSTR file);

// ---- Selection list -------------------------------------------------------------------------

// One selected item of a list box, copied: its text (behind an optional directory prefix, cut
// at the first space) in a global block of its own.
struct SelectionItem {
    HGLOBAL handle = 0;
    WORD size = 0;
    WORD index = 0;  // the item's index in its list box
    LPSTR text = nullptr;
};
// The frame's list for Next, Edit, Launch and Delete.
struct SelectionList {
    SelectionItem *items = nullptr;
    int count = 0;
    int next = 0;          // the next position Next opens
    int mode = 0;          // 1 = open in a view window
    HWND source = 0;       // the list box the list was built from
    BOOL opening = FALSE;  // a Next is opening an item: the list must stay
};
extern SelectionList g_selectionList;

// Copies the selected items of listBox. Returns their number (no list is built when it is 0
// or not above minimum) or -1 when memory ran out ("Not enough free memory\nfor multiple
// selection"). prefix (a directory, or null) goes before each text, with a backslash added
// when missing.
int BuildSelectionList(HWND listBox, int minimum, LPCSTR prefix);
// Frees the list and its items; does nothing while a Next is opening an item.
void FreeSelectionList();
// The frame's Open without a name: opens every remaining file of a pending list (mode 1) in a
// view, deselects the list it came from and forgets it. FALSE when no list is pending.
BOOL OpenPendingList();

// ---- Hooks ----------------------------------------------------------------------------------

// The steps of higher layers the directory windows take part in (the matcher of the text
// search, the document window lists and views of the viewer, the frame's window rules). The
// shell installs them at start-up (InstallDirHooks); an empty hook does nothing, and an empty
// matcher falls back to plain "*" and "?" masks.
struct DirHooks {
    // 1 when the whole name matches the lower-case mask pattern.
    int (*matchName)(const char *pattern, const char *name) = nullptr;
    // 1 when the pattern is well formed.
    int (*checkPattern)(const char *pattern) = nullptr;
    // Discards the key and mouse-button presses waiting for the focus window.
    void (*pollAbort)(HWND window) = nullptr;
    // Adds a new document window to the document window list and the window kind list.
    void (*addDocWindow)(HWND window, HBITMAP picture) = nullptr;
    // Drops a document window from both lists.
    void (*removeDocWindow)(HWND window) = nullptr;
    // Closes every view window showing the file or a file below the directory (full DOS path).
    void (*closeViewsOf)(LPCSTR path) = nullptr;
    // Deletes the lines naming the full path from every search-result window.
    void (*dropResultLines)(LPCSTR path) = nullptr;
    // The frame's menu state for the window, and the file items (Delete, Edit, Launch).
    void (*updateMenuState)(HWND window) = nullptr;
    void (*enableFileItems)(BOOL enable) = nullptr;
    // The frame goes on with its next file after a chained deletion.
    void (*continueChain)() = nullptr;
    // Opens a file in a view window; TRUE when a view shows it.
    BOOL (*openFileInView)(LPCSTR path) = nullptr;
    // The full path of the file a view (kind 1) or an editor (kind 2) shows; an editor also
    // gives its text up (marked unmodified and closed). FALSE when there is none.
    BOOL (*documentFile)(HWND document, int kind, LPSTR path, int size) = nullptr;
    // Launches a file with its associated program; opens one in an editor window.
    void (*launchFile)(LPCSTR path) = nullptr;
    void (*editFile)(LPCSTR path) = nullptr;
    // Greys Next and clears the next-file flag.
    void (*noNextFile)() = nullptr;
};
extern DirHooks g_dirHooks;
