// View windows on the headless platform: the viewer's state reset and a small frame with an
// MDI client standing in for the shell's frame. A fixture calls ResetViewer, sets what its
// tests need (hooks, settings), then CreateViewFrame; CloseViewFrame undoes both.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/app_state.h"
#include "app/pending.h"
#include "app/settings.h"
#include "common/app_reset.h"
#include "common/viewer_blocks.h"
#include "platform/automation/test_harness.h"
#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/view_window.h"

namespace quen_test {

inline LRESULT ViewTestFrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefFrameProc(w, g_app.mdiClient, m, wp, lp);
}

// Fresh application, settings and viewer state with black on white text, tab stops of 8 and
// the block buffer locked; message boxes answer Yes.
inline void ResetViewer(DWORD blockPointers) {
    ResetAppState();
    g_settings.Tabs = 8;
    g_settings.TextColor = RGB(0, 0, 0);
    g_settings.BackgndColor = RGB(255, 255, 255);
    UseViewerBlocks(blockPointers);
    if (::testing::Test::HasFatalFailure()) return;
    InitFileBuffer();
    plat::test::AnswerMessageBoxes([](HWND, LPCSTR, LPCSTR, UINT) { return IDYES; });
}

// The frame (width x height) with its MDI client, and the view class on a white brush.
inline void CreateViewFrame(plat::test::Harness &h, int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewTestFrameProc;
    wc.lpszClassName = "ViewTestFrame";
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    RegisterClass(&wc);
    WNDCLASS vc{};
    vc.lpfnWndProc = QUENMDICHILDWNDPROC;
    vc.cbWndExtra = 8;
    vc.lpszClassName = VIEW_CLASS;
    vc.hCursor = LoadCursor(0, IDC_ARROW);
    g_app.viewBackBrush = (HBRUSH)GetStockObject(WHITE_BRUSH);
    g_app.viewBackColor = RGB(255, 255, 255);
    vc.hbrBackground = g_app.viewBackBrush;
    RegisterClass(&vc);
    g_app.frame = CreateWindow("ViewTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               width, height, 0, 0, 0, nullptr);
    CLIENTCREATESTRUCT ccs{0, 4100};
    RECT rc;
    GetClientRect(g_app.frame, &rc);
    g_app.mdiClient = CreateWindow("mdiclient", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, rc.right,
                                   rc.bottom, g_app.frame, (HMENU)10000, 0, &ccs);
    ASSERT_TRUE(g_app.mdiClient);
    InitViewerState();
    h.pump();
}

inline void CloseViewFrame() {
    g_app.shuttingDown = TRUE;
    if (g_app.frame) DestroyWindow(g_app.frame);
    DropViewerBlocks();
    ResetAppState();
}

// A fixture with nothing more to set: a 1024x768 frame over viewer blocks of 64 entries.
class ViewFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<plat::test::Harness>();
        ResetViewer(64);
        if (HasFatalFailure()) return;
        CreateViewFrame(*h_, 1024, 768);
    }
    void TearDown() override {
        CloseViewFrame();
        h_.reset();
    }
    std::unique_ptr<plat::test::Harness> h_;
};

}  // namespace quen_test
