// Filling the file block of a file about to be viewed: its path, size, date and attributes.
#include <cstdio>
#include <ctime>

#include "viewer/file_buffer.h"

BOOL FillFileBlock(LPCSTR dosPath) {
    HFILE f = _lopen(dosPath, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) return FALSE;
    int64_t size = _lfilelength(f);
    int64_t mtime = _lfiletime(f);
    _lclose(f);

    FileBlock &b = g_file;
    lstrcpyn(b.path, dosPath, PATH_SIZE);
    for (char *p = b.path; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
    b.fileSize = size < 0 ? 0 : size;
    b.blockOffset = 0;
    b.topLine = 1;
    b.hColumn = 0;

    static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t t = (time_t)mtime;
    struct tm lt {};
    if (localtime_r(&t, &lt))
        snprintf(b.dateText, sizeof b.dateText, "%02d%s%02d %02d:%02d", lt.tm_mday,
                 kMonths[lt.tm_mon % 12], lt.tm_year % 100, lt.tm_hour, lt.tm_min);
    else
        b.dateText[0] = 0;

    unsigned attrib = 0;
    char *a = b.attrText;
    if (_dos_getfileattr(b.path, &attrib) == 0) {
        if (attrib & _A_RDONLY) *a++ = 'R';
        if (attrib & _A_ARCH) *a++ = 'A';
        if (attrib & _A_SYSTEM) *a++ = 'S';
        if (attrib & _A_HIDDEN) *a++ = 'H';
    }
    *a = 0;
    b.openMarker = 0;
    return TRUE;
}
