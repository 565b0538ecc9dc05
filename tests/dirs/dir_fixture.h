// Directory windows on the headless platform: a frame with its MDI client, the directory
// classes and pictures, the hooks, a drive D: on a temporary folder, and message boxes
// recorded and answered by a table the test sets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pending.h"
#include "common/view_frame.h"
#include "dirs/dir_state.h"
#include "dirs/dirs.h"
#include "platform/automation/test_harness.h"
#include "shell/dir_hooks.h"

namespace quen_test {

struct Box {
    std::string text, caption;
    UINT type;
};

class DirFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::test::HarnessOptions o;
        o.extraDrives = "DE";
        h_ = std::make_unique<plat::test::Harness>(o);
        ResetViewer(64);
        if (HasFatalFailure()) return;
        g_settings.DirTextColor = RGB(0, 0, 0);
        g_settings.DirBackgndColor = RGB(255, 255, 255);
        g_settings.ConfirmDelete = 1;
        boxes_.clear();
        answer_ = [](const Box &) { return IDYES; };
        plat::test::AnswerMessageBoxes([this](HWND, LPCSTR t, LPCSTR c, UINT type) {
            Box b{t ? t : "", c ? c : "", type};
            boxes_.push_back(b);
            return answer_(b);
        });
        CreateViewFrame(*h_, 1024, 768);
        RegisterDirClasses();
        for (int i = 0; i < BMP_COUNT; ++i)
            g_app.bitmaps[i] = LoadBitmap(g_app.instance, kBitmapNames[i]);
        InstallDirHooks();
        g_dir = DirCurrent{};
        d_ = h_->driveDir('D');
        unsigned n;
        _dos_setdrive(4, &n);
        _chdir("D:\\");
    }
    void TearDown() override {
        plat::test::AnswerMessageBoxes(nullptr);
        CloseViewFrame();
        for (HBITMAP &b : g_app.bitmaps) b = 0;
        g_dir = DirCurrent{};
        g_dirHooks = DirHooks{};
        h_.reset();
    }
    static void RegisterDirClasses() {
        struct C {
            const char *name;
            WNDPROC proc;
            UINT style;
            int extra;
        } classes[] = {{"QuenDirClass", QUENDIRWNDPROC, 0, 12},
                       {"QuenDiskClass", QUENDISKWNDPROC, CS_DBLCLKS, 0},
                       {"QuenSplitClass", QUENSPLITWNDPROC, CS_DBLCLKS, 0}};
        for (const C &c : classes) {
            WNDCLASS wc{};
            wc.style = c.style;
            wc.lpfnWndProc = c.proc;
            wc.cbWndExtra = c.extra;
            wc.lpszClassName = c.name;
            wc.hCursor = LoadCursor(0, IDC_ARROW);
            wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
            RegisterClass(&wc);
        }
    }
    // Writes a file under drive D: (folders made as needed).
    void Write(const std::string &rel, const std::string &bytes = "x") {
        std::filesystem::path p = std::filesystem::path(d_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void Mkdir(const std::string &rel) {
        std::filesystem::create_directories(std::filesystem::path(d_) / rel);
    }
    bool Exists(const std::string &rel) {
        std::error_code ec;
        return std::filesystem::symlink_status(std::filesystem::path(d_) / rel, ec).type() !=
               std::filesystem::file_type::not_found;
    }
    // The texts of a list box.
    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> out;
        int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char t[300] = "";
            SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)t);
            out.push_back(t);
        }
        return out;
    }
    // Opens a directory window on D: showing dir (a DOS path), pumped.
    HWND Open(const char *dir = "D:\\") {
        _chdir(dir);
        EXPECT_TRUE(OpenDirWindow("D:\\"));
        h_->pump();
        return g_dir.window;
    }
    DirWinData &Data(HWND w) { return *DirData(w); }
    // A click on a point of the window's client area (screen coordinates for the harness).
    void ClickClient(HWND w, int x, int y) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        h_->click(p.x, p.y);
    }

    std::unique_ptr<plat::test::Harness> h_;
    std::string d_;
    std::vector<Box> boxes_;
    std::function<int(const Box &)> answer_;
};

}  // namespace quen_test
