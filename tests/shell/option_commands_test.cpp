// The option dialogs run from the program's resources: the Launch and Delete relabels, File
// Open Options' result, the masks, and Save Options' writes, also into a read-only Windows
// directory.
#include "shell/option_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/resource.h"
#include "app/settings.h"
#include "common/app_reset.h"
#include "platform/automation/test_harness.h"
#include "shell/frame_commands.h"

namespace {

// The message box handler captures nothing, so the texts it collects live at namespace scope.
// SetUp empties the list, and tests then check how many boxes appeared and what they said.
std::vector<std::string> s_boxes;

class OptionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        s_boxes.clear();
        // Each box is answered with OK at once, so none can hold up a test while it waits for
        // input.
        plat::test::AnswerMessageBoxes([](HWND, LPCSTR text, LPCSTR, UINT) {
            s_boxes.push_back(text ? text : "");
            return IDOK;
        });
        // A value that can be recognised in the file: the save test looks for BlockPointers=100.
        g_settings.BlockPointers = 100;
        // Both confirmations start on, so one press of Alt+L or Alt+D in the dialog turns the
        // setting off.
        g_settings.ConfirmLaunch = g_settings.ConfirmDelete = 1;
        // The frame must be a real window, because it owns the dialogs and carries the menu whose
        // labels are checked.
        g_app.frame = CreateWindow("static", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                   300, 0, 0, 0, nullptr);
        HMENU menu = CreateMenu();
        // The labels start with the dots that mean a dialog follows. Accepting the options with
        // confirmation off must remove them and keep the shortcut text after the tab.
        AppendMenu(menu, MF_STRING, IDM_LAUNCH, "&Launch...\tCtrl+L");
        AppendMenu(menu, MF_STRING, IDM_DELETE, "&Delete...\tCtrl+D");
        SetMenu(g_app.frame, menu);
        h_.pump();
    }
    void TearDown() override {
        // One test makes this directory read-only. Its permissions come back before the harness is
        // destroyed, so that its contents can be removed.
        chmod(h_.windowsDir().c_str(), 0755);
        quen_test::ResetAppState();
    }
    // Runs a dialog modally while the given key lines are played into it, and returns the dialog's
    // result. In these tests Esc gives 0, and Enter gives 1 except where File Open Options finds
    // nothing changed.
    int Run(DLGPROC proc, LPCSTR name, const std::vector<std::string> &lines) {
        return h_.modal([&] { return RunDialog(g_app.frame, proc, name); }, lines);
    }
    std::string ItemText(UINT id) {
        char text[64] = "";
        GetMenuString(GetMenu(g_app.frame), id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    // Finds the file by comparing names without regard to case. With no such file the text is
    // empty, so a search for an expected key fails in the test instead of here.
    std::string Ini() {
        for (const auto &e : std::filesystem::directory_iterator(h_.windowsDir()))
            if (strcasecmp(e.path().filename().c_str(), "QUEN.INI") == 0) {
                std::ifstream in(e.path());
                std::stringstream ss;
                ss << in.rdbuf();
                return ss.str();
            }
        return "";
    }
    plat::test::Harness h_;
};

TEST_F(OptionDialogsTest, OptionsRelabelLaunchAndDelete) {
    strcpy(g_settings.Editor, "vi.exe");
    EXPECT_EQ(Run((DLGPROC)OPTSDLG, "OptsBox", {"key Alt+L", "key Alt+D", "key Enter"}), 1);
    EXPECT_EQ(g_settings.ConfirmLaunch, 0);
    EXPECT_EQ(g_settings.ConfirmDelete, 0);
    EXPECT_TRUE(g_settings.optionsChanged);
    EXPECT_STREQ(g_settings.Editor, "vi.exe");
    EXPECT_EQ(ItemText(IDM_LAUNCH), "&Launch\tCtrl+L");
    EXPECT_EQ(ItemText(IDM_DELETE), "&Delete\tCtrl+D");
    // No view is current: Delete is greyed.
    EXPECT_TRUE(GetMenuState(GetMenu(g_app.frame), IDM_DELETE, MF_BYCOMMAND) & MF_GRAYED);
    // Alt+L would turn the confirmation on again, but Esc drops the edit and the setting stays 0.
    EXPECT_EQ(Run((DLGPROC)OPTSDLG, "OptsBox", {"key Alt+L", "key Esc"}), 0);
    EXPECT_EQ(g_settings.ConfirmLaunch, 0);
}

TEST_F(OptionDialogsTest, FileOpenOptionsResultOnlyOnAChange) {
    g_settings.NextFile.cascade = 1;
    // Enter without a change returns 0, yet the options are still marked as changed; the result
    // and the flag are separate.
    EXPECT_EQ(Run((DLGPROC)FILEOPTSDLG, "FileOptionsBox", {"key Enter"}), 0);
    EXPECT_TRUE(g_settings.optionsChanged);
    // Choosing maximise must also clear cascade, since the two are alternatives for the same new
    // window.
    EXPECT_EQ(Run((DLGPROC)FILEOPTSDLG, "FileOptionsBox", {"key Alt+X", "key Alt+L", "key Enter"}),
              1);
    EXPECT_EQ(g_settings.NextFile.maximise, 1);
    EXPECT_EQ(g_settings.NextFile.cascade, 0);
    EXPECT_EQ(g_settings.PreviousFile.closePrevious, 1);
    // This choice clears closePrevious without setting minimisePrevious. Both at 0 is a valid
    // state: the previous file is left as it is.
    EXPECT_EQ(Run((DLGPROC)FILEOPTSDLG, "FileOptionsBox", {"key Alt+V", "key Enter"}), 1);
    EXPECT_EQ(g_settings.PreviousFile.closePrevious, 0);
    EXPECT_EQ(g_settings.PreviousFile.minimisePrevious, 0);
}

TEST_F(OptionDialogsTest, DefaultFileNamesKeepsAnEmptyMask) {
    ASSERT_TRUE(SetMasks("*.txt", "*.log", "*.c", "*.h"));
    // A single Delete empties the whole first mask, so the dialog must open with that field
    // focused and its text selected. The empty mask is kept and not replaced by a default.
    EXPECT_EQ(Run((DLGPROC)DEFOPTSDLG, "DefNamesBox", {"key Delete", "key Enter"}), 1);
    const char *want[] = {"", "*.log", "*.c", "*.h"};
    for (int i = 0; i < 4; ++i) {
        char m[32];
        // Masks are numbered from 1, while the expected array starts at 0.
        GetMask(i + 1, m, sizeof m);
        EXPECT_STREQ(m, want[i]) << i;
    }
    EXPECT_TRUE(g_settings.optionsChanged);
}

TEST_F(OptionDialogsTest, SaveOptionsWithNothingCheckedWritesBlockPointers) {
    g_settings.optionsChanged = TRUE;
    // The dialog is created modeless here, so the test can read and clear its check boxes directly
    // before it sends OK.
    HWND dlg = CreateDialog(0, "SaveBox", g_app.frame, (DLGPROC)SAVEOPTSDLG);
    ASSERT_TRUE(dlg);
    for (int id : {850, 851, 852, 853, 854, 855, 856}) {
        EXPECT_TRUE(IsDlgButtonChecked(dlg, id)) << id;
        CheckDlgButton(dlg, id, 0);
    }
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
    // The dialog procedure may already have destroyed the window while handling OK, so it is
    // destroyed here only if it still exists.
    if (IsWindow(dlg)) DestroyWindow(dlg);
    EXPECT_FALSE(g_settings.optionsChanged);
    std::string ini = Ini();
    // BlockPointers belongs to no check box and is written even when every group is off. The
    // missing Tabs key shows that the cleared groups were skipped.
    EXPECT_NE(ini.find("BlockPointers=100"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Tabs="), std::string::npos) << ini;
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(OptionDialogsTest, SaveOptionsIntoAReadOnlyWindowsDirectory) {
    // Root writes into read-only folders: a folder in QUEN.INI's place fails for everyone.
    if (geteuid() == 0) std::filesystem::create_directory(h_.windowsDir() + "/QUEN.INI");
    chmod(h_.windowsDir().c_str(), 0555);
    g_settings.optionsChanged = TRUE;
    // The dialog still ends with 1 when the write fails. The failure shows only in the message box
    // and in the changed flag, which stays set.
    EXPECT_EQ(Run((DLGPROC)SAVEOPTSDLG, "SaveBox", {"key Enter"}), 1);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "The settings could not be written to QUEN.INI.");
    EXPECT_TRUE(g_settings.optionsChanged);  // kept in memory, the exit prompt asks again
}

}  // namespace
