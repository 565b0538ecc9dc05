// The shared code page tables and the UTF-8 coder: every byte's character survives a trip
// through UTF-8, the tables agree on the characters both code pages hold, and malformed
// UTF-8 becomes U+FFFD without running past the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/codepages.h"

namespace {

TEST(CodePages, EveryByteRoundTripsThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        for (uint32_t cp : {plat::Cp437ToUnicode((uint8_t)b), plat::Cp1252ToUnicode((uint8_t)b)}) {
            std::string u;
            plat::AppendUtf8(u, cp);
            size_t i = 0;
            EXPECT_EQ(plat::NextUtf8(u, i), cp) << "byte " << b;
            EXPECT_EQ(i, u.size());
        }
    }
}

TEST(CodePages, SharedCharactersAndControlPictures) {
    EXPECT_EQ(plat::Cp437ToUnicode(0x82), 0x00E9u);  // é
    EXPECT_EQ(plat::Cp1252ToUnicode(0xE9), 0x00E9u);
    EXPECT_EQ(plat::Cp437ToUnicode(0x9F), 0x0192u);  // ƒ in both
    EXPECT_EQ(plat::Cp1252ToUnicode(0x83), 0x0192u);
    EXPECT_EQ(plat::Cp437ToUnicode(0x01), 0x263Au);   // the face picture for a control byte
    EXPECT_EQ(plat::Cp1252ToUnicode(0x81), 0x0081u);  // undefined: keeps its value
    EXPECT_EQ(plat::Cp1252ToUnicode(0x80), 0x20ACu);
}

TEST(CodePages, MalformedUtf8) {
    struct Case {
        std::string text;
        std::vector<uint32_t> points;
    } cases[] = {
        {"\x80"
         "a",
         {0xFFFD, 'a'}},     // a lone continuation byte
        {"\xC3", {0xFFFD}},  // cut short at the end
        {"\xE2\x82"
         "x",
         {0xFFFD, 'x'}},                  // cut short before an ASCII byte
        {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes
        {"\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) got.push_back(plat::NextUtf8(c.text, i));
        EXPECT_EQ(got, c.points) << c.text;
    }
}

TEST(CodePages, TextToUtf8MatchesEachByteAndDropsTheCrOfCrLf) {
    // Every byte as the one-character coder gives it (below 0x80: itself), inside and at the
    // edges of the eight-byte runs the conversion copies whole.
    for (auto page : {plat::CodePage::kAnsi, plat::CodePage::kOem}) {
        for (int b = 1; b < 256; ++b) {
            std::string expect = "0123456789", u;
            plat::AppendUtf8(u, b < 0x80                       ? (uint32_t)b
                                : page == plat::CodePage::kOem ? plat::Cp437ToUnicode((uint8_t)b)
                                                               : plat::Cp1252ToUnicode((uint8_t)b));
            expect += u + "abcdefgh" + u;
            std::string text = "0123456789" + std::string(1, (char)b) + "abcdefgh" + (char)b, out;
            plat::AppendAsUtf8(out, text.data(), text.size(), page);
            EXPECT_EQ(out, expect) << "byte " << b;
        }
    }
    struct Case {
        std::string text, lf;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"1234567\r\n89abcdef\r\n", "1234567\n89abcdef\n"},  // CR LF across a word edge
        {"12345678\r\r\n\r", "12345678\r\n\r"},              // lone CRs stay
        {"caf\xE9\r\n\x80", "caf\xC3\xA9\n\xE2\x82\xAC"},
        {"", ""},
    };
    for (const Case &c : cases) {
        std::string out = "kept:";
        plat::AppendAsUtf8(out, c.text.data(), c.text.size(), plat::CodePage::kAnsi, true);
        EXPECT_EQ(out, "kept:" + c.lf) << c.text;
    }
}

}  // namespace
