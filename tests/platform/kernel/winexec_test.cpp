// The Windows program names the program starts ("control.exe", "Notepad.exe") run the host's
// tools through the launch aliases, and fail with a code below 32 when the host has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/automation/test_harness.h"
#include "platform/services/services_fixture.h"
#include "windows.h"

namespace {

class LaunchAliasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(binDir_.make("svc-bin"));
        bin = binDir_.str();
        ASSERT_TRUE(gotDir_.make("svc-got"));
        got = gotDir_.str();
        env.set("PATH", bin);  // only the fakes of this test exist
        env.set("VISUAL", "");
        env.set("EDITOR", "");
    }
    void Fake(const std::string &name) {
        svc_test::WriteFile(bin + "/" + name,
                            "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + got + "/" + name +
                                ".tmp'\n"
                                "/bin/mv '" +
                                got + "/" + name + ".tmp' '" + got + "/" + name + "'\n",
                            0755);
    }
    // What the fake wrote once it ran (the launch does not wait for the program).
    std::string Ran(const std::string &name) {
        std::string f = got + "/" + name;
        for (int i = 0; i < 500 && !std::filesystem::exists(f); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return svc_test::ReadFile(f);
    }
    plat::test::Harness h;
    svc_test::EnvGuard env;
    quen_test::TempFolder binDir_, gotDir_;
    std::string bin, got;
};

TEST_F(LaunchAliasTest, NoHostProgramGivesTheFailureCode) {
    for (const char *cmd :
         {"control.exe", "CONTROL.EXE", "Notepad.exe C:\\README.TXT", "notepad.exe"})
        EXPECT_LT(WinExec(cmd, SW_SHOWNORMAL), 32u) << cmd;
}

TEST_F(LaunchAliasTest, ControlPanelAndNotepadRunTheHostTools) {
    Fake("system-config-printer");
    Fake("xdg-open");
    svc_test::WriteFile(h.driveDir('C') + "/README.TXT", "hello\n");
    EXPECT_GE(WinExec("control.exe", SW_SHOWNORMAL), 32u);
    EXPECT_NE(Ran("system-config-printer").find("system-config-printer"), std::string::npos);
    EXPECT_GE(WinExec("Notepad.exe C:\\README.TXT", SW_SHOWNORMAL), 32u);
    // The DOS path reaches the host program as its host path.
    std::string args = Ran("xdg-open");
    EXPECT_NE(args.find(h.driveDir('C') + "/README.TXT"), std::string::npos) << args;
}

}  // namespace
