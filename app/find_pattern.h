// The one current find request of the program: filled by the Find dialogs, read by the search
// engine, the file search and the button bar's find history.
#pragma once

#include "windows.h"

// Each string holds at most 79 characters plus the terminator (the dialogs read 80 bytes).
constexpr int kFindStringSize = 80;

struct FindPattern {
    // String 1 as typed; in hex mode the converted bytes (not terminated, count in hexLen1).
    char findString1[kFindStringSize] = {};
    // String 2 of the advanced find, same rules, count in hexLen2.
    char findString2[kFindStringSize] = {};
    // In hex mode, the strings as typed in hexadecimal.
    char hexText1[kFindStringSize] = {};
    char hexText2[kFindStringSize] = {};
    // The editor's replacement text (hexadecimal text in hex mode).
    char replaceText[kFindStringSize] = {};
    WORD hexLen1 = 0;
    WORD hexLen2 = 0;
    BOOL isHex = FALSE;
    BOOL isRegExp = FALSE;
    // On from start-up; it is also the matcher's fold flag.
    BOOL ignoreCase = TRUE;
    BOOL useBoolean = FALSE;
    // The "start from top of file" check box, remembered between dialogs.
    BOOL fromTop = FALSE;
    BOOL not1 = FALSE;
    BOOL not2 = FALSE;
    // At most one of the two is set.
    BOOL opAnd = FALSE;
    BOOL opOr = FALSE;
    // Replace with (the editor search clears it after each search).
    BOOL replaceOn = FALSE;
};

extern FindPattern g_findPattern;

// Puts the request back to its start-up state: every string empty, every flag off except
// ignoreCase.
void ResetFindPattern();
