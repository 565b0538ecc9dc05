// The string helpers: comparison and case, MulDiv's rounding, wsprintf's formatting.
#include <gtest/gtest.h>

#include <cstring>

#include "windows.h"

namespace {

// Checks the Windows string helpers with literal inputs, needing no fixture or files. Tables hold
// the expected result for each edge case, with non-ASCII text given as ANSI bytes. Comparison
// ignores case, accented letters included, and sorts an underscore before letters.
TEST(Strings, CompareAndCase) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {{"abc", "ABC", 0},
                 {"a", "B", -1},
                 {"_x", "a", -1},
                 {"Z", "a", 1},
                 {"\xe9t\xe9", "\xc9T\xc9", 0},
                 {"", "a", -1},
                 {"ab", "a", 1}};
    for (const auto &c : cases) {
        int r = lstrcmpi(c.a, c.b);
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    char s[] = "Hello \xe9\xff";
    AnsiUpper(s);
    // The capital of 0xFF is 0x9F; subtracting 0x20, as for most letters, would give 0xDF, a
    // different character.
    EXPECT_STREQ(s, "HELLO \xc9\x9f");
    AnsiLower(s);
    EXPECT_STREQ(s, "hello \xe9\xff");
    // A character passed in place of a pointer is converted and returned the same way.
    EXPECT_EQ((char)(uintptr_t)AnsiUpper((LPSTR)(uintptr_t)'q'), 'Q');
    char out[8];
    // The length counts the terminator, so 4 copies three characters.
    lstrcpyn(out, "abcdefghij", 4);
    EXPECT_STREQ(out, "abc");
    char oem[8];
    AnsiToOem("\xe9\xe4", oem);
    EXPECT_STREQ(oem, "\x82\x84");
    char ansi[8];
    OemToAnsi(oem, ansi);
    EXPECT_STREQ(ansi, "\xe9\xe4");
}

TEST(Strings, MulDivRoundsAndRefusesZero) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A zero divisor or a result
    // beyond 32 bits gives -1, but the product alone may exceed 32 bits, as 100000 * 100000 does.
    struct Case {
        int n, num, den, want;
    } cases[] = {{10, 96, 72, 13},
                 {-10, 96, 72, -13},
                 {5, 1, 2, 3},
                 {-5, 1, 2, -3},
                 {7, 1, 0, -1},
                 {0x7FFFFFFF, 2, 1, -1},
                 {100000, 100000, 100000, 100000}};
    for (const auto &c : cases)
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.want) << c.n << "*" << c.num << "/" << c.den;
}

TEST(Strings, Wsprintf) {
    char buf[1100];
    struct Case {
        // Each entry copies buf into a string before the next wsprintf overwrites it.
        std::string got, want;
    } cases[] = {
        {(wsprintf(buf, "Line:%-5ld|", 42L), buf), "Line:42   |"},
        {(wsprintf(buf, "%02d/%02d %5d", 3, 12, -7), buf), "03/12    -7"},
        {(wsprintf(buf, "%lXh %x %08lX", 0xBEEFL, 255u, 0x1AL), buf), "BEEFh ff 0000001A"},
        {(wsprintf(buf, "%s(%d", "Courier", 10), buf), "Courier(10"},
        {(wsprintf(buf, "[-%c-] %u %lu %%", 'c', 4000000000u, 4000000000ul), buf),
         "[-c-] 4000000000 4000000000 %"},
        {(wsprintf(buf, "%-6s|%6s|%.2s", "ab", "cd", "xyz"), buf), "ab    |    cd|xy"},
        {(wsprintf(buf, "%05d", -42), buf), "-0042"},
    };
    for (const auto &c : cases) EXPECT_EQ(c.got, c.want);
    std::string big(2000, 'x');
    EXPECT_EQ(wsprintf(buf, "%s", big.c_str()), 1023);  // the system's 1 KB limit
}

}  // namespace
