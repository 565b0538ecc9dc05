// The print job in-process on the real frame, read back from the PDF printer: a list prints
// its selected items, or all of them when none is selected; Cancel from the abort dialog stops
// the job after the current line.
#include <array>
#include <cstdio>
#include <string>

#include "platform/automation/test_harness.h"
#include "print/print_state.h"
#include "shell/frame.h"
#include "shell/shell_fixture.h"

namespace {

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        out_ = fs::path(h_.windowsDir()) / "out";
        fs::create_directories(out_);
        WriteFileText(fs::path(h_.windowsDir()) / "WIN.INI",
                      "[windows]\ndevice=PDF,PDF," + out_.string() + "\n");
        WriteFileText(fs::path(h_.windowsDir()) / "QUEN.INI", "[QUEN for Windows]\nAutoOpen=0\n");
        HINSTANCE inst = GetCurrentInstance();
        ASSERT_TRUE(InitApplication(inst));
        ASSERT_TRUE(InitInstance(inst, SW_SHOWNORMAL));
        h_.pump();
        RemoveSplash();
        h_.pump();
        g_printer = PrinterChoice{};
    }
    void TearDown() override {
        if (g_app.frame && IsWindow(g_app.frame)) DestroyWindow(g_app.frame);
        UnregisterClass(FRAME_CLASS, GetCurrentInstance());
        if (g_printer.devMode) LocalFree(g_printer.devMode);
        g_printer = PrinterChoice{};
        quen_test::ResetAppState();
    }
    // The text of the one PDF in the port's folder (removed afterwards), or "" when none.
    std::string PdfText() {
        std::string text;
        for (const auto &e : fs::directory_iterator(out_)) {
            std::string cmd = "pdftotext '" + e.path().string() + "' - 2>/dev/null";
            if (FILE *p = popen(cmd.c_str(), "r")) {
                std::array<char, 256> buf;
                while (fgets(buf.data(), buf.size(), p)) text += buf.data();
                pclose(p);
            }
            fs::remove(e.path());
        }
        return text;
    }
    plat::test::Harness h_;
    fs::path out_;
};

}  // namespace

TEST_F(PrintJobTest, AListPrintsItsSelectedItemsOrAll) {
    if (system("command -v pdftotext > /dev/null") != 0) GTEST_SKIP() << "no pdftotext";
    HWND list = CreateWindow("listbox", "", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 100, 100, g_app.frame,
                             (HMENU)5, g_app.instance, nullptr);
    for (const char *item : {"first item", "second item", "third item"})
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)item);
    EXPECT_EQ(h_.modal([&] { return PrintWindow(list, PRINT_LIST); }, {"key Enter"}), 1);
    std::string all = PdfText();
    for (const char *item : {"first item", "second item", "third item"})
        EXPECT_NE(all.find(item), std::string::npos) << item;
    SendMessage(list, LB_SETSEL, TRUE, 1);
    EXPECT_EQ(h_.modal([&] { return PrintWindow(list, PRINT_LIST); }, {"key Enter"}), 1);
    std::string selected = PdfText();
    EXPECT_NE(selected.find("second item"), std::string::npos);
    EXPECT_EQ(selected.find("first item"), std::string::npos);
    EXPECT_EQ(selected.find("third item"), std::string::npos);
    // Cancel in the Print dialog sends nothing.
    EXPECT_EQ(h_.modal([&] { return PrintWindow(list, PRINT_LIST); }, {"key Esc"}), 0);
    EXPECT_EQ(PdfText(), "");
}

TEST_F(PrintJobTest, CancelStopsAfterTheCurrentLineAndLeavesNoPdf) {
    HWND list = CreateWindow("listbox", "", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 100, 100, g_app.frame,
                             (HMENU)5, g_app.instance, nullptr);
    for (int i = 1; i <= 2000; ++i) {
        char item[32];
        snprintf(item, sizeof item, "item %d", i);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)item);
    }
    // The second Enter waits in the queue behind OK until the job's abort procedure takes it
    // to the abort dialog, whose Cancel button has the focus.
    EXPECT_EQ(h_.modal([&] { return PrintWindow(list, PRINT_LIST); }, {"key Enter*2"}), 0);
    EXPECT_TRUE(g_job.aborted);
    // Stopped inside the first page: no page was ejected after the Cancel.
    EXPECT_EQ(g_job.pageNumber, 1);
    EXPECT_GT(g_job.lineOnPage, 1);
    EXPECT_LT(g_job.lineOnPage, g_job.linesPerPage);
    EXPECT_TRUE(fs::is_empty(out_)) << "no PDF, finished or hidden";
    EXPECT_TRUE(IsWindowEnabled(g_app.frame));
}
