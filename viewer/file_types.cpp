// File types: the type list read from "Special Types", the per-type sections, and the look-up
// of an extension at every open.
#include "viewer/file_types.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"

// Keeps a sorted list of extension patterns in memory and turns sections of QUEN.INI into
// FileTypeInfo records. LoadTypeList fills s_types, FindFileType walks it, and a hit hands the
// extension on to ReadFileType, so a look-up before the list is loaded finds nothing. The view
// modes are not kept: they are read from the profile at each match, so an edited section counts at
// the next open, while a change to "Special Types" needs LoadTypeList again.
FileTypeHooks g_fileTypeHooks;

namespace {

// The list lives in the data segment: 100 entries of four characters and a NUL.
struct TypeEntry {
    char name[kTypeEntryChars + 1];
};
TypeEntry s_types[kMaxFileTypes];
int s_typeCount = 0;

// Every key of a section, in file order.
std::vector<std::string> SectionKeys(LPCSTR section) {
    // With a null key the profile call returns the key names one after another, each ended by a
    // NUL and the list by one more. A result of size - 2 means the list was cut, so the buffer
    // doubles from 8192 until it fits or reaches 1 MB.
    std::vector<char> buf(8192);
    for (;;) {
        int n =
            GetPrivateProfileString(section, nullptr, "", buf.data(), (int)buf.size(), QUEN_INI);
        if (n < (int)buf.size() - 2 || buf.size() >= (1u << 20)) break;
        buf.resize(buf.size() * 2);
    }
    std::vector<std::string> keys;
    for (const char *p = buf.data(); *p; p += strlen(p) + 1) keys.emplace_back(p);
    return keys;
}

BOOL SameExtension(LPCSTR pattern, LPCSTR extension) { return lstrcmpi(pattern, extension) == 0; }

}  // namespace

int LoadTypeList() {
    s_typeCount = 0;
    for (const std::string &key : SectionKeys(SPECIAL_TYPES_SECTION)) {
        if (s_typeCount >= kMaxFileTypes) break;
        char value[64] = "";
        GetPrivateProfileString(SPECIAL_TYPES_SECTION, key.c_str(), "", value, sizeof value,
                                QUEN_INI);
        // An empty value takes no slot, so the list can be shorter than the section.
        if (!value[0]) continue;
        char *entry = s_types[s_typeCount++].name;
        lstrcpyn(entry, value, kTypeEntryChars + 1);
        for (char *c = entry; *c; ++c)
            if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
    }
    // The order matters where several patterns fit, since FindFileType stops at the first.
    std::stable_sort(s_types, s_types + s_typeCount, [](const TypeEntry &a, const TypeEntry &b) {
        return lstrcmpi(a.name, b.name) < 0;
    });
    return s_typeCount;
}

int TypeListCount() { return s_typeCount; }

LPCSTR TypeListEntry(int index) {
    return index >= 0 && index < s_typeCount ? s_types[index].name : "";
}

void ClearTypeList() { s_typeCount = 0; }

BOOL ReadFileType(LPCSTR extension, FileTypeInfo *info) {
    *info = FileTypeInfo{};
    char probe[8] = "";
    // Profile keys ignore case, so this probe also finds the "Hex" read below.
    if (!GetPrivateProfileString(extension, "hex", "", probe, sizeof probe, QUEN_INI)) return FALSE;
    // Clamping keeps a large number from wrapping in 16 bits: 40000 becomes 32767, not a negative
    // value.
    auto read = [extension](LPCSTR key, int def) {
        int v = (int)GetPrivateProfileInt(extension, key, def, QUEN_INI);
        return (INT16)std::clamp(v, -32768, 32767);
    };
    info->text = read("Text", 0);
    info->hex = read("Hex", 0);
    info->binary = read("Binary", 0);
    info->strip = read("Strip7", 0);
    info->crNewLine = read("NewLineCR", 0);
    info->showAll = read("ShowAllChars", 0);
    info->showCrLf = read("ShowCRLF", 0);
    info->tab = read("tab", 8);
    if (info->tab <= 0) info->tab = 1;
    info->lockStart = read("LockStart", 0);
    info->lockEnd = read("LockEnd", 0);
    info->utf8 = read("UTF8", 0);
    return TRUE;
}

BOOL FindFileType(LPCSTR extension, FileTypeInfo *info) {
    *info = FileTypeInfo{};
    if (!extension) return FALSE;
    if (extension[0] == '.') ++extension;
    if (!extension[0]) return FALSE;
    BOOL (*match)(LPCSTR, LPCSTR) = g_fileTypeHooks.match ? g_fileTypeHooks.match : SameExtension;
    for (int i = 0; i < s_typeCount; ++i) {
        if (!match(s_types[i].name, extension)) continue;
        // The section is the extension's, not the pattern's: an entry "c*" matching "cpp" reads
        // section "cpp".
        ReadFileType(extension, info);
        return TRUE;
    }
    return FALSE;
}

BOOL WriteTypeKey(LPCSTR section, LPCSTR key, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileString(section, key, text, QUEN_INI);
}

int FirstFreeTypeNumber() {
    // Keys are compared as text: 1, 2 and 4 give 3, and a key "01" does not take number 1.
    std::vector<std::string> keys = SectionKeys(SPECIAL_TYPES_SECTION);
    for (int n = 1; n <= kMaxFileTypes; ++n) {
        char name[8];
        snprintf(name, sizeof name, "%d", n);
        bool used = std::any_of(keys.begin(), keys.end(), [&](const std::string &k) {
            return lstrcmpi(k.c_str(), name) == 0;
        });
        if (!used) return n;
    }
    return 0;
}

BOOL TypeLockRange(const FileTypeInfo &info, LONG *first, LONG *last) {
    // On FALSE the outputs stay untouched. A start of 10 with an end of 4 gives 10 to 10.
    if (info.lockStart <= 0) return FALSE;
    *first = info.lockStart;
    *last = info.lockEnd < info.lockStart ? info.lockStart : info.lockEnd;
    return TRUE;
}
