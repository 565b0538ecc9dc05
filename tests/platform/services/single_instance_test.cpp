// The single-instance listener in-process: the socket's place and modes, well-formed requests
// reaching the frame, and malformed ones dropped without harm. (Two real processes are tested
// end to end in tests/e2e/services.)
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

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
    // A connection to the listener, left open.
    int Connect() {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    // Polls and pumps until `done` holds (at most about four seconds).
    bool RunUntil(std::function<bool()> done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            plat::PollExternalSources(20);
            h.pump();
        }
        return done();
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

// Many requests read in one poll round: each keeps its own text until the frame took it.
TEST_F(SingleInstanceTest, BurstOfRequestsEachOpenTheirOwnText) {
    std::vector<std::string> want;
    std::vector<int> fds;
    for (int i = 0; i < 16; ++i) {
        want.push_back("C:\\BURST\\F" + std::to_string(i) + ".TXT");
        int fd = Connect();
        ASSERT_GE(fd, 0);
        std::string m = Message('O', want.back());
        ASSERT_EQ(send(fd, m.data(), m.size(), MSG_NOSIGNAL), (ssize_t)m.size());
        fds.push_back(fd);
    }
    EXPECT_TRUE(RunUntil([&] { return s_opened.size() >= want.size(); }));
    for (int fd : fds) close(fd);
    std::vector<std::string> got = s_opened;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST_F(SingleInstanceTest, ThousandSimultaneousRequestsEachArrive) {
    constexpr int kClients = 4, kEach = 250;
    std::thread senders[kClients];
    for (int c = 0; c < kClients; ++c) {
        senders[c] = std::thread([this, c] {
            for (int i = 0; i < kEach; ++i) {
                int fd = Connect();
                if (fd < 0) continue;
                std::string m = Message('O', std::to_string(c) + "-" + std::to_string(i));
                (void)!send(fd, m.data(), m.size(), MSG_NOSIGNAL);
                close(fd);
            }
        });
    }
    for (int i = 0; i < 5000 && s_opened.size() < size_t(kClients * kEach); ++i) {
        plat::PollExternalSources(20);
        h.pump();
    }
    for (auto &t : senders) t.join();
    std::vector<std::string> got = s_opened;
    std::sort(got.begin(), got.end());
    got.erase(std::unique(got.begin(), got.end()), got.end());
    EXPECT_EQ(got.size(), size_t(kClients * kEach));
    EXPECT_EQ(s_opened.size(), size_t(kClients * kEach));
}

// Clients that connect and never send neither keep others out nor stay for ever; a request
// taken is acknowledged with 'K', a dropped one is not.
TEST_F(SingleInstanceTest, IdleConnectionsNeverLockOthersOut) {
    std::vector<int> idle;
    for (int i = 0; i < 16; ++i) {
        int fd = Connect();
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
        plat::PollExternalSources(20);
    }
    int fd = Connect();
    ASSERT_GE(fd, 0);
    std::string m = Message('O', "C:\\LATE.TXT");
    ASSERT_EQ(send(fd, m.data(), m.size(), MSG_NOSIGNAL), (ssize_t)m.size());
    ASSERT_TRUE(RunUntil([&] { return !s_opened.empty(); }));
    EXPECT_EQ(s_opened[0], "C:\\LATE.TXT");
    char ack = 0;
    pollfd p = {fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_EQ(recv(fd, &ack, 1, 0), 1);
    EXPECT_EQ(ack, 'K');
    close(fd);

    // An idle one is closed by the listener once it has waited too long.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    int late = Connect();  // the next arrival sweeps out the idle ones
    ASSERT_GE(late, 0);
    RunUntil([&] {
        pollfd q = {idle[0], POLLIN, 0};
        return poll(&q, 1, 0) == 1;
    });
    EXPECT_EQ(recv(idle[0], &ack, 1, MSG_DONTWAIT), 0) << "an idle connection stayed open";
    for (int i : idle) close(i);
    close(late);

    int bad = Connect();
    std::string junk = Message('X', "abc");
    ASSERT_EQ(send(bad, junk.data(), junk.size(), MSG_NOSIGNAL), (ssize_t)junk.size());
    int before = plat::DroppedInstanceMessages();
    RunUntil([&] { return plat::DroppedInstanceMessages() > before; });
    EXPECT_EQ(recv(bad, &ack, 1, 0), 0) << "a dropped request was acknowledged";
    close(bad);
}

// A listener that takes connections but never answers (a copy hung, or someone else's
// stand-in): a new start says so and runs alone; it never counts as handed over.
TEST_F(SingleInstanceTest, UnansweredHandOverIsNoSuccess) {
    plat::StopInstanceService();
    int lfd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(bind(lfd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(lfd, 16), 0);
    std::thread mute([lfd] {
        int fd = accept(lfd, nullptr, nullptr);
        char buf[64];
        (void)!recv(fd, buf, sizeof buf, 0);
        close(fd);  // read, then hang up without acknowledging
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::ConnectRunningInstance());
    std::string err = testing::internal::GetCapturedStderr();
    mute.join();
    close(lfd);
    unlink(path.c_str());
    EXPECT_NE(err.find("does not answer"), std::string::npos) << err;
    EXPECT_EQ(plat::AttachRunningInstance(), 0) << "counted as a second copy";
}

TEST_F(SingleInstanceTest, LongRuntimePathFallsBackToAShortPrivateOne) {
    plat::StopInstanceService();
    quen_test::TempFolder deepDir, tmpDir;
    ASSERT_TRUE(deepDir.make("svc-deep"));
    ASSERT_TRUE(tmpDir.make("svc-tmp"));
    std::string deep = deepDir.str() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    std::filesystem::create_directories(deep);
    env.set("XDG_RUNTIME_DIR", deep);
    env.set("TMPDIR", tmpDir.str());
    std::string p = plat::InstanceSocketPath();
    std::string fallback = tmpDir.str() + "/quen-" + std::to_string(getuid()) + "/";
    EXPECT_EQ(p.compare(0, fallback.size(), fallback), 0) << p;
    EXPECT_FALSE(plat::ConnectRunningInstance());
    struct stat st;
    EXPECT_EQ(lstat(p.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << "no listener on the short path";
}

TEST_F(SingleInstanceTest, PlantedFallbackFolderIsRefusedAndSaidOnce) {
    plat::StopInstanceService();
    quen_test::TempFolder tmpDir, otherDir;
    ASSERT_TRUE(tmpDir.make("svc-tmp"));
    ASSERT_TRUE(otherDir.make("svc-other"));
    std::string planted = tmpDir.str() + "/quen-" + std::to_string(getuid());
    ASSERT_EQ(symlink(otherDir.str().c_str(), planted.c_str()), 0);
    env.unset("XDG_RUNTIME_DIR");
    env.set("TMPDIR", tmpDir.str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::ConnectRunningInstance());
    EXPECT_FALSE(plat::ConnectRunningInstance());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("single instance is off"), std::string::npos) << err;
    EXPECT_EQ(err.find("single instance is off"), err.rfind("single instance is off")) << err;
    EXPECT_TRUE(std::filesystem::is_empty(otherDir.str()));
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
