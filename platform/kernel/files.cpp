// File calls with DOS paths: _lopen/_lcreat/_lread/_lreadat/_lwrite/_llseek/_lclose and
// OpenFile.
// Sharing modes are kept among the program's own open files: a deny-write open refuses later
// writers but never another reader; exclusive refuses everyone; deny-none and compatibility
// mode refuse no one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/drive_table.h"
#include "platform/kernel/kernel_internal.h"
#include "win/dos.h"
#include "win/kernel.h"

namespace plat {
namespace {

// The dev and ino pair is what sharing checks compare, so two paths that lead to one host file,
// such as a link and its target, count as the same file. An empty tempHost marks an ordinary open;
// a non-empty one marks a replacement that _lclose_replace finishes or drops.
struct OpenFileRec {
    int fd;
    dev_t dev;
    ino_t ino;
    int access;  // OF_READ, OF_WRITE or OF_READWRITE
    int share;   // OF_SHARE_*
    // A replacement (_lcreat_replace): the hidden file written and the file it replaces.
    std::string tempHost, targetHost;
};

// Handles given to the program are keys of this map, not host descriptors. next is where the
// search for a free number begins, and it stays within 5 to 0x7FFF.
struct Files {
    std::map<int, OpenFileRec> open;
    int next = 5;  // 0-4 are the DOS standard handles
};
// Built on first use, so it needs no set-up call and does not depend on the order of static
// construction.
Files &FT() {
    static Files f;
    return f;
}

bool Reads(int access) { return access != OF_WRITE; }
bool Writes(int access) { return access != OF_READ; }

// Whether an open with (access, share) fits beside the files already open on dev/ino.
bool ShareOk(dev_t dev, ino_t ino, int access, int share) {
    // Each rule is tested both ways: the first file's share mode against the new access, and the
    // new share mode against the access already held. With a reader open deny-write, a second
    // deny-write reader passes both tests, but a writer fails the first. With a writer open
    // deny-none, a new deny-write reader fails the second.
    for (const auto &kv : FT().open) {
        const OpenFileRec &o = kv.second;
        if (o.dev != dev || o.ino != ino) continue;
        if (o.share == OF_SHARE_EXCLUSIVE || share == OF_SHARE_EXCLUSIVE) return false;
        if (o.share == OF_SHARE_DENY_WRITE && Writes(access)) return false;
        if (o.share == OF_SHARE_DENY_READ && Reads(access)) return false;
        if (share == OF_SHARE_DENY_WRITE && Writes(o.access)) return false;
        if (share == OF_SHARE_DENY_READ && Reads(o.access)) return false;
    }
    return true;
}

// Anything not listed, such as EACCES, EPERM or ENOSPC, comes out as access denied.
unsigned ErrorOf(int err) {
    switch (err) {
        case ENOENT: return DOSERR_FILE_NOT_FOUND;
        case ENOTDIR: return DOSERR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE: return DOSERR_TOO_MANY_OPEN;
        case EIO:
        case ENXIO: return DOSERR_DRIVE_NOT_READY;
        default: return DOSERR_ACCESS_DENIED;
    }
}

// Returns HFILE_ERROR so that a caller can record the error and leave in one statement.
HFILE Fail(unsigned code) {
    DosSetExtendedError(code);
    return HFILE_ERROR;
}

// Takes over fd: from here the record owns it, and a close call or ResetFiles must close it.
HFILE Register(int fd, const struct stat &st, int access, int share) {
    Files &f = FT();
    while (f.open.count(f.next)) f.next = f.next >= 0x7FFF ? 5 : f.next + 1;
    int h = f.next;
    f.open[h] = {fd, st.st_dev, st.st_ino, access, share};
    // Moves on even if lower numbers are free, so a closed handle is not reused at once: with 5
    // and 6 handed out and 5 closed, the next open gets 7. After 0x7FFF the count wraps to 5, and
    // the loop above skips numbers still open.
    f.next = h >= 0x7FFF ? 5 : h + 1;
    return h;
}

// The pointer stays good while other files are opened or closed, since map nodes do not move, but
// it dies when this handle's own entry is erased.
OpenFileRec *Rec(HFILE h) {
    auto it = FT().open.find(h);
    return it == FT().open.end() ? nullptr : &it->second;
}

// On failure only *err is set; the callers pass it on to the DOS extended error. The low two bits
// of mode are the access and bits 4 to 6 the share mode, so 0x12 gives access 2 and share 0x10. An
// access of 3 is treated as read-write.
HFILE OpenHost(const std::string &host, int mode, unsigned *err) {
    int access = mode & 3;
    int share = mode & 0x70;
    if (access == 3) access = OF_READWRITE;
    int flags = access == OF_READ ? O_RDONLY : access == OF_WRITE ? O_WRONLY : O_RDWR;
    // Only regular files open: a FIFO, socket or device (a name on Z:\DEV, or a link to one)
    // would block the program or read without end. Opened without blocking, so a FIFO with no
    // writer cannot hold the open; a regular file reads the same either way.
    int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *err = ErrorOf(errno);
        return HFILE_ERROR;
    }
    struct stat st;
    // Checked on the descriptor rather than the path, so the file tested is the very one opened.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *err = DOSERR_ACCESS_DENIED;
        return HFILE_ERROR;
    }
    // Nonblocking mode was wanted only for the open itself, so the descriptor gets ordinary
    // blocking reads and writes back.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!ShareOk(st.st_dev, st.st_ino, access, share)) {
        close(fd);
        *err = DOSERR_SHARING_VIOLATION;
        return HFILE_ERROR;
    }
    return Register(fd, st, access, share);
}

// Opens read-write in compatibility mode, emptying a file that is already there.
HFILE CreateHost(const std::string &host, int attribute, unsigned *err) {
    struct stat st;
    // The sharing test has to come before the open, because O_TRUNC would already have emptied a
    // file that another handle holds with a deny mode.
    if (stat(host.c_str(), &st) == 0 && !ShareOk(st.st_dev, st.st_ino, OF_READWRITE, 0)) {
        *err = DOSERR_SHARING_VIOLATION;
        return HFILE_ERROR;
    }
    int fd = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // With O_CREAT, ENOENT means a folder on the way is missing, not the file, so it is turned
    // into path not found.
    if (fd < 0) {
        *err = ErrorOf(errno == ENOENT ? ENOTDIR : errno);
        return HFILE_ERROR;
    }
    if (fstat(fd, &st) != 0) {
        int err2 = errno;
        close(fd);
        *err = ErrorOf(err2);
        return HFILE_ERROR;
    }
    // Drops the write bits, 0644 becoming 0444. The descriptor is already open for writing, so
    // this handle can still fill the new file.
    if (attribute & _A_RDONLY)
        fchmod(fd, st.st_mode & ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH) & 07777);
    // The folder may have gained a name, so its cached table is dropped and the next lookup reads
    // it again.
    std::string dir = host.substr(0, host.rfind('/'));
    dos::ForgetFolder(dir.empty() ? "/" : dir);
    return Register(fd, st, OF_READWRITE, 0);
}

// The file a write to host lands on: a symlink followed to its end (relative links against
// their folder); the path itself when it is not a link or names nothing yet.
std::string FinalTarget(const std::string &host) {
    char real[PATH_MAX];
    if (realpath(host.c_str(), real)) return real;
    return host;
}

// Gives "/d" for "/d/a", "/" for "/a" and "." for a name with no slash.
std::string FolderOf(const std::string &host) {
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

FileFault s_fault = FileFault::None;

// A drive prefix is enough to make a name not bare: "C:A.TXT" is used as given and not looked for
// along the search path.
bool IsBareName(const char *name) { return !std::strpbrk(name, "\\/:"); }

}  // namespace

// Replacements still open are abandoned: their hidden files are deleted and their targets stay as
// they were. Handle numbers start again at 5.
void ResetFiles() {
    for (auto &kv : FT().open) {
        close(kv.second.fd);
        if (!kv.second.tempHost.empty()) unlink(kv.second.tempHost.c_str());
    }
    FT() = Files{};
    s_fault = FileFault::None;
}

void SetFileFaultForTests(FileFault fault) { s_fault = fault; }

}  // namespace plat

using namespace plat;

HFILE _lopen(LPCSTR path, int mode) {
    std::string host;
    unsigned e = dos::ResolveHost(path, host, false);
    if (e) return Fail(e);
    HFILE h = OpenHost(host, mode, &e);
    return h == HFILE_ERROR ? Fail(e) : h;
}

HFILE _lcreat(LPCSTR path, int attribute) {
    std::string host;
    unsigned e = dos::ResolveHost(path, host, true);
    // The last component is allowed to be missing here, so a not-found error can only concern a
    // folder before it.
    if (e) return Fail(e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e);
    HFILE h = CreateHost(host, attribute, &e);
    return h == HFILE_ERROR ? Fail(e) : h;
}

// Starts a replacement: the program writes to a hidden file while the target keeps its old
// contents, until _lclose_replace renames one over the other.
HFILE _lcreat_replace(LPCSTR target) {
    std::string host;
    unsigned e = dos::ResolveHost(target, host, true);
    if (e) return Fail(e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e);
    // Renaming over a symlink would replace the link itself, so the file it points to is the one
    // replaced.
    std::string final = FinalTarget(host);
    struct stat st;
    bool exists = stat(final.c_str(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || access(final.c_str(), W_OK) != 0))
        return Fail(DOSERR_ACCESS_DENIED);  // the rename must not get round a read-only file
    if (exists && !ShareOk(st.st_dev, st.st_ino, OF_READWRITE, 0))
        return Fail(DOSERR_SHARING_VIOLATION);
    std::string folder = FolderOf(final);
    std::string base = final.substr(final.rfind('/') + 1);
    // Placed in the target's own folder so that the later rename stays within one file system. A
    // target "/d/a.txt" gives "/d/.a.txt.quen-" plus six characters that mkostemp fills in.
    std::string temp = folder + "/." + base + ".quen-XXXXXX";
    // mkostemp writes the chosen name back into its argument, so it needs a writable,
    // zero-terminated buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    int fd = mkostemp(name.data(), O_CLOEXEC);  // exclusive: never an existing file
    if (fd < 0) return Fail(ErrorOf(errno == ENOENT ? ENOTDIR : errno));
    struct stat tst;
    fstat(fd, &tst);
    // The new file takes the old one's permissions; a new name gets the usual ones.
    mode_t um = umask(0);
    umask(um);
    // mkostemp creates the file for its owner alone, and fchmod ignores the umask, so the mask is
    // applied by hand: a mask of 022 gives a new file 0644.
    fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~um));
    // Registered under the hidden file's own dev and ino, so while it is being written it does not
    // take part in sharing checks on the target.
    HFILE h = Register(fd, tst, OF_READWRITE, 0);
    OpenFileRec &r = FT().open[h];
    r.tempHost = name.data();
    r.targetHost = final;
    return h;
}

// Returns only after fsync has reported the file's data written; on a replacement this covers the
// hidden file and leaves the target alone.
BOOL _lcommit(HFILE f) {
    OpenFileRec *r = Rec(f);
    if (!r) return FALSE;
    if (s_fault == FileFault::Flush || fsync(r->fd) != 0) {
        DosSetExtendedError(DOSERR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

// Ends a replacement: with keep the hidden file takes the target's name, without it the hidden
// file is deleted and 0 returned. The handle is gone whatever the outcome. An ordinary handle is
// simply closed, and reported as invalid if keep is false.
HFILE _lclose_replace(HFILE f, BOOL keep) {
    auto it = FT().open.find(f);
    if (it == FT().open.end()) return Fail(DOSERR_INVALID_HANDLE);
    // Copied, since erasing the entry destroys the record while its descriptor and paths are still
    // needed.
    OpenFileRec r = it->second;
    FT().open.erase(it);
    if (r.tempHost.empty()) {
        close(r.fd);
        return keep ? 0 : Fail(DOSERR_INVALID_HANDLE);
    }
    // The data is flushed before the rename, so that the target's name does not come to stand for
    // contents that have not reached the disk.
    bool ok = keep && s_fault != FileFault::Flush && fsync(r.fd) == 0;
    // close stands first so that it runs even when ok is already false; the other way round, the
    // descriptor would stay open.
    ok = close(r.fd) == 0 && ok;
    // Leaves both the hidden file and the old target on disk, the state a stop just before the
    // rename would produce.
    if (ok && s_fault == FileFault::StopBeforeRename) return Fail(DOSERR_ACCESS_DENIED);
    ok =
        ok && s_fault != FileFault::Rename && rename(r.tempHost.c_str(), r.targetHost.c_str()) == 0;
    if (!ok) {
        unsigned code = ErrorOf(errno);
        unlink(r.tempHost.c_str());
        return keep ? Fail(code) : 0;
    }
    // The rename itself reaches the disk with its folder.
    std::string folder = FolderOf(r.targetHost);
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    dos::ForgetFolder(folder);
    return 0;
}

UINT _lread(HFILE f, void *buf, UINT count) {
    OpenFileRec *r = Rec(f);
    if (!r) {
        DosSetExtendedError(DOSERR_INVALID_HANDLE);
        return (UINT)-1;
    }
    size_t done = 0;
    // A single read may return less than asked, so it goes on until count is met or the file ends.
    // An interrupted call is repeated. An error after some bytes returns those bytes, with the
    // extended error set; (UINT)-1 is returned only if nothing was read.
    while (done < count) {
        ssize_t n = read(r->fd, (char *)buf + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            DosSetExtendedError(ErrorOf(errno));
            return done ? (UINT)done : (UINT)-1;
        }
        if (n == 0) break;
        done += (size_t)n;
    }
    return (UINT)done;
}

// Reads like _lread but through pread, so the position used by _lread, _lwrite and _llseek does
// not move.
UINT _lreadat(HFILE f, int64_t offset, void *buf, UINT count) {
    OpenFileRec *r = Rec(f);
    if (!r || offset < 0) {
        DosSetExtendedError(r ? DOSERR_ACCESS_DENIED : DOSERR_INVALID_HANDLE);
        return (UINT)-1;
    }
    size_t done = 0;
    while (done < count) {
        ssize_t n = pread(r->fd, (char *)buf + done, count - done, (off_t)(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            DosSetExtendedError(ErrorOf(errno));
            return done ? (UINT)done : (UINT)-1;
        }
        if (n == 0) break;
        done += (size_t)n;
    }
    return (UINT)done;
}

void _lreadsequential(HFILE f) {
    // A hint for the whole file, since a length of 0 means up to its end. A bad handle is ignored
    // and no error is set.
    if (OpenFileRec *r = Rec(f)) posix_fadvise(r->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

UINT _lwrite(HFILE f, const void *buf, UINT count) {
    OpenFileRec *r = Rec(f);
    if (!r) {
        DosSetExtendedError(DOSERR_INVALID_HANDLE);
        return (UINT)-1;
    }
    size_t done = 0;
    // Test fault, for replacements only: a request for 10 bytes writes 5 and returns 5, as a full
    // disk might.
    if (s_fault == FileFault::ShortWrite && !r->tempHost.empty()) count = count / 2;
    while (done < count) {
        ssize_t n = write(r->fd, (const char *)buf + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            DosSetExtendedError(n < 0 ? ErrorOf(errno) : DOSERR_ACCESS_DENIED);
            return done ? (UINT)done : (UINT)-1;  // a short count tells a full disk
        }
        done += (size_t)n;
    }
    return (UINT)done;
}

// origin is 0 for the start, 1 for the current position and 2 for the end. The result is the new
// position from the start of the file, so an offset of 0 with origin 1 only asks where it is.
int64_t _llseek(HFILE f, int64_t offset, int origin) {
    OpenFileRec *r = Rec(f);
    if (!r || origin < 0 || origin > 2) {
        DosSetExtendedError(DOSERR_INVALID_HANDLE);
        return -1;
    }
    off_t p = lseek(r->fd, (off_t)offset,
                    origin == 0   ? SEEK_SET
                    : origin == 1 ? SEEK_CUR
                                  : SEEK_END);
    if (p < 0) DosSetExtendedError(DOSERR_ACCESS_DENIED);
    return (int64_t)p;
}

HFILE _lclose(HFILE f) {
    auto it = FT().open.find(f);
    if (it == FT().open.end()) return Fail(DOSERR_INVALID_HANDLE);
    close(it->second.fd);
    FT().open.erase(it);
    return 0;
}

// Asks the file's status, so the position is left alone. Failure gives -1 without setting the
// extended error.
int64_t _lfilelength(HFILE f) {
    OpenFileRec *r = Rec(f);
    struct stat st;
    if (!r || fstat(r->fd, &st) != 0) return -1;
    return (int64_t)st.st_size;
}

int64_t _lfiletime(HFILE f) {
    OpenFileRec *r = Rec(f);
    struct stat st;
    if (!r || fstat(r->fd, &st) != 0) return -1;
    return (int64_t)st.st_mtim.tv_sec;
}

// Returns a handle only for a plain open or create; OF_PARSE gives 0, while OF_DELETE and OF_EXIST
// give 1, and none of these leaves a file open.
HFILE OpenFile(LPCSTR name, OFSTRUCT *of, UINT style) {
    OFSTRUCT local;
    if (!of) of = &local;
    // For OF_REOPEN the path comes from the structure, and is copied out because szPathName is
    // written again below.
    std::string want =
        (style & OF_REOPEN) ? std::string(of->szPathName) : std::string(name ? name : "");
    of->cBytes = sizeof(OFSTRUCT);
    of->nErrCode = 0;
    // Puts the code in both places a caller may look: nErrCode and the DOS extended error.
    auto fail = [&](unsigned code) {
        of->nErrCode = (WORD)code;
        DosSetExtendedError(code);
        return HFILE_ERROR;
    };
    if (want.empty()) return fail(DOSERR_FILE_NOT_FOUND);
    // Candidates: the name as given, or for a bare name the search path.
    std::vector<std::string> candidates;
    std::string cur;
    if (unsigned e = dos::CurrentDosDir(cur)) {
        DosSetExtendedError(e);
        errno = ENOENT;
        cur = "C:\\";
    }
    auto join = [](const std::string &dir, const std::string &n) {
        return dir.back() == '\\' ? dir + n : dir + "\\" + n;
    };
    // Only a search for an existing file walks these folders, in this order. Create and parse take
    // a bare name in the current directory alone, so a new file cannot land in, or overwrite one
    // in, a system folder.
    if (IsBareName(want.c_str()) && !(style & (OF_CREATE | OF_PARSE))) {
        candidates = {join(cur, want), "C:\\WINDOWS\\" + want, "C:\\WINDOWS\\SYSTEM\\" + want,
                      "C:\\QUEN\\" + want};
    } else {
        candidates = {IsBareName(want.c_str()) ? join(cur, want) : want};
    }
    int drive;
    std::vector<std::string> comps;
    unsigned firstError = 0;
    for (const auto &c : candidates) {
        std::string host;
        unsigned e = dos::ResolveHost(c.c_str(), host, (style & (OF_CREATE | OF_PARSE)) != 0,
                                      &drive, &comps);
        if (!e && !(style & (OF_CREATE | OF_PARSE)) && access(host.c_str(), F_OK) != 0)
            e = DOSERR_FILE_NOT_FOUND;
        if (e) {
            // The first candidate's error is the one reported if all fail, so the answer concerns
            // the place the caller most likely meant.
            if (!firstError) firstError = e;
            continue;
        }
        std::string full = dos::FormatDosPath(drive, comps);
        // Filled in before the branches below, so parse, delete and failed opens also give back
        // the full path, cut to OFS_MAXPATHNAME if longer.
        lstrcpyn(of->szPathName, full.c_str(), OFS_MAXPATHNAME);
        dos::Drive *d = dos::DriveAt(drive);
        of->fFixedDisk = d && d->kind != kDriveRemovable && d->kind != kDriveCdrom;
        if (style & OF_PARSE) return 0;
        if (style & OF_DELETE) {
            if (unlink(host.c_str()) != 0) return fail(ErrorOf(errno));
            dos::ForgetFolder(host.substr(0, host.rfind('/')));
            return 1;
        }
        // A candidate that was found settles the search: if it cannot be opened, that error is
        // returned and later folders are not tried. The mask 0x73 keeps just the access and share
        // bits that OpenHost reads.
        unsigned err = 0;
        HFILE h = (style & OF_CREATE) ? CreateHost(host, 0, &err)
                                      : OpenHost(host, (int)(style & 0x73), &err);
        if (h == HFILE_ERROR) return fail(err);
        // The file has really been opened, or created with OF_CREATE, so success means more than
        // that the name exists.
        if (style & OF_EXIST) {
            _lclose(h);
            return 1;
        }
        return h;
    }
    return fail(firstError ? firstError : DOSERR_FILE_NOT_FOUND);
}
