// The inflated copies of compressed font files in the user's cache folder, and the naming and
// writing that the caches kept per font file share.
#include "platform/gdi/inflated_fonts.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/gdi/face_cache.h"

namespace plat::gdi {

namespace {

// "<hash of the path>-": everything stored for one font file starts so.
std::string PathPrefix(const std::string &path) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016zx-", std::hash<std::string>{}(path));
    return buf;
}

void MakeDirs(const std::string &dir) {
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
}

// Removes what is stored in folder for the font file under a stamp other than stamp.
void RemoveOldStamps(const std::string &folder, const std::string &path, const std::string &stamp) {
    DIR *d = opendir(folder.c_str());
    if (!d) return;
    std::string prefix = PathPrefix(path);
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(0, stamp.size() + 1, stamp + "-") != 0 &&
            name.compare(0, stamp.size() + 1, stamp + ".") != 0 &&
            name.find(".tmp.") == std::string::npos)
            unlink((folder + "/" + name).c_str());
    }
    closedir(d);
}

// The copy's name for the file as it is now; "" when the file cannot be stamped.
std::string CopyName(const std::string &path) {
    std::string stamp = FontFileStamp(path);
    return stamp.empty() ? stamp : stamp + ".pcf";
}

}  // namespace

std::string FontCacheFolder(const char *sub) {
    std::string faces = FaceCachePath();
    return faces.empty() ? faces : faces.substr(0, faces.rfind('/')) + "/" + sub;
}

std::string FontFileStamp(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld-%lld-%lld", (long long)st.st_size,
                  (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec);
    return PathPrefix(path) + buf;
}

bool StoreFontCacheFile(const std::string &folder, const std::string &name, const std::string &path,
                        const void *bytes, size_t size) {
    if (folder.empty() || name.empty()) return false;
    MakeDirs(folder);
    std::string target = folder + "/" + name;
    std::string temp = target + ".tmp." + std::to_string(getpid());
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    RemoveOldStamps(folder, path, FontFileStamp(path));
    return true;
}

std::string InflatedCopy(const std::string &path) {
    std::string folder = FontCacheFolder("fonts"), name = CopyName(path);
    if (folder.empty() || name.empty()) return "";
    std::string copy = folder + "/" + name;
    struct stat st;
    return stat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 ? copy : "";
}

void StoreInflatedCopy(const std::string &path, const std::vector<unsigned char> &bytes) {
    if (bytes.empty()) return;
    StoreFontCacheFile(FontCacheFolder("fonts"), CopyName(path), path, bytes.data(), bytes.size());
}

}  // namespace plat::gdi
