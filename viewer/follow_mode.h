// Follow mode: a view that stays at the end of a growing file (a live log). While it is on,
// a timer of the view window looks at the file's length; lines appended show at once and the
// last page stays in view, a file cut shorter or rewritten is read again from its end.
#pragma once

#include "windows.h"

#define FOLLOW_TIMER_ID 1235
#define FOLLOW_TIMER_MS 500

// What became of a followed file since its record was taken.
enum class FileGrowth {
    kSame,       // same length and time
    kGrew,       // longer: lines were appended, everything read so far still holds
    kRewritten,  // shorter, or the same length with another time: read again from the start
};

// Classifies a file's change from its recorded and present length and modification time.
FileGrowth ClassifyGrowth(int64_t oldSize, int64_t oldTime, int64_t newSize, int64_t newTime);

// Follow (1002): turns follow mode on or off for the current view. Turning it on shows the
// last page.
void ToggleFollowMode(HWND frame);
// The view's follow timer fired: takes in what the file gained (see the file's comment).
void FollowTick(HWND view);
// Whether the current view follows its file (for the menu's check mark).
BOOL CurrentViewFollows();
