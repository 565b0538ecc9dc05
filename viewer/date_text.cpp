/*
 * Turns a Unix time into short local date text in the caller's buffer, with month names built in
 * so that they stay English whatever the system's language.
 */
#include "viewer/date_text.h"

#include <cstdio>
#include <ctime>

void FormatDateText(int64_t mtime, LPSTR out, int size) {
    if (!out || size <= 0) return;
    static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t t = (time_t)mtime;
    struct tm lt {};
    if (!localtime_r(&t, &lt)) {
        out[0] = 0;
        return;
    }
    // Two digits of the year: years since 1900 would give three from 2000 on ("126").
    int year = ((lt.tm_year % 100) + 100) % 100;
    // A smaller buffer gets the text cut short, still ending in NUL.
    snprintf(out, (size_t)size, "%02d%s%02d %02d:%02d", lt.tm_mday, kMonths[lt.tm_mon % 12], year,
             lt.tm_hour, lt.tm_min);
}
