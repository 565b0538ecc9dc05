// A running frame for the file search's tests of result windows and their commands: drive C:
// in a temporary folder, no further disks, message boxes recorded and answered Yes, and the
// items of the search-result windows read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/find_pattern.h"
#include "app/settings.h"
#include "common/app_reset.h"
#include "filesearch/file_search_commands.h"
#include "filesearch/result_window.h"
#include "filesearch/search_criteria.h"
#include "platform/automation/test_harness.h"
#include "shell/frame.h"

namespace quen_test {

class SearchFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        quen_test::ResetAppState();
        c_ = h_.driveDir('C');
        HINSTANCE inst = GetCurrentInstance();
        ASSERT_TRUE(InitApplication(inst));
        ASSERT_TRUE(InitInstance(inst, SW_SHOWNORMAL));
        h_.pump();
        g_settings.SearchDisks[0] = SEARCH_DISKS_END;
        plat::test::AnswerMessageBoxes([this](HWND, LPCSTR text, LPCSTR, UINT) {
            boxes_.push_back(text);
            return IDYES;
        });
    }
    void TearDown() override {
        plat::test::AnswerMessageBoxes(nullptr);
        if (g_app.frame && IsWindow(g_app.frame)) DestroyWindow(g_app.frame);
        UnregisterClass(FRAME_CLASS, GetCurrentInstance());
        quen_test::ResetAppState();
    }
    void Write(const std::string &name, const std::string &text) {
        std::filesystem::create_directories(std::filesystem::path(c_ + "/" + name).parent_path());
        std::ofstream(c_ + "/" + name, std::ios::binary) << text;
    }
    // The MDI children of a class, in creation order.
    std::vector<HWND> Children(const char *cls) {
        std::vector<HWND> windows;
        for (HWND w = GetWindow(g_app.mdiClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char name[32];
            GetClassName(w, name, sizeof name);
            if (!strcmp(name, cls)) windows.push_back(w);
        }
        std::sort(windows.begin(), windows.end());
        return windows;
    }
    // The items of every search-result window, in creation order.
    std::vector<std::vector<std::string>> Lists() {
        std::vector<std::vector<std::string>> out;
        for (HWND w : Children(SRCH_CLASS)) {
            HWND list = GetDlgItem(w, IDC_RESULT_LIST);
            std::vector<std::string> items;
            for (int i = 0, n = (int)SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
                char text[512];
                SendMessage(list, LB_GETTEXT, i, (LPARAM)text);
                items.push_back(text);
            }
            out.push_back(items);
        }
        return out;
    }
    // A content search of C:\*.QLG for NEEDLE into a list window (matching lines or names).
    void SearchNeedle(bool lines) {
        ASSERT_TRUE(LockViewerBlocks());
        lstrcpy(g_findPattern.findString1, "NEEDLE");
        g_criteria.containing = TRUE;
        g_criteria.listLines = lines;
        lstrcpy(g_criteria.maskText, "C:\\*.qlg");
        StartFileSearchAsk(g_app.frame, FALSE);
        h_.pump();
        UnlockViewerBlocks();
    }
    plat::test::Harness h_;
    std::string c_;
    std::vector<std::string> boxes_;
};

}  // namespace quen_test
