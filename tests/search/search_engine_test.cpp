// The range search: plain strings with and without case folding, patterns to the line end,
// the 256-byte bound, Not segments, and AND / OR over two strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/matcher.h"
#include "search/search_engine.h"

namespace {

class RangeSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFindPattern();
        g_search = TextSearchState{};
        g_search.textKind = SearchTextLines;
    }
    // Text as a view block holds it: LF bytes become zero bytes.
    static std::string Lines(std::string s) {
        for (char &c : s)
            if (c == '\n') c = 0;
        return s;
    }
    void Plain(const char *s1) {
        strcpy(g_findPattern.findString1, s1);
        g_findPattern.isRegExp = FALSE;
    }
    void Pattern(const char *s1) {
        strcpy(g_findPattern.findString1, s1);
        g_findPattern.isRegExp = TRUE;
    }
    void Boolean(const char *s1, const char *s2, bool andOp, bool not1 = false, bool not2 = false) {
        strcpy(g_findPattern.findString1, s1);
        strcpy(g_findPattern.findString2, s2);
        g_findPattern.useBoolean = TRUE;
        g_findPattern.opAnd = andOp;
        g_findPattern.opOr = !andOp;
        g_findPattern.not1 = not1;
        g_findPattern.not2 = not2;
    }
    // Offset of the match in text (-1 for none) with its length and whole-line flag.
    int Run(const std::string &text, int *length = nullptr, int *whole = nullptr) {
        buf_ = text;
        int ml = (int)strlen(g_findPattern.findString1), wl = -1;
        const char *hit = FindInRange(buf_.c_str(), (int)buf_.size(), &ml, &wl);
        if (length) *length = ml;
        if (whole) *whole = wl;
        return hit ? (int)(hit - buf_.c_str()) : -1;
    }
    std::string buf_;
};

TEST_F(RangeSearch, PlainStringWithAndWithoutCaseFolding) {
    Plain("ABC");
    g_findPattern.ignoreCase = TRUE;
    EXPECT_EQ(Run(Lines("xx abc\n")), 3);
    EXPECT_EQ(Run(Lines("xx aBc\n")), 3);
    EXPECT_EQ(Run(Lines("Zab aBx aBC\n")), 8);  // both cases of the first letter scanned
    g_findPattern.ignoreCase = FALSE;
    EXPECT_EQ(Run(Lines("xx abc aBc ABC\n")), 11);
    EXPECT_EQ(Run(Lines("xx abc\n")), -1);
    // A match must lie wholly inside the range.
    EXPECT_EQ(Run("xxAB"), -1);
}

TEST_F(RangeSearch, PlainMatchAtEveryPlaceUpToTheRangeEnd) {
    // The scan takes 16 places at a time and reads a string's last byte ahead: a match is
    // found at every offset, one running past the range is not, and a candidate whose first and
    // last bytes fit but whose middle differs is passed over.
    const std::string word = "Needle-in-a-haystack-0123456789-xyzzy-end";
    for (int fold = 0; fold <= 1; ++fold) {
        g_findPattern.ignoreCase = fold;
        for (size_t n = 2; n <= word.size(); n += (n < 20 ? 1 : 7)) {
            std::string s = word.substr(0, n);
            Plain(s.c_str());
            // With folding the text has every letter in the other case.
            std::string wanted = s;
            if (fold)
                for (char &c : wanted)
                    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') c = (char)(c ^ 0x20);
            // First and last byte fit, the middle does not.
            std::string decoy = n > 2 ? wanted : "";
            if (n > 2) decoy[n / 2] = '#';
            for (int at = 0; at < 40; ++at) {
                std::string text = std::string((size_t)at, '.') + decoy + wanted;
                const int len = (int)text.size();
                int ml = (int)n, wl;
                const char *hit = FindInRange(text.c_str(), len, &ml, &wl);
                ASSERT_NE(hit, nullptr) << n << " at " << at << " fold " << fold;
                EXPECT_EQ(hit - text.c_str(), at + (int)decoy.size()) << n << " " << at;
                // The range cut one byte short of the match's end holds none.
                ml = (int)n;
                EXPECT_EQ(FindInRange(text.c_str(), len - 1, &ml, &wl), nullptr) << n << " " << at;
            }
        }
    }
}

TEST_F(RangeSearch, CaseFoldLeavesHighBytesAlone) {
    g_findPattern.ignoreCase = TRUE;
    Plain("\xC0x");  // 0xC0 and 0xE0 differ by the bit that folds A and a
    EXPECT_EQ(Run("\xE0x \xC0X"), 3);
    Plain("a\xC9");
    EXPECT_EQ(Run("A\xE9 A\xC9"), 3);
    Pattern("\xC0*");
    EXPECT_EQ(Run(Lines("\xE0\xE0 \xC0z\n")), 3);
}

TEST_F(RangeSearch, PatternToTheLineEndLeavesOutTheCarriageReturn) {
    Pattern("abc*");
    int len = 0;
    EXPECT_EQ(Run(Lines("xy\r\nabcdef\r\nnext\r\n"), &len), 4);
    EXPECT_EQ(len, 6);
    // A line without a carriage return keeps its last character.
    EXPECT_EQ(Run(Lines("abcdef\nnext\n"), &len), 0);
    EXPECT_EQ(len, 6);
    // A literal ending the line is measured as it is.
    Pattern("de?");
    EXPECT_EQ(Run(Lines("abcdef\n"), &len), 3);
    EXPECT_EQ(len, 3);
    // Raw rows keep every byte.
    g_search.textKind = SearchRawRows;
    Pattern("abc*");
    EXPECT_EQ(Run(std::string("abcd\r\0", 6), &len), 0);
    EXPECT_EQ(len, 5);
}

TEST_F(RangeSearch, PatternMatchIsBoundedBy256Bytes) {
    g_search.textKind = SearchHexRows;
    Pattern("a*b");
    std::string near = "a" + std::string(200, 'x') + "b";
    std::string far = "a" + std::string(300, 'x') + "b";
    int len = 0;
    EXPECT_EQ(Run(near, &len), 0);
    EXPECT_EQ(len, 202);
    EXPECT_EQ(Run(far), -1);
    // A wildcard first character tries every position.
    Pattern("?b");
    EXPECT_EQ(Run("xxxb"), 2);
}

TEST_F(RangeSearch, AndNeedsBothInOneLineInEitherOrder) {
    Boolean("foo", "bar", true);
    int len = 0, whole = -1;
    EXPECT_EQ(Run(Lines("xx foo\nbar yy\n")), -1);  // neighbouring lines
    EXPECT_EQ(Run(Lines("xx foo\nbar foo\n"), &len, &whole), 7);
    EXPECT_EQ(len, 3);  // the length of the string found first (bar)
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(Run(Lines("a\nfoo and bar\n")), 2);
    // A long line between: the pair restarts 256 bytes before the later match.
    std::string filler(600, 'x');
    EXPECT_EQ(Run(Lines("foo " + filler + "\n" + filler + " bar\nfoo bar\n")), 1210);
}

TEST_F(RangeSearch, NotWithAndHighlightsThePositiveMatch) {
    Boolean("foo", "bar", true, /*not1=*/true);
    int len = 0, whole = -1;
    EXPECT_EQ(Run(Lines("foo bar\nzz bar\n"), &len, &whole), 11);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(whole, 0);
    // Not on both: the line lacking both is a whole-line match.
    Boolean("foo", "bar", true, true, true);
    EXPECT_EQ(Run(Lines("foo\nbar\nnone\n"), &len, &whole), 8);
    EXPECT_EQ(whole, 1);
}

TEST_F(RangeSearch, OrTakesTheEarlierMatch) {
    Boolean("foo", "bar", false);
    int len = 0, whole = -1;
    EXPECT_EQ(Run(Lines("xx bar foo\n"), &len, &whole), 3);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(Run(Lines("xx fooo\n")), 3);
    EXPECT_EQ(Run(Lines("nothing\n")), -1);
    // Not on string 1 only: a positive string-2 match taken first is not a whole line.
    Boolean("ab", "ba", false, true);
    EXPECT_EQ(Run(Lines("ab\nba\n"), &len, &whole), 3);
    EXPECT_EQ(whole, 1);  // the Not segment "ba" starts there first (tie goes to string 1)
    EXPECT_EQ(Run(Lines("ab ba\nab\n"), &len, &whole), 3);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(len, 2);
}

TEST_F(RangeSearch, NotSegmentsAreLinesOfAtMost257Bytes) {
    strcpy(g_findPattern.findString1, "x");
    int ml = 1;
    std::string text = Lines("axb\nxx\nbbb\nx\n");
    const char *hit = FindSegmentWithout(text.c_str(), "x", (int)text.size(), &ml, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit - text.c_str(), 7);
    EXPECT_EQ(g_search.notLineLength[0], 4);  // "bbb" and its zero byte
    EXPECT_EQ(FindSegmentWithout(text.c_str(), "x", 7, &ml, 1), nullptr);
    EXPECT_EQ(g_search.notLineLength[1], 8);
    // A run without line ends is cut into 257-byte segments.
    std::string run = std::string(257, 'x') + std::string(10, 'y');
    hit = FindSegmentWithout(run.c_str(), "x", (int)run.size(), &ml, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit - run.c_str(), 257);
}

TEST_F(RangeSearch, SpecialBytesInHexStrings) {
    g_findPattern.isHex = TRUE;
    memcpy(g_findPattern.findString1, "\x41\x0d", 2);
    g_findPattern.hexLen1 = 2;
    EXPECT_EQ(HasSpecialBytes(), 1);
    g_findPattern.hexLen1 = 1;
    EXPECT_EQ(HasSpecialBytes(), 0);
    memcpy(g_findPattern.findString2, "\x00", 1);
    g_findPattern.hexLen2 = 1;
    EXPECT_EQ(HasSpecialBytes(), 0);  // string 2 counts only with boolean options
    g_findPattern.useBoolean = TRUE;
    EXPECT_EQ(HasSpecialBytes(), 1);
}

TEST_F(RangeSearch, HexStringsAreComparedAsBytes) {
    g_findPattern.isHex = TRUE;
    g_findPattern.ignoreCase = FALSE;
    g_search.textKind = SearchHexRows;
    memcpy(g_findPattern.findString1, "\x00\x41", 2);
    g_findPattern.hexLen1 = 2;
    buf_ = std::string("\x41\x00\x00\x41", 4);
    int ml = 2, wl = 0;
    const char *hit = FindInRange(buf_.data(), 4, &ml, &wl);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit - buf_.data(), 2);
}

}  // namespace

// The scanning search against a byte-by-byte reference on tricky texts: repeated first bytes,
// both cases of letters beside 8-bit letters that must not fold, carriage returns and zero
// bytes, matches on the last bytes of the range and at every offset around the 16-byte steps.
class FastPathAgreement : public RangeSearch {
protected:
    static unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
    // The first match by trying every position in turn, as the plain matcher does.
    static int Reference(const std::string &text, const std::string &what, bool regExp, bool fold,
                         int *length) {
        const char *t = text.c_str();
        const int n = (int)text.size(), m = (int)what.size();
        for (int i = 0; i < n; ++i) {
            if (!regExp) {
                if (i + m > n) return -1;
                int k = 0;
                while (k < m && (fold ? Fold(t[i + k]) == Fold(what[k]) : t[i + k] == what[k])) ++k;
                if (k == m) return *length = m, i;
                continue;
            }
            const char *end = nullptr;
            int r = MatchHereFold(what.c_str(), t + i, &end, n - i + 1, fold);
            if (r != MatchAtEnd && r != MatchMore) continue;
            int len = (int)(end - (t + i));
            if (*end == 0 && len > 0 && end[-1] == '\r') --len;
            return *length = len, i;
        }
        return -1;
    }
    void Expect(const std::string &text, const std::string &what, bool regExp, bool fold) {
        g_findPattern.ignoreCase = fold;
        if (regExp)
            Pattern(what.c_str());
        else
            Plain(what.c_str());
        int want = 0, got = 0;
        const int at = Reference(text, what, regExp, fold, &want);
        EXPECT_EQ(Run(text, &got), at)
            << "find \"" << what << "\" in \"" << text << "\"" << (fold ? " ignoring case" : "")
            << (regExp ? " as a pattern" : "");
        if (at >= 0) EXPECT_EQ(got, want) << "length of \"" << what << "\" in \"" << text << "\"";
    }
};

TEST_F(FastPathAgreement, ChosenCases) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        const char *what;
    };
    const Case cases[] = {
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aaab"},  // first byte repeated past 16 bytes
        {"abababababababababababababababababc", "ababc"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxzebra", "zebra"},  // the range's last bytes
        {"xxxxxxxxxxxxxxxzebraxxxxxxxxxxxxxxxx", "zebra"},     // across a 16-byte step
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxzebr", "zebra"},   // cut off by the range end
        {"\xC9t\xE9 \xE9T\xC9 ETE \xC9TE", "\xE9t\xE9"},       // Windows-1252 letters stay
        {"\xC0\xE0\xC0\xE0\xC0\xE0\xC0\xE0\xC0\xE0\xC0\xE0\xC0\xE0\xC0\xE0a\xE0",
         "\xE0"
         "A"},
        {"line one\r\0line Two\r\0"s, "two"},
        {"ZzZzZzZzZzZzZzZzZzZzZzZzZzZzZzZzZz!", "zz!"},
        {"@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@`", "`"},  // 0x40 and 0x60 are not letters
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[{", "{"},
    };
    for (const Case &c : cases)
        for (bool fold : {false, true}) Expect(c.text, c.what, false, fold);
    const Case patterns[] = {
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aa*b"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxzebra", "ze?ra"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxzebra", "zeb*"},
        {"xx\xC9T\xE9 \xE9t\xE9", "\xE9t[\xC9\xE9]"},
        {"aAaAaAaAaAaAaAaAaAaAaAaAaAaAaAaAb", "aa+b"},
        {"a line\r", "li*"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxzebrxzebZ zebra n", "zebra*n"},  // plain start of 5
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxzebrn zebraaan", "zebra+n"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxab!-] ab!-]c", "ab!-]c"},
    };
    for (const Case &c : patterns)
        for (bool fold : {false, true}) Expect(c.text, c.what, true, fold);
}

TEST_F(FastPathAgreement, RandomTextsOverASmallAlphabet) {
    // Few distinct bytes make partial matches frequent; every length and offset is met.
    const char alphabet[] = "aAbB\xC1\xE1 \r";
    const char patternBytes[] = "aAbB\xC1\xE1 *?";
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 16) % (unsigned)n);
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int i = next(100); i > 0; --i) text += alphabet[next(8)];
        std::string what;
        const bool regExp = round % 3 == 2;
        for (int i = 1 + next(4); i > 0; --i) what += (regExp ? patternBytes : alphabet)[next(8)];
        if (regExp && (what[0] == '*' || what[0] == '?')) what[0] = 'a';
        Expect(text, what, regExp, round % 2 == 1);
        if (HasFailure()) break;
    }
}
