// The quick byte check's scan: the least common byte found first, the others compared where
// it stands, case-blind both in place (a rare byte that is no letter) and after folding.
#include "filesearch/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteScan, FindsTheNeedleWhereverItsRareByteStands) {
    const struct {
        const char *needle, *text;
        bool fold, found;
    } cases[] = {
        {"NEEDLE_XYZ", "a NEEDLE_XYZ b", false, true},
        {"NEEDLE_XYZ", "NEEDLE_XYZ", false, true},                 // the whole text
        {"NEEDLE_XYZ", "NEEDLE_XY", false, false},                 // longer than the text
        {"NEEDLE_XYZ", "_x NEEDLE_XY _ EEDLE_XYZ", false, false},  // the rare byte, no match
        {"NEEDLE_XYZ", "a needle_xyz b", false, false},
        {"NEEDLE_XYZ", "a needle_Xyz b", true, true},  // the rare "_" compared in place
        {"needle", "xx NeEdLe", true, true},           // letters only: folded first
        {"needle", "xx NeEdLf", true, false},
        {"a", "bbba", false, true},
        {"\xC1", "x\xE1", true, false},  // only A-Z fold
        {"@[", "`{", true, false},
    };
    for (const auto &c : cases) {
        ByteNeedle needle;
        ASSERT_TRUE(PrepareNeedle(&needle, c.needle, c.fold));
        std::string text = c.text;
        EXPECT_EQ(ContainsNeedle(needle, (unsigned char *)text.data(), text.size()), c.found)
            << c.needle << " in " << c.text << (c.fold ? " (ignoring case)" : "");
    }
    ByteNeedle empty;
    EXPECT_FALSE(PrepareNeedle(&empty, "", false));
    EXPECT_FALSE(PrepareNeedle(&empty, std::string(257, 'x').c_str(), false));
}

TEST(ByteScan, FoldLowerCasesOnlyTheLettersAToZ) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += (char)c;
    std::string folded = all;
    FoldAsciiCase((unsigned char *)folded.data(), folded.size());
    for (size_t i = 0; i < all.size(); ++i) {
        unsigned char c = (unsigned char)all[i];
        unsigned char want = c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c;
        EXPECT_EQ((unsigned char)folded[i], want) << "byte " << (int)c;
    }
}

}  // namespace
