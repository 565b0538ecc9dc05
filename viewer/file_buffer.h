// The file buffer: the one block-cached reader of the current view's file. It shows a file of
// any size through one block of at most 30,720 bytes, indexes the lines of that block (text
// lines, hex rows of 16 bytes or raw rows of at most 77 bytes), remembers where every visited
// block starts, and moves the block forward or back as the top line leaves it. It knows
// nothing of drawing: the view window, the page formatter, the search engine and printing
// drive it by setting the top line and calling SyncPage.
//
// File offsets and sizes are 64-bit so files over 2 GB and 4 GB page correctly.
#pragma once

#include "app/app_state.h"
#include "windows.h"

constexpr UINT kBlockReadBytes = VIEWER_BLOCK_BYTES;  // 30,720
constexpr int kMaxBlockLines = 1920;                  // 1,920 hex rows fill one block
constexpr WORD kLineTableEnd = 0xFFFF;
constexpr int kHexRowBytes = 16;
constexpr int kBinaryRowBytes = 77;
// A text line holds at most this many characters before its line end (LF or CR LF); a longer
// one means "not text".
constexpr int kMaxTextLine = 255;
// The longest text line while the view wraps lines (the longTextLines hook): three such lines
// and their line ends fit one block, so a page of them always does.
constexpr int kMaxWrappedLine = 8192;
constexpr INT16 kDefaultPageLines = 22;

// The top line that stands for the end of the file, and the value of lastLine while the end
// has not been seen. It lies beyond every real line number the walk hands out: a walk that
// would count past it ends with "File too large.".
constexpr LONG kEndLine = 0x7FFFFFFF;

// Result of ReadBlock when the file cannot be reopened.
constexpr UINT kReadFailed = 0xFFFF;

// The file block: the part of a view's saved state that names the file and the place in it.
struct FileBlock {
    char path[PATH_SIZE];  // full DOS path, a-z in upper case
    INT16 openMarker;      // -1 when no file is loaded
    int64_t blockOffset;   // file offset of the current block's first byte
    LONG topLine;          // first line shown; kEndLine for the end of the file
    int64_t fileSize;      // taken when the file was opened
    char dateText[16];     // "%02d%s%02d %02d:%02d": day, month, year - 1900, hour, minute
    INT16 hColumn;         // first display column shown (0 to 255)
    char attrText[8];      // "R", "A", "S", "H" as set
    int64_t fileTime;      // modification time in seconds when the record was taken; 0 unknown
};

// The rest of the buffer's state.
struct FileBuffer {
    WORD bytesInBlock;
    BOOL eofReached;  // the block reaches the end of the file and its lines cover all of it
    WORD linesInBlock;
    LONG firstLineOfBlock;
    LONG lastLineInBlock;  // firstLineOfBlock + linesInBlock - 1, at least 1
    LONG lastLine;         // the file's last line once known, else kEndLine
    DWORD curBlock;        // index into the block tables
    DWORD blockCount;      // highest block index recorded
    BOOL lastBlockKnown;
    DWORD lastBlockIndex;
    INT16 pageLines;  // whole lines the window shows; never below 2 (set by the view)
    BOOL nulInLine;   // a NUL byte was met inside a text line since the last reset
    BOOL loaded;      // a block was read since the last reset
    // The found match: line (0 = none), column (0xFFFF = the whole line), length.
    LONG foundLine;
    WORD foundColumn;
    WORD foundLength;
};

// The view modes the buffer indexes by (set by the file types and the frame's mode commands).
// Hex wins over binary when both are set; neither means text.
struct ViewModes {
    BOOL hex;
    BOOL binary;
    BOOL stripBit7;
    BOOL crNewLine;
    BOOL showAll;  // show all characters (cleared with the modes by ResetBuffer)
    INT16 tabSize;
};

// When the mode question is asked and how it is answered.
struct ModeQuestionContext {
    BOOL leavingHex;         // the hex toggle is leaving hex mode: answer No without asking
    BOOL fileSearchRunning;  // the file search drives the buffer: answer Yes without asking
    BOOL openingNewView;     // a file is being opened into a new view: offer Cancel too
    BOOL questionUp;         // the question is on screen: views ignore focus changes
};

// Where the buffer reaches the parts built around it. Every member may be null.
struct FileBufferHooks {
    void (*formatPage)();       // builds the display rows; run at the end of every sync
    void (*pageReset)();        // marks the page as not yet painted
    void (*clearSelection)();   // ResetBuffer with resetModes
    void (*markViewClosing)();  // the active view is being closed (file too large)
    void (*closeView)();        // ... and closes once the message that found it has ended
    // A block read found the file no longer what the buffer was built on (its length or time
    // differ from the file block): the record was taken again and the buffer restarted at
    // line 1. The view repaints and drops what belonged to the old page.
    void (*fileRestarted)();
    // The file could not be opened for a block read (it vanished): the view decides, after
    // the current message, whether it goes.
    void (*fileVanished)();
    // A seek or read of the file failed (a disk error): the view shows the text and closes.
    void (*fileUnreadable)(LPCSTR text);
    // Text lines may be up to kMaxWrappedLine characters long (the view wraps them).
    BOOL (*longTextLines)();
};

extern FileBlock g_file;
extern FileBuffer g_fb;
extern ViewModes g_viewModes;
extern ModeQuestionContext g_modeQuestion;
extern FileBufferHooks g_fbHooks;

// Puts the buffer in its start-up state: no file, pageLines 22, lastLine unknown, tab size 8.
void InitFileBuffer();

// Fills the file block for a file about to be viewed: path, size, date and attribute texts,
// block offset 0, top line 1, column 0. FALSE when the file cannot be opened.
BOOL FillFileBlock(LPCSTR dosPath);
// Takes the size, date, time and attributes of the file block's file again, leaving the place
// in it alone. FALSE when the file cannot be opened.
BOOL RefillFileRecord();

// Makes the block holding the top line to top line + pageLines current and formats the page.
// With restart (or when nothing was loaded since the last reset) starts at the file's start.
// 0 on success, -1 when a read failed or the mode question was cancelled.
int SyncPage(BOOL restart);
// Forgets all visited blocks and restarts at line 1; resetModes also clears hex, binary,
// show all characters and the selection. Returns SyncPage(1).
int ResetBuffer(BOOL resetModes);
// Makes the first line starting at or after offset the top line and syncs.
int GotoOffset(int64_t offset);
// Resets and returns to the top line's file offset; used after every change of mode.
int RestartAtTopOffset();
// Reads the block at the block offset; the bytes read, or kReadFailed.
//
// A read also tells whether the file is still the one the buffer was built on: a short read
// that ends elsewhere than the recorded size, a length after a full read that differs from it,
// or (at the first read that opens the file by path) another modification time. Then the
// call that the user's action started (the outermost of SyncPage, ResetBuffer, GotoOffset,
// RestartAtTopOffset, ReadBlock) takes the record again, restarts at line 1, runs the
// fileRestarted hook and fails (-1 or kReadFailed) so that nothing goes on with the old
// place. A file that cannot be opened runs the fileVanished hook the same way.
UINT ReadBlock();
// How many times the buffer has started again, read, on a file that changed under it; a walk
// over many blocks (the search) compares it to tell that restart from a failed read.
DWORD FileRestarts();

// While one of these lives, ReadBlock keeps the view's file open between its reads instead of
// opening it by path for every block: a walk to the end or a search reads thousands of blocks
// within one message. Scopes nest; the file is closed when the outermost one ends. Files are
// never open between messages: keep a scope inside one message's handling and release the file
// (ReleaseBlockFile) before anything that lets messages run, such as a message box.
class BlockFileScope {
public:
    BlockFileScope();
    ~BlockFileScope();
    BlockFileScope(const BlockFileScope &) = delete;
    BlockFileScope &operator=(const BlockFileScope &) = delete;
};
// Closes the file a scope holds; the next block read opens it again.
void ReleaseBlockFile();
// Builds the line table of the block just read; 0, or -1 when the mode question was cancelled.
int IndexBlock();
// File offset of a line of the current block.
int64_t LineOffset(LONG line);
// The line table entry of a line of the current block (kLineTableEnd past the last line).
WORD LineStart(LONG line);
