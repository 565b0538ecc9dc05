// The file search's request: the criteria the dialogs fill (mask, scope, content, size and date
// limits) and the parsers of the size and date texts typed into the limits dialogs.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "windows.h"

// How much of a time the Dated text gave.
enum DatePrecision {
    DatePrecisionDay = 0,
    DatePrecisionHour,
    DatePrecisionMinute,
    DatePrecisionSecond
};

// One limit: a value and whether it is set. Sizes are bytes, times seconds since 1970 (both
// 64-bit, so sizes past 2 GB and dates past 2038 compare truly).
struct SearchLimit {
    BOOL set = FALSE;
    int64_t value = 0;
};

struct SearchCriteria {
    char maskText[PATH_SIZE] = "";
    BOOL startDirTyped = FALSE;  // the start directory was edited in the last criteria dialog
    BOOL onlyStartDir = FALSE;
    BOOL onlyLimb = FALSE;  // only the start directory's subtree, no other disk
    BOOL containing = FALSE;
    BOOL listLines = FALSE;
    BOOL useSizeLimits = FALSE;
    BOOL useDateLimits = FALSE;
    SearchLimit sizeEqual, sizeLarger, sizeSmaller;
    char sizeEqualText[24] = "", sizeLargerText[24] = "", sizeSmallerText[24] = "";
    SearchLimit dated, newer, older;
    char datedText[24] = "", newerText[24] = "", olderText[24] = "";
    DatePrecision datedPrecision = DatePrecisionDay;
};
extern SearchCriteria g_criteria;

// A size text: digits, optionally followed by k, m or g (either case) for 1,024, 1,048,576 or
// 1,073,741,824; anything after the unit is ignored. Returns the bytes, or -1 when the text is
// no size (no digits, any other character after them, or a number too large for 64 bits).
int64_t ParseSize(LPCSTR text);

// A date text of the form "DDMMMYYYY  HH:MM:SS" (15Jan1993 14:30:00); the year, the month and
// the time may be left out (this year, this month, midnight), "p" after the date adds 12 to an
// hour below 12. TRUE with *time (local time, seconds since 1970) and *precision set; FALSE
// when the text is no date (a bad day or month, a year over 3000, an hour over 23, minutes or
// seconds over 59).
BOOL ParseDate(LPCSTR text, int64_t *time, DatePrecision *precision);

// The next local midnight after the day that holds time (a day may last 23 or 25 hours).
int64_t NextMidnight(int64_t time);

// TRUE when a file of this size and modification time passes the limits that are switched on.
BOOL PassesSizeLimits(const SearchCriteria &criteria, int64_t size);
BOOL PassesDateLimits(const SearchCriteria &criteria, int64_t mtime);
