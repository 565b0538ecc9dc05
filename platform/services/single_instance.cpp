// The single-instance link: a Unix stream socket, mode 0600, in a 0700 folder of the user's
// runtime folder ($XDG_RUNTIME_DIR/quen, else /tmp/quen-UID). The socket's name is keyed by the
// Windows directory, so copies run on separate settings (as tests do) never meet.
//
// Each request is one connection carrying one message: the 4 bytes "QUEN", a 32-bit
// little-endian body length (1 .. 1 + kInstanceMaxText), then the body: a kind byte ('R': come
// to the front, 'O': open the text that follows, no NUL in it). The listener takes connections
// only from its own user (SO_PEERCRED), reads without blocking and drops anything else:
// another user, a bad header, an oversized or short body, an unknown kind.
#include "platform/services/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/kernel/platform_config.h"
#include "platform/user/backend.h"

namespace plat {

namespace {

constexpr char kMagic[4] = {'Q', 'U', 'E', 'N'};
constexpr size_t kHeader = 8;
constexpr size_t kMaxBody = 1 + kInstanceMaxText;
constexpr size_t kMaxConnections = 16;
constexpr HINSTANCE kRunningInstance = 0x03FE;  // what a second copy gets as hPrevInstance

struct Connection {
    std::string data;
};

struct State {
    int listenFd = -1;
    std::string socketPath;
    ino_t socketInode = 0;
    bool second = false;  // a running copy answered
    HWND proxy = 0;
    std::map<int, Connection> conns;
    std::array<std::string, 8> texts;  // copies the posted commands point at
    size_t nextText = 0;
    int dropped = 0;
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

bool SendToRunning(char kind, const std::string &text) {
    int fd = Dial(S().socketPath);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, Frame(kind, text));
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

// Carries out one complete, checked message.
void Deliver(char kind, const std::string &text) {
    if (kind == 'R') {
        BringFrameForward();
        return;
    }
    HWND frame = FindWindow(kInstanceFrameClass, nullptr);
    if (!frame) return;
    // Posted rather than sent: the frame opens the name from its own message loop, never from
    // inside the wait that read the socket. The copy lives until seven more have arrived.
    State &s = S();
    std::string &slot = s.texts[s.nextText++ % s.texts.size()];
    slot = text;
    PostMessage(frame, WM_COMMAND, kInstanceOpenCommand, (LPARAM)slot.c_str());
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
    std::string &buf = it->second.data;
    char chunk[1024];
    bool eof = false;
    for (;;) {
        ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            buf.append(chunk, (size_t)n);
            if (buf.size() > kHeader + kMaxBody) break;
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
    size_t need = 0;
    bool bad = false;
    if (buf.size() >= kHeader) {
        uint32_t len = 0;
        for (int i = 0; i < 4; ++i) len |= uint32_t((unsigned char)buf[4 + i]) << (8 * i);
        bad = std::memcmp(buf.data(), kMagic, 4) != 0 || len < 1 || len > kMaxBody;
        need = kHeader + len;
    } else if (!buf.empty() &&
               std::memcmp(buf.data(), kMagic, std::min<size_t>(buf.size(), 4)) != 0) {
        bad = true;
    }
    if (!bad && need && buf.size() > need) bad = true;  // one message per connection
    if (!bad && need && buf.size() == need) {
        char kind = buf[kHeader];
        std::string text = buf.substr(kHeader + 1);
        bool ok =
            (kind == 'R' && text.empty()) || (kind == 'O' && text.find('\0') == std::string::npos);
        Drop(fd);
        if (!ok) {
            ++s.dropped;
            return;
        }
        Deliver(kind, text);
        return;
    }
    if (bad || eof) {
        if (bad || !buf.empty()) ++s.dropped;
        Drop(fd);
    }
}

void OnListenReadable() {
    State &s = S();
    for (;;) {
        int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred ||
            cred.uid != getuid() || s.conns.size() >= kMaxConnections) {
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
        return SendToRunning('O', text ? std::string(text, strnlen(text, kInstanceMaxText)) : "")
                   ? 1
                   : 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

std::string InstanceSocketPath() {
    std::string dir;
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') {
        struct stat st;
        if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            dir = std::string(xdg) + "/quen";
    }
    if (dir.empty()) dir = "/tmp/quen-" + std::to_string(getuid());
    if (!SafeFolder(dir)) return "";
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

bool ConnectRunningInstance() {
    State &s = S();
    if (s.listenFd >= 0 || s.second) return s.second;
    std::string path = InstanceSocketPath();
    if (path.empty()) return false;
    s.socketPath = path;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int err = 0;
        int fd = Dial(path, &err);
        if (fd >= 0) {
            bool ok = WriteAll(fd, Frame('R', ""));
            close(fd);
            if (ok) {
                s.second = true;
                return true;
            }
        }
        // A copy there that stopped reading: run alone rather than wait on it.
        if (err == EAGAIN) return false;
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
    s.dropped = 0;
}

int DroppedInstanceMessages() { return S().dropped; }

}  // namespace plat
