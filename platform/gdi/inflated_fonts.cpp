// The inflated copies of compressed font files in the user's cache folder.
#include "platform/gdi/inflated_fonts.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/gdi/face_cache.h"

namespace plat::gdi {

namespace {

std::string CopiesFolder() {
    std::string faces = FaceCachePath();
    return faces.empty() ? faces : faces.substr(0, faces.rfind('/')) + "/fonts";
}

// "<hash of the path>-": every copy of one font file starts so.
std::string CopyPrefix(const std::string &path) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016zx-", std::hash<std::string>{}(path));
    return buf;
}

// The copy's name for the file as it is now; "" when the file cannot be stamped.
std::string CopyName(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld-%lld-%lld.pcf", (long long)st.st_size,
                  (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec);
    return CopyPrefix(path) + buf;
}

void MakeDirs(const std::string &dir) {
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
}

// Removes the copies of a font file other than the one named keep.
void RemoveOldCopies(const std::string &folder, const std::string &path, const std::string &keep) {
    DIR *d = opendir(folder.c_str());
    if (!d) return;
    std::string prefix = CopyPrefix(path);
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != keep && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find(".tmp.") == std::string::npos)
            unlink((folder + "/" + name).c_str());
    }
    closedir(d);
}

}  // namespace

std::string InflatedCopy(const std::string &path) {
    std::string folder = CopiesFolder(), name = CopyName(path);
    if (folder.empty() || name.empty()) return "";
    std::string copy = folder + "/" + name;
    struct stat st;
    return stat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 ? copy : "";
}

void StoreInflatedCopy(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::string folder = CopiesFolder(), name = CopyName(path);
    if (folder.empty() || name.empty() || bytes.empty()) return;
    MakeDirs(folder);
    std::string copy = folder + "/" + name;
    std::string temp = copy + ".tmp." + std::to_string(getpid());
    FILE *f = std::fopen(temp.c_str(), "wb");
    if (!f) return;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), copy.c_str()) != 0) {
        std::remove(temp.c_str());
        return;
    }
    RemoveOldCopies(folder, path, name);
}

}  // namespace plat::gdi
