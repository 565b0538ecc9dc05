// The help engine: the help file's format, WinHelp's commands and the help window.
#include <gtest/gtest.h>

#include "platform/automation/test_harness.h"
#include "platform/services/help.h"
#include "services_fixture.h"
#include "windows.h"

namespace {

using plat::help::Document;
using plat::help::Parse;

// The WinHelp tests below write this same text to disk, so a changed title, number or link breaks
// them as well as the parser tests. The line ends are mixed on purpose, CRLF on the first topic
// line and LF elsewhere. The malformed "@topic 99x" line stands in the ignored second topic 200,
// so its text must turn up nowhere.
const char *kHelpFile =
    "QUEN help, written for the tests.\n"
    "@topic 100 Contents\r\n"
    "@index\n"
    "Welcome. See [[200|Commands]] and [[300]].\n"
    "@topic 200 Commands\n"
    "\n"
    "Open opens a file.\n"
    "@@topic is shown as text\n"
    "\n"
    "@topic 300 Searching\n"
    "Find text with Ctrl+F.\n"
    "@topic 200 A second topic 200\n"
    "ignored\n"
    "@topic 99x not a topic line\n";

TEST(HelpFormat, TopicsTitlesIndexAndLinks) {
    Document d = Parse(kHelpFile);
    ASSERT_EQ(d.order, (std::vector<DWORD>{100, 200, 300}));
    EXPECT_TRUE(d.hasIndex);
    EXPECT_EQ(d.index, 100u);
    const auto &c = d.topics.at(100);
    EXPECT_EQ(c.title, "Contents");
    // [[300]] points forward to a topic whose title comes later in the file, so the shown text can
    // only be settled once that title is known. The line before the first topic is dropped.
    EXPECT_EQ(c.text, "Welcome. See Commands and Searching.");
    ASSERT_EQ(c.links.size(), 2u);
    EXPECT_EQ(c.links[0].context, 200u);
    EXPECT_EQ(c.links[1].label, "Searching");  // an unlabelled link takes the title
    // Leading blank lines and trailing ones go; "@@" gives a literal "@"; the first topic of a
    // number wins; a malformed "@topic" line is text of the topic it stands in.
    EXPECT_EQ(d.topics.at(200).title, "Commands");
    // Lines are joined with CRLF although the file has LF here, and none follows the last line.
    EXPECT_EQ(d.topics.at(200).text, "Open opens a file.\r\n@topic is shown as text");
    EXPECT_EQ(d.topics.at(300).text, "Find text with Ctrl+F.");
    EXPECT_EQ(d.find(12345)->context, 100u);  // unknown context: the index
}

TEST(HelpFormat, OddFilesGiveSoundDocuments) {
    struct Case {
        const char *text;
        size_t topics;
        // The context find(0) must fall back to, since no case has a topic 0. It is not compared
        // when no topics are expected.
        DWORD index;
    } cases[] = {
        {"", 0, 0},
        {"no topics at all\n", 0, 0},
        {"@topic 7\nuntitled\n@topic 8 Eight\n", 2, 7},  // no @index: the first
        {"@topic 99999999999 Too big\nx\n@topic 4294967295 Max\n", 1, 4294967295u},
        {"@topic 5 A\n[[5|self]] [[12 broken [[x|y]]\n", 1, 5},
        {"@topic 1 Bin\n\xff\xfe\x01\x02\n", 1, 1},
    };
    // In the fourth case 99999999999 does not fit in 32 bits and starts no topic, while
    // 4294967295, the largest DWORD, still does.
    for (const Case &c : cases) {
        Document d = Parse(c.text);
        EXPECT_EQ(d.topics.size(), c.topics) << c.text;
        if (c.topics)
            EXPECT_EQ(d.find(0)->context, c.index) << c.text;
        else
            EXPECT_EQ(d.find(0), nullptr);
    }
    EXPECT_EQ(Parse("@topic 7\nuntitled\n").topics.at(7).title, "Topic 7");
    Document links = Parse("@topic 5 A\n[[5|self]] [[12 broken [[x|y]]\n");
    EXPECT_EQ(links.topics.at(5).links.size(), 1u);
    // Only [[5|self]] becomes a link and shrinks to its label. The broken ones stay as typed,
    // brackets included, so no text is lost.
    EXPECT_EQ(links.topics.at(5).text, "self [[12 broken [[x|y]]");
}

class WinHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir((h.driveDir('C') + "/QUEN").c_str(), 0755);
        // The name is lower case on disk, so a request for QUEN.HLP succeeds only if the lookup
        // ignores case.
        svc_test::WriteFile(h.driveDir('C') + "/QUEN/quen.hlp", kHelpFile);
    }
    // Quitting takes no file name and must also be harmless when the test has already closed the
    // window or never opened one.
    void TearDown() override { WinHelp(0, nullptr, HELP_QUIT, 0); }
    std::string Title() {
        char buf[200] = "";
        GetWindowText(plat::help::HelpWindow(), buf, sizeof buf);
        return buf;
    }
    std::string Text() {
        char buf[2000] = "";
        GetDlgItemText(plat::help::HelpWindow(), 12, buf, sizeof buf);
        return buf;
    }
    plat::test::Harness h;
};

TEST_F(WinHelpTest, ContextIndexBackAndQuit) {
    // The program names the file by its DOS path, in any case.
    ASSERT_TRUE(WinHelp(0, "C:\\QUEN\\QUEN.HLP", HELP_CONTEXT, 200));
    h.pump();
    EXPECT_EQ(Title(), "QUEN Help - Commands");
    EXPECT_EQ(Text(), "Open opens a file.\r\n@topic is shown as text");
    // The window tree shows it as the driver's `windows` prints it.
    std::string tree = h.windows();
    EXPECT_NE(tree.find("\"QUEN Help - Commands\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Open opens a file."), std::string::npos) << tree;

    ASSERT_TRUE(WinHelp(0, "C:\\QUEN\\quen.hlp", HELP_CONTEXT, 4242));  // unknown: the index
    EXPECT_EQ(Title(), "QUEN Help - Contents");
    ASSERT_TRUE(WinHelp(0, "C:\\QUEN\\quen.hlp", HELP_CONTEXT, 300));
    ASSERT_TRUE(WinHelp(0, "C:\\QUEN\\quen.hlp", HELP_INDEX, 0));
    EXPECT_EQ(Title(), "QUEN Help - Contents");
    EXPECT_EQ(FindWindow(plat::help::kHelpClass, nullptr), plat::help::HelpWindow());  // one window

    // Back walks the topics shown, newest first.
    HWND w = plat::help::HelpWindow();
    // The topics shown so far are 200, 100 (standing in for 4242), 300 and 100, so two steps back
    // give 300 and then 100.
    SendMessage(w, WM_COMMAND, 11, 0);
    EXPECT_EQ(Title(), "QUEN Help - Searching");
    SendMessage(w, WM_COMMAND, 11, 0);
    EXPECT_EQ(Title(), "QUEN Help - Contents");

    // A related topic opens from the list below the text.
    HWND links = GetDlgItem(w, 13);
    ASSERT_EQ(SendMessage(links, LB_GETCOUNT, 0, 0), 2);
    // LB_SETCURSEL sends the parent no notification, so the double click is sent by hand. It uses
    // the 16-bit packing, with the control id in wParam and the list handle and code in lParam.
    // Entry 0 is the first link of topic 100, which leads to 200.
    SendMessage(links, LB_SETCURSEL, 0, 0);
    SendMessage(w, WM_COMMAND, MAKELONG(13, 0), MAKELPARAM(links, LBN_DBLCLK));
    EXPECT_EQ(Title(), "QUEN Help - Commands");

    EXPECT_TRUE(WinHelp(0, "C:\\QUEN\\quen.hlp", HELP_QUIT, 0));
    h.pump();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(FindWindow(plat::help::kHelpClass, nullptr), 0);
}

TEST_F(WinHelpTest, BareNameIsFoundInTheWindowsDirectory) {
    // The title "Only" proves which file was opened: the one in C:\QUEN has no topic 1 and would
    // show its index, "Contents".
    svc_test::WriteFile(h.windowsDir() + "/QUEN.HLP",
                        "@topic 1 Only\nfrom the Windows directory\n");
    ASSERT_TRUE(WinHelp(0, "quen.hlp", HELP_CONTEXT, 1));
    EXPECT_EQ(Title(), "QUEN Help - Only");
}

TEST_F(WinHelpTest, HelpOnHelpNeedsNoFile) {
    ASSERT_TRUE(WinHelp(0, "C:\\NOWHERE\\NONE.HLP", HELP_HELPONHELP, 0));
    EXPECT_EQ(Title(), "QUEN Help - Using Help");
    EXPECT_NE(Text().find("Back returns"), std::string::npos);
}

TEST_F(WinHelpTest, MissingFileShowsAMessageAndFails) {
    // Starts as TRUE so that the check below passes only if WinHelp really ran and returned FALSE.
    BOOL ok = TRUE;
    h.modal(
        [&] {
            ok = WinHelp(0, "C:\\QUEN\\MISSING.HLP", HELP_CONTEXT, 200);
            return 0;
        },
        {"msgbox", "key Enter"});
    std::string shown = h.modalOutput();
    EXPECT_FALSE(ok);
    EXPECT_NE(shown.find("Cannot find the help file C:\\QUEN\\MISSING.HLP."), std::string::npos)
        << shown;
    EXPECT_EQ(plat::help::HelpWindow(), 0);
}

}  // namespace
