// Find-first / find-next over the drive table. Each search keeps its state in a side table;
// the find buffer's reserved bytes hold a tag and the search's number, so searches nest and
// interleave, and a buffer copied elsewhere still continues its own search.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/dos/dos_internal.h"
#include "platform/kernel/drive_table.h"
#include "platform/kernel/kernel_internal.h"
#include "win/dos.h"

namespace plat::dos {
namespace {

constexpr uint32_t kTag = 0x51464E44;   // marks a buffer that holds one of our searches
constexpr size_t kMaxSearches = 65536;  // searches abandoned without reaching the end are dropped

// The entry last returned without its status (_A_LAZY), and that status once read.
struct LazyEntry {
    const std::string *host = nullptr;  // its name in the search's table; nullptr: none
    unsigned char dtype = 0;
    bool read = false;  // the status was looked up
    bool gone = false;  // and the entry had vanished
    char attrib = 0;
    WORD time = 0, date = 0;
};

struct Search {
    std::shared_ptr<const FolderTable> table;
    std::string hostDir;
    std::vector<std::pair<std::string, std::string>> overlays;  // extra root entries
    char fcb[11];
    bool anyName = false;  // the mask matches every name ("*.*")
    unsigned attrib;
    bool dots;       // "." and ".." still to come (subdirectories only)
    size_t pos = 0;  // next position: dots first, then overlays, then the table
    int64_t size64 = 0;
    int64_t mtime64 = 0;  // the entry's last modification, seconds since 1970
    bool lastWasLink = false;
    LazyEntry lazy;
    const find_t *buffer = nullptr;
    uint64_t lastUse = 0;
    int dirfd =
        -1;  // the folder, open while the search runs (entries are looked up relative to it)
    struct stat dirStatus {};  // the open folder's status
    bool parentViaFd = false;  // ".." may be looked up through dirfd (see StatusOf)
    ino_t parentIno = 0;
    dev_t parentDev = 0;
    Search() = default;
    Search(Search &&o) noexcept { *this = std::move(o); }
    Search &operator=(Search &&o) noexcept {
        table = std::move(o.table);
        hostDir = std::move(o.hostDir);
        overlays = std::move(o.overlays);
        std::memcpy(fcb, o.fcb, sizeof fcb);
        anyName = o.anyName;
        attrib = o.attrib;
        dots = o.dots;
        pos = o.pos;
        size64 = o.size64;
        mtime64 = o.mtime64;
        lastWasLink = o.lastWasLink;
        lazy = o.lazy;
        buffer = o.buffer;
        lastUse = o.lastUse;
        std::swap(dirfd, o.dirfd);
        dirStatus = o.dirStatus;
        parentViaFd = o.parentViaFd;
        parentIno = o.parentIno;
        parentDev = o.parentDev;
        return *this;
    }
    ~Search() {
        if (dirfd >= 0) {
            close(dirfd);
            --OpenDirFds();
        }
    }
    static int &OpenDirFds() {
        static int n = 0;
        return n;
    }
};
// At most this many searches keep their folder open; others look entries up by full path.
constexpr int kMaxDirFds = 128;

struct Finds {
    std::map<uint32_t, Search> live;
    uint32_t next = 1;
    uint64_t clock = 0;
};
Finds &F() {
    static Finds f;
    return f;
}

// The 11-character FCB form of a mask or name ("*.TXT" -> "????????TXT").
void ToFcb(const std::string &name, char out[11], bool mask) {
    std::memset(out, ' ', 11);
    if (name == "." || name == "..") {
        std::memcpy(out, name.data(), name.size());
        return;
    }
    const size_t dot = name.rfind('.');
    const size_t baseLen = dot == std::string::npos ? name.size() : dot;
    auto fill = [&](const char *s, size_t len, char *o, size_t n) {
        for (size_t i = 0, j = 0; i < len && j < n; ++i) {
            if (mask && s[i] == '*') {
                while (j < n) o[j++] = '?';
                break;
            }
            const char c = s[i];
            o[j++] = c >= 'a' && c <= 'z' ? (char)(c - 32) : c;
        }
    };
    fill(name.data(), baseLen, out, 8);
    if (dot != std::string::npos) fill(name.data() + dot + 1, name.size() - dot - 1, out + 8, 3);
}

bool FcbMatch(const char mask[11], const char name[11]) {
    for (int i = 0; i < 11; ++i)
        if (mask[i] != '?' && mask[i] != name[i]) return false;
    return true;
}

void ConvertDosTime(time_t t, WORD &time, WORD &date) {
    tm lt;
    if (!localtime_r(&t, &lt) || lt.tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1;  // 1-Jan-1980
        return;
    }
    if (lt.tm_year > 207) lt = tm{59, 59, 23, 31, 11, 207, 0, 0, 0, 0, nullptr};
    time = (WORD)((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
    date = (WORD)(((lt.tm_year - 80) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
}

// The same, keeping the last conversion: the files of a folder often share one time stamp.
void DosTime(time_t t, WORD &time, WORD &date) {
    static bool known = false;
    static time_t lastT;
    static WORD lastTime, lastDate;
    if (!known || t != lastT) {
        ConvertDosTime(t, lastTime, lastDate);
        lastT = t;
        known = true;
    }
    time = lastTime;
    date = lastDate;
}

void Tag(find_t *buf, uint32_t id) {
    std::memset(buf->reserved, 0, sizeof buf->reserved);
    std::memcpy(buf->reserved, &kTag, 4);
    std::memcpy(buf->reserved + 4, &id, 4);
}

Search *SearchOf(const find_t *buf, uint32_t *idOut = nullptr) {
    uint32_t tag, id;
    std::memcpy(&tag, buf->reserved, 4);
    std::memcpy(&id, buf->reserved + 4, 4);
    if (tag != kTag) return nullptr;
    auto it = F().live.find(id);
    if (it == F().live.end()) return nullptr;
    if (idOut) *idOut = id;
    return &it->second;
}

void Release(const find_t *buf) {
    uint32_t id;
    if (SearchOf(buf, &id)) F().live.erase(id);
}

// What an emitted entry is: a listed entry, the folder itself, its parent or an overlay.
enum class Kind { Entry, Self, Parent, Overlay };

// The status of the entry host (a name in the folder, or a full path); false when it names
// nothing. A link is followed and reported in link.
bool StatusOf(Search &s, const std::string &host, unsigned char dtype, Kind kind, struct stat &st,
              bool &link) {
    link = false;
    if (kind == Kind::Self && s.dirfd >= 0) {
        st = s.dirStatus;  // read as the search opened the folder
        return true;
    }
    if (kind == Kind::Parent && s.parentViaFd) {
        // The folder's own ".." is its parent when both were found in their listings as the
        // very directories now open (not links, not mount points): one relative lookup.
        if (fstatat(s.dirfd, "..", &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == s.parentIno &&
            st.st_dev == s.parentDev)
            return true;
    }
    const bool hasSlash = kind != Kind::Entry && host.find('/') != std::string::npos;
    const bool relative = s.dirfd >= 0 && !hasSlash;
    // Entries are looked up relative to the open folder; without it by their full path.
    std::string fullPath;
    if (!relative && !hasSlash) fullPath = kind == Kind::Self ? s.hostDir : s.hostDir + "/" + host;
    const char *full = relative || hasSlash ? host.c_str() : fullPath.c_str();
    const int at = relative ? s.dirfd : AT_FDCWD;
    if (kind == Kind::Entry && dtype == DT_LNK) {
        // The listing says link: its target's status is the one wanted; a dangling link
        // names nothing.
        link = true;
        return fstatat(at, full, &st, 0) == 0;
    }
    if (fstatat(at, full, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;  // vanished since read
    if (S_ISLNK(st.st_mode)) {
        link = true;
        if (fstatat(at, full, &st, 0) != 0) return false;
    }
    return true;
}

// A name starting with "." other than the dots themselves.
bool HiddenName(const std::string &host) {
    const size_t n = host.size();
    return n && host[0] == '.' && !(n == 1 || (n == 2 && host[1] == '.'));
}

// The search's figures of the entry from its status; its time and date go to time and date.
void TakeStatus(Search &s, const struct stat &st, bool link, WORD &time, WORD &date) {
    DosTime(st.st_mtim.tv_sec, time, date);
    s.size64 = S_ISDIR(st.st_mode) ? 0 : (int64_t)st.st_size;
    s.mtime64 = (int64_t)st.st_mtim.tv_sec;
    s.lastWasLink = link && S_ISDIR(st.st_mode);
}

void SetName(find_t *buf, const std::string &dosName) {
    std::memset(buf->name, 0, sizeof buf->name);
    std::memcpy(buf->name, dosName.data(), std::min<size_t>(dosName.size(), 12));
}

// Whether the listing's type tells a lazy search enough: no directory, no link, not unknown.
bool TypeSuffices(unsigned char dtype) {
    return dtype != DT_UNKNOWN && dtype != DT_DIR && dtype != DT_LNK;
}

// Fills buf with the entry; false when it does not match the search's attributes.
bool Emit(Search &s, const std::string &dosName, const std::string &host, unsigned char dtype,
          Kind kind, find_t *buf) {
    if (!s.anyName) {
        char fcb[11];
        ToFcb(dosName, fcb, false);
        if (!FcbMatch(s.fcb, fcb)) return false;
    }
    const bool hidden = HiddenName(host);
    if (hidden && !(s.attrib & _A_HIDDEN)) return false;
    if (dtype == DT_DIR && !(s.attrib & _A_SUBDIR)) return false;
    if ((s.attrib & _A_LAZY) && kind == Kind::Entry && TypeSuffices(dtype)) {
        // The listing says what it is: the status waits until someone asks for it.
        const bool regular = dtype == DT_REG;
        if (!regular && !(s.attrib & _A_SYSTEM)) return false;
        buf->attrib = (char)((regular ? _A_ARCH : _A_SYSTEM) | (hidden ? _A_HIDDEN : 0));
        buf->wr_time = 0;
        buf->wr_date = 0;
        buf->size = 0;
        s.size64 = 0;
        s.mtime64 = 0;
        s.lastWasLink = false;
        s.lazy.host = &host;
        s.lazy.dtype = dtype;
        SetName(buf, dosName);
        return true;
    }
    struct stat st;
    bool link;
    if (!StatusOf(s, host, dtype, kind, st, link)) return false;
    const unsigned a = AttributesOf(st, hidden);
    if ((a & _A_SUBDIR) && !(s.attrib & _A_SUBDIR)) return false;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode) && !(s.attrib & _A_SYSTEM)) return false;
    buf->attrib = (char)a;
    TakeStatus(s, st, link, buf->wr_time, buf->wr_date);
    buf->size = (DWORD)std::min<int64_t>(s.size64, 0xFFFFFFFFll);
    SetName(buf, dosName);
    return true;
}

// Reads the status a lazy search left unread; false when the entry vanished.
bool ReadLazy(Search &s) {
    LazyEntry &l = s.lazy;
    if (!l.host || l.read) return !l.gone;
    l.read = true;
    struct stat st;
    bool link;
    if (!StatusOf(s, *l.host, l.dtype, Kind::Entry, st, link)) {
        l.gone = true;
        return false;
    }
    l.attrib = (char)AttributesOf(st, HiddenName(*l.host));
    TakeStatus(s, st, link, l.time, l.date);
    return true;
}

unsigned Advance(Search &s, find_t *buf) {
    s.lazy = LazyEntry{};
    size_t nOver = s.overlays.size();
    for (;;) {
        size_t p = s.pos++;
        if (s.dots) {
            if (p == 0) {
                if (Emit(s, ".", ".", DT_DIR, Kind::Self, buf)) return 0;
                continue;
            }
            if (p == 1) {
                std::string parent = s.hostDir.substr(0, s.hostDir.rfind('/'));
                if (parent.empty()) parent = "/";
                if (Emit(s, "..", parent, DT_DIR, Kind::Parent, buf)) return 0;
                continue;
            }
            p -= 2;
        }
        size_t nTable = s.table->entries.size();
        if (p >= nTable) {
            p -= nTable;
            if (p >= nOver) return DOSERR_NO_MORE_FILES;
            if (Emit(s, s.overlays[p].first, s.overlays[p].second, DT_DIR, Kind::Overlay, buf))
                return 0;
            continue;
        }
        const FolderEntry &e = s.table->entries[p];
        bool hiddenByOverlay = false;
        for (const auto &ov : s.overlays) hiddenByOverlay |= ov.first == e.dos;
        if (hiddenByOverlay) continue;
        if (Emit(s, e.dos, e.host, e.dtype, Kind::Entry, buf)) return 0;
    }
}

}  // namespace

void ResetFinds() { F().live.clear(); }

namespace {
const bool s_resetHooked = AddKernelResetHook(ResetFinds);
}  // namespace

bool FindWasLink(const find_t *buf) {
    Search *s = SearchOf(buf);
    return s && s->lastWasLink;
}

int64_t FindSize64(const find_t *buf) {
    Search *s = SearchOf(buf);
    if (s) ReadLazy(*s);
    return s ? s->size64 : (int64_t)buf->size;
}

int64_t FindMtime64(const find_t *buf) {
    Search *s = SearchOf(buf);
    if (s) ReadLazy(*s);
    return s ? s->mtime64 : 0;
}

bool FindStatus(find_t *buf) {
    Search *s = SearchOf(buf);
    if (!s || !s->lazy.host) return true;  // nothing was left unread
    if (!ReadLazy(*s)) return false;
    buf->attrib = s->lazy.attrib;
    buf->wr_time = s->lazy.time;
    buf->wr_date = s->lazy.date;
    buf->size = (DWORD)std::min<int64_t>(s->size64, 0xFFFFFFFFll);
    return true;
}

}  // namespace plat::dos

using namespace plat::dos;

unsigned _dos_findfirst(const char *path, unsigned attrib, find_t *buf) {
    if (!buf) return DosFail(DOSERR_INVALID_HANDLE);
    // A buffer that still holds a search of ours ends that search.
    if (Search *old = SearchOf(buf))
        if (old->buffer == buf) Release(buf);
    int drive;
    std::vector<std::string> comps;
    unsigned e = ParseDosPath(path, drive, comps);
    if (e) return DosFail(e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e);
    std::string mask = comps.empty() ? "*.*" : comps.back();
    if (!comps.empty()) comps.pop_back();
    std::string hostDir;
    ResolvedTail tail;
    e = ResolveComps(drive, comps, hostDir, false, &tail);
    if (e) return DosFail(e == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : e);
    // The folder is opened first: its status, its entries and the entries' status are then
    // all read through the one descriptor.
    int dirfd = -1;
    if (Search::OpenDirFds() < kMaxDirFds) {
        dirfd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirfd >= 0) ++Search::OpenDirFds();
    }
    struct stat dirStatus {};
    auto table = dirfd >= 0 ? GetFolderAt(hostDir, dirfd, &dirStatus) : GetFolder(hostDir, true);
    if (!table) {
        int err = errno;
        if (dirfd >= 0) {
            close(dirfd);
            --Search::OpenDirFds();
        }
        return DosFail(err == EACCES ? DOSERR_ACCESS_DENIED : DOSERR_PATH_NOT_FOUND);
    }
    Finds &f = F();
    if (f.live.size() >= kMaxSearches) {
        auto oldest = f.live.begin();
        for (auto it = f.live.begin(); it != f.live.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        f.live.erase(oldest);
    }
    Search s;
    s.table = table;
    s.hostDir = hostDir;
    if (comps.empty()) s.overlays = OverlaysOf(drive);
    ToFcb(plat::dos::UpperAscii(mask), s.fcb, true);
    s.anyName = std::all_of(s.fcb, s.fcb + 11, [](char c) { return c == '?'; });
    s.attrib = attrib;
    s.dots = !comps.empty();
    s.buffer = buf;
    s.lastUse = ++f.clock;
    s.dirfd = dirfd;
    s.dirStatus = dirStatus;
    // The folder is the directory its parent lists (no link, no mount point), and the parent
    // one its own parent lists: then the folder's ".." is the parent.
    s.parentViaFd = dirfd >= 0 && s.dots && tail.type[0] == DT_DIR && tail.type[1] == DT_DIR &&
                    dirStatus.st_ino == tail.ino[1] && dirStatus.st_dev == tail.dev[1];
    s.parentIno = tail.ino[0];
    s.parentDev = tail.dev[0];
    uint32_t id = f.next++;
    if (f.next == 0) f.next = 1;
    Search &live = f.live[id] = std::move(s);
    Tag(buf, id);
    e = Advance(live, buf);
    if (e) {
        f.live.erase(id);
        // Nothing matched: a wildcard mask ends with "no more files", a plain name "not found".
        bool wild = mask.find_first_of("*?") != std::string::npos;
        return DosFail(wild ? DOSERR_NO_MORE_FILES : DOSERR_FILE_NOT_FOUND);
    }
    return 0;
}

unsigned _dos_findnext(find_t *buf) {
    uint32_t id;
    Search *s = buf ? SearchOf(buf, &id) : nullptr;
    if (!s) return DosFail(DOSERR_NO_MORE_FILES);
    s->lastUse = ++F().clock;
    unsigned e = Advance(*s, buf);
    if (e) {
        F().live.erase(id);
        return DosFail(e);
    }
    return 0;
}

int64_t dos_find_size64(const find_t *buf) { return buf ? FindSize64(buf) : 0; }
int64_t dos_find_mtime64(const find_t *buf) { return buf ? FindMtime64(buf) : 0; }
void dos_find_close(find_t *buf) {
    if (buf) Release(buf);
}
BOOL dos_find_status(find_t *buf) { return buf && FindStatus(buf) ? TRUE : FALSE; }
BOOL dos_find_is_link(const find_t *buf) { return buf && FindWasLink(buf) ? TRUE : FALSE; }
