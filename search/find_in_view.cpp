// The view search: walks the current view's file block by block through the file buffer,
// polls for the user once per block, and leaves the match in the buffer with the top line
// moved so it shows.
#include <cstring>

#include "app/app_state.h"
#include "dirs/dirs.h"
#include "search/search_engine.h"
#include "viewer/viewer.h"

namespace {

// True when msg was addressed to window or to one of its descendants.
bool AddressedTo(HWND window, HWND target) {
    if (!window) return true;
    return target == window || IsChild(window, target);
}

bool TakeWaiting(HWND window, UINT message) {
    MSG m;
    if (PeekMessage(&m, window, message, message, PM_REMOVE)) return true;
    // The input of a dialog or a view goes to its focused child: look at the first waiting
    // message of the kind and take it when it belongs to the window's family.
    if (!PeekMessage(&m, 0, message, message, PM_NOREMOVE)) return false;
    if (!AddressedTo(window, m.hwnd)) return false;
    return PeekMessage(&m, m.hwnd, message, message, PM_REMOVE) != 0;
}

SearchTextKind ViewTextKind() {
    if (g_viewModes.hex) return SearchHexRows;
    if (g_viewModes.binary) return SearchRawRows;
    return SearchTextLines;
}

// The block line (index into the line table) that holds the byte at offset.
int LineIndexOf(int offset) {
    const WORD *lines = g_viewer.lineTable;
    int lo = 0, hi = (int)g_fb.linesInBlock - 1;
    if (hi < 0) return 0;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if ((int)lines[mid] <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Where the searched range of the current block ends: the start of its last line, which may
// be cut off by the block's end, or the end of the data when the block reaches the file's end.
int RangeEnd() {
    if (g_fb.eofReached) return g_fb.bytesInBlock;
    WORD last = LineStart(g_fb.lastLineInBlock);
    return last == kLineTableEnd ? g_fb.bytesInBlock : last;
}

// While the search walks the file block by block: no display rows are built for the blocks it
// passes (the page is formatted once, where the search ends), and the block reads leave the
// Find cursor alone instead of switching to the disk cursor and back for each block.
class BlockWalkScope {
public:
    BlockWalkScope() : formatPage_(g_fbHooks.formatPage), wasRunning_(g_textSearchRunning) {
        Begin();
    }
    ~BlockWalkScope() { End(); }
    // The walk goes on (again, after End) without formatting.
    void Begin() {
        ended_ = false;
        g_fbHooks.formatPage = nullptr;
        g_textSearchRunning = TRUE;
    }
    // Formatting and the disk cursor are back (the search's last SyncPage formats the page).
    void End() {
        if (ended_) return;
        ended_ = true;
        g_fbHooks.formatPage = formatPage_;
        g_textSearchRunning = wasRunning_;
    }
    BlockWalkScope(const BlockWalkScope &) = delete;
    BlockWalkScope &operator=(const BlockWalkScope &) = delete;

private:
    void (*formatPage_)();
    BOOL wasRunning_;
    bool ended_ = false;
};

// A file that keeps changing under a search (a live log) restarts it at most this many times.
constexpr int kSearchRestarts = 3;

// True once the buffer has started again on a changed file since *seen was taken (then *seen
// is brought up to date).
bool RestartedSince(DWORD *seen) {
    const DWORD now = FileRestarts();
    if (now == *seen) return false;
    *seen = now;
    return true;
}

}  // namespace

int PollAbort(HWND window, int which) {
    // One look at the whole range first: most blocks of a search find no input waiting, and
    // each look lets the host's events in once.
    MSG m;
    if (!PeekMessage(&m, 0, WM_KEYDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) return 0;
    if ((which & 1) && TakeWaiting(window, WM_KEYDOWN)) return 1;
    if ((which & 2) && TakeWaiting(window, WM_LBUTTONDOWN)) return 1;
    return 0;
}

int FindInView(HWND owner, int findNext, int patternLength, int interactive) {
    if (!findNext) g_search.findLength = (WORD)patternLength;
    const int findLength = g_search.findLength;
    if (!g_viewModes.hex && g_findPattern.isHex && HasSpecialBytes()) {
        SearchMessage(owner, "Must 'View Hex' to enable the\nsearch for binary zero, CR, or LF",
                      "Special Search", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!g_fb.loaded || !g_viewer.blockBuffer || !g_viewer.lineTable) return 0;

    g_search.textKind = ViewTextKind();
    g_search.busy = TRUE;
    // The file stays open across the blocks of this search (released before any message box).
    BlockFileScope fileScope;
    const bool ownCursor = !g_search.fileSearchRunning && g_app.cursors[CUR_FIND];
    HCURSOR before = ownCursor ? SetCursor(g_app.cursors[CUR_FIND]) : 0;

    // The block must hold the top line (a view at the end of the file gets its real top line).
    DWORD restarts = FileRestarts();
    if (g_file.topLine == kEndLine || LineStart(g_file.topLine) == kLineTableEnd) SyncPage(FALSE);
    // A file found changed here has started again at line 1: the last match belongs to the old
    // file, so the search starts at the top.
    const bool changedAtStart = RestartedSince(&restarts);
    LONG savedTop = g_file.topLine;
    const int pageLines = g_fb.pageLines > 0 ? g_fb.pageLines : kDefaultPageLines;

    WORD topStart = LineStart(savedTop);
    int start = topStart == kLineTableEnd ? 0 : topStart;
    if (findNext && !changedAtStart && g_fb.foundLine >= g_fb.firstLineOfBlock &&
        g_fb.foundLine <= g_fb.lastLineInBlock) {
        WORD lineStart = LineStart(g_fb.foundLine);
        if (g_fb.foundColumn == 0xFFFF) {
            WORD next = LineStart(g_fb.foundLine + 1);
            start = next == kLineTableEnd ? g_fb.bytesInBlock : next;
        } else if (lineStart != kLineTableEnd) {
            start = lineStart + g_fb.foundColumn + 1;
        }
    }

    bool stopped = false;
    int result = 0;
    int restartsLeft = kSearchRestarts;
    // A file that changed under the walk (a live log) has started again at line 1 of the file
    // as it now is: the search goes on from there, the view's place now being line 1.
    auto goOnFromTheTop = [&]() {
        if (!RestartedSince(&restarts) || restartsLeft-- <= 0) return false;
        savedTop = 1;
        start = 0;
        return true;
    };
    BlockWalkScope walk;
    for (;;) {
        const int end = RangeEnd();
        if (interactive && PollAbort(owner, 3)) {
            ReleaseBlockFile();
            if (SearchMessage(owner, "Continue Search?", "Abort?", MB_YESNO | MB_ICONQUESTION) !=
                IDYES) {
                stopped = true;
                break;
            }
        }
        const char *block = (const char *)g_viewer.blockBuffer;
        int matchLength = findLength, wholeLine = 0;
        const char *hit = start < end
                              ? FindInRange(block + start, end - start, &matchLength, &wholeLine)
                              : nullptr;
        if (hit) {
            const int offset = (int)(hit - block);
            const int k = LineIndexOf(offset);
            const LONG line = g_fb.firstLineOfBlock + k;
            g_fb.foundLine = line;
            if (wholeLine) {
                g_fb.foundColumn = 0xFFFF;
                g_fb.foundLength = 0xFFFF;
            } else {
                g_fb.foundColumn = (WORD)(offset - g_viewer.lineTable[k]);
                g_fb.foundLength = (WORD)matchLength;
            }
            // A match already on the screen the user looked at leaves the page alone; any
            // other is centred.
            LONG top = savedTop;
            if (line < savedTop || line >= savedTop + pageLines) {
                top = line - pageLines / 2;
                if (top < 1) top = 1;
            }
            g_file.topLine = top;
            walk.End();
            if (SyncPage(FALSE) < 0 && goOnFromTheTop()) {
                g_fb.foundLine = 0;
                walk.Begin();
                continue;
            }
            result = 1;
            break;
        }
        if (g_fb.eofReached) break;
        // On to the next block. The search goes on findLength - 1 bytes before the end of the
        // range just searched, so a match running across the two blocks is found.
        const int overlap = findLength > 1 ? findLength - 1 : 0;
        int64_t next = g_file.blockOffset + end - overlap;
        if (next < g_file.blockOffset + start) next = g_file.blockOffset + start;
        const LONG oldFirst = g_fb.firstLineOfBlock;
        g_file.topLine = g_fb.lastLineInBlock + 1;
        if (SyncPage(FALSE) < 0) {
            if (goOnFromTheTop()) continue;
            stopped = true;  // the read failure has been reported
            break;
        }
        if (g_fb.firstLineOfBlock <= oldFirst) break;  // the file ended after all
        const int64_t rel = next - g_file.blockOffset;
        start = rel < 0 ? 0 : (int)rel;
    }

    walk.End();
    if (!result) {
        // A file that kept changing during the search has started again at line 1: it stays
        // there.
        if (!stopped) g_file.topLine = savedTop;
        g_fb.foundLine = 0;
        g_fb.foundColumn = 0;
        g_fb.foundLength = 0;
        SyncPage(FALSE);
        ReleaseBlockFile();
        if (interactive && !stopped)
            SearchMessage(owner, "Not Found.", "FIND", MB_OK | MB_ICONINFORMATION);
    }
    if (ownCursor) SetCursor(before);
    g_search.busy = FALSE;
    return result;
}
