// DOS services: drives, current directories, find-first/next, attributes, disk space,
// extended errors, the DOS version, the simulated DPMI real-mode call and the CD-ROM check.
// Drive letters map to host folders (see platform/kernel/drive_table.h for the mapping itself).
#pragma once

#include "win/types.h"

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20
// A find attribute beyond the DOS ones: an entry the folder's listing already shows to be no
// directory and no link (a regular file, a device, a pipe) is returned without reading its
// status. Its attrib is then _A_ARCH (_A_SYSTEM for a device or pipe) with _A_HIDDEN as the
// name says, and no _A_RDONLY; its time, date and size are 0 until dos_find_status reads
// them. dos_find_size64 and dos_find_mtime64 read them on their own. Directories, links and
// entries of unknown type are returned as without it. For walks that want the directories and
// only need to know that files are there.
#define _A_LAZY 0x100

// DOS extended error codes.
#define DOSERR_FILE_NOT_FOUND 2
#define DOSERR_PATH_NOT_FOUND 3
#define DOSERR_TOO_MANY_OPEN 4
#define DOSERR_ACCESS_DENIED 5
#define DOSERR_INVALID_HANDLE 6
#define DOSERR_INVALID_DRIVE 15
#define DOSERR_CURRENT_DIRECTORY 16
#define DOSERR_NOT_SAME_DEVICE 17
#define DOSERR_NO_MORE_FILES 18
#define DOSERR_DRIVE_NOT_READY 21
#define DOSERR_SHARING_VIOLATION 32
#define DOSERR_FILE_EXISTS 80

// The find buffer: the 43-byte DTA layout (21 reserved bytes hold the search's own state).
#pragma pack(push, 1)
struct find_t {
    char reserved[21];
    char attrib;
    WORD wr_time;
    WORD wr_date;
    DWORD size;  // low 32 bits of the size; see dos_find_size64 for the whole size
    char name[13];
};
#pragma pack(pop)
static_assert(sizeof(find_t) == 43, "find_t is the 43-byte DTA");

// Returns 0 when an entry was found, else the DOS error (2, 3, 15, 18, 21).
unsigned _dos_findfirst(const char *path, unsigned attrib, find_t *buf);
unsigned _dos_findnext(find_t *buf);
// The full 64-bit size of the entry last returned into buf.
int64_t dos_find_size64(const find_t *buf);
// The true modification time (seconds since 1970) of the entry last returned into buf.
int64_t dos_find_mtime64(const find_t *buf);
// Reads the status of the entry last returned into buf when _A_LAZY left it unread and fills
// attrib, time, date and size as a find without _A_LAZY would have. TRUE when the entry's
// status is known; FALSE when it vanished since the folder was read.
BOOL dos_find_status(find_t *buf);
// Ends a search early and releases what it holds (searches that ran to 18 release themselves).
void dos_find_close(find_t *buf);
// TRUE when the entry last returned into buf is a link to a directory: it is listed as a
// directory, but a walk over a tree must not descend into it.
BOOL dos_find_is_link(const find_t *buf);
// TRUE when the DOS path names a link to a directory (rather than a directory itself).
BOOL dos_is_symlink_dir(const char *path);
// TRUE when the DOS path names one of the host's system trees (/proc, /sys, /dev, /run): a
// walk over a tree does not enter them on its own, though they stay reachable by name.
BOOL dos_is_system_tree(const char *path);

// Drives are numbered A = 1.
void _dos_getdrive(unsigned *drive);
void _dos_setdrive(unsigned drive, unsigned *count);  // a drive that does not exist is ignored
int _getdrive();
int _chdrive(int drive);  // 0 or -1
// Follows the host's mounts: an unmounted medium leaves the drives, a new mount gets a letter.
// A drive whose host folder is gone cannot be made current until it is back.
void dos_refresh_drives();
// Current directory of drive (0 = current) with drive letter: "C:\DIR". nullptr on error.
char *_getdcwd(int drive, char *buf, int size);
char *_getcwd(char *buf, int size);
int _chdir(const char *path);  // 0 or -1 with errno
int _mkdir(const char *path);
int _rmdir(const char *path);  // fails with errno 13 when not empty or in use
int _unlink(const char *path);
int _rename(const char *from, const char *to);
unsigned _dos_getfileattr(const char *path, unsigned *attrib);  // 0 or DOS error
unsigned _dos_setfileattr(const char *path, unsigned attrib);

struct diskfree_t {
    unsigned total_clusters;
    unsigned avail_clusters;
    unsigned sectors_per_cluster;
    unsigned bytes_per_sector;
};
unsigned _dos_getdiskfree(unsigned drive, diskfree_t *df);  // drive 0 = current
// Free and total bytes of a drive as 64-bit figures; FALSE when the drive is not ready.
BOOL dos_disk_space(unsigned drive, int64_t *freeBytes, int64_t *totalBytes);

struct dos_stat_t {
    int64_t size;
    int64_t mtime;  // seconds since 1970
    unsigned attrib;
};
int dos_stat(const char *path, dos_stat_t *st);  // 0 or -1 with errno
// The folder's change stamp (its modification time in nanoseconds): it moves whenever an entry
// is added, removed or renamed. 0 when the path names no folder.
int64_t dos_folder_stamp(const char *path);

// The DOS extended error of the last failing call (INT 21h 59h).
unsigned DosExtendedError();
void DosSetExtendedError(unsigned code);
// INT 21h 3001h: AL = major, AH = minor.
WORD DosVersion();

// ---- Real-mode simulation ------------------------------------------------------------------
#pragma pack(push, 1)
struct RMCS {  // the DPMI real-mode call structure
    DWORD edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    WORD flags, es, ds, fs, gs, ip, cs, sp, ss;
};
#pragma pack(pop)
// DPMI 0300h: simulate a real-mode interrupt. Returns TRUE on success (carry clear).
BOOL DpmiSimulateRealModeInt(BYTE intNo, RMCS *regs);
// INT 2Fh 150Bh (CD-ROM extension drive check): drive index 0 = A; returns BX in *bx, AX.
WORD CdromDriveCheck(WORD driveIndex, WORD *bx);
// GetDriveType: argument 0 = A. 0/1 none, 2 removable, 3 fixed, 4 remote.
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
UINT GetDriveType(int drive);

// ---- Paths between the DOS view and the host ------------------------------------------------
// Host path for a DOS path ("C:\DIR\FILE.TXT"), resolving ~N aliases; empty when unmapped.
BOOL DosToHostPath(const char *dosPath, char *hostOut, int size);
// DOS path for a host path lying on a mapped drive; FALSE when it lies on none.
BOOL HostToDosPath(const char *hostPath, char *dosOut, int size);
