// The clipboard: ownership of blocks, the two text formats converting into each other, the
// open/close rules and the host hook.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/user/clipboard.h"
#include "windows.h"

namespace {

HGLOBAL Block(const std::string &s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)s.size() + 1);
    char *p = (char *)GlobalLock(h);
    memcpy(p, s.c_str(), s.size() + 1);
    GlobalUnlock(h);
    return h;
}

std::string Read(HANDLE h) {
    const char *p = (const char *)GlobalLock(h);
    std::string s = p ? p : "";
    GlobalUnlock(h);
    return s;
}

std::string HighBytes() {
    std::string s;
    for (int c = 0x80; c <= 0xFF; ++c) s += (char)c;
    return s;
}

struct Clipboard : ::testing::Test {
    void SetUp() override { plat::ResetClipboardForTests(); }
    void TearDown() override { plat::ResetClipboardForTests(); }
};

const HWND kA = 0x101, kB = 0x202;

}  // namespace

TEST_F(Clipboard, HighBytesRoundTripInTheirOwnFormat) {
    for (UINT fmt : {CF_TEXT, CF_OEMTEXT}) {
        ASSERT_TRUE(OpenClipboard(kA));
        EmptyClipboard();
        SetClipboardData(fmt, Block(HighBytes()));
        CloseClipboard();
        ASSERT_TRUE(OpenClipboard(kB));
        EXPECT_EQ(Read(GetClipboardData(fmt)), HighBytes()) << fmt;
        CloseClipboard();
    }
}

TEST_F(Clipboard, EachTextFormatConvertsToTheOther) {
    struct Case {
        UINT set;
        std::string bytes;
        UINT get;
        std::string expect;
    } cases[] = {
        {CF_TEXT, "caf\xE9 \x80", CF_OEMTEXT, "caf\x82 ?"},     // e acute; the euro has no OEM byte
        {CF_OEMTEXT, "\x81\x9C\xE1", CF_TEXT, "\xFC\xA3\xDF"},  // u umlaut, pound, sharp s
        {CF_OEMTEXT, "\xC9\xCD", CF_TEXT, "??"},                // box drawing has no ANSI byte
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(OpenClipboard(kA));
        EmptyClipboard();
        SetClipboardData(c.set, Block(c.bytes));
        EXPECT_TRUE(IsClipboardFormatAvailable(c.get));
        EXPECT_EQ(CountClipboardFormats(), 2);
        EXPECT_EQ(Read(GetClipboardData(c.get)), c.expect);
        // The set format is untouched.
        EXPECT_EQ(Read(GetClipboardData(c.set)), c.bytes);
        CloseClipboard();
    }
}

TEST_F(Clipboard, SettingTextAgainReplacesAConvertedPartner) {
    ASSERT_TRUE(OpenClipboard(kA));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Block("old"));
    EXPECT_EQ(Read(GetClipboardData(CF_OEMTEXT)), "old");
    SetClipboardData(CF_TEXT, Block("new"));
    EXPECT_EQ(Read(GetClipboardData(CF_OEMTEXT)), "new");
    CloseClipboard();
}

TEST_F(Clipboard, OneBlockForBothTextFormatsIsFreedOnce) {
    ASSERT_TRUE(OpenClipboard(kA));
    EmptyClipboard();
    HGLOBAL both = Block("caf\xE9");
    SetClipboardData(CF_TEXT, both);
    SetClipboardData(CF_OEMTEXT, both);
    EXPECT_EQ(CountClipboardFormats(), 2);
    // Each format gives the same bytes, unconverted.
    EXPECT_EQ(Read(GetClipboardData(CF_OEMTEXT)), "caf\xE9");
    // Replacing one keeps the block for the other.
    HGLOBAL text = Block("new");
    SetClipboardData(CF_TEXT, text);
    EXPECT_EQ(Read(GetClipboardData(CF_OEMTEXT)), "caf\xE9");
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "new");
    EmptyClipboard();
    EXPECT_EQ(GlobalLock(both), nullptr);
    EXPECT_EQ(GlobalLock(text), nullptr);
    CloseClipboard();
}

TEST_F(Clipboard, OpenRulesAndOwnership) {
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());  // not open
    EXPECT_EQ(SetClipboardData(CF_TEXT, 0), 0);
    ASSERT_TRUE(OpenClipboard(kA));
    EXPECT_FALSE(OpenClipboard(kB));  // another window has it open
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), kA);
    HGLOBAL h = Block("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);  // reading needs it open
    ASSERT_TRUE(OpenClipboard(kB));
    EmptyClipboard();  // frees the block the clipboard owned
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

TEST_F(Clipboard, HostSeesUtf8WithLfAndItsTextComesInAsAnsi) {
    plat::HostText host;
    plat::SetHostClipboard([&](plat::HostText s) { host = s; }, [&] { return host; });
    ASSERT_TRUE(OpenClipboard(kA));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Block("na\xEFve\r\nline"));
    CloseClipboard();
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, "na\xC3\xAFve\nline");
    EXPECT_EQ(plat::ClipboardTextUtf8(), "na\xC3\xAFve\r\nline");
    // The host handing back the text it was given changes nothing.
    ASSERT_TRUE(OpenClipboard(kB));
    EXPECT_EQ(GetClipboardOwner(), kA);
    CloseClipboard();
    // Text copied on the host arrives at the next open.
    host = std::make_shared<std::string>("\xE2\x82\xAC 5\nok");
    ASSERT_TRUE(OpenClipboard(kB));
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "\x80 5\r\nok");
    EXPECT_EQ(GetClipboardOwner(), 0);
    CloseClipboard();
}
