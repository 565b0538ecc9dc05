// Profile files with the Windows 3.1 rules: sections and keys without case, the first of
// duplicate keys wins, defaults for whatever is missing, key and section enumeration, and
// writes that change only the lines concerned and replace the file atomically.
//
// A write never loses what the file holds: a file over the read cap (only partly read) is not
// rewritten, nor a read-only one; a link is written through (the new file goes beside the
// link's target and keeps its mode), a dangling link is an error. A failed write leaves the
// file as it was and is told to the user once, naming the file.
#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/kernel/drive_table.h"
#include "platform/kernel/problems.h"
#include "win/kernel.h"

namespace plat {
namespace {

// Files larger than this are read only up to it: a profile is never that big, and a huge file
// must not exhaust memory.
constexpr size_t kMaxProfileBytes = 16u << 20;

struct Line {
    size_t begin, end;  // [begin, end) without the line break
    size_t next;        // start of the following line
};

struct Parsed {
    std::string data;
    std::vector<Line> lines;
    bool cut = false;  // the file is longer than the read cap: data holds only its start
};

struct CacheEntry {
    int64_t mtimeNs = 0;
    int64_t size = -1;
    ino_t ino = 0;
    std::shared_ptr<Parsed> parsed;
};
std::map<std::string, CacheEntry> &Cache() {
    static std::map<std::string, CacheEntry> c;
    return c;
}

bool ReadWhole(const std::string &path, std::string &out, bool *cut) {
    out.clear();
    *cut = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, (size_t)n);
        if (out.size() >= kMaxProfileBytes) {
            *cut = out.size() > kMaxProfileBytes || read(fd, buf, 1) > 0;
            out.resize(kMaxProfileBytes);
            break;
        }
    }
    close(fd);
    return true;
}

// Contents that stand for a missing file (WIN.INI when it could not be created).
std::map<std::string, std::string> &StandIns() {
    static std::map<std::string, std::string> m;
    return m;
}

void SplitLines(Parsed &p) {
    p.lines.clear();
    size_t i = 0, n = p.data.size();
    while (i < n) {
        size_t e = p.data.find('\n', i);
        size_t next = e == std::string::npos ? n : e + 1;
        size_t end = e == std::string::npos ? n : e;
        if (end > i && p.data[end - 1] == '\r') --end;
        p.lines.push_back({i, end, next});
        i = next;
    }
}

std::shared_ptr<Parsed> Load(const std::string &path) {
    struct stat st;
    bool missing = stat(path.c_str(), &st) != 0;
    if (missing || !S_ISREG(st.st_mode)) {
        Cache().erase(path);
        auto in = StandIns().find(path);
        if (!missing || in == StandIns().end()) return nullptr;
        auto p = std::make_shared<Parsed>();
        p->data = in->second;
        SplitLines(*p);
        return p;
    }
    int64_t m = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    CacheEntry &c = Cache()[path];
    if (c.parsed && c.mtimeNs == m && c.size == st.st_size && c.ino == st.st_ino) return c.parsed;
    auto p = std::make_shared<Parsed>();
    if (!ReadWhole(path, p->data, &p->cut)) {
        Cache().erase(path);
        return nullptr;
    }
    SplitLines(*p);
    c = {m, (int64_t)st.st_size, st.st_ino, p};
    return p;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Section name of a header line, or false when the line is no header.
bool SectionOf(const Parsed &p, const Line &l, std::string &name) {
    size_t i = l.begin;
    while (i < l.end && IsSpace(p.data[i])) ++i;
    if (i >= l.end || p.data[i] != '[') return false;
    size_t close = p.data.find(']', i + 1);
    if (close == std::string::npos || close > l.end) close = l.end;
    name = Trim(p.data.substr(i + 1, close - i - 1));
    return true;
}

// Key and value of a key line; false for comments, blank lines and lines without '='.
bool KeyOf(const Parsed &p, const Line &l, std::string &key, std::string *value) {
    std::string s = p.data.substr(l.begin, l.end - l.begin);
    std::string t = Trim(s);
    if (t.empty() || t[0] == ';') return false;
    size_t eq = s.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(s.substr(0, eq));
    if (key.empty()) return false;
    if (value) *value = Trim(s.substr(eq + 1));
    return true;
}

bool SameName(const std::string &a, const char *b) { return lstrcmpi(a.c_str(), b) == 0; }

// Line range [first, last) of the first section called name (first = header line).
bool FindSection(const Parsed &p, const char *name, size_t &first, size_t &last) {
    std::string sec;
    for (size_t i = 0; i < p.lines.size(); ++i) {
        if (SectionOf(p, p.lines[i], sec) && SameName(sec, name)) {
            first = i;
            last = i + 1;
            while (last < p.lines.size() && !SectionOf(p, p.lines[last], sec)) ++last;
            return true;
        }
    }
    return false;
}

int CopyOut(const std::string &s, char *out, int size) {
    if (!out || size <= 0) return 0;
    // A zero byte in the file ends the value, so the count returned is the string's length.
    int n = (int)strnlen(s.data(), std::min<size_t>(s.size(), (size_t)size - 1));
    std::memcpy(out, s.data(), (size_t)n);
    out[n] = 0;
    return n;
}

// A double-NUL list of names; when it does not fit, Windows returns size - 2.
int CopyList(const std::vector<std::string> &names, char *out, int size) {
    if (!out || size <= 0) return 0;
    if (size == 1) {
        out[0] = 0;
        return 0;
    }
    size_t pos = 0, cap = (size_t)size;
    for (const auto &n : names) {
        if (pos + n.size() + 2 > cap) {
            size_t room = cap - 2 - pos;
            std::memcpy(out + pos, n.data(), std::min(room, n.size()));
            out[cap - 2] = 0;
            out[cap - 1] = 0;
            return size - 2;
        }
        std::memcpy(out + pos, n.data(), n.size());
        pos += n.size();
        out[pos++] = 0;
    }
    out[pos] = 0;
    return (int)(pos == 0 ? 0 : pos);
}

int GetString(const std::string &path, LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out,
              int size) {
    std::string d = def ? def : "";
    auto p = Load(path);
    if (!section) {
        std::vector<std::string> names;
        std::string sec;
        if (p)
            for (const auto &l : p->lines)
                if (SectionOf(*p, l, sec)) names.push_back(sec);
        return CopyList(names, out, size);
    }
    size_t first, last;
    if (!p || !FindSection(*p, section, first, last)) {
        if (!key) return CopyList({}, out, size);
        return CopyOut(d, out, size);
    }
    std::string k, v;
    if (!key) {
        std::vector<std::string> names;
        for (size_t i = first + 1; i < last; ++i) {
            if (!KeyOf(*p, p->lines[i], k, nullptr)) continue;
            bool dup = false;
            for (const auto &n : names) dup |= lstrcmpi(n.c_str(), k.c_str()) == 0;
            if (!dup) names.push_back(k);
        }
        return CopyList(names, out, size);
    }
    for (size_t i = first + 1; i < last; ++i)
        if (KeyOf(*p, p->lines[i], k, &v) && SameName(k, key)) return CopyOut(v, out, size);
    return CopyOut(d, out, size);
}

UINT ParseInt(const char *s, int def) {
    while (*s == ' ' || *s == '\t') ++s;
    bool neg = false;
    if (*s == '-' || *s == '+') neg = *s++ == '-';
    if (*s < '0' || *s > '9') return (UINT)def;
    long long v = 0;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        if (v > 0xFFFFFFFFll) v = 0xFFFFFFFFll;
    }
    return (UINT)(neg ? -v : v);
}

const char *Newline(const Parsed &p) {
    size_t e = p.data.find('\n');
    return (e != std::string::npos && e > 0 && p.data[e - 1] == '\r') ? "\r\n" : "\n";
}

bool Refuse(const std::string &path, const std::string &why) {
    ReportProblem("Could not write " + path + ": " + why + ". The settings stay as they were.");
    return false;
}

bool WriteAtomically(const std::string &path, const std::string &data) {
    std::string target = path;
    struct stat st;
    bool exists = false;
    if (lstat(path.c_str(), &st) == 0) {
        char real[PATH_MAX];
        if (S_ISLNK(st.st_mode)) {
            if (!realpath(path.c_str(), real)) return Refuse(path, "the link leads to no file");
            target = real;
        }
        exists = stat(target.c_str(), &st) == 0;
        if (exists && !S_ISREG(st.st_mode)) return Refuse(path, "it is not a regular file");
        if (exists && ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0))
            return Refuse(path, "the file is read-only");
    }
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmp = dir + "/." + base + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) return Refuse(path, std::strerror(errno));
    fchmod(fd, exists ? (st.st_mode & 07777) : 0644);
    size_t off = 0;
    int err = 0;
    while (off < data.size()) {
        ssize_t n = write(fd, data.data() + off, data.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        off += (size_t)n;
    }
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(name.data(), target.c_str()) != 0) err = errno;
    if (err) unlink(name.data());
    Cache().erase(path);
    Cache().erase(target);
    return err ? Refuse(path, std::strerror(err)) : true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ProfileSectionEntries(const std::string &hostPath,
                                                                       const std::string &section) {
    std::vector<std::pair<std::string, std::string>> out;
    auto p = Load(hostPath);
    size_t first, last;
    if (!p || !FindSection(*p, section.c_str(), first, last)) return out;
    std::string k, v;
    for (size_t i = first + 1; i < last; ++i) {
        if (!KeyOf(*p, p->lines[i], k, &v)) continue;
        bool dup = false;
        for (const auto &e : out) dup |= lstrcmpi(e.first.c_str(), k.c_str()) == 0;
        if (!dup) out.push_back({k, v});
    }
    return out;
}

std::string ProfileHostPath(const char *file) {
    if (!file || !*file) return "";
    std::string f = file;
    if (f[0] == '/') return f;  // already a host path (the platform's own files)
    bool bare = f.find_first_of("\\/:") == std::string::npos;
    std::string dos = bare ? "C:\\WINDOWS\\" + f : f;
    std::string host;
    if (dos::ResolveHost(dos.c_str(), host, true) != 0) {
        if (bare && !dos::WindowsHostDir().empty()) return dos::WindowsHostDir() + "/" + f;
        return "";
    }
    return host;
}

void ProfileFlushCache() { Cache().clear(); }

void SetProfileStandIn(const std::string &hostPath, const std::string &text) {
    if (text.empty())
        StandIns().erase(hostPath);
    else
        StandIns()[hostPath] = text;
    Cache().erase(hostPath);
}

bool ProfileWriteHost(const std::string &path, const char *section, const char *key,
                      const char *value) {
    if (path.empty()) return false;
    if (!section) {  // flush request
        ProfileFlushCache();
        return true;
    }
    auto loaded = Load(path);
    Parsed p;
    if (loaded) p = *loaded;
    if (p.cut) return Refuse(path, "the file is larger than 16 MB and is not rewritten");
    const char *nl = Newline(p);
    size_t first, last;
    bool have = FindSection(p, section, first, last);
    std::string out;
    if (!key) {
        if (!have) return true;
        out = p.data.substr(0, p.lines[first].begin);
        if (last < p.lines.size()) out += p.data.substr(p.lines[last].begin);
        return WriteAtomically(path, out);
    }
    std::string line = std::string(key) + "=" + (value ? value : "");
    if (!have) {
        if (!value) return true;
        out = p.data;
        if (!out.empty() && out.back() != '\n') out += nl;
        out += std::string("[") + section + "]" + nl + line + nl;
        return WriteAtomically(path, out);
    }
    std::string k;
    for (size_t i = first + 1; i < last; ++i) {
        const Line &l = p.lines[i];
        if (!KeyOf(p, l, k, nullptr) || !SameName(k, key)) continue;
        out = p.data.substr(0, l.begin);
        if (value) {
            out += line;
            out += p.data.substr(l.end);  // keeps this line's own line break
        } else {
            out += p.data.substr(l.next);
        }
        return WriteAtomically(path, out);
    }
    if (!value) return true;
    // A new key goes after the section's last non-blank line.
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i)
        if (!Trim(p.data.substr(p.lines[i].begin, p.lines[i].end - p.lines[i].begin)).empty())
            at = i;
    const Line &l = p.lines[at];
    out = p.data.substr(0, l.next);
    // The last line had no line break (it may still end in a lone CR, which breaks no line).
    if (l.next == 0 || p.data[l.next - 1] != '\n') out += nl;
    out += line + nl;
    out += p.data.substr(l.next);
    return WriteAtomically(path, out);
}

}  // namespace plat

// ---- The API -------------------------------------------------------------------------------

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size,
                            LPCSTR file) {
    return plat::GetString(plat::ProfileHostPath(file), section, key, def, out, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file) {
    if (!section || !key) return (UINT)def;
    char buf[64];
    // A sentinel that cannot be a value tells "missing" from an empty value.
    int n = GetPrivateProfileString(section, key, "\x01", buf, sizeof buf, file);
    if (n == 1 && buf[0] == '\x01') return (UINT)def;
    return plat::ParseInt(buf, def);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    std::string host = plat::ProfileHostPath(file);
    if (host.empty()) return FALSE;
    return plat::ProfileWriteHost(host, section, key, value) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size) {
    return GetPrivateProfileString(section, key, def, out, size, "WIN.INI");
}
UINT GetProfileInt(LPCSTR section, LPCSTR key, int def) {
    return GetPrivateProfileInt(section, key, def, "WIN.INI");
}
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
