// The one place that names the concrete backends, and the start and stop of the platform:
// backend, screen, desktop and system classes.
#include "platform/host/backend.h"
#include "platform/kernel/platform_config.h"
#include "platform/services/services.h"
#include "platform/user/clipboard.h"
#include "platform/user/host_frame.h"
#include "platform/user/menus/menu_system.h"
#include "platform/user/screen.h"
#include "platform/user/system_classes.h"

namespace plat {

// Brings the window system up on one backend and takes it down again. StartPlatform makes the
// backend first, since the clock, the clipboard and the host's placement come from it, and
// registers the control, dialog and MDI classes once the screen and desktop are there.
// StopPlatform goes from the windows down to the backend, and StartPlatform runs it first when a
// backend is still in place.
void CreateDesktopWindow();  // user/windows.cpp
void DestroyAllWindows();
void ResetQueueForTests();

namespace {
std::unique_ptr<Backend> s_backend;
}  // namespace

bool StartPlatform(const StartOptions &opts) {
    if (s_backend) StopPlatform();
    s_backend = opts.headless
                    ? CreateHeadlessBackend(opts.width, opts.height)
                    : CreateSdlBackend(opts.width, opts.height, opts.scale, opts.hostFrame);
    if (!s_backend) return false;
    Backend *b = s_backend.get();
    SetCurrentBackend(b);
    SetClockSource([b] { return b->now(); });
    SetHostClipboard([b](HostText t) { b->setClipboardText(std::move(t)); },
                     [b] { return b->getClipboardText(); });
    EnableHostFrame(!opts.headless && opts.hostFrame);
    menus::RegisterMenuSystem();
    RECT host{0, 0, opts.width, opts.height};
    // Without a host frame, or when hostPlacement gives no answer, the screen takes the requested
    // size.
    if (opts.headless || !opts.hostFrame || !b->hostPlacement(host))
        host = RECT{0, 0, opts.width, opts.height};
    CreateScreen(host.right - host.left, host.bottom - host.top);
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
    // The clock lambda holds a bare pointer to the backend, so it is removed before s_backend is
    // destroyed.
    SetClockSource(nullptr);
    SetCurrentBackend(nullptr);
    s_backend.reset();
}

}  // namespace plat
