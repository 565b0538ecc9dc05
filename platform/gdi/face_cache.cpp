// The cache of font file measurements: a text file with a header line and one line per
// measurement, "index what size mtime-seconds mtime-nanoseconds v1 v2 v3 v4 path", where what is
// "probe" (v: cell height, character height, usable, ascent) or "w<pixels><b|-><i|->" (v: maximum
// width, average width, fixed pitch, 0).
// A file that does not parse is ignored whole (and rewritten at the next save); a failed write
// leaves the old file in place.
#include "platform/gdi/face_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace plat::gdi {

namespace {

const char kHeader[] = "quen-face-cache 3";

struct Stamp {
    long long size = -1, sec = 0, nsec = 0;
    bool operator==(const Stamp &) const = default;
};

using Values = std::array<int, 4>;

struct Entry {
    Stamp stamp;
    Values values{};
};

using Key = std::tuple<std::string, int, std::string>;

std::map<Key, Entry> s_entries;
bool s_loaded = false;
bool s_dirty = false;

void Load();

// A file's stamp is read once per run (until ForgetFaceCache): a start looks up several
// measurements of each font file, and fonts in use stay open whatever happens to their files.
// A size of -1 records a file that is missing or no regular file.
std::map<std::string, Stamp> s_stamps;

bool StampOf(const std::string &path, Stamp &out) {
    auto known = s_stamps.find(path);
    if (known == s_stamps.end()) {
        Stamp st;
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            st = {(long long)info.st_size, (long long)info.st_mtim.tv_sec,
                  (long long)info.st_mtim.tv_nsec};
        known = s_stamps.emplace(path, st).first;
    }
    out = known->second;
    return out.size >= 0;
}

// A number at p (after blanks) and the blanks after it; false when none is there or it is out
// of range. The cache is read at every start: strtoll is several times quicker than sscanf.
bool TakeNumber(const char *&p, long long lo, long long hi, long long &out) {
    char *end = nullptr;
    errno = 0;
    out = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || out < lo || out > hi) return false;
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    return true;
}

// One entry line (without its line break); false when it does not parse.
bool ParseLine(const char *line, Key &key, Entry &e) {
    const char *p = line;
    long long index, size, sec, nsec, v[4];
    if (!TakeNumber(p, INT_MIN, INT_MAX, index)) return false;
    const char *what = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    size_t whatLength = size_t(p - what);
    if (whatLength == 0 || whatLength > 31) return false;
    while (*p == ' ' || *p == '\t') ++p;
    if (!TakeNumber(p, 0, LLONG_MAX, size) || !TakeNumber(p, LLONG_MIN, LLONG_MAX, sec) ||
        !TakeNumber(p, LLONG_MIN, LLONG_MAX, nsec))
        return false;
    for (long long &x : v)
        if (!TakeNumber(p, 0, 10000, x)) return false;
    if (*p != '/') return false;
    key = {std::string(p), int(index), std::string(what, whatLength)};
    e.stamp = {size, sec, nsec};
    e.values = {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return true;
}

bool Cached(const std::string &path, int faceIndex, const std::string &what, Values &out) {
    if (!s_loaded) Load();
    auto it = s_entries.find({path, faceIndex, what});
    Stamp now;
    if (it == s_entries.end() || !StampOf(path, now) || !(now == it->second.stamp)) return false;
    out = it->second.values;
    return true;
}

void Store(const std::string &path, int faceIndex, const std::string &what, const Values &v) {
    if (!s_loaded) Load();
    Entry e;
    // Names that cannot be written on one line, and files that cannot be stamped, stay out.
    if (path.empty() || path[0] != '/' || path.find('\n') != std::string::npos ||
        !StampOf(path, e.stamp))
        return;
    e.values = v;
    s_entries[{path, faceIndex, what}] = e;
    s_dirty = true;
}

std::string WidthsKey(int pixelSize, bool bold, bool italic) {
    return "w" + std::to_string(pixelSize) + (bold ? "b" : "-") + (italic ? "i" : "-");
}

void Load() {
    s_loaded = true;
    std::string path = FaceCachePath();
    if (path.empty()) return;
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f) return;
    std::map<Key, Entry> read;
    bool ok = true, first = true;
    char *line = nullptr;
    size_t room = 0;
    ssize_t n;
    while ((n = getline(&line, &room, f)) >= 0) {
        if (n == 0 || line[n - 1] != '\n') {
            ok = false;  // a cut-off last line
            break;
        }
        line[n - 1] = 0;
        if (first) {
            first = false;
            if (std::string(line) != kHeader) {
                ok = false;
                break;
            }
            continue;
        }
        Key key;
        Entry e;
        if (!ParseLine(line, key, e)) {
            ok = false;
            break;
        }
        read[key] = e;
    }
    std::free(line);
    std::fclose(f);
    if (ok && !first) s_entries.swap(read);
}

void MakeDirs(const std::string &dir) {
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
}

}  // namespace

std::string FaceCachePath() {
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quen/faces";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/quen/faces";
    return "";
}

bool CachedProbe(const std::string &path, int faceIndex, FileProbe &out) {
    Values v;
    if (!Cached(path, faceIndex, "probe", v) || v[2] > 1) return false;
    out = {v[0], v[1], v[2] == 1, v[3]};
    return true;
}

void StoreProbe(const std::string &path, int faceIndex, const FileProbe &probe) {
    Store(path, faceIndex, "probe",
          {probe.cellHeight, probe.charHeight, probe.usable ? 1 : 0, probe.ascent});
}

bool CachedWidths(const std::string &path, int faceIndex, int pixelSize, bool bold, bool italic,
                  FontWidths &out) {
    Values v;
    if (!Cached(path, faceIndex, WidthsKey(pixelSize, bold, italic), v) || v[2] > 1) return false;
    out = {v[0], v[1], v[2] == 1};
    return true;
}

void StoreWidths(const std::string &path, int faceIndex, int pixelSize, bool bold, bool italic,
                 const FontWidths &widths) {
    Store(path, faceIndex, WidthsKey(pixelSize, bold, italic),
          {widths.maxWidth, widths.aveWidth, widths.fixedPitch ? 1 : 0, 0});
}

void SaveFaceCache() {
    if (!s_dirty) return;
    s_dirty = false;
    std::string path = FaceCachePath();
    if (path.empty()) return;
    MakeDirs(path.substr(0, path.rfind('/')));
    std::string temp = path + ".tmp." + std::to_string(getpid());
    FILE *f = std::fopen(temp.c_str(), "w");
    if (!f) return;
    bool ok = std::fprintf(f, "%s\n", kHeader) > 0;
    for (const auto &[key, e] : s_entries)
        ok = ok && std::fprintf(f, "%d %s %lld %lld %lld %d %d %d %d %s\n", std::get<1>(key),
                                std::get<2>(key).c_str(), e.stamp.size, e.stamp.sec, e.stamp.nsec,
                                e.values[0], e.values[1], e.values[2], e.values[3],
                                std::get<0>(key).c_str()) > 0;
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
}

bool FontFileExists(const std::string &path) {
    Stamp st;
    return StampOf(path, st);
}

void ForgetFaceCache() {
    s_entries.clear();
    s_stamps.clear();
    s_loaded = false;
    s_dirty = false;
}

}  // namespace plat::gdi
