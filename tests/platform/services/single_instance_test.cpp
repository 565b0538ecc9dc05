// The single-instance listener in-process: the socket's place and modes, well-formed requests
// reaching the frame, and malformed ones dropped without harm. (Two real processes are tested
// end to end in tests/e2e/services.)
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/automation/test_harness.h"
#include "platform/host/backend.h"
#include "platform/services/single_instance.h"
#include "services_fixture.h"
#include "windows.h"

namespace {

std::vector<std::string> s_opened;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && wp == 101) {
        s_opened.push_back(lp ? reinterpret_cast<const char *>(lp) : "(null)");
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

std::string Message(char kind, const std::string &text) {
    uint32_t n = uint32_t(1 + text.size());
    std::string m = "QUEN";
    for (int i = 0; i < 4; ++i) m += char((n >> (8 * i)) & 0xFF);
    return m + kind + text;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtimeDir_.make("svc-run"));
        runtime = runtimeDir_.str();
        env.set("XDG_RUNTIME_DIR", runtime);
        s_opened.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = GetCurrentInstance();
        wc.lpszClassName = "QuenMainClass";
        RegisterClass(&wc);
        frame = CreateWindow("QuenMainClass", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0,
                             GetCurrentInstance(), nullptr);
        ShowWindow(frame, SW_SHOWNORMAL);
        h.pump();
        ASSERT_FALSE(plat::ConnectRunningInstance());  // nobody runs: this one listens
        path = plat::InstanceSocketPath();
    }
    void TearDown() override { plat::StopInstanceService(); }
    // Sends raw bytes as one connection, then lets the listener read until it has acted.
    void Send(const std::string &bytes, std::function<bool()> done = nullptr) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        if (!bytes.empty()) {
            ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size());
        }
        close(fd);
        if (bytes.empty()) return;  // nothing for the listener to act on
        int before = plat::DroppedInstanceMessages();
        size_t opened = s_opened.size();
        if (!done)
            done = [&] {
                return plat::DroppedInstanceMessages() != before || s_opened.size() != opened;
            };
        for (int i = 0; i < 200 && !done(); ++i) {
            plat::PollExternalSources(20);
            h.pump();
        }
    }
    plat::test::Harness h;
    svc_test::EnvGuard env;
    quen_test::TempFolder runtimeDir_;
    std::string runtime, path;
    HWND frame = 0;
};

TEST_F(SingleInstanceTest, SocketIsPrivateAndKeyedByTheWindowsDirectory) {
    ASSERT_EQ(path.compare(0, runtime.size() + 6, runtime + "/quen/"), 0) << path;
    struct stat st;
    ASSERT_EQ(lstat((runtime + "/quen").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    plat::StopInstanceService();
    EXPECT_NE(lstat(path.c_str(), &st), 0) << "the socket file stays after the listener closed";
}

TEST_F(SingleInstanceTest, OpenRequestReachesTheFrameAndRaiseRestoresIt) {
    Send(Message('O', "C:\\NOTES\\TODO.TXT"));
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], "C:\\NOTES\\TODO.TXT");
    Send(Message('O', ""));  // an empty command line arrives as the empty text
    ASSERT_EQ(s_opened.size(), 2u);
    EXPECT_EQ(s_opened[1], "");

    ShowWindow(frame, SW_MINIMIZE);
    h.pump();
    ASSERT_TRUE(IsIconic(frame));
    Send(Message('R', ""), [&] { return !IsIconic(frame); });
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(plat::DroppedInstanceMessages(), 0);
}

TEST_F(SingleInstanceTest, MalformedRequestsAreDropped) {
    std::string big(plat::kInstanceMaxText + 10, 'x');
    std::string tooLong = "QUEN";
    uint32_t n = uint32_t(big.size() + 1);
    for (int i = 0; i < 4; ++i) tooLong += char((n >> (8 * i)) & 0xFF);
    tooLong += 'O' + big;
    const std::string cases[] = {
        std::string("HELO\x05\0\0\0Oabcd", 13),     // wrong magic
        std::string("QUEN\0\0\0\0", 8),             // empty body
        tooLong,                                    // longer than allowed
        Message('O', std::string("a\0b", 3)),       // a NUL inside the text
        Message('X', "abc"),                        // unknown kind
        Message('R', "extra"),                      // raise carries no text
        Message('O', "abc").substr(0, 10),          // cut short, then closed
        Message('O', "one") + Message('O', "two"),  // one message per connection
    };
    int dropped = 0;
    for (const std::string &c : cases) {
        Send(c);
        EXPECT_EQ(plat::DroppedInstanceMessages(), ++dropped) << "not dropped: case " << dropped;
    }
    EXPECT_TRUE(s_opened.empty());
    // A connection that sends nothing is no request and no harm; the listener still serves.
    Send("");
    Send(Message('O', "C:\\AFTER.TXT"));
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], "C:\\AFTER.TXT");
}

TEST_F(SingleInstanceTest, UnsafeRuntimeFolderDisablesTheLink) {
    plat::StopInstanceService();
    // The folder is someone else's link: no socket is made there, the program runs alone.
    quen_test::TempFolder otherDir, rt2Dir;
    ASSERT_TRUE(otherDir.make("svc-other"));
    ASSERT_TRUE(rt2Dir.make("svc-run2"));
    std::string other = otherDir.str();
    std::string rt2 = rt2Dir.str();
    ASSERT_EQ(symlink(other.c_str(), (rt2 + "/quen").c_str()), 0);
    env.set("XDG_RUNTIME_DIR", rt2);
    EXPECT_EQ(plat::InstanceSocketPath(), "");
    EXPECT_FALSE(plat::ConnectRunningInstance());
    EXPECT_TRUE(std::filesystem::is_empty(other));
}

}  // namespace
