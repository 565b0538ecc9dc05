// Modules, version, module file name, the clock, WinExec results, selectors and the _l* file
// calls with sharing modes.
#include <cstring>

#include "platform/kernel/kernel_fixture.h"

namespace {

// Checks the Windows kernel calls against small temporary drives that the KernelTest fixture
// supplies. Tests put host files under windir, root or ddir, call the Windows API with DOS names,
// and compare return codes and reported paths. Entry does nothing; only its address matters, as
// the procedure that GetProcAddress must hand back. State set through the API, such as the clock
// source or the error mode, is changed within the test that reads it.
void Entry() {}

class ServicesTest : public KernelTest {
    // A module listed here stays unloadable even after RegisterBuiltinModule is called for it,
    // which the CommDlg.DLL case relies on.
    void Customize(plat::PlatformConfig &cfg) override { cfg.absentModules = {"CommDlg.DLL"}; }
};

TEST_F(ServicesTest, BuiltinModulesByName) {
    plat::RegisterBuiltinModule("PDF.drv", {{"EXTDEVICEMODE", &Entry}});
    plat::RegisterBuiltinModule("CommDlg.DLL", {{"ChooseFont", &Entry}});
    plat::RegisterBuiltinModule("Shell.DLL", {{"DragAcceptFiles", &Entry}});
    HINSTANCE pdf = LoadLibrary("pdf.DRV");
    // Results up to 32 are error codes, not handles; 2 below means file not found.
    ASSERT_GT(pdf, 32);
    EXPECT_EQ(LoadLibrary("PDF.DLL"), pdf);  // the extension does not matter
    EXPECT_EQ(GetProcAddress(pdf, "ExtDeviceMode"), &Entry);
    EXPECT_EQ(GetProcAddress(pdf, "DeviceMode"), nullptr);
    EXPECT_GT(LoadLibrary("SHELL.DLL"), 32);
    EXPECT_EQ(LoadLibrary("CommDlg.DLL"), 2);  // configured absent
    EXPECT_EQ(LoadLibrary("nosuch.drv"), 2);
    FreeLibrary(pdf);
}

TEST_F(ServicesTest, VersionAndModuleName) {
    DWORD v = GetVersion();
    EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
    EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
    char buf[170];
    EXPECT_EQ(GetModuleFileName(GetCurrentInstance(), buf, sizeof buf), 16);
    EXPECT_STREQ(buf, "C:\\QUEN\\QUEN.EXE");
    GetWindowsDirectory(buf, sizeof buf);
    EXPECT_STREQ(buf, "C:\\WINDOWS");
    // SetErrorMode returns the previous mode, so the second call both proves the first took effect
    // and puts 0 back.
    EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), 0u);
    EXPECT_EQ(SetErrorMode(0), (UINT)SEM_NOOPENFILEERRORBOX);
    DWORD t = 1000;
    // The lambda captures t by reference, so assigning t moves the clock without registering it
    // again.
    plat::SetClockSource([&] { return t; });
    EXPECT_EQ(GetTickCount(), 1000u);
    t = 5000;
    EXPECT_EQ(GetCurrentTime(), 5000u);
}

TEST_F(ServicesTest, WinExecFailsForMissingPrograms) {
    for (const char *cmd : {"no-such-program-quen", "C:\\NOSUCH.EXE file.txt", "FOO.EXE", ""})
        EXPECT_LT(WinExec(cmd, 1), 32u) << cmd;
    // An alias from the platform settings names the host program.
    Write(windir + "/QUENPLAT.INI",
          "[Programs]\nmyed.exe=true %*\nbroken.exe=no-such-program-quen\n");
    EXPECT_EQ(WinExec("MYED.EXE C:\\A.TXT", 1), 33u);
    EXPECT_LT(WinExec("broken.exe", 1), 32u);
}

TEST_F(ServicesTest, SelectorsReachRealModeMemory) {
    WORD sel = AllocSelector(GetDS());
    ASSERT_NE(sel, 0);
    EXPECT_EQ(SetSelectorLimit(sel, 0xFFFF), 0);
    SetSelectorBase(sel, 0x1000);
    // Base 0x1000 plus offset 0x10 is 0x1010, the same byte as offset 0 once the base is moved
    // there.
    unsigned char *a = (unsigned char *)SelectorPointer(sel, 0x10);
    SetSelectorBase(sel, 0x1010);
    EXPECT_EQ(SelectorPointer(sel, 0), a);
    // The limit is the last valid offset: 0x0F allows 0 to 0x0F, so 0x10 is the first one refused.
    SetSelectorLimit(sel, 0x0F);
    EXPECT_EQ(SelectorPointer(sel, 0x10), nullptr);  // beyond the limit
    EXPECT_EQ(FreeSelector(sel), 0);
    EXPECT_EQ(SelectorPointer(sel, 0), nullptr);
}

TEST_F(ServicesTest, FileCallsWithDosPathsAndSharing) {
    HFILE w = _lcreat("C:\\NOTES.TXT", 0);
    ASSERT_NE(w, HFILE_ERROR);
    EXPECT_EQ(_lwrite(w, "hello world", 11), 11u);
    EXPECT_EQ(_lclose(w), 0);
    HFILE r1 = _lopen("c:\\notes.txt", OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(r1, HFILE_ERROR);
    HFILE r2 = _lopen("C:NOTES.TXT", OF_READ | OF_SHARE_DENY_WRITE);  // another reader is fine
    EXPECT_NE(r2, HFILE_ERROR);
    EXPECT_EQ(_lopen("C:\\NOTES.TXT", OF_WRITE), HFILE_ERROR);  // a writer is not
    EXPECT_EQ(DosExtendedError(), (unsigned)DOSERR_SHARING_VIOLATION);
    EXPECT_EQ(_lfilelength(r1), 11);
    // Skipping the 6 bytes of "hello " leaves 5 of 11, so the 16-byte read below returns 5.
    EXPECT_EQ(_llseek(r1, 6, 0), 6);
    char buf[16] = {};
    EXPECT_EQ(_lread(r1, buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_GT(_lfiletime(r1), 0);
    _lclose(r1);
    _lclose(r2);
    EXPECT_EQ(_lopen("C:\\MISSING.TXT", OF_READ), HFILE_ERROR);
    EXPECT_EQ(DosExtendedError(), (unsigned)DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(_lopen("C:\\NODIR\\X.TXT", OF_READ), HFILE_ERROR);
    EXPECT_EQ(DosExtendedError(), (unsigned)DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(_lread(12345, buf, 1), (UINT)-1);
}

TEST_F(ServicesTest, OpenFileSearchesAndReportsFullPath) {
    Write(windir + "/VGA128.FON", "x");
    Write(root + "/prog/quen.hlp", "x");
    OFSTRUCT of;
    EXPECT_NE(OpenFile("vga128.fon", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\VGA128.FON");
    EXPECT_NE(OpenFile("QUEN.HLP", &of, OF_EXIST | OF_SHARE_DENY_WRITE), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\QUEN\\QUEN.HLP");
    EXPECT_EQ(OpenFile("absent.fon", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, DOSERR_FILE_NOT_FOUND);
    // The drive number counts from A as 1, so 4 selects D, and the bare name below is then found
    // in D's current directory.
    _chdir("D:\\");
    _chdrive(4);
    Write(ddir + "/here.txt", "abc");
    HFILE h = OpenFile("HERE.TXT", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "D:\\HERE.TXT");
    _lclose(h);
}

}  // namespace
