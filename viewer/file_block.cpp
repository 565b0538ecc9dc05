// Filling the file block of a file about to be viewed: its path, size, date and attributes.
#include "viewer/date_text.h"
#include "viewer/file_buffer.h"

namespace {

// Size, date, time and attributes of the file named by b.path.
BOOL TakeRecord(FileBlock &b) {
    HFILE f = _lopen(b.path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) return FALSE;
    int64_t size = _lfilelength(f);
    int64_t mtime = _lfiletime(f);
    _lclose(f);
    b.fileSize = size < 0 ? 0 : size;
    b.fileTime = mtime < 0 ? 0 : mtime;
    FormatDateText(mtime, b.dateText, sizeof b.dateText);

    unsigned attrib = 0;
    char *a = b.attrText;
    if (_dos_getfileattr(b.path, &attrib) == 0) {
        if (attrib & _A_RDONLY) *a++ = 'R';
        if (attrib & _A_ARCH) *a++ = 'A';
        if (attrib & _A_SYSTEM) *a++ = 'S';
        if (attrib & _A_HIDDEN) *a++ = 'H';
    }
    *a = 0;
    return TRUE;
}

}  // namespace

BOOL FillFileBlock(LPCSTR dosPath) {
    // The path may be the file block's own.
    FileBlock b = g_file;
    lstrcpyn(b.path, dosPath, PATH_SIZE);
    for (char *p = b.path; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
    if (!TakeRecord(b)) return FALSE;
    b.blockOffset = 0;
    b.topLine = 1;
    b.hColumn = 0;
    b.openMarker = 0;
    g_file = b;
    return TRUE;
}

BOOL RefillFileRecord() {
    FileBlock b = g_file;
    if (!TakeRecord(b)) return FALSE;
    g_file = b;
    return TRUE;
}
