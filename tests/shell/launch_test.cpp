// Finding the program for a file: the Programs list as whole words, WIN.INI associations, the
// default editor, and a command line too long to launch.
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/automation/test_harness.h"
#include "shell/launch.h"
#include "shell/option_commands.h"
#include "shell_fixture.h"

namespace {

// The harness member exists before SetUp runs and supplies the Windows directory. SetUp writes a
// full WIN.INI there before each test, so a test that needs other associations replaces the whole
// file.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        g_app.instance = GetCurrentInstance();
        lstrcpy(g_settings.Editor, "notepad.exe");
        char module[PATH_SIZE] = {};
        GetModuleFileName(g_app.instance, module, sizeof module);
        // The own extension is associated with the running executable, whose name is taken from
        // its module path. That lets the SELF.OWN row expect the editor whatever the test binary
        // is called.
        char self[41];
        LastPathComponent(module, self, 40);
        WriteFileText(fs::path(h_.windowsDir()) / "WIN.INI",
                      std::string("[windows]\nPrograms=com exe bat pif\n[Extensions]\n"
                                  "txt=notepad.exe ^.txt\nxe=C:\\TOOLS\\X.EXE ^.xe\nown=") +
                          self + " ^.own\n");
    }
    void TearDown() override {
        // The handler of the second test refers to a local vector that is gone by now, so it must
        // not stay installed.
        plat::test::AnswerMessageBoxes(nullptr);
        quen_test::ResetAppState();
    }
    plat::test::Harness h_;
};

}  // namespace

TEST_F(LaunchTest, FindProgramFor) {
    const struct {
        const char *target;
        int kind;
        // For an association this is the text before the caret, with its space: "notepad.exe
        // ^.txt" gives "notepad.exe ". The last row's name has 40 characters with its extension
        // and falls to the editor, although com is in Programs.
        const char *line;
    } cases[] = {
        {"C:\\DOS\\EDIT.COM", LAUNCH_PROGRAM, "C:\\DOS\\EDIT.COM"},
        {"C:\\A\\NOTES.TXT", LAUNCH_ASSOCIATED, "notepad.exe "},
        {"C:\\A\\F.XE", LAUNCH_ASSOCIATED, "C:\\TOOLS\\X.EXE "},  // "xe" is not "exe"
        {"C:\\A\\SELF.OWN", LAUNCH_EDITOR, "notepad.exe"},        // associated with QUEN itself
        {"C:\\A\\NOEXT", LAUNCH_EDITOR, "notepad.exe"},
        {"C:\\A\\UNKNOWN.ZZZ", LAUNCH_EDITOR, "notepad.exe"},
        {"C:\\A\\A_NAME_OF_FORTY_CHARACTERS_OR_MORE_X.COM", LAUNCH_EDITOR, "notepad.exe"},
    };
    for (const auto &c : cases) {
        // Cleared for each row, so text left by an earlier row cannot satisfy the comparison.
        char line[kCommandLineSize] = {};
        EXPECT_EQ(FindProgramFor(c.target, line), c.kind) << c.target;
        EXPECT_STREQ(line, c.line) << c.target;
    }
}

TEST_F(LaunchTest, ACommandLineTooLongIsRefusedNotCut) {
    std::vector<std::string> boxes;
    plat::test::AnswerMessageBoxes([&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    g_settings.ConfirmLaunch = 0;
    std::string program = "C:\\" + std::string(250, 'P') + ".EXE ";
    WriteFileText(fs::path(h_.windowsDir()) / "WIN.INI",
                  "[windows]\nPrograms=com\n[Extensions]\ntxt=" + program + "^.txt\n");
    // The program part has 258 characters and this path 46, so the two together come to 304.
    std::string target = "C:\\" + std::string(8, 'D') + "\\" + std::string(30, 'N') + ".TXT";
    LaunchFile(0, target.c_str());
    // This must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The command line is too long to launch.");
}
