// The backend in use and the external event sources read while waiting.
#include "platform/user/backend.h"

#include <poll.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace plat {

namespace {
Backend *s_backend = nullptr;
std::map<int, std::function<void()>> s_sources;

// A look that must not wait (timeout 0) is made at most once a millisecond: a long task that
// checks for input after every step (a search reads one block a step, and each check looks
// several times) would otherwise spend system calls on sockets that almost never have
// anything. What arrives in between stays readable and is taken at the next look.
bool ZeroWaitTooSoon() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point s_lastZeroWait;
    const Clock::time_point now = Clock::now();
    if (now - s_lastZeroWait < std::chrono::milliseconds(1)) return true;
    s_lastZeroWait = now;
    return false;
}
}  // namespace

Backend *CurrentBackend() { return s_backend; }
void SetCurrentBackend(Backend *backend) { s_backend = backend; }

void AddExternalSource(int fd, std::function<void()> onReadable) {
    s_sources[fd] = std::move(onReadable);
}
void RemoveExternalSource(int fd) { s_sources.erase(fd); }

bool PollExternalSources(int timeoutMs) {
    if (timeoutMs == 0 && ZeroWaitTooSoon()) return false;
    if (s_sources.empty()) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    std::vector<pollfd> fds;
    for (auto &s : s_sources) fds.push_back(pollfd{s.first, POLLIN, 0});
    int n = poll(fds.data(), fds.size(), timeoutMs);
    if (n <= 0) return false;
    bool any = false;
    for (const pollfd &p : fds) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto it = s_sources.find(p.fd);
        if (it == s_sources.end()) continue;
        auto fn = it->second;  // the handler may remove its own source
        fn();
        any = true;
    }
    return any;
}

}  // namespace plat
