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

}  // namespace
