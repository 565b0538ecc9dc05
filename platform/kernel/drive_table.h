// The drive table: drive letters mapped to host folders, the overlay folders of C: (the Windows
// and program directories), per-drive current directories, DOS path parsing and the per-folder
// tables of 8.3 names that connect DOS names to host names.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/platform_config.h"

namespace plat::dos {

struct Drive {
    bool present = false;
    std::string hostRoot;          // host folder of the drive's root
    int kind = kDriveFixed;        // kDriveRemovable ... kDriveCdrom
    std::vector<std::string> cwd;  // current directory as upper-case DOS components
    bool fromMount = false;        // given to a media mount; leaves when it is unmounted
};

// One host folder seen as DOS names. Entries are sorted by host name; aliases are assigned in
// that order, so the same folder contents always give the same names. An alias handed out
// stays with its host name while the process lives (and the name is free): each table carries
// the aliases of the one it replaced.
struct FolderEntry {
    std::string host;  // host name
    std::string dos;   // 8.3 name, upper case
    unsigned char dtype;
    ino_t ino = 0;         // as the listing gave it
    bool aliased = false;  // dos is an alias, not the host name's own 8.3 form
};
struct FolderTable {
    std::string hostDir;
    int64_t mtimeNs = 0;
    ino_t ino = 0;
    dev_t dev = 0;
    std::vector<FolderEntry> entries;
    // DOS name -> entry: open addressing over a power-of-two number of slots, each an entry
    // index + 1 (0 = free). One allocation per folder instead of one per name.
    std::vector<uint32_t> byDos;
    // Aliases handed out to host names not in the folder now (by host name), for when they
    // come back.
    std::vector<std::pair<std::string, std::string>> ghosts;
    int lastUse = 0;
    // The entry with this upper-case DOS name, or nullptr.
    const FolderEntry *Find(const char *dos, size_t len) const;
    const FolderEntry *Find(const std::string &dos) const { return Find(dos.data(), dos.size()); }
};

void SetupDrives(const PlatformConfig &cfg);
void ResetDrives();
Drive *DriveAt(int index);  // 0 = A; nullptr when not present
int CurrentDriveIndex();
void SetCurrentDriveIndex(int index);  // not to a drive whose host folder is gone
// Follows the host's media mounts (default drives only): an unmounted medium's drive goes, a
// new mount gets the next free letter.
void RefreshDrives();
std::string WindowsHostDir();
std::string ProgramHostDir();

// A DOS path parsed into drive and absolute components (case as written; "." and ".." applied).
// Returns 0 or a DOS error.
unsigned ParseDosPath(const char *path, int &drive, std::vector<std::string> &comps);
std::string FormatDosPath(int drive, const std::vector<std::string> &comps);

// Host path of a DOS path. With lastMayBeMissing the last component may name nothing yet (it
// is then used as given). Returns 0 or a DOS error (2, 3, 15, 21).
unsigned ResolveHost(const char *dosPath, std::string &host, bool lastMayBeMissing,
                     int *driveOut = nullptr, std::vector<std::string> *compsOut = nullptr);
// The listing entries the last two components were found as (the folder's parent, then the
// folder): type DT_UNKNOWN when a component did not come from a listing (a drive root, an
// overlay, a new name).
struct ResolvedTail {
    unsigned char type[2] = {0, 0};
    ino_t ino[2] = {0, 0};
    dev_t dev[2] = {0, 0};  // of the folder listing the entry
};
// Host path of parsed components; same errors as above.
unsigned ResolveComps(int drive, const std::vector<std::string> &comps, std::string &host,
                      bool lastMayBeMissing, ResolvedTail *tail = nullptr);

// The table of a host folder; revalidate re-reads it when the folder changed. nullptr with
// errno set when the folder cannot be read.
std::shared_ptr<const FolderTable> GetFolder(const std::string &hostDir, bool revalidate);
// The same, always revalidated, for a folder open as dirfd: its status (also given back in
// status) and entries are read through the descriptor.
std::shared_ptr<const FolderTable> GetFolderAt(const std::string &hostDir, int dirfd,
                                               struct stat *status);
// Drops cached tables (after this layer changed a folder).
void ForgetFolder(const std::string &hostDir);
// Tests: folders read from now on keep no entry types from their listings, as on file systems
// that give none; each entry's type then comes from its status.
void SetListingTypesUnknownForTests(bool unknown);

// Whether a DOS name is already a valid upper-case 8.3 name.
bool IsValid83(const std::string &name);
// Whether the root of drive holds the overlays (WINDOWS, QUEN) and their names.
std::vector<std::pair<std::string, std::string>> OverlaysOf(int drive);

// The current DOS directory ("C:\..."): 0, or DOSERR_INVALID_DRIVE when the current drive is
// not present.
unsigned CurrentDosDir(std::string &out);

std::string UpperAscii(std::string s);
bool EqualNoCase(const std::string &a, const std::string &b);

}  // namespace plat::dos
