// The drive list, the drive classification and the disk cursor that disk work shows while the
// mouse is over one of the program's windows.
#pragma once

#include "windows.h"

// Drive kinds as DriveKind returns them.
enum DriveKindValue {
    DRIVEKIND_NONE = 0,  // 0 or 1: no such drive
    DRIVEKIND_REMOVABLE = 2,
    DRIVEKIND_FIXED = 3,
    DRIVEKIND_REMOTE = 4,
    DRIVEKIND_RAMDISK = 5,
    DRIVEKIND_CDROM = 6,
};

constexpr BYTE kDriveListEnd = 0xFF;

// Up to 26 drive letters in ascending order, ended by kDriveListEnd.
extern BYTE g_driveList[27];

// Rebuilds the drive list by making each drive current and reading the current drive back;
// the drive current before is current again afterwards. Returns the number of drives.
int EnumDrives();
// The kind of a drive (0 = A): the window system's drive type, a fixed drive with one FAT is a
// RAM disk, and a drive the CD-ROM extension claims is a CD-ROM.
int DriveKind(int driveIndex);

// Searches that show their own cursor set these; the disk cursor then stays away.
extern BOOL g_fileSearchRunning;
extern BOOL g_textSearchRunning;
// The current directory path of the directory windows, used by ReadCursor(0). When null the
// current DOS directory stands in.
extern LPCSTR (*g_currentDirPathHook)();

// Shows FloppyCursor or HardCursor by the drive's kind (letter, or 0 for the directory windows'
// current drive) while the mouse is over the frame or one of its descendants.
void ReadCursor(char driveLetter);
// Puts back the cursor ReadCursor replaced, if any.
void RestoreCursor();
