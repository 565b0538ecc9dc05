// The drive list, the drive classification through the DOS structures and the CD-ROM
// extension, and the disk cursor.
#include "dirs/drives.h"

#include <cstring>

#include "app/app_state.h"

BYTE g_driveList[27] = {kDriveListEnd};
BOOL g_fileSearchRunning = FALSE;
BOOL g_textSearchRunning = FALSE;
LPCSTR (*g_currentDirPathHook)() = nullptr;

namespace {

HCURSOR s_savedCursor = 0;

// Offsets in the DOS structures the RAM-disk test follows.
constexpr WORD kListOfListsCds = 0x16;  // far pointer to the current-directory array
constexpr WORD kCdsDpb = 0x45;          // far pointer to the drive's parameter block
constexpr WORD kDpbFatCount = 8;        // number of FATs
constexpr DWORD kCdsEntryDos3 = 81;
constexpr DWORD kCdsEntryDos4 = 88;

// Reads a real-mode far pointer (offset, then segment) at sel:off.
bool ReadFarPointer(WORD sel, WORD off, WORD *seg, WORD *ptrOff) {
    const BYTE *p = static_cast<const BYTE *>(SelectorPointer(sel, off));
    if (!p) return false;
    WORD o, s;
    memcpy(&o, p, 2);
    memcpy(&s, p + 2, 2);
    *ptrOff = o;
    *seg = s;
    return true;
}

// The number of FATs of a drive's parameter block, through the list of lists; -1 when any
// step fails.
int FatCount(int driveIndex) {
    RMCS regs{};
    regs.eax = 0x5200;
    if (!DpmiSimulateRealModeInt(0x21, &regs)) return -1;
    WORD sel = AllocSelector(GetDS());
    if (!sel) return -1;
    SetSelectorLimit(sel, 0xFFFF);
    int result = -1;
    WORD seg = regs.es, off = (WORD)regs.ebx;
    WORD cdsSeg, cdsOff, dpbSeg, dpbOff;
    SetSelectorBase(sel, (DWORD)seg * 16);
    if (ReadFarPointer(sel, (WORD)(off + kListOfListsCds), &cdsSeg, &cdsOff)) {
        DWORD entrySize = LOBYTE(DosVersion()) < 4 ? kCdsEntryDos3 : kCdsEntryDos4;
        DWORD entry = cdsOff + (DWORD)driveIndex * entrySize;
        SetSelectorBase(sel, (DWORD)cdsSeg * 16);
        if (entry + kCdsDpb + 4 <= 0x10000 &&
            ReadFarPointer(sel, (WORD)(entry + kCdsDpb), &dpbSeg, &dpbOff)) {
            SetSelectorBase(sel, (DWORD)dpbSeg * 16);
            const BYTE *dpb =
                static_cast<const BYTE *>(SelectorPointer(sel, (WORD)(dpbOff + kDpbFatCount)));
            if (dpb && (dpbSeg || dpbOff)) result = *dpb;
        }
    }
    FreeSelector(sel);
    return result;
}

}  // namespace

int EnumDrives() {
    unsigned before = 0, count = 0;
    dos_refresh_drives();
    _dos_getdrive(&before);
    int n = 0;
    for (unsigned d = 1; d <= 26; ++d) {
        _dos_setdrive(d, &count);
        unsigned back = 0;
        _dos_getdrive(&back);
        if (back == d) g_driveList[n++] = (BYTE)(d + 64);
    }
    g_driveList[n] = kDriveListEnd;
    _dos_setdrive(before, &count);
    return n;
}

int DriveKind(int driveIndex) {
    if (driveIndex < 0 || driveIndex > 25) return DRIVEKIND_NONE;
    int kind = (int)GetDriveType(driveIndex);
    // A fixed drive with one FAT is a RAM disk; when the real-mode call fails it stays fixed.
    if (kind == DRIVEKIND_FIXED && FatCount(driveIndex) == 1) kind = DRIVEKIND_RAMDISK;
    WORD bx = 0;
    WORD ax = CdromDriveCheck((WORD)driveIndex, &bx);
    if (bx == 0xADAD && ax != 0) kind = DRIVEKIND_CDROM;
    return kind;
}

void ReadCursor(char driveLetter) {
    if (g_fileSearchRunning || g_textSearchRunning) return;
    HWND frame = g_app.frame;
    if (!frame || !IsWindow(frame)) return;
    POINT pt{};
    GetCursorPos(&pt);
    RECT r{};
    GetWindowRect(frame, &r);
    if (!PtInRect(&r, pt)) {
        s_savedCursor = 0;
        return;
    }
    HWND under = WindowFromPoint(pt);
    if (under != frame && !IsChild(frame, under)) return;
    char d = driveLetter;
    if (!d) {
        char cwd[PATH_SIZE] = "";
        LPCSTR path = g_currentDirPathHook ? g_currentDirPathHook() : _getcwd(cwd, sizeof cwd);
        d = path ? path[0] : 0;
    }
    if (d >= 'a' && d <= 'z') d = (char)(d - 'a' + 'A');
    bool floppy = d >= 'A' && d <= 'Z' && DriveKind(d - 'A') == DRIVEKIND_REMOVABLE;
    HCURSOR prev = SetCursor(g_app.cursors[floppy ? CUR_FLOPPY : CUR_HARD]);
    // Nested disk work keeps the cursor that was there first.
    if (!s_savedCursor) s_savedCursor = prev;
}

void RestoreCursor() {
    if (s_savedCursor) {
        SetCursor(s_savedCursor);
        s_savedCursor = 0;
    }
}
