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
}  // namespace

Backend *CurrentBackend() { return s_backend; }
void SetCurrentBackend(Backend *backend) { s_backend = backend; }

void AddExternalSource(int fd, std::function<void()> onReadable) {
    s_sources[fd] = std::move(onReadable);
}
void RemoveExternalSource(int fd) { s_sources.erase(fd); }

bool PollExternalSources(int timeoutMs) {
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
