// The drive table: default drives (C: = home, mounts under /media, /run/media/$USER and /mnt,
// Z: = the host's root),
// the [Drives] section of the platform settings and --drive mappings; current directories;
// DOS path parsing and resolution to host paths through the per-folder 8.3 name tables.
//
// Index of this file:
// [SECTION] State
// [SECTION] Reading the mounts and kinds of drives
// [SECTION] Short aliases for long host names
// [SECTION] Building a folder's table
// [SECTION] Drives and DOS paths
// [SECTION] The folder cache
#include "platform/kernel/drive_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/kernel/profile.h"
#include "win/dos.h"

namespace plat::dos {
namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] State
//--------------------------------------------------------------------------------------------------

struct State {
    Drive drives[26];
    int current = 2;
    std::string windowsDir;
    std::string programDir;
    // Cached folder tables by host path, with an upper bound on how many are kept.
    std::unordered_map<std::string, std::shared_ptr<FolderTable>> folders;
    // Tables that left the cache while handing out aliases, by host path: the next table of
    // the folder keeps their names.
    std::unordered_map<std::string, std::shared_ptr<const FolderTable>> retired;
    int useClock = 0;
    bool followMounts = false;  // the default drives: media mounts come and go with the host
};
State &S() {
    static State s;
    return s;
}
constexpr size_t kMaxFolders = 512;
bool s_typesUnknown = false;  // SetListingTypesUnknownForTests

//--------------------------------------------------------------------------------------------------
// [SECTION] Reading the mounts and kinds of drives
//--------------------------------------------------------------------------------------------------

std::string StripSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string DecodeMountField(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() + 0 && isdigit((unsigned char)s[i + 1])) {
            out += (char)std::strtol(s.substr(i + 1, 3).c_str(), nullptr, 8);
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

int KindOfFs(const std::string &fs, bool underMedia) {
    if (fs == "iso9660" || fs == "udf") return kDriveCdrom;
    if (fs == "nfs" || fs == "nfs4" || fs == "cifs" || fs == "smb3" || fs == "smbfs" ||
        fs == "sshfs" || fs == "fuse.sshfs" || fs == "9p" || fs == "davfs" || fs == "fuse.rclone")
        return kDriveRemote;
    if (fs == "tmpfs" || fs == "ramfs") return kDriveRamDisk;
    if (fs == "vfat" || fs == "exfat" || fs == "msdos") return kDriveRemovable;
    return underMedia ? kDriveRemovable : kDriveFixed;
}

struct Mount {
    std::string point, fs;
};
std::vector<Mount> ReadMounts() {
    std::vector<Mount> out;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<std::string> f;
        std::string w;
        while (ls >> w) f.push_back(w);
        auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 5 || dash == f.end() || dash + 1 == f.end()) continue;
        out.push_back({DecodeMountField(f[4]), *(dash + 1)});
    }
    return out;
}

// The kind of the mount holding a host folder (longest mount point that is a prefix).
int KindOfHostDir(const std::string &dir, const std::vector<Mount> &mounts) {
    size_t best = 0;
    int kind = kDriveFixed;
    for (const auto &m : mounts) {
        const std::string &p = m.point;
        bool prefix = dir == p || (dir.compare(0, p.size(), p) == 0 &&
                                   (p == "/" || (dir.size() > p.size() && dir[p.size()] == '/')));
        if (prefix && p.size() >= best) {
            best = p.size();
            bool media = p.rfind("/media/", 0) == 0 || p.rfind("/run/media/", 0) == 0;
            kind = KindOfFs(m.fs, media);
        }
    }
    return kind;
}

int KindFromWord(std::string w) {
    w = UpperAscii(w);
    if (w == "REMOVABLE" || w == "FLOPPY") return kDriveRemovable;
    if (w == "FIXED") return kDriveFixed;
    if (w == "REMOTE" || w == "NETWORK") return kDriveRemote;
    if (w == "RAMDISK" || w == "RAM") return kDriveRamDisk;
    if (w == "CDROM" || w == "CD-ROM" || w == "CD") return kDriveCdrom;
    return 0;
}

void SetDrive(int index, const std::string &host, int kind, const std::vector<Mount> &mounts) {
    Drive &d = S().drives[index];
    d.present = true;
    d.hostRoot = StripSlashes(host);
    d.kind = kind ? kind : KindOfHostDir(d.hostRoot, mounts);
    d.cwd.clear();
    d.fromMount = false;  // a mapping the user gave stays when the mounts change
}

//--------------------------------------------------------------------------------------------------
// [SECTION] Short aliases for long host names
//--------------------------------------------------------------------------------------------------

// Which bytes a DOS name may hold, looked up per character of every name a folder lists.
struct DosCharTable {
    bool valid[256] = {};
    constexpr DosCharTable() {
        for (int c = 0x21; c < 0x7F; ++c) valid[c] = true;
        for (const char *p = "\"*+,/:;<=>?[\\]|."; *p; ++p) valid[(unsigned char)*p] = false;
    }
};
constexpr DosCharTable kDosChars;

bool ValidDosChar(unsigned char c) { return kDosChars.valid[c]; }

// The upper-cased 8.3 form of a host name if it already is one, else "".
std::string Native83(const std::string &host) {
    if (host.empty() || host == "." || host == "..") return "";
    // Checked in place: most names of a large folder are not 8.3 and cost no copy.
    const size_t dot = host.find('.');
    const size_t baseLen = dot == std::string::npos ? host.size() : dot;
    const size_t extLen = dot == std::string::npos ? 0 : host.size() - dot - 1;
    if (baseLen == 0 || baseLen > 8 || extLen > 3) return "";
    if (dot != std::string::npos && extLen == 0) return "";
    for (size_t i = 0; i < host.size(); ++i)
        if (i != dot && !ValidDosChar((unsigned char)host[i])) return "";
    return UpperAscii(host);
}

// The stem (up to 6 characters) and extension (up to 3) an alias is made of: the name without
// leading dots, split at its last dot, spaces and dots dropped, other invalid characters as "_".
void AliasStem(const std::string &host, char stem[6], size_t &stemLen, char ext[3],
               size_t &extLen) {
    const size_t lead = host.find_first_not_of('.');
    const size_t begin = lead == std::string::npos ? host.size() : lead;
    size_t dot = host.rfind('.');
    if (dot == std::string::npos || dot < begin) dot = host.size();
    auto clean = [&](size_t from, size_t to, char *out, size_t max) {
        size_t n = 0;
        for (size_t i = from; i < to && n < max; ++i) {
            const unsigned char c = (unsigned char)host[i];
            if (c == ' ' || c == '.') continue;
            out[n++] = ValidDosChar(c) ? (char)std::toupper(c) : '_';
        }
        return n;
    };
    extLen = dot < host.size() ? clean(dot + 1, host.size(), ext, 3) : 0;
    stemLen = clean(begin, dot, stem, 6);
    if (stemLen == 0) {
        stem[0] = '_';
        stemLen = 1;
    }
}

uint32_t HashDos(const char *s, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ (unsigned char)s[i]) * 16777619u;
    return h;
}

// The slot of t's index holding this DOS name, or the free slot where it would go.
size_t SlotOf(const FolderTable &t, const char *dos, size_t len) {
    const size_t mask = t.byDos.size() - 1;
    for (size_t i = HashDos(dos, len) & mask;; i = (i + 1) & mask) {
        const uint32_t v = t.byDos[i];
        if (!v) return i;
        const std::string &d = t.entries[v - 1].dos;
        if (d.size() == len && !std::memcmp(d.data(), dos, len)) return i;
    }
}

bool HostLess(const FolderEntry &e, const std::string &host) { return e.host < host; }

// Whether host is in t with an alias.
bool AliasedIn(const FolderTable &t, const std::string &host) {
    auto it = std::lower_bound(t.entries.begin(), t.entries.end(), host, HostLess);
    return it != t.entries.end() && it->host == host && it->aliased;
}

// The alias the folder's previous table gave host, or nullptr.
const std::string *PreviousAlias(const FolderTable *prev, const std::string &host) {
    if (!prev) return nullptr;
    auto it = std::lower_bound(prev->entries.begin(), prev->entries.end(), host, HostLess);
    if (it != prev->entries.end() && it->host == host && it->aliased) return &it->dos;
    auto g = std::lower_bound(prev->ghosts.begin(), prev->ghosts.end(), host,
                              [](const auto &p, const std::string &h) { return p.first < h; });
    if (g != prev->ghosts.end() && g->first == host) return &g->second;
    return nullptr;
}

bool HandsOutAliases(const FolderTable &t) {
    if (!t.ghosts.empty()) return true;
    for (const FolderEntry &e : t.entries)
        if (e.aliased) return true;
    return false;
}

// Per alias stem and extension, the next number to try, so that many names sharing a stem
// stay linear. Keys pack the stem's 6 and the extension's 3 characters at 7 bits each (every
// valid character is 0x21..0x7E, so 0 marks "none"): open addressing, no allocation per stem.
class StemNumbers {
public:
    void Reset(size_t names) {
        size_t cap = 16;
        while (cap < 2 * names) cap *= 2;
        keys_.assign(cap, 0);
        next_.resize(cap);
        if (cap > 65536 && keys_.capacity() > 4 * cap) {  // after a huge folder
            keys_.shrink_to_fit();
            next_.shrink_to_fit();
        }
    }
    int &At(const char *stem, size_t stemLen, const char *ext, size_t extLen) {
        uint64_t key = 0;
        for (size_t i = 0; i < 6; ++i) key = key << 7 | (i < stemLen ? (unsigned char)stem[i] : 0);
        for (size_t i = 0; i < 3; ++i) key = key << 7 | (i < extLen ? (unsigned char)ext[i] : 0);
        const size_t mask = keys_.size() - 1;
        for (size_t i = (size_t)((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;; i = (i + 1) & mask) {
            if (keys_[i] == key) return next_[i];
            if (!keys_[i]) {
                keys_[i] = key;
                return next_[i] = 1;
            }
        }
    }

private:
    std::vector<uint64_t> keys_;
    std::vector<int> next_;
};

//--------------------------------------------------------------------------------------------------
// [SECTION] Building a folder's table
//--------------------------------------------------------------------------------------------------

// Reads the folder through dirfd when it is open (no second path lookup), else by its path.
// The entries come straight from getdents64 into one reused buffer: no directory stream to
// allocate and free per folder. prev is the folder's previous table (its aliases are kept).
std::shared_ptr<FolderTable> BuildFolder(const std::string &hostDir, const struct stat &st,
                                         int dirfd, const FolderTable *prev) {
    // dirfd itself is read: its users only look names up relative to it, which its offset
    // does not affect.
    int fd = dirfd;
    if (fd < 0) fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto t = std::make_shared<FolderTable>();
    t->hostDir = hostDir;
    t->mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    t->ino = st.st_ino;
    t->dev = st.st_dev;
    alignas(8) static thread_local char buf[32768];
    // The names are gathered in one text that keeps its room between folders and sorted as
    // indices; each entry is then made once, in order, in a table of the exact size.
    struct Raw {
        size_t off;
        uint16_t len;
        unsigned char dtype;
        ino_t ino;
    };
    static thread_local std::string names;
    static thread_local std::vector<Raw> raw;
    static thread_local std::vector<uint32_t> order;
    names.clear();
    raw.clear();
    for (;;) {
        ssize_t n = getdents64(fd, buf, sizeof buf);
        if (n <= 0) break;  // the end, or a read error: what was read so far stands
        for (ssize_t off = 0; off < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buf + off);
            off += e->d_reclen;
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            const size_t len = std::strlen(e->d_name);
            const unsigned char type = s_typesUnknown ? (unsigned char)DT_UNKNOWN : e->d_type;
            raw.push_back({names.size(), (uint16_t)len, type, (ino_t)e->d_ino});
            names.append(e->d_name, len);
        }
    }
    if (fd != dirfd) close(fd);
    order.resize(raw.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = (uint32_t)i;
    auto nameOf = [](const Raw &r) { return std::string_view(names.data() + r.off, r.len); };
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return nameOf(raw[a]) < nameOf(raw[b]); });
    t->entries.reserve(raw.size());
    for (uint32_t i : order) {
        const Raw &r = raw[i];
        t->entries.push_back({std::string(nameOf(r)), std::string(), r.dtype, r.ino, false});
    }
    if (names.capacity() > (1u << 20)) {  // after a huge folder
        names = std::string();
        raw = std::vector<Raw>();
        order = std::vector<uint32_t>();
    }
    const size_t count = t->entries.size();
    if (count) {
        size_t cap = 4;
        while (cap < 2 * count) cap *= 2;
        t->byDos.assign(cap, 0);
    }
    // Native names first: a name that is its own 8.3 form wins its name over a case twin.
    static thread_local std::vector<size_t> need, fresh;
    need.clear();
    fresh.clear();
    // A name that had an alias keeps it while the process lives, even when its own 8.3 form
    // became free (its case twin went): the name a list shows goes on reaching the same file.
    const bool prevAliases = prev && HandsOutAliases(*prev);
    for (size_t i = 0; i < count; ++i) {
        FolderEntry &fe = t->entries[i];
        std::string n = Native83(fe.host);
        if (n.empty()) continue;
        if (prevAliases && PreviousAlias(prev, fe.host)) continue;
        const size_t slot = SlotOf(*t, n.data(), n.size());
        const uint32_t owner = t->byDos[slot];
        if (!owner) {
            fe.dos = std::move(n);
            t->byDos[slot] = (uint32_t)i + 1;
        } else if (fe.host == n && t->entries[owner - 1].host != n) {
            fe.dos = n;
            t->byDos[slot] = (uint32_t)i + 1;
            t->entries[owner - 1].dos.clear();
        }
    }
    for (size_t i = 0; i < count; ++i)
        if (t->entries[i].dos.empty()) need.push_back(i);
    // Aliases handed out before keep their names while still free.
    for (size_t i : need) {
        FolderEntry &fe = t->entries[i];
        if (const std::string *a = PreviousAlias(prev, fe.host)) {
            const size_t slot = SlotOf(*t, a->data(), a->size());
            if (!t->byDos[slot]) {
                fe.dos = *a;
                fe.aliased = true;
                t->byDos[slot] = (uint32_t)i + 1;
                continue;
            }
        }
        fresh.push_back(i);
    }
    static thread_local StemNumbers nextNumber;
    if (!fresh.empty()) nextNumber.Reset(fresh.size());
    for (size_t i : fresh) {
        FolderEntry &fe = t->entries[i];
        char stem[6], ext[3];
        size_t stemLen, extLen;
        AliasStem(fe.host, stem, stemLen, ext, extLen);
        int &start = nextNumber.At(stem, stemLen, ext, extLen);
        for (int n = start; n < 10000000; ++n) {
            char num[12];
            const int numLen = std::snprintf(num, sizeof num, "~%d", n);
            const size_t keep = std::min(stemLen, (size_t)(8 - numLen));
            char cand[13];
            size_t len = 0;
            std::memcpy(cand, stem, keep);
            len = keep;
            std::memcpy(cand + len, num, (size_t)numLen);
            len += (size_t)numLen;
            if (extLen) {
                cand[len++] = '.';
                std::memcpy(cand + len, ext, extLen);
                len += extLen;
            }
            const size_t slot = SlotOf(*t, cand, len);
            if (!t->byDos[slot]) {
                fe.dos.assign(cand, len);
                fe.aliased = true;
                t->byDos[slot] = (uint32_t)i + 1;
                start = n + 1;
                break;
            }
        }
    }
    // Names the previous table handed out to host names gone (or now plainly named) stay
    // remembered, up to a bound: past it only the current aliases are kept.
    if (prev) {
        for (const FolderEntry &pe : prev->entries)
            if (pe.aliased && !AliasedIn(*t, pe.host)) t->ghosts.emplace_back(pe.host, pe.dos);
        for (const auto &g : prev->ghosts)
            if (!AliasedIn(*t, g.first)) t->ghosts.push_back(g);
        size_t aliases = 0;
        for (const FolderEntry &fe : t->entries) aliases += fe.aliased;
        if (aliases + t->ghosts.size() > 4 * count + 64) t->ghosts.clear();
        std::sort(t->ghosts.begin(), t->ghosts.end());
    }
    return t;
}

}  // namespace

//--------------------------------------------------------------------------------------------------
// [SECTION] Drives and DOS paths
//--------------------------------------------------------------------------------------------------

const FolderEntry *FolderTable::Find(const char *dos, size_t len) const {
    if (byDos.empty()) return nullptr;
    const uint32_t v = byDos[SlotOf(*this, dos, len)];
    return v ? &entries[v - 1] : nullptr;
}

std::string UpperAscii(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
    return s;
}

bool EqualNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

bool IsValid83(const std::string &name) {
    return !Native83(name).empty() && name == UpperAscii(name);
}

void ResetDrives() {
    State &s = S();
    for (auto &d : s.drives) d = Drive{};
    s.current = 2;
    s.folders.clear();
    s.retired.clear();
    s_typesUnknown = false;
    s.windowsDir.clear();
    s.programDir.clear();
}

// The media and /mnt mounts, sorted, with their kinds.
std::vector<std::pair<std::string, int>> MediaMounts(const std::vector<Mount> &mounts) {
    std::string user = getenv("USER") ? getenv("USER") : "";
    std::vector<std::pair<std::string, int>> found;
    for (const auto &m : mounts) {
        const std::string &p = m.point;
        bool media = p.rfind("/media/", 0) == 0 ||
                     (!user.empty() && p.rfind("/run/media/" + user + "/", 0) == 0);
        bool mnt = p.rfind("/mnt/", 0) == 0;
        if (!media && !mnt) continue;
        found.push_back({p, KindOfFs(m.fs, media)});
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Gives each media mount that has no drive yet the next free letter from D:.
void AddMediaDrives(const std::vector<Mount> &mounts) {
    State &s = S();
    int letter = 3;
    for (const auto &f : MediaMounts(mounts)) {
        bool has = false;
        for (const Drive &d : s.drives)
            if (d.present && d.hostRoot == f.first) has = true;
        if (has) continue;
        while (letter < 26 && s.drives[letter].present) ++letter;
        if (letter >= 26) break;
        SetDrive(letter, f.first, f.second, mounts);
        s.drives[letter].fromMount = true;
    }
}

void SetupDrives(const PlatformConfig &cfg) {
    ResetDrives();
    State &s = S();
    s.windowsDir = StripSlashes(cfg.windowsDir);
    s.programDir = StripSlashes(cfg.programDir);
    std::vector<Mount> mounts = ReadMounts();
    s.followMounts = cfg.defaultDrives;
    if (cfg.defaultDrives) {
        const char *home = getenv("HOME");
        if (home && *home) SetDrive(2, home, kDriveFixed, mounts);
        AddMediaDrives(mounts);
    }
    // The platform settings' [Drives]: D=/host/dir or D=/host/dir,cdrom.
    if (!s.windowsDir.empty()) {
        for (const auto &kv : ProfileSectionEntries(s.windowsDir + "/QUENPLAT.INI", "Drives")) {
            std::string k = UpperAscii(kv.first);
            if (k.size() != 1 || k[0] < 'A' || k[0] > 'Z' || kv.second.empty()) continue;
            std::string dir = kv.second;
            int kind = 0;
            size_t comma = dir.rfind(',');
            if (comma != std::string::npos) {
                kind = KindFromWord(dir.substr(comma + 1));
                dir = dir.substr(0, comma);
            }
            if (dir.empty() || dir[0] != '/') continue;
            SetDrive(k[0] - 'A', dir, kind, mounts);
        }
    }
    for (const auto &m : cfg.drives) {
        char l = (char)std::toupper((unsigned char)m.letter);
        if (l < 'A' || l > 'Z' || m.hostDir.empty()) continue;
        SetDrive(l - 'A', m.hostDir, m.kind, mounts);
    }
    // The host's root gets a fixed drive of its own, so that every host path has a DOS path:
    // Z:, or the next free letter from Z downwards when Z: is mapped elsewhere. None when a
    // drive already maps the root.
    if (cfg.defaultDrives) {
        bool rootMapped = false;
        for (const Drive &d : s.drives) rootMapped = rootMapped || (d.present && d.hostRoot == "/");
        for (int letter = 25; !rootMapped && letter > 2; --letter)
            if (!s.drives[letter].present) {
                SetDrive(letter, "/", kDriveFixed, mounts);
                break;
            }
    }
    // C: always exists so the Windows directory is reachable as C:\WINDOWS.
    if (!s.drives[2].present)
        SetDrive(2, s.windowsDir.empty() ? "/" : s.windowsDir, kDriveFixed, mounts);
    s.current = 2;
}

Drive *DriveAt(int index) {
    if (index < 0 || index >= 26 || !S().drives[index].present) return nullptr;
    return &S().drives[index];
}
int CurrentDriveIndex() { return S().current; }
unsigned CurrentDosDir(std::string &out) {
    int index = CurrentDriveIndex();
    Drive *d = DriveAt(index);
    if (!d) return DOSERR_INVALID_DRIVE;
    out = FormatDosPath(index, d->cwd);
    return 0;
}
void SetCurrentDriveIndex(int index) {
    Drive *d = DriveAt(index);
    // A drive whose host folder went (an unmounted medium, a removed folder) cannot be made
    // current, so it drops out of the drive list until the folder is back.
    struct stat st;
    if (d && stat(d->hostRoot.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) S().current = index;
}

void RefreshDrives() {
    State &s = S();
    if (!s.followMounts) return;
    std::vector<Mount> mounts = ReadMounts();
    std::vector<std::pair<std::string, int>> media = MediaMounts(mounts);
    for (int i = 0; i < 26; ++i) {
        Drive &d = s.drives[i];
        if (!d.present || !d.fromMount || i == s.current) continue;
        bool still = false;
        for (const auto &m : media)
            if (m.first == d.hostRoot) still = true;
        if (!still) d = Drive{};
    }
    AddMediaDrives(mounts);
}
std::string WindowsHostDir() { return S().windowsDir; }
std::string ProgramHostDir() { return S().programDir; }

std::vector<std::pair<std::string, std::string>> OverlaysOf(int drive) {
    std::vector<std::pair<std::string, std::string>> out;
    if (drive != 2) return out;
    if (!S().windowsDir.empty()) out.push_back({"WINDOWS", S().windowsDir});
    if (!S().programDir.empty()) out.push_back({"QUEN", S().programDir});
    return out;
}

unsigned ParseDosPath(const char *path, int &drive, std::vector<std::string> &comps) {
    if (!path) return DOSERR_PATH_NOT_FOUND;
    std::string p = path;
    drive = S().current;
    size_t i = 0;
    if (p.size() >= 2 && p[1] == ':') {
        char l = (char)std::toupper((unsigned char)p[0]);
        if (l < 'A' || l > 'Z') return DOSERR_INVALID_DRIVE;
        drive = l - 'A';
        i = 2;
    }
    Drive *d = DriveAt(drive);
    if (!d) return DOSERR_INVALID_DRIVE;
    if (i < p.size() && (p[i] == '\\' || p[i] == '/')) {
        comps.clear();
    } else {
        comps = d->cwd;
    }
    std::string part;
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!comps.empty()) comps.pop_back();
        } else {
            for (unsigned char c : part)
                if (c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"') return false;
            comps.push_back(part);
        }
        part.clear();
        return true;
    };
    for (; i < p.size(); ++i) {
        if (p[i] == '\\' || p[i] == '/') {
            if (!flush()) return DOSERR_PATH_NOT_FOUND;
        } else {
            part += p[i];
        }
    }
    if (!flush()) return DOSERR_FILE_NOT_FOUND;
    return 0;
}

std::string FormatDosPath(int drive, const std::vector<std::string> &comps) {
    std::string out(1, (char)('A' + drive));
    out += ":\\";
    for (size_t i = 0; i < comps.size(); ++i) {
        if (i) out += '\\';
        out += UpperAscii(comps[i]);
    }
    return out;
}

namespace {

//--------------------------------------------------------------------------------------------------
// [SECTION] The folder cache
//--------------------------------------------------------------------------------------------------

// Takes a folder's table out of the cache; one that hands out aliases is kept aside (up to a
// bound) so that the folder's next table gives the same names.
void Retire(const std::string &hostDir) {
    State &s = S();
    auto it = s.folders.find(hostDir);
    if (it == s.folders.end()) return;
    if (HandsOutAliases(*it->second)) {
        if (s.retired.size() >= 4 * kMaxFolders) s.retired.clear();
        s.retired[hostDir] = std::move(it->second);
    }
    s.folders.erase(it);
}

std::shared_ptr<const FolderTable> LookupFolder(const std::string &hostDir, bool revalidate,
                                                int dirfd, struct stat *status = nullptr) {
    State &s = S();
    auto it = s.folders.find(hostDir);
    struct stat own;
    struct stat &st = status ? *status : own;
    if (it != s.folders.end() && !revalidate) {
        it->second->lastUse = ++s.useClock;
        return it->second;
    }
    if ((dirfd >= 0 ? fstat(dirfd, &st) : stat(hostDir.c_str(), &st)) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    if (it != s.folders.end()) {
        const FolderTable &t = *it->second;
        int64_t m = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
        if (t.mtimeNs == m && t.ino == st.st_ino && t.dev == st.st_dev) {
            it->second->lastUse = ++s.useClock;
            return it->second;
        }
    }
    // The table being replaced, or the one retired from the cache, hands on its aliases.
    const FolderTable *prev = it != s.folders.end() ? it->second.get() : nullptr;
    auto retired = prev ? s.retired.end() : s.retired.find(hostDir);
    if (retired != s.retired.end()) prev = retired->second.get();
    auto t = BuildFolder(hostDir, st, dirfd, prev);
    if (!t) return nullptr;
    if (retired != s.retired.end()) s.retired.erase(retired);
    if (s.folders.size() >= kMaxFolders && !s.folders.count(hostDir)) {
        // Drop the least recently used half.
        std::vector<std::pair<int, std::string>> order;
        for (auto &kv : s.folders) order.push_back({kv.second->lastUse, kv.first});
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size() / 2; ++i) Retire(order[i].second);
    }
    t->lastUse = ++s.useClock;
    s.folders[hostDir] = t;
    return t;
}

}  // namespace

std::shared_ptr<const FolderTable> GetFolder(const std::string &hostDir, bool revalidate) {
    return LookupFolder(hostDir, revalidate, -1);
}

std::shared_ptr<const FolderTable> GetFolderAt(const std::string &hostDir, int dirfd,
                                               struct stat *status) {
    return LookupFolder(hostDir, true, dirfd, status);
}

void ForgetFolder(const std::string &hostDir) { Retire(hostDir); }

void SetListingTypesUnknownForTests(bool unknown) { s_typesUnknown = unknown; }

unsigned ResolveComps(int drive, const std::vector<std::string> &comps, std::string &host,
                      bool lastMayBeMissing, ResolvedTail *tail) {
    if (tail) *tail = ResolvedTail{};
    Drive *d = DriveAt(drive);
    if (!d) return DOSERR_INVALID_DRIVE;
    host = d->hostRoot;
    size_t start = 0;
    if (!comps.empty()) {
        for (const auto &ov : OverlaysOf(drive)) {
            if (UpperAscii(comps[0]) == ov.first) {
                host = ov.second;
                start = 1;
                break;
            }
        }
    }
    // A drive whose folder has gone (an unmounted medium) is not ready.
    if (start == 0 && comps.empty() && access(host.c_str(), F_OK) != 0)
        return DOSERR_DRIVE_NOT_READY;
    for (size_t i = start; i < comps.size(); ++i) {
        bool last = i + 1 == comps.size();
        const std::string c = UpperAscii(comps[i]);
        auto t = GetFolder(host, false);
        const FolderEntry *hit = nullptr;
        if (t) {
            hit = t->Find(c);
            if (!hit) {
                t = GetFolder(host, true);  // the folder may have changed since it was read
                if (t) hit = t->Find(c);
            }
        }
        std::string next = host == "/" ? "/" : host + "/";
        if (tail) {  // shift: the previous folder becomes the parent
            tail->type[0] = tail->type[1];
            tail->ino[0] = tail->ino[1];
            tail->dev[0] = tail->dev[1];
            tail->type[1] = hit ? (unsigned char)hit->dtype : (unsigned char)DT_UNKNOWN;
            tail->ino[1] = hit ? hit->ino : 0;
            tail->dev[1] = hit ? t->dev : 0;
        }
        if (hit) {
            next += hit->host;
        } else {
            if (!t) {
                if (i == start && start == 0 && access(host.c_str(), F_OK) != 0)
                    return DOSERR_DRIVE_NOT_READY;
                return errno == EACCES ? DOSERR_ACCESS_DENIED : DOSERR_PATH_NOT_FOUND;
            }
            if (!last) return DOSERR_PATH_NOT_FOUND;
            if (!lastMayBeMissing) return DOSERR_FILE_NOT_FOUND;
            // A new name: created as given, in the case the caller wrote it.
            next += comps[i];
        }
        host = next;
    }
    return 0;
}

unsigned ResolveHost(const char *dosPath, std::string &host, bool lastMayBeMissing, int *driveOut,
                     std::vector<std::string> *compsOut) {
    int drive;
    std::vector<std::string> comps;
    unsigned e = ParseDosPath(dosPath, drive, comps);
    if (e) return e;
    if (driveOut) *driveOut = drive;
    if (compsOut) *compsOut = comps;
    return ResolveComps(drive, comps, host, lastMayBeMissing);
}

}  // namespace plat::dos
