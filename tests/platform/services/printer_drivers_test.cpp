// The built-in printer drivers: PDF jobs read back with pdftotext/pdfinfo, the EXTDEVICEMODE
// and DEVICEMODE entries with their setup dialog and stored settings, cancelling during
// output, and CUPS jobs handed to a fake lp.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>

#include "platform/automation/test_harness.h"
#include "platform/services/services.h"
#include "services_fixture.h"
#include "windows.h"

namespace {

using svc_test::EnvGuard;
using svc_test::PdfFiles;
using svc_test::ReadFile;
using svc_test::RunTool;

class PrinterDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(outDir_.make("svc-print"));
        out = outDir_.str();
        ASSERT_TRUE(runtimeDir_.make("svc-run"));
        runtime = runtimeDir_.str();
        env.set("XDG_RUNTIME_DIR", runtime);
    }
    // Prints `pages` pages of two numbered lines each; returns ENDDOC's result or the first
    // failure.
    int PrintJob(HDC dc, int pages) {
        const char *name = "QUEN Print: LINES.TXT";
        if (Escape(dc, STARTDOC, (int)strlen(name), name, nullptr) < 0) return -100;
        for (int p = 1; p <= pages; ++p) {
            for (int l = 1; l <= 2; ++l) {
                char line[64];
                int n = snprintf(line, sizeof line, "Line %d of page %d", l, p);
                TextOut(dc, 300, 300 + l * 100, line, n);
            }
            int r = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
            if (r < 0) return r;
        }
        return Escape(dc, ENDDOC, 0, nullptr, nullptr);
    }
    EXTDEVICEMODEPROC ExtDeviceMode(const char *module, HINSTANCE *lib = nullptr) {
        HINSTANCE h = LoadLibrary(module);
        if (lib) *lib = h;
        if (h < 32) return nullptr;
        return reinterpret_cast<EXTDEVICEMODEPROC>(GetProcAddress(h, "EXTDEVICEMODE"));
    }
    plat::test::Harness h;
    EnvGuard env;
    quen_test::TempFolder outDir_, runtimeDir_;
    std::string out, runtime;
};

bool HaveTool(const char *path) { return access(path, X_OK) == 0; }

TEST_F(PrinterDriverTest, ThreePagesReadBackInOrder) {
    if (!HaveTool("/usr/bin/pdftotext") || !HaveTool("/usr/bin/pdfinfo"))
        GTEST_SKIP() << "poppler-utils missing";
    HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    ASSERT_NE(dc, 0);
    ASSERT_EQ(PrintJob(dc, 3), 1);
    DeleteDC(dc);
    auto files = PdfFiles(out);
    ASSERT_EQ(files.size(), 1u);
    std::string text = RunTool("pdftotext '" + files[0] + "' - 2>/dev/null");
    size_t pos = 0;
    for (int p = 1; p <= 3; ++p)
        for (int l = 1; l <= 2; ++l) {
            std::string want = "Line " + std::to_string(l) + " of page " + std::to_string(p);
            size_t at = text.find(want, pos);
            ASSERT_NE(at, std::string::npos) << want << " missing or out of order in:\n" << text;
            pos = at + want.size();
        }
    std::string info = RunTool("pdfinfo '" + files[0] + "' 2>/dev/null");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;  // Letter, portrait
}

TEST_F(PrinterDriverTest, ExtDeviceModeSizeCopyAndModify) {
    HINSTANCE lib;
    EXTDEVICEMODEPROC edm = ExtDeviceMode("PDF.drv", &lib);
    ASSERT_NE(edm, nullptr);
    EXPECT_NE(GetProcAddress(lib, "DeviceMode"), nullptr);  // looked up without case
    int size = edm(0, lib, nullptr, "PDF", "QUEN Print", nullptr, nullptr, 0);
    ASSERT_EQ(size, (int)sizeof(DEVMODE));

    DEVMODE cur{};
    ASSERT_EQ(edm(0, lib, &cur, "PDF", "QUEN Print", nullptr, nullptr, DM_COPY), IDOK);
    EXPECT_STREQ(cur.dmDeviceName, "PDF");
    EXPECT_EQ(cur.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(cur.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(cur.dmSize, sizeof(DEVMODE));

    // DM_MODIFY takes only the fields the block names, and only values the driver knows.
    struct Case {
        DWORD fields;
        INT16 orient, paper;
        INT16 wantOrient, wantPaper;
    } cases[] = {
        {DM_ORIENTATION | DM_PAPERSIZE, DMORIENT_LANDSCAPE, DMPAPER_A4, DMORIENT_LANDSCAPE,
         DMPAPER_A4},
        {DM_ORIENTATION, DMORIENT_LANDSCAPE, DMPAPER_A4, DMORIENT_LANDSCAPE, DMPAPER_LETTER},
        {DM_ORIENTATION | DM_PAPERSIZE, 7, 77, DMORIENT_PORTRAIT, DMPAPER_LETTER},
    };
    for (const Case &c : cases) {
        DEVMODE in = cur, res{};
        in.dmFields = c.fields;
        in.dmOrientation = c.orient;
        in.dmPaperSize = c.paper;
        ASSERT_EQ(edm(0, lib, &res, "PDF", "QUEN Print", &in, nullptr, DM_COPY | DM_MODIFY), IDOK);
        EXPECT_EQ(res.dmOrientation, c.wantOrient);
        EXPECT_EQ(res.dmPaperSize, c.wantPaper);
    }
    // Asked to copy with nowhere to copy to: an error, not a write through a null pointer.
    EXPECT_LT(edm(0, lib, nullptr, "PDF", "QUEN Print", nullptr, nullptr, DM_COPY), 0);
    // A program's block changes no stored setting.
    DEVMODE again{};
    edm(0, lib, &again, "PDF", "QUEN Print", nullptr, nullptr, DM_COPY);
    EXPECT_EQ(again.dmOrientation, DMORIENT_PORTRAIT);
    FreeLibrary(lib);
}

TEST_F(PrinterDriverTest, LandscapeDevModeSwapsTheDcAndThePdfPage) {
    if (!HaveTool("/usr/bin/pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    EXTDEVICEMODEPROC edm = ExtDeviceMode("PDF.drv");
    ASSERT_NE(edm, nullptr);
    DEVMODE in{}, dm{};
    in.dmFields = DM_ORIENTATION;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_EQ(edm(0, 0, &dm, "PDF", out.c_str(), &in, nullptr, DM_COPY | DM_MODIFY), IDOK);

    HDC portrait = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    HDC landscape = CreateDC("PDF", "PDF", out.c_str(), &dm);
    ASSERT_NE(landscape, 0);
    EXPECT_EQ(GetDeviceCaps(landscape, HORZRES), GetDeviceCaps(portrait, VERTRES));
    EXPECT_EQ(GetDeviceCaps(landscape, VERTRES), GetDeviceCaps(portrait, HORZRES));
    EXPECT_GT(GetDeviceCaps(landscape, HORZRES), GetDeviceCaps(landscape, VERTRES));
    ASSERT_EQ(PrintJob(landscape, 1), 1);
    DeleteDC(portrait);
    DeleteDC(landscape);
    auto files = PdfFiles(out);
    ASSERT_EQ(files.size(), 1u);
    std::string info = RunTool("pdfinfo '" + files[0] + "' 2>/dev/null");
    EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;
}

TEST_F(PrinterDriverTest, SetupDialogOkStoresTheChoiceAndCancelKeepsIt) {
    HINSTANCE lib;
    EXTDEVICEMODEPROC edm = ExtDeviceMode("PDF.drv", &lib);
    ASSERT_NE(edm, nullptr);
    DEVMODE dm{};
    // The dialog opens on the current settings; A4 and Landscape chosen, then OK.
    int r = h.modal(
        [&] {
            return edm(0, lib, &dm, "PDF", "QUEN Print", nullptr, nullptr, DM_COPY | DM_PROMPT);
        },
        {"key Alt+A", "key Alt+N", "key Enter"});
    ASSERT_EQ(r, IDOK);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    std::string ini = ReadFile(h.windowsDir() + "/QUENPLAT.INI");
    EXPECT_NE(ini.find("[Printer PDF]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Paper=A4"), std::string::npos) << ini;

    // A DC made without a DEVMODE uses the stored setting: A4 landscape.
    HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508 - 150);  // the printable area
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480 - 150);
    DeleteDC(dc);

    // Cancel: result 2, the output block and the stored setting stay as they were.
    DEVMODE untouched{};
    std::memset(&untouched, 0x5A, sizeof untouched);
    DEVMODE copy = untouched;
    r = h.modal(
        [&] {
            return edm(0, lib, &copy, "PDF", "QUEN Print", nullptr, nullptr, DM_COPY | DM_PROMPT);
        },
        {"key Alt+L", "key Alt+P", "key Esc"});
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(std::memcmp(&copy, &untouched, sizeof copy), 0);
    EXPECT_EQ(plat::LoadPrinterSettings("PDF").paper, DMPAPER_A4);

    // DEVICEMODE shows the same dialog and keeps the choice itself.
    auto dmProc = reinterpret_cast<DEVICEMODEPROC>(GetProcAddress(lib, "DEVICEMODE"));
    ASSERT_NE(dmProc, nullptr);
    h.modal(
        [&] {
            dmProc(0, lib, "PDF", "QUEN Print");
            return 0;
        },
        {"key Alt+L", "key Alt+P", "key Enter"});
    plat::PrinterSettings s = plat::LoadPrinterSettings("PDF");
    EXPECT_EQ(s.paper, DMPAPER_LETTER);
    EXPECT_EQ(s.orientation, DMORIENT_PORTRAIT);
    FreeLibrary(lib);
}

TEST_F(PrinterDriverTest, MalformedStoredSettingsFallBackToDefaults) {
    WritePrivateProfileString("Printer PDF", "Paper", "Tabloid\x01", "QUENPLAT.INI");
    WritePrivateProfileString("Printer PDF", "Orientation", "", "QUENPLAT.INI");
    plat::PrinterSettings s = plat::LoadPrinterSettings("PDF");
    EXPECT_EQ(s.paper, DMPAPER_LETTER);
    EXPECT_EQ(s.orientation, DMORIENT_PORTRAIT);
}

int s_drawCalls = 0;
BOOL CALLBACK CancelDuringOutput(HDC, int) { return ++s_drawCalls < 2; }

TEST_F(PrinterDriverTest, CancelDuringLongOutputEndsTheJobWithNoFurtherPage) {
    HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    s_drawCalls = 0;
    Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&CancelDuringOutput), nullptr);
    ASSERT_EQ(Escape(dc, STARTDOC, 3, "job", nullptr), 1);
    // Long output on one page: the abort procedure is asked along the way and says stop.
    for (int i = 0; i < 400; ++i) TextOut(dc, 300, 300 + i, "x", 1);
    EXPECT_EQ(s_drawCalls, 2);  // asked during the output, and not again once it said stop
    EXPECT_LT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(PdfFiles(out).empty());
    DeleteDC(dc);
}

// A fake lp on PATH: records its arguments and copies the file it was given.
class CupsTest : public PrinterDriverTest {
protected:
    void SetUp() override {
        PrinterDriverTest::SetUp();
        ASSERT_TRUE(binDir_.make("svc-bin"));
        bin = binDir_.str();
        ASSERT_TRUE(gotDir_.make("svc-got"));
        got = gotDir_.str();
        env.set("PATH", bin + ":/usr/bin:/bin");
    }
    void FakeLp(int status) {
        svc_test::WriteFile(bin + "/lp",
                            "#!/bin/sh\n"
                            "printf '%s\\n' \"$@\" > '" +
                                got +
                                "/args'\n"
                                "for last; do :; done\n"
                                "cp \"$last\" '" +
                                got +
                                "/job.pdf'\n"
                                "exit " +
                                std::to_string(status) + "\n",
                            0755);
    }
    quen_test::TempFolder binDir_, gotDir_;
    std::string bin, got;
};

TEST_F(CupsTest, JobGoesToLpAndTheSpoolFileIsRemoved) {
    FakeLp(0);
    HDC dc = CreateDC("CUPS", "office", "office", nullptr);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(PrintJob(dc, 2), 1);
    DeleteDC(dc);
    std::string args = ReadFile(got + "/args");
    ASSERT_EQ(args.compare(0, 10, "-d\noffice\n"), 0) << args;
    std::string sent = args.substr(10);
    sent.pop_back();
    EXPECT_EQ(sent.compare(0, runtime.size(), runtime), 0)
        << "spooled outside the runtime folder: " << sent;
    EXPECT_NE(access(sent.c_str(), F_OK), 0) << "spool file left behind";
    EXPECT_EQ(ReadFile(got + "/job.pdf").compare(0, 5, "%PDF-"), 0);
    if (HaveTool("/usr/bin/pdfinfo")) {
        EXPECT_NE(RunTool("pdfinfo '" + got + "/job.pdf' 2>/dev/null").find("Pages:           2"),
                  std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(
        std::string(getenv("HOME") ? getenv("HOME") : "/nonexistent") + "/office/job.pdf"));
}

TEST_F(CupsTest, FailingLpIsAFailedJob) {
    FakeLp(1);
    HDC dc = CreateDC("CUPS", "office", "office", nullptr);
    EXPECT_LT(PrintJob(dc, 1), 0);
    DeleteDC(dc);
    EXPECT_TRUE(std::filesystem::exists(got + "/args"));  // lp did run
}

// An lp that hangs with a child of its own: the wait asks the abort procedure (which keeps the
// abort dialog live); Cancel ends lp and its child, and the spool file goes.
int s_abortCalls;
BOOL CALLBACK CancelAfterThree(HDC, int) { return ++s_abortCalls < 3; }

TEST_F(CupsTest, HungLpIsCancelledWithItsChildrenAndLeavesNoSpoolFile) {
    svc_test::WriteFile(bin + "/lp",
                        "#!/bin/sh\n"
                        "for last; do :; done\n"
                        "echo \"$last\" > '" +
                            got +
                            "/spooled'\n"
                            "sleep 300 &\n"
                            "echo $! > '" +
                            got +
                            "/child'\n"
                            "wait\n",
                        0755);
    HDC dc = CreateDC("CUPS", "office", "office", nullptr);
    ASSERT_NE(dc, 0);
    s_abortCalls = 0;
    Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&CancelAfterThree), nullptr);
    EXPECT_LT(PrintJob(dc, 1), 0);
    DeleteDC(dc);
    EXPECT_GE(s_abortCalls, 3) << "the wait never asked the abort procedure";
    std::string spooled = ReadFile(got + "/spooled");
    ASSERT_FALSE(spooled.empty()) << "lp never ran";
    spooled.pop_back();
    EXPECT_FALSE(std::filesystem::exists(spooled)) << "spool file left behind: " << spooled;
    pid_t child = (pid_t)std::atoi(ReadFile(got + "/child").c_str());
    ASSERT_GT(child, 0);
    // The child was killed with lp's group; once reaped by init it is gone.
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        std::string st = ReadFile("/proc/" + std::to_string(child) + "/stat");
        gone = st.empty() || st.find(") Z") != std::string::npos;
        if (!gone) usleep(20000);
    }
    EXPECT_TRUE(gone) << "lp's child " << child << " still runs";
    if (!gone) kill(child, SIGKILL);
}

TEST_F(CupsTest, FailedJobsLeaveNoSpoolFile) {
    svc_test::WriteFile(
        bin + "/lp",
        "#!/bin/sh\nfor last; do :; done\necho \"$last\" > '" + got + "/spooled'\nexit 1\n", 0755);
    HDC dc = CreateDC("CUPS", "office", "office", nullptr);
    EXPECT_LT(PrintJob(dc, 1), 0);
    DeleteDC(dc);
    std::string spooled = ReadFile(got + "/spooled");
    ASSERT_FALSE(spooled.empty());
    spooled.pop_back();
    EXPECT_FALSE(std::filesystem::exists(spooled)) << spooled;
}

TEST_F(CupsTest, NoLpOrABadQueueNameIsAFailedJobAndRunsNothing) {
    // No lp anywhere on PATH.
    env.set("PATH", bin);
    HDC dc = CreateDC("CUPS", "office", "office", nullptr);
    EXPECT_LT(PrintJob(dc, 1), 0);
    DeleteDC(dc);
    // A queue name that lp would read as an option, or with blanks, is refused.
    env.set("PATH", bin + ":/usr/bin:/bin");
    FakeLp(0);
    for (const char *queue : {"-o", "two words"}) {
        dc = CreateDC("CUPS", queue, queue, nullptr);
        EXPECT_LT(PrintJob(dc, 1), 0) << queue;
        DeleteDC(dc);
    }
    EXPECT_FALSE(std::filesystem::exists(got + "/args"));
}

TEST_F(PrinterDriverTest, DriverModulesAndAbsentCommonDialogs) {
    // The drivers are found as the program names them; the common dialog library is absent,
    // so the program falls back to its own dialogs.
    for (const char *name : {"PDF.drv", "pdf.DRV", "CUPS.drv"}) {
        HINSTANCE lib = LoadLibrary(name);
        EXPECT_GE(lib, 32) << name;
        EXPECT_NE(GetProcAddress(lib, "EXTDEVICEMODE"), nullptr) << name;
        FreeLibrary(lib);
    }
    EXPECT_LT(LoadLibrary("CommDlg.DLL"), 32);
    EXPECT_LT(LoadLibrary("NOSUCH.drv"), 32);
}

}  // namespace
