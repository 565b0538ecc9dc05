// DOS calls on drives, directories and files: current drive and directories, make / remove
// directory, delete, rename, attributes, disk space, stat, extended errors, the DOS version
// and the conversion between DOS and host paths.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/dos/dos_internal.h"
#include "platform/kernel/drive_table.h"
#include "win/dos.h"

namespace plat::dos {
namespace {

// The longest current directory kept: "C:\" + path + NUL fits the program's 170-byte buffers.
constexpr size_t kMaxCwd = 160;

// Follows the host's permission order, where only the first matching class counts: for a file of
// our own with mode 0464 the answer is no, although its group may write. The superuser may always
// write.
bool UserMayWrite(const struct stat &st) {
    static const uid_t uid = geteuid();
    if (uid == 0) return true;
    if (st.st_uid == uid) return st.st_mode & S_IWUSR;
    // Read once and kept. The effective group is added because getgroups need not report it; if
    // getgroups fails, it is the only one left.
    static std::vector<gid_t> groups = [] {
        std::vector<gid_t> g(256);
        int n = getgroups((int)g.size(), g.data());
        g.resize(n > 0 ? (size_t)n : 0);
        g.push_back(getegid());
        return g;
    }();
    for (gid_t g : groups)
        if (g == st.st_gid) return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

// The coarse way back from DOS codes: missing things become ENOENT, a drive that is not ready EIO
// and the rest EACCES. Callers that need a finer errno pass it to CrtFail.
int ErrnoOf(unsigned dosError) {
    switch (dosError) {
        case DOSERR_FILE_NOT_FOUND:
        case DOSERR_PATH_NOT_FOUND:
        case DOSERR_INVALID_DRIVE: return ENOENT;
        case DOSERR_DRIVE_NOT_READY: return EIO;
        default: return EACCES;
    }
}

// DOS tells a missing file from a missing path while the host has only ENOENT, so the caller says
// through dirMissing which one is meant. Errors not listed count as access denied.
unsigned DosErrorOf(int err, bool dirMissing) {
    switch (err) {
        case ENOENT: return dirMissing ? DOSERR_PATH_NOT_FOUND : DOSERR_FILE_NOT_FOUND;
        case ENOTDIR: return DOSERR_PATH_NOT_FOUND;
        case EEXIST: return DOSERR_FILE_EXISTS;
        case EMFILE:
        case ENFILE: return DOSERR_TOO_MANY_OPEN;
        case EXDEV: return DOSERR_NOT_SAME_DEVICE;
        case EIO:
        case ENXIO:
        case ENODEV:
        case ESTALE: return DOSERR_DRIVE_NOT_READY;
        default: return DOSERR_ACCESS_DENIED;
    }
}

// Sets the extended error and errno for a failing C run-time style call; returns -1.
int CrtFail(unsigned dosError, int err = 0) {
    // errno is set after this call, so that recording the DOS error cannot overwrite it.
    DosFail(dosError);
    errno = err ? err : ErrnoOf(dosError);
    return -1;
}

// Copies all or nothing: size must also hold the NUL, so the 3 characters of "C:\" need 4 bytes.
// Returns the length, or -1 with the buffer untouched.
int CopyOut(const std::string &s, char *out, int size) {
    if (!out || size <= 0 || (size_t)size <= s.size()) return -1;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return (int)s.size();
}

}  // namespace

// Hands the code back so that functions returning a DOS error can record and return it in one
// statement.
unsigned DosFail(unsigned code) {
    DosSetExtendedError(code);
    return code;
}

// The caller supplies hidden, since it depends on the name and stat does not give one. Read-only
// describes what the current user may do, not just the mode bits.
unsigned AttributesOf(const struct stat &st, bool hidden) {
    unsigned a = 0;
    if (S_ISDIR(st.st_mode))
        a |= _A_SUBDIR;
    else if (S_ISREG(st.st_mode))
        a |= _A_ARCH;
    else
        a |= _A_SYSTEM;  // devices, pipes and sockets are no ordinary files
    if (!UserMayWrite(st)) a |= _A_RDONLY;
    if (hidden) a |= _A_HIDDEN;
    return a;
}

}  // namespace plat::dos

using namespace plat::dos;

WORD DosVersion() { return 0x0005; }  // AL = 5, AH = 0

// DOS counts drives from 1 and the drive table from 0: index 2 is reported as 3, drive C.
void _dos_getdrive(unsigned *drive) {
    if (drive) *drive = (unsigned)CurrentDriveIndex() + 1;
}
// Has no way to report failure: a number outside 1 to 26 changes nothing, and the count is 26
// either way.
void _dos_setdrive(unsigned drive, unsigned *count) {
    if (drive >= 1 && drive <= 26) SetCurrentDriveIndex((int)drive - 1);
    if (count) *count = 26;
}
int _getdrive() { return CurrentDriveIndex() + 1; }
int _chdrive(int drive) {
    if (drive < 1 || drive > 26 || !DriveAt(drive - 1)) return CrtFail(DOSERR_INVALID_DRIVE);
    SetCurrentDriveIndex(drive - 1);
    // The current drive is read back because the switch may not have taken effect even though the
    // drive is in the table.
    if (CurrentDriveIndex() != drive - 1) return CrtFail(DOSERR_DRIVE_NOT_READY);
    return 0;
}
void dos_refresh_drives() { RefreshDrives(); }

// Drive 0 means the current one, 1 is A. Each drive has its own directory, so asking about another
// drive does not switch to it. A buffer that is too small gives null and ERANGE.
char *_getdcwd(int drive, char *buf, int size) {
    int index = drive == 0 ? CurrentDriveIndex() : drive - 1;
    Drive *d = DriveAt(index);
    if (!d) {
        CrtFail(DOSERR_INVALID_DRIVE);
        return nullptr;
    }
    if (CopyOut(FormatDosPath(index, d->cwd), buf, size) < 0) {
        errno = ERANGE;
        return nullptr;
    }
    return buf;
}
char *_getcwd(char *buf, int size) { return _getdcwd(0, buf, size); }

int _chdir(const char *path) {
    int drive;
    std::vector<std::string> comps;
    std::string host;
    unsigned e = ResolveHost(path, host, false, &drive, &comps);
    // The last name is a directory here too, so a missing one is reported as a missing path.
    if (e) return CrtFail(e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e);
    struct stat st;
    // stat follows links, so a link to a directory can be entered.
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return CrtFail(DOSERR_PATH_NOT_FOUND);
    for (auto &c : comps) c = UpperAscii(c);
    // Checked before the directory is stored, so a call that fails leaves the old one in place. A
    // path of exactly 160 characters still passes.
    if (FormatDosPath(drive, comps).size() > kMaxCwd) return CrtFail(DOSERR_PATH_NOT_FOUND);
    DriveAt(drive)->cwd = comps;  // the drive's own current directory; the drive stays as it is
    return 0;
}

int _mkdir(const char *path) {
    std::string host;
    // The last argument is true where the final name need not exist yet, as here and for the
    // target of _rename.
    unsigned e = ResolveHost(path, host, true);
    if (e) return CrtFail(e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e);
    // An existing name gives DOSERR_FILE_EXISTS as the DOS error but EACCES in errno; other
    // failures keep the host's errno.
    if (mkdir(host.c_str(), 0777) != 0)
        return CrtFail(DosErrorOf(errno, true), errno == EEXIST ? EACCES : errno);
    // The new name changes its parent's listing: for "/t/c/NEW" the folder "/t/c" is forgotten.
    ForgetFolder(host.substr(0, host.rfind('/')));
    return 0;
}

int _rmdir(const char *path) {
    std::string host;
    int drive;
    std::vector<std::string> comps;
    unsigned e = ResolveHost(path, host, false, &drive, &comps);
    if (e) return CrtFail(e, ENOENT);
    struct stat st;
    // lstat looks at the name itself, so a link is recognised before anything is removed.
    if (lstat(host.c_str(), &st) != 0) return CrtFail(DOSERR_PATH_NOT_FOUND, ENOENT);
    if (S_ISLNK(st.st_mode)) {
        // A directory link goes, never what it points to.
        struct stat target;
        if (stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode))
            return CrtFail(DOSERR_PATH_NOT_FOUND, ENOTDIR);
        if (unlink(host.c_str()) != 0) return CrtFail(DOSERR_ACCESS_DENIED, EACCES);
    } else {
        if (!S_ISDIR(st.st_mode)) return CrtFail(DOSERR_PATH_NOT_FOUND, ENOTDIR);
        // The current directory of any drive is "in use".
        for (int i = 0; i < 26; ++i) {
            Drive *d = DriveAt(i);
            if (!d) continue;
            std::string cwdHost;
            // Compares host paths, so two drives that reach the same folder are both noticed. A
            // drive at its root is skipped. A current directory deeper inside needs no test,
            // because rmdir refuses a folder that is not empty.
            if (!d->cwd.empty() && ResolveComps(i, d->cwd, cwdHost, false) == 0 && cwdHost == host)
                return CrtFail(DOSERR_CURRENT_DIRECTORY, EACCES);
        }
        if (rmdir(host.c_str()) != 0) {
            int err = errno;
            return CrtFail(err == ENOENT ? DOSERR_PATH_NOT_FOUND : DOSERR_ACCESS_DENIED,
                           err == ENOENT ? ENOENT : EACCES);
        }
    }
    ForgetFolder(host.substr(0, host.rfind('/')));
    ForgetFolder(host);
    return 0;
}

// Removes a file or a link, and of a link only the link itself: lstat and unlink do not follow it.
// Directories are left to _rmdir.
int _unlink(const char *path) {
    std::string host;
    unsigned e = ResolveHost(path, host, false);
    if (e) return CrtFail(e);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) return CrtFail(DOSERR_FILE_NOT_FOUND);
    if (S_ISDIR(st.st_mode)) return CrtFail(DOSERR_ACCESS_DENIED, EACCES);
    // A read-only file is not deleted (so the program can ask first and clear the attribute).
    if (!S_ISLNK(st.st_mode) && !UserMayWrite(st)) return CrtFail(DOSERR_ACCESS_DENIED, EACCES);
    if (unlink(host.c_str()) != 0) return CrtFail(DosErrorOf(errno, false));
    ForgetFolder(host.substr(0, host.rfind('/')));
    return 0;
}

int _rename(const char *from, const char *to) {
    std::string a, b;
    int da, db;
    unsigned e = ResolveHost(from, a, false, &da);
    if (e) return CrtFail(e);
    e = ResolveHost(to, b, true, &db);
    if (e) return CrtFail(e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e);
    // Compared by DOS drive, so a move between two letters is refused even if both lie on one host
    // file system.
    if (da != db) return CrtFail(DOSERR_NOT_SAME_DEVICE, EXDEV);
    struct stat st;
    // The host's rename would silently replace an existing file, hence this test. If both names
    // lead to the same host path it is skipped, and the rename succeeds without changing anything.
    if (lstat(b.c_str(), &st) == 0 && a != b)
        return CrtFail(DOSERR_ACCESS_DENIED, EACCES);  // DOS never overwrites
    if (rename(a.c_str(), b.c_str()) != 0) return CrtFail(DosErrorOf(errno, false));
    // Source and target may lie in different folders, and both listings have changed.
    ForgetFolder(a.substr(0, a.rfind('/')));
    ForgetFolder(b.substr(0, b.rfind('/')));
    return 0;
}

unsigned _dos_getfileattr(const char *path, unsigned *attrib) {
    std::string host;
    std::vector<std::string> comps;
    int drive;
    unsigned e = ResolveHost(path, host, false, &drive, &comps);
    if (e) return DosFail(e);
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return DosFail(DosErrorOf(errno, false));
    std::string name = host.substr(host.rfind('/') + 1);
    // A leading dot on the host name makes an entry hidden. With no components the path is the
    // drive's root, which is not hidden even if the host folder behind it starts with a dot.
    if (attrib) *attrib = AttributesOf(st, !comps.empty() && !name.empty() && name[0] == '.');
    return 0;
}

unsigned _dos_setfileattr(const char *path, unsigned attrib) {
    std::string host;
    unsigned e = ResolveHost(path, host, false);
    if (e) return DosFail(e);
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return DosFail(DosErrorOf(errno, false));
    // Only read-only maps to the host (the user's write permission); hidden is the name's
    // leading "." and is not changed by renaming behind the program's back.
    mode_t m = st.st_mode & 07777;
    // Setting read-only turns 0664 into 0444. Clearing it gives back the owner's bit alone, so the
    // result is then 0644.
    if (attrib & _A_RDONLY)
        m &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (!(m & S_IWUSR))
        m |= S_IWUSR;
    // chmod is called only for a real change, so asking for the state a file already has succeeds
    // even where the user may not change its mode.
    if (m != (st.st_mode & 07777) && chmod(host.c_str(), m) != 0)
        return DosFail(DOSERR_ACCESS_DENIED);
    return 0;
}

BOOL dos_disk_space(unsigned drive, int64_t *freeBytes, int64_t *totalBytes) {
    int index = drive == 0 ? CurrentDriveIndex() : (int)drive - 1;
    Drive *d = DriveAt(index);
    if (!d) {
        DosFail(DOSERR_INVALID_DRIVE);
        return FALSE;
    }
    struct statvfs v;
    if (statvfs(d->hostRoot.c_str(), &v) != 0) {
        DosFail(DOSERR_DRIVE_NOT_READY);
        return FALSE;
    }
    // f_bavail counts the blocks open to ordinary users, without those reserved for the superuser.
    // The factors are widened first so the product is computed in 64 bits.
    if (freeBytes) *freeBytes = (int64_t)v.f_bavail * (int64_t)v.f_frsize;
    if (totalBytes) *totalBytes = (int64_t)v.f_blocks * (int64_t)v.f_frsize;
    return TRUE;
}

unsigned _dos_getdiskfree(unsigned drive, diskfree_t *df) {
    int64_t freeB, total;
    // dos_disk_space has already recorded the reason, which is read back as the result.
    if (!dos_disk_space(drive, &freeB, &total)) return DosExtendedError();
    // 32 KB clusters of 512-byte sectors; the counts are capped so every product of them
    // stays below 4 GB (the 64-bit figures come from dos_disk_space).
    const int64_t cluster = 32768;
    // This is 131071, and 131071 * 32768 = 4294934528 still fits 32 bits. A disk of 100 GB would
    // have 3276800 clusters and is reported with 131071.
    const int64_t maxClusters = (int64_t)(UINT32_MAX / cluster);
    if (df) {
        df->bytes_per_sector = 512;
        df->sectors_per_cluster = 64;
        df->total_clusters = (unsigned)std::min(total / cluster, maxClusters);
        // Limited by the total already capped, so the free count cannot exceed it.
        df->avail_clusters = (unsigned)std::min(freeB / cluster, (int64_t)df->total_clusters);
    }
    return 0;
}

// The folder's modification time in nanoseconds, which changes when entries are added, removed or
// renamed. 0 means the path failed or is not a folder.
int64_t dos_folder_stamp(const char *path) {
    std::string host;
    if (ResolveHost(path, host, false)) return 0;
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    return (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
}

int dos_stat(const char *path, dos_stat_t *out) {
    std::string host;
    std::vector<std::string> comps;
    int drive;
    unsigned e = ResolveHost(path, host, false, &drive, &comps);
    if (e) return CrtFail(e);
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return CrtFail(DosErrorOf(errno, false));
    std::string name = host.substr(host.rfind('/') + 1);
    if (out) {
        // Directories report size 0, as in DOS, whatever the host says.
        out->size = S_ISDIR(st.st_mode) ? 0 : (int64_t)st.st_size;
        out->mtime = (int64_t)st.st_mtim.tv_sec;
        out->attrib = AttributesOf(st, !comps.empty() && !name.empty() && name[0] == '.');
    }
    return 0;
}

BOOL dos_is_symlink_dir(const char *path) {
    std::string host;
    if (ResolveHost(path, host, false) != 0) return FALSE;
    struct stat st;
    // The first call must not follow the link and the second must: a link whose target is gone or
    // is a file gives FALSE.
    if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return FALSE;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL dos_is_system_tree(const char *path) {
    std::string host;
    if (ResolveHost(path, host, false) != 0) return FALSE;
    // Only the top folders themselves match; a path such as "/proc/1" gives FALSE.
    for (const char *tree : {"/proc", "/sys", "/dev", "/run"})
        if (host == tree) return TRUE;
    return FALSE;
}

// The file need not exist. A path that cannot be resolved leaves an empty string in the buffer; a
// buffer too small for the result is not written to.
BOOL DosToHostPath(const char *dosPath, char *hostOut, int size) {
    std::string host;
    if (ResolveHost(dosPath, host, true) != 0) {
        if (hostOut && size > 0) hostOut[0] = 0;
        return FALSE;
    }
    return CopyOut(host, hostOut, size) >= 0;
}

BOOL HostToDosPath(const char *hostPath, char *dosOut, int size) {
    if (!hostPath || hostPath[0] != '/') return FALSE;
    char real[PATH_MAX];
    // Links are resolved so that the path compares with the resolved roots below. If realpath
    // fails, the path is used as given.
    std::string p = realpath(hostPath, real) ? real : hostPath;
    // The mapping whose folder is the longest prefix of the path: overlays, then drive roots.
    struct Root {
        int drive;
        std::vector<std::string> comps;
        std::string host;
    };
    std::vector<Root> roots;
    for (int i = 0; i < 26; ++i) {
        Drive *d = DriveAt(i);
        if (!d) continue;
        roots.push_back({i, {}, d->hostRoot});
        for (const auto &ov : OverlaysOf(i)) roots.push_back({i, {ov.first}, ov.second});
    }
    const Root *best = nullptr;
    for (const auto &r : roots) {
        std::string h = r.host;
        char rr[PATH_MAX];
        if (realpath(h.c_str(), rr)) h = rr;
        // The character after the prefix must be a slash, so "/home/ab" is not taken to lie under
        // "/home/a". The root "/" already ends in one and needs no such test.
        bool under = p == h || (p.compare(0, h.size(), h) == 0 && (h == "/" || p[h.size()] == '/'));
        // Strictly longer, so of two equal folders the first in the list wins: the lower drive
        // letter, and a drive's root before its overlays.
        if (under && (!best || h.size() > best->host.size())) {
            static Root tmp;
            tmp = r;
            // Stores the resolved folder, so later lengths and the cut below are measured on the
            // same form as p.
            tmp.host = h;
            best = &tmp;
        }
    }
    if (!best) return FALSE;
    Root r = *best;
    // With the folder "/home/a" the path "/home/a/doc/x" leaves "/doc/x". With "/" only the slash
    // itself is cut off.
    std::string rest = p.substr(std::min(p.size(), r.host.size() == 1 ? 1 : r.host.size()));
    std::string dir = r.host;
    std::vector<std::string> comps = r.comps;
    size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == '/') {
            ++i;
            continue;
        }
        size_t j = rest.find('/', i);
        if (j == std::string::npos) j = rest.size();
        std::string name = rest.substr(i, j - i);
        // DOS names can differ from host names, so each part is looked up in its folder's listing.
        // A folder that cannot be read or a name not listed ends the conversion with FALSE.
        auto t = GetFolder(dir, true);
        if (!t) return FALSE;
        std::string dosName;
        for (const auto &e : t->entries)
            if (e.host == name) dosName = e.dos;
        if (dosName.empty()) return FALSE;
        comps.push_back(dosName);
        dir = dir == "/" ? "/" + name : dir + "/" + name;
        i = j;
    }
    return CopyOut(FormatDosPath(r.drive, comps), dosOut, size) >= 0;
}
