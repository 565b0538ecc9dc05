// Reading a listing: FindNextEntry with its masks and figures, the collector, ReadDirectory.
#include "dirs/dir_read.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/settings.h"
#include "dirs/dir_state.h"
#include "dirs/drives.h"

// Reads a directory by its masks, collects and sorts the names, and fills the file list with them.
// ReadDirectory runs ListPass, which asks FindNextEntry for entry after entry and hands the files
// to CollectEntry; once the loop ends, EndListing has them sorted and put into the list box.
// g_entrySearch links the steps: it holds the running search, the last entry's size and date,
// which CollectAdd copies, and the error that decides on another pass. An add therefore has to
// follow directly on the find that gave the name.
EntrySearch g_entrySearch;
// The hooks may be null. Each is tested before its call here, and name matching then falls back on
// PlainMatch.
DirHooks g_dirHooks;

namespace {

// The collector's state: only one listing is read at a time.
struct EntryList {
    std::vector<DirEntry> slots;
    BOOL failed = FALSE;  // memory ran out: adds are ignored, finish reports it
    int widest = 0;
    HDC dc = 0;
    HWND listBox = 0;
    HFONT oldFont = 0;
    HFONT font = 0;
    int sortKind = SortName;
};
// A reset renews everything here except font and sortKind, which SetCollectorFont sets beforehand.
EntryList s_list;

// The listing's own pass limit for DOS errors other than 2, 3 and 18.
constexpr int kExtraPasses = 1;

// Changes only the letters A to Z, whatever the locale; bytes above 127 stay as they are.
void LowerAZ(char *s) {
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = (char)(*s - 'A' + 'a');
}
void UpperAZ(char *s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = (char)(*s - 'a' + 'A');
}

// "*" and "?" only, for a program without the text search's matcher.
bool PlainMatch(const char *p, const char *n) {
    // Compares case exactly, which works because the pattern and the found name are both
    // lower-cased beforehand. A "*" either matches nothing more or takes one character and is
    // tried again, so "a*c" accepts "ac" and "abbc".
    if (!*p) return !*n;
    if (*p == '*') return PlainMatch(p + 1, n) || (*n && PlainMatch(p, n + 1));
    return *n && (*p == '?' || *p == *n) && PlainMatch(p + 1, n + 1);
}

bool NameMatches(const char *pattern, const char *name) {
    // An empty pattern means that the platform's own search already chose the names.
    if (!*pattern) return true;
    if (g_dirHooks.matchName) return g_dirHooks.matchName(pattern, name) != 0;
    return PlainMatch(pattern, name);
}

bool LooksLikeMask(const char *s) { return strpbrk(s, "*+?[") != nullptr; }

// The final name part of a spec: after the last backslash or colon; a backslash before "!"
// or "-" is an escape of the pattern, not a separator.
const char *NamePart(const char *spec) {
    // "C:\DOS\*.TXT" gives "*.TXT", and a spec ending in a backslash gives an empty part. The
    // result points into spec.
    const char *part = spec;
    for (const char *p = spec; *p; ++p) {
        if (*p == ':' || (*p == '\\' && p[1] != '!' && p[1] != '-')) part = p + 1;
    }
    return part;
}

// Whether the entry the pattern matched is one to return. A pattern's find leaves the files'
// status unread (most names do not match): it is read here, for the matches only, and the
// entry checked against the attributes as the find would have (it may have gone, or changed,
// since its folder was read).
bool MatchTaken(EntrySearch &s) {
    // Without a pattern the find was not lazy and has applied the attributes itself.
    if (!s.pattern[0]) return true;
    // Names only: the kind the listing gave stands (folders and links come with their status).
    if (!s.namesOnly && !dos_find_status(&s.find)) return false;
    const unsigned a = (unsigned char)s.find.attrib;
    if ((a & _A_SUBDIR) && !(s.attributes & _A_SUBDIR)) return false;
    return !(a & _A_SYSTEM) || (s.attributes & _A_SYSTEM);
}

// Skips entries that the name pattern rejects; the found name is lower-cased. 0 or the error.
unsigned SkipToMatch(EntrySearch &s, unsigned err) {
    // Takes the result of a find call just made, first or next, so both kinds of call share this
    // loop; an error passes straight through.
    while (!err) {
        LowerAZ(s.find.name);
        if (NameMatches(s.pattern, s.find.name) && MatchTaken(s)) return 0;
        err = _dos_findnext(&s.find);
    }
    return err;
}

void DriveSpace(EntrySearch &s, const char *spec) {
    // Drive 0 asks for the current drive and 1 is A, so "C:" gives 3. A wildcard in the drive's
    // place also means the current one.
    unsigned drive = 0;
    if (spec[0] && spec[1] == ':' && spec[0] != '*' && spec[0] != '?') {
        char d = spec[0];
        if (d >= 'a' && d <= 'z') d = (char)(d - 'a' + 'A');
        if (d >= 'A' && d <= 'Z') drive = (unsigned)(d - 'A' + 1);
    }
    int64_t freeBytes = 0, totalBytes = 0;
    // If the drive does not answer, both figures become 0 rather than keeping those of an earlier
    // search.
    if (!dos_disk_space(drive, &freeBytes, &totalBytes)) freeBytes = totalBytes = 0;
    s.freeBytes = freeBytes;
    s.driveBytes = totalBytes;
}

unsigned FirstEntry(EntrySearch &s, const char *spec, unsigned attributes) {
    // A wildcard drive is dropped, which leaves a spec on the current drive.
    if ((spec[0] == '*' || spec[0] == '?') && spec[1] == ':') spec += 2;
    if (g_settings.HiddenFiles) attributes |= _A_HIDDEN;
    if (g_settings.SystemFiles) attributes |= _A_SYSTEM;
    const char *part = NamePart(spec);
    s.pattern[0] = 0;
    char search[PATH_SIZE * 2];
    size_t dirLen = (size_t)(part - spec);
    // The 4 leaves room for "*.*" and its end, which may replace a part as short as "*" below.
    if (dirLen + strlen(part) + 4 >= sizeof search) return DOSERR_PATH_NOT_FOUND;
    memcpy(search, spec, dirLen);
    strcpy(search + dirLen, part);
    bool checked = !g_dirHooks.checkPattern || g_dirHooks.checkPattern(part);
    // Real masks are matched here, while the platform is asked for "*.*". A plain name, "*.*"
    // itself, a part the hook refuses or one too long for the pattern goes to the platform
    // unchanged.
    if (LooksLikeMask(part) && checked && strcmp(part, "*.*") != 0 &&
        strlen(part) < sizeof s.pattern) {
        strcpy(s.pattern, part);
        LowerAZ(s.pattern);
        size_t n = strlen(s.pattern);
        // The final ".*" is cut, so "ab*.*" becomes "ab*" and also accepts names without a dot, as
        // DOS does.
        if (n >= 3 && strcmp(s.pattern + n - 3, "*.*") == 0) s.pattern[n - 2] = 0;
        strcpy(search + dirLen, "*.*");
    }
    // A search still running is closed before the next one overwrites its find data, or what it
    // holds would be lost.
    if (s.running) dos_find_close(&s.find);
    s.running = FALSE;
    s.attributes = attributes;
    unsigned err =
        _dos_findfirst(search, s.pattern[0] ? attributes | _A_LAZY : attributes, &s.find);
    s.running = err == 0;
    return SkipToMatch(s, err);
}

}  // namespace

int FindNextEntry(LPCSTR spec, LPSTR nameOut, int first, unsigned attributes, EntrySearch *search) {
    EntrySearch &s = search ? *search : g_entrySearch;
    unsigned err;
    if (first) {
        err = FirstEntry(s, spec ? spec : "", attributes);
        // The total starts again with each first call, so ListPass has to add it up mask by mask.
        s.totalBytes = 0;
        // Drive space is asked for once per search, not per entry, and not at all for names only.
        if (!s.namesOnly) DriveSpace(s, spec ? spec : "");
    } else if (!s.running) {
        // Going on with a search that has ended reports the end again and leaves the find data
        // alone.
        err = DOSERR_NO_MORE_FILES;
    } else {
        err = SkipToMatch(s, _dos_findnext(&s.find));
    }
    if (err) {
        // The platform releases a search that ran out; one that failed holds nothing.
        s.running = FALSE;
        s.lastError = err;
        if (nameOut) nameOut[0] = 0;
        return 0;
    }
    FoundEntry &e = s.entry;
    // A names-only search does not read the files' status, so size and time are given as 0.
    e.size = s.namesOnly ? 0 : dos_find_size64(&s.find);
    e.mtime = s.namesOnly ? 0 : dos_find_mtime64(&s.find);
    e.time = s.find.wr_time;
    e.date = s.find.wr_date;
    e.attrib = (BYTE)s.find.attrib;
    e.isDirLink = dos_find_is_link(&s.find);
    e.isRegular = (e.attrib & (_A_SUBDIR | _A_SYSTEM)) == 0 ? TRUE : FALSE;
    s.totalBytes += e.size;
    char name[16];
    strcpy(name, s.find.name);
    // Names arrive here in lower case; capitals mark the hidden and system entries in the list.
    if (e.attrib & (_A_HIDDEN | _A_SYSTEM)) UpperAZ(name);
    bool dir = (e.attrib & _A_SUBDIR) != 0;
    // nameOut needs room for the two brackets put round a directory's name, as in "[dos]".
    if (nameOut) {
        if (dir)
            wsprintf(nameOut, "[%s]", name);
        else
            strcpy(nameOut, name);
    }
    // 2 for a directory, 1 for a file; 0 above is the end or an error, with the reason in
    // lastError.
    return dir ? 2 : 1;
}

void EndEntrySearch(EntrySearch *search) {
    EntrySearch &s = search ? *search : g_entrySearch;
    // Needed when a caller stops before the search has run out; does nothing if none is running.
    if (s.running) dos_find_close(&s.find);
    s.running = FALSE;
}

// Works in place, so the buffer needs room for one more character per comma. Trailing spaces are
// dropped first.
void GroupDigits(LPSTR text) {
    size_t n = strlen(text);
    while (n && text[n - 1] == ' ') text[--n] = 0;
    if (n <= 3) return;
    // "1234567" has 7 digits and needs 2 commas, so its end moves to position 9. Copying from the
    // back keeps each write at or behind the digit being read, so none is overwritten too early.
    size_t commas = (n - 1) / 3;
    text[n + commas] = 0;
    size_t out = n + commas;
    int group = 0;
    for (size_t i = n; i-- > 0;) {
        text[--out] = text[i];
        // The test of i keeps "123456" from getting a comma in front.
        if (++group == 3 && i > 0) {
            text[--out] = ',';
            group = 0;
        }
    }
}

// ---- Comparators and the sort ---------------------------------------------------------------

int CompareNames(const void *a, const void *b) {
    const unsigned char *x = (const unsigned char *)((const DirEntry *)a)->name;
    const unsigned char *y = (const unsigned char *)((const DirEntry *)b)->name;
    // Letters A to Z are folded and bytes compared unsigned, independent of the locale. The end
    // counts as 0, so a name comes before longer ones that begin with it.
    for (;; ++x, ++y) {
        int cx = (*x >= 'A' && *x <= 'Z') ? *x + 32 : *x;
        int cy = (*y >= 'A' && *y <= 'Z') ? *y + 32 : *y;
        if (cx != cy || !cx) return cx - cy;
    }
}

int CompareTypes(const void *a, const void *b) {
    const char *na = ((const DirEntry *)a)->name, *nb = ((const DirEntry *)b)->name;
    // The type runs from the first dot. Names without one come first, and equal types are ordered
    // by name.
    const char *ea = strchr(na, '.'), *eb = strchr(nb, '.');
    if (!ea && eb) return -1;
    if (ea && !eb) return 1;
    if (ea && eb) {
        int r = lstrcmpi(ea, eb);
        if (r) return r;
    }
    return lstrcmpi(na, nb);
}

int CompareDates(const void *a, const void *b) {
    DWORD x = DateKey(*(const DirEntry *)a), y = DateKey(*(const DirEntry *)b);
    // The keys are unsigned and compared, not subtracted, since a difference could wrap. Equal
    // dates give 0, and the sort promises no order among equals.
    return x < y ? -1 : x > y ? 1 : 0;
}

int CompareSizes(const void *a, const void *b) {
    const DirEntry *x = (const DirEntry *)a, *y = (const DirEntry *)b;
    // Compared rather than subtracted, because a 64-bit difference would not fit the int result.
    if (x->size != y->size) return (uint64_t)x->size < (uint64_t)y->size ? -1 : 1;
    return lstrcmpi(x->name, y->name);
}

EntryCompare ComparatorFor(int sortKind) {
    switch (sortKind) {
        case SortName: return CompareNames;
        case SortType: return CompareTypes;
        case SortDate: return CompareDates;
        case SortSize: return CompareSizes;
        // No comparator means no sorting: CollectFinish then keeps the order in which the names
        // were found.
        default: return nullptr;
    }
}

namespace {

// A view of an array whose element width is known only at run time; it owns nothing.
struct Slots {
    char *base;
    size_t width;
    EntryCompare compare;
    char *at(size_t i) const { return base + i * width; }
    int cmp(size_t i, size_t j) const { return compare(at(i), at(j)); }
    void swap(size_t i, size_t j) const {
        if (i == j) return;
        char *p = at(i), *q = at(j);
        char tmp[64];
        // Exchanged in pieces of up to 64 bytes, so any width works with a fixed buffer: 150 bytes
        // go as 64, 64 and 22.
        for (size_t k = 0; k < width; k += sizeof tmp) {
            size_t n = std::min(sizeof tmp, width - k);
            memcpy(tmp, p + k, n);
            memcpy(p + k, q + k, n);
            memcpy(q + k, tmp, n);
        }
    }
};

// Sorts the slots from lo up to but not including hi, as the other range functions here do. Meant
// for the short ranges of 16 or fewer that SortEntries leaves.
void InsertionSort(const Slots &s, size_t lo, size_t hi) {
    for (size_t i = lo + 1; i < hi; ++i)
        for (size_t j = i; j > lo && s.cmp(j, j - 1) < 0; --j) s.swap(j, j - 1);
}

void SiftDown(const Slots &s, size_t lo, size_t root, size_t n) {
    for (;;) {
        // Heap positions count from lo, so root and child are offsets and the children of r are 2r
        // + 1 and 2r + 2. The larger child moves up until the parent is no smaller.
        size_t child = 2 * root + 1;
        if (child >= n) return;
        if (child + 1 < n && s.cmp(lo + child, lo + child + 1) < 0) ++child;
        if (s.cmp(lo + root, lo + child) >= 0) return;
        s.swap(lo + root, lo + child);
        root = child;
    }
}

void HeapSort(const Slots &s, size_t lo, size_t hi) {
    size_t n = hi - lo;
    // Slots from n / 2 on have no children, so building the heap starts just before them and goes
    // backwards.
    for (size_t i = n / 2; i-- > 0;) SiftDown(s, lo, i, n);
    for (size_t end = n; end-- > 1;) {
        // The front holds the largest slot; it goes to the end, and the heap shrinks by one before
        // it is repaired.
        s.swap(lo, lo + end);
        SiftDown(s, lo, 0, end);
    }
}

// The median of the first, middle and last slot goes to lo: ordered and reversed runs, the
// common shapes of a directory's order, then split evenly (a first-slot pivot would not).
size_t Median3(const Slots &s, size_t a, size_t b, size_t c) {
    // Returns a slot number, not a value, and moves nothing. For values 2, 9 and 5 the first test
    // holds, 9 < 5 fails and 2 < 5 holds, so c is the median.
    if (s.cmp(a, b) < 0) return s.cmp(b, c) < 0 ? b : (s.cmp(a, c) < 0 ? c : a);
    return s.cmp(a, c) < 0 ? a : (s.cmp(b, c) < 0 ? c : b);
}

void PivotToFront(const Slots &s, size_t lo, size_t hi) {
    size_t n = hi - lo, mid = lo + n / 2, last = hi - 1;
    size_t m;
    if (n > 1000) {
        // Large ranges: the median of three medians, so a few stray names cannot skew it.
        size_t e = n / 8;
        // For 1600 slots e is 200, and the three groups are 0, 200, 400, then 600, 800, 1000, then
        // 1199, 1399, 1599, counted from lo.
        m = Median3(s, Median3(s, lo, lo + e, lo + 2 * e), Median3(s, mid - e, mid, mid + e),
                    Median3(s, last - 2 * e, last - e, last));
    } else {
        m = Median3(s, lo, mid, last);
    }
    s.swap(lo, m);
}

// Hoare's split around the pivot at lo; slots equal to it stop both scans, so runs of equal
// names split evenly. Returns the pivot's final place.
size_t Split(const Slots &s, size_t lo, size_t hi) {
    size_t i = lo, j = hi;
    for (;;) {
        // This scan needs the bound, as every slot may be smaller than the pivot. The one below
        // needs none: it stops at the pivot itself at the latest.
        while (++i < hi && s.cmp(i, lo) < 0) {}
        while (s.cmp(--j, lo) > 0) {}
        if (i >= j) break;
        s.swap(i, j);
    }
    // j now stands on the last slot not greater than the pivot, so the exchange leaves smaller or
    // equal slots before it and greater or equal ones after.
    s.swap(lo, j);
    return j;
}

}  // namespace

void SortEntries(void *base, size_t count, size_t width, EntryCompare compare) {
    // Nothing to sort, or nothing to sort with, leaves the array as it is.
    if (!width || count < 2 || !base || !compare) return;
    Slots s{(char *)base, width, compare};
    // A listing already in order costs one pass. If the scan stops at once, the first pair is
    // falling and the reverse order is tried next.
    size_t i = 1;
    while (i < count && s.cmp(i, i - 1) >= 0) ++i;
    if (i == count) return;
    // A listing in reverse order (a folder the host keeps newest first) is turned round.
    if (i == 1) {
        size_t k = 1;
        while (k < count && s.cmp(k, k - 1) <= 0) ++k;
        if (k == count) {
            for (size_t a = 0, b = count - 1; a < b; ++a, --b) s.swap(a, b);
            return;
        }
    }
    struct Range {
        size_t lo, hi;
        int depth;
    };
    // Two levels for each halving and two more: 1000 entries allow 20. A range that uses them up
    // goes to HeapSort, which bounds the time when pivots keep falling badly.
    int maxDepth = 2;
    for (size_t n = count; n > 1; n >>= 1) maxDepth += 2;
    Range stack[128];
    int top = 0;
    stack[top++] = {0, count, maxDepth};
    while (top) {
        Range r = stack[--top];
        while (r.hi - r.lo > 16) {
            if (r.depth-- <= 0) {
                HeapSort(s, r.lo, r.hi);
                // Empties the range, so the insertion sort below passes over what is already
                // sorted.
                r.hi = r.lo;
                break;
            }
            PivotToFront(s, r.lo, r.hi);
            size_t p = Split(s, r.lo, r.hi);
            // The pivot at p is in its final place and belongs to neither side, so both ranges
            // shrink even when one is empty.
            Range left{r.lo, p, r.depth}, right{p + 1, r.hi, r.depth};
            // The larger range waits, the smaller goes on: the stack stays within log2(count).
            if (left.hi - left.lo < right.hi - right.lo) std::swap(left, right);
            stack[top++] = left;
            r = right;
        }
        if (r.hi - r.lo > 1) InsertionSort(s, r.lo, r.hi);
    }
}

// ---- The collector --------------------------------------------------------------------------

void SetCollectorFont(HFONT font, int sortKind) {
    // The font takes effect at the next reset and the sort kind at the finish. The font stays the
    // caller's and is not deleted here.
    s_list.font = font;
    s_list.sortKind = sortKind;
}

namespace {

void CollectReset(HWND listBox) {
    s_list.slots.clear();
    s_list.slots.shrink_to_fit();
    s_list.failed = FALSE;
    s_list.widest = 0;
    try {
        s_list.slots.reserve(256);
    } catch (const std::bad_alloc &) {
        s_list.failed = TRUE;
    }
    s_list.listBox = listBox;
    // CollectAdd measures names through this device context with the list's own font. Without a
    // list box there is none, and names are collected unmeasured.
    s_list.dc = listBox ? GetDC(listBox) : 0;
    s_list.oldFont = s_list.dc && s_list.font ? (HFONT)SelectObject(s_list.dc, s_list.font) : 0;
}

void CollectAdd(LPCSTR name) {
    if (s_list.failed) return;
    DirEntry e{};
    lstrcpyn(e.name, name, sizeof e.name);
    // The figures come from the program-wide search, not from the arguments, so they fit the name
    // only while its entry is the last one found there.
    e.time = g_entrySearch.entry.time;
    e.date = g_entrySearch.entry.date;
    e.size = g_entrySearch.entry.size;
    try {
        s_list.slots.push_back(e);  // grows by doubling: a 10,000-file listing copies little
    } catch (const std::bad_alloc &) {
        // The names so far are given up as well, which returns their memory; CollectFinish then
        // reports the failure instead of a partial list.
        s_list.slots.clear();
        s_list.slots.shrink_to_fit();
        s_list.failed = TRUE;
        return;
    }
    if (!s_list.dc) return;
    SIZE text{}, mm{};
    GetTextExtentPoint(s_list.dc, e.name, lstrlen(e.name), &text);
    // The width of "MM" is the gap between the columns.
    GetTextExtentPoint(s_list.dc, "MM", 2, &mm);
    int w = text.cx + mm.cx;
    // The column width is sent only when a longer name turns up, not for each one.
    if (w > s_list.widest) {
        s_list.widest = w;
        SendMessage(s_list.listBox, LB_SETCOLUMNWIDTH, (WPARAM)w, 0);
    }
}

void CollectFinish(HWND listBox) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    if (s_list.failed) {
        MessageBox(GetFocus(), "Could not get memory for the dir", nullptr, MB_ICONEXCLAMATION);
    } else {
        EntryCompare cmp = ComparatorFor(s_list.sortKind);
        if (cmp) SortEntries(s_list.slots.data(), s_list.slots.size(), sizeof(DirEntry), cmp);
        for (const DirEntry &e : s_list.slots) {
            // Names go in by sorted order, so the list box must not sort by itself.
            LRESULT r = SendMessage(listBox, LB_ADDSTRING, 0, (LPARAM)e.name);
            // A full list box ends the filling; the names already added stay.
            if (r == LB_ERR || r == LB_ERRSPACE) {
                MessageBox(GetFocus(), "List memory full.\nNot all files are shown.",
                           "Partial List", MB_ICONSTOP);
                break;
            }
        }
    }
    s_list.slots.clear();
    s_list.slots.shrink_to_fit();
    if (s_list.dc) {
        // The old font goes back before the context is released, so the directory font is no
        // longer selected there.
        if (s_list.oldFont) SelectObject(s_list.dc, s_list.oldFont);
        ReleaseDC(s_list.listBox, s_list.dc);
    }
    s_list.dc = 0;
    s_list.oldFont = 0;
    SetCursor(old);
}

}  // namespace

int CollectEntry(HWND listBox, int request, LPCSTR name) {
    switch (request) {
        case COLLECT_RESET: CollectReset(listBox); break;
        // Adding uses the list box given at the reset; the one passed here is not looked at.
        case COLLECT_ADD: CollectAdd(name ? name : ""); break;
        case COLLECT_FINISH: CollectFinish(listBox); break;
        default: break;
    }
    return 1;
}

// ---- ReadDirectory --------------------------------------------------------------------------

LPCSTR DosErrorText(unsigned error) {
    switch (error) {
        case DOSERR_FILE_NOT_FOUND: return "File not found";
        case DOSERR_PATH_NOT_FOUND: return "Path not found";
        case DOSERR_ACCESS_DENIED: return "Access denied";
        case DOSERR_INVALID_DRIVE: return "Invalid drive";
        case DOSERR_DRIVE_NOT_READY: return "Drive not ready";
        case DOSERR_SHARING_VIOLATION: return "Sharing violation";
        default: return "Could not read the directory";
    }
}

BOOL JoinPath(LPSTR out, int size, LPCSTR path, LPCSTR tail) {
    size_t a = strlen(path), b = strlen(tail);
    // The 1 is for the end of the string. When the result would not fit, out is left untouched.
    if (a + b + 1 > (size_t)size) return FALSE;
    // memmove lets out and path be the same buffer, as callers do when they append a backslash. No
    // separator is put in between.
    memmove(out, path, a);
    memcpy(out + a, tail, b + 1);
    return TRUE;
}

namespace {

bool IsDriveRoot(const char *path) { return path[0] && path[1] == ':' && !path[3]; }

bool DirectoryExists(const char *path) {
    dos_stat_t st;
    return dos_stat(path, &st) == 0 && (st.attrib & _A_SUBDIR);
}

// One pass over every mask of the filespec; the number of files found, -1 when a search spec
// would not fit.
int ListPass(HWND fileList, const char *dir, int64_t *total) {
    // Drawing stays off over all passes until EndListing turns it on, so the list does not flicker
    // as it fills.
    SendMessage(fileList, WM_SETREDRAW, FALSE, 0);
    SendMessage(fileList, LB_RESETCONTENT, 0, 0);
    CollectEntry(fileList, COLLECT_RESET, nullptr);
    *total = 0;
    int found = 0;
    char masks[PATH_SIZE];
    // strtok writes into its string, so the masks are cut from a copy and the filespec stays
    // whole. "*.c;*.h" makes two searches, and an empty filespec lists "*.*".
    lstrcpyn(masks, g_dir.filespec[0] ? g_dir.filespec : "*.*", sizeof masks);
    // Set beforehand for a filespec of semicolons alone: no search runs then, and ReadDirectory
    // takes the folder as empty rather than acting on an old error.
    g_entrySearch.lastError = DOSERR_NO_MORE_FILES;
    for (char *mask = strtok(masks, ";"); mask; mask = strtok(nullptr, ";")) {
        char spec[PATH_SIZE];
        if (!JoinPath(spec, sizeof spec, dir, mask)) return -1;
        char name[kShownNameSize];
        for (int r = FindNextEntry(spec, name, 1, _A_RDONLY); r;
             r = FindNextEntry(spec, name, 0, _A_RDONLY)) {
            // Only files are listed; a directory, answered with 2, is passed over.
            if (r == 1) {
                CollectEntry(fileList, COLLECT_ADD, name);
                ++found;
            }
        }
        *total += g_entrySearch.totalBytes;
    }
    return found;
}

void StoreFigures(int64_t total) {
    if (!g_dir.data) return;
    g_dir.data->totalBytes = total;
    // Drive figures come from the last mask's search; the byte total is passed in, summed over all
    // masks.
    g_dir.data->freeBytes = g_entrySearch.freeBytes;
    g_dir.data->driveBytes = g_entrySearch.driveBytes;
    g_dir.data->listed = TRUE;
    g_dir.data->listedStamp = dos_folder_stamp(g_dir.path);
}

void EndListing(HWND fileList) {
    // The names are added while drawing is still off, then the list is drawn once.
    CollectEntry(fileList, COLLECT_FINISH, nullptr);
    SendMessage(fileList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(fileList, nullptr, TRUE);
    UpdateWindow(fileList);
    // The summary and the information line may have changed too, so the whole window is repainted.
    if (g_dir.window) InvalidateRect(g_dir.window, nullptr, FALSE);
}

}  // namespace

int ReadDirectory(HWND fileList) {
    // Comes before the first pass, because the reset in ListPass already selects the font.
    if (g_dir.data) SetCollectorFont(g_dir.data->font, g_dir.data->sortKind);
    ReadCursor(g_dir.path[0]);
    int otherErrors = 0;
    int64_t total = 0;
    for (;;) {
        size_t n = strlen(g_dir.path);
        // Masks are joined directly to the path, so it has to end in a backslash. A path too long
        // for one ends the loop with a total of 0.
        if (n && g_dir.path[n - 1] != '\\' && !JoinPath(g_dir.path, PATH_SIZE, g_dir.path, "\\"))
            break;
        int found = ListPass(fileList, g_dir.path, &total);
        // Files were found, or a spec did not fit (-1); neither is worth another pass.
        if (found != 0) break;
        unsigned err = g_entrySearch.lastError;
        if (err == DOSERR_NO_MORE_FILES || err == DOSERR_FILE_NOT_FOUND) break;
        // The folder holding nothing the masks find is no error; a path not found is either a
        // folder that went (dropped, its parent listed) or a mask that names no place.
        n = strlen(g_dir.path);
        // The backslash comes off for the status check and the message's title, but "C:\" keeps
        // it, since "C:" alone means the drive's current directory. The next pass puts it back.
        if (n > 3 && g_dir.path[n - 1] == '\\') g_dir.path[n - 1] = 0;
        if (err == DOSERR_PATH_NOT_FOUND && !IsDriveRoot(g_dir.path) &&
            !DirectoryExists(g_dir.path)) {
            DropGoneDirectory(g_dir.path);
            char *cut = strrchr(g_dir.path, '\\');
            // "C:\A\B" becomes "C:\A". In "C:\OLD" the only backslash is at index 2 and is kept by
            // cutting behind it, which leaves "C:\".
            if (cut) cut[cut == g_dir.path + 2 ? 1 : 0] = 0;
            continue;
        }
        // The folder is there, or the path is a root, so the mask itself must name a place that
        // does not exist.
        if (err == DOSERR_PATH_NOT_FOUND) {
            RestoreCursor();
            // The figures are set to 0 and the list finished before the message, so the window
            // behind the box already shows the empty result.
            StoreFigures(0);
            EndListing(fileList);
            MessageBox(GetFocus(), "Invalid filespec", nullptr, MB_ICONEXCLAMATION);
            return 0;
        }
        // Another kind of error gets one more pass, as a drive may answer the second time; the
        // second such error is reported.
        if (++otherErrors > kExtraPasses) {
            RestoreCursor();
            StoreFigures(0);
            EndListing(fileList);
            MessageBox(GetFocus(), DosErrorText(err), g_dir.path, MB_ICONEXCLAMATION);
            return 0;
        }
    }
    RestoreCursor();
    StoreFigures(total);
    EndListing(fileList);
    // 1 also for a folder where the masks find nothing; 0 is returned only after an error message.
    return 1;
}
