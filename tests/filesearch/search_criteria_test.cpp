// The size and date parsers and the limit tests over sizes and modification times.
#include "filesearch/search_criteria.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Turns calendar fields into the local-time seconds that the date tests compare against. Month and
// day are given counting from 1 and the year in full, while struct tm counts months from 0 and
// years from 1900.
int64_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    struct tm f {};
    f.tm_year = year - 1900;
    f.tm_mon = month - 1;
    f.tm_mday = day;
    f.tm_hour = hour;
    f.tm_min = minute;
    f.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applied on that date; 0 would
    // shift summer times by an hour in zones that use it.
    f.tm_isdst = -1;
    // mktime normalises days past a month's end, so Local(1993, 2, 29) gives 1 March 1993 instead
    // of failing.
    return (int64_t)mktime(&f);
}

struct tm Today() {
    time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    return t;
}

// Units are powers of 1024: "10k" is 10 * 1024 = 10240 and "2g" is 2 * 2^30 = 2147483648, already
// one more than a signed 32-bit value holds.
TEST(ParseSize, ReadsNumbersAndUnits) {
    struct {
        const char *text;
        int64_t bytes;
    } cases[] = {
        {"0", 0},
        {"1000", 1000},
        {"10k", 10240},
        {"10K", 10240},
        {"1M", 1048576},
        {"2g", 2147483648LL},
        {"3gigabytes", 3221225472LL},  // anything after the unit is ignored
        {"9223372036854775807", INT64_MAX},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseSize(c.text), c.bytes) << c.text;
}

// Failure is -1 because 0 is a valid size. Overflow is refused after scaling too: 9007199254740992
// is 2^53 and fits, but times 1024 it is 2^63, one past INT64_MAX.
TEST(ParseSize, RefusesWhatIsNoSize) {
    const char *refused[] = {"",
                             "10 k",
                             "-5",
                             "k",
                             "+5",
                             " 5",
                             "5x",
                             "1.5k",
                             "99999999999999999999",
                             "9007199254740992k",
                             "10000000000g"};
    for (const char *text : refused) EXPECT_EQ(ParseSize(text), -1) << text;
    EXPECT_EQ(ParseSize(nullptr), -1);
}

TEST(ParseDate, FillsWhatIsLeftOutFromToday) {
    struct tm today = Today();
    int year = today.tm_year + 1900;
    int64_t t = 0;
    // Starts at a value the first parse must replace, so the check for day precision shows that
    // the output was written.
    DatePrecision precision = DatePrecisionSecond;
    ASSERT_TRUE(ParseDate("5Mar", &t, &precision));
    EXPECT_EQ(t, Local(year, 3, 5));
    EXPECT_EQ(precision, DatePrecisionDay);

    // A lone number is a day of the current month and year.
    ASSERT_TRUE(ParseDate("5", &t, &precision));
    EXPECT_EQ(t, Local(year, today.tm_mon + 1, 5));
    EXPECT_EQ(precision, DatePrecisionDay);

    ASSERT_TRUE(ParseDate("1Feb93 2:30p", &t, &precision));
    // A two-digit year takes the current century: in 2025, 2025 / 100 * 100 + 93 is 2093, not
    // 1993. The "p" adds twelve hours, making 2:30 into 14:30.
    EXPECT_EQ(t, Local(year / 100 * 100 + 93, 2, 1, 14, 30));
    EXPECT_EQ(precision, DatePrecisionMinute);
}

// The precision is the smallest time part present in the text: none gives day, "14" hour, "14:30"
// minute and "14:30:07" second. For 29Feb1993 both sides come out as 1 March.
TEST(ParseDate, PrecisionFollowsTheTimeGiven) {
    struct {
        const char *text;
        int64_t time;
        DatePrecision precision;
    } cases[] = {
        {"15Jan1993", Local(1993, 1, 15), DatePrecisionDay},
        {"15jan1993 14", Local(1993, 1, 15, 14), DatePrecisionHour},
        {"15JAN1993  14:30", Local(1993, 1, 15, 14, 30), DatePrecisionMinute},
        {"15Jan1993 14:30:07", Local(1993, 1, 15, 14, 30, 7), DatePrecisionSecond},
        {"29Feb1993", Local(1993, 2, 29), DatePrecisionDay},  // February allows 29 in any year
        {"1Jan1975", Local(1975, 1, 1), DatePrecisionDay},
        {"1Jan2100 11:00p", Local(2100, 1, 1, 23), DatePrecisionMinute},
        {"31Dec3000", Local(3000, 12, 31), DatePrecisionDay},
    };
    for (const auto &c : cases) {
        int64_t t = 0;
        DatePrecision precision = DatePrecisionDay;
        ASSERT_TRUE(ParseDate(c.text, &t, &precision)) << c.text;
        EXPECT_EQ(t, c.time) << c.text;
        EXPECT_EQ(precision, c.precision) << c.text;
    }
}

// Several rows sit one step past an accepted limit: year 3001 after 3000, 30 February after 29,
// minute and second 60 after 59. Hour 24 is refused as well, so midnight has to be written as 0 of
// the next day.
TEST(ParseDate, RefusesWhatIsNoDate) {
    const char *refused[] = {"",
                             "   ",
                             "31Apr1993",
                             "1Jan3001",
                             "30Feb1993",
                             "0Jan1993",
                             "1Janu1993",
                             "1Ja1993",
                             "1Foo1993",
                             "1Jan1993 25:00",
                             "1Jan1993 10:60",
                             "1Jan1993 10:00:60",
                             "32",
                             "1Jan1993 24:00"};
    for (const char *text : refused) {
        int64_t t = 0;
        // Left unset because a refused text is judged by the return value alone.
        DatePrecision precision;
        EXPECT_FALSE(ParseDate(text, &t, &precision)) << text;
    }
    EXPECT_FALSE(ParseDate(nullptr, nullptr, nullptr));
}

// Smaller includes its bound and Larger excludes it; adding Equal to Larger brings the bound in,
// so 1000 passes but 999 still fails.
TEST(SizeLimits, BoundsOfAThousandBytes) {
    struct {
        bool equal, larger, smaller;
        int64_t size;
        bool passes;
    } cases[] = {
        {false, false, true, 1000, true},  // Smaller than 1000 takes 1000
        {false, false, true, 1001, false},
        {false, true, false, 1000, false},  // Larger than 1000 does not
        {false, true, false, 1001, true},
        {true, true, false, 1000, true},  // Equal and Larger together take it
        {true, true, false, 999, false},
        {true, false, false, 1000, true},
        {true, false, false, 1001, false},
    };
    for (const auto &c : cases) {
        SearchCriteria criteria;
        criteria.useSizeLimits = TRUE;
        // All three limits hold 1000 whether switched on or not, so a row also fails if a limit
        // that is off gets applied: 1001 with Larger alone must not be stopped by Smaller.
        criteria.sizeEqual = {c.equal, 1000};
        criteria.sizeLarger = {c.larger, 1000};
        criteria.sizeSmaller = {c.smaller, 1000};
        // The double negation reduces the BOOL result to true or false, so any nonzero value
        // counts as a pass.
        EXPECT_EQ(!!PassesSizeLimits(criteria, c.size), c.passes)
            << c.equal << c.larger << c.smaller << " " << c.size;
    }
}

// Sizes at 4 GB and just above have 0 and 1 as their low 32 bits, so a comparison cut to 32 bits
// would go wrong here. The LL suffix keeps the shifts themselves in 64 bits.
TEST(SizeLimits, SizesPastFourGigabytesCompareTruly) {
    SearchCriteria criteria;
    criteria.useSizeLimits = TRUE;
    criteria.sizeLarger = {TRUE, ParseSize("2g")};
    EXPECT_TRUE(PassesSizeLimits(criteria, 3LL << 30));
    EXPECT_FALSE(PassesSizeLimits(criteria, 2LL << 30));
    criteria.sizeLarger = {TRUE, ParseSize("4g")};
    EXPECT_FALSE(PassesSizeLimits(criteria, 4LL << 30));
    EXPECT_TRUE(PassesSizeLimits(criteria, (4LL << 30) + 1));
    // The Larger limit of 4g is still set, yet size 0 passes: the main switch overrides the
    // individual limits.
    criteria.useSizeLimits = FALSE;
    EXPECT_TRUE(PassesSizeLimits(criteria, 0));
}

TEST(DateLimits, DatedTakesTheWholeDayAndTheNextMidnight) {
    SearchCriteria criteria;
    criteria.useDateLimits = TRUE;
    // The parser fills the value and its precision together, since the precision decides how long
    // a span Dated covers. The set flag is separate and has to be raised by hand.
    ASSERT_TRUE(ParseDate("15Jan1993", &criteria.dated.value, &criteria.datedPrecision));
    criteria.dated.set = TRUE;
    EXPECT_TRUE(PassesDateLimits(criteria, Local(1993, 1, 15)));
    EXPECT_TRUE(PassesDateLimits(criteria, Local(1993, 1, 15, 23, 59, 59)));
    EXPECT_TRUE(PassesDateLimits(criteria, Local(1993, 1, 16)));
    EXPECT_FALSE(PassesDateLimits(criteria, Local(1993, 1, 16, 0, 0, 1)));
    EXPECT_FALSE(PassesDateLimits(criteria, Local(1993, 1, 14, 23, 59, 59)));
}

// Unlike a whole day, these spans leave out their end: "14" takes 14:00:00 to 14:59:59 and refuses
// 15:00:00, while a time with seconds matches that one second only.
TEST(DateLimits, PrecisionOfHoursMinutesAndSeconds) {
    struct {
        const char *dated;
        int64_t mtime;
        bool passes;
    } cases[] = {
        {"15Jan1993 14", Local(1993, 1, 15, 14, 59, 59), true},
        {"15Jan1993 14", Local(1993, 1, 15, 15), false},
        {"15Jan1993 14:30", Local(1993, 1, 15, 14, 30, 59), true},
        {"15Jan1993 14:30", Local(1993, 1, 15, 14, 31), false},
        // An odd second: the 2-second DOS stamp could not tell these apart.
        {"15Jan1993 14:30:07", Local(1993, 1, 15, 14, 30, 7), true},
        {"15Jan1993 14:30:07", Local(1993, 1, 15, 14, 30, 6), false},
        {"15Jan1993 14:30:07", Local(1993, 1, 15, 14, 30, 8), false},
    };
    for (const auto &c : cases) {
        SearchCriteria criteria;
        criteria.useDateLimits = TRUE;
        ASSERT_TRUE(ParseDate(c.dated, &criteria.dated.value, &criteria.datedPrecision));
        criteria.dated.set = TRUE;
        EXPECT_EQ(!!PassesDateLimits(criteria, c.mtime), c.passes) << c.dated;
    }
}

TEST(DateLimits, OlderAndNewerCompareAsSigned64Bits) {
    SearchCriteria criteria;
    criteria.useDateLimits = TRUE;
    criteria.older.set = TRUE;
    // The precision pointer may be null when the caller needs only the time, as Older and Newer
    // compare against a single instant.
    ASSERT_TRUE(ParseDate("1Jan1980", &criteria.older.value, nullptr));
    EXPECT_TRUE(PassesDateLimits(criteria, Local(1975, 6, 1)));  // before 1980, no clamping
    EXPECT_FALSE(PassesDateLimits(criteria, Local(1985, 6, 1)));
    // Older than 1980 has to go off first, or it would refuse the 2041 time that Newer is about to
    // accept.
    criteria.older.set = FALSE;
    criteria.newer.set = TRUE;
    ASSERT_TRUE(ParseDate("1Jan2040", &criteria.newer.value, nullptr));
    EXPECT_TRUE(PassesDateLimits(criteria, Local(2041, 1, 1)));  // past 2038
    // Newer excludes its own bound, which is why adding Dated with the same value below changes
    // the result.
    EXPECT_FALSE(PassesDateLimits(criteria, criteria.newer.value));
    criteria.dated = {TRUE, criteria.newer.value};  // Dated and Newer: at least
    EXPECT_TRUE(PassesDateLimits(criteria, criteria.newer.value));
}

}  // namespace
