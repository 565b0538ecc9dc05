// The dialog item functions: finding items by id, their texts and numbers, check boxes and
// radio buttons, messages to items, and the directory and drive lists of DlgDirList.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/dialogs/dialog_internal.h"

using namespace plat::dlg;

HWND GetDlgItem(HWND dlg, int id) {
    if (!dlg) return 0;
    WORD want = (WORD)id;  // -1 and 0xFFFF are the same id
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((WORD)GetDlgCtrlID(c) == want) return c;
    return 0;
}

void SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    if (HWND c = GetDlgItem(dlg, id)) SetWindowText(c, text ? text : "");
}

int GetDlgItemText(HWND dlg, int id, LPSTR out, int size) {
    if (out && size > 0) out[0] = 0;
    HWND c = GetDlgItem(dlg, id);
    if (!c || !out || size <= 0) return 0;
    return GetWindowText(c, out, size);
}

void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    char buf[16];
    if (isSigned)
        std::snprintf(buf, sizeof buf, "%d", (int)value);
    else
        std::snprintf(buf, sizeof buf, "%u", value);
    SetDlgItemText(dlg, id, buf);
}

// Digits with optional blanks around them and a sign when signed; the value must fit the
// 16-bit range of the item's kind, as the program's fields expect.
UINT GetDlgItemInt(HWND dlg, int id, BOOL *translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char buf[64] = {};
    if (!GetDlgItem(dlg, id)) return 0;
    GetDlgItemText(dlg, id, buf, sizeof buf);
    const char *p = buf;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (!std::isdigit((unsigned char)*p)) return 0;
    long v = 0;
    while (std::isdigit((unsigned char)*p)) {
        v = v * 10 + (*p++ - '0');
        if (v > 65535) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    if (negative) v = -v;
    if (isSigned ? (v < -32768 || v > 32767) : v > 65535) return 0;
    if (translated) *translated = TRUE;
    return (UINT)(int)v;
}

void CheckDlgButton(HWND dlg, int id, UINT check) {
    SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c ? (UINT)SendMessage(c, BM_GETCHECK, 0, 0) : 0;
}

void CheckRadioButton(HWND dlg, int first, int last, int check) {
    int lo = std::min(first, last), hi = std::max(first, last);
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        if (id >= lo && id <= hi) SendMessage(c, BM_SETCHECK, id == check ? 1 : 0, 0);
    }
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

namespace {

std::string Lower(std::string s) {
    for (auto &c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

}  // namespace

// Fills a list box with the files matching pathSpec ("*.*", "C:\DIR\*.TXT"), its
// subdirectories as "[name]" (DDL_DIRECTORY) and the drives as "[-c-]" (DDL_DRIVES);
// DDL_EXCLUSIVE lists only the kinds asked for. The static item shows the directory listed.
// pathSpec is left holding the file pattern alone.
int DlgDirList(HWND dlg, LPSTR pathSpec, int listId, int staticId, UINT type) {
    std::string spec = pathSpec && *pathSpec ? pathSpec : "*.*";
    std::replace(spec.begin(), spec.end(), '/', '\\');
    std::string dir, pattern = spec;
    size_t cut = spec.find_last_of("\\:");
    if (cut != std::string::npos) {
        dir = spec.substr(0, cut + 1);
        pattern = spec.substr(cut + 1);
    }
    if (pattern.empty()) pattern = "*.*";

    // The directory listed, as a full DOS path.
    std::string full;
    if (dir.size() >= 2 && dir[1] == ':' && (dir.size() == 2 || dir[2] != '\\')) {
        char cwd[260];
        int drive = std::toupper((unsigned char)dir[0]) - 'A' + 1;
        if (!_getdcwd(drive, cwd, sizeof cwd)) return FALSE;
        full = cwd;
        std::string rest = dir.substr(2);
        if (!rest.empty()) full += (full.back() == '\\' ? "" : "\\") + rest;
    } else if (dir.size() >= 3 && dir[1] == ':') {
        full = dir;
    } else {
        char cwd[260];
        if (!_getcwd(cwd, sizeof cwd)) return FALSE;
        full = cwd;
        if (!dir.empty()) full = dir[0] == '\\' ? full.substr(0, 2) + dir : full + "\\" + dir;
    }
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    if (full.size() == 2) full += "\\";

    HWND list = listId ? GetDlgItem(dlg, listId) : 0;
    if (listId && !list) return FALSE;
    bool exclusive = (type & DDL_EXCLUSIVE) != 0;
    std::vector<std::string> files, dirs, drives;
    std::string base = full.back() == '\\' ? full : full + "\\";
    if (!(exclusive && !(type & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)) &&
          (type & (DDL_DIRECTORY | DDL_DRIVES)))) {
        unsigned attrib = (type & (DDL_HIDDEN | DDL_SYSTEM)) & 0xFF;
        find_t f{};
        for (unsigned rc = _dos_findfirst((base + pattern).c_str(), attrib, &f); rc == 0;
             rc = _dos_findnext(&f))
            if (!(f.attrib & _A_SUBDIR)) files.push_back(Lower(f.name));
    }
    if (type & DDL_DIRECTORY) {
        find_t f{};
        for (unsigned rc =
                 _dos_findfirst((base + "*.*").c_str(), _A_SUBDIR | (type & DDL_HIDDEN), &f);
             rc == 0; rc = _dos_findnext(&f))
            if ((f.attrib & _A_SUBDIR) && std::strcmp(f.name, ".") != 0)
                dirs.push_back("[" + Lower(f.name) + "]");
    }
    if (type & DDL_DRIVES) {
        for (int d = 0; d < 26; ++d)
            if (GetDriveType(d) >= DRIVE_REMOVABLE)
                drives.push_back(std::string("[-") + (char)('a' + d) + "-]");
    }
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    if (list) {
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const auto *group : {&files, &dirs, &drives})
            for (const auto &s : *group) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s.c_str());
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    if (staticId) SetDlgItemText(dlg, staticId, Lower(full).c_str());
    if (pathSpec) {
        // The caller's buffer held the whole spec, so the pattern alone always fits.
        std::memmove(pathSpec, pattern.c_str(), pattern.size() + 1);
    }
    return TRUE;
}

// The selected list item without its brackets: "c:" for a drive, "name\" for a directory
// (TRUE), the file name (FALSE). out receives at most 128 bytes with the terminator.
BOOL DlgDirSelect(HWND dlg, LPSTR out, int listId) {
    if (out) out[0] = 0;
    HWND list = GetDlgItem(dlg, listId);
    if (!list || !out) return FALSE;
    LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return FALSE;
    LRESULT len = SendMessage(list, LB_GETTEXTLEN, (WPARAM)sel, 0);
    if (len <= 0) return FALSE;
    std::string item((size_t)len + 1, '\0');
    SendMessage(list, LB_GETTEXT, (WPARAM)sel, (LPARAM)item.data());
    item.resize(std::strlen(item.c_str()));
    std::string result;
    BOOL isDir = FALSE;
    if (item.size() == 5 && item[0] == '[' && item[1] == '-' && item[3] == '-' && item[4] == ']') {
        result = std::string(1, item[2]) + ":";
        isDir = TRUE;
    } else if (item.size() > 2 && item.front() == '[' && item.back() == ']') {
        result = item.substr(1, item.size() - 2) + "\\";
        isDir = TRUE;
    } else {
        result = item;
    }
    std::snprintf(out, 128, "%s", result.c_str());
    return isDir;
}
