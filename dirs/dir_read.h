// Reading a listing: the entry enumerator with its masks, the collector that gathers, sorts and
// hands the names to the file list, the four orders and the sort.
#pragma once

#include <cstdint>

#include "dirs/dirs.h"
#include "windows.h"

// One listed file; a fixed slot of 32 bytes. time and date read together as one key with the
// date in the high half (DateKey).
struct DirEntry {
    char name[14];
    WORD time;
    WORD date;
    int64_t size;
};
static_assert(sizeof(DirEntry) == 32, "a listing slot is 32 bytes");
inline DWORD DateKey(const DirEntry &e) { return ((DWORD)e.date << 16) | e.time; }

// The collector's requests (the numbers of the list box messages they stand for).
enum CollectRequest {
    COLLECT_RESET = 1029,
    COLLECT_ADD = 1025,
    COLLECT_FINISH = 9,
};

using EntryCompare = int (*)(const void *a, const void *b);
int CompareNames(const void *a, const void *b);
int CompareTypes(const void *a, const void *b);
int CompareDates(const void *a, const void *b);
int CompareSizes(const void *a, const void *b);
// The comparator of a sort kind; null for SortNone.
EntryCompare ComparatorFor(int sortKind);

// Sorts count slots of width bytes in place, ascending; an ordered block is left untouched.
// Not stable.
void SortEntries(void *base, size_t count, size_t width, EntryCompare compare);

// The collector: reset, add (with the figures of g_entrySearch.entry) and finish (sort by
// sortKind and fill listBox). font measures the names for the column width. Returns 1.
int CollectEntry(HWND listBox, int request, LPCSTR name);
void SetCollectorFont(HFONT font, int sortKind);

// Refills the current directory window's file list from its path and the filespec. 1 when the
// list was filled (maybe empty), 0 after "Invalid filespec" or another error's message.
int ReadDirectory(HWND fileList);

// The DOS error's text for messages ("Access denied", ...).
LPCSTR DosErrorText(unsigned error);
// path + tail into out (size bytes); FALSE, with out untouched, when it does not fit.
BOOL JoinPath(LPSTR out, int size, LPCSTR path, LPCSTR tail);
