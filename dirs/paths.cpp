// Typed paths: their classification and changing the current drive.
#include <cstring>

#include "app/app_state.h"
#include "dirs/dirs.h"

namespace {

// Classifies a typed path as PATH_ bits that add up, and changes the current drive. ClassifyPath
// takes the bits the text tells, then lets a disk search add file or directory; a null path or a
// drive that cannot be reached gives 0. ChangeDrive stands apart and returns 0 on success, 1 after
// a message and an attempt to go back.
bool IsDots(const char *n) { return !strcmp(n, ".") || !strcmp(n, ".."); }

// The bits that the text alone tells.
int TextBits(LPCSTR path) {
    int bits = 0;
    if (strpbrk(path, "*+?[")) bits |= PATH_WILDCARDS;
    if (strchr(path, '\\') || path[0] == '.') bits |= PATH_DIRECTORY;
    if (strchr(path, ':')) bits |= PATH_DRIVE;
    if ((path[0] == '*' || path[0] == '?') && path[1] == ':') bits |= PATH_WILD_DRIVE;
    return bits;
}

bool HasNamePart(LPCSTR path) {
    const char *part = path;
    for (const char *p = path; *p; ++p)
        if (*p == '\\' || *p == ':') part = p + 1;
    return *part != 0;
}

}  // namespace

int ClassifyPath(LPCSTR path) {
    if (!path) return 0;
    size_t n = strlen(path);
    if (path[0] == '.' && n <= 2) return PATH_DIRECTORY;
    int bits = TextBits(path);
    // The mask drops PATH_WILDCARDS, so *: yields only PATH_DRIVE and PATH_WILD_DRIVE.
    if (n == 2 && path[1] == ':') return bits & (PATH_DRIVE | PATH_WILD_DRIVE);
    const char *search = (bits & PATH_WILD_DRIVE) ? path + 2 : path;
    find_t f{};
    unsigned e = _dos_findfirst(search, _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_SUBDIR, &f);
    if (e) {
        unsigned ext = DosExtendedError();
        if (ext == DOSERR_INVALID_DRIVE || ext == DOSERR_DRIVE_NOT_READY) return 0;
        // A name not found on the disk still counts as a file; one that ends in a backslash or
        // colon has no name part and keeps its text bits.
        return bits | (HasNamePart(path) ? PATH_FILE : 0);
    }
    if (!(bits & PATH_WILDCARDS)) {
        dos_find_close(&f);
        return (f.attrib & _A_SUBDIR) ? (bits | PATH_DIRECTORY) : (bits | PATH_FILE);
    }
    for (; !e; e = _dos_findnext(&f)) {
        if (IsDots(f.name)) continue;
        if (!(f.attrib & _A_SUBDIR)) {
            dos_find_close(&f);
            return bits | PATH_FILE;
        }
    }
    // The loop met no plain file, so the pattern fits directories only.
    return bits | PATH_DIRECTORY;
}

int ChangeDrive(int drive) {
    int before = _getdrive();
    char dir[PATH_SIZE] = "";
    _getdcwd(before, dir, sizeof dir);
    if (drive >= 1 && drive <= 26 && _chdrive(drive) == 0 && _getdrive() == drive) return 0;
    MessageBox(GetFocus(), "Could not change to that drive", nullptr, MB_ICONEXCLAMATION);
    _chdrive(before);
    if (dir[0]) _chdir(dir);
    return 1;
}
