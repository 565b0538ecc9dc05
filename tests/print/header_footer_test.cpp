// Margins in thousandths, the header and footer codes, their layout and the printer list of
// WIN.INI's [PrinterPorts].
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "print/header_footer.h"

namespace {

// Every character 10 units wide, so positions are easy to read.
int TenEach(HDC, const char *, int length) { return length * 10; }

// One message box as the code under test raised it, kept so that a test can check the wording
// after the call returns.
struct Box {
    std::string caption, text;
};
std::vector<Box> s_boxes;

class HeaderFooterTest : public ::testing::Test {
protected:
    // Answers each box with OK at once, so that no test waits for a user. A null caption is stored
    // as "", because std::string cannot be built from a null pointer.
    void SetUp() override {
        s_boxes.clear();
        plat::test::AnswerMessageBoxes([](HWND, LPCSTR text, LPCSTR caption, UINT) {
            s_boxes.push_back({caption ? caption : "", text});
            return IDOK;
        });
    }
    // The answering function is set outside the fixture object, so it has to be taken away or it
    // would carry over into later tests.
    void TearDown() override { plat::test::AnswerMessageBoxes(nullptr); }
    plat::test::Harness h_;
};

}  // namespace

// A refusal is -1, since 0 is a valid margin. Digits after the third decimal are cut, not rounded:
// "1.2345" gives 1234. "99999999" is refused, as its thousandths would not fit in 32 bits.
TEST(MarginTest, InchesWithUpToThreeDecimals) {
    const struct {
        const char *text;
        long expected;
    } cases[] = {{"1", 1000},  {"1.5", 1500}, {"0.125", 125},  {"2", 2000},      {"1.2345", 1234},
                 {"0", 0},     {".5", 500},   {"abc", -1},     {"", -1},         {"99999999", -1},
                 {"1.5x", -1}, {"-1", -1},    {" 0.25 ", 250}, {"1000", 1000000}};
    for (const auto &c : cases) EXPECT_EQ(MarginThousandths(c.text), c.expected) << c.text;
}

// The number is right-aligned on the end of the code and takes spaces before it as needed, so the
// text keeps its length. "Page   &p" has 9 characters; page 123 needs one more than the two of the
// code, takes one of the three spaces and gives "Page  123", again 9.
TEST(PageNumberTest, TheLastDigitStaysInPlace) {
    const struct {
        const char *text;
        int page;
        const char *expected;
    } cases[] = {{"Page   &p", 7, "Page    7"},
                 {"Page   &p", 123, "Page  123"},
                 {"Page   &p", 12, "Page   12"},
                 {"&p", 5, " 5"},
                 {"&p", 123, "&p"},  // no spaces to take: the code stays
                 {"&p of &p", 3, " 3 of  3"}};
    for (const auto &c : cases)
        EXPECT_EQ(ExpandPageNumber(c.text, c.page), c.expected) << c.text << " " << c.page;
}

TEST(NamesTest, AReplacementThatWouldReach140CharactersIsNotMade) {
    PageNames n{"C:\\DIR\\FILE.TXT", "20Dec26", "18:24"};
    EXPECT_EQ(ExpandNames("&f &d &t", n), "C:\\DIR\\FILE.TXT 20Dec26 18:24");
    n.file = std::string(139, 'x');
    EXPECT_EQ(ExpandNames("&f", n), n.file) << "139 characters fit";
    n.file = std::string(140, 'x');
    EXPECT_EQ(ExpandNames("&f", n), "&f");
    // The limit applies to the whole line, with codes not yet replaced: the first gives 137 + 2 =
    // 139 and fits, the second would give 274.
    n.file = std::string(137, 'x');
    EXPECT_EQ(ExpandNames("&f&f", n), std::string(137, 'x') + "&f") << "the second stays";
}

// At 10 units a character "Middle" is 60 wide and starts at 500 - 30 = 470, while "Right" starts
// at 1000 - 50 = 950. A line with a format error is centred as a whole: "Title&l x" loses its code
// and keeps 7 characters, so it starts at 500 - 35 = 465. "Text&l" still counts 6, code included.
TEST_F(HeaderFooterTest, LayoutOfTheCodes) {
    const PageNames names{"F.TXT", "01Jan26", "10:00"};
    // Left edge 0, right edge 1000: the middle is 500.
    const struct {
        const char *text;
        int leftX, leftLength, centreX, centreLength, rightX, rightLength;
        const char *message;  // the Format Error text expected, or null
    } cases[] = {
        {"&lLeft&cMiddle&rRight", 0, 4, 470, 6, 950, 5, nullptr},
        {"Plain", 0, 0, 475, 5, 0, 0, nullptr},
        {"&lLeft only", 0, 9, 0, 0, 0, 0, nullptr},
        {"Title&l x", 0, 0, 465, 7, 0, 0, "must occur in that order"},
        {"Text&l", 0, 0, 470, 6, 0, 0, "must precede the affected text"},
        {"&rR&cC", 0, 0, 490, 2, 0, 0, "must occur in that order"},
    };
    for (const auto &c : cases) {
        // SetUp runs once for the whole table, so each row has to drop the boxes of the one
        // before.
        s_boxes.clear();
        PageLayout l = PrepareLine(0, 0, c.text, names, 0, 1000, 5, TenEach);
        EXPECT_EQ(l.leftLength, c.leftLength) << c.text;
        // A part without text has no meaningful position, so X is compared only where a length is
        // expected.
        if (c.leftLength) EXPECT_EQ(l.leftX, c.leftX) << c.text;
        EXPECT_EQ(l.centreLength, c.centreLength) << c.text;
        if (c.centreLength) EXPECT_EQ(l.centreX, c.centreX) << c.text;
        EXPECT_EQ(l.rightLength, c.rightLength) << c.text;
        if (c.rightLength) EXPECT_EQ(l.rightX, c.rightX) << c.text;
        if (c.message) {
            ASSERT_EQ(s_boxes.size(), 1u) << c.text;
            EXPECT_EQ(s_boxes[0].caption, "Format Error");
            EXPECT_NE(s_boxes[0].text.find(c.message), std::string::npos) << c.text;
        } else {
            EXPECT_TRUE(s_boxes.empty()) << c.text;
        }
    }
}

// Each port in an entry is followed by two numbers, which are skipped, so HP with two ports gives
// two lines. Only [PrinterPorts] counts: the device line before it and [devices] after it add
// nothing, and both kinds of line ending are accepted.
TEST(PrinterPortsTest, OneLinePerPrinterAndPort) {
    const std::string ini =
        "[windows]\ndevice=HP2,HPPCL,LPT1:\n\n[PrinterPorts]\r\n"
        "HP=HPPCL,LPT1:,15,45,LPT2:,15,45\r\n"
        "HP2=HPPCL,LPT3:,15,45\n"
        "Gen=TT,FILE:\n"
        "[devices]\nX=Y,Z\n";
    std::vector<std::string> lines = PrinterPortLines(ini);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "HP on LPT1:\tHP,HPPCL,LPT1:");
    EXPECT_EQ(lines[1], "HP on LPT2:\tHP,HPPCL,LPT2:");
    EXPECT_EQ(lines[2], "HP2 on LPT3:\tHP2,HPPCL,LPT3:");
    EXPECT_EQ(lines[3], "Gen FILE:\tGen,TT,FILE:") << "a driver of two characters";
    EXPECT_TRUE(PrinterPortLines("[windows]\n").empty());
}
