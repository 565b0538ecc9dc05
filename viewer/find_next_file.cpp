// FindNextFile for a name that exists: open it for reading with deny-write sharing, fill the
// view's file record (path in capitals, size, date and attribute texts, block offset 0, top
// line 1, column 0) and close it again. Names that cannot be opened go on to the search seam.
#include "viewer/find_next_file.h"

#include <cstring>

#include "app/app_state.h"
#include "viewer/file_buffer.h"

FileSearchHooks g_fileSearchHooks;

BOOL MakeAbsolutePath(LPCSTR mask, LPSTR out, int size) {
    if (!mask) return FALSE;
    bool hasDrive = mask[0] && mask[1] == ':';
    const char *rest = hasDrive ? mask + 2 : mask;
    if (rest[0] == '\\') {
        char drive[3] = {hasDrive ? mask[0] : (char)('A' + _getdrive() - 1), ':', 0};
        char buf[PATH_SIZE * 2];
        lstrcpyn(buf, drive, sizeof buf);
        lstrcpyn(buf + 2, rest, (int)sizeof buf - 2);
        lstrcpyn(out, buf, size);
        return TRUE;
    }
    int driveNo = hasDrive ? ((mask[0] | 0x20) - 'a' + 1) : 0;
    char dir[PATH_SIZE];
    if (!_getdcwd(driveNo, dir, sizeof dir)) return FALSE;
    char buf[PATH_SIZE * 2];
    lstrcpyn(buf, dir, sizeof buf);
    int n = lstrlen(buf);
    if (n > 0 && buf[n - 1] != '\\' && rest[0]) buf[n++] = '\\';
    buf[n] = 0;
    if ((int)(n + strlen(rest)) >= PATH_SIZE) return FALSE;
    lstrcpyn(buf + n, rest, (int)sizeof buf - n);
    lstrcpyn(out, buf, size);
    return TRUE;
}

int FindNextFile(HWND owner, LPCSTR mask, BOOL useCurrentDir) {
    if (g_fileSearchHooks.findNextFile)
        return g_fileSearchHooks.findNextFile(owner, mask, useCurrentDir);
    char full[PATH_SIZE];
    if (!mask || !mask[0] || !MakeAbsolutePath(mask, full, sizeof full)) return -1;
    bool wildcards = strpbrk(full, "*?") != nullptr;
    unsigned openError = 0;
    if (!wildcards) {
        HFILE f = _lopen(full, OF_READ | OF_SHARE_DENY_WRITE);
        if (f != HFILE_ERROR) {
            _lclose(f);
            // A directory opens on some hosts; it is not a file to view.
            dos_stat_t st;
            if (dos_stat(full, &st) == 0 && (st.attrib & _A_SUBDIR)) return -1;
            if (!FillFileBlock(full)) return -1;
            return (int)f;
        }
        openError = DosExtendedError();
    }
    if (g_fileSearchHooks.searchMissing)
        return g_fileSearchHooks.searchMissing(owner, full, openError);
    return -1;
}
