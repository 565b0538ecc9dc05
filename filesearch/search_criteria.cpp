// The file search's criteria record, the size and date parsers and the limit tests.
#include "filesearch/search_criteria.h"

#include <cctype>
#include <cstring>
#include <ctime>

SearchCriteria g_criteria;

int64_t ParseSize(LPCSTR text) {
    if (!text || !isdigit((unsigned char)text[0])) return -1;
    const int64_t kMax = INT64_MAX;
    int64_t value = 0;
    const char *p = text;
    for (; isdigit((unsigned char)*p); ++p) {
        int digit = *p - '0';
        if (value > (kMax - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    int64_t unit = 1;
    switch (*p | 0x20) {
        case 'k': unit = 1024; break;
        case 'm': unit = 1024 * 1024; break;
        case 'g': unit = 1024 * 1024 * 1024; break;
        default:
            if (*p) return -1;  // a space, a sign or anything else after the digits
            break;
    }
    if (value > kMax / unit) return -1;
    return value * unit;
}

namespace {

const char *const s_months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
const int s_monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Reads a run of digits (at most nine, so it cannot overflow); -1 when there is none.
long ReadNumber(const char *&p) {
    if (!isdigit((unsigned char)*p)) return -1;
    long n = 0;
    int count = 0;
    for (; isdigit((unsigned char)*p); ++p)
        if (++count <= 9) n = n * 10 + (*p - '0');
    return count > 9 ? 1000000000L : n;
}

void SkipBlanks(const char *&p) {
    while (*p == ' ' || *p == '\t') ++p;
}

// Local time of the fields, the hour as typed even where the clocks change that day.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return (int64_t)mktime(&fields);
}

}  // namespace

BOOL ParseDate(LPCSTR text, int64_t *time, DatePrecision *precision) {
    if (!text) return FALSE;
    const char *p = text;
    SkipBlanks(p);
    if (!*p) return FALSE;
    time_t now = ::time(nullptr);
    struct tm today {};
    localtime_r(&now, &today);

    // The date part: day, month name, year.
    long day = ReadNumber(p);
    if (day < 0) day = 1;
    SkipBlanks(p);
    char month[4] = "";
    int letters = 0;
    const char *monthStart = p;
    while (isalpha((unsigned char)*p)) {
        if (letters < 3) month[letters] = (char)tolower((unsigned char)*p);
        ++letters;
        ++p;
    }
    month[letters < 3 ? letters : 3] = 0;
    long year = -1;
    if (letters > 0) {
        const char *before = p;
        SkipBlanks(p);
        const char *digits = p;
        long n = ReadNumber(p);
        if (n >= 0 && *p == ':') {
            p = before;  // those digits are the time's hours
        } else if (n >= 0) {
            year = n;
        } else {
            p = digits;
        }
    } else {
        p = monthStart;
    }
    int monthIndex = today.tm_mon;
    if (letters > 0) {
        if (letters != 3) return FALSE;
        monthIndex = -1;
        for (int i = 0; i < 12; ++i)
            if (strcmp(month, s_months[i]) == 0) monthIndex = i;
        if (monthIndex < 0) return FALSE;
    }
    if (year < 0) year = today.tm_year + 1900;
    if (year < 100) year += (today.tm_year + 1900) / 100 * 100;
    if (year > 3000) return FALSE;
    if (day < 1 || day > s_monthDays[monthIndex]) return FALSE;
    const char *datePartEnd = p;

    // The time: hours, minutes and seconds separated by colons.
    SkipBlanks(p);
    long parts[3] = {0, 0, 0};
    int given = 0;
    for (; given < 3; ++given) {
        if (given > 0) {
            if (*p != ':') break;
            ++p;
        }
        long n = ReadNumber(p);
        if (n < 0) break;
        parts[given] = n;
    }
    if (strpbrk(datePartEnd, "pP") && parts[0] < 12) parts[0] += 12;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return FALSE;

    int64_t result =
        LocalTime((int)year, monthIndex, (int)day, (int)parts[0], (int)parts[1], (int)parts[2]);
    if (result == -1) {
        // mktime's failure value is also one second before 1970: check by converting back.
        time_t t = (time_t)-1;
        struct tm back {};
        if (!localtime_r(&t, &back) || back.tm_year + 1900 != year) return FALSE;
    }
    if (time) *time = result;
    if (precision)
        *precision = (DatePrecision)given;  // 0 parts: day, 1: hour, 2: minute, 3: second
    return TRUE;
}

int64_t NextMidnight(int64_t time) {
    time_t t = (time_t)time;
    struct tm fields {};
    localtime_r(&t, &fields);
    return LocalTime(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday + 1, 0, 0, 0);
}

// The Equal/Larger/Smaller rule that sizes and dates share: with only Equal set the value must
// equal it; Larger means greater, or at least it when Equal is set too; Smaller means at most.
static BOOL PassesRange(const SearchLimit &equal, const SearchLimit &larger,
                        const SearchLimit &smaller, int64_t value) {
    if (equal.set && !larger.set && value != equal.value) return FALSE;
    if (larger.set && !(value > larger.value || (equal.set && value >= larger.value))) return FALSE;
    if (smaller.set && value > smaller.value) return FALSE;
    return TRUE;
}

BOOL PassesSizeLimits(const SearchCriteria &c, int64_t size) {
    if (!c.useSizeLimits) return TRUE;
    return PassesRange(c.sizeEqual, c.sizeLarger, c.sizeSmaller, size);
}

BOOL PassesDateLimits(const SearchCriteria &c, int64_t mtime) {
    if (!c.useDateLimits) return TRUE;
    if (c.dated.set && !c.newer.set) {
        int64_t from = c.dated.value;
        switch (c.datedPrecision) {
            case DatePrecisionDay:
                // Any time of that day, and the next midnight too.
                if (mtime < from || mtime > NextMidnight(from)) return FALSE;
                break;
            case DatePrecisionHour:
                if (mtime < from || mtime >= from + 3600) return FALSE;
                break;
            case DatePrecisionMinute:
                if (mtime < from || mtime >= from + 60) return FALSE;
                break;
            case DatePrecisionSecond:
                if (mtime != from) return FALSE;
                break;
        }
        SearchLimit none;
        return PassesRange(none, none, c.older, mtime);
    }
    return PassesRange(c.dated, c.newer, c.older, mtime);
}
