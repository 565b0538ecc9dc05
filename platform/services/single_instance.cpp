// The single-instance link: a Unix stream socket, mode 0600, in a 0700 folder of the user's
// runtime folder ($XDG_RUNTIME_DIR/quen; without one, or when that path is too long for a
// socket address, $TMPDIR/quen-UID or /tmp/quen-UID). The socket's name is keyed by the
// Windows directory, so copies run on separate settings (as tests do) never meet.
//
// Each request is one connection carrying one message: the 4 bytes "QUEN", a 32-bit
// little-endian body length (1 .. 1 + kInstanceMaxText), then the body: a kind byte ('R': come
// to the front, 'O': open the text that follows, no NUL in it). The listener takes connections
// only from its own user (SO_PEERCRED), reads without blocking and drops anything else:
// another user, a bad header, an oversized or short body, an unknown kind. A message taken
// is acknowledged with the one byte 'K', so the sender knows it was handed over. A connection
// that has not completed its message within kIdleTimeout is closed; when all kMaxConnections
// are taken, the oldest makes room for a new one, so idle clients never lock others out.
//
// Texts of open requests wait in a queue the listener owns until the frame has taken them:
// each request posts a thread timer message whose procedure hands the oldest text to the frame
// (SendMessage, so the frame copies it before the text is freed).
#include "platform/services/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/platform_config.h"
#include "platform/services/instance_message.h"
#include "platform/user/backend.h"

namespace plat {

namespace {

constexpr char kMagic[4] = {'Q', 'U', 'E', 'N'};
constexpr size_t kMaxConnections = 16;
constexpr HINSTANCE kRunningInstance = 0x03FE;  // what a second copy gets as hPrevInstance
constexpr char kAck = 'K';
constexpr auto kIdleTimeout = std::chrono::seconds(2);
constexpr int kAckWaitMs = 5000;

using Clock = std::chrono::steady_clock;

struct Connection {
    InstanceMessageReader reader;
    Clock::time_point since = Clock::now();
};

struct State {
    int listenFd = -1;
    std::string socketPath;
    ino_t socketInode = 0;
    bool second = false;  // a running copy answered
    HWND proxy = 0;
    std::map<int, Connection> conns;
    std::deque<std::string> pending;  // open requests the frame has not taken yet
    int dropped = 0;
    bool handOverFailed = false;
    bool toldOff = false;  // why single instance is off was said
};

State &S() {
    static State s;
    return s;
}

// A folder only this user can enter: existing or created, not a link, owned by us, 0700.
bool SafeFolder(const std::string &dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

uint64_t Fnv1a(const std::string &s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool FillAddress(sockaddr_un &a, const std::string &path) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    return true;
}

std::string Frame(char kind, const std::string &text) {
    std::string body(1, kind);
    body += text.substr(0, kInstanceMaxText);
    uint32_t n = (uint32_t)body.size();
    std::string msg(kMagic, 4);
    for (int i = 0; i < 4; ++i) msg += char((n >> (8 * i)) & 0xFF);
    return msg + body;
}

// Connects to the running copy's socket; -1 when nobody listens there. The connection never
// blocks: a copy that stopped reading (its queue of connections full) is given two seconds.
int Dial(const std::string &path, int *err = nullptr) {
    sockaddr_un a;
    if (!FillAddress(a, path)) return -1;
    for (int attempt = 0; attempt < 40; ++attempt) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return -1;
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return fd;
        int e = errno;
        close(fd);
        if (err) *err = e;
        if (e != EAGAIN) return -1;
        timespec nap = {0, 50 * 1000 * 1000};
        nanosleep(&nap, nullptr);
    }
    return -1;
}

bool WriteAll(int fd, const std::string &s) {
    size_t off = 0;
    while (off < s.size()) {
        ssize_t n = send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p = {fd, POLLOUT, 0};
            if (poll(&p, 1, 2000) <= 0) return false;
            continue;
        }
        if (n <= 0) return false;
        off += (size_t)n;
    }
    return true;
}

// Waits for the running copy's acknowledgement of the message just written.
bool ReadAck(int fd) {
    auto deadline = Clock::now() + std::chrono::milliseconds(kAckWaitMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, (int)left.count());
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char c = 0;
        ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return n == 1 && c == kAck;
    }
}

// Sends one message over a new connection; true only when the running copy acknowledged it.
bool SendToRunning(char kind, const std::string &text, int *err = nullptr) {
    int fd = Dial(S().socketPath, err);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, Frame(kind, text)) && ReadAck(fd);
    close(fd);
    return ok;
}

void BringFrameForward() {
    HWND frame = FindWindow(kInstanceFrameClass, nullptr);
    if (!frame) return;
    if (IsIconic(frame))
        ShowWindow(frame, SW_RESTORE);
    else if (!IsWindowVisible(frame))
        ShowWindow(frame, SW_SHOWNORMAL);
    BringWindowToTop(frame);
    // A disabled frame has a modal dialog or message box up: that one keeps the activation
    // (and with it the keyboard).
    if (IsWindowEnabled(frame)) SetActiveWindow(frame);
    if (Backend *b = CurrentBackend()) b->raiseWindow();
}

// Hands the oldest waiting text to the frame; runs from the message loop as a posted timer.
void CALLBACK HandOverText(HWND, UINT, UINT, DWORD) {
    State &s = S();
    if (s.pending.empty()) return;
    std::string text = std::move(s.pending.front());
    s.pending.pop_front();
    if (HWND frame = FindWindow(kInstanceFrameClass, nullptr))
        SendMessage(frame, WM_COMMAND, kInstanceOpenCommand, (LPARAM)text.c_str());
}

// Carries out one complete, checked message.
void Deliver(char kind, const std::string &text) {
    if (kind == 'R') {
        BringFrameForward();
        return;
    }
    if (!FindWindow(kInstanceFrameClass, nullptr)) return;
    // Posted rather than sent: the frame opens the name from its own message loop, never from
    // inside the wait that read the socket.
    S().pending.push_back(text);
    PostMessage(0, WM_TIMER, 0, (LPARAM)(TIMERPROC)HandOverText);
}

void Drop(int fd) {
    RemoveExternalSource(fd);
    S().conns.erase(fd);
    close(fd);
}

void OnConnectionReadable(int fd) {
    State &s = S();
    auto it = s.conns.find(fd);
    if (it == s.conns.end()) {
        RemoveExternalSource(fd);
        return;
    }
    InstanceMessageReader &reader = it->second.reader;
    char chunk[1024];
    bool eof = false;
    for (;;) {
        ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            if (reader.feed(chunk, (size_t)n) == InstanceMessageReader::Bad) break;
            continue;
        }
        if (n == 0)
            eof = true;
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            eof = true;
        break;
    }
    if (eof) reader.finish();
    switch (reader.state()) {
        case InstanceMessageReader::Complete: {
            char ack = kAck;
            (void)!send(fd, &ack, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
            char kind = reader.kind();
            std::string text = reader.text();
            Drop(fd);
            Deliver(kind, text);
            return;
        }
        case InstanceMessageReader::Bad:
            ++s.dropped;
            Drop(fd);
            return;
        case InstanceMessageReader::NeedMore:
            if (eof) Drop(fd);  // closed without sending anything: no message, no harm
            return;
    }
}

// Closes connections that have not completed their message in time.
void DropIdle() {
    State &s = S();
    auto now = Clock::now();
    std::vector<int> fds;
    for (auto &c : s.conns)
        if (now - c.second.since > kIdleTimeout) fds.push_back(c.first);
    for (int fd : fds) {
        ++s.dropped;
        Drop(fd);
    }
}

// When all places are taken: reads what the open connections have sent (which completes and
// frees most), then lets the oldest go, so idle clients never keep a request out.
void MakeRoom() {
    State &s = S();
    std::vector<int> fds;
    for (auto &c : s.conns) fds.push_back(c.first);
    for (int fd : fds) OnConnectionReadable(fd);
    if (s.conns.size() < kMaxConnections) return;
    auto oldest = s.conns.begin();
    for (auto it = s.conns.begin(); it != s.conns.end(); ++it)
        if (it->second.since < oldest->second.since) oldest = it;
    ++s.dropped;
    Drop(oldest->first);
}

void OnListenReadable() {
    State &s = S();
    DropIdle();
    for (;;) {
        if (s.conns.size() >= kMaxConnections) MakeRoom();
        int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred ||
            cred.uid != getuid()) {
            ++s.dropped;
            close(fd);
            continue;
        }
        s.conns[fd] = Connection{};
        AddExternalSource(fd, [fd] { OnConnectionReadable(fd); });
    }
}

bool Listen(const std::string &path) {
    sockaddr_un a;
    if (!FillAddress(a, path)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    mode_t old = umask(0177);
    int rc = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    umask(old);
    if (rc != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return false;
    }
    struct stat st;
    State &s = S();
    s.socketInode = stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    s.listenFd = fd;
    s.socketPath = path;
    AddExternalSource(fd, [] { OnListenReadable(); });
    return true;
}

LRESULT CALLBACK ProxyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == kInstanceOpenCommand) {
        const char *text = reinterpret_cast<const char *>(lp);
        if (SendToRunning('O', text ? std::string(text, strnlen(text, kInstanceMaxText)) : ""))
            return 1;
        if (!S().handOverFailed)
            std::fprintf(stderr, "quen: the running copy did not take the command line\n");
        S().handOverFailed = true;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

namespace {

// The socket's name in a folder; empty when the whole path does not fit a socket address.
std::string SocketIn(const std::string &dir) {
    std::string windir = Config().windowsDir;
    if (char *real = realpath(windir.c_str(), nullptr)) {
        windir = real;
        std::free(real);
    }
    char name[40];
    std::snprintf(name, sizeof name, "/quen-%016llx.sock", (unsigned long long)Fnv1a(windir));
    std::string path = dir + name;
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : "";
}

// Why the last InstanceSocketPath found no place (empty when it found one).
std::string s_whyOff;

}  // namespace

std::string InstanceSocketPath() {
    s_whyOff.clear();
    const char *tmp = std::getenv("TMPDIR");
    std::string fallback =
        std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/quen-" + std::to_string(getuid());
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') {
        struct stat st;
        if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
            std::string dir = std::string(xdg) + "/quen";
            if (!SafeFolder(dir)) {
                s_whyOff = dir + " is not a private folder of this user";
                return "";
            }
            std::string path = SocketIn(dir);
            if (!path.empty()) return path;
            // A runtime folder too deep for a socket address: the short private one serves.
        }
    }
    if (!SafeFolder(fallback)) {
        s_whyOff = fallback + " is not a private folder of this user";
        return "";
    }
    std::string path = SocketIn(fallback);
    if (path.empty()) s_whyOff = "no socket path fits";
    return path;
}

bool ConnectRunningInstance() {
    State &s = S();
    if (s.listenFd >= 0 || s.second) return s.second;
    std::string path = InstanceSocketPath();
    if (path.empty()) {
        if (!s.toldOff)
            std::fprintf(stderr, "quen: single instance is off: %s\n", s_whyOff.c_str());
        s.toldOff = true;
        return false;
    }
    s.socketPath = path;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int err = 0;
        if (SendToRunning('R', "", &err)) {
            s.second = true;
            return true;
        }
        // A copy there that does not answer: run alone rather than wait on it.
        if (err == 0 || err == EAGAIN) {
            std::fprintf(stderr, "quen: the running copy does not answer; this one runs alone\n");
            return false;
        }
        // Nobody there: a socket left by a copy that ended is removed (only a socket, never
        // another kind of file), then this copy listens. A copy starting at the same moment
        // may win the bind; then it is the one to talk to.
        struct stat st;
        if (lstat(path.c_str(), &st) == 0) {
            if (!S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return false;
            if (err == ECONNREFUSED) unlink(path.c_str());
        }
        if (Listen(path)) return false;
        if (errno != EADDRINUSE) return false;
    }
    return false;
}

bool InstanceHandOverFailed() { return S().handOverFailed; }

HINSTANCE AttachRunningInstance() {
    State &s = S();
    if (!s.second) return 0;
    if (!s.proxy || !IsWindow(s.proxy)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ProxyProc;
        wc.hInstance = GetCurrentInstance();
        wc.lpszClassName = kInstanceFrameClass;
        RegisterClass(&wc);
        // Off the screen and empty: it stands for a window that lives in the other process.
        s.proxy = CreateWindow(kInstanceFrameClass, "", WS_POPUP, -32000, -32000, 0, 0, 0, 0,
                               GetCurrentInstance(), nullptr);
    }
    return kRunningInstance;
}

void StopInstanceService() {
    State &s = S();
    for (auto it = s.conns.begin(); it != s.conns.end();) {
        RemoveExternalSource(it->first);
        close(it->first);
        it = s.conns.erase(it);
    }
    if (s.listenFd >= 0) {
        RemoveExternalSource(s.listenFd);
        close(s.listenFd);
        s.listenFd = -1;
        struct stat st;
        if (lstat(s.socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
            st.st_ino == s.socketInode)
            unlink(s.socketPath.c_str());
    }
    if (s.proxy && IsWindow(s.proxy)) DestroyWindow(s.proxy);
    s.proxy = 0;
    s.second = false;
    s.socketPath.clear();
    s.pending.clear();
    s.dropped = 0;
    s.handOverFailed = false;
    s.toldOff = false;
}

int DroppedInstanceMessages() { return S().dropped; }

}  // namespace plat
