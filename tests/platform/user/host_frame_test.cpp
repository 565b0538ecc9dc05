// The frame as the host window, with a backend that records what the window system asks of
// the host: the frame covers the screen with its caption outside it and follows a resize, its
// title and show commands go to the host window, and its placement is the host window's.
#include "platform/user/host_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/test_harness.h"
#include "platform/user/backend.h"
#include "platform/user/input.h"
#include "platform/user/screen.h"
#include "windows.h"

namespace {

// Forwards to the headless backend in use, recording the host window requests.
class RecordingBackend : public plat::Backend {
public:
    explicit RecordingBackend(plat::Backend *inner) : inner_(inner) {}
    const char *name() const override { return "recording"; }
    void present(cairo_surface_t *s, const RECT &r) override { inner_->present(s, r); }
    bool pump(int ms) override { return inner_->pump(ms); }
    DWORD now() override { return inner_->now(); }
    void advance(DWORD ms) override { inner_->advance(ms); }
    std::shared_ptr<const std::string> getClipboardText() override {
        return inner_->getClipboardText();
    }
    void setClipboardText(std::shared_ptr<const std::string> t) override {
        inner_->setClipboardText(std::move(t));
    }
    void setCursorImage(const uint32_t *, int, int, int, int) override {}
    bool isHeadless() const override { return false; }
    void setTitle(const std::string &t) override { titles.push_back(t); }
    void showHost(int cmd) override {
        shows.push_back(cmd);
        state = cmd == SW_RESTORE ? SW_SHOWNORMAL : cmd == SW_MINIMIZE ? SW_SHOWMINIMIZED : cmd;
    }
    int hostState() const override { return state; }
    bool hostPlacement(RECT &r) const override {
        r = place;
        return true;
    }
    void placeHost(const RECT &r) override {
        place = r;
        plat::InputScreenResize(r.right - r.left, r.bottom - r.top);
    }
    std::vector<std::string> titles;
    std::vector<int> shows;
    int state = SW_SHOWNORMAL;
    RECT place{0, 0, 0, 0};

private:
    plat::Backend *inner_;
};

class HostFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_ = plat::CurrentBackend();
        rec_ = std::make_unique<RecordingBackend>(headless_);
        plat::SetCurrentBackend(rec_.get());
        plat::EnableHostFrame(true);
    }
    void TearDown() override {
        plat::EnableHostFrame(false);
        plat::SetCurrentBackend(headless_);
    }
    HWND Frame(int x, int y, int w, int hgt) {
        HWND f = CreateWindow("Frame", "QUEN", WS_OVERLAPPEDWINDOW, x, y, w, hgt, 0, 0, 0, nullptr);
        ShowWindow(f, SW_SHOWNORMAL);
        h.pump();
        return f;
    }
    plat::test::Harness h;
    plat::Backend *headless_ = nullptr;
    std::unique_ptr<RecordingBackend> rec_;
};

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterFrame() {
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "Frame";
    RegisterClass(&wc);
}

TEST_F(HostFrameTest, FrameCoversTheHostWindowAndFollowsIt) {
    RegisterFrame();
    HWND f = Frame(50, 100, 600, 400);
    // The host window took the frame's place; the screen is its content.
    EXPECT_EQ(rec_->place.left, 50);
    EXPECT_EQ(rec_->place.top, 100);
    EXPECT_EQ(plat::ScreenWidth(), 600);
    EXPECT_EQ(plat::ScreenHeight(), 400);
    RECT c;
    GetClientRect(f, &c);
    POINT o{0, 0};
    ClientToScreen(f, &o);
    // The client starts at the screen's top left and fills it: caption and borders lie outside.
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(c.right, 600);
    EXPECT_EQ(c.bottom, 400);
    plat::InputScreenResize(900, 650);
    h.pump();
    GetClientRect(f, &c);
    EXPECT_EQ(c.right, 900);
    EXPECT_EQ(c.bottom, 650);
    // The placement is the host window's.
    WINDOWPLACEMENT wp{};
    rec_->place = RECT{10, 20, 910, 670};
    ASSERT_TRUE(GetWindowPlacement(f, &wp));
    EXPECT_EQ(wp.rcNormalPosition.left, 10);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 670);
    DestroyWindow(f);
}

TEST_F(HostFrameTest, TitleAndShowCommandsGoToTheHostWindow) {
    RegisterFrame();
    HWND f = Frame(0, 0, 500, 300);
    ASSERT_FALSE(rec_->titles.empty());
    EXPECT_EQ(rec_->titles.back(), "QUEN");
    SetWindowText(f, "QUEN - C:\\NOTES.TXT");
    EXPECT_EQ(rec_->titles.back(), "QUEN - C:\\NOTES.TXT");
    rec_->shows.clear();
    // The frame's own commands, as from its system menu, act on the host window; the frame
    // itself stays shown over the screen, neither iconic nor zoomed.
    SendMessage(f, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(f, WM_SYSCOMMAND, SC_RESTORE, 0);
    SendMessage(f, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ShowWindow(f, SW_RESTORE);
    h.pump();
    std::vector<int> want = {SW_MINIMIZE, SW_RESTORE, SW_SHOWMAXIMIZED, SW_RESTORE};
    EXPECT_EQ(rec_->shows, want);
    EXPECT_TRUE(IsWindowVisible(f));
    EXPECT_FALSE(IsIconic(f));
    EXPECT_FALSE(IsZoomed(f));
    // A second frame-like window is an ordinary window on the screen.
    HWND other =
        CreateWindow("Frame", "Other", WS_OVERLAPPEDWINDOW, 5, 5, 200, 100, 0, 0, 0, nullptr);
    rec_->shows.clear();
    ShowWindow(other, SW_SHOWMINIMIZED);
    EXPECT_TRUE(rec_->shows.empty());
    EXPECT_TRUE(IsIconic(other));
    DestroyWindow(other);
    DestroyWindow(f);
}

}  // namespace
