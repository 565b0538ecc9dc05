// Inputs the fuzzer found: the matcher must not read the byte at the limit. The text ends
// right before a page that may not be read, so a read past the limit faults in any build.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "search/matcher.h"

namespace {

struct GuardedText {
    char *base = nullptr;
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    char *text = nullptr;
    explicit GuardedText(const char *bytes, size_t n) {
        void *m =
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(m, MAP_FAILED);
        base = static_cast<char *>(m);
        EXPECT_EQ(mprotect(base + page, page, PROT_NONE), 0);
        text = base + page - n;
        std::memcpy(text, bytes, n);
    }
    ~GuardedText() { munmap(base, 2 * page); }
};

TEST(MatcherLimit, TrailingStarStopsAtTheLimitWithoutReadingIt) {
    struct Case {
        const char *pattern;
        int result;
    } cases[] = {{"*", MatchAtEnd}, {"a*", MatchAtEnd}, {"a?*", MatchAtEnd}, {"*?", MatchAtEnd}};
    for (const auto &c : cases) {
        GuardedText g("abc", 3);  // no terminator: the limit is the end
        const char *end = nullptr;
        EXPECT_EQ(MatchHereFold(c.pattern, g.text, &end, 3, FALSE), c.result) << c.pattern;
        EXPECT_EQ(end, g.text + 3) << c.pattern;
    }
    GuardedText g("ab", 2);
    const char *end = nullptr;
    EXPECT_EQ(MatchHereFold("*", g.text + 1, &end, 1, FALSE), MatchAtEnd);
    EXPECT_EQ(end, g.text + 2);
}

}  // namespace
