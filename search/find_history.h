// The find history: every confirmed find request, newest last, with the label the button bar's
// Find box shows for it (newest first there).
#pragma once

#include "app/find_pattern.h"
#include "windows.h"

constexpr int kFindLabelSize = 20;

struct FindHistoryEntry {
    char findString1[kFindStringSize];
    char findString2[kFindStringSize];
    char hexText1[kFindStringSize];
    char hexText2[kFindStringSize];
    WORD patternLength;
    WORD hexLen1;
    WORD hexLen2;
    char label[kFindLabelSize];
    WORD isRegExp, isHex, fromTop, ignoreCase, useBoolean, not1, not2, opOr, opAnd;
};

// The label of the current find request: the first 10 characters of string 1 (of its hex
// text in hex mode); with boolean options 4 of them, '*' for AND or '+' for OR, and 4 of
// string 2.
void FindLabel(LPSTR out, int size);

// Appends the current find request (no duplicate of an equal entry) and shows its label in
// the button bar's Find box when the bar has one.
void AddToFindHistory(HWND owner, int patternLength);
int FindHistoryCount();
// Entry i of the array (0 the oldest); FALSE when there is none.
BOOL FindHistoryEntryAt(int i, FindHistoryEntry *out);
// Puts the entry shown as item k of the Find box's list back into the find request (all but
// fromTop) and its pattern length into the engine's findLength. FALSE when there is none.
BOOL RestoreFindHistoryItem(int k);
// Forgets the whole history.
void ClearFindHistory();
