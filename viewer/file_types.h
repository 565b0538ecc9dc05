// File types: the extensions listed in QUEN.INI's "Special Types" section, each with a section
// of its own holding the view modes its files open in, and the type list kept in memory for
// the look-up at every open.
#pragma once

#include "windows.h"

#define SPECIAL_TYPES_SECTION "Special Types"

constexpr int kMaxFileTypes = 100;
constexpr int kTypeEntryChars = 4;  // an entry keeps the first four characters, lower case

// The view settings of one file type; each field is its section's key of the same meaning.
struct FileTypeInfo {
    INT16 text;       // "Text"
    INT16 hex;        // "Hex"
    INT16 binary;     // "Binary"
    INT16 strip;      // "Strip7"
    INT16 crNewLine;  // "NewLineCR"
    INT16 showAll;    // "ShowAllChars"
    INT16 showCrLf;   // "ShowCRLF"
    INT16 tab;        // "tab": 8 when missing, 0 or less becomes 1
    INT16 lockStart;  // "LockStart": 0 for no auto lock
    INT16 lockEnd;    // "LockEnd"
    INT16 utf8;       // "UTF8": text decoded from UTF-8; the key is written only when set
};

// The wildcard matcher of the find request, installed by the program at start (the viewer sits
// below the search subsystem). Without it an entry matches only the same extension.
struct FileTypeHooks {
    BOOL (*match)(LPCSTR pattern, LPCSTR extension);  // the whole extension, case folded
};
extern FileTypeHooks g_fileTypeHooks;

// Builds the type list from "Special Types": every value cut to four characters, lower case,
// at most 100, sorted without regard to case. Returns the number of types.
int LoadTypeList();
int TypeListCount();
LPCSTR TypeListEntry(int index);  // "" past the end
void ClearTypeList();

// Reads the section of extension into info; 0 and an all-zero record when the section has no
// "hex" key.
BOOL ReadFileType(LPCSTR extension, FileTypeInfo *info);
// Strips a leading ".", matches the extension against the type list in order; the first
// entry that matches reads the extension's own section (all zero when it is missing) and
// returns 1; no match returns 0 with an all-zero record.
BOOL FindFileType(LPCSTR extension, FileTypeInfo *info);
// Writes a decimal number; FALSE when the profile could not be written.
BOOL WriteTypeKey(LPCSTR section, LPCSTR key, int value);
// The lowest type number not used as a key of "Special Types" (1 to 100), or 0 when all are.
int FirstFreeTypeNumber();
// The lock range a type's keys stand for, as lines to lock: a start of 0 or below is no lock
// (FALSE), an end below the start counts as the start.
BOOL TypeLockRange(const FileTypeInfo &info, LONG *first, LONG *last);
