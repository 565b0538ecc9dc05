// The file buffer: block reads, the line index of text, hex and binary modes, the mode
// question, and the walk between blocks (SyncPage, GotoOffset, ResetBuffer).
//
// Storage is the viewer's shared blocks (block buffer, line table, the two block tables),
// locked around every message; see app/app_state.h.
#include "viewer/file_buffer.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUEN_LINE_FEEDS_AVX2 1
#endif

#include "app/settings.h"
#include "dirs/dirs.h"

FileBlock g_file;
FileBuffer g_fb;
ViewModes g_viewModes;
ModeQuestionContext g_modeQuestion;
FileBufferHooks g_fbHooks;

namespace {

BYTE *Block() { return g_viewer.blockBuffer; }
WORD *Lines() { return g_viewer.lineTable; }
BlockStartEntry *Starts() { return g_viewer.blockStarts; }
BlockFirstLineEntry *FirstLines() { return g_viewer.blockFirstLines; }

DWORD BlockPointers() {
    DWORD n = g_settings.BlockPointers;
    if (n < MIN_BLOCK_POINTERS) n = MIN_BLOCK_POINTERS;
    if (n > MAX_BLOCK_POINTERS) n = MAX_BLOCK_POINTERS;
    return n;
}

// Entries the two block tables hold now. BlockPointers is only their size at start: they grow
// as a file needs (tables without a handle, as a test may give, keep BlockPointers entries).
DWORD TableRoom() {
    if (!g_viewer.hBlockStarts || !g_viewer.hBlockFirstLines) return BlockPointers();
    DWORD starts = GlobalSize(g_viewer.hBlockStarts) / sizeof(BlockStartEntry);
    DWORD firsts = GlobalSize(g_viewer.hBlockFirstLines) / sizeof(BlockFirstLineEntry);
    return starts < firsts ? starts : firsts;
}

// Re-sizes one table to entries; the tables are locked while a message is handled, so a table
// that moved is locked again to learn its new place (and unlocked once to keep the count).
template <class Entry>
bool GrowTable(HGLOBAL &handle, Entry *&entries, DWORD count) {
    HGLOBAL h = GlobalReAlloc(handle, count * (DWORD)sizeof(Entry), GMEM_MOVEABLE);
    if (!h) return false;
    handle = h;
    if (entries) {
        entries = static_cast<Entry *>(GlobalLock(h));
        GlobalUnlock(h);
    }
    return entries != nullptr;
}

// Makes room for block table entry index, growing the tables by half; false when memory is
// exhausted (or the tables would pass the largest block the system gives). Half, not double,
// keeps the unused room of a very large file small (the tables cost 12 bytes a block).
bool EnsureTableRoom(DWORD index) {
    DWORD room = TableRoom();
    if (index < room) return true;
    if (!g_viewer.hBlockStarts || !g_viewer.hBlockFirstLines) return false;
    constexpr DWORD kMostEntries = (1u << 30) / sizeof(BlockStartEntry);
    if (index >= kMostEntries) return false;
    DWORD want = room < kMostEntries / 3 * 2 ? room + room / 2 : kMostEntries;
    if (want <= index) want = index + 1;
    return GrowTable(g_viewer.hBlockStarts, g_viewer.blockStarts, want) &&
           GrowTable(g_viewer.hBlockFirstLines, g_viewer.blockFirstLines, want);
}

// The file held open by the block file scopes, and the path it was opened by.
int s_scopeDepth = 0;
HFILE s_heldFile = HFILE_ERROR;
char s_heldPath[PATH_SIZE];
bool s_cursorHeld = false;  // the disk cursor stays up until the held file is released

// A walk forward over many blocks of the held file (a search, the way to the end) reads the
// file ahead in windows: one read serves about eight blocks, each of which otherwise took a
// seek and a read of its own. A single page read (the held file's first block) reads only its
// block. The window is the held file's and goes when the file is released.
constexpr UINT kReadWindowBytes = 256 * 1024;
struct ReadWindow {
    int64_t offset = -1;     // file offset of the window's first byte; -1 when empty
    UINT bytes = 0;          // bytes the window holds
    bool atEnd = false;      // its read ended short: the file ended there
    int64_t lastBlock = -1;  // offset of the held file's latest block read; -1 before the first
};
ReadWindow s_window;
BYTE s_windowBytes[kReadWindowBytes];

// What a block read found out about the file, for the outermost call to act on; how deep the
// public calls are nested; and whether the restart after a change is being read (a file still
// being written would otherwise be found changed again and again).
bool s_fileChanged = false;
// A seek or read of the open file failed: the view of that file goes, with this message; the
// program goes on.
LPCSTR s_readError = nullptr;
bool s_fileVanished = false;
int s_callDepth = 0;
bool s_restarting = false;
// How many times the buffer started again on a changed file (a search watches it).
DWORD s_restarts = 0;

int Ask(LPCSTR text, LPCSTR caption, UINT type) {
    ReleaseBlockFile();  // a message box runs messages
    HWND owner = GetFocus();
    if (!owner) owner = g_app.frame;
    return MessageBox(owner, text, caption, type);
}

void FormatThePage() {
    if (g_fbHooks.formatPage) g_fbHooks.formatPage();
}

// Reads and indexes the block at the current block offset (firstLineOfBlock already set).
int LoadCurrent() {
    UINT n = ReadBlock();
    if (n == kReadFailed) return -1;
    return IndexBlock();
}

void RecordLastBlock(DWORD index) {
    if (g_fb.eofReached) {
        g_fb.lastBlockKnown = TRUE;
        g_fb.lastBlockIndex = index;
    }
}

// Makes a recorded block current and loads it.
int LoadRecorded(DWORD index) {
    g_fb.curBlock = index;
    g_file.blockOffset = Starts()[index];
    g_fb.firstLineOfBlock = (LONG)FirstLines()[index];
    return LoadCurrent();
}

// The block tables could not grow (memory is exhausted) or the line numbers would run out:
// back to the start, then the view closes after the message. Every other window and the
// program go on.
void FileTooLarge() {
    g_file.topLine = 1;
    ResetBuffer(FALSE);
    ReleaseBlockFile();
    if (g_fbHooks.markViewClosing) g_fbHooks.markViewClosing();
    Ask("File too large.\nThere is not enough memory\nto index all of it.", nullptr,
        MB_OK | MB_ICONSTOP);
    if (g_fbHooks.closeView) g_fbHooks.closeView();
}

// After the mode question switched the mode: index the block again in the new mode. The first
// block keeps its line numbers (they start at 1 in every mode); any later block, or a text
// block that held NULs, restarts at the top line's file offset so the numbers fit the mode.
int ReindexInNewMode(int64_t topOffset, bool toEnd) {
    if (g_fb.firstLineOfBlock == 1 && !g_fb.nulInLine) {
        int r = LoadCurrent();
        if (r == 0 && !toEnd) FormatThePage();
        return r;
    }
    if (ResetBuffer(FALSE) < 0) return -1;
    if (toEnd) {
        g_file.topLine = kEndLine;
        return SyncPage(FALSE);
    }
    return GotoOffset(topOffset);
}

// The block does not look like text: ask whether to switch to hex mode (Yes) or binary (No).
int AskHexMode(WORD linesSoFar) {
    int answer;
    if (g_modeQuestion.leavingHex) {
        answer = IDNO;
    } else if (g_modeQuestion.fileSearchRunning) {
        answer = IDYES;
    } else {
        g_modeQuestion.questionUp = TRUE;
        answer =
            Ask("This does not look like text.\n(Could not find ends of lines.)\nSwitch to "
                "Hex mode?",
                "Mode?",
                (g_modeQuestion.openingNewView ? MB_YESNOCANCEL : MB_YESNO) | MB_TASKMODAL |
                    MB_ICONQUESTION);
        g_modeQuestion.questionUp = FALSE;
    }
    if (answer != IDYES && answer != IDNO) return -1;
    // Where the top line starts, in the lines indexed so far.
    LONG top = g_file.topLine;
    bool toEnd = top == kEndLine;
    int64_t topOffset = g_file.blockOffset;
    if (!toEnd && top >= g_fb.firstLineOfBlock && top - g_fb.firstLineOfBlock < linesSoFar)
        topOffset = g_file.blockOffset + Lines()[top - g_fb.firstLineOfBlock];
    if (answer == IDYES) {
        g_viewModes.hex = TRUE;
        g_viewModes.binary = FALSE;
        g_viewModes.crNewLine = FALSE;
    } else {
        g_viewModes.hex = FALSE;
        g_viewModes.binary = TRUE;
    }
    return ReindexInNewMode(topOffset, toEnd);
}

const BYTE *FindByte(const BYTE *p, int value, size_t n) {
    return static_cast<const BYTE *>(memchr(p, value, n));
}

void FinishIndex(WORD count) {
    Lines()[count] = kLineTableEnd;
    g_fb.linesInBlock = count;
    LONG last = g_fb.firstLineOfBlock + count - 1;
    g_fb.lastLineInBlock = last < 1 ? 1 : last;
    if (g_fb.eofReached && count >= kMaxBlockLines) {
        g_fb.eofReached = FALSE;  // the table filled before the data ended
        g_fb.lastBlockKnown = FALSE;
    } else if (g_fb.eofReached) {
        g_fb.lastLine = g_fb.lastLineInBlock;
    }
}

// The offsets of every LF in buf[0, n), in order, found 64 bytes at a time where the
// processor has AVX2, else 16: one pass over the block instead of a search call per line (log
// lines are short, so the calls dominated).
WORD s_lineFeeds[kBlockReadBytes + 1];

#if defined(QUEN_LINE_FEEDS_AVX2)
const bool s_lineFeedsAvx2 = __builtin_cpu_supports("avx2");

// The LFs of buf[*i, n) in whole 64-byte steps from *i into s_lineFeeds from count; returns the
// new count, *i where the steps ended.
__attribute__((target("avx2"))) UINT CollectLineFeeds64(const BYTE *buf, UINT n, UINT *i,
                                                        UINT count) {
    const __m256i lf = _mm256_set1_epi8('\n');
    UINT at = *i;
    for (; at + 64 <= n; at += 64) {
        __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buf + at));
        __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buf + at + 32));
        uint64_t mask = (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, lf)) |
                        (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, lf)) << 32;
        while (mask) {
            s_lineFeeds[count++] = (WORD)(at + (UINT)__builtin_ctzll(mask));
            mask &= mask - 1;
        }
    }
    *i = at;
    return count;
}
#endif

UINT CollectLineFeeds(const BYTE *buf, UINT n) {
    UINT count = 0, i = 0;
#if defined(QUEN_LINE_FEEDS_AVX2)
    if (s_lineFeedsAvx2) count = CollectLineFeeds64(buf, n, &i, count);
#endif
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(buf + i));
        unsigned mask = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf));
        while (mask) {
            s_lineFeeds[count++] = (WORD)(i + (UINT)__builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (buf[i] == '\n') s_lineFeeds[count++] = (WORD)i;
    return count;
}

// Text lines: each becomes a NUL-terminated string in place. -1 when the question was
// cancelled, 1 when the question re-indexed the block in another mode, else 0.
int IndexText(BYTE *buf, UINT n) {
    WORD *lines = Lines();
    WORD count = 0;
    UINT q = 0;
    // The first NUL at or after q (n when none). Every byte the loop overwrites lies before
    // the next q, so one scan per NUL passed stands in for a NUL scan of every line.
    UINT nextNul = 0;
    auto findNul = [&](UINT from) {
        const BYTE *z = FindByte(buf + from, 0, n - from);
        return z ? (UINT)(z - buf) : n;
    };
    nextNul = findNul(0);
    // The LFs as the block was read: the loop below only ever overwrites an LF it has passed.
    const UINT feeds = CollectLineFeeds(buf, n);
    UINT nextFeed = 0;
    auto findLineFeed = [&](UINT from, UINT room) -> const BYTE * {
        while (nextFeed < feeds && s_lineFeeds[nextFeed] < from) ++nextFeed;
        if (nextFeed < feeds && s_lineFeeds[nextFeed] < from + room)
            return buf + s_lineFeeds[nextFeed];
        return nullptr;
    };
    const UINT maxLine =
        g_fbHooks.longTextLines && g_fbHooks.longTextLines() ? kMaxWrappedLine : kMaxTextLine;
    while (count < kMaxBlockLines && q < n) {
        if (nextNul < q) nextNul = findNul(q);
        lines[count++] = (WORD)q;
        // Room for the longest line and its line end: maxLine characters, CR, LF.
        UINT room = n - q < maxLine + 2 ? n - q : maxLine + 2;
        const BYTE *lf = findLineFeed(q, room);
        if (lf && (UINT)(lf - (buf + q)) > maxLine && lf[-1] != '\r') lf = nullptr;
        if (lf && maxLine > kMaxTextLine && (UINT)(lf - (buf + q)) > kMaxTextLine + 1 &&
            nextNul < (UINT)(lf - buf)) {
            // Only text gets the longer lines: one holding a NUL byte is binary data.
            int r = AskHexMode(count);
            return r < 0 ? -1 : 1;
        }
        if (!lf) {
            if (n - q > maxLine || strnlen((const char *)buf + q, maxLine + 1) > (size_t)maxLine) {
                int r = AskHexMode(count);
                return r < 0 ? -1 : 1;
            }
            if (buf[q] != 0) {
                // The file's last line without a line end: it ends at a NUL or the data end.
                UINT e = q + (UINT)strnlen((const char *)buf + q, n - q);
                buf[e] = 0;
                q = e + 1;
            } else {
                if (FindByte(buf + q, 0, n - q) != nullptr) {
                    bool allNul = true;
                    for (UINT i = q; i < n; ++i)
                        if (buf[i]) {
                            allNul = false;
                            break;
                        }
                    if (!allNul) {
                        int r = AskHexMode(count);
                        return r < 0 ? -1 : 1;
                    }
                }
                q = n;  // a final run of NULs: one empty last line
            }
            continue;
        }
        UINT l = (UINT)(lf - buf);
        const BYTE *nul = nextNul < l ? buf + nextNul : nullptr;
        if (nul) {
            // The line ends at the NUL; the next starts after the run of NULs (which may be
            // the LF itself, then ending an empty line).
            g_fb.nulInLine = TRUE;
            UINT r = (UINT)(nul - buf);
            while (r < n && buf[r] == 0) ++r;
            q = r;
        } else {
            buf[l] = 0;
            q = l + 1;
        }
    }
    FinishIndex(count);
    return 0;
}

}  // namespace

void InitFileBuffer() {
    g_file = FileBlock{};
    g_file.openMarker = -1;
    g_fb = FileBuffer{};
    g_fb.pageLines = kDefaultPageLines;
    g_fb.lastLine = kEndLine;
    g_viewModes = ViewModes{};
    g_viewModes.tabSize = 8;
    g_modeQuestion = ModeQuestionContext{};
}

BlockFileScope::BlockFileScope() { ++s_scopeDepth; }

BlockFileScope::~BlockFileScope() {
    if (--s_scopeDepth <= 0) {
        s_scopeDepth = 0;
        ReleaseBlockFile();
    }
}

void ReleaseBlockFile() {
    if (s_cursorHeld) {
        s_cursorHeld = false;
        RestoreCursor();
    }
    if (s_heldFile != HFILE_ERROR) _lclose(s_heldFile);
    s_heldFile = HFILE_ERROR;
    s_heldPath[0] = 0;
    s_window = ReadWindow{};
}

// Shows the disk cursor for a read; inside a block file scope it stays up until the file is
// released, so a walk over thousands of blocks asks for the drive's kind once.
static void ShowReadCursor() {
    if (s_cursorHeld) return;
    ReadCursor(g_file.path[0]);
    s_cursorHeld = s_scopeDepth > 0;
}
static void EndReadCursor() {
    if (!s_cursorHeld) RestoreCursor();
}

// True when the window holds the block at offset: all of it, or up to the file's end.
static bool WindowHolds(int64_t offset) {
    if (s_window.offset < 0 || offset < s_window.offset) return false;
    const int64_t end = s_window.offset + s_window.bytes;
    return s_window.atEnd ? offset <= end : offset + kBlockReadBytes <= end;
}

// Reads the block at offset into buf (kBlockReadBytes, short at the file's end); (UINT)-1 on
// a read error. Blocks of the held file after its first come through the read-ahead window
// while the walk goes forward.
static UINT ReadBlockBytes(HFILE f, int64_t offset, BYTE *buf) {
    const bool forward = f == s_heldFile && s_window.lastBlock >= 0 && offset > s_window.lastBlock;
    if (f == s_heldFile) s_window.lastBlock = offset;
    if (!forward) return _lreadat(f, offset, buf, kBlockReadBytes);
    if (!WindowHolds(offset)) {
        if (s_window.offset < 0) _lreadsequential(f);
        UINT got = _lreadat(f, offset, s_windowBytes, kReadWindowBytes);
        if (got == (UINT)-1 || got > kReadWindowBytes) {
            s_window.offset = -1;
            return (UINT)-1;
        }
        s_window.offset = offset;
        s_window.bytes = got;
        s_window.atEnd = got < kReadWindowBytes;
    }
    const UINT from = (UINT)(offset - s_window.offset);
    const UINT n =
        s_window.bytes - from < kBlockReadBytes ? s_window.bytes - from : kBlockReadBytes;
    memcpy(buf, s_windowBytes + from, n);
    return n;
}

static UINT ReadBlockBody() {
    ShowReadCursor();
    HFILE f = HFILE_ERROR;
    bool openedByPath = false;
    if (s_heldFile != HFILE_ERROR && strcmp(s_heldPath, g_file.path) == 0) {
        f = s_heldFile;
    } else {
        ReleaseBlockFile();  // another file was made current
        f = _lopen(g_file.path, OF_READ | OF_SHARE_DENY_WRITE);
        if (f == HFILE_ERROR) {
            s_fileVanished = true;
            EndReadCursor();
            return kReadFailed;
        }
        openedByPath = true;
        if (s_scopeDepth > 0) {
            s_heldFile = f;
            lstrcpyn(s_heldPath, g_file.path, PATH_SIZE);
        }
    }
    auto closeFile = [f]() {
        if (f == s_heldFile)
            ReleaseBlockFile();
        else
            _lclose(f);
    };
    if (g_file.blockOffset < 0) {
        closeFile();
        EndReadCursor();
        s_readError = "Fatal File Seek Error";
        return kReadFailed;
    }
    BYTE *buf = Block();
    UINT n = ReadBlockBytes(f, g_file.blockOffset, buf);
    if (n == (UINT)-1 || n > kBlockReadBytes) {
        closeFile();
        EndReadCursor();
        s_readError = "Fatal File Read Error";
        return kReadFailed;
    }
    // A short read means the end; after a full one the end is reached when the file is no
    // longer than the bytes read so far.
    int64_t length = -1;
    const int64_t readTo = g_file.blockOffset + (int64_t)n;
    if (n < kBlockReadBytes) {
        g_fb.eofReached = TRUE;
        // The end lies where the record says, or the length is asked (the file changed, or
        // its size does not tell its length).
        if (readTo != g_file.fileSize) length = _lfilelength(f);
    } else if (openedByPath || readTo >= g_file.fileSize) {
        // The length is asked at the first read of every opening and where the record says
        // the file ends; in between, a held file read short of its recorded size is not at
        // its end (a file that shrank reads short, one that grew shows at the recorded end).
        length = _lfilelength(f);
        g_fb.eofReached = length >= 0 && readTo >= length;
    } else {
        g_fb.eofReached = FALSE;
    }
    if (!s_restarting) {
        bool changed = length >= 0 && length != g_file.fileSize;
        // A file rewritten to the same size: its time, once for each opening by path (files
        // are opened again at every message).
        if (!changed && openedByPath && g_file.fileTime) {
            int64_t mtime = _lfiletime(f);
            changed = mtime >= 0 && mtime != g_file.fileTime;
        }
        if (changed) {
            s_fileChanged = true;
            closeFile();
            EndReadCursor();
            return kReadFailed;
        }
    }
    buf[n] = 0;
    g_fb.bytesInBlock = (WORD)n;
    if (f != s_heldFile) _lclose(f);
    EndReadCursor();
    return n;
}

int IndexBlock() {
    BYTE *buf = Block();
    UINT n = g_fb.bytesInBlock;
    if (g_viewModes.stripBit7)
        for (UINT i = 0; i < n; ++i) buf[i] &= 0x7F;
    WORD *lines = Lines();
    WORD count = 0;
    if (g_viewModes.hex) {
        for (UINT q = 0; q < n && count < kMaxBlockLines; q += kHexRowBytes)
            lines[count++] = (WORD)q;
    } else if (g_viewModes.binary) {
        UINT q = 0;
        while (q < n && count < kMaxBlockLines) {
            lines[count++] = (WORD)q;
            UINT room = n - q < (UINT)kBinaryRowBytes ? n - q : (UINT)kBinaryRowBytes;
            const BYTE *end = FindByte(buf + q, '\n', room);
            if (!end && g_viewModes.crNewLine) end = FindByte(buf + q, '\r', room);
            q = end ? (UINT)(end - buf) + 1 : q + room;
        }
    } else {
        int r = IndexText(buf, n);
        return r < 0 ? -1 : 0;
    }
    FinishIndex(count);
    return 0;
}

WORD LineStart(LONG line) {
    LONG i = line - g_fb.firstLineOfBlock;
    if (i < 0 || i >= g_fb.linesInBlock) return kLineTableEnd;
    return Lines()[i];
}

int64_t LineOffset(LONG line) {
    LONG i = line - g_fb.firstLineOfBlock;
    if (i < 0) i = 0;
    if (i >= g_fb.linesInBlock) return g_file.blockOffset + g_fb.bytesInBlock;
    return g_file.blockOffset + Lines()[i];
}

static int SyncPageBody(BOOL restart) {
    BlockFileScope scope;
    if (g_fb.pageLines < 1) g_fb.pageLines = kDefaultPageLines;
    if (restart || !g_fb.loaded) {
        g_file.blockOffset = 0;
        g_fb.curBlock = g_fb.blockCount = 0;
        g_fb.firstLineOfBlock = 1;
        g_file.topLine = 1;
        if (ReadBlock() == kReadFailed) return -1;
        g_fb.loaded = TRUE;
        FirstLines()[0] = 1;
        Starts()[0] = 0;
        RecordLastBlock(0);
        if (IndexBlock() < 0) return -1;
        FormatThePage();
        return 0;
    }
    bool triedRecorded = false;
    // Every turn either finishes or moves to another block, and every new block starts at
    // least one byte further on; the bound only guards against a file that changes under the
    // buffer.
    const int64_t maxTurns = 2 * (g_file.fileSize + (int64_t)g_fb.blockCount) + 64;
    for (int64_t turns = 0; turns < maxTurns; ++turns) {
        if (g_file.topLine < 1) g_file.topLine = 1;
        const int64_t top = g_file.topLine;
        const bool atEnd = top == kEndLine;
        const int64_t pageLines = g_fb.pageLines;
        int64_t wantEnd = top + pageLines;
        if (!atEnd && g_fb.eofReached && wantEnd > g_fb.lastLine) wantEnd = g_fb.lastLine;
        const int64_t first = g_fb.firstLineOfBlock, last = g_fb.lastLineInBlock;

        if (!atEnd && top >= first && top <= last && wantEnd <= last) {
            FormatThePage();
            return 0;
        }
        // (A top line past the known last line is pulled back here too, not only one whose
        // page runs past the block.)
        if ((wantEnd > last || top > last) && g_fb.eofReached &&
            (top >= first || g_fb.curBlock == 0)) {
            // The block is the file's last: the page ends with its last line.
            if (top == last + 1) {
                g_file.topLine = (LONG)last;
            } else if (top > last) {
                int64_t t = last - pageLines + 1;
                g_file.topLine = (LONG)(t < 1 ? 1 : t);
            }
            if (g_file.topLine < g_fb.firstLineOfBlock && g_fb.curBlock == 0) g_file.topLine = 1;
            FormatThePage();
            return 0;
        }
        if (wantEnd > last && !g_fb.eofReached) {
            if (atEnd && g_fb.lastBlockKnown) {
                if (LoadRecorded(g_fb.lastBlockIndex) < 0) return -1;
                continue;
            }
            if (!triedRecorded && g_fb.blockCount > g_fb.curBlock) {
                triedRecorded = true;
                DWORD pick = g_fb.blockCount;
                for (DWORD i = g_fb.curBlock + 1; i <= g_fb.blockCount; ++i) {
                    if ((int64_t)FirstLines()[i] == top) {
                        pick = i;
                        break;
                    }
                    if ((int64_t)FirstLines()[i] > top) {
                        pick = i - 1;
                        break;
                    }
                }
                if (LoadRecorded(pick) < 0) return -1;
                continue;
            }
            // A new block, starting pageLines lines before the end of this one so the page
            // never straddles two blocks and a line cut off here is read again whole.
            if (g_fb.lastLineInBlock >= kEndLine - 2 * kMaxBlockLines ||
                !EnsureTableRoom(g_fb.curBlock + 1)) {
                FileTooLarge();
                return -1;
            }
            int64_t idx = (int64_t)g_fb.linesInBlock - pageLines;
            if (idx < 1) idx = 1;  // always move forward
            if (idx >= g_fb.linesInBlock) idx = g_fb.linesInBlock ? g_fb.linesInBlock - 1 : 0;
            int64_t newOffset = g_file.blockOffset + Lines()[idx];
            LONG newFirst = g_fb.firstLineOfBlock + (LONG)idx;
            if (g_fb.linesInBlock == 0 || newOffset <= g_file.blockOffset) {
                // Nothing to move on to (the file shrank): treat this block as the last one.
                g_fb.eofReached = TRUE;
                g_fb.lastLine = g_fb.lastLineInBlock;
                continue;
            }
            g_fb.curBlock++;
            if (g_fb.blockCount >= g_fb.curBlock) g_fb.lastBlockKnown = FALSE;
            g_fb.blockCount = g_fb.curBlock;
            Starts()[g_fb.curBlock] = newOffset;
            FirstLines()[g_fb.curBlock] = (BlockFirstLineEntry)newFirst;
            g_file.blockOffset = newOffset;
            g_fb.firstLineOfBlock = newFirst;
            if (ReadBlock() == kReadFailed) return -1;
            RecordLastBlock(g_fb.curBlock);
            if (IndexBlock() < 0) return -1;
            continue;
        }
        // The top line lies before this block.
        DWORD i = 0;
        if (top > 1) {
            i = g_fb.curBlock;
            while (i > 0 && (int64_t)FirstLines()[i] > top) --i;
            if (i == g_fb.curBlock && i > 0) --i;
        }
        if (LoadRecorded(i) < 0) return -1;
    }
    FormatThePage();
    return 0;
}

static int ResetBufferBody(BOOL resetModes) {
    if (resetModes) {
        g_viewModes.hex = FALSE;
        g_viewModes.binary = FALSE;
        g_viewModes.showAll = FALSE;
        if (g_fbHooks.clearSelection) g_fbHooks.clearSelection();
    }
    g_fb.lastLine = kEndLine;
    g_fb.foundLine = 0;
    g_fb.foundColumn = 0;
    g_fb.foundLength = 0;
    g_fb.nulInLine = FALSE;
    if (g_fbHooks.pageReset) g_fbHooks.pageReset();
    if (Starts() && FirstLines()) {
        DWORD room = TableRoom();
        DWORD upTo = g_fb.blockCount < room ? g_fb.blockCount : room - 1;
        for (DWORD i = 0; i <= upTo; ++i) {
            Starts()[i] = 0;
            FirstLines()[i] = 0;
        }
    }
    g_fb.blockCount = g_fb.curBlock = 0;
    g_fb.lastBlockKnown = FALSE;
    g_fb.lastBlockIndex = 0;
    g_fb.loaded = FALSE;
    return SyncPage(TRUE);
}

static int GotoOffsetBody(int64_t offset) {
    BlockFileScope scope;
    if (offset < 0) offset = 0;
    // A recorded block that starts at the offset, or the one before the first starting after.
    DWORD taken = g_fb.blockCount + 1;
    for (DWORD i = 0; i <= g_fb.blockCount; ++i) {
        if (Starts()[i] == offset) {
            taken = i;
            break;
        }
        if (Starts()[i] > offset) {
            taken = i ? i - 1 : 0;
            break;
        }
    }
    if (taken <= g_fb.blockCount) {
        g_file.topLine = (LONG)FirstLines()[taken];
        if (SyncPage(FALSE) < 0) return -1;
    } else {
        // Past every recorded block: go to the last one, then read forward.
        g_file.topLine = (LONG)FirstLines()[g_fb.blockCount];
        if (SyncPage(FALSE) < 0) return -1;
        while (!g_fb.eofReached && LineOffset(g_fb.lastLineInBlock) < offset) {
            g_file.topLine = g_fb.lastLineInBlock + 1;
            if (SyncPage(FALSE) < 0) return -1;
        }
    }
    auto find = [offset]() -> LONG {
        for (WORD k = 0; k < g_fb.linesInBlock; ++k)
            if (g_file.blockOffset + Lines()[k] >= offset) return g_fb.firstLineOfBlock + k;
        return 0;
    };
    LONG line = find();
    if (line == 0 && !g_fb.eofReached) {
        g_file.topLine = g_fb.lastLineInBlock + 1;
        if (SyncPage(FALSE) < 0) return -1;
        line = find();
    }
    if (line == 0) line = g_fb.lastLineInBlock;  // beyond the last line start
    g_file.topLine = line < 1 ? 1 : line;
    return SyncPage(FALSE);
}

static int RestartAtTopOffsetBody() {
    BlockFileScope scope;
    bool toEnd = g_file.topLine == kEndLine;
    int64_t offset = 0;
    if (g_file.fileSize == 0)
        offset = 0;
    else if (toEnd)
        offset = g_file.blockOffset;
    else
        offset = LineOffset(g_file.topLine);
    if (ResetBuffer(FALSE) < 0) return -1;
    if (toEnd) {
        // The end stays the end in the new mode.
        g_file.topLine = kEndLine;
        return SyncPage(FALSE);
    }
    return GotoOffset(offset);
}

namespace {

// The file changed under the buffer: the record is taken again and the view starts again at
// line 1 of the file as it is now, as when a view whose file changed gets the focus back. The
// block read by the held handle may be of a file since replaced, so the file is opened again
// by its path.
void RestartChangedFile() {
    s_fileChanged = false;
    ReleaseBlockFile();
    if (!RefillFileRecord()) {
        s_fileVanished = true;
        return;
    }
    g_file.topLine = 1;
    g_file.blockOffset = 0;
    s_restarting = true;
    if (ResetBufferBody(FALSE) >= 0 && !s_readError) ++s_restarts;
    s_restarting = false;
    if (g_fbHooks.fileRestarted) g_fbHooks.fileRestarted();
}

// Runs one public call of the buffer; the outermost acts on what the reads found out.
template <class Body>
int Outermost(Body body) {
    ++s_callDepth;
    int r = body();
    if (s_callDepth > 1) {
        --s_callDepth;
        return r;
    }
    bool failed = false;
    if (s_fileChanged) {
        failed = true;
        RestartChangedFile();
    }
    if (s_readError) {
        failed = true;
        LPCSTR text = s_readError;
        s_readError = nullptr;
        s_fileVanished = false;
        if (g_fbHooks.fileUnreadable) g_fbHooks.fileUnreadable(text);
    }
    if (s_fileVanished) {
        failed = true;
        s_fileVanished = false;
        s_fileChanged = false;
        if (g_fbHooks.fileVanished) g_fbHooks.fileVanished();
    }
    --s_callDepth;
    return failed ? -1 : r;
}

}  // namespace

UINT ReadBlock() {
    UINT n = 0;
    int r = Outermost([&n]() {
        n = ReadBlockBody();
        return n == kReadFailed ? -1 : 0;
    });
    return r < 0 ? kReadFailed : n;
}

DWORD FileRestarts() { return s_restarts; }

int SyncPage(BOOL restart) {
    return Outermost([restart]() { return SyncPageBody(restart); });
}

int ResetBuffer(BOOL resetModes) {
    return Outermost([resetModes]() { return ResetBufferBody(resetModes); });
}

int GotoOffset(int64_t offset) {
    return Outermost([offset]() { return GotoOffsetBody(offset); });
}

int RestartAtTopOffset() {
    return Outermost([]() { return RestartAtTopOffsetBody(); });
}
