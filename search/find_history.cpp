// The find history in one moveable global block, grown five entries at a time.
#include "search/find_history.h"

#include <cstring>

#include "app/app_state.h"
#include "search/search_engine.h"

namespace {

// Remembers find requests in a global memory block, oldest first, while the button bar's combo box
// lists their labels newest first. AddToFindHistory builds the entry in the free slot after the
// last one, compares it with the others and only then counts it. RestoreFindHistoryItem turns a
// list position into an array index, so the two orders must stay mirror images. The block is
// locked only while it is being used.
constexpr int kGrowBy = 5;
HGLOBAL s_block = 0;
int s_capacity = 0;
int s_count = 0;

// Copies a request string: the text and zeros after it, or in hex mode its bytes.
void CopyString(char *to, const char *from, bool hex, int hexLen) {
    // Duplicates are found by comparing raw bytes, so nothing left over may remain behind the
    // string.
    memset(to, 0, kFindStringSize);
    if (hex) {
        if (hexLen > kFindStringSize) hexLen = kFindStringSize;
        memcpy(to, from, (size_t)(hexLen > 0 ? hexLen : 0));
    } else {
        // Stopping one byte short keeps a terminating zero; hex bytes may fill the whole array, as
        // their length is stored separately.
        memcpy(to, from, strnlen(from, kFindStringSize - 1));
    }
}

void BuildEntry(FindHistoryEntry *e, int patternLength) {
    const FindPattern &fp = g_findPattern;
    // Also zeroes any padding, which memcmp would otherwise compare.
    memset(e, 0, sizeof *e);
    const bool hex = fp.isHex != 0;
    CopyString(e->findString1, fp.findString1, hex, fp.hexLen1);
    CopyString(e->findString2, fp.findString2, hex, fp.hexLen2);
    CopyString(e->hexText1, fp.hexText1, false, 0);
    CopyString(e->hexText2, fp.hexText2, false, 0);
    e->patternLength = (WORD)patternLength;
    e->hexLen1 = fp.hexLen1;
    e->hexLen2 = fp.hexLen2;
    FindLabel(e->label, kFindLabelSize);
    e->isRegExp = (WORD)(fp.isRegExp != 0);
    e->isHex = (WORD)hex;
    e->fromTop = (WORD)(fp.fromTop != 0);
    e->ignoreCase = (WORD)(fp.ignoreCase != 0);
    e->useBoolean = (WORD)(fp.useBoolean != 0);
    e->not1 = (WORD)(fp.not1 != 0);
    e->not2 = (WORD)(fp.not2 != 0);
    e->opOr = (WORD)(fp.opOr != 0);
    e->opAnd = (WORD)(fp.opAnd != 0);
}

}  // namespace

// "windows" AND "printer" gives "wind*prin"; a shorter first string moves the operator left, so
// "a" OR "bcdef" gives "a+bcde".
void FindLabel(LPSTR out, int size) {
    const FindPattern &fp = g_findPattern;
    const char *s1 = fp.isHex ? fp.hexText1 : fp.findString1;
    const char *s2 = fp.isHex ? fp.hexText2 : fp.findString2;
    char label[kFindLabelSize] = {};
    if (!fp.useBoolean) {
        memcpy(label, s1, strnlen(s1, 10));
    } else {
        size_t n = strnlen(s1, 4);
        memcpy(label, s1, n);
        if (fp.opAnd)
            label[n++] = '*';
        else if (fp.opOr)
            label[n++] = '+';
        memcpy(label + n, s2, strnlen(s2, 4));
    }
    lstrcpyn(out, label, size);
}

void AddToFindHistory(HWND owner, int patternLength) {
    (void)owner;
    if (!s_block) {
        s_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kGrowBy * sizeof(FindHistoryEntry));
        if (!s_block) return;
        s_capacity = kGrowBy;
        s_count = 0;
    } else if (s_count + 1 >= s_capacity) {
        HGLOBAL bigger = GlobalReAlloc(s_block, (s_capacity + kGrowBy) * sizeof(FindHistoryEntry),
                                       GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!bigger) return;
        s_block = bigger;
        s_capacity += kGrowBy;
    }
    auto *entries = (FindHistoryEntry *)GlobalLock(s_block);
    if (!entries) return;  // the pattern is used but not remembered
    FindHistoryEntry *e = &entries[s_count];
    BuildEntry(e, patternLength);
    HWND combo = g_app.barCombo && IsWindow(g_app.barCombo) ? g_app.barCombo : 0;
    if (combo) SetWindowText(combo, e->label);
    // The whole entry must match, so the same text with another option, even fromTop, is a new
    // entry. A duplicate keeps its old place, and the trial slot is zeroed again.
    for (int i = 0; i < s_count; ++i)
        if (memcmp(&entries[i], e, sizeof *e) == 0) {
            memset(e, 0, sizeof *e);
            GlobalUnlock(s_block);
            return;
        }
    if (combo) {
        int dropped = 0;
        // When the list is out of space, its last item, the oldest, is deleted and the insertion
        // tried again.
        while (SendMessage(combo, CB_INSERTSTRING, 0, (LPARAM)e->label) == CB_ERRSPACE) {
            LRESULT items = SendMessage(combo, CB_GETCOUNT, 0, 0);
            if (items <= 0 || SendMessage(combo, CB_DELETESTRING, (WPARAM)(items - 1), 0) == CB_ERR)
                break;
            ++dropped;
        }
        // The oldest entries leave the array with their combo items.
        if (dropped > s_count) dropped = s_count;
        if (dropped > 0) {
            // The new entry at s_count moves too, hence the + 1: with 6 entries and 2 dropped, 5
            // are moved and the count becomes 4, then 5 below.
            memmove(entries, entries + dropped, (size_t)(s_count + 1 - dropped) * sizeof *e);
            s_count -= dropped;
        }
    }
    ++s_count;
    GlobalUnlock(s_block);
}

int FindHistoryCount() { return s_count; }

BOOL FindHistoryEntryAt(int i, FindHistoryEntry *out) {
    if (!s_block || i < 0 || i >= s_count) return FALSE;
    auto *entries = (FindHistoryEntry *)GlobalLock(s_block);
    if (!entries) return FALSE;
    *out = entries[i];
    GlobalUnlock(s_block);
    return TRUE;
}

BOOL RestoreFindHistoryItem(int k) {
    FindHistoryEntry e;
    // Item 0 is the newest: with 5 entries it is index 4, and item 4 is index 0. An item out of
    // range is refused by FindHistoryEntryAt.
    if (!FindHistoryEntryAt(s_count - 1 - k, &e)) return FALSE;
    FindPattern &fp = g_findPattern;
    // Whole arrays are copied, because in hex mode the bytes may include 00.
    memcpy(fp.findString1, e.findString1, kFindStringSize);
    memcpy(fp.findString2, e.findString2, kFindStringSize);
    memcpy(fp.hexText1, e.hexText1, kFindStringSize);
    memcpy(fp.hexText2, e.hexText2, kFindStringSize);
    fp.hexLen1 = e.hexLen1;
    fp.hexLen2 = e.hexLen2;
    fp.isRegExp = e.isRegExp;
    fp.isHex = e.isHex;
    fp.ignoreCase = e.ignoreCase;
    fp.useBoolean = e.useBoolean;
    fp.not1 = e.not1;
    fp.not2 = e.not2;
    fp.opOr = e.opOr;
    fp.opAnd = e.opAnd;
    g_search.findLength = e.patternLength;
    return TRUE;
}

void ClearFindHistory() {
    if (s_block) GlobalFree(s_block);
    s_block = 0;
    s_capacity = s_count = 0;
}
