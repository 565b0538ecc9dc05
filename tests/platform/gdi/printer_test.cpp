// PDF printer DCs: their device caps per paper and orientation, jobs written into a folder
// without overwriting, the abort procedure and the hook that finishes a job.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_drive.h"
#include "gdi_fixture.h"
#include "platform/gdi/print_hooks.h"

namespace {

// Prints through PDF printer DCs whose port is a temporary folder, then judges the driver by the
// files found there. PrintPages runs a whole job with Escape: STARTDOC, then some drawing and a
// NEWFRAME for each page, then ENDDOC. Files lists the finished output, while a running job is
// visible only as a dot file. Tests that stop a job early call ABORTDOC themselves. The finisher
// hook outlives a single test, so TearDown clears it.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.make("gdi-print"));
        dir = folder_.str();
    }
    void TearDown() override {
        // The hook set by the last test captures a local string by reference, so it must be gone
        // before another job can call it.
        plat::SetPrintJobFinisher(nullptr);
        folder_.remove();
    }
    // Leaves out names that begin with a dot, which covers "." and ".." as well as the hidden file
    // of a running job. The order is whatever readdir gives, so tests index the result only when
    // it holds one name.
    std::vector<std::string> Files() {
        std::vector<std::string> out;
        if (DIR *d = opendir(dir.c_str())) {
            while (dirent *e = readdir(d))
                if (e->d_name[0] != '.') out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }
    // Returns -1 when the job does not start, the first negative NEWFRAME result when a page
    // fails, and otherwise what ENDDOC returns. After a page failure the job is not ended here;
    // that is left to the caller.
    int PrintPages(HDC dc, const char *name, int pages) {
        if (Escape(dc, STARTDOC, int(strlen(name)), name, nullptr) < 0) return -1;
        for (int p = 0; p < pages; ++p) {
            char line[32];
            // TextOut takes a length and not a terminated string, so the count from snprintf is
            // passed on: "Page 1" gives 6.
            int n = snprintf(line, sizeof line, "Page %d", p + 1);
            TextOut(dc, 300, 300, line, n);
            Rectangle(dc, 300, 600, 1200, 900);
            int r = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
            if (r < 0) return r;
        }
        return Escape(dc, ENDDOC, 0, nullptr, nullptr);
    }
    quen_test::TempFolder folder_;
    std::string dir;
};

TEST_F(PrinterTest, CapsFollowPaperAndOrientation) {
    HDC dc = CreateDC("PDF", "QUEN PDF", dir.c_str(), nullptr);
    ASSERT_NE(dc, 0);
    // At 300 dots per inch a sheet of 8.5 by 11 inches is 2550 by 3300 dots. A quarter inch is 75
    // dots, so two margins take 150 and leave 2400 by 3150.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    // The printable area: the sheet less a quarter inch on every side.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550 - 150);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300 - 150);
    POINT sheet{};
    Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &sheet);
    EXPECT_EQ(sheet.x, 2550);
    ORIENT o{};
    EXPECT_EQ(Escape(dc, GETSETPAPERORIENT, 0, nullptr, &o), DMORIENT_PORTRAIT);
    // QUERYESCSUPPORT reads the escape's number through the input pointer, so it has to be in a
    // variable.
    int q = GETPRINTINGOFFSET;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof q, reinterpret_cast<LPCSTR>(&q), nullptr), 1);
    POINT off{};
    Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &off);
    EXPECT_EQ(off.x, 75);
    DeleteDC(dc);
    DEVMODE dm{};
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPaperSize = DMPAPER_A4;
    dc = CreateDC("PDF", "QUEN PDF", dir.c_str(), &dm);
    // A4 is 210 by 297 mm: 297 / 25.4 * 300 rounds to 3508 and 210 / 25.4 * 300 to 2480. Landscape
    // puts the long side across.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508 - 150);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480 - 150);
    // The orientation is the return value, so the query works without an output buffer.
    EXPECT_EQ(Escape(dc, GETSETPAPERORIENT, 0, nullptr, nullptr), DMORIENT_LANDSCAPE);
    TEXTMETRIC tm;
    SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
    GetTextMetrics(dc, &tm);
    EXPECT_GT(tm.tmHeight, 40);  // a 300 dpi font, not the screen's 16 pixels
    DeleteDC(dc);
    EXPECT_EQ(CreateDC("NOSUCH", "x", dir.c_str(), nullptr), 0);
    EXPECT_TRUE(Files().empty());  // nothing printed, nothing written
}

TEST_F(PrinterTest, ThreePagesMakeOnePdfAndNothingIsOverwritten) {
    HDC dc = CreateDC("PDF", "QUEN PDF", dir.c_str(), nullptr);
    ASSERT_EQ(PrintPages(dc, "QUEN Print: NOTES.TXT", 3), 1);
    ASSERT_EQ(PrintPages(dc, "QUEN Print: NOTES.TXT", 1), 1);  // same name: a second file
    DeleteDC(dc);
    std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 2u);
    // The colon of the document name becomes an underscore in the file name; the second job of
    // that name gets " (2)" before the extension.
    std::string first = dir + "/QUEN Print_ NOTES.TXT.pdf";
    std::ifstream in(first, std::ios::binary);
    std::string head(5, 0);
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    // The page counts are checked only where pdfinfo is installed. The shell returns the status of
    // the last command in the pipe, so 0 means that grep found the line. The quotes keep the
    // spaces and brackets of the file names from the shell.
    if (access("/usr/bin/pdfinfo", X_OK) == 0) {
        std::string cmd = "/usr/bin/pdfinfo '" + first + "' 2>/dev/null | grep -q '^Pages: *3$'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        cmd = "/usr/bin/pdfinfo '" + dir +
              "/QUEN Print_ NOTES.TXT (2).pdf' 2>/dev/null | grep -q '^Pages: *1$'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
}

TEST_F(PrinterTest, AJobHasNoPdfNameUntilItEndsAndOriginIsThePrintableCorner) {
    HDC dc = CreateDC("PDF", "QUEN PDF", dir.c_str(), nullptr);
    const char *name = "QUEN Print: A.TXT";
    ASSERT_GT(Escape(dc, STARTDOC, int(strlen(name)), name, nullptr), 0);
    TextOut(dc, 0, 0, "Corner", 6);
    EXPECT_TRUE(Files().empty()) << "only a hidden file while the job runs";
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], "QUEN Print_ A.TXT.pdf");
    if (access("/usr/bin/pdftotext", X_OK) == 0) {
        // (0, 0) lies a quarter inch (18 points) in from the sheet's corner.
        std::string cmd =
            "/usr/bin/pdftotext -bbox '" + dir + "/" + files[0] + "' - | grep -q 'xMin=\"18\\.'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    // A job cut short leaves nothing behind.
    ASSERT_GT(Escape(dc, STARTDOC, int(strlen(name)), name, nullptr), 0);
    Escape(dc, ABORTDOC, 0, nullptr, nullptr);
    DeleteDC(dc);
    // The one file is the PDF of the first job, which the aborted job of the same name left in
    // place.
    EXPECT_EQ(Files().size(), 1u);
    // Counts the dot names longer than two characters, which passes over "." and "..".
    int all = 0;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) all += e->d_name[0] == '.' && strlen(e->d_name) > 2;
        closedir(d);
    }
    EXPECT_EQ(all, 0) << "no hidden file left";
}

int s_abortCalls = 0;
// Returns TRUE on the first call (1 < 2) and FALSE on the second (2 < 2 fails). The count is a
// global because a plain function pointer cannot carry state.
BOOL CALLBACK AbortAfterTwo(HDC, int) { return ++s_abortCalls < 2; }

TEST_F(PrinterTest, AbortProcedureStopsTheJobAndLeavesNoFile) {
    HDC dc = CreateDC("PDF", "QUEN PDF", dir.c_str(), nullptr);
    s_abortCalls = 0;
    Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&AbortAfterTwo), nullptr);
    EXPECT_EQ(PrintPages(dc, "job", 3), SP_APPABORT);
    // Three pages were asked for, but the procedure is not called again once it has refused.
    EXPECT_EQ(s_abortCalls, 2);
    // PrintPages came back before its ENDDOC, so the job is closed off here before the folder is
    // looked at.
    Escape(dc, ABORTDOC, 0, nullptr, nullptr);
    EXPECT_TRUE(Files().empty());
    DeleteDC(dc);
}

TEST_F(PrinterTest, FinisherHookGetsThePdfAndCanFail) {
    std::string seen;
    plat::SetPrintJobFinisher([&](const std::string &path, const std::string &drv,
                                  const std::string &dev, const std::string &port,
                                  const std::function<bool()> &) {
        seen = path + "|" + drv + "|" + dev;
        // A false result from the hook must reach the program as the result of ENDDOC, which
        // PrintPages passes on as SP_ERROR.
        return false;
    });
    HDC dc = CreateDC("CUPS", "office", dir.c_str(), nullptr);
    EXPECT_EQ(PrintPages(dc, "job", 1), SP_ERROR);
    EXPECT_EQ(seen, dir + "/job.pdf|CUPS|office");
    DeleteDC(dc);
}

}  // namespace
