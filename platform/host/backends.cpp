// The one place that names the concrete backends, and the start and stop of the platform:
// backend, screen, desktop and system classes. Also the external event sources read while
// waiting.
#include <poll.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/host/backend.h"
#include "platform/kernel/platform_config.h"
#include "platform/services/clipboard.h"
#include "platform/services/services.h"
#include "platform/user/screen.h"
#include "platform/user/system_classes.h"

namespace plat {

void CreateDesktopWindow();  // user/windows.cpp
void DestroyAllWindows();
void ResetQueueForTests();

namespace {
std::unique_ptr<Backend> gBackend;
std::map<int, std::function<void()>> gSources;
}  // namespace

Backend *CurrentBackend() { return gBackend.get(); }

void AddExternalSource(int fd, std::function<void()> onReadable) { gSources[fd] = std::move(onReadable); }
void RemoveExternalSource(int fd) { gSources.erase(fd); }

bool PollExternalSources(int timeoutMs) {
    if (gSources.empty()) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    std::vector<pollfd> fds;
    for (auto &s : gSources) fds.push_back(pollfd{s.first, POLLIN, 0});
    int n = poll(fds.data(), fds.size(), timeoutMs);
    if (n <= 0) return false;
    bool any = false;
    for (const pollfd &p : fds) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto it = gSources.find(p.fd);
        if (it == gSources.end()) continue;
        auto fn = it->second;  // the handler may remove its own source
        fn();
        any = true;
    }
    return any;
}

bool StartPlatform(const StartOptions &opts) {
    if (gBackend) StopPlatform();
    gBackend = opts.headless ? CreateHeadlessBackend(opts.width, opts.height)
                             : CreateSdlBackend(opts.width, opts.height);
    if (!gBackend) return false;
    Backend *b = gBackend.get();
    SetClockSource([b] { return b->now(); });
    SetHostClipboard([b](const std::string &t) { b->setClipboardText(t); },
                     [b](std::string &t) { return b->getClipboardText(t); });
    CreateScreen(opts.width, opts.height);
    CreateDesktopWindow();
    RegisterControlClasses();
    RegisterDialogClasses();
    RegisterMdiClasses();
    RegisterServiceModules();
    return true;
}

void StopPlatform() {
    DestroyAllWindows();
    ResetQueueForTests();
    ResetClipboardForTests();
    DestroyScreen();
    SetClockSource(nullptr);
    gBackend.reset();
}

}  // namespace plat
