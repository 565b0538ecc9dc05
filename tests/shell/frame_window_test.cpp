// The frame's start-up and exit in-process: classes, frame and MDI client, the splash and its
// timer, and the exit prompts.
#include <cstring>

#include "platform/automation/test_harness.h"
#include "shell/frame.h"
#include "shell_fixture.h"

namespace {

// Each test brings the real application up through Start, then checks the windows it made or calls
// FrameQueryClose with scripted key presses standing in for the user. What the exit wrote is read
// back through Profile or looked for on disk under windir_. Start, the tests and TearDown share
// the global g_app and g_settings, so state is reset both before and after a test.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        windir_ = h_.windowsDir();
    }
    void Start() {
        HINSTANCE inst = GetCurrentInstance();
        ASSERT_TRUE(InitApplication(inst));
        ASSERT_TRUE(InitInstance(inst, SW_SHOWNORMAL));
        h_.pump();
    }
    void TearDown() override {
        // The frame has to go first: UnregisterClass fails while a window of the class still
        // exists, and the handle is lost once the state is reset.
        if (g_app.frame && IsWindow(g_app.frame)) DestroyWindow(g_app.frame);
        UnregisterClass(FRAME_CLASS, GetCurrentInstance());
        quen_test::ResetAppState();
    }
    std::string Profile(const char *section, const char *key) {
        char buf[200];
        // The default marks a missing key, which would otherwise look the same as an empty value.
        GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, QUEN_INI);
        return buf;
    }
    plat::test::Harness h_;
    fs::path windir_;
};

}  // namespace

TEST_F(FrameTest, StartsWithFrameClientAndSplash) {
    Start();
    char title[40];
    GetWindowText(g_app.frame, title, sizeof title);
    EXPECT_STREQ(title, "QUEN");
    ASSERT_TRUE(IsWindow(g_app.mdiClient));
    EXPECT_EQ(GetParent(g_app.mdiClient), g_app.frame);
    EXPECT_EQ(GetDlgCtrlID(g_app.mdiClient), MDI_CLIENT_ID);
    HMENU menu = GetMenu(g_app.frame);
    ASSERT_TRUE(menu);
    char popup[20];
    GetMenuString(menu, WINDOW_MENU_POS, popup, sizeof popup, MF_BYPOSITION);
    EXPECT_STREQ(popup, "&Window");
    ASSERT_TRUE(IsWindow(g_app.splash));
    EXPECT_TRUE(IsWindowVisible(g_app.splash));
    // The first document window starts the timer; a second later the splash is gone.
    StartSplashTimer();
    h_.wait(1100);
    EXPECT_EQ(g_app.splash, 0);
    for (int i = 0; i < BMP_COUNT; ++i) EXPECT_TRUE(g_app.bitmaps[i]) << kBitmapNames[i];
    EXPECT_TRUE(g_app.accelerators);
}

TEST_F(FrameTest, NoToBothExitPromptsWritesNothing) {
    Start();
    g_settings.optionsChanged = TRUE;
    MoveWindow(g_app.frame, 30, 40, 500, 400, TRUE);
    h_.pump();
    // FrameQueryClose blocks in its prompts, so the answers are queued up front, one key per
    // prompt.
    h_.modal([&] { return FrameQueryClose(g_app.frame); }, {"key N", "key N"});
    EXPECT_FALSE(fs::exists(IniPath(windir_)));
}

TEST_F(FrameTest, YesToBothExitPromptsWritesSettingsAndPosition) {
    Start();
    g_settings.optionsChanged = TRUE;
    g_settings.Tabs = 5;
    MoveWindow(g_app.frame, 30, 40, 500, 400, TRUE);
    h_.pump();
    EXPECT_TRUE(h_.modal([&] { return FrameQueryClose(g_app.frame); }, {"key Y", "key Y"}));
    EXPECT_EQ(Profile(SECTION_MAIN, "Tabs"), "5");
    // The order is top, left, bottom, right: y 40, x 30, then 40 + 400 = 440 and 30 + 500 = 530.
    EXPECT_EQ(Profile(SECTION_MAIN, "Window"), "40 30 440 530");
    EXPECT_EQ(Profile(SECTION_MEMORY, "BlockPointers"), "<none>");
}

TEST_F(FrameTest, ExitSaveIntoAnUnwritableQuenIniSaysSo) {
    Start();
    // A folder in QUEN.INI's place cannot be written, whoever runs the test.
    fs::create_directory(windir_ / "QUEN.INI");
    g_settings.optionsChanged = TRUE;
    h_.pump();
    // The frame is not moved in this test, and a single Y is followed directly by the error box.
    std::vector<std::string> lines = {"key Y", "msgbox", "key Enter"};
    h_.modal([&] { return FrameQueryClose(g_app.frame); }, lines);
    EXPECT_NE(h_.modalOutput().find("The settings could not be written to QUEN.INI."),
              std::string::npos)
        << h_.modalOutput();
    // A failed save keeps the flag set, so the changes still count as unsaved.
    EXPECT_TRUE(g_settings.optionsChanged);
    fs::remove(windir_ / "QUEN.INI");
}
