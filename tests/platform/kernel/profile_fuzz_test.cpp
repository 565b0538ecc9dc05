// Profile contents the fuzzer found: a file whose last line ends in a lone CR (no LF). A key
// added after that line must land on a line of its own and read back.
#include <cstring>

#include "platform/kernel/kernel_fixture.h"

namespace {

class ProfileInputTest : public KernelTest {};

TEST_F(ProfileInputTest, KeyAddedAfterALastLineEndingInCarriageReturnReadsBack) {
    struct Case {
        const char *before;  // the file as found
        const char *after;   // the file once a=1 is added to [s]
    } cases[] = {
        {"[s]\nk = v\r", "[s]\nk = v\r\na=1\n"},
        {"[s]\r", "[s]\r\na=1\n"},
        {"x\n[s]\nk=v", "x\n[s]\nk=v\na=1\n"},
        {"[s]\r\nk=v\r\n\r\n[t]\r\n", "[s]\r\nk=v\r\na=1\r\n\r\n[t]\r\n"},
    };
    for (const auto &c : cases) {
        Write(windir + "/QUEN.INI", c.before);
        plat::ProfileFlushCache();
        ASSERT_TRUE(WritePrivateProfileString("s", "a", "1", "QUEN.INI")) << c.before;
        EXPECT_EQ(Read(windir + "/QUEN.INI"), c.after) << c.before;
        char buf[32];
        GetPrivateProfileString("s", "a", "missing", buf, sizeof buf, "QUEN.INI");
        EXPECT_STREQ(buf, "1") << c.before;
        if (std::strstr(c.before, "k")) {
            GetPrivateProfileString("s", "k", "missing", buf, sizeof buf, "QUEN.INI");
            EXPECT_STREQ(buf, "v") << c.before;
        }
    }
}

// A value holding a zero byte ends there, and the count returned is that string's length.
TEST_F(ProfileInputTest, ValueWithZeroByteEndsAtIt) {
    Write(windir + "/QUEN.INI", std::string("[s]\nk=ab\0cd\n", 13));
    plat::ProfileFlushCache();
    char buf[32];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, sizeof buf, "QUEN.INI"), 2);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, 2, "QUEN.INI"), 1);
    EXPECT_STREQ(buf, "a");
}

}  // namespace
