// The wildcard matcher: matches and their end, folding, signed ranges, the match-length cap,
// the limit, and the pattern checker's faults.
#include <gtest/gtest.h>

#include <string>

#include "app/find_pattern.h"
#include "search/matcher.h"

namespace {

struct MatchCase {
    const char *pattern;
    const char *text;
    bool fold;
    int result;
    int endAt;  // offset of *matchEnd, or -1 when not checked
};

class MatcherTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatcherTable, ResultAndEnd) {
    const MatchCase &c = GetParam();
    const char *end = nullptr;
    int r = MatchHereFold(c.pattern, c.text, &end, 1000, c.fold);
    EXPECT_EQ(r, c.result) << "pattern " << c.pattern << " text " << c.text;
    if (c.endAt >= 0) {
        EXPECT_EQ(end - c.text, c.endAt) << c.pattern;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, MatcherTable,
    ::testing::Values(
        // The repetition and star examples.
        MatchCase{"a+b", "aaab", false, MatchAtEnd, 4},
        MatchCase{"[a-c]+d", "abcabcd", false, MatchAtEnd, 7},
        MatchCase{"a*c", "abc", false, MatchAtEnd, 3}, MatchCase{"a*c", "ac", false, MatchAtEnd, 2},
        MatchCase{"a*c", "abcxc", false, MatchMore, 3},  // the shortest run
        MatchCase{"a*c", "abd", false, TextEnded, -1}, MatchCase{"ab", "abcd", false, MatchMore, 2},
        MatchCase{"a?c", "abc", false, MatchAtEnd, 3}, MatchCase{"a?c", "ac", false, TextEnded, -1},
        MatchCase{"abc*", "abcdef\r", false, MatchAtEnd, 7},  // a trailing star takes the rest
        MatchCase{"*", "", false, MatchAtEnd, 0}, MatchCase{"x", "y", false, CharMiss, -1},
        MatchCase{"abcd", "ab", false, TextEnded, -1},  // pattern longer than the text
        // Sets: ranges in either order, negation, escapes, signed comparison.
        MatchCase{"[z-a]", "m", false, MatchAtEnd, 1},
        MatchCase{"[!0-9]", "5", false, ClassMiss, -1},
        MatchCase{"[!0-9]", "x", false, MatchAtEnd, 1},
        MatchCase{"[-a]", "-", false, MatchAtEnd, 1}, MatchCase{"[\\]]", "]", false, MatchAtEnd, 1},
        MatchCase{"[\x80-\x7f]", "\x10", false, MatchAtEnd, 1},  // -128..127: everything
        MatchCase{"[\x80-\x90]", "\x85", false, MatchAtEnd, 1},
        MatchCase{"[\x01-\xff]", "\x40", false, ClassMiss, -1},  // 1..-1 is -1..1 signed
        MatchCase{"[\x01-\xff]", "\x80", false, ClassMiss, -1},
        MatchCase{"[ab", "a", false, BadPattern, -1}, MatchCase{"[a-]", "a", false, BadPattern, -1},
        MatchCase{"[]", "a", false, BadPattern, -1},
        // Escapes.
        MatchCase{"\\*x", "*x", false, MatchAtEnd, 2}, MatchCase{"\\*x", "ax", false, CharMiss, -1},
        MatchCase{"a\\", "ab", false, BadPattern, -1},
        MatchCase{"\\\\", "\\", false, MatchAtEnd, 1},
        MatchCase{"\\*+", "***a", false, MatchMore, 3},
        // A repeated set stops before what the next element takes.
        MatchCase{"[a-z]+e", "abcde", false, MatchAtEnd, 5},
        MatchCase{"[a-z]+[0-9]", "abc5", false, MatchAtEnd, 4},
        // Folding touches A-Z only.
        MatchCase{"ABC", "abc", false, CharMiss, -1}, MatchCase{"ABC", "abc", true, MatchAtEnd, 3},
        MatchCase{"abc", "ABC", true, MatchAtEnd, 3}, MatchCase{"[A-C]", "b", true, MatchAtEnd, 1},
        MatchCase{"\xc4", "\xe4", true, CharMiss, -1},
        MatchCase{"\xe4", "\xc4", true, CharMiss, -1}, MatchCase{"[", "[", false, BadPattern, -1}));

// File-name masks count only MatchAtEnd, so the mask must cover the whole name.
TEST(Matcher, MaskCoversWholeName) {
    const char *end;
    EXPECT_EQ(MatchHereFold("*.c", "main.c", &end, 13, TRUE), MatchAtEnd);
    EXPECT_NE(MatchHereFold("*.c", "main.cpp", &end, 13, TRUE), MatchAtEnd);
    EXPECT_EQ(MatchHereFold("*.*", "README.TXT", &end, 13, TRUE), MatchAtEnd);
}

// The limit stops the match like the end of the text and is never read past.
TEST(Matcher, LimitEndsTheText) {
    const char text[] = "abcdef";
    const char *end;
    EXPECT_EQ(MatchHereFold("abcd", text, &end, 3, FALSE), TextEnded);
    EXPECT_EQ(MatchHereFold("abc", text, &end, 3, FALSE), MatchAtEnd);
    EXPECT_EQ(end, text + 3);
    EXPECT_EQ(MatchHereFold("a*", text, &end, 4, FALSE), MatchAtEnd);
    EXPECT_EQ(end, text + 4);
    EXPECT_EQ(MatchHereFold("*f", text, &end, 4, FALSE), TextEnded);
    const char run[] = "aaaaaa";
    EXPECT_EQ(MatchHereFold("a+", run, &end, 3, FALSE), MatchAtEnd);
    EXPECT_EQ(end, run + 3);
}

// One match covers at most 256 bytes.
TEST(Matcher, MatchLengthCap) {
    std::string upTo(255, 'x');
    std::string a = "a" + upTo + "b";  // 257 bytes from a to b
    const char *end;
    EXPECT_EQ(MatchHereFold("a*b", a.c_str(), &end, 100000, FALSE), TooLong);
    std::string shorter = "a" + std::string(254, 'x') + "b";  // 256 bytes
    EXPECT_EQ(MatchHereFold("a*b", shorter.c_str(), &end, 100000, FALSE), MatchAtEnd);
    EXPECT_EQ(end - shorter.c_str(), 256);
    std::string runs(300, 'a');
    EXPECT_EQ(MatchHereFold("a+b", (runs + "b").c_str(), &end, 100000, FALSE), TooLong);
    EXPECT_EQ(MatchHereFold("[a-z]+b", (runs + "b").c_str(), &end, 100000, FALSE), TooLong);
    std::string literal(256, 'q');
    EXPECT_EQ(MatchHereFold(literal.c_str(), (literal + "q").c_str(), &end, 100000, FALSE),
              TooLong);
}

// MatchHere folds by the current find request.
TEST(Matcher, FoldFlagIsTheFindRequests) {
    ResetFindPattern();
    const char *end;
    EXPECT_TRUE(g_findPattern.ignoreCase);
    EXPECT_EQ(MatchHere("ABC", "abc", &end, 100), MatchAtEnd);
    g_findPattern.ignoreCase = FALSE;
    EXPECT_EQ(MatchHere("ABC", "abc", &end, 100), CharMiss);
    ResetFindPattern();
}

struct CheckCase {
    const char *pattern;
    int error;  // 0 when well formed
};

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTable, Error) {
    const CheckCase &c = GetParam();
    int err = 99;
    int ok = CheckPattern(c.pattern, &err);
    EXPECT_EQ(ok, c.error == 0 ? 1 : 0) << c.pattern;
    EXPECT_EQ(err, c.error) << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, CheckTable,
    ::testing::Values(CheckCase{"+abc", -5}, CheckCase{"a*+", -5}, CheckCase{"a?+", -5},
                      CheckCase{"a\\*+", 0}, CheckCase{"a[]", -4}, CheckCase{"a[!]", -4},
                      CheckCase{"a[bc", -3}, CheckCase{"a[b-]", -2}, CheckCase{"a[b-", -2},
                      CheckCase{"abc\\", -1}, CheckCase{"a[b\\", -1}, CheckCase{"[a-c]+d", 0},
                      CheckCase{"a++", 0}, CheckCase{"[\\]]", 0}, CheckCase{"*.c", 0},
                      CheckCase{"[a-c-e]", 0}, CheckCase{"\\\\", 0},
                      // The first fault from the left is the one reported.
                      CheckCase{"a[]b\\", -4}, CheckCase{"[b-]\\", -2}));

TEST(Matcher, LooksLikeRegExp) {
    EXPECT_EQ(LooksLikeRegExp("plain text"), 0);
    EXPECT_EQ(LooksLikeRegExp("-!]\\"), 0);
    for (const char *s : {"a*", "b+", "?", "x[y"}) EXPECT_EQ(LooksLikeRegExp(s), 1) << s;
}

}  // namespace
