// The drive table: default drives (C: = home, mounts under /media, /run/media/$USER and /mnt),
// the [Drives] section of the platform settings and --drive mappings; current directories;
// DOS path parsing and resolution to host paths through the per-folder 8.3 name tables.
#include "platform/dos/drive_table.h"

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

// State shared by everything here: SetupDrives fills the drives, LookupFolder caches one table per
// host folder, and ResolveComps walks those tables. Tables are handed out as shared pointers, so a
// caller that still holds one, such as a running search, can go on using it after it has left the
// cache.
struct State {
    Drive drives[26];
    // Index 2 is C:, as A: is 0.
    int current = 2;
    std::string windowsDir;
    std::string programDir;
    // Cached folder tables by host path, with an upper bound on how many are kept.
    std::unordered_map<std::string, std::shared_ptr<FolderTable>> folders;
    // Aliases handed out for a folder stay with their host names while the process lives.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sticky;
    // Counts folder lookups; its value at a table's last use ranks the tables when the cache is
    // trimmed.
    int useClock = 0;
};
// Built on first use, so it does not depend on the order in which static objects of other files
// are constructed.
State &S() {
    static State s;
    return s;
}
// At this many cached folders, adding a new one first drops half of them.
constexpr size_t kMaxFolders = 512;

// Keeps a lone "/" as it is; the root would otherwise become an empty path.
std::string StripSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The kernel writes blanks and the like in mount paths as a backslash and three octal digits:
// "/media/My\040Disk" gives 040 octal = 32, a space, hence "/media/My Disk".
std::string DecodeMountField(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() + 0 && isdigit((unsigned char)s[i + 1])) {
            out += (char)std::strtol(s.substr(i + 1, 3).c_str(), nullptr, 8);
            // Skips the three digits; the loop's own increment passes the backslash.
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The file system decides first, the place second: vfat is removable wherever it is mounted, while
// ext4 is removable under a media folder and fixed elsewhere.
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
// Gives an empty list when mountinfo cannot be opened; KindOfHostDir then answers fixed for every
// folder.
std::vector<Mount> ReadMounts() {
    std::vector<Mount> out;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<std::string> f;
        std::string w;
        while (ls >> w) f.push_back(w);
        // A varying number of optional fields comes before the "-", so the file system type can
        // only be found relative to it. The mount point has the fixed index 4.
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
        // The character after the prefix must be a slash, or "/mnt/disk2" would count as lying in
        // "/mnt/disk". The root "/" ends in its own slash and is let through separately.
        bool prefix = dir == p || (dir.compare(0, p.size(), p) == 0 &&
                                   (p == "/" || (dir.size() > p.size() && dir[p.size()] == '/')));
        // With equal lengths the later line wins, so of several mounts stacked on one point the
        // last listed counts.
        if (prefix && p.size() >= best) {
            best = p.size();
            bool media = p.rfind("/media/", 0) == 0 || p.rfind("/run/media/", 0) == 0;
            kind = KindOfFs(m.fs, media);
        }
    }
    return kind;
}

// Returns 0 for an unknown word, which SetDrive takes as "derive the kind from the mounts".
int KindFromWord(std::string w) {
    w = UpperAscii(w);
    if (w == "REMOVABLE" || w == "FLOPPY") return kDriveRemovable;
    if (w == "FIXED") return kDriveFixed;
    if (w == "REMOTE" || w == "NETWORK") return kDriveRemote;
    if (w == "RAMDISK" || w == "RAM") return kDriveRamDisk;
    if (w == "CDROM" || w == "CD-ROM" || w == "CD") return kDriveCdrom;
    return 0;
}

// Replaces whatever the letter held before and puts its current directory back to the root. The
// index is not checked, so callers must pass 0 to 25.
void SetDrive(int index, const std::string &host, int kind, const std::vector<Mount> &mounts) {
    Drive &d = S().drives[index];
    d.present = true;
    d.hostRoot = StripSlashes(host);
    d.kind = kind ? kind : KindOfHostDir(d.hostRoot, mounts);
    d.cwd.clear();
}

// Refuses blanks, control characters and every byte from 0x7F up, so UTF-8 letters outside ASCII
// never pass. The dot is refused too, as callers treat the separator themselves.
bool ValidDosChar(unsigned char c) {
    if (c < 0x21 || c >= 0x7F) return false;
    return !std::strchr("\"*+,/:;<=>?[\\]|.", c);
}

// The upper-cased 8.3 form of a host name if it already is one, else "".
std::string Native83(const std::string &host) {
    if (host.empty() || host == "." || host == "..") return "";
    // Checked in place: most names of a large folder are not 8.3 and cost no copy.
    const size_t dot = host.find('.');
    // Splits at the first dot; a second one is then caught by the character check, so "a.b.c" has
    // no native form. "readme.txt" has lengths 6 and 3 and becomes "README.TXT".
    const size_t baseLen = dot == std::string::npos ? host.size() : dot;
    const size_t extLen = dot == std::string::npos ? 0 : host.size() - dot - 1;
    // An empty base refuses dot files such as ".bashrc", which therefore get an alias.
    if (baseLen == 0 || baseLen > 8 || extLen > 3) return "";
    if (dot != std::string::npos && extLen == 0) return "";
    for (size_t i = 0; i < host.size(); ++i)
        if (i != dot && !ValidDosChar((unsigned char)host[i])) return "";
    return UpperAscii(host);
}

// Makes the parts of an alias from a name that is not 8.3. Leading dots go, the last dot splits
// off the extension: "archive.tar.gz" gives stem "ARCHIV" and ext "GZ".
std::string AliasStem(const std::string &host, std::string &ext) {
    std::string name = host;
    size_t lead = name.find_first_not_of('.');
    name = lead == std::string::npos ? "" : name.substr(lead);
    size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string e = dot == std::string::npos ? "" : name.substr(dot + 1);
    // Blanks and dots vanish, other unfit bytes become "_", one for each byte, so a two-byte UTF-8
    // letter yields two. The limit counts characters written, not read.
    auto clean = [](const std::string &s, size_t max) {
        std::string out;
        for (unsigned char c : s) {
            if (out.size() >= max) break;
            if (c == ' ' || c == '.') continue;
            out += ValidDosChar(c) ? (char)std::toupper(c) : '_';
        }
        return out;
    };
    ext = clean(e, 3);
    std::string b = clean(base, 6);
    // A name such as "..." leaves nothing, and an alias still needs a stem.
    return b.empty() ? "_" : b;
}

// Reads the folder through dirfd when it is open (no second path lookup), else by its path.
// The entries come straight from getdents64 into one reused buffer: no directory stream to
// allocate and free per folder.
std::shared_ptr<FolderTable> BuildFolder(const std::string &hostDir, const struct stat &st,
                                         int dirfd) {
    // dirfd itself is read: its users only look names up relative to it, which its offset
    // does not affect.
    int fd = dirfd;
    // A failed open leaves its errno for the callers, which tell "access denied" from "path not
    // found" by it.
    if (fd < 0) fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto t = std::make_shared<FolderTable>();
    t->hostDir = hostDir;
    // The stamp was taken before the listing is read, so a change during the reading that moves
    // the folder's time makes the next revalidation read it again.
    t->mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    t->ino = st.st_ino;
    t->dev = st.st_dev;
    // Aligned because the kernel's records are read in place through a dirent64 pointer.
    alignas(8) static thread_local char buf[32768];
    // Gathered in a list that keeps its room between folders, then moved into a table of the
    // exact size: one allocation per folder instead of one per doubling.
    static thread_local std::vector<FolderEntry> gathered;
    gathered.clear();
    for (;;) {
        ssize_t n = getdents64(fd, buf, sizeof buf);
        if (n <= 0) break;  // the end, or a read error: what was read so far stands
        for (ssize_t off = 0; off < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buf + off);
            // Records differ in length; stepping on before the test below lets the skipped dots
            // advance as well.
            off += e->d_reclen;
            // The dots are left out of the table; a search produces them itself.
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            // The DOS name stays empty until the passes below assign one; an empty name marks an
            // entry still in need.
            gathered.push_back({e->d_name, std::string(), e->d_type, (ino_t)e->d_ino});
        }
    }
    // A descriptor passed in still belongs to the caller.
    if (fd != dirfd) close(fd);
    t->entries.reserve(gathered.size());
    for (FolderEntry &e : gathered) t->entries.push_back(std::move(e));
    gathered.clear();
    if (gathered.capacity() > 65536) gathered.shrink_to_fit();  // after a huge folder
    t->byDos.reserve(t->entries.size());
    // Must come before any name is assigned, since byDos holds positions in this vector. It also
    // makes new alias numbers independent of the order the file system lists names in.
    std::sort(t->entries.begin(), t->entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.host < b.host; });
    // The folder's handed-out aliases; a folder gets its map only once it hands one out, so
    // the many folders that need none (and the bound on how many maps are kept) cost nothing.
    auto &allSticky = S().sticky;
    auto stickyIt = allSticky.find(hostDir);
    std::unordered_map<std::string, std::string> *sticky =
        stickyIt == allSticky.end() ? nullptr : &stickyIt->second;
    // Native names first: a name that is its own 8.3 form wins its name over a case twin.
    std::vector<size_t> need;
    for (size_t i = 0; i < t->entries.size(); ++i) {
        FolderEntry &fe = t->entries[i];
        std::string n = Native83(fe.host);
        if (n.empty()) continue;
        // Two hosts may share one native form: "README" sorts before "readme" and takes the name,
        // and "readme" goes on to the alias passes, where it becomes "README~1" if that is free.
        auto [it, added] = t->byDos.try_emplace(n, i);
        if (added) {
            fe.dos = std::move(n);
        } else if (fe.host == n && t->entries[it->second].host != n) {
            t->entries[it->second].dos.clear();
            fe.dos = n;
            it->second = i;
        }
    }
    for (size_t i = 0; i < t->entries.size(); ++i)
        if (t->entries[i].dos.empty()) need.push_back(i);
    // Aliases handed out before keep their names while still free.
    std::vector<size_t> fresh;
    // All remembered aliases are placed before any new one is made, so a new file cannot take the
    // alias of an older one that is still there.
    for (size_t i : need) {
        FolderEntry &fe = t->entries[i];
        // Without a map the iterator is only a placeholder; the test below checks the pointer
        // first and never compares it.
        auto s = sticky ? sticky->find(fe.host) : decltype(sticky->find(fe.host)){};
        if (sticky && s != sticky->end() && !t->byDos.count(s->second)) {
            fe.dos = s->second;
            t->byDos[fe.dos] = i;
        } else {
            fresh.push_back(i);
        }
    }
    // Per stem, the next number to try: many names sharing a stem stay linear.
    std::unordered_map<std::string, int> nextNumber;
    for (size_t i : fresh) {
        FolderEntry &fe = t->entries[i];
        std::string ext;
        std::string stem = AliasStem(fe.host, ext);
        int &start = nextNumber[stem + "." + ext];
        if (start == 0) start = 1;
        // "My Documents.txt" has stem "MYDOCU" and becomes "MYDOCU~1.TXT". The stem shrinks as the
        // number grows, so the base stays within 8 characters: the tenth is "MYDOC~10.TXT".
        for (int n = start; n < 10000000; ++n) {
            std::string num = "~" + std::to_string(n);
            std::string base = stem.substr(0, std::min(stem.size(), 8 - num.size())) + num;
            std::string cand = ext.empty() ? base : base + "." + ext;
            // Needed even with a counter per stem, because native names, remembered aliases and
            // other shortened stems share the same table.
            if (!t->byDos.count(cand)) {
                fe.dos = cand;
                t->byDos[cand] = i;
                start = n + 1;
                break;
            }
        }
        // Pointers to values of an unordered_map survive later insertions, so this one stays good
        // for the rest of the loop.
        if (!sticky) sticky = &allSticky[hostDir];
        (*sticky)[fe.host] = fe.dos;
    }
    // With 10 entries the map is trimmed once it holds more than 104 names. Kept are the present
    // entries whose DOS name is not simply their native form.
    if (sticky && sticky->size() > 4 * t->entries.size() + 64) {  // forget names long gone
        std::unordered_map<std::string, std::string> keep;
        for (const auto &fe : t->entries)
            if (!Native83(fe.host).size() || fe.dos != Native83(fe.host)) keep[fe.host] = fe.dos;
        sticky->swap(keep);
    }
    return t;
}

}  // namespace

// Changes ASCII letters only, whatever the locale, so bytes of UTF-8 names pass through untouched.
std::string UpperAscii(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
    return s;
}

bool EqualNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

// True only for a name already in upper case: "README.TXT" passes, "readme.txt" does not.
bool IsValid83(const std::string &name) { return !Native83(name).empty() && name == UpperAscii(name); }

// Also drops the remembered aliases, so folders read afterwards number theirs anew.
void ResetDrives() {
    State &s = S();
    for (auto &d : s.drives) d = Drive{};
    s.current = 2;
    s.folders.clear();
    s.sticky.clear();
    s.windowsDir.clear();
    s.programDir.clear();
}

// Sources are applied from weakest to strongest: defaults, then the settings file, then
// cfg.drives. Each SetDrive overwrites the letter, so the last one to name it wins.
void SetupDrives(const PlatformConfig &cfg) {
    ResetDrives();
    State &s = S();
    s.windowsDir = StripSlashes(cfg.windowsDir);
    s.programDir = StripSlashes(cfg.programDir);
    std::vector<Mount> mounts = ReadMounts();
    if (cfg.defaultDrives) {
        const char *home = getenv("HOME");
        if (home && *home) SetDrive(2, home, kDriveFixed, mounts);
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
        // Letters follow the order of the mount paths, not the order of mounting.
        std::sort(found.begin(), found.end());
        // Mounts start at D:; letters already present are passed over, and mounts left after Z:
        // get none.
        int letter = 3;
        for (const auto &f : found) {
            while (letter < 26 && s.drives[letter].present) ++letter;
            if (letter >= 26) break;
            SetDrive(letter, f.first, f.second, mounts);
        }
    }
    // The platform settings' [Drives]: D=/host/dir or D=/host/dir,cdrom.
    if (!s.windowsDir.empty()) {
        for (const auto &kv : ProfileSectionEntries(s.windowsDir + "/QUENPLAT.INI", "Drives")) {
            std::string k = UpperAscii(kv.first);
            if (k.size() != 1 || k[0] < 'A' || k[0] > 'Z' || kv.second.empty()) continue;
            std::string dir = kv.second;
            int kind = 0;
            // "/srv/iso,cdrom" splits into the folder "/srv/iso" and the CD-ROM kind. Without a
            // comma the kind stays 0 and follows from the mount.
            size_t comma = dir.rfind(',');
            if (comma != std::string::npos) {
                kind = KindFromWord(dir.substr(comma + 1));
                dir = dir.substr(0, comma);
            }
            // Only absolute host paths are taken; other lines are ignored.
            if (dir.empty() || dir[0] != '/') continue;
            SetDrive(k[0] - 'A', dir, kind, mounts);
        }
    }
    for (const auto &m : cfg.drives) {
        char l = (char)std::toupper((unsigned char)m.letter);
        if (l < 'A' || l > 'Z' || m.hostDir.empty()) continue;
        SetDrive(l - 'A', m.hostDir, m.kind, mounts);
    }
    // C: always exists so the Windows directory is reachable as C:\WINDOWS.
    if (!s.drives[2].present) SetDrive(2, s.windowsDir.empty() ? "/" : s.windowsDir, kDriveFixed, mounts);
    s.current = 2;
}

// Null for an index out of range or a letter not set up. The pointer leads into the static table,
// so changes made through it last.
Drive *DriveAt(int index) {
    if (index < 0 || index >= 26 || !S().drives[index].present) return nullptr;
    return &S().drives[index];
}
int CurrentDriveIndex() { return S().current; }
// An absent drive is ignored and the current one stays.
void SetCurrentDriveIndex(int index) {
    if (DriveAt(index)) S().current = index;
}
std::string WindowsHostDir() { return S().windowsDir; }
std::string ProgramHostDir() { return S().programDir; }

// Folders that appear in the root of C: though they lie elsewhere on the host. The names must be
// upper case, because ResolveComps compares them with upper-cased components.
std::vector<std::pair<std::string, std::string>> OverlaysOf(int drive) {
    std::vector<std::pair<std::string, std::string>> out;
    if (drive != 2) return out;
    if (!S().windowsDir.empty()) out.push_back({"WINDOWS", S().windowsDir});
    if (!S().programDir.empty()) out.push_back({"QUEN", S().programDir});
    return out;
}

// Turns a path into a drive and the components from its root, without touching the host. With
// current directory A\B, "..\X.TXT" gives A, X.TXT. Components keep the caller's case, and "*" and
// "?" pass, since a search's mask arrives this way.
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
        // Doubled or trailing slashes yield empty parts, which count for nothing, like ".".
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // ".." at the root stays at the root.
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
            // A bad character in a folder part means "path not found"; in the last part, below, it
            // means "file not found".
            if (!flush()) return DOSERR_PATH_NOT_FOUND;
        } else {
            part += p[i];
        }
    }
    if (!flush()) return DOSERR_FILE_NOT_FOUND;
    return 0;
}

// No components give the bare root, such as "C:\".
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

// With revalidate false a cached table is returned without asking the file system, and status is
// then left unfilled. On failure the result is null and errno tells why.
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
    // Through an open descriptor the status is that of the very folder being read, even if the
    // path has since come to name another.
    if ((dirfd >= 0 ? fstat(dirfd, &st) : stat(hostDir.c_str(), &st)) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    if (it != s.folders.end()) {
        const FolderTable &t = *it->second;
        int64_t m = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
        // Inode and device are compared too, as another folder may have been moved or mounted onto
        // the same path with an equal time.
        if (t.mtimeNs == m && t.ino == st.st_ino && t.dev == st.st_dev) {
            it->second->lastUse = ++s.useClock;
            return it->second;
        }
    }
    auto t = BuildFolder(hostDir, st, dirfd);
    if (!t) return nullptr;
    // Rereading a folder already in the cache adds nothing, so it never causes trimming.
    if (s.folders.size() >= kMaxFolders && !s.folders.count(hostDir)) {
        // Drop the least recently used half.
        std::vector<std::pair<int, std::string>> order;
        for (auto &kv : s.folders) order.push_back({kv.second->lastUse, kv.first});
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size() / 2; ++i) s.folders.erase(order[i].second);
        // Tables and alias maps are bounded apart: the maps go only when more than 2048 folders
        // have one.
        if (s.sticky.size() > 4 * kMaxFolders) s.sticky.clear();
    }
    t->lastUse = ++s.useClock;
    s.folders[hostDir] = t;
    return t;
}

}  // namespace

// Without revalidate the table may be out of date; ResolveComps accepts that and asks again when a
// name is missing.
std::shared_ptr<const FolderTable> GetFolder(const std::string &hostDir, bool revalidate) {
    return LookupFolder(hostDir, revalidate, -1);
}

// hostDir is the cache key while dirfd is what gets read. Reading starts at the descriptor's
// current offset, so it should be freshly opened.
std::shared_ptr<const FolderTable> GetFolderAt(const std::string &hostDir, int dirfd,
                                               struct stat *status) {
    return LookupFolder(hostDir, true, dirfd, status);
}

// Drops only the table; the remembered aliases stay, so a reread gives the files the same names
// again.
void ForgetFolder(const std::string &hostDir) { S().folders.erase(hostDir); }

// Walks from the drive's root one folder at a time, matching each component against the 8.3 names
// only, so a long host name is reached by its alias. host is updated along the way and is no valid
// result when an error is returned.
unsigned ResolveComps(int drive, const std::vector<std::string> &comps, std::string &host,
                      bool lastMayBeMissing, ResolvedTail *tail) {
    if (tail) *tail = ResolvedTail{};
    Drive *d = DriveAt(drive);
    if (!d) return DOSERR_INVALID_DRIVE;
    host = d->hostRoot;
    size_t start = 0;
    if (!comps.empty()) {
        // An overlay wins over a real entry of the same name in the root. Its component is not
        // walked, so it leaves nothing in tail.
        for (const auto &ov : OverlaysOf(drive)) {
            if (UpperAscii(comps[0]) == ov.first) {
                host = ov.second;
                start = 1;
                break;
            }
        }
    }
    // A drive whose folder has gone (an unmounted medium) is not ready.
    if (start == 0 && comps.empty() && access(host.c_str(), F_OK) != 0) return DOSERR_DRIVE_NOT_READY;
    for (size_t i = start; i < comps.size(); ++i) {
        bool last = i + 1 == comps.size();
        const std::string c = UpperAscii(comps[i]);
        auto t = GetFolder(host, false);
        const FolderEntry *hit = nullptr;
        if (t) {
            auto f = t->byDos.find(c);
            if (f == t->byDos.end()) {
                // Only a miss costs a fresh status check, so paths that resolve from the cache
                // stay cheap.
                t = GetFolder(host, true);  // the folder may have changed since it was read
                if (t) f = t->byDos.find(c);
            }
            // hit points into the table, which t keeps alive until the end of this round.
            if (t && f != t->byDos.end()) hit = &t->entries[f->second];
        }
        std::string next = host == "/" ? "/" : host + "/";
        if (tail) {  // shift: the previous folder becomes the parent
            tail->type[0] = tail->type[1];
            tail->ino[0] = tail->ino[1];
            tail->dev[0] = tail->dev[1];
            tail->type[1] = hit ? hit->dtype : DT_UNKNOWN;
            // The number as the parent's listing gives it; a caller can compare it with the opened
            // folder's status to tell a plain folder from a link or mount point.
            tail->ino[1] = hit ? hit->ino : 0;
            tail->dev[1] = hit ? t->dev : 0;
        }
        if (hit) {
            next += hit->host;
        } else {
            if (!t) {
                // Only the drive's own root being gone means "not ready"; a folder further down,
                // or an overlay, reports a path error.
                if (i == start && start == 0 && access(host.c_str(), F_OK) != 0) return DOSERR_DRIVE_NOT_READY;
                return errno == EACCES ? DOSERR_ACCESS_DENIED : DOSERR_PATH_NOT_FOUND;
            }
            // A missing folder on the way is always an error; only the last component may be new,
            // and only if the caller allows it.
            if (!last) return DOSERR_PATH_NOT_FOUND;
            if (!lastMayBeMissing) return DOSERR_FILE_NOT_FOUND;
            // A new name: created as given, in the case the caller wrote it.
            next += comps[i];
        }
        host = next;
    }
    return 0;
}

// The drive and components are stored before the host lookup, so the caller has them even when
// that lookup fails, but not when parsing does.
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
