// The application-wide state every subsystem reads: handles of the frame and its children,
// the program's paths and flags, the GDI objects and resources made once at start, and the
// viewer's six shared memory blocks with the pointers that stay valid during one message.
#pragma once

#include "windows.h"

#define PATH_SIZE 170  // paths and file names are zero-terminated texts of this size

// The bitmaps loaded at start, in load order.
enum AppBitmap {
    BMP_TOF,
    BMP_BOF,
    BMP_TBOF,
    BMP_MOF,
    BMP_NO7,
    BMP_YES7,
    BMP_FILES,
    BMP_NOFILES,
    BMP_NOEXIST,
    BMP_SUBDIRS,
    BMP_MENUVIEW,
    BMP_MENUDIR,
    BMP_MENULIST,
    BMP_MENUEDIT,
    BMP_MENUCHECK,
    BMP_HARDDISK,
    BMP_FLOPPYDISK,
    BMP_NETDISK,
    BMP_RAMDISK,
    BMP_CDROM,
    BMP_HARDDISK_DOWN,
    BMP_FLOPPYDISK_DOWN,
    BMP_NETDISK_DOWN,
    BMP_RAMDISK_DOWN,
    BMP_CDROM_DOWN,
    BMP_COUNT
};
extern const char *const kBitmapNames[BMP_COUNT];

// The cursors loaded at start.
enum AppCursor {
    CUR_FLOPPY,
    CUR_HARD,
    CUR_FIND,
    CUR_COPY,
    CUR_MOVE,
    CUR_WAIT,  // the system's wait cursor
    CUR_SPLIT,
    CUR_COUNT
};

struct AppState {
    HINSTANCE instance;
    HWND frame;      // QuenMainClass
    HWND mdiClient;  // "mdiclient", id 10000
    HWND buttonBar;  // QuenBarClass
    HWND barCombo;   // the find combo box in the button bar, id 100
    HWND splash;     // 0 once destroyed
    HACCEL accelerators;

    char modulePath[PATH_SIZE];
    char helpPath[PATH_SIZE];
    char extraFontPath[PATH_SIZE];  // "vga128.fon" when added as a font resource, else empty
    RECT startRect;                 // the frame's screen rectangle right after creation

    INT16 win31;           // Windows 3.10 or later
    INT16 monochrome;      // the display has exactly 2 colours
    INT16 buttonBarShown;  // the ButtonBar setting; while running, whether the bar is visible
    INT16 frameMinimised;
    INT16 activatedOnce;
    INT16 helpUsed;
    INT16 shuttingDown;     // the frame is being destroyed: children skip their clean-up
    INT16 fatalInProgress;  // an out-of-memory box is up or a fatal exit began: skip painting
    INT16 splashTimerStarted;

    char savedChildTitle[185];
    HWND savedTitleOwner;
    char dropBuffer[PATH_SIZE];

    HINSTANCE shellLibrary;    // 0 when not loaded
    HINSTANCE commDlgLibrary;  // 0 when not loaded
    DRAGACCEPTFILESPROC pDragAcceptFiles;
    DRAGFINISHPROC pDragFinish;
    DRAGQUERYFILEPROC pDragQueryFile;
    GETSAVEFILENAMEPROC pGetSaveFileName;
    CHOOSEFONTPROC pChooseFont;
    COMMDLGEXTENDEDERRORPROC pCommDlgExtendedError;
    INT16 commonDialogsUsable;

    int iconCx;  // SM_CXICON
    int iconCy;  // SM_CYICON

    // Brushes and pens made once at start.
    COLORREF viewBackColor;  // BackgndColor mapped to the nearest screen colour
    COLORREF editBackColor;
    COLORREF srchBackColor;
    HBRUSH viewBackBrush;  // class background of QuenViewClass; first entry of the brush list
    HBRUSH editBackBrush;
    HBRUSH srchBackBrush;
    HBRUSH dirBackBrush;
    HBRUSH dialogBrush;  // RGB(192,192,192)
    HBRUSH windowTextBrush;
    HBRUSH highlightBrush;
    HBRUSH barFaceBrush;
    HBRUSH blueBrush;  // made when the frame is created
    HPEN redPen;
    HPEN highlightPen;
    HPEN barFacePen;
    HFONT systemFixedFont;  // the stock OEM fixed font
    HFONT fallbackFont;

    HBITMAP bitmaps[BMP_COUNT];
    SIZE tofSize, no7Size, yes7Size, filesSize, noFilesSize, noExistSize;
    HCURSOR cursors[CUR_COUNT];

    // The tracked font and brush lists (see TrackFont / TrackBrush).
    HGLOBAL fontList;
    WORD fontListRoom;
    WORD fontListCount;
    HGLOBAL brushList;
    WORD brushListRoom;
    WORD brushListCount;
};

extern AppState g_app;

// The viewer's six shared blocks. They are allocated at start and locked around every message
// by the message loop; the pointers are valid only while one message is handled.
#define VIEWER_BLOCK_BYTES 30720         // one file block
#define VIEWER_BLOCK_BUFFER_BYTES 30721  // the block plus one
#define VIEWER_TEXT_POOL_BYTES 15360
#define VIEWER_LINE_TABLE_BYTES 3842  // 1,921 entries of 16 bits
#define VIEWER_ROW_TABLE_BYTES 3842
// A block start is a 64-bit file offset so files over 4 GB can be paged; a first line is a
// 32-bit line number.
typedef int64_t BlockStartEntry;
typedef DWORD BlockFirstLineEntry;

struct ViewerBlocks {
    HGLOBAL hBlockBuffer;
    HGLOBAL hTextPool;
    HGLOBAL hBlockStarts;      // BlockPointers entries
    HGLOBAL hBlockFirstLines;  // BlockPointers entries
    HGLOBAL hLineTable;
    HGLOBAL hRowTable;

    BYTE *blockBuffer;
    char *textPool;
    BlockStartEntry *blockStarts;
    BlockFirstLineEntry *blockFirstLines;
    WORD *lineTable;
    WORD *rowTable;
};

extern ViewerBlocks g_viewer;

// Allocates the six blocks (moveable, not zero-filled); a failure shows up at the first lock.
void AllocViewerBlocks(DWORD blockPointers);
// Locks the six blocks and sets the pointers; on failure calls ReportFatal and returns FALSE.
BOOL LockViewerBlocks();
void UnlockViewerBlocks();
void FreeViewerBlocks();

// Helpers used across subsystems.
BOOL TrackFont(HFONT font);  // 1 on success, 0 on failure
BOOL TrackBrush(HBRUSH brush);
void DeleteTrackedObjects();  // brushes from the second entry, fonts from the first
void ShowOutOfMemory();
void ReportFatal(LPCSTR text);
